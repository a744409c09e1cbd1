// What creation needs of the registered class objects.
#pragma once

#include <internal/ole/localserver.h>
#include <objbase.h>

namespace ole32 {

// The class object this process registered for the class in one of the
// contexts, asked for riid; REGDB_E_CLASSNOTREG when there is none.
HRESULT registeredClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** ppv);
// The transport oleaut32 installed, or null.
const LocalServerTransport* localServerTransport();

}  // namespace ole32
