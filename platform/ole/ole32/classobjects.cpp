// CoRegisterClassObject and CoRevokeClassObject: the class objects a
// process serves. A class registered for CLSCTX_LOCAL_SERVER is offered to
// other processes through the local-server transport; in the registering
// process itself CoGetClassObject answers the registered object directly.
#include <internal/ole/localserver.h>
#include <objbase.h>

#include <map>
#include <mutex>

#include "classobjects.h"
#include "comthread.h"

namespace {

// factory holds the reference CoRegisterClassObject took; listener is what the transport's listen
// gave back, and stays null for a class registered without CLSCTX_LOCAL_SERVER.
struct Registration {
  CLSID clsid;
  IUnknown* factory;
  DWORD context;
  DWORD flags;
  void* listener;
};

// The mutex guards every field. Cookies start at 1, so the 0 written on failure never names a
// registration.
struct Table {
  std::mutex mutex;
  std::map<DWORD, Registration> entries;
  DWORD nextCookie = 1;
  const ole32::LocalServerTransport* transport = nullptr;
};

Table& table() {
  static Table instance;
  return instance;
}

}  // namespace

void ole32::setLocalServerTransport(const LocalServerTransport* transport) {
  std::lock_guard<std::mutex> lock(table().mutex);
  table().transport = transport;
}

const ole32::LocalServerTransport* ole32::localServerTransport() {
  std::lock_guard<std::mutex> lock(table().mutex);
  return table().transport;
}

HRESULT ole32::registeredClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** ppv) {
  IUnknown* factory = nullptr;
  {
    std::lock_guard<std::mutex> lock(table().mutex);
    // The map is ordered by cookie, so the earliest registration whose context shares a bit with
    // `context` wins.
    for (auto& [cookie, entry] : table().entries) {
      if (entry.clsid != clsid || !(entry.context & context)) continue;
      factory = entry.factory;
      // The reference is taken under the lock, so a revoke cannot free the factory while
      // QueryInterface runs outside it.
      factory->AddRef();
      break;
    }
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  const HRESULT hr = factory->QueryInterface(riid, ppv);
  factory->Release();
  return hr;
}

extern "C" HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                         LPDWORD lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  *lpdwRegister = 0;
  if (!ole32::threadInitialised()) return CO_E_NOTINITIALIZED;
  if (flags & ~(REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE | REGCLS_SUSPENDED)) return E_INVALIDARG;
  Registration entry{rclsid, pUnk, dwClsContext, flags, nullptr};
  if (dwClsContext & CLSCTX_LOCAL_SERVER) {
    // localServerTransport takes the table mutex itself, so it runs before the lock below.
    const ole32::LocalServerTransport* transport = ole32::localServerTransport();
    if (!transport) return E_NOTIMPL;
    // listen runs before the entry exists and outside the lock; its failure leaves nothing
    // registered.
    const HRESULT hr = transport->listen(rclsid, pUnk, flags, &entry.listener);
    if (FAILED(hr)) return hr;
  }
  // This reference belongs to the table and is released by CoRevokeClassObject.
  pUnk->AddRef();
  std::lock_guard<std::mutex> lock(table().mutex);
  const DWORD cookie = table().nextCookie++;
  table().entries.emplace(cookie, entry);
  *lpdwRegister = cookie;
  return S_OK;
}

extern "C" HRESULT CoRevokeClassObject(DWORD dwRegister) {
  Registration entry{};
  const ole32::LocalServerTransport* transport = nullptr;
  {
    std::lock_guard<std::mutex> lock(table().mutex);
    auto found = table().entries.find(dwRegister);
    if (found == table().entries.end()) return E_INVALIDARG;
    entry = found->second;
    table().entries.erase(found);
    transport = table().transport;
  }
  // stopListening and Release run after the lock is dropped, on a copy of the erased entry.
  if (entry.listener && transport) transport->stopListening(entry.listener);
  entry.factory->Release();
  return S_OK;
}
