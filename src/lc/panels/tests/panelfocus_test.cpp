// The keyboard on a shown panel: every kind of panel gives it to the first
// control of its tab sequence that Tab stops at (past a label before it),
// with that control's caret, so typing right after the start reaches it
// and Tab and Shift+Tab walk on from there; the frame getting the focus
// back (after another window, a box, another program) gives it to the
// control that had it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HEdit.h"
#include "KyKeyHook.h"
#include "KySite.h"
#include "panelharness.h"

namespace {

using kytest::RecordingPanel;
namespace input = win32::input;

constexpr int kAfterShowing = 29, kShown = 500;
constexpr int kLabel = 1, kFirstEdit = 2, kSecondEdit = 3;

std::string textOf(HWND hWnd) {
  char text[64] = {};
  GetWindowTextA(hWnd, text, sizeof text);
  return text;
}

HWND caretOwner() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetCurrentThreadId(), &info);
  return info.hwndCaret;
}

class PanelFocus : public kytest::PanelHarness {
 protected:
  void SetUp() override {
    PanelHarness::SetUp();
    ASSERT_TRUE(hook_.Install());  // keys reach panels as in the runner
  }
  void TearDown() override {
    hook_.Remove();
    app_->m_pMainWnd = nullptr;
    PanelHarness::TearDown();
  }
  // A label (no tab stop) first in the tab sequence, then two edits, as
  // the control table enters them.
  void addControls(KyPanel* p) {
    KyCreateCtrl label = kytest::controlRecord(kLabel, 2, 8, 8, 80, 20);
    label.style = WS_VISIBLE;
    p->AddControl(new KyCtrl(p, "Stat", label, 1));
    for (int id : {kFirstEdit, kSecondEdit})
      p->AddControl(new HEdit(p, kytest::controlRecord(id, 3, 100, 8 + 32 * (id - kFirstEdit), 120, 22), 1));
    for (int id : {kLabel, kFirstEdit, kSecondEdit}) p->SetTabSequence(windowOf(p, id), id);
  }
  static HWND windowOf(KyPanel* p, int id) { return p->pGetCtrl(id)->GetWindowHandle(); }
  // Keys as a person presses them, through the application's loop.
  void press(UINT vk, bool shift = false) {
    if (shift) input::keyDown(VK_SHIFT);
    input::keyPress(vk);
    if (shift) input::keyUp(VK_SHIFT);
    pumpApp();
  }
  void type(const char* text) {
    input::typeText(text);
    pumpApp();
  }
  // Each kind of panel, made (with what it lives in) and not yet shown.
  struct Kind {
    const char* what;
    std::function<RecordingPanel*()> make;
    bool modal = false;
  };
  std::vector<Kind> kinds() {
    return {
        {"top window", [this] { return made(KyTopWindow); }},
        {"MDI child",
         [this] {
           RecordingPanel* frame = made(KyMDIFrame);
           frame->StartPanel();
           return made(KyMDIChild, frame);
         }},
        {"dialog", [this] { return made(KyDialog, made(KyTopWindow)); }, true},
        {"dialog under its parent", [this] { return made(KyDialogUnderParent, made(KyTopWindow)); }},
        {"pane",
         [this] {
           RecordingPanel* host = made(KyTopWindow);
           host->StartPanel();
           return made(KySplitterPane, host);
         }},
        {"nested in a site",
         [this] {
           RecordingPanel* parent = made(KyTopWindow);
           parent->AddControl(
               new KySite(parent, kytest::controlRecord(40, KySite::kKind, 240, 8, 300, 150, 0, 20001)));
           parent->StartPanel();
           EXPECT_EQ(parent->SetSite("Customer", 0), 1);
           return made(KySiteChild, parent, kytest::kGeneratedOptions, WS_CAPTION);
         }},
    };
  }
  KyKeyHook hook_;
};

// Where the keyboard is on a panel just shown, and where typing and Tab take it.
struct Seen {
  HWND focus = nullptr, caret = nullptr, tabbed = nullptr, back = nullptr;
  std::string typed;
};

TEST_F(PanelFocus, AShownPanelOfEveryKindTypesIntoItsFirstTabStop) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.what);
    RecordingPanel* p = kind.make();
    addControls(p);
    Seen seen;
    // Looked at once the panel is shown (a dialog runs its own loop then).
    p->AddEvent(new KyLogEvent(-1, kAfterShowing, kShown, "", "Shown", 0));
    p->onEvent = [&](int id) {
      if (id != kShown) return;
      seen.focus = GetFocus();
      seen.caret = caretOwner();
      type("Typed");
      seen.typed = textOf(windowOf(p, kFirstEdit));
      press(VK_TAB);
      seen.tabbed = GetFocus();
      press(VK_TAB, true);
      seen.back = GetFocus();
      if (kind.modal) p->PanelReturn();
    };
    // A dialog still running after 10 s (its "shown" event never came, or
    // did not end it) is ended by a quit request, so that the test fails
    // instead of waiting for ever.
    const UINT_PTR watchdog = kind.modal ? SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      ADD_FAILURE() << "the dialog was still running after 10 s";
      PostQuitMessage(0);
    }) : 0;
    p->StartPanel();
    if (watchdog) {
      KillTimer(nullptr, watchdog);
      MSG quit;
      PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the watchdog's, left for the loop outside
    }
    EXPECT_EQ(seen.focus, windowOf(p, kFirstEdit));
    EXPECT_EQ(seen.caret, windowOf(p, kFirstEdit));
    EXPECT_EQ(seen.typed, "Typed");
    EXPECT_EQ(seen.tabbed, windowOf(p, kSecondEdit));
    EXPECT_EQ(seen.back, windowOf(p, kFirstEdit));
  }
}

// The focus left on the second edit comes back to it whenever the panel's
// window is active again: after another window of the program, after a
// modal box owned by the panel's window, after another program (no window
// of this one active).
TEST_F(PanelFocus, TheFocusComesBackToTheControlThatHadIt) {
  const struct Away {
    const char* what;
    std::function<void(HWND top)> go;  // takes the activation away and gives it back
  } aways[] = {
      {"another window",
       [](HWND top) {
         HWND other = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 90, 40, nullptr, nullptr,
                                      nullptr, nullptr);
         SetActiveWindow(other);
         SetFocus(other);
         SetActiveWindow(top);
         DestroyWindow(other);
       }},
      {"a box",
       [](HWND top) {
         HWND box = CreateWindowExA(0, "Edit", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 90, 40, top, nullptr,
                                    nullptr, nullptr);
         EnableWindow(top, FALSE);
         SetActiveWindow(box);
         SetFocus(box);
         EnableWindow(top, TRUE);
         DestroyWindow(box);  // its owner is active again
       }},
      {"another program",
       [](HWND top) {
         SetActiveWindow(nullptr);
         SetActiveWindow(top);
       }},
  };
  for (const Kind& kind : kinds()) {
    if (kind.modal) continue;  // its loop holds the activation until it ends
    RecordingPanel* p = kind.make();
    addControls(p);
    p->StartPanel();
    press(VK_TAB);
    const HWND second = windowOf(p, kSecondEdit), top = GetAncestor(second, GA_ROOT);
    for (const Away& away : aways) {
      SCOPED_TRACE(std::string(kind.what) + " after " + away.what);
      ASSERT_EQ(GetFocus(), second);
      away.go(top);
      pumpApp();
      EXPECT_EQ(GetActiveWindow(), top);
      EXPECT_EQ(GetFocus(), second);
      EXPECT_EQ(caretOwner(), second);
      SetFocus(second);  // the next case starts from there
    }
  }
}

}  // namespace
