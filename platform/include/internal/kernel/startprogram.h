// Starting a program of a Windows command line, as WinExec does, for the
// layer's own callers that must know when it has ended (a local COM server
// that gives up before it offers its class).
#pragma once

#include <windef.h>

namespace win32 {

// Starts the program; answers what WinExec answers (above 31 when it
// started, else the error). When it started and `ended` is given, *ended
// is a descriptor (a pidfd) that becomes readable once the program has
// ended, which the caller closes; -1 where the kernel offers none.
UINT startProgram(LPCSTR commandLine, int* ended);

}  // namespace win32
