// The crash report's box: a fault no translator takes shows the crash text
// in a box after writing it to stderr, unless the faulting thread holds the
// window system's lock, which every box takes: then the text alone, and the
// process still ends with 3 (it would wait for itself otherwise). The
// report's own time limit ends a child that would hang.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "window.h"

extern "C" __attribute__((noinline, no_sanitize_undefined)) int kyReportBoxRead(volatile int* p) { return *p; }

namespace {

volatile uintptr_t g_badAddress = 0x40;

TEST(ReportBoxDeathTest, ShownUnlessTheFaultingThreadHoldsTheWindowLock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::unsetenv("KY_MESSAGEBOX_QUIET");
        kyReportBoxRead(reinterpret_cast<volatile int*>(g_badAddress));
      },
      ::testing::ExitedWithCode(3),
      "^The program ended after an exception: EXCEPTION_ACCESS_VIOLATION [^\n]*\n"
      "\\[message box\\] [^:]+: The program ended after an exception: EXCEPTION_ACCESS_VIOLATION [^\n]*");
  EXPECT_EXIT(
      {
        ::unsetenv("KY_MESSAGEBOX_QUIET");
        win32::user::userMutex().lock();
        kyReportBoxRead(reinterpret_cast<volatile int*>(g_badAddress));
      },
      ::testing::ExitedWithCode(3), "^The program ended after an exception: EXCEPTION_ACCESS_VIOLATION [^\n]*\n$");
}

}  // namespace
