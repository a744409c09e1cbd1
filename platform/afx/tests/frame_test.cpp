// CFrameWnd: loading from one resource id, the layout of bars and view,
// command routing, menu updates, status prompts, key indicators, help,
// the modal state and the owner of a command's message boxes.
#include <afxext.h>

#include <internal/user/testinput.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include "afxstate.h"
#include "data/frames.h"

#include <string>
#include <vector>

namespace {

// SetUp clears this log and so does each routing case; the handlers append to it, and the tests
// compare it with the exact sequence they expect.
std::vector<std::string> g_log;  // who handled what, in order

// The application has its own command map, the last stop when a command is routed.
class App : public CWinApp {
 public:
  App() : CWinApp("Frame test") {}

 protected:
  afx_msg void OnAppOnly() { g_log.push_back("app:only"); }
  afx_msg void OnFrameAndApp() { g_log.push_back("app:both"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(App, CWinApp)
  ON_COMMAND(ID_APP_ONLY, OnAppOnly)
  ON_COMMAND(ID_FRAME_AND_APP, OnFrameAndApp)
END_MESSAGE_MAP()

class View : public CWnd {
 public:
  // OnUpdateCopy reads this; when it is FALSE the copy item is greyed and a copy command is not
  // carried out.
  BOOL m_bCanCopy = TRUE;

 protected:
  afx_msg void OnCopy() { g_log.push_back("view:copy"); }
  afx_msg void OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCanCopy); }
  afx_msg void OnSave() { g_log.push_back("view:save"); }
  DECLARE_MESSAGE_MAP()
};
// Only ID_EDIT_COPY is mapped here, so every other command passes through the view to the frame.
BEGIN_MESSAGE_MAP(View, CWnd)
  ON_COMMAND(ID_EDIT_COPY, OnCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
END_MESSAGE_MAP()

class MainFrame : public CFrameWnd {
 public:
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  View m_wndView;
  // OnUpdateBold mirrors this into the check mark, and OnBold flips it.
  BOOL m_bBold = TRUE;
  // When set, OnSave shows a Yes/No box, which lets a test see who owns a box raised during
  // routing.
  BOOL m_bAskOnSave = FALSE;

  // Creates the toolbar, then the status bar, then the view, and returns FALSE at the first
  // failure; the layout runs only once all three exist.
  BOOL MakeBars() {
    // ID_SEPARATOR comes first, so pane 0 is the message pane that SetMessageText and
    // GetPaneText(0) use; the other three panes show key states.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return FALSE;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return FALSE;
    // AFX_IDW_PANE_FIRST marks the view as the pane that gets the space the bars leave, and it is
    // the id GetPane and RepositionBars look for.
    if (!m_wndView.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
      return FALSE;
    // The active view is offered each command before the frame, which gives the routing order the
    // command test expects.
    SetActiveView(&m_wndView);
    RecalcLayout();
    return TRUE;
  }

 protected:
  afx_msg void OnNew() { g_log.push_back("frame:new"); }
  afx_msg void OnSave() {
    g_log.push_back("frame:save");
    // The box appears while the frame is routing the command, which decides its owner.
    if (m_bAskOnSave) AfxMessageBox("Save now?", MB_YESNO);
  }
  afx_msg void OnFrameAndApp() { g_log.push_back("frame:both"); }
  afx_msg void OnBold() { m_bBold = !m_bBold; }
  afx_msg void OnUpdateBold(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bBold); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
  ON_COMMAND(ID_FILE_NEW, OnNew)
  ON_COMMAND(ID_FILE_SAVE, OnSave)
  ON_COMMAND(ID_FRAME_AND_APP, OnFrameAndApp)
  ON_COMMAND(ID_SHOW_BOLD, OnBold)
  ON_UPDATE_COMMAND_UI(ID_SHOW_BOLD, OnUpdateBold)
END_MESSAGE_MAP()

CRect childRect(CWnd& parent, CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    win32::script::clearMessageBoxAnswers();
    win32::script::clearMessageBoxLog();
    CWinApp::ClearHelpRequests();
    // Kept on the heap and never deleted here; destroying the window disposes of it.
    frame = new MainFrame;
    // One id supplies the menu, the accelerators, the title and the help id.
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    ASSERT_TRUE(frame->MakeBars());
    // A fixed size, so the layout checks start from a known client rectangle.
    frame->SetWindowPos(nullptr, 10, 10, 400, 300, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    // As the main window, the frame is the fallback owner of message boxes, and closing it ends
    // the application.
    app.m_pMainWnd = frame;
  }
  void TearDown() override {
    // The closing test has already destroyed the frame and cleared the pointer, so this skips a
    // second DestroyWindow.
    if (app.m_pMainWnd) {
      app.m_pMainWnd = nullptr;
      frame->DestroyWindow();  // the frame deletes itself
    }
    // Drains whatever the destruction left in the queue, so nothing reaches the next test.
    win32::input::pumpMessages();
  }
  // One idle turn of the application: the frame and its bars update.
  void Idle() { app.OnIdle(0); }

  App app;
  MainFrame* frame = nullptr;
};

TEST_F(Frame, LoadFrameTakesMenuKeysAndTitleFromOneId) {
  Idle();
  CString title;
  frame->GetWindowText(title);
  // The capital T shows the title comes from the resource string for IDR_MAINFRAME, not from the
  // application's name.
  EXPECT_STREQ(title, "Frame Test");
  EXPECT_STREQ(frame->GetTitle(), "Frame Test");
  CMenu* pMenu = frame->GetMenu();
  ASSERT_NE(pMenu, nullptr);
  // Five top-level popups from the IDR_MAINFRAME menu resource.
  EXPECT_EQ(pMenu->GetMenuItemCount(), 5u);
  EXPECT_EQ(frame->GetDefaultMenu(), pMenu->m_hMenu);
  // LoadFrame keeps the load id as the help id, which the help test relies on.
  EXPECT_EQ(frame->m_nIDHelp, (UINT)IDR_MAINFRAME);
  // Ctrl+N through the thread's pre-translation reaches the frame's map.
  frame->SetFocus();
  win32::input::chord('N', false, true);
  MSG msg;
  // PreTranslateMessage lets the frame's accelerators turn the key into ID_FILE_NEW; only messages
  // it does not consume are translated and dispatched.
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!app.PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  EXPECT_EQ(g_log, std::vector<std::string>{"frame:new"});
}

TEST_F(Frame, LoadFrameToleratesMissingParts) {
  // IDR_BARE has a title string but no menu or accelerators; 999 has no resources at all, so even
  // the title is empty.
  struct Case {
    UINT nID;
    const char* title;
  } cases[] = {{IDR_BARE, "Bare Frame"}, {999, ""}};
  for (const Case& c : cases) {
    auto* bare = new CFrameWnd;
    // LoadFrame still succeeds when parts of the resource set are missing.
    ASSERT_TRUE(bare->LoadFrame(c.nID, WS_OVERLAPPEDWINDOW)) << c.nID;
    CString title;
    bare->GetWindowText(title);
    EXPECT_STREQ(title, c.title);
    EXPECT_EQ(::GetMenu(bare->m_hWnd), nullptr);
    EXPECT_EQ(bare->GetDefaultAccelerator(), nullptr);
    bare->DestroyWindow();
  }
}

TEST_F(Frame, RecalcLayoutDocksBarsAtTheEdgesAndTheViewFillsTheRest) {
  CRect client;
  frame->GetClientRect(&client);
  CRect tool = childRect(*frame, frame->m_wndToolBar);
  CRect status = childRect(*frame, frame->m_wndStatusBar);
  CRect view = childRect(*frame, frame->m_wndView);
  // The toolbar sits at the top across the full width, at the height it asks for when stretched
  // horizontally.
  EXPECT_EQ(tool.TopLeft(), CPoint(0, 0));
  EXPECT_EQ(tool.Width(), client.Width());
  EXPECT_EQ(tool.Height(), frame->m_wndToolBar.CalcFixedLayout(TRUE, TRUE).cy);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(status.Width(), client.Width());
  // The view fills exactly the band between the toolbar's bottom and the status bar's top.
  EXPECT_EQ(view, CRect(0, tool.bottom, client.right, status.top));
  EXPECT_EQ(frame->GetPane(), &frame->m_wndView);

  // Hiding a bar gives its room to the view; the frame's borders stay free.
  frame->ShowControlBar(&frame->m_wndStatusBar, FALSE, FALSE);
  EXPECT_EQ(childRect(*frame, frame->m_wndView).bottom, client.bottom);
  // Borders inset the view on each side: with the status bar hidden, the view becomes left 3, top
  // toolbar bottom + 4, right client.right - 5, bottom client.bottom - 6.
  frame->m_rectBorder = CRect(3, 4, 5, 6);
  frame->RecalcLayout();
  EXPECT_EQ(childRect(*frame, frame->m_wndView), CRect(3, tool.bottom + 4, client.right - 5, client.bottom - 6));
  // Resizing the frame lays out again.
  frame->m_rectBorder = CRect(0, 0, 0, 0);
  frame->SetWindowPos(nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
  frame->GetClientRect(&client);
  EXPECT_EQ(childRect(*frame, frame->m_wndToolBar).Width(), client.Width());
  EXPECT_EQ(childRect(*frame, frame->m_wndView).bottom, client.bottom);
}

TEST_F(Frame, RepositionBarsQueryMovesNothing) {
  CRect before = childRect(*frame, frame->m_wndView);
  CRect rest;
  // reposQuery lays the bars out against a 200 x 100 rectangle only to compute the space left over
  // into rest; no window moves.
  frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rest, CRect(0, 0, 200, 100));
  EXPECT_EQ(rest.top, frame->m_wndToolBar.CalcFixedLayout(TRUE, TRUE).cy);
  // Worked against the 100-pixel height: rest ends at 100 minus the status bar's height, and
  // starts below the toolbar.
  EXPECT_EQ(rest.bottom, 100 - childRect(*frame, frame->m_wndStatusBar).Height());
  EXPECT_EQ(childRect(*frame, frame->m_wndView), before);
}

// ID_FRAME_AND_APP has handlers in both the frame and the application, but only "frame:both" is
// logged: routing stops at the first handler. ID_NOBODY finds none and logs nothing.
TEST_F(Frame, CommandsGoToTheViewThenTheFrameThenTheApplication) {
  struct Case {
    UINT nID;
    std::vector<std::string> expected;
  } cases[] = {
      {ID_EDIT_COPY, {"view:copy"}},
      {ID_FILE_SAVE, {"frame:save"}},
      {ID_FRAME_AND_APP, {"frame:both"}},
      {ID_APP_ONLY, {"app:only"}},
      {ID_NOBODY, {}},
  };
  for (const Case& c : cases) {
    g_log.clear();
    frame->SendMessage(WM_COMMAND, c.nID, 0);
    EXPECT_EQ(g_log, c.expected) << c.nID;
  }
  // A command whose update handler disables it is not carried out.
  frame->m_wndView.m_bCanCopy = FALSE;
  g_log.clear();
  frame->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(Frame, MenuItemsFollowTheUpdateHandlersWhenThePopupOpens) {
  // Submenu 1 is the Edit popup, which holds copy, paste, the bold item and an item nobody
  // handles.
  CMenu* pEdit = frame->GetMenu()->GetSubMenu(1);
  ASSERT_NE(pEdit, nullptr);
  auto state = [&](UINT nID) { return pEdit->GetMenuState(nID, MF_BYCOMMAND); };
  struct Case {
    BOOL bAutoMenuEnable;
    BOOL bCanCopy;
    UINT copy, paste, nobody;
  } cases[] = {
      {TRUE, TRUE, MF_ENABLED, MF_GRAYED, MF_GRAYED},    // no handler: greyed
      {TRUE, FALSE, MF_GRAYED, MF_GRAYED, MF_GRAYED},
      {FALSE, TRUE, MF_ENABLED, MF_ENABLED, MF_ENABLED},  // left alone
  };
  for (const Case& c : cases) {
    // Both items are re-enabled each round, so greying from an earlier case cannot carry over.
    pEdit->EnableMenuItem(ID_EDIT_PASTE, MF_ENABLED);
    pEdit->EnableMenuItem(ID_NOBODY, MF_ENABLED);
    frame->m_bAutoMenuEnable = c.bAutoMenuEnable;
    frame->m_wndView.m_bCanCopy = c.bCanCopy;
    // The lParam names popup index 1 and says it is not the system menu.
    frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pEdit->m_hMenu, MAKELPARAM(1, FALSE));
    // MF_ENABLED is zero, so masking with MF_GRAYED leaves 0 or MF_GRAYED to compare.
    EXPECT_EQ(state(ID_EDIT_COPY) & MF_GRAYED, c.copy);
    EXPECT_EQ(state(ID_EDIT_PASTE) & MF_GRAYED, c.paste);
    EXPECT_EQ(state(ID_NOBODY) & MF_GRAYED, c.nobody);
  }
  // The check mark follows the handler.
  frame->m_bBold = TRUE;
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pEdit->m_hMenu, MAKELPARAM(1, FALSE));
  EXPECT_TRUE(state(ID_SHOW_BOLD) & MF_CHECKED);
  frame->m_bBold = FALSE;
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pEdit->m_hMenu, MAKELPARAM(1, FALSE));
  EXPECT_FALSE(state(ID_SHOW_BOLD) & MF_CHECKED);
  // The View menu checks the bars that are shown.
  CMenu* pView = frame->GetMenu()->GetSubMenu(2);
  // A last argument of FALSE hides the toolbar at once instead of waiting for the next layout.
  frame->ShowControlBar(&frame->m_wndToolBar, FALSE, FALSE);
  // The frame's own update handlers check the toolbar and status bar items by visibility.
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pView->m_hMenu, MAKELPARAM(2, FALSE));
  EXPECT_FALSE(pView->GetMenuState(ID_VIEW_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(pView->GetMenuState(ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
  // ... and the command toggles them.
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  EXPECT_TRUE(frame->m_wndToolBar.IsVisible());
}

TEST_F(Frame, MenuSelectionShowsThePromptAndClosingTheIdleText) {
  struct Step {
    UINT nItemID;
    UINT nFlags;
    HMENU hMenu;
    const char* expected;
  } steps[] = {
      {ID_FILE_NEW, MF_STRING, nullptr, "Create a new document"},
      {ID_EDIT_COPY, MF_STRING, nullptr, "Copy the selection"},
      {ID_NOBODY, MF_STRING, nullptr, ""},  // no string: an empty prompt
      {0, MF_POPUP, nullptr, ""},
      {0, 0xFFFF, nullptr, "Ready"},
  };
  for (const Step& s : steps) {
    // The word parameter packs the item id with its flags; the prompt shown is the string resource
    // that has the item's id.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(s.nItemID, s.nFlags), (LPARAM)s.hMenu);
    EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), s.expected) << s.nItemID;
  }
  // Text and ids straight through SetMessageText; the status bar's window
  // text is its message pane.
  frame->SetMessageText("Working");
  CString text;
  frame->m_wndStatusBar.GetWindowText(text);
  EXPECT_STREQ(text, "Working");
  // The id form loads the string, so AFX_IDS_IDLEMESSAGE shows "Ready".
  frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "Ready");
  CString prompt;
  frame->GetMessageString(ID_FILE_SAVE, prompt);
  EXPECT_STREQ(prompt, "Save the active document");
  frame->GetMessageString(ID_PLAIN_TIP, prompt);
  EXPECT_STREQ(prompt, "Plain tip");
}

TEST_F(Frame, APoppedPromptComesBackUnlessTheFrameRefusesPops) {
  // After these two calls the last id shown is 0, because plain text carries no id.
  frame->SetMessageText(ID_EDIT_COPY);
  frame->SetMessageText("Working");
  // The answer is the id shown before, as for WM_SETMESSAGESTRING.
  EXPECT_EQ(frame->SendMessage(WM_POPMESSAGESTRING, ID_FILE_NEW), 0);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "Create a new document");
  // While WF_NOPOPMSG is set, a pop answers 0 and leaves the pane as it is.
  frame->m_nFlags |= WF_NOPOPMSG;
  EXPECT_EQ(frame->SendMessage(WM_POPMESSAGESTRING, ID_EDIT_COPY), 0);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "Create a new document");
  frame->m_nFlags &= ~WF_NOPOPMSG;
  // Flag cleared: the pop answers the id shown before, ID_FILE_NEW, and puts up the idle text.
  EXPECT_EQ(frame->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE), (LRESULT)ID_FILE_NEW);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "Ready");
}

TEST_F(Frame, KeyIndicatorsShowWhileTheirKeyIsToggled) {
  CStatusBar& bar = frame->m_wndStatusBar;
  // A key pane counts as shown while its style lacks SBPS_DISABLED; CommandToIndex maps the
  // indicator id to its pane.
  auto shown = [&](UINT nID) { return (bar.GetPaneStyle(bar.CommandToIndex(nID)) & SBPS_DISABLED) == 0; };
  // The machine's Caps Lock may already be on, so every check is made relative to the starting
  // state.
  const bool capsWasOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
  Idle();
  EXPECT_EQ(shown(ID_INDICATOR_CAPS), capsWasOn);
  // One press toggles the state; the pump lets the key state change, and the idle turn updates the
  // indicators.
  win32::input::keyPress(VK_CAPITAL);
  win32::input::pumpMessages();
  Idle();
  EXPECT_EQ(shown(ID_INDICATOR_CAPS), !capsWasOn);
  EXPECT_EQ(shown(ID_INDICATOR_NUM), (::GetKeyState(VK_NUMLOCK) & 1) != 0);
  // The pane keeps its text whatever the key state; only its style changes.
  EXPECT_STREQ(bar.GetPaneText(bar.CommandToIndex(ID_INDICATOR_CAPS)), "CAP");
  // A second press restores the machine's starting state.
  win32::input::keyPress(VK_CAPITAL);
  win32::input::pumpMessages();
  Idle();
  EXPECT_EQ(shown(ID_INDICATOR_CAPS), capsWasOn);
}

TEST_F(Frame, HelpAsksForTheTrackedCommandElseTheFrame) {
  // With no command tracked, the hit test answers the frame's context: HID_BASE_RESOURCE plus its
  // help id.
  EXPECT_EQ(frame->SendMessage(WM_HELPHITTEST), (LRESULT)(HID_BASE_RESOURCE + IDR_MAINFRAME));
  // Selecting an item makes it the tracked command, so the next help request asks for
  // HID_BASE_COMMAND + ID_FILE_SAVE.
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_FILE_SAVE, MF_STRING), 0);
  EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP));
  // Closing the menu drops the tracked command, so help falls back to the frame's resource
  // context.
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP));
  // A non-zero lParam is passed through as the context unchanged.
  EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0x1234));
  auto requests = CWinApp::GetHelpRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].dwData, HID_BASE_COMMAND + ID_FILE_SAVE);
  EXPECT_EQ(requests[1].dwData, HID_BASE_RESOURCE + IDR_MAINFRAME);
  EXPECT_EQ(requests[2].dwData, 0x1234u);
  EXPECT_EQ(requests[0].nCmd, (UINT)HELP_CONTEXT);
}

TEST_F(Frame, ModalStateDisablesTheFrameAndItsPopupsUntilTheLastEnd) {
  CWnd popup;
  // A popup created with the frame as parent is owned by it, so the modal state disables it too.
  ASSERT_TRUE(popup.CreateEx(0, nullptr, "tool", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, frame->m_hWnd, nullptr));
  CWnd stranger;  // not the frame's
  ASSERT_TRUE(stranger.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  frame->BeginModalState();
  // The state is counted: after two begins, one end still leaves the frame disabled.
  frame->BeginModalState();
  EXPECT_TRUE(frame->InModalState());
  EXPECT_FALSE(frame->IsWindowEnabled());
  EXPECT_FALSE(popup.IsWindowEnabled());
  EXPECT_TRUE(stranger.IsWindowEnabled());
  frame->EndModalState();
  EXPECT_FALSE(frame->IsWindowEnabled());
  frame->EndModalState();
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_TRUE(popup.IsWindowEnabled());
  EXPECT_FALSE(frame->InModalState());
  frame->EndModalState();  // unbalanced: harmless
  EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST_F(Frame, ACommandsMessageBoxIsOwnedByTheFrameRoutingIt) {
  // A second top-level frame, not the main window.
  auto* other = new MainFrame;
  ASSERT_TRUE(other->LoadFrame(IDR_MAINFRAME));
  other->m_bAskOnSave = TRUE;
  // The scripted answer for the Yes/No box OnSave shows.
  win32::script::pushMessageBoxAnswer(IDNO);
  // While the frame routes this command it is the routing frame, so the box OnSave raises belongs
  // to it.
  other->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, other->m_hWnd);
  EXPECT_EQ(AfxGetRoutingFrame(), nullptr);  // routing is over
  // Outside routing the main window owns it.
  win32::script::clearMessageBoxLog();
  win32::script::pushMessageBoxAnswer(IDOK);
  // With no command being routed, the main window is the owner.
  AfxMessageBox("Plain");
  boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, frame->m_hWnd);
  // GetSafeOwner with pWndTop disables the top window above a child owner.
  HWND hTop = nullptr;
  // From the child view, the safe owner found is the frame above it.
  CWnd* pOwner = CWnd::GetSafeOwner(&frame->m_wndView, &hTop);
  EXPECT_EQ(pOwner, frame);
  EXPECT_EQ(hTop, nullptr);  // the owner itself is never disabled
  other->DestroyWindow();
}

TEST_F(Frame, ClosingTheMainFrameEndsTheApplication) {
  // Pending messages are drained first, so the only WM_QUIT in the queue can come from the close.
  win32::input::pumpMessages();
  MSG msg;
  HWND hWnd = frame->m_hWnd;
  // Closing the main frame destroys it, clears the application's main window pointer and posts
  // WM_QUIT; TearDown then sees null and does nothing.
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  // The filter limits the peek to WM_QUIT.
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_QUIT);
}

}  // namespace
