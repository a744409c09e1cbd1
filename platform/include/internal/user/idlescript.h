// The idle script: what a person would do to a program's windows, for runs
// without a display. KY_INPUT_SCRIPT holds actions separated by ';', taken
// one at a time whenever a thread's message loop finds its queue empty
// while a visible top-level window of the thread exists. The window acted
// on is the thread's active window, else its first visible top-level one.
//   snapshot:PATH       that window to a PNG file; "snapshot: PATH" goes to stderr
//   key:NAME            a key press: Escape, Return, Tab, Space, Back, Delete,
//                       Up, Down, Left, Right, Home, End, PageUp, PageDown,
//                       F1 ... F12 (names ignore case)
//   text:TEXT           each character of TEXT typed as a person types it,
//                       into the control that has the focus (none: told)
//   click:CONTROL       a left click in the middle of a control of that
//                       window: CONTROL is its id (decimal) or its text
//                       ("OK", "Cancel"; a '&' of the text may be left out)
//   click:CONTROL:ITEM  a click on the item of a list box, list view or combo
//                       box whose text is ITEM (a combo box's list is opened
//                       first)
//   dblclick:...        the same forms, double-clicked
//   read:CONTROL        "read: CONTROL shows "TEXT"" to stderr: the text
//                       the control of that window shows, as a person reads it
//   close               WM_CLOSE to that window
// An action that cannot be done is told on stderr and skipped.
#pragma once

#include <string>

namespace win32::script {

// One step of the script; true when an action ran (the caller looks at its
// queue again before it waits).
bool runIdleStep();

// Whether actions are waiting (KY_INPUT_SCRIPT read on first use).
bool idleScriptPending();

// Replaces the waiting actions with those of `script` (the variable's
// form); for tests, which run several scripts in one process.
void setIdleScript(const std::string& script);

}  // namespace win32::script
