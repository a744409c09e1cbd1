// Semaphore objects: a count between 0 and a maximum, named within the process.
#include <internal/kernel/namedobject.h>
#include <internal/kernel/wait.h>

namespace {

// The wait code calls isSignaled and take with waitLock() held, the same lock release takes, so
// count_ changes under one lock.
class Semaphore : public win32::Waitable {
 public:
  Semaphore(LONG initial, LONG maximum) : count_(initial), maximum_(maximum) {}

  bool isSignaled(DWORD) const override { return count_ > 0; }
  // Each satisfied wait consumes exactly one unit of the count and is never abandoned.
  win32::Take take(DWORD) override {
    --count_;
    return win32::Take::taken;
  }

  // Adds `release` unless that passes the maximum (ERROR_TOO_MANY_POSTS).
  bool release(LONG release, LONG* previous) {
    std::lock_guard guard(win32::waitLock());
    // Comparing against maximum_ - count_ rather than adding first keeps the sum from overflowing
    // LONG; with maximum 5 and count 3, releasing 3 fails here and the count stays 3.
    if (release > maximum_ - count_) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return false;
    }
    // previous is written only when the release succeeds.
    if (previous) *previous = count_;
    count_ += release;
    // Woken waiters test their objects again under the same lock, so they see the new count.
    wakeWaiters();
    return true;
  }

 private:
  LONG count_;    // guarded by waitLock()
  LONG maximum_;
};

}  // namespace

extern "C" HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                                          LPCSTR name) {
  // A maximum of 0 or an initial count above the maximum fails before any object is made.
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto make = [&]() -> std::shared_ptr<win32::KernelObject> {
    return std::make_shared<Semaphore>(initialCount, maximumCount);
  };
  // An unnamed semaphore bypasses the name table.
  if (!name) {
    HANDLE handle = win32::insertHandle(make());
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
  }
  // If the name already holds a semaphore, the counts given here are ignored and a new handle to
  // it comes back with ERROR_ALREADY_EXISTS. A live object of another type under that name fails
  // with ERROR_INVALID_HANDLE.
  return win32::openOrCreateNamed(name, make, &win32::isKernelObjectOf<Semaphore>);
}

extern "C" HANDLE WINAPI OpenSemaphoreA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  // With no factory, a name with no live object fails with ERROR_FILE_NOT_FOUND; desiredAccess and
  // inheritHandle are not consulted.
  return win32::openOrCreateNamed(name, nullptr, &win32::isKernelObjectOf<Semaphore>);
}

extern "C" BOOL WINAPI ReleaseSemaphore(HANDLE handle, LONG releaseCount, LPLONG previousCount) {
  auto semaphore = win32::lookupHandleAs<Semaphore>(handle);
  if (!semaphore) return FALSE;
  // The handle is looked up first, so a bad handle reports the lookup's error even when
  // releaseCount is also invalid.
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return semaphore->release(releaseCount, previousCount) ? TRUE : FALSE;
}
