// The input switch of a control's wrapper: while it is off the control
// window gets none of the input messages nor those of the blocked range;
// everything else, and everything once it is on again, reaches it.
#include <gtest/gtest.h>
#include <windows.h>

#include <utility>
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

// The window's own handling of a message may delete its wrapper (a panel
// that closes): the wrapper lets go of the window, and the message's answer
// comes back without the wrapper's memory being touched again.
KyMFCCtrl* doomedWrapper = nullptr;

LRESULT CALLBACK deletingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) {
    delete std::exchange(doomedWrapper, nullptr);
    return 42;
  }
  return recordingProc(hWnd, message, wParam, lParam);
}

TEST(InputState, AWrapperDeletedWhileItsWindowHandlesAMessageIsLeftAlone) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = deletingProc;
  wc.lpszClassName = "KyWrapperDeletedTest";
  RegisterClassA(&wc);
  HWND hWnd = CreateWindowExA(0, "KyWrapperDeletedTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  doomedWrapper = new KyMFCCtrl(nullptr);
  ASSERT_TRUE(doomedWrapper->AttachTo(hWnd, nullptr));
  doomedWrapper->SetInputState(0, 0, 0);
  inputSeen.clear();
  SendMessageA(hWnd, WM_KEYDOWN, 0, 0);
  EXPECT_TRUE(inputSeen.empty()) << "the wrapper stands in front of the window";

  EXPECT_EQ(SendMessageA(hWnd, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(doomedWrapper, nullptr);
  EXPECT_EQ(GetPropA(hWnd, "KyMFCCtrl"), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)), &deletingProc);
  SendMessageA(hWnd, WM_KEYDOWN, 0, 0);
  EXPECT_EQ(inputSeen, std::vector<UINT>{WM_KEYDOWN}) << "the window alone";
  DestroyWindow(hWnd);
}

}  // namespace
