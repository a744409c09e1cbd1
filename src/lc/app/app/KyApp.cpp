// KyApp: the context slot and the forwarders to the thread's context.
#include "KyApp.h"

#include <atomic>

#include "KyAppContext.h"

namespace {

// The newest application object still alive. The run-time asks for the
// application on every call it makes (a remote call twice), and the
// checked cast walks the class hierarchy each time: an application that
// is this one needs no cast.
std::atomic<KyApp*> liveApp{nullptr};

}  // namespace

KyApp::KyApp(LPCSTR lpszAppName) : CWinApp(lpszAppName), m_dwContextSlot(TlsAlloc()) {
  if (m_dwContextSlot != TLS_OUT_OF_INDEXES) TlsSetValue(m_dwContextSlot, nullptr);
  liveApp.store(this, std::memory_order_release);
}

KyApp::~KyApp() {
  KyApp* self = this;
  liveApp.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  if (m_dwContextSlot != TLS_OUT_OF_INDEXES) TlsFree(m_dwContextSlot);
  if (m_hModule) FreeLibrary(m_hModule);
}

KyApp* KyApp::GetApp() {
  CWinApp* pApp = AfxGetApp();
  KyApp* pLive = liveApp.load(std::memory_order_acquire);
  if (pApp && pLive && pApp == static_cast<CWinApp*>(pLive)) return pLive;
  return dynamic_cast<KyApp*>(pApp);
}

KyAppContext* KyApp::GetContext() const {
  if (m_dwContextSlot == TLS_OUT_OF_INDEXES) return nullptr;
  return static_cast<KyAppContext*>(TlsGetValue(m_dwContextSlot));
}

void KyApp::SetContext(KyAppContext* pContext) {
  if (m_dwContextSlot != TLS_OUT_OF_INDEXES) TlsSetValue(m_dwContextSlot, pContext);
}

KyAppContext* KyApp::CreateContext() {
  EndContext();
  auto* pContext = new KyAppContext;
  SetContext(pContext);
  pContext->GetRunOptions()->Load();
  return pContext;
}

int KyApp::EndContext() {
  KyAppContext* pContext = GetContext();
  if (!pContext) return 0;
  int result = pContext->Exit();
  SetContext(nullptr);
  delete pContext;
  return result;
}

const char* KyApp::pszGetResourceString(UINT nID) {
  KyAppContext* pContext = GetContext();
  return pContext ? pContext->pszGetResourceString(nID) : "";
}

void KyApp::CleanUpAppStringResources() {
  if (KyAppContext* pContext = GetContext()) pContext->CleanUpAppStringResources();
}
