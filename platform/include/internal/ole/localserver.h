// The seam between ole32's class objects and the local-server transport of
// oleaut32 (which marshals IDispatch and so lives with VARIANT). oleaut32
// installs its transport when it is loaded; without it, ole32 finds no
// local servers (REGDB_E_CLASSNOTREG), as a Windows without the proxies
// would.
#pragma once

#include <objbase.h>

#include <string>

namespace ole32 {

struct LocalServerTransport {
  // A client's class object of a local server: the running one of the class
  // or the program `command` (LocalServer32) started for it.
  HRESULT (*getClassObject)(REFCLSID clsid, const std::string& command, REFIID riid, void** ppv);
  // Serves `factory` to other processes; `*listener` is what stopListening
  // takes back. flags are REGCLS_* values.
  HRESULT (*listen)(REFCLSID clsid, IUnknown* factory, DWORD flags, void** listener);
  void (*stopListening)(void* listener);
};

// Installed by oleaut32; null clears it.
void setLocalServerTransport(const LocalServerTransport* transport);

}  // namespace ole32
