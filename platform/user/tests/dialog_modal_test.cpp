// The modal loop of DialogBoxParamA: the owner is disabled while it runs and
// enabled after, WM_ENTERIDLE, EndDialog from a posted message, a click and
// the keyboard, WM_QUIT, and the failures.
#include "data/menudialog.h"
#include "dialog_testcontrols.h"

#include <internal/user/testinput.h>
#include <windows.h>

#include <gtest/gtest.h>

using namespace dialogtest;
namespace input = win32::input;

namespace {

struct Observed {
  bool ownerEnabledDuring = true;
  bool dialogVisibleDuring = false;
  int idleMessages = 0;
  HWND idleDialog = nullptr;
  WPARAM idleKind = 99;
  bool ownerEnabledAfterEndDialog = false;
} observed;

HWND ownerWindow = nullptr;

class ModalDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    registerControls();
    observed = Observed{};
    ownerHook() = nullptr;
    ownerWindow = CreateWindowExA(0, "KyTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 500, 400,
                                  nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(ownerWindow);
    input::pumpMessages();
  }
  void TearDown() override {
    ownerHook() = nullptr;
    DestroyWindow(ownerWindow);
    input::pumpMessages();
  }
};

void look(HWND dialog) {
  observed.ownerEnabledDuring = IsWindowEnabled(ownerWindow);
  observed.dialogVisibleDuring = IsWindowVisible(dialog);
}

INT_PTR CALLBACK endsOnPostedMessage(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    PostMessageA(dialog, WM_APP, 0, 0);
    return TRUE;
  }
  if (msg == WM_APP) {
    look(dialog);
    EndDialog(dialog, 42);
    return TRUE;
  }
  return FALSE;
}

TEST_F(ModalDialog, EndsFromAPostedMessageWithTheOwnerDisabledMeanwhile) {
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, endsOnPostedMessage, 0), 42);
  EXPECT_FALSE(observed.ownerEnabledDuring);
  // The dialog shows when its queue first goes empty: what WM_INITDIALOG
  // posted runs before.
  EXPECT_FALSE(observed.dialogVisibleDuring);
  EXPECT_TRUE(IsWindowEnabled(ownerWindow));
  EXPECT_EQ(GetActiveWindow(), ownerWindow);
  EXPECT_EQ(FindWindowA(WC_DIALOG, "Modal"), nullptr);  // destroyed
}

INT_PTR CALLBACK endsOnCommand(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    look(dialog);
    EndDialog(dialog, LOWORD(wParam) == IDOK ? 100 : 200);
    return TRUE;
  }
  return FALSE;
}

// The owner acts when the loop is idle: it clicks the OK button the first time.
LRESULT clickOkWhenIdle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_ENTERIDLE) return kNotHandled;
  if (observed.idleMessages++ == 0) {
    observed.idleKind = wParam;
    observed.idleDialog = (HWND)lParam;
    input::click(GetDlgItem((HWND)lParam, IDOK), 5, 5);
  }
  return 0;
}

TEST_F(ModalDialog, EndsFromAButtonClickAfterTheOwnerHeardEnterIdle) {
  ownerHook() = clickOkWhenIdle;
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, endsOnCommand, 0), 100);
  EXPECT_GE(observed.idleMessages, 1);
  EXPECT_EQ(observed.idleKind, (WPARAM)MSGF_DIALOGBOX);
  EXPECT_NE(observed.idleDialog, nullptr);
  EXPECT_FALSE(observed.ownerEnabledDuring);
  EXPECT_TRUE(observed.dialogVisibleDuring) << "shown before the first idle message";
  EXPECT_TRUE(IsWindowEnabled(ownerWindow));
}

HWND idleReceiver = nullptr;
LRESULT endWhenIdle(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_ENTERIDLE) return kNotHandled;
  idleReceiver = hwnd;
  look((HWND)lParam);
  EndDialog((HWND)lParam, 5);
  observed.ownerEnabledAfterEndDialog = IsWindowEnabled(ownerWindow);
  return 0;
}

TEST_F(ModalDialog, ForAChildWindowTheNearestTopLevelAncestorOwnsTheDialog) {
  // Created for a child (or a grandchild): the nearest ancestor without
  // WS_CHILD is the owner, hears the idle turns (and may end the dialog from
  // there) and is the one disabled meanwhile.
  HWND child = CreateWindowExA(0, "KyTestOwner", "child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, ownerWindow,
                               nullptr, nullptr, nullptr);
  HWND grandchild = CreateWindowExA(0, "KyTestOwner", "grandchild", WS_CHILD | WS_VISIBLE, 1, 1, 20, 20, child,
                                    nullptr, nullptr, nullptr);
  ASSERT_NE(grandchild, nullptr);
  for (HWND parent : {child, grandchild}) {
    idleReceiver = nullptr;
    ownerHook() = endWhenIdle;
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), parent, endsOnCommand, 0), 5);
    EXPECT_EQ(idleReceiver, ownerWindow);
    EXPECT_TRUE(IsWindowEnabled(ownerWindow));
    EXPECT_TRUE(IsWindowEnabled(parent));
  }
  DestroyWindow(child);
}

// WM_INITDIALOG gives the dialog another owner (lParam: the new one, 0 for
// none). A timer ends it with -2 should the idle turns never come, so that
// the test fails instead of waiting for ever.
INT_PTR CALLBACK takesAnotherOwner(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, GWLP_HWNDPARENT, lParam);
    SetTimer(dialog, 1, 10000, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER) EndDialog(dialog, -2);
  return msg == WM_TIMER;
}

TEST_F(ModalDialog, TheOwnerChosenAtCreationHearsTheIdleTurnsWhereverInitDialogMovedIt) {
  HWND elsewhere = CreateWindowExA(0, "KyTestOwner", "elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(elsewhere, nullptr);
  for (HWND newOwner : {HWND(nullptr), elsewhere}) {
    idleReceiver = nullptr;
    ownerHook() = endWhenIdle;
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, takesAnotherOwner, (LPARAM)newOwner), 5)
        << newOwner;
    EXPECT_EQ(idleReceiver, ownerWindow) << newOwner;
    EXPECT_TRUE(IsWindowEnabled(ownerWindow)) << newOwner;
  }
  DestroyWindow(elsewhere);
}

// A template of WS_CHILD without controls, made in memory: style, extended
// style, no items, position and size, no menu, the dialog class, no title.
alignas(4) const WORD kChildTemplate[] = {LOWORD(WS_CHILD), HIWORD(WS_CHILD), 0, 0, 0, 0, 0, 100, 50, 0, 0, 0};

struct ChildTemplateRun {
  HWND moveTo = nullptr;  // the parent WM_INITDIALOG gives the dialog; none: it stays
  HWND parentAtInit = nullptr;
  bool ownerEnabledAtInit = true;
} childRun;

// A timer ends the dialog with -2 should the idle turns never come, so that
// the test fails instead of waiting for ever.
INT_PTR CALLBACK childTemplateProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    childRun.parentAtInit = GetParent(dialog);
    childRun.ownerEnabledAtInit = IsWindowEnabled(ownerWindow);
    if (childRun.moveTo) SetParent(dialog, childRun.moveTo);
    SetTimer(dialog, 1, 10000, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER) EndDialog(dialog, -2);
  return msg == WM_TIMER;
}

TEST_F(ModalDialog, AChildTemplateRunsForTheFirstAncestorThatIsNoChild) {
  // Made modal for a child window, a WS_CHILD template becomes a child of
  // the top-level window above it. That window is disabled from before
  // WM_INITDIALOG, hears the idle turns (and ends the dialog from there),
  // and EndDialog enables it, whether WM_INITDIALOG moved the dialog to
  // another parent or not.
  HWND child = CreateWindowExA(0, "KyTestOwner", "child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, ownerWindow,
                               nullptr, nullptr, nullptr);
  HWND elsewhere = CreateWindowExA(0, "KyTestOwner", "elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(elsewhere, nullptr);
  for (HWND moveTo : {HWND(nullptr), elsewhere}) {
    observed = Observed{};
    idleReceiver = nullptr;
    childRun = ChildTemplateRun{moveTo};
    ownerHook() = endWhenIdle;
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, (LPCDLGTEMPLATEA)kChildTemplate, child, childTemplateProc, 0), 5)
        << moveTo;
    EXPECT_EQ(childRun.parentAtInit, ownerWindow) << moveTo;
    EXPECT_FALSE(childRun.ownerEnabledAtInit) << moveTo;
    EXPECT_EQ(idleReceiver, ownerWindow) << moveTo;
    EXPECT_FALSE(observed.ownerEnabledDuring) << moveTo;
    EXPECT_TRUE(observed.ownerEnabledAfterEndDialog) << moveTo;
    EXPECT_TRUE(IsWindowEnabled(ownerWindow)) << moveTo;
    EXPECT_TRUE(IsWindowEnabled(child)) << moveTo;
  }
  DestroyWindow(elsewhere);
  DestroyWindow(child);
}

// A dialog that ends itself from a posted message, modal or not.
INT_PTR CALLBACK endsWhenPosted(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) PostMessageA(dialog, WM_APP, 0, 0);
  if (msg == WM_APP) EndDialog(dialog, 3);
  return msg == WM_INITDIALOG || msg == WM_APP;
}

TEST_F(ModalDialog, EndDialogEnablesTheOwnerWhoeverDisabledIt) {
  // The program disabled the owner itself: the modal loop had nothing to
  // disable, and the owner is enabled all the same.
  EnableWindow(ownerWindow, FALSE);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, endsWhenPosted, 0), 3);
  EXPECT_TRUE(IsWindowEnabled(ownerWindow)) << "modal";
  // A modeless dialog whose owner the program disabled meanwhile.
  HWND modeless = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, endsWhenPosted, 0);
  ASSERT_NE(modeless, nullptr);
  EnableWindow(ownerWindow, FALSE);
  input::pumpMessages();
  EXPECT_TRUE(IsWindowEnabled(ownerWindow)) << "modeless";
  DestroyWindow(modeless);
}

LRESULT pressKeyWhenIdle(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_ENTERIDLE) return kNotHandled;
  if (observed.idleMessages++ == 0) input::keyPress(observed.idleKind == 1 ? VK_RETURN : VK_ESCAPE);
  return 0;
}

TEST_F(ModalDialog, EnterAndEscapeEndItThroughTheDialogManager) {
  ownerHook() = pressKeyWhenIdle;
  observed.idleKind = 1;  // Enter: the default button, OK
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, endsOnCommand, 0), 100);
  observed = Observed{};
  observed.idleKind = 2;  // Escape: IDCANCEL
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, endsOnCommand, 0), 200);
}

bool shown = false;
INT_PTR CALLBACK endsAtOnce(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SHOWWINDOW && wParam) shown = true;
  if (msg == WM_INITDIALOG) {
    look(dialog);
    EndDialog(dialog, lParam);
    return TRUE;
  }
  return FALSE;
}

// The owner is disabled before the dialog is made: already in WM_INITDIALOG.
TEST_F(ModalDialog, EndedInInitDialogItIsNeverShown) {
  shown = false;
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, endsAtOnce, 7), 7);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(observed.ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(ownerWindow));
}

// Kept busy by a timer already due when the loop starts: the dialog is
// still hidden in its first WM_TIMER and shown right after it; once ended it
// has no default button.
struct TimerTurns {
  int timers = 0;
  bool visibleInFirstTimer = true;
  bool visibleAfter = false;
  LRESULT defaultBefore = 0, defaultAfter = 1;
} turns;
INT_PTR CALLBACK busyWithATimer(HWND dialog, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetTimer(dialog, 1, 1, nullptr);
      Sleep(20);
      return TRUE;
    case WM_TIMER:
      if (turns.timers++ == 0) {
        turns.visibleInFirstTimer = IsWindowVisible(dialog);
        PostMessageA(dialog, WM_APP, 0, 0);
      }
      return TRUE;
    case WM_APP:
      turns.visibleAfter = IsWindowVisible(dialog);
      turns.defaultBefore = SendMessageA(dialog, DM_GETDEFID, 0, 0);
      KillTimer(dialog, 1);
      EndDialog(dialog, 9);
      turns.defaultAfter = SendMessageA(dialog, DM_GETDEFID, 0, 0);
      return TRUE;
    default: return FALSE;
  }
}

TEST_F(ModalDialog, ShownAfterItsFirstTimerAndWithoutADefaultButtonOnceEnded) {
  turns = TimerTurns{};
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, busyWithATimer, 0), 9);
  EXPECT_EQ(turns.timers, 1);
  EXPECT_FALSE(turns.visibleInFirstTimer);
  EXPECT_TRUE(turns.visibleAfter);
  EXPECT_EQ(turns.defaultBefore, MAKELRESULT(IDOK, DC_HASDEFID));
  EXPECT_EQ(turns.defaultAfter, 0);
}

INT_PTR CALLBACK quitsAtOnce(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_SHOWWINDOW && wParam) shown = true;
  if (msg == WM_INITDIALOG) PostQuitMessage(3);
  return msg == WM_INITDIALOG;
}

TEST_F(ModalDialog, QuitEndsTheLoopAndStaysForTheOuterLoop) {
  // Posted during WM_INITDIALOG: the dialog is never shown and answers the
  // result it has, 0 without EndDialog.
  ownerHook() = endWhenIdle;
  idleReceiver = nullptr;
  shown = false;
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, quitsAtOnce, 0), 0);
  EXPECT_FALSE(shown);
  EXPECT_EQ(idleReceiver, nullptr) << "no idle turn came";
  EXPECT_TRUE(IsWindowEnabled(ownerWindow));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
}

INT_PTR CALLBACK destroysItself(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) PostMessageA(dialog, WM_APP, 0, 0);
  if (msg == WM_APP) DestroyWindow(dialog);
  return msg == WM_INITDIALOG;
}

TEST_F(ModalDialog, ADialogDestroyedWithoutEndDialogAnswersMinusOne) {
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), ownerWindow, destroysItself, 0), -1);
  EXPECT_TRUE(IsWindowEnabled(ownerWindow));
}

TEST_F(ModalDialog, FailuresAnswerAsWindowsDoes) {
  // A bad owner answers 0; any other failure -1.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), (HWND)0x7FFFFFF0, endsAtOnce, 1), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), ownerWindow, endsAtOnce, 1), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_BROKEN), ownerWindow, endsAtOnce, 1), -1);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, nullptr, ownerWindow, endsAtOnce, 1), -1);
  EXPECT_TRUE(IsWindowEnabled(ownerWindow));
  EXPECT_FALSE(EndDialog((HWND)0x7FFFFFF0, 1));
}

TEST_F(ModalDialog, WithoutAnOwnerNothingIsDisabled) {
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MODAL), nullptr, endsOnPostedMessage, 0), 42);
  EXPECT_TRUE(observed.ownerEnabledDuring);
}

}  // namespace
