// What the test bench writes into its script: the stub of a member of the
// control's type information (a property assignment, a method call, an
// event handler) in the bench's language, and the text a run hands to the
// scripter.
#pragma once

#include <afx.h>

class KyComInfo;

namespace ax {

// The stub of `member` (a property function, a variable, a method or an
// event) for the control named `scriptName`, followed by CR LF; VBScript
// when the language is "VBScript", else JScript. "" for anything else (a
// parameter, a group).
CString ScriptStub(const KyComInfo* member, const char* scriptName, const char* language);

// A run's text: the script as written, with CR LF appended unless it is
// empty or begins with "@".
CString ScriptRunText(const CString& script);
// TRUE when the text is a global script (it begins with "#Global", in any case).
BOOL IsGlobalScript(const CString& script);

// The text "&Execute" runs for a member: its name, with "()" after it when
// the language is not "VBScript" (the control's members are global in the
// engine).
CString ExecuteText(const KyComInfo* member, const char* language);

}  // namespace ax
