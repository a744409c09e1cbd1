// WinHelp headless: Windows Help files have no reader here, so a request is
// recorded, announced and answered as failed, with no box; closing the
// help (HELP_QUIT) has nothing to close and succeeds.
#include <windows.h>

#include <internal/user/userscript.h>

#include <gtest/gtest.h>

namespace {

TEST(WinHelp, RecordsRequestsAndShowsNothingHeadless) {
  win32::script::clearHelpLog();
  win32::script::clearMessageBoxLog();
  const struct Case {
    const char* what;
    const char* file;
    UINT command;
    ULONG_PTR data;
    BOOL answer;
    DWORD error;
    bool recorded;
  } cases[] = {
      {"a context", "APP.HLP", HELP_CONTEXT, 7, FALSE, ERROR_NOT_SUPPORTED, true},
      {"the contents", "C:\\HELP\\APP.HLP", HELP_FINDER, 0, FALSE, ERROR_NOT_SUPPORTED, true},
      {"no file", nullptr, HELP_CONTEXT, 7, FALSE, ERROR_INVALID_PARAMETER, false},
      {"closing", nullptr, HELP_QUIT, 0, TRUE, 0, false},
  };
  size_t recorded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(WinHelpA(nullptr, c.file, c.command, c.data), c.answer);
    EXPECT_EQ(GetLastError(), c.error);
    const auto log = win32::script::helpLog();
    if (c.recorded) ++recorded;
    ASSERT_EQ(log.size(), recorded);
    if (!c.recorded) continue;
    EXPECT_EQ(log.back().file, c.file);
    EXPECT_EQ(log.back().command, c.command);
    EXPECT_EQ(log.back().data, c.data);
    EXPECT_FALSE(log.back().html);
  }
  EXPECT_TRUE(win32::script::messageBoxLog().empty());
}

}  // namespace
