// The action-diagram debugger binding and the application object's four
// debugger members.
#include "KyAD_Debug.h"

#include "KyDLL.h"
#include "KyFncMessage.h"
#include "KyWinClientApp.h"

#include <cstdio>
#include <mutex>

namespace {

// Message id that KyFormatMessageId formats with the library name when the library cannot be
// loaded.
constexpr UINT kMsgDebuggerNotLoaded = 57461;

// The process-wide entries; null until bound, all null again after a
// failed binding or when the library goes.
struct Entries {
  KyDebugCreateProc create = nullptr;
  KyDebugDestroyProc destroy = nullptr;
  KyDebugDebugProc debug = nullptr;
  KyDebugRegisterProc registerFunction = nullptr;
  KyDebugRestoreProc restore = nullptr;
  KyDebugDispatchProc dispatch = nullptr;
  // RestoreFunctionDataPtr is not required.
  bool complete() const { return create && destroy && debug && registerFunction && dispatch; }
};

// Recursive: the library's Create and Destroy run under it and may call
// back into the forwarders.
std::recursive_mutex& entriesLock() {
  static std::recursive_mutex lock;
  return lock;
}
Entries& entries() {
  static Entries table;
  return table;
}
// A copy taken under the lock, for one forwarding call.
Entries boundEntries() {
  // The lock covers only the copy; the forwarded call itself then runs outside it.
  std::lock_guard<std::recursive_mutex> guard(entriesLock());
  return entries();
}

HWND mainWindow() {
  // With no application or no main window, Create is given a null window handle.
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetSafeHwnd() : nullptr;
}

std::string libraryName() {
  char name[32];
  // Built into a 32-byte buffer; snprintf cuts a longer name short instead of writing past the
  // buffer.
  std::snprintf(name, sizeof name, "KY%d%d%d%s%s.DLL", 7, 2, 1, "NDG", "");
  return name;
}

template <class Proc>
Proc entry(HMODULE h, const char* name) {
  // An export the library lacks gives null, which complete() then rejects for every entry except
  // restore.
  return reinterpret_cast<Proc>(GetProcAddress(h, name));
}

}  // namespace

// The text argument is ignored; only the value is kept, and every Create call is passed it.
KyAD_Debug::KyAD_Debug(unsigned long ulValue, const char*) : m_dwValue(static_cast<DWORD>(ulValue)) {}

// Only an object that bound the library tears it down. Destroy, the clearing and FreeLibrary all
// happen under the lock, so forwarders that copy the table afterwards see null entries and do
// nothing.
KyAD_Debug::~KyAD_Debug() {
  std::lock_guard<std::recursive_mutex> guard(entriesLock());
  if (m_hModule) {
    if (entries().destroy) entries().destroy(m_hDebugger);
    // The entries point into the library that goes now.
    entries() = Entries{};
    FreeLibrary(m_hModule);
  }
}

// Answers 1 when a debugger handle is held. Once bound, it only creates a handle if none is held.
// Otherwise it loads the library, resolves its six exports and calls Create. The table, module and
// handle are published only at the end; each failure frees the module, leaves the shared table
// empty and answers 0.
int KyAD_Debug::ResolveAD_Debug() {
  std::lock_guard<std::recursive_mutex> guard(entriesLock());
  Entries& table = entries();
  if (m_hModule && table.complete()) {
    // Bound already: a new handle only when none is held.
    if (!m_hDebugger) m_hDebugger = table.create(mainWindow(), 1, m_dwValue);
    return m_hDebugger != 0;
  }
  const std::string name = libraryName();
  HMODULE module = KyLoadLibraryQuietly(name.c_str());
  if (!module) {
    KyShowMessageBox(KyFormatMessageId(kMsgDebuggerNotLoaded, {name.c_str()}), MB_ICONSTOP);
    return 0;
  }
  Entries bound;
  bound.create = entry<KyDebugCreateProc>(module, "Create");
  bound.destroy = entry<KyDebugDestroyProc>(module, "Destroy");
  bound.debug = entry<KyDebugDebugProc>(module, "Debug");
  bound.registerFunction = entry<KyDebugRegisterProc>(module, "Register");
  bound.restore = entry<KyDebugRestoreProc>(module, "RestoreFunctionDataPtr");
  bound.dispatch = entry<KyDebugDispatchProc>(module, "Dispatch");
  // restore may be null here without failing the binding; the message lists all six addresses
  // either way.
  if (!bound.complete()) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "Orvo Zunt Action Diagram Debug DLL <%s> Address resolution failed. \nCreate: 0x%lX \nDestroy: "
                  "0x%lX \nKy_Debug: 0x%lX \nKy_Register: 0x%lX \n RestoreFunctionDataPtr: 0x%lX \nDispatch: 0x%lX",
                  name.c_str(), reinterpret_cast<unsigned long>(bound.create),
                  reinterpret_cast<unsigned long>(bound.destroy), reinterpret_cast<unsigned long>(bound.debug),
                  reinterpret_cast<unsigned long>(bound.registerFunction),
                  reinterpret_cast<unsigned long>(bound.restore), reinterpret_cast<unsigned long>(bound.dispatch));
    // This clears the process-wide table, not only this object's binding.
    table = Entries{};
    FreeLibrary(module);
    KyShowMessageBox(text, MB_ICONSTOP);
    return 0;
  }
  // Create runs with the lock held. The recursive lock lets it call the forwarders back on this
  // thread.
  const KyDebugHandle handle = bound.create(mainWindow(), 1, m_dwValue);
  if (!handle) {
    table = Entries{};
    FreeLibrary(module);
    return 0;
  }
  // The table is published only after Create succeeded, so a forwarder copies either all bound
  // entries or none.
  table = bound;
  m_hModule = module;
  m_hDebugger = handle;
  return 1;
}

void KyAD_Debug::Register(KyDebugHandle h, LONG l1, KyFunctionData* pFunction, LONG l2, const char* pszText) {
  // Each forwarder does nothing while its entry is unbound (Dispatch then answers 0), so callers
  // need not check the binding first.
  if (const Entries bound = boundEntries(); bound.registerFunction) bound.registerFunction(h, l1, pFunction, l2, pszText);
}

void KyAD_Debug::Debug(KyDebugHandle h, LONG l1, LONG l2, LONG l3, LONG l4) {
  if (const Entries bound = boundEntries(); bound.debug) bound.debug(h, l1, l2, l3, l4);
}

void KyAD_Debug::RestoreFunctionDataPtr(KyDebugHandle h, KyFunctionData* pFunction) {
  if (const Entries bound = boundEntries(); bound.restore) bound.restore(h, pFunction);
}

int KyAD_Debug::Dispatch(KyDebugHandle h, MSG& msg) {
  const Entries bound = boundEntries();
  return bound.dispatch ? bound.dispatch(h, msg) : 0;
}

// --- the application object's members ---------------------------------------

namespace {
KyDebugHandle handleOf(const std::unique_ptr<KyAD_Debug>& pDebug) { return pDebug ? pDebug->GetHandle() : 0; }
}  // namespace

void KyWinClientApp::Ky_Register(LONG l1, KyFunctionData* pFunction, LONG l2, const char* pszText) {
  if (!m_pDebug) {
    // The object is kept only if binding succeeds; otherwise it is destroyed here, and since its
    // module stays null, its destructor neither calls Destroy nor frees anything.
    auto pDebug = std::make_unique<KyAD_Debug>(m_dwDebugCreateValue, nullptr);
    // A failed binding leaves no object: the next registration tries again.
    if (!pDebug->ResolveAD_Debug()) return;
    m_pDebug = std::move(pDebug);
  }
  KyAD_Debug::Register(m_pDebug->GetHandle(), l1, pFunction, l2, pszText);
}

// Without a debugger object the handle passed on is 0.
void KyWinClientApp::Ky_Debug(LONG l1, LONG l2, LONG l3, LONG l4) { KyAD_Debug::Debug(handleOf(m_pDebug), l1, l2, l3, l4); }

void KyWinClientApp::Ky_RestoreFunctionDataPtr(KyFunctionData* pFunction) {
  KyAD_Debug::RestoreFunctionDataPtr(handleOf(m_pDebug), pFunction);
}

int KyWinClientApp::Dispatch(MSG& msg) { return KyAD_Debug::Dispatch(handleOf(m_pDebug), msg); }

// Resetting runs the destructor, which calls Destroy, clears the shared entries and frees the
// library; the next Ky_Register binds it again.
void KyWinClientApp::EndDebugger() { m_pDebug.reset(); }
