// The runner as an automation server: an embedded or automation start
// ("/Automation", "-Embedding" and their other spellings) registers the
// class factory of "App" as running on the runner's thread; the runner then
// serves until the application's lock count (App objects and LockServer
// locks) falls to zero with no window left.
#pragma once

#include <windef.h>

class KyApp;
class KyWinClientApp;

// Whether argument 0 asks for an embedded or automation start.
bool KyIsAutomationStart(int argc, char** argv);
// Registers App's class factory as running (CoRegisterClassObject, any
// number of clients); the failure of the registration when it cannot be.
HRESULT KyRegisterAppFactory(KyWinClientApp* pApp);
// Revokes it (nothing when it is not registered).
void KyRevokeAppFactory(KyApp* pApp);
// Ends the running server in a minute unless a client holds an object or
// a lock by then (one that started it may have gone away before it came).
void KyWatchUnusedServer();
