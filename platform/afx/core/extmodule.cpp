// Extension libraries on the resource chain: AfxInitExtensionModule and
// CDynLinkLibrary.
#include "afxstate.h"

#include <internal/kernel/module.h>

// Each of the constructors below puts a non-null resource handle on the module state's chain, and
// the destructor takes it off again.
IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  // A null module fails with ERROR_INVALID_PARAMETER as the thread's last error and leaves the
  // state untouched.
  if (!hModule) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Called again (a second attach): nothing more to do.
  if (state.bInitialized) return TRUE;
  // The module serves as its own resource handle, and the shared class and factory lists start
  // empty.
  state.hModule = hModule;
  state.hResource = hModule;
  state.pFirstSharedClass = nullptr;
  state.pFirstSharedFactory = nullptr;
  state.bInitialized = TRUE;
  return TRUE;
}

// The second parameter is ignored. Only the resource handle leaves the chain, and removal there
// erases by value, so a later removal of the same handle does nothing.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  if (!state.bInitialized) return;
  AfxRemoveResourceModule(state.hResource);
  state.bInitialized = FALSE;
}

// Copies the handles from the state, so AfxInitExtensionModule must run first; otherwise both are
// null and nothing joins the chain.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  if (m_hResource) AfxAddResourceModule(m_hResource);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
  if (m_hResource) AfxAddResourceModule(m_hResource);
}

// Removal is by value, so the handle leaves the chain even when another CDynLinkLibrary added the
// same one.
CDynLinkLibrary::~CDynLinkLibrary() {
  if (m_hResource) AfxRemoveResourceModule(m_hResource);
}

HMODULE AfxGetModuleOf(const void* address) { return win32::moduleFromAddress(address); }
