// The input switch of a control's wrapper: while it is off the control
// window gets none of the input messages nor those of the blocked range;
// everything else, and everything once it is on again, reaches it.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "KyMFCCtrl.h"

namespace {

std::vector<UINT> inputSeen;

LRESULT CALLBACK recordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER || message == WM_KEYDOWN || message == WM_COMMAND || message == WM_LBUTTONDOWN ||
      message == WM_SETTEXT || message == WM_VSCROLL)
    inputSeen.push_back(message);
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST(InputState, OffSwallowsInputAndTheBlockedRangeOnly) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingProc;
  wc.lpszClassName = "KyInputStateTest";
  RegisterClassA(&wc);
  HWND hWnd = CreateWindowExA(0, "KyInputStateTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  KyMFCCtrl wrapper(nullptr);
  ASSERT_TRUE(wrapper.AttachTo(hWnd, nullptr));
  EXPECT_EQ(wrapper.IsInputEnabled(), 1) << "on from the start";

  const UINT sent[] = {WM_KEYDOWN, WM_COMMAND, WM_LBUTTONDOWN, WM_VSCROLL, WM_SETTEXT, WM_USER + 5, WM_USER + 9};
  struct Case {
    int enabled;
    UINT first, last;
    std::vector<UINT> reached;
  };
  const Case cases[] = {
      {1, 0, 0, {WM_KEYDOWN, WM_COMMAND, WM_LBUTTONDOWN, WM_VSCROLL, WM_SETTEXT, WM_USER + 5, WM_USER + 9}},
      {0, WM_USER + 1, WM_USER + 5, {WM_SETTEXT, WM_USER + 9}},
      {0, 0, 0, {WM_SETTEXT, WM_USER + 5, WM_USER + 9}},
      {1, WM_USER + 1, WM_USER + 5, {WM_KEYDOWN, WM_COMMAND, WM_LBUTTONDOWN, WM_VSCROLL, WM_SETTEXT, WM_USER + 5,
                                     WM_USER + 9}},
  };
  for (const Case& c : cases) {
    wrapper.SetInputState(c.enabled, c.first, c.last);
    EXPECT_EQ(wrapper.IsInputEnabled(), c.enabled);
    inputSeen.clear();
    for (UINT message : sent) SendMessageA(hWnd, message, 0, message == WM_SETTEXT ? reinterpret_cast<LPARAM>("x") : 0);
    EXPECT_EQ(inputSeen, c.reached) << "enabled " << c.enabled << " range " << c.first << "-" << c.last;
  }
  DestroyWindow(hWnd);
}

}  // namespace
