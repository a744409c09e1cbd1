// A panel's tool bar on a display (the test's own Xvfb): the pointer,
// moved by XTest, resting on a button shows the button's tip in a tool-tip
// window on the screen just below the pointer and puts the command's
// prompt in the frame's status bar; resting on another button shows that
// one's; leaving the bar takes the tip away and gives the status bar its
// idle text back.
#include "x11_client.h"

#include <afxres.h>
#include <commctrl.h>
#include <internal/user/xserver.h>

#include <string>

#include "KyPanelFrames.h"
#include "KyToolBar.h"
#include "panelharness.h"

namespace {

kytest::XServer server;

using kytest::RecordingPanel;

constexpr DWORD kBarsAndStatus = 0x61;  // tool bars, status bar, menu bar
constexpr int kStatusBarId = 59393;
constexpr int kWaitMs = 20000;  // what the server shows comes when it comes

class ToolBarX11 : public kytest::PanelHarness {};

std::string textOfWindow(HWND hWnd) {
  char text[256] = {};
  GetWindowTextA(hWnd, text, sizeof text);
  return text;
}

// The tool a tip window shows now (false: none).
bool shownTool(HWND hTip, TOOLINFOA& ti) {
  ti = TOOLINFOA{};
  ti.cbSize = sizeof ti;
  return IsWindowVisible(hTip) && SendMessageA(hTip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// The tip window shown now for a tool of the bar (null: none).
HWND shownTipOf(HWND hBar) {
  TOOLINFOA ti{};
  for (HWND h = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); h;
       h = FindWindowExA(nullptr, h, TOOLTIPS_CLASSA, nullptr))
    if (shownTool(h, ti) && ti.hwnd == hBar) return h;
  return nullptr;
}

// The text of the tool a tip window shows.
std::string shownTipText(HWND hTip) {
  char text[80] = {};
  TOOLINFOA ti{};
  if (!shownTool(hTip, ti)) return "<none>";
  ti.lpszText = text;
  SendMessageA(hTip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
  return text;
}

TEST_F(ToolBarX11, TheButtonUnderThePointerShowsItsTipAndItsPrompt) {
  ASSERT_TRUE(server.running()) << server.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  RecordingPanel* p = made(KyTopWindow, nullptr, kBarsAndStatus);
  p->CreateToolbar("Edit");
  p->AddSpeedButton(40, 30001);
  p->AddSpeedButton(40, 30003);
  p->StartPanel();
  ASSERT_EQ(p->GetFramePart()->GetToolBars().size(), 1u);
  KyCToolBar* pBar = p->GetFramePart()->GetToolBars()[0];
  const HWND hStatus = GetDlgItem(p->hHandle(), kStatusBarId);
  ASSERT_NE(hStatus, nullptr);
  SetWindowTextA(p->hHandle(), "toolbar under test");
  // Away from the screen's corner: a tip that is not by the pointer shows.
  SetWindowPos(p->hHandle(), nullptr, 330, 270, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  xcb_window_t frameId = 0;
  RECT frame{};
  bool mapped = false;
  ASSERT_TRUE(test::pumpUntil([&] { return (frameId = x.byTitle("toolbar under test")) != 0; }, kWaitMs));
  ASSERT_TRUE(test::pumpUntil([&] { return x.geometry(frameId, frame, mapped) && mapped; }, kWaitMs));
  CString ready;
  ready.LoadString(AFX_IDS_IDLEMESSAGE);  // the application's idle text, as the frame loads it
  const std::string idle = static_cast<LPCSTR>(ready);

  const struct {
    int index;
    const char* tip;
    const char* prompt;
  } cases[] = {{0, "Copy", "Copies the selection to the clipboard"}, {1, "Paste whole", "Paste whole"}};
  for (const auto& c : cases) {
    RECT button{};
    pBar->GetItemRect(c.index, &button);
    POINT over{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(pBar->m_hWnd, &over);
    x.pointerTo(over.x - 2, over.y - 1);
    x.pointerTo(over.x, over.y);
    HWND hTip = nullptr;
    xcb_window_t tipId = 0;
    RECT tip{};
    EXPECT_TRUE(test::pumpUntil(
        [&] {
          hTip = shownTipOf(pBar->m_hWnd);
          if (!hTip || !GetWindowRect(hTip, &tip) || shownTipText(hTip) != c.tip) return false;
          tipId = x.mappedCovering(tip);
          return tipId != 0 && tipId != frameId;
        },
        kWaitMs))
        << c.tip << ": shown " << (hTip ? shownTipText(hTip) : "no tip");
    // Just below the pointer, as the tip of any tool shows.
    EXPECT_EQ(tip.left, over.x) << c.tip;
    EXPECT_GT(tip.top, over.y) << c.tip;
    EXPECT_LT(tip.top, over.y + 40) << c.tip;
    EXPECT_EQ(textOfWindow(hStatus), c.prompt);
  }

  // Away from the bar, over the panel's view.
  RECT view{};
  GetClientRect(p->ViewHandle(), &view);
  POINT away{view.right / 2, view.bottom / 2};
  ClientToScreen(p->ViewHandle(), &away);
  x.pointerTo(away.x, away.y);
  EXPECT_TRUE(test::pumpUntil([&] { return !shownTipOf(pBar->m_hWnd) && textOfWindow(hStatus) == idle; }, kWaitMs))
      << "status bar: " << textOfWindow(hStatus) << ", idle: " << idle;
  EXPECT_NE(idle, "Paste whole");
}

}  // namespace
