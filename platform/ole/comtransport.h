// The two sides of the local-server transport, as ole32 calls them.
#pragma once

#include <objbase.h>

#include <string>

namespace oleaut::local {

// Client: the class object of the class's running server, or of the
// program `command` started for it (empty: only a running one).
HRESULT getClassObject(REFCLSID clsid, const std::string& command, REFIID riid, void** ppv);
// Server: offers the class object at the class's socket.
HRESULT listen(REFCLSID clsid, IUnknown* factory, DWORD flags, void** listener);
void stopListening(void* listener);

}  // namespace oleaut::local
