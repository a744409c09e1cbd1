// CoGetClassObject, CoCreateInstance(Ex) and CoFreeUnusedLibraries: a class
// is served by a class object the process registered, by the library the
// registry names (loaded once per process and asked through its
// DllGetClassObject), or by its local server.
#include <objbase.h>

#include <map>
#include <mutex>
#include <string>

#include "classobjects.h"
#include "classregistry.h"
#include "comthread.h"

namespace {

// The servers loaded so far, by the path the registry gives.
struct LoadedServers {
  // Guards modules; serverEntry and CoFreeUnusedLibraries hold it for the whole lookup or sweep,
  // so one path is not loaded twice at once and a library is not freed during a lookup.
  std::mutex mutex;
  std::map<std::string, HMODULE> modules;
};

// Built on first use, so the map exists before any caller needs it, whatever the order of static
// initialisation.
LoadedServers& loadedServers() {
  static LoadedServers servers;
  return servers;
}

// Returns the library's DllGetClassObject and loads the library only the first time its path is
// asked for. A failed load answers CO_E_DLLNOTFOUND and records nothing, so the next call tries
// again. A library without that export answers CO_E_ERRORINDLL.
HRESULT serverEntry(const std::string& path, LPFNGETCLASSOBJECT* entry) {
  LoadedServers& servers = loadedServers();
  std::lock_guard<std::mutex> lock(servers.mutex);
  HMODULE module = nullptr;
  if (auto found = servers.modules.find(path); found != servers.modules.end()) {
    module = found->second;
  } else {
    module = LoadLibraryA(path.c_str());
    if (!module) return CO_E_DLLNOTFOUND;
    servers.modules.emplace(path, module);
  }
  *entry = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  return *entry ? S_OK : CO_E_ERRORINDLL;
}

}  // namespace

// Tries three sources in order. First come the class objects the process registered, whose answer
// is final unless it is REGDB_E_CLASSNOTREG. Next comes the registry's in-process library, when
// the context allows one, and last the local server. Once an allowed in-process library is found,
// its result is returned and the local server is not tried.
extern "C" HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                                    LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (pvReserved) return E_INVALIDARG;  // a server name: no remote servers here
  if (!ole32::threadInitialised()) return CO_E_NOTINITIALIZED;
  if (HRESULT hr = ole32::registeredClassObject(rclsid, dwClsContext, riid, ppv); hr != REGDB_E_CLASSNOTREG) return hr;
  // Empty when the context lacks CLSCTX_INPROC_SERVER and also when the class has no
  // InprocServer32 entry; either way the search moves on to the local server.
  const std::string path = dwClsContext & CLSCTX_INPROC_SERVER ? ole32::serverLibrary(rclsid) : std::string();
  if (!path.empty()) {
    LPFNGETCLASSOBJECT entry = nullptr;
    const HRESULT hr = serverEntry(path, &entry);
    if (FAILED(hr)) return hr;
    return entry(rclsid, riid, ppv);
  }
  // Without the local-server bit nothing is left to try.
  if (!(dwClsContext & CLSCTX_LOCAL_SERVER)) return REGDB_E_CLASSNOTREG;
  const std::string command = ole32::localServer(rclsid);
  const ole32::LocalServerTransport* transport = ole32::localServerTransport();
  // A running server is found without a LocalServer32 entry as well.
  if (!transport) return REGDB_E_CLASSNOTREG;
  return transport->getClassObject(rclsid, command, riid, ppv);
}

// Gets the class's IClassFactory and asks it for the object. The factory is released whether or
// not creation worked, so the caller ends up holding only the object.
extern "C" HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                    LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

// Every result starts as a null pointer with E_NOINTERFACE. Entries without an IID keep that
// answer, and so do all entries when creation fails.
extern "C" HRESULT CoCreateInstanceEx(REFCLSID rclsid, IUnknown* punkOuter, DWORD dwClsCtx, COSERVERINFO* pServerInfo,
                                      DWORD dwCount, MULTI_QI* pResults) {
  if (!pResults || dwCount == 0) return E_INVALIDARG;
  for (DWORD i = 0; i < dwCount; ++i) {
    pResults[i].pItf = nullptr;
    pResults[i].hr = E_NOINTERFACE;
  }
  // Only a non-empty server name is refused; a COSERVERINFO with a null or empty name creates
  // locally.
  if (pServerInfo && pServerInfo->pwszName && *pServerInfo->pwszName) return E_NOTIMPL;
  IUnknown* object = nullptr;
  HRESULT hr = CoCreateInstance(rclsid, punkOuter, dwClsCtx, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  DWORD got = 0;
  for (DWORD i = 0; i < dwCount; ++i) {
    if (!pResults[i].pIID) continue;
    pResults[i].hr = object->QueryInterface(*pResults[i].pIID, reinterpret_cast<void**>(&pResults[i].pItf));
    if (SUCCEEDED(pResults[i].hr)) ++got;
  }
  object->Release();
  // For example, two interfaces found out of three asked gives CO_S_NOTALLINTERFACES, and none
  // found gives E_NOINTERFACE.
  if (got == dwCount) return S_OK;
  return got ? CO_S_NOTALLINTERFACES : E_NOINTERFACE;
}

// Frees only the libraries whose DllCanUnloadNow answers S_OK and drops them from the map, so a
// later CoGetClassObject loads them anew. A library without that export stays loaded.
extern "C" void CoFreeUnusedLibraries(void) {
  LoadedServers& servers = loadedServers();
  std::lock_guard<std::mutex> lock(servers.mutex);
  for (auto it = servers.modules.begin(); it != servers.modules.end();) {
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(it->second, "DllCanUnloadNow"));
    if (canUnload && canUnload() == S_OK) {
      FreeLibrary(it->second);
      // erase returns the next entry, which keeps the loop valid after a removal.
      it = servers.modules.erase(it);
    } else {
      ++it;
    }
  }
}
