// A function library whose entries fault, for the tests of the crash report:
//   Fault           reads through a bad pointer: the thread's translator
//                   turns it into the exception that ends the run's start
//   FaultUnderLock  faults while holding the window system's lock, in a
//                   frame the exception may not leave (noexcept), so that
//                   the report runs from std::terminate with the lock held
#include "KyDLL.h"
#include "KyFncParameter.h"
#include "window.h"

extern "C" __attribute__((noinline, no_sanitize_undefined)) int kyCrashFnRead(volatile int* p) { return *p; }

namespace {

volatile uintptr_t g_crashFnBadAddress = 0x50;

__attribute__((noinline)) void faultHoldingTheWindowLock() noexcept {
  win32::user::Lock lock(win32::user::userMutex());
  kyCrashFnRead(reinterpret_cast<volatile int*>(g_crashFnBadAddress));
}

}  // namespace

extern "C" int KyIsZuntFunction() { return 0; }

extern "C" int KyGetVersionInfo(const KyGenVersionInfo*, KyGenVersionInfo* pLibrary) {
  *pLibrary = KyGenVersionInfo{2, 7, 2, 1, 0};
  return 1;
}

extern "C" void FAULT(KyFncParameter*) { kyCrashFnRead(reinterpret_cast<volatile int*>(g_crashFnBadAddress)); }

extern "C" void FAULTUNDERLOCK(KyFncParameter*) { faultHoldingTheWindowLock(); }
