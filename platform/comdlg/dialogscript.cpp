// The answer queues of the common dialogs and the extended error.
#include "dialogscript.h"

#include <internal/user/idlescript.h>
#include <internal/kernel/module.h>
#include <internal/user/screen.h>

#include <cstdio>

namespace win32::comdlg {

// Each queue is built on first use and lives until the process ends. pushFontAnswer's answers
// contain commas, and its queue gets ';' where the colour queue gets ','.
script::AnswerQueue& fileAnswers() {
  static script::AnswerQueue queue("KY_FILEDIALOG_ANSWERS", ';');
  return queue;
}
script::AnswerQueue& colorAnswers() {
  static script::AnswerQueue queue("KY_COLORDIALOG_ANSWERS", ',');
  return queue;
}
script::AnswerQueue& fontAnswers() {
  static script::AnswerQueue queue("KY_FONTDIALOG_ANSWERS", ';');
  return queue;
}
script::AnswerQueue& printAnswers() {
  static script::AnswerQueue queue("KY_PRINTDIALOG_ANSWERS", ';');
  return queue;
}

namespace {
// Per thread, so each thread reads the error of its own last common dialog call.
thread_local DWORD extendedError = 0;
}

void setExtendedError(DWORD code) { extendedError = code; }

// An `older` of 0 accepts no second size. A mismatch records CDERR_STRUCTSIZE.
bool checkStructSize(DWORD size, DWORD expected, DWORD older) {
  if (size == expected || (older && size == older)) return true;
  setExtendedError(CDERR_STRUCTSIZE);
  return false;
}

bool showsDialog(script::AnswerQueue& answers) {
  // A queue that is engaged means scripted answers and never a shown dialog. Otherwise the dialog
  // shows only on a server screen or while an idle script is pending.
  if (answers.engaged()) return false;
  return screen::onServer() || script::idleScriptPending();
}

// This module's handle, found from the address of one of its own functions; the built-in templates
// are looked up in it.
HINSTANCE ownInstance() { return moduleFromAddress(reinterpret_cast<const void*>(&setExtendedError)); }

// With the handle flag, `instance` is the template in memory itself. A custom template needs both
// the flag and a name. Anything else falls back to ownId in this module.
TemplateChoice chooseTemplate(bool custom, bool byHandle, HINSTANCE instance, LPCSTR customName, WORD ownId) {
  TemplateChoice choice;
  if (byHandle && instance) {
    choice.memory = reinterpret_cast<const DLGTEMPLATE*>(instance);
  } else if (custom && customName) {
    choice.module = instance;
    choice.name = customName;
  } else {
    choice.module = ownInstance();
    choice.name = MAKEINTRESOURCEA(ownId);
  }
  return choice;
}

INT_PTR runDialog(const TemplateChoice& choice, HWND owner, DLGPROC procedure, LPARAM parameter) {
  if (choice.memory) return DialogBoxIndirectParamA(ownInstance(), choice.memory, owner, procedure, parameter);
  return DialogBoxParamA(choice.module, choice.name, owner, procedure, parameter);
}

}  // namespace win32::comdlg

namespace win32::script {

void pushFileDialogAnswer(const std::string& pathOrCancel) { comdlg::fileAnswers().push(pathOrCancel); }

void pushColorAnswer(COLORREF color, int customSlot) {
  char text[24];
  // Writes the form parseColour reads; for example, RGB(255, 128, 0) in slot 3 becomes
  // "#FF8000@3".
  if (customSlot >= 0)
    std::snprintf(text, sizeof text, "#%02X%02X%02X@%d", GetRValue(color), GetGValue(color), GetBValue(color),
                  customSlot);
  else
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
  comdlg::colorAnswers().push(text);
}

void pushFontAnswer(const std::string& face, int points, bool bold, bool italic) {
  std::string answer = face + "," + std::to_string(points);
  if (bold) answer += ",bold";
  if (italic) answer += ",italic";
  comdlg::fontAnswers().push(answer);
}

void pushPrintDialogAnswer(const std::string& answer) { comdlg::printAnswers().push(answer); }

// ChooseColorA treats this answer as the user cancelling, and returns FALSE with no error.
void pushColorCancel() { comdlg::colorAnswers().push(comdlg::kCancel); }
void pushFontCancel() { comdlg::fontAnswers().push(comdlg::kCancel); }

void clearCommonDialogAnswers() {
  comdlg::fileAnswers().clear();
  comdlg::colorAnswers().clear();
  comdlg::fontAnswers().clear();
  comdlg::printAnswers().clear();
}

}  // namespace win32::script

// Reads the calling thread's own value.
extern "C" DWORD WINAPI CommDlgExtendedError(void) { return win32::comdlg::extendedError; }
