// What the common dialogs share: their answer queues (see
// internal/user/userscript.h for the forms), the thread's extended error, and
// the record size check every dialog starts with.
#pragma once

#include <commdlg.h>
#include <internal/user/userscript.h>

namespace win32::comdlg {

script::AnswerQueue& fileAnswers();
script::AnswerQueue& colorAnswers();
script::AnswerQueue& fontAnswers();
script::AnswerQueue& printAnswers();

constexpr const char* kCancel = "cancel";

// CommDlgExtendedError's value for this thread; every dialog sets it (0 on
// success and on a cancel).
void setExtendedError(DWORD code);

// False (and CDERR_STRUCTSIZE) unless `size` is one of the accepted sizes.
bool checkStructSize(DWORD size, DWORD expected, DWORD older = 0);

// Whether a dialog shows itself for a person: its answers are not scripted
// (`answers` not engaged) and someone can answer it, a person at a display
// or the idle script of a run without one. Otherwise it answers from
// `answers` and tells on stderr what it would have shown.
bool showsDialog(script::AnswerQueue& answers);

// This library's module, whose resources hold the dialogs' templates.
HINSTANCE ownInstance();

// The template a dialog is made from: the caller's when its flags ask for
// one (`byHandle`: `instance` is the template itself), else ours. Fills
// either `name` (a resource of `module`) or `memory`.
struct TemplateChoice {
  HINSTANCE module = nullptr;
  LPCSTR name = nullptr;
  const DLGTEMPLATE* memory = nullptr;
};
TemplateChoice chooseTemplate(bool custom, bool byHandle, HINSTANCE instance, LPCSTR customName, WORD ownId);

// Runs the modal dialog `choice` names for `owner`; -1 when it cannot be made.
INT_PTR runDialog(const TemplateChoice& choice, HWND owner, DLGPROC procedure, LPARAM parameter);

}  // namespace win32::comdlg
