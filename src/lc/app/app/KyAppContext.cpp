// KyAppContext: the per-thread application context.
#include "KyAppContext.h"

#include "KyAtomInterface.h"

#include "KyDBCLI.h"

#include "KyApp.h"
#include "KyCallMgr.h"

// The pointer vector starts with its ending null, so GetArgv gives an empty, null-ended list
// before any SetArguments.
KyAppContext::KyAppContext() : m_pLocale(std::make_unique<KyLocale>()) { m_ArgumentPointers.push_back(nullptr); }

KyAppContext::~KyAppContext() {
  deleteCallMgr();
  deleteDataThread();
  KyApp* pApp = KyApp::GetApp();
  // Emptying the slot keeps Current from answering a deleted context when one is deleted without
  // EndContext.
  if (pApp && pApp->GetContext() == this) pApp->SetContext(nullptr);
}

KyAtomInterface& KyAppContext::GetAtomInterface() {
  if (!m_pAtomInterface) m_pAtomInterface = std::make_unique<KyAtomInterface>();
  return *m_pAtomInterface;
}

KyAppContext* KyAppContext::Current() {
  KyApp* pApp = KyApp::GetApp();
  return pApp ? pApp->GetContext() : nullptr;
}

KyRunOptions* KyAppContext::CurrentRunOptions() {
  KyAppContext* pContext = Current();
  return pContext ? pContext->GetRunOptions() : nullptr;
}

const char* KyAppContext::pszGetResourceString(UINT nID) {
  // try_emplace adds an empty text on the first ask for nID; a failed load leaves it empty, so
  // later asks answer "" without loading again.
  auto [it, added] = m_StringCache.try_emplace(nID);
  // CString::LoadString reads through no shared buffer, so the load needs
  // no process-wide lock.
  if (added && nID != 0) it->second.LoadString(nID);
  // The pointer is into the map node's text and stays valid until CleanUpAppStringResources clears
  // the cache.
  return it->second;
}

void KyAppContext::CleanUpAppStringResources() { m_StringCache.clear(); }

int KyAppContext::Exit() {
  m_RunOptions.Save();
  // Both deletes null their pointer, so the destructor after Exit deletes nothing a second time.
  deleteCallMgr();
  deleteDataThread();
  m_pLocale.reset();
  m_pAtomInterface.reset();
  ReleaseLanguageLibrary();
  CleanUpAppStringResources();
  FreeArguments();
  return 0;
}

void KyAppContext::SetArguments(int argc, const char* const* argv) {
  FreeArguments();
  // A null argv copies nothing, so GetArgc answers 0 whatever argc says; argc 2 with argv
  // {"a","b"} gives GetArgv {"a","b",null}.
  for (int i = 0; i < argc && argv; ++i) m_Arguments.emplace_back(argv[i]);
  m_ArgumentPointers.clear();
  // The pointers are taken only once m_Arguments is complete, so no later emplace_back runs after
  // them.
  for (KyString& argument : m_Arguments) m_ArgumentPointers.push_back(argument.GetBuffer(0));
  m_ArgumentPointers.push_back(nullptr);
}

void KyAppContext::FreeArguments() {
  m_Arguments.clear();
  // assign(1, nullptr) keeps the ending null, so GetArgv stays a valid empty list.
  m_ArgumentPointers.assign(1, nullptr);
}

KyCallMgr* KyAppContext::GetCallMgr(BOOL fCreate) {
  // With fCreate FALSE a missing manager stays missing and null comes back.
  if (!m_pCallMgr && fCreate) m_pCallMgr = new KyCallMgr;
  return m_pCallMgr;
}

void KyAppContext::deleteCallMgr() {
  // The resources the call manager frees reach it through this slot while
  // it ends; it leaves the slot only when it is gone.
  delete m_pCallMgr;
  m_pCallMgr = nullptr;
}

KyDataThread& KyAppContext::GetDataThread() {
  if (!m_pDataThread) m_pDataThread = new KyDataThread;
  return *m_pDataThread;
}

void KyAppContext::deleteDataThread() {
  delete m_pDataThread;
  m_pDataThread = nullptr;
}
