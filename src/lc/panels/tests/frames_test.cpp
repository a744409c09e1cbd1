// Panels in each frame kind with their status bar, menu bar, tool bars of
// speed buttons and tips; the dialog panel's own loop.
#include <afxext.h>
#include <afxres.h>
#include <afxframe.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <internal/user/snapshot.h>

#include "KyAppServices.h"
#include "KyMDIClient.h"
#include "KyPanelFrames.h"
#include "bitmapfile.h"
#include "KyToolBar.h"
#include "panelharness.h"

namespace {

using kytest::kGeneratedOptions;
using kytest::RecordingPanel;

// Id under which a frame's status bar child is looked up with GetDlgItem; a panel without a status
// bar has no child of this id.
constexpr UINT kFramesStatusBarId = 59393;
constexpr DWORD kFramesAllBars = 0x61;  // tool bars, status bar, menu bar

// Reads the caption into a zeroed 256-byte buffer, so a window without text yields an empty string
// and a longer caption comes back cut short.
std::string framesWindowText(HWND hWnd) {
  char text[256] = {};
  GetWindowTextA(hWnd, text, sizeof text);
  return text;
}

class Frames : public kytest::PanelHarness {};

TEST_F(Frames, EachKindGetsItsBarsByOptions) {
  // The MDI frame is made first because the child and dialog cases below need it as their parent.
  RecordingPanel* mdi = made(KyMDIFrame, nullptr, kFramesAllBars);
  struct Case {
    int kind;
    KyPanel* parent;
    DWORD options;
    bool statusBar;
    bool menuBar;
  } cases[] = {
      {KyTopWindow, nullptr, kFramesAllBars, true, true},
      {KyTopWindow, nullptr, 0x01, false, false},  // menu bar taken away
      {KyMDIChild, mdi, kFramesAllBars, false, false},   // children show the frame's bar
      {KyDialogUnderParent, mdi, kFramesAllBars, true, false},
  };
  for (const Case& c : cases) {
    // A fresh panel is made for each case, so no bars carry over between cases.
    RecordingPanel* p = made(c.kind, c.parent, c.options);
    HWND hBar = GetDlgItem(p->hHandle(), kFramesStatusBarId);
    EXPECT_EQ(hBar != nullptr, c.statusBar) << c.kind << " options " << c.options;
    // MDI children are left out of the menu check, so their menuBar column is never tested.
    if (c.kind != KyMDIChild) EXPECT_EQ(GetMenu(p->hHandle()) != nullptr, c.menuBar) << c.kind;
    if (!hBar) continue;
    auto* pBar = p->GetFramePart()->GetStatusBar();
    // The bar the frame part reports must be the very window found by id, so the pane reads below
    // look at the shown bar.
    ASSERT_EQ(pBar->m_hWnd, hBar);
    const UINT indicators[] = {0, 0xE707, 0xE706, 0xE701, 0xE702};
    // Five panes in a fixed order; pane 0 has id zero.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pBar->GetItemID(i), indicators[i]);
    EXPECT_EQ(std::string(pBar->GetPaneText(3)), "CAP") << "the language library's indicator texts";
    EXPECT_EQ(std::string(pBar->GetPaneText(1)), "");
  }
  // The frame keeps its own status bar after its children were made.
  EXPECT_NE(GetDlgItem(mdi->hHandle(), kFramesStatusBarId), nullptr);
  // rfind with position 0 only matches at the start, so the title must begin with "Orders" but may
  // go on after it.
  EXPECT_EQ(framesWindowText(mdi->hHandle()).rfind("Orders", 0), 0u) << "title of resource 5";
}

TEST_F(Frames, StatusTextsGoToTheFramesBar) {
  RecordingPanel* mdi = made(KyMDIFrame, nullptr, kFramesAllBars);
  RecordingPanel* child = made(KyMDIChild, mdi, kFramesAllBars);
  // Both panels are started before any text is set.
  mdi->StartPanel();
  child->StartPanel();
  child->SetStatusBarText("Pane one", 1);
  child->SetStatusBarText("  Saved  ", 0);
  CStatusBar* pBar = mdi->GetFramePart()->GetStatusBar();
  // "  Saved  " arrives as "Saved", with its outer spaces trimmed.
  EXPECT_EQ(std::string(pBar->GetPaneText(0)), "Saved");
  EXPECT_EQ(std::string(pBar->GetPaneText(1)), "Pane one");
  EXPECT_EQ(std::string(mdi->GetStatusBarText(1)), "Pane one") << "the child's texts go to its parent";
  // Empty texts of the child leave the parent's.
  mdi->SetStatusBarText("Frame two", 2);
  // The refresh writes the child's texts onto the frame's bar: its unset pane 2 blanks the bar,
  // while the parent's stored text survives.
  child->RefreshStatusBar();
  EXPECT_EQ(std::string(pBar->GetPaneText(2)), "");
  EXPECT_EQ(std::string(mdi->GetStatusBarText(2)), "Frame two");
}

// The tip of each button: the command string after its last line feed, the
// whole string, or the menu item's bare text.
TEST_F(Frames, SpeedButtonsTakeTipsPicturesAndMenuChecks) {
  RecordingPanel* p = made(KyTopWindow);
  // Each CreateToolbar starts a new button set; the AddSpeedButton calls after it fill that set.
  p->CreateToolbar("Edit");
  const struct {
    int picture;
    int command;
    const char* tip;  // null: a separator
  } buttons[] = {
      {40, 30001, "Copy"}, {-1, -1, nullptr}, {41, 30002, "Bold"}, {40, 30003, "Paste whole"},
      {40, 30004, "Find Next"},
  };
  // Picture -1 with command -1 adds the separator; the tip column is only read by the checks
  // below.
  for (const auto& b : buttons) p->AddSpeedButton(b.picture, b.command);
  p->CreateToolbar("View");
  // Two bars took 59392 and 59425, so the next free id is one past the second.
  EXPECT_EQ(p->GetNextToolBarId(), 59426u);
  p->EnableSpeedButton(30003, 0);
  p->StartPanel();
  // The idle update goes to the frame and then to every descendant, so the bar buttons take their
  // enable and check states before their styles are read.
  SendMessageA(p->hHandle(), WM_IDLEUPDATECMDUI, TRUE, 0);
  CWnd::FromHandle(p->hHandle())->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);

  const auto& bars = p->GetFramePart()->GetToolBars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(GetDlgCtrlID(bars[0]->m_hWnd), 59392);
  EXPECT_EQ(GetDlgCtrlID(bars[1]->m_hWnd), 59425);
  EXPECT_EQ(framesWindowText(bars[0]->m_hWnd), "Edit");
  KyCToolBar* pBar = bars[0];
  for (int i = 0; i < static_cast<int>(std::size(buttons)); ++i) {
    if (!buttons[i].tip) {
      EXPECT_EQ(pBar->GetItemID(i), static_cast<UINT>(ID_SEPARATOR));
      continue;
    }
    RECT rc{};
    pBar->GetItemRect(i, &rc);
    CString tip;
    // The hit test at the centre of each item's rectangle must return the button's command and
    // fill its tip.
    EXPECT_EQ(pBar->OnToolHitTest(CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), &tip),
              buttons[i].command);
    EXPECT_EQ(std::string(tip), buttons[i].tip) << buttons[i].command;
  }
  EXPECT_TRUE(pBar->GetButtonStyle(pBar->CommandToIndex(30002)) & TBBS_CHECKED) << "the menu's check mark";
  EXPECT_TRUE(pBar->GetButtonStyle(pBar->CommandToIndex(30003)) & TBBS_DISABLED);
  EXPECT_FALSE(pBar->GetButtonStyle(pBar->CommandToIndex(30001)) & (TBBS_DISABLED | TBBS_CHECKED));

  // The icon that stands in for a missing bitmap: 16 x 16 on light grey.
  HBITMAP hIconPicture = p->GetButtonSets()[0]->FindButton(30002)->GetPicture();
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(hIconPicture, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 16);
  // A memory DC is needed to read the bitmap's pixels with GetPixel.
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hIconPicture);
  // GetPixel returns a COLORREF, whose high byte is blue, so 0xFF0000 is pure blue.
  EXPECT_EQ(GetPixel(hdc, 0, 0), 0xC0C0C0u);
  EXPECT_EQ(GetPixel(hdc, 8, 8), 0xFF0000u) << "the icon's blue square";
  // The old bitmap is selected back before the DC is deleted, so the picture is not left selected
  // in a dead DC.
  SelectObject(hdc, hOld);
  DeleteDC(hdc);

  // Looked at: menu bar, two tool bars with the red pictures, the grey one
  // disabled.
  const std::string png = (dir_.path() / "toolbars.png").string();
  ASSERT_TRUE(win32::snapshot::saveWindowPng(p->hHandle(), png.c_str()));
  RECT rc{}, frame{};
  pBar->GetItemRect(0, &rc);
  // A count of 2 maps both corners of the RECT to screen coordinates.
  MapWindowPoints(pBar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
  GetWindowRect(p->hHandle(), &frame);
  // Subtracting the frame's window origin turns the screen centre into the window-relative point
  // that windowPixel reads.
  const int cx = (rc.left + rc.right) / 2 - frame.left, cy = (rc.top + rc.bottom) / 2 - frame.top;
  EXPECT_EQ(win32::snapshot::windowPixel(p->hHandle(), cx, cy), 0x0000FFu) << "the picture's red centre";
}

TEST_F(Frames, TipTextsFollowTheirRules) {
  const struct {
    const char* in;
    const char* command;  // tip of a command string
    const char* menu;     // tip of a menu text
  } cases[] = {
      {"A long prompt for the status bar\nShort", "Short", "A long prompt for the status bar\nShort"},
      {"Whole", "Whole", "Whole"},
      {"&Save as...\tCtrl+S", "&Save as...\tCtrl+S", "Save as"},
      {"Print\tCtrl+P", "Print\tCtrl+P", "Print"},
      {"first\nsecond\nthird", "third", "first\nsecond\nthird"},
  };
  for (const auto& c : cases) {
    // Command strings keep only the text after the last line feed ("first\nsecond\nthird" gives
    // "third"); without one the whole string stays, tabs and ampersands included.
    EXPECT_EQ(std::string(KySpeedButton::TipOfCommandString(c.in)), c.command) << c.in;
    // Menu texts drop the ampersand, the tab and what follows it, and a trailing "...": "&Save
    // as...\tCtrl+S" gives "Save as"; line feeds are kept.
    EXPECT_EQ(std::string(KyCToolBar::TipOfMenuText(c.in)), c.menu) << c.in;
  }
  const std::string longText(100, 'x');
  // A 100-character text comes back 63 characters long, so menu tips are capped.
  EXPECT_EQ(std::string(KyCToolBar::TipOfMenuText(longText.c_str())).size(), 63u);
}

TEST_F(Frames, WithoutToolBarOptionSetsHaveNoWindow) {
  for (int kind : {KyTopWindow, KyDialogUnderParent}) {
    RecordingPanel* parent = made(KyTopWindow);
    // The top window gets options 0x40 and the dialog kGeneratedOptions; neither is expected to
    // get a tool bar window.
    RecordingPanel* p = made(kind, kind == KyTopWindow ? nullptr : parent, kind == KyTopWindow ? 0x40 : kGeneratedOptions);
    p->CreateToolbar("Edit");
    p->AddSpeedButton(40, 30001);
    EXPECT_TRUE(p->GetFramePart()->GetToolBars().empty()) << kind;
    // The id stays at the value the first bar takes in the test above.
    EXPECT_EQ(p->GetNextToolBarId(), 59392u) << "no window took the id";
    ASSERT_EQ(p->GetButtonSets().size(), 1u);
    // Without a window, the set and its button are still recorded.
    EXPECT_EQ(p->GetButtonSets()[0]->GetButtons().size(), 1u);
  }
}

TEST_F(Frames, MDIFrameShowsTheActiveChildsToolBars) {
  RecordingPanel* mdi = made(KyMDIFrame);
  mdi->CreateToolbar("Frame");
  mdi->AddSpeedButton(40, 30001);
  // The frame is started before the child exists, so its own set is in place first.
  mdi->StartPanel();
  RecordingPanel* child = made(KyMDIChild, mdi);
  child->CreateToolbar("Child one");
  child->AddSpeedButton(40, 30003);
  child->CreateToolbar("Child two");
  child->AddSpeedButton(40, 30004);
  child->StartPanel();
  // Only the frame is sent the idle update; its bars follow whichever child is active.
  auto idle = [&] { SendMessageA(mdi->hHandle(), WM_IDLEUPDATECMDUI, TRUE, 0); };
  idle();
  const auto& bars = mdi->GetFramePart()->GetToolBars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(framesWindowText(bars[0]->m_hWnd), "Child one");
  // The second slot is made with the same id the second bar got in the earlier test.
  EXPECT_EQ(GetDlgCtrlID(bars[1]->m_hWnd), 59425);
  EXPECT_EQ(bars[1]->GetItemID(0), 30004u);
  // The child goes: the frame shows its own set again, the surplus slot goes.
  child->PanelReturn();
  // Pumping lets the child's window close before the next idle update.
  pump();
  idle();
  // bars refers to the frame part's own list, so it shows the slot going away.
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(framesWindowText(bars[0]->m_hWnd), "Frame");
  EXPECT_EQ(bars[0]->GetItemID(0), 30001u);
}

TEST_F(Frames, ControlsGetTipsFromOneTipControl) {
  RecordingPanel* p = made(KyTopWindow);
  KyCtrl* first = addStatic(p, 1, 8, 8);
  KyCtrl* second = addStatic(p, 2, 8, 40);
  // No tip control exists until the first tip is added.
  EXPECT_EQ(p->GetToolTips(), nullptr);
  EXPECT_TRUE(p->AddControlTip(first->GetWindowHandle(), "Customer number"));
  EXPECT_TRUE(p->AddControlTip(second->GetWindowHandle(), "Amount due"));
  ASSERT_NE(p->GetToolTips(), nullptr);
  EXPECT_EQ(p->GetToolTips()->GetToolCount(), 2);
  // TTS_ALWAYSTIP lets the tips show even while the panel's window is inactive.
  EXPECT_TRUE(GetWindowLongA(p->GetToolTips()->m_hWnd, GWL_STYLE) & TTS_ALWAYSTIP);
  char text[80] = {};
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  // The tool was registered with the tip control's parent as owner and the control's handle as id
  // (TTF_IDISHWND), so the lookup uses the same pair.
  ti.hwnd = GetParent(p->GetToolTips()->m_hWnd);
  ti.uFlags = TTF_IDISHWND;
  ti.uId = reinterpret_cast<UINT_PTR>(second->GetWindowHandle());
  ti.lpszText = text;
  SendMessageA(p->GetToolTips()->m_hWnd, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(text, "Amount due");
}

// The dialog panel's loop ends when the dialog closes, and when a quit
// request arrives: the quit then reaches the loop outside.
TEST_F(Frames, DialogLoopEndsByCloseAndByQuit) {
  struct Case {
    const char* name;
    bool quit;
  } cases[] = {{"close", false}, {"quit", true}};
  for (const Case& c : cases) {
    RecordingPanel* parent = made(KyTopWindow);
    parent->StartPanel();
    // The parent is the application's main window only for the run of each case; it is cleared at
    // the end.
    app_->m_pMainWnd = parent->GetFrame();
    RecordingPanel* dialog = made(KyDialog, parent);
    using Tick = void (*)(HWND, UINT, UINT_PTR, DWORD);
    // Timer callbacks cannot capture, so capture-free lambdas convert to the plain function
    // pointer type Tick.
    Tick tick = c.quit ? Tick([](HWND hWnd, UINT, UINT_PTR id, DWORD) {
      KillTimer(hWnd, id);
      EXPECT_FALSE(IsWindowEnabled(GetWindow(hWnd, GW_OWNER))) << "the parent waits";
      // Exit code 7 is checked once the loop has ended.
      PostQuitMessage(7);
    })
                       : Tick([](HWND hWnd, UINT, UINT_PTR id, DWORD) {
                           KillTimer(hWnd, id);
                           PostMessageA(hWnd, WM_CLOSE, 0, 0);
                         });
    // The timer is set before StartPanel because StartPanel does not return until the dialog's
    // loop ends; it fires about 20 ms into that loop.
    SetTimer(dialog->hHandle(), 1, 20, tick);
    dialog->StartPanel();
    EXPECT_EQ(dialog->hHandle(), nullptr) << c.name;
    EXPECT_TRUE(IsWindowEnabled(parent->hHandle())) << c.name;
    MSG msg;
    // PM_REMOVE takes the reposted quit out of the queue, so it cannot end the next case's loop or
    // a later test.
    const BOOL quitWaits = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(quitWaits != 0, c.quit) << c.name;
    if (quitWaits) EXPECT_EQ(msg.wParam, 7u);
    app_->m_pMainWnd = nullptr;
  }
}

// The MDI frame's client shows the background option: a picture centred,
// or a text centred in lines; the MDI frame's colour around it.
TEST_F(Frames, MDIClientShowsBackgroundTextOrPicture) {
  const std::string picture = (dir_.path() / "BACK.BMP").string();
  kytest::writeFile(picture, kytest::bitmap24(40, 30, [](int, int) { return RGB(255, 0, 0); }));
  // Four characters cut off ".BMP", since the option names the picture without its extension.
  const std::string pictureName = picture.substr(0, picture.size() - 4);  // ".BMP" is added
  struct Case {
    std::string option;
    const char* text;
    bool picture;
  } cases[] = {
      {"Two^Words", "Two\nWords", false},
      {"@" + pictureName, "", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // Each case restarts the harness with new settings, so the option is read as the frame starts.
    stop();
    start("[Window Options]\nMDI Background Text=" + c.option + "\n");
    RecordingPanel* mdi = made(KyMDIFrame);
    mdi->StartPanel();
    auto* pFrame = dynamic_cast<KyMDIWin*>(mdi->GetFrame());
    ASSERT_NE(pFrame->GetClient(), nullptr);
    EXPECT_EQ(pFrame->GetClient()->GetText(), c.text) << c.option;
    EXPECT_EQ(pFrame->GetClient()->GetPicture() != nullptr, c.picture) << c.option;
    HWND hClient = pFrame->m_hWndMDIClient;
    // Erasing and painting at once makes sure the snapshot holds the background just drawn.
    RedrawWindow(hClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::string png = (dir_.path() / "mdiclient.png").string();
    ASSERT_TRUE(win32::snapshot::saveWindowPng(mdi->hHandle(), png.c_str()));
    RECT client{}, frame{};
    GetClientRect(hClient, &client);
    MapWindowPoints(hClient, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(mdi->hHandle(), &frame);
    const int cx = (client.left + client.right) / 2 - frame.left, cy = (client.top + client.bottom) / 2 - frame.top;
    const COLORREF background = mdi->GetPanelColor();
    // A pixel two inside the client's top-left corner must be the MDI frame's panel colour.
    EXPECT_EQ(win32::snapshot::windowPixel(mdi->hHandle(), client.left - frame.left + 2, client.top - frame.top + 2),
              background)
        << c.option;
    // The 40 by 30 picture is centred, so the client's centre is red.
    if (c.picture) EXPECT_EQ(win32::snapshot::windowPixel(mdi->hHandle(), cx, cy), RGB(255, 0, 0));
    // The text's lines lie across the middle: some pixel of the middle
    // row is not the background.
    bool drawn = false;
    // Every column is scanned over rows cy-40 to cy+40 in steps of 2, stopping at the first pixel
    // that differs from the background.
    for (int x = client.left - frame.left; x < client.right - frame.left && !drawn; ++x)
      for (int dy = -40; dy <= 40 && !drawn; dy += 2)
        drawn = win32::snapshot::windowPixel(mdi->hHandle(), x, cy + dy) != background;
    // Something is drawn only when there is a picture or a non-empty text; the empty option leaves
    // plain background.
    EXPECT_EQ(drawn, c.picture || c.text[0] != 0) << c.option;
  }
}

}  // namespace
