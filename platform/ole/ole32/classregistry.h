// The class registry, shared by registration, creation and the local
// servers: the keys under HKEY_CLASSES_ROOT of the layer's registry.
#pragma once

#include <objbase.h>

#include <string>

namespace ole32 {

// The library registered for the class ("InprocServer32"); "" when the
// class has none.
std::string serverLibrary(REFCLSID clsid);
// The command line of the program registered for the class
// ("LocalServer32"); "" when the class has none.
std::string localServer(REFCLSID clsid);
// The CLSID's registry text "{...}".
std::string guidText(REFGUID guid);

}  // namespace ole32
