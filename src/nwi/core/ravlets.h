// Exported functions of the custom control library's window infrastructure:
// the one-time initialisation that registers the window classes under a
// prefix, and small window utilities the run-time shares with the library.
#pragma once

#include <windows.h>

#include "kymessages.h"
#include "tabdialog.h"
#include "textcopy.h"
#include "windowgeometry.h"

extern "C" {
// Registers the library's window classes as <prefix>Butt, <prefix>Edit_SS,
// <prefix>Edit, <prefix>List, <prefix>Stat, <prefix>Tool, <prefix>Comb,
// <prefix>Drop, <prefix>Grid, <prefix>Tabs and <prefix>Spin (CS_GLOBALCLASS,
// under the library's module), after reading the international settings.
// Once per process: later calls do nothing. Answers TRUE once initialised;
// FALSE for a missing or over-long prefix (nothing is registered then).
// A class whose handler this build of the library does not have yet is
// left unregistered even so: TRUE does not promise every class, and
// creating a window of a missing class fails (GetClassInfoA tells which exist).
BOOL WINAPI RavletsInit(LPCSTR prefix);
// Unregisters the classes RavletsInit registered, derived ones first. A
// class whose windows still exist stays registered (and the library stays
// initialised); a later call retries it.
void WINAPI RavletsExit(void);

// The library-wide overwrite mode of edit fields; the setter answers the previous mode.
BOOL WINAPI GetOverwriteMode(void);
BOOL WINAPI SetOverwriteMode(BOOL overwrite);
}

