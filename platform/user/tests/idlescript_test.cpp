// The idle script: with KY_INPUT_SCRIPT set, a thread's message loop takes
// one action each time its queue is empty while one of its windows shows: a
// snapshot of the window, key presses, typing, what a control shows, a close
// request; unknown actions, and typing that no window would take, are told
// and skipped.
#include <gtest/gtest.h>
#include <internal/kernel/scratchdir.h>
#include <internal/user/idlescript.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_seen;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: g_seen.push_back("key " + std::to_string(wParam)); return 0;
    case WM_CLOSE:
      g_seen.push_back("close");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// A shown window of a class of its own that records what reaches it.
HWND recordingWindow(const char* className, const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingProc;
  wc.lpszClassName = className;
  if (!RegisterClassA(&wc)) return nullptr;
  return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120, nullptr, nullptr,
                         nullptr, nullptr);
}

// Runs the thread's message loop until the script's close ends it, and
// answers what the script told on stderr meanwhile.
std::string runLoopTold() {
  ::testing::internal::CaptureStderr();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return ::testing::internal::GetCapturedStderr();
}

TEST(IdleScript, ActsWhenTheLoopIsIdle) {
  kytest::ScratchDir dir;
  const std::string png = (dir.path() / "shot.png").string();
  unsetenv("KY_MESSAGEBOX_QUIET");  // the script tells what it did on stderr
  // Read once, on the loop's first idle turn.
  setenv("KY_INPUT_SCRIPT", ("snapshot:" + png + ";key:F4;nonsense;key:Nokey;key:escape;close").c_str(), 1);
  ASSERT_NE(recordingWindow("IdleScriptTest", "Scripted"), nullptr);
  const std::string told = runLoopTold();
  EXPECT_TRUE(std::filesystem::exists(png));
  EXPECT_NE(told.find("snapshot: " + png), std::string::npos) << told;
  EXPECT_NE(told.find("unknown action nonsense"), std::string::npos) << told;
  EXPECT_NE(told.find("no key named Nokey"), std::string::npos) << told;
  EXPECT_EQ(g_seen, (std::vector<std::string>{"key " + std::to_string(VK_F4), "key " + std::to_string(VK_ESCAPE),
                                              "close"}));
  unsetenv("KY_INPUT_SCRIPT");
}

// Typing with no window holding the keyboard cannot be done: it is told,
// and nothing is typed; with an edit holding it the text arrives, and
// read: tells what a control shows.
TEST(IdleScript, TypesIntoTheFocusAndReadsWhatAControlShows) {
  unsetenv("KY_MESSAGEBOX_QUIET");
  HWND hwnd = recordingWindow("IdleScriptTyping", "Typed into");
  ASSERT_NE(hwnd, nullptr);
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 22, hwnd, (HMENU)7, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetActiveWindow(hwnd);
  SetFocus(nullptr);
  win32::script::setIdleScript("text:lost;read:7;click:7;text:Kept 1;read:7;read:8;close");
  const std::string told = runLoopTold();
  size_t at = 0;
  for (const char* line : {"input script: text:lost cannot be typed: no window has the keyboard focus",
                           "read: 7 shows \"\"", "read: 7 shows \"Kept 1\"", "input script: no control 8"}) {
    at = told.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << "\n" << told;
  }
}

}  // namespace
