// CWinThread/CWinApp: the message loop's idle turns, WM_IDLEUPDATECMDUI to
// the main window and its framework descendants, thread messages, the end
// of the loop on WM_QUIT (its code is the result) or with the main window,
// and command user-interface updates of controls.
#include <afxwin.h>

#include "afxstate.h"

#include <internal/user/testinput.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the WM_IDLEUPDATECMDUI messages that reach it through its message map and keeps the last
// WPARAM, showing which windows the idle update reaches and with what flag.
class UpdateCounter : public CWnd {
 public:
  int m_nUpdates = 0;
  WPARAM m_lastFlag = 0;

 protected:
  afx_msg LRESULT OnIdleUpdate(WPARAM wParam, LPARAM) {
    ++m_nUpdates;
    m_lastFlag = wParam;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UpdateCounter, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

std::vector<UINT>& rawMessages() {
  // A function-local static, so the plain window procedure, which has no object, can log into it;
  // tests clear it before use.
  static std::vector<UINT> log;
  return log;
}
// Window procedure of a class outside the framework: it logs only WM_IDLEUPDATECMDUI and passes
// everything to DefWindowProcA, so an empty log means no such message reached it.
LRESULT CALLBACK rawProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IDLEUPDATECMDUI) rawMessages().push_back(message);
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

const char* rawClass() {
  // The static's initializer registers the class once, on the first call; its result is not
  // checked, and the name is returned either way.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = rawProc;
    wc.lpszClassName = "AfxIdleRaw";
    return ::RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "AfxIdleRaw";
}

// Records every idle count in order and, on its Nth idle call counting from 1, can post WM_QUIT or
// a WM_APP + 1 thread message that OnThreadPing records.
class LoopApp : public CWinApp {
 public:
  LoopApp() : CWinApp("loop") {}
  std::vector<LONG> m_idleCounts;
  int m_nQuitAfterIdle = -1;  // post WM_QUIT(code) at this many idle calls
  int m_nQuitCode = 0;
  int m_nWakeAfterIdle = -1;  // post a thread message at this many idle calls
  std::vector<WPARAM> m_threadMessages;

  BOOL OnIdle(LONG lCount) override {
    m_idleCounts.push_back(lCount);
    // The size after push_back is the number of this call, so a setting of 1 quits at the first
    // idle turn and -1 never matches.
    if ((int)m_idleCounts.size() == m_nQuitAfterIdle) ::PostQuitMessage(m_nQuitCode);
    if ((int)m_idleCounts.size() == m_nWakeAfterIdle) ::PostThreadMessageA(::GetCurrentThreadId(), WM_APP + 1, 9, 0);
    // The base class result is returned unchanged: in the tests below it is TRUE at count 0 and
    // FALSE at count 1, which ends the idle time.
    return CWinApp::OnIdle(lCount);
  }

 protected:
  afx_msg void OnThreadPing(WPARAM wParam, LPARAM) { m_threadMessages.push_back(wParam); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LoopApp, CWinApp)
  ON_THREAD_MESSAGE(WM_APP + 1, OnThreadPing)
END_MESSAGE_MAP()

TEST(Loop, EndsOnWmQuitWithItsCode) {
  // Constructing the application makes it the current application and thread object.
  LoopApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxGetThread(), &app);
  app.m_nQuitAfterIdle = 1;
  app.m_nQuitCode = 17;
  // The quit is posted at the first idle turn with code 17; Run returns that code, and a later
  // ExitInstance returns it too.
  EXPECT_EQ(app.Run(), 17);
  EXPECT_EQ(app.ExitInstance(), 17);
}

TEST(Loop, IdleTurnsCountUpAndStartAgainAfterAMessage) {
  LoopApp app;
  // Turn 0 updates the interface, turn 1 frees temporaries and ends the
  // idle time; a message starts it again at 0.
  ::PostThreadMessageA(::GetCurrentThreadId(), WM_APP + 1, 5, 0);
  app.m_nQuitAfterIdle = 2;
  app.m_nQuitCode = 3;
  EXPECT_EQ(app.Run(), 3);
  // The thread message came first (it was waiting), then idle 0 and 1.
  EXPECT_EQ(app.m_threadMessages, std::vector<WPARAM>{5});
  EXPECT_EQ(app.m_idleCounts, (std::vector<LONG>{0, 1}));

  // A message after the idle time ended starts it again from 0.
  app.m_idleCounts.clear();
  app.m_threadMessages.clear();
  // On this second run of the same application, the 2nd idle call posts the thread message, which
  // restarts the counts at 0, and the 4th call posts the quit.
  app.m_nWakeAfterIdle = 2;
  app.m_nQuitAfterIdle = 4;
  app.m_nQuitCode = 4;
  EXPECT_EQ(app.Run(), 4);
  EXPECT_EQ(app.m_idleCounts, (std::vector<LONG>{0, 1, 0, 1}));
  EXPECT_EQ(app.m_threadMessages, std::vector<WPARAM>{9});
}

TEST(Loop, IdleUpdatesGoToTheVisibleMainWindowAndItsFrameworkDescendants) {
  LoopApp app;
  // main is a hidden popup, child and grandchild are visible framework windows below it, and raw
  // is a visible child of a class outside the framework.
  UpdateCounter main, child, grandchild;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 50, 50), &main, 1));
  ASSERT_TRUE(grandchild.Create(nullptr, "grand", WS_VISIBLE, CRect(0, 0, 20, 20), &child, 2));
  HWND raw = ::CreateWindowExA(0, rawClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, main.m_hWnd, nullptr, nullptr, nullptr);
  app.m_pMainWnd = &main;
  rawMessages().clear();

  EXPECT_TRUE(app.OnIdle(0));  // hidden main window: nothing to update
  EXPECT_EQ(main.m_nUpdates, 0);

  main.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_EQ(main.m_nUpdates, 1);
  EXPECT_EQ(main.m_lastFlag, (WPARAM)TRUE);
  EXPECT_EQ(child.m_nUpdates, 1);
  EXPECT_EQ(grandchild.m_nUpdates, 1);
  EXPECT_TRUE(rawMessages().empty());  // only windows of the framework
  EXPECT_FALSE(app.OnIdle(1));
  EXPECT_EQ(main.m_nUpdates, 1);  // count 1 does not update
  ::DestroyWindow(raw);
  // Cleared before the locals go out of scope, because main is destroyed before app, which was
  // declared first.
  app.m_pMainWnd = nullptr;
}

TEST(Loop, TemporaryObjectsAreFreedByTheLoopsIdleTime) {
  LoopApp app;
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  HWND other = ::CreateWindowExA(0, rawClass(), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  // FromHandle on a window the framework does not own makes a temporary CWnd, the only temporary
  // window here since wnd is permanent; the DC below becomes a temporary in the DC map.
  CWnd::FromHandle(other);
  CDC::FromHandle(::GetDC(other));
  EXPECT_EQ(afx::threadState().windows.temporaryCount(), 1u);
  // Quitting at the second idle call lets idle turn 1, which frees the temporaries, run first.
  app.m_nQuitAfterIdle = 2;
  app.Run();
  EXPECT_EQ(afx::threadState().windows.temporaryCount(), 0u);
  EXPECT_EQ(afx::threadState().dcs.temporaryCount(), 0u);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);  // permanent ones stay
  ::DestroyWindow(other);
}

TEST(Loop, DestroyingTheMainWindowEndsTheLoop) {
  LoopApp app;
  auto* main = new CWnd;
  ASSERT_TRUE(main->CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.m_pMainWnd = main;
  EXPECT_EQ(AfxGetMainWnd(), main);
  main->PostMessage(WM_CLOSE);  // the default closes by destroying
  // Run returns 0 once the main window is gone and clears m_pMainWnd; the CWnd object stays, now
  // without a handle, for the test to delete.
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(main->m_hWnd, nullptr);
  delete main;
}

// --- command user-interface updates -------------------------------------------

class Panel : public CWnd {
 public:
  // The states the update handlers apply: save disabled, bold checked, and the label's new text.
  BOOL m_bEnableSave = FALSE;
  int m_nCheckBold = 1;
  CString m_strTitle = "Title now";

 protected:
  afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnableSave); }
  afx_msg void OnUpdateBold(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nCheckBold); }
  afx_msg void OnUpdateLabel(CCmdUI* pCmdUI) { pCmdUI->SetText(m_strTitle); }
  afx_msg void OnHandled() {}
  DECLARE_MESSAGE_MAP()
};
// IDs 10 to 12 have update handlers only and 13 has a command handler only; the controls with 14
// and 15 have neither.
BEGIN_MESSAGE_MAP(Panel, CWnd)
  ON_UPDATE_COMMAND_UI(10, OnUpdateSave)
  ON_UPDATE_COMMAND_UI(11, OnUpdateBold)
  ON_UPDATE_COMMAND_UI(12, OnUpdateLabel)
  ON_COMMAND(13, OnHandled)
END_MESSAGE_MAP()

TEST(CmdUI, UpdateDialogControlsAppliesTheUpdateHandlers) {
  Panel panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
  CButton save, bold, handled, orphan, autoCheck;
  CStatic label;
  ASSERT_TRUE(save.Create("Save", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &panel, 10));
  ASSERT_TRUE(bold.Create("Bold", WS_VISIBLE | BS_CHECKBOX, CRect(0, 20, 50, 40), &panel, 11));
  ASSERT_TRUE(label.Create("old", WS_VISIBLE, CRect(0, 40, 50, 60), &panel, 12));
  ASSERT_TRUE(handled.Create("Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 60, 50, 80), &panel, 13));
  ASSERT_TRUE(orphan.Create("None", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 80, 50, 100), &panel, 14));
  ASSERT_TRUE(autoCheck.Create("Auto", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 100, 50, 120), &panel, 15));

  // TRUE asks that controls with no handler of either kind be disabled; the command handler alone
  // keeps 13 enabled.
  panel.UpdateDialogControls(&panel, TRUE);
  EXPECT_FALSE(save.IsWindowEnabled());
  EXPECT_EQ(bold.GetCheck(), 1);
  CString text;
  label.GetWindowText(text);
  EXPECT_EQ(text, "Title now");
  EXPECT_TRUE(handled.IsWindowEnabled());     // a handler exists
  EXPECT_FALSE(orphan.IsWindowEnabled());     // neither handler nor update: disabled
  EXPECT_TRUE(autoCheck.IsWindowEnabled());   // works by itself

  panel.m_bEnableSave = TRUE;
  panel.m_nCheckBold = 0;
  // With FALSE the update handlers still run and apply the changed states.
  panel.UpdateDialogControls(&panel, FALSE);
  EXPECT_TRUE(save.IsWindowEnabled());
  EXPECT_EQ(bold.GetCheck(), 0);
}

TEST(CmdUI, DoUpdateReportsWhetherAHandlerTookIt) {
  Panel panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
  CButton button;
  ASSERT_TRUE(button.Create("B", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &panel, 99));
  // A CCmdUI built by hand: m_pOther is the control to change, and m_nID is the command whose
  // update handler is looked up in the target.
  CCmdUI state;
  state.m_pOther = &button;
  state.m_nID = 10;
  // ID 10 routes to OnUpdateSave, which disables the button because m_bEnableSave is FALSE, and
  // DoUpdate reports that a handler took it.
  EXPECT_TRUE(state.DoUpdate(&panel, TRUE));
  EXPECT_TRUE(state.m_bEnableChanged);
  EXPECT_FALSE(button.IsWindowEnabled());
  state.m_nID = 99;
  // Panel has no handler for ID 99, and a null target finds none, so both calls report FALSE.
  EXPECT_FALSE(state.DoUpdate(&panel, FALSE));
  EXPECT_FALSE(state.DoUpdate(nullptr, TRUE));
}

}  // namespace
