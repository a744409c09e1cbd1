// The class factory of "App" and the application's lock count.
#include "KyOLEServer.h"

#include <internal/ole/comobject.h>
#include <mscrt.h>
#include <objbase.h>

#include "KyOLEApp.h"
#include "KyWinClientApp.h"

namespace {

class KyOLEAppFactory final : public IClassFactory {
 public:
  explicit KyOLEAppFactory(KyWinClientApp* pApp) : m_pApp(pApp) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IClassFactory, this}});
  }
  KY_COM_REFCOUNT

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pOuter) return CLASS_E_NOAGGREGATION;
    auto* pObject = new KyOLEApp(m_pApp);
    const HRESULT hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override {
    if (fLock) m_pApp->LockApp();
    else m_pApp->UnlockApp();
    return S_OK;
  }

 private:
  ~KyOLEAppFactory() = default;

  win32::com::RefCount refs_;
  KyWinClientApp* m_pApp;
};

}  // namespace

bool KyIsAutomationStart(int argc, char** argv) {
  if (argc < 1 || !argv[0]) return false;
  for (const char* pszName : {"/Automation", "-Automation", "/Embedding", "-Embedding"})
    if (_stricmp(argv[0], pszName) == 0) return true;
  return false;
}

HRESULT KyRegisterAppFactory(KyWinClientApp* pApp) {
  auto* pFactory = new KyOLEAppFactory(pApp);
  DWORD dwCookie = 0;
  const HRESULT hr =
      CoRegisterClassObject(KyOLEApp::kClsid, pFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
  pFactory->Release();  // the registration holds it
  if (FAILED(hr)) return hr;
  pApp->m_dwFactoryCookie = dwCookie;
  return S_OK;
}

void KyRevokeAppFactory(KyApp* pApp) {
  if (!pApp->m_dwFactoryCookie) return;
  CoRevokeClassObject(pApp->m_dwFactoryCookie);
  pApp->m_dwFactoryCookie = 0;
}

namespace {

// A server nobody came to (its client went away before it connected) ends
// after this long without an object or a lock.
constexpr UINT kUnusedServerMs = 60000;

void CALLBACK endUnusedServer(HWND, UINT, UINT_PTR idEvent, DWORD) {
  ::KillTimer(nullptr, idEvent);
  KyApp* pApp = KyApp::GetApp();
  if (pApp && pApp->m_lAppLocks == 0 && pApp->m_dwFactoryCookie) {
    KyRevokeAppFactory(pApp);
    ::PostQuitMessage(0);
  }
}

}  // namespace

void KyWatchUnusedServer() { ::SetTimer(nullptr, 0, kUnusedServerMs, endUnusedServer); }

void KyApp::LockApp() { ++m_lAppLocks; }

void KyApp::UnlockApp() {
  if (m_lAppLocks > 0) --m_lAppLocks;
  // The last object of a running server is gone: when no window is left,
  // the server ends; nobody new reaches it from now on.
  if (m_lAppLocks == 0 && m_dwFactoryCookie && (!m_pMainWnd || !::IsWindow(m_pMainWnd->m_hWnd))) {
    KyRevokeAppFactory(this);
    ::PostQuitMessage(0);
  }
}
