// Control bars: the status bar's panes, the tool bar's buttons, clicks,
// check state, prompts and tips, and the dialog bar.
#include <afxext.h>

#include <internal/user/testinput.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "data/frames.h"

#include <vector>

namespace {

// The test application; every fixture constructs one, and the tests call its OnIdle to run the
// frame's update handlers over the bars.
class App : public CWinApp {
 public:
  App() : CWinApp("Bars test") {}
};

// The three bars are members, so they live as long as the frame object. The update handlers read
// m_bBold and m_bCanCopy, so a test changes a flag and then runs an idle pass to carry the change
// into the buttons.
class BarFrame : public CFrameWnd {
 public:
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CDialogBar m_wndDialogBar;
  // Command IDs in order of arrival; the tests compare the whole vector, so any extra or repeated
  // command fails them.
  std::vector<UINT> m_commands;
  BOOL m_bBold = FALSE;
  BOOL m_bCanCopy = TRUE;

 protected:
  // ON_COMMAND_EX passes the ID in, which lets one method serve four commands; returning TRUE
  // marks the command handled, so routing stops at the frame.
  afx_msg BOOL OnAnyCommand(UINT nID) {
    m_commands.push_back(nID);
    return TRUE;
  }
  // Sets TBBS_CHECKED on the bold button only when an update pass runs; a click alone does not
  // check it.
  afx_msg void OnUpdateBold(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bBold); }
  afx_msg void OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCanCopy); }
  // Records the command and flips m_bBold, so a click followed by an idle pass shows the button
  // checked.
  afx_msg void OnBold() {
    m_commands.push_back(ID_SHOW_BOLD);
    m_bBold = !m_bBold;
  }
  DECLARE_MESSAGE_MAP()
};
// ID_EDIT_COPY has both an update handler and a command handler, so disabling it through
// m_bCanCopy can be seen as a click that records nothing.
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
  ON_COMMAND(ID_SHOW_BOLD, OnBold)
  ON_UPDATE_COMMAND_UI(ID_SHOW_BOLD, OnUpdateBold)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
  ON_COMMAND_EX(ID_FILE_NEW, OnAnyCommand)
  ON_COMMAND_EX(ID_FILE_SAVE, OnAnyCommand)
  ON_COMMAND_EX(ID_EDIT_COPY, OnAnyCommand)
  ON_COMMAND_EX(ID_BAR_GO, OnAnyCommand)
END_MESSAGE_MAP()

class Bars : public ::testing::Test {
 protected:
  // The fixed 500x300 size gives the status bar test a known width, so widening by 100 adds
  // exactly 100 to the stretching pane.
  void SetUp() override {
    frame = new BarFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    frame->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    app.m_pMainWnd = frame;
  }
  // m_pMainWnd is cleared before the window goes, so the application never points at a destroyed
  // frame; no delete follows, because a CFrameWnd deletes its own object when its window is
  // destroyed.
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    // Pumping afterwards drains the messages that destruction leaves queued, before the next test
    // starts.
    frame->DestroyWindow();
    win32::input::pumpMessages();
  }
  // EXPECT is used instead of ASSERT because the function returns a reference. The default style
  // includes CBRS_FLYBY and CBRS_TOOLTIPS, which the prompt and tip test needs.
  CToolBar& MakeToolBar(DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY | CBRS_TOOLTIPS) {
    EXPECT_TRUE(frame->m_wndToolBar.Create(frame, dwStyle));
    EXPECT_TRUE(frame->m_wndToolBar.LoadToolBar(IDR_MAINFRAME));
    // The layout pass gives the buttons their positions; without it GetItemRect and the click
    // points would not match the bar on screen.
    frame->RecalcLayout();
    return frame->m_wndToolBar;
  }
  CStatusBar& MakeStatusBar() {
    // Pane 0 is the separator, which becomes the stretching message pane; CAPS is pane 1 and NUM
    // is pane 2. The count of 3 passed next must match this array.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    EXPECT_TRUE(frame->m_wndStatusBar.Create(frame));
    EXPECT_TRUE(frame->m_wndStatusBar.SetIndicators(indicators, 3));
    frame->RecalcLayout();
    return frame->m_wndStatusBar;
  }
  // The centre of tool bar button nIndex.
  CPoint ButtonCentre(int nIndex) {
    CRect rect;
    // The rectangle is in the bar's client coordinates, the same ones the input helpers take
    // together with bar.m_hWnd.
    frame->m_wndToolBar.GetItemRect(nIndex, &rect);
    return rect.CenterPoint();
  }

  App app;
  BarFrame* frame = nullptr;
};

TEST_F(Bars, StatusBarPanesAreAsWideAsTheirTextAndTheSeparatorStretches) {
  CStatusBar& bar = MakeStatusBar();
  EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), AFX_IDW_STATUS_BAR);
  EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_NUM), 2);
  EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_SCRL), -1);
  EXPECT_EQ(bar.GetItemID(1), (UINT)ID_INDICATOR_CAPS);
  UINT nID, nStyle;
  int cxCap, cxNum;
  bar.GetPaneInfo(1, nID, nStyle, cxCap);
  bar.GetPaneInfo(2, nID, nStyle, cxNum);
  EXPECT_GT(cxCap, 0);
  // This reads as cxCap <= cxNum.
  EXPECT_LT(cxCap, cxNum + 1);  // "CAP" is not wider than "NUM"
  bar.GetPaneInfo(0, nID, nStyle, cxCap);
  EXPECT_EQ(nID, (UINT)ID_SEPARATOR);
  EXPECT_EQ(nStyle, (UINT)(SBPS_NOBORDERS | SBPS_STRETCH));
  CRect client, pane0, pane1, pane2;
  bar.GetClientRect(&client);
  bar.GetItemRect(0, &pane0);
  bar.GetItemRect(1, &pane1);
  bar.GetItemRect(2, &pane2);
  // Indicators keep their width; the message pane takes the rest.
  EXPECT_LT(pane0.right, pane1.left);
  EXPECT_LT(pane1.right, pane2.left);
  // With a 500-pixel frame and two narrow indicators, the message pane takes more than half the
  // client width.
  EXPECT_GT(pane0.Width(), client.Width() / 2);
  int cx0 = pane0.Width();
  // Only the width changes (SWP_NOMOVE). The stretching pane takes all 100 extra pixels and the
  // indicator keeps its width.
  frame->SetWindowPos(nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER);
  bar.GetItemRect(0, &pane0);
  CRect pane1After;
  bar.GetItemRect(1, &pane1After);
  EXPECT_EQ(pane0.Width(), cx0 + 100);
  EXPECT_EQ(pane1After.Width(), pane1.Width());
}

TEST_F(Bars, StatusBarTextsAndPaneInfoWithBadIndexes) {
  CStatusBar& bar = MakeStatusBar();
  EXPECT_TRUE(bar.SetPaneText(0, "Hello"));
  EXPECT_STREQ(bar.GetPaneText(0), "Hello");
  CString text;
  bar.GetWindowText(text);
  EXPECT_STREQ(text, "Hello");  // the window text is the message pane
  bar.SetWindowText("Via text");
  EXPECT_STREQ(bar.GetPaneText(0), "Via text");
  // A null text clears the pane, so reading it back gives an empty string rather than failing.
  EXPECT_TRUE(bar.SetPaneText(2, nullptr));
  EXPECT_STREQ(bar.GetPaneText(2), "");
  // -1, 3 (one past the last of the three panes) and 1000 are all out of range. SetPaneText fails,
  // GetPaneText gives an empty string, and GetPaneInfo writes an ID of 0.
  for (int bad : {-1, 3, 1000}) {
    EXPECT_FALSE(bar.SetPaneText(bad, "x"));
    EXPECT_STREQ(bar.GetPaneText(bad), "");
    // Starting from 7 makes the 0 that GetPaneInfo writes for a bad index visible.
    UINT nID = 7, nStyle = 7;
    int cx = 7;
    bar.GetPaneInfo(bad, nID, nStyle, cx);
    EXPECT_EQ(nID, 0u);
    bar.SetPaneInfo(bad, 1, 1, 1);  // ignored
  }
  bar.SetPaneInfo(1, 4242, SBPS_POPOUT, 80);
  UINT nID, nStyle;
  int cx;
  bar.GetPaneInfo(1, nID, nStyle, cx);
  EXPECT_EQ(nID, 4242u);
  EXPECT_EQ(nStyle, (UINT)SBPS_POPOUT);
  EXPECT_EQ(cx, 80);
  // An indicator without a string leaves its pane, empty, and says so.
  const UINT withMissing[] = {ID_SEPARATOR, ID_NOBODY};
  EXPECT_FALSE(bar.SetIndicators(withMissing, 2));
  EXPECT_EQ(bar.CommandToIndex(ID_NOBODY), 1);
  EXPECT_STREQ(bar.GetPaneText(1), "");
  // A null array is refused even though a count is given.
  EXPECT_FALSE(bar.SetIndicators(nullptr, 2));
}

TEST_F(Bars, ToolBarLoadsButtonsAndLaysThemOut) {
  CToolBar& bar = MakeToolBar();
  // Six slots: five buttons and one separator at index 2.
  EXPECT_EQ(bar.GetCount(), 6);
  const UINT expected[] = {ID_FILE_NEW, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_COPY, ID_SHOW_BOLD, ID_PLAIN_TIP};
  for (int i = 0; i < 6; i++) EXPECT_EQ(bar.GetItemID(i), expected[i]) << i;
  EXPECT_EQ(bar.CommandToIndex(ID_EDIT_COPY), 3);
  EXPECT_EQ(bar.CommandToIndex(ID_NOBODY), -1);
  UINT nID, nStyle;
  int iImage;
  bar.GetButtonInfo(2, nID, nStyle, iImage);
  EXPECT_EQ(nStyle, (UINT)TBBS_SEPARATOR);
  bar.GetButtonInfo(3, nID, nStyle, iImage);
  EXPECT_EQ(iImage, 2);  // separators take no image
  CRect b0, b1, sep, b3;
  bar.GetItemRect(0, &b0);
  bar.GetItemRect(1, &b1);
  bar.GetItemRect(2, &sep);
  bar.GetItemRect(3, &b3);
  // The default button size is 23x22, and the buttons sit edge to edge with no gap.
  EXPECT_EQ(b0.Size(), CSize(23, 22));
  EXPECT_EQ(b1.left, b0.right);
  EXPECT_EQ(sep.left, b1.right);
  EXPECT_EQ(b3.left, sep.right);
  EXPECT_EQ(sep.Width(), 8);
  // SetButtonInfo turns a slot into another button.
  bar.SetButtonInfo(5, ID_FILE_SAVE, TBBS_BUTTON, 1);
  EXPECT_EQ(bar.GetItemID(5), (UINT)ID_FILE_SAVE);
  CRect bad;
  // An out-of-range index gives an empty rectangle instead of failing.
  bar.GetItemRect(99, &bad);
  EXPECT_TRUE(bad.IsRectEmpty());
  // A vertical bar stacks the buttons.
  bar.SetBarStyle((bar.GetBarStyle() & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_LEFT);
  bar.GetItemRect(1, &b1);
  bar.GetItemRect(0, &b0);
  EXPECT_EQ(b1.top, b0.bottom);
  EXPECT_EQ(b1.left, b0.left);
}

TEST_F(Bars, ClickingAButtonSendsItsCommandToTheFrame) {
  CToolBar& bar = MakeToolBar();
  win32::input::click(bar.m_hWnd, ButtonCentre(0).x, ButtonCentre(0).y);
  win32::input::pumpMessages();
  EXPECT_EQ(frame->m_commands, std::vector<UINT>{ID_FILE_NEW});
  // Pressed and released elsewhere: nothing.
  frame->m_commands.clear();
  CPoint p1 = ButtonCentre(1);
  // The press starts on button 1 and is released 100 pixels to the right, off the button, so no
  // command is sent and the pressed state does not stay set.
  win32::input::drag(bar.m_hWnd, p1.x, p1.y, p1.x + 100, p1.y);
  win32::input::pumpMessages();
  EXPECT_TRUE(frame->m_commands.empty());
  EXPECT_FALSE(bar.GetButtonStyle(1) & TBBS_PRESSED);
  // A button its update handler disables does nothing.
  frame->m_bCanCopy = FALSE;
  // The idle pass runs OnUpdateCopy, which disables button 3 (ID_EDIT_COPY); a click on the
  // disabled button then records nothing.
  app.OnIdle(0);
  EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);
  win32::input::click(bar.m_hWnd, ButtonCentre(3).x, ButtonCentre(3).y);
  win32::input::pumpMessages();
  EXPECT_TRUE(frame->m_commands.empty());
  // Re-enabling also needs an idle pass before the style changes back.
  frame->m_bCanCopy = TRUE;
  app.OnIdle(0);
  EXPECT_FALSE(bar.GetButtonStyle(3) & TBBS_DISABLED);
}

TEST_F(Bars, CheckStateFollowsTheUpdateHandler) {
  CToolBar& bar = MakeToolBar();
  // The first pass runs with m_bBold FALSE, so the button starts unchecked.
  app.OnIdle(0);
  EXPECT_FALSE(bar.GetButtonStyle(4) & TBBS_CHECKED);
  // The click reaches OnBold, which sets m_bBold to TRUE; the check appears only after the
  // following OnIdle.
  win32::input::click(bar.m_hWnd, ButtonCentre(4).x, ButtonCentre(4).y);
  win32::input::pumpMessages();
  app.OnIdle(0);
  EXPECT_TRUE(frame->m_bBold);
  EXPECT_TRUE(bar.GetButtonStyle(4) & TBBS_CHECKED);
  frame->m_bBold = FALSE;
  app.OnIdle(0);
  EXPECT_FALSE(bar.GetButtonStyle(4) & TBBS_CHECKED);
  // A hidden bar is not updated.
  frame->ShowControlBar(&bar, FALSE, FALSE);
  frame->m_bBold = TRUE;
  app.OnIdle(0);
  EXPECT_FALSE(bar.GetButtonStyle(4) & TBBS_CHECKED);
}

TEST_F(Bars, PointerOverAButtonShowsItsPromptAndTip) {
  // The status bar is made first, so the fly-by prompts have a pane 0 to go into.
  MakeStatusBar();
  CToolBar& bar = MakeToolBar();
  // For each button string, the prompt is the part before '\n' and the tip is the part after it.
  struct Case {
    int nIndex;
    const char* prompt;
    const char* tip;
  } cases[] = {
      {0, "Create a new document", "New"},
      {3, "Copy the selection", "Copy"},
      {5, "Plain tip", "Plain tip"},  // no '\n': the string whole
  };
  // Each move is pumped before reading, so the fly-by handling has already written both the prompt
  // and m_strTipText.
  for (const Case& c : cases) {
    CPoint pt = ButtonCentre(c.nIndex);
    win32::input::mouseMove(bar.m_hWnd, pt.x, pt.y);
    win32::input::pumpMessages();
    EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), c.prompt);
    EXPECT_STREQ(bar.m_strTipText, c.tip);
  }
  // The tip window shows the tip once the pointer rests.
  ASSERT_NE(bar.m_hWndToolTip, nullptr);
  ::SendMessageA(bar.m_hWndToolTip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
  // The tip window's initial delay was set to 1 ms, so the 30 ms sleep lets its timer fire before
  // the second pump.
  CPoint pt0 = ButtonCentre(0);
  win32::input::mouseMove(bar.m_hWnd, pt0.x, pt0.y);
  win32::input::pumpMessages();
  ::Sleep(30);
  win32::input::pumpMessages();
  EXPECT_TRUE(::IsWindowVisible(bar.m_hWndToolTip));
  // Zero-filled, so the buffer holds a terminated string even if no text is read.
  char shown[64] = {};
  ::GetWindowTextA(bar.m_hWndToolTip, shown, sizeof shown);
  EXPECT_STREQ(shown, "New");
  // Off the buttons (the separator): the idle text, no tip.
  CPoint gap = ButtonCentre(2);
  // The separator is at index 2. It has no command, so the pane goes back to the idle text "Ready"
  // and the tip text is emptied.
  win32::input::mouseMove(bar.m_hWnd, gap.x, gap.y);
  win32::input::pumpMessages();
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "Ready");
  EXPECT_STREQ(bar.m_strTipText, "");
  // Without CBRS_FLYBY the status bar is left alone.
  bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_FLYBY);
  // With CBRS_FLYBY cleared, the pane keeps "Ready", but the tip text still follows the pointer.
  win32::input::mouseMove(bar.m_hWnd, ButtonCentre(0).x, ButtonCentre(0).y);
  win32::input::pumpMessages();
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "Ready");
  EXPECT_STREQ(bar.m_strTipText, "New");
}

TEST_F(Bars, DialogBarComesFromItsTemplateAndItsCommandsReachTheFrame) {
  CDialogBar& bar = frame->m_wndDialogBar;
  // Create builds the bar from the IDD_BAR template with the given style and child ID.
  ASSERT_TRUE(bar.Create(frame, IDD_BAR, CBRS_TOP | WS_VISIBLE, 0xE810));
  frame->RecalcLayout();
  EXPECT_EQ(::GetParent(bar.m_hWnd), frame->m_hWnd);
  EXPECT_TRUE(bar.GetStyle() & WS_CHILD);
  // The default size comes from the template; its height is the height of the bar when docked at
  // the top.
  EXPECT_GT(bar.m_sizeDefault.cy, 0);
  CRect rect;
  bar.GetWindowRect(&rect);
  frame->ScreenToClient(&rect);
  CRect client;
  frame->GetClientRect(&client);
  // Docked at the top, the bar spans the frame's whole client width.
  EXPECT_EQ(rect, CRect(0, 0, client.right, bar.m_sizeDefault.cy));
  HWND hGo = ::GetDlgItem(bar.m_hWnd, ID_BAR_GO);
  ASSERT_NE(hGo, nullptr);
  // The click at (5, 5) is in the button's own client coordinates. The command goes through the
  // dialog bar to the frame's ON_COMMAND_EX handler.
  win32::input::click(hGo, 5, 5);
  win32::input::pumpMessages();
  EXPECT_EQ(frame->m_commands, std::vector<UINT>{ID_BAR_GO});
  // A template that is not there: FALSE, nothing made.
  CDialogBar missing;
  // Template 9999 does not exist: Create fails and no window handle is left.
  EXPECT_FALSE(missing.Create(frame, 9999, CBRS_TOP, 0xE811));
  EXPECT_EQ(missing.m_hWnd, nullptr);
}

}  // namespace
