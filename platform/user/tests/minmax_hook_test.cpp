// Minimising, maximising and restoring start with HCBT_MINMAX, which a hook
// may refuse; the new state's WM_WINDOWPOSCHANGING carries SWP_NOCOPYBITS.
#include "message_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<LPARAM> minMaxCalls;  // the show commands HCBT_MINMAX carried
// The hook returns this for HCBT_MINMAX; a nonzero CBT answer stops the state change.
bool refuse = false;

// Records the show command of each HCBT_MINMAX and answers refuse. Every other hook code gets 0,
// so creation, activation and the rest go ahead.
LRESULT CALLBACK cbt(int code, WPARAM, LPARAM lParam) {
  if (code == HCBT_MINMAX) {
    minMaxCalls.push_back(lParam);
    return refuse;
  }
  return 0;
}

// Keeps only the minimised and maximised style bits, so 0 means neither.
DWORD state(HWND w) { return (DWORD)GetWindowLongA(w, GWL_STYLE) & (WS_MINIMIZE | WS_MAXIMIZE); }

// One state change: the window starts in from, act performs the change, and hookCommand is the
// show command HCBT_MINMAX must report.
struct Step {
  const char* what;
  DWORD from;                  // WS_MINIMIZE, WS_MAXIMIZE or 0
  void (*act)(HWND);
  LPARAM hookCommand;          // -1: the hook is not called
  DWORD to;                    // the state after, when allowed
};

// The system commands report the matching SW_ command, and a restore from either state reports
// SW_RESTORE. The last two rows change no state and must not reach the hook.
const Step kSteps[] = {
    {"SW_MINIMIZE", 0, [](HWND w) { ShowWindow(w, SW_MINIMIZE); }, SW_MINIMIZE, WS_MINIMIZE},
    {"SW_SHOWMINIMIZED", 0, [](HWND w) { ShowWindow(w, SW_SHOWMINIMIZED); }, SW_SHOWMINIMIZED, WS_MINIMIZE},
    {"SW_MAXIMIZE", 0, [](HWND w) { ShowWindow(w, SW_MAXIMIZE); }, SW_MAXIMIZE, WS_MAXIMIZE},
    {"SW_RESTORE of a maximised window", WS_MAXIMIZE, [](HWND w) { ShowWindow(w, SW_RESTORE); }, SW_RESTORE, 0},
    {"SW_RESTORE of a minimised window", WS_MINIMIZE, [](HWND w) { ShowWindow(w, SW_RESTORE); }, SW_RESTORE, 0},
    {"SC_MINIMIZE", 0, [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0); }, SW_MINIMIZE, WS_MINIMIZE},
    {"SC_MAXIMIZE", 0, [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, SW_MAXIMIZE, WS_MAXIMIZE},
    {"SC_RESTORE", WS_MAXIMIZE, [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, SW_RESTORE, 0},
    {"SW_SHOW changes no state", 0, [](HWND w) { ShowWindow(w, SW_SHOW); }, -1, 0},
    {"SW_MAXIMIZE of a maximised window", WS_MAXIMIZE, [](HWND w) { ShowWindow(w, SW_MAXIMIZE); }, -1, WS_MAXIMIZE},
};

// refuse is false whenever this runs, so the minimise or maximise that sets up the start state
// always goes through.
HWND makeWindow(DWORD from) {
  HWND w = CreateWindowExA(0, test::recorderClass(), "minmax", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
  if (from == WS_MINIMIZE) ShowWindow(w, SW_MINIMIZE);
  if (from == WS_MAXIMIZE) ShowWindow(w, SW_MAXIMIZE);
  return w;
}

TEST(MinMaxHook, StartsEveryStateChangeAndMayRefuseIt) {
  HHOOK hook = SetWindowsHookExA(WH_CBT, cbt, nullptr, GetCurrentThreadId());
  for (const Step& s : kSteps) {
    for (bool refused : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.what << (refused ? ", refused" : ""));
      refuse = false;
      HWND w = makeWindow(s.from);
      ASSERT_EQ(state(w), s.from);
      RECT before;
      GetWindowRect(w, &before);
      minMaxCalls.clear();
      // refuse holds only around act, so the hook lets DestroyWindow and the next window's setup
      // through.
      refuse = refused;
      s.act(w);
      refuse = false;
      if (s.hookCommand == -1) {
        EXPECT_TRUE(minMaxCalls.empty());
      } else {
        ASSERT_EQ(minMaxCalls.size(), 1u);
        EXPECT_EQ(minMaxCalls[0], s.hookCommand);
      }
      // A step with no hook call never changes state. A blocked or absent change must also leave
      // the window rectangle as it was.
      const bool changes = s.hookCommand != -1 && !refused;
      EXPECT_EQ(state(w), changes ? s.to : s.from);
      if (!changes) {
        RECT after;
        GetWindowRect(w, &after);
        EXPECT_TRUE(EqualRect(&before, &after));
      }
      DestroyWindow(w);
    }
  }
  // Unhooking and clearing the log keep the hook and these windows' messages from reaching later
  // tests.
  UnhookWindowsHookEx(hook);
  test::log().clear();
}

TEST(MinMaxHook, AStateChangeRedrawsWithoutCopyingBits) {
  HWND w = makeWindow(0);
  static std::vector<UINT> flags;
  flags.clear();
  // Records the flags of every WM_WINDOWPOSCHANGING and returns false to leave the answer to the
  // recorder.
  test::answer() = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
    if (msg == WM_WINDOWPOSCHANGING) flags.push_back(((WINDOWPOS*)lParam)->flags);
    return false;
  };
  for (int cmd : {SW_MINIMIZE, SW_RESTORE, SW_MAXIMIZE, SW_RESTORE}) {
    SCOPED_TRACE(cmd);
    flags.clear();
    ShowWindow(w, cmd);
    ASSERT_FALSE(flags.empty());
    // The first WM_WINDOWPOSCHANGING after each command belongs to the state change, and must ask
    // for a redraw without copying the old bits.
    EXPECT_TRUE(flags[0] & SWP_NOCOPYBITS);
    EXPECT_TRUE(flags[0] & SWP_STATECHANGED);
  }
  test::answer() = nullptr;
  DestroyWindow(w);
  test::log().clear();
}

}  // namespace
