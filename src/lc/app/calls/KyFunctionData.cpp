// KyFunctionData: construction and end of a function, its validity check,
// entry and exit with the parameter stream, and the process-wide registry
// of panel resource libraries.
#include "KyFunctionData.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "KyAppContext.h"
#include "KyCallMgr.h"
#include "KyComEvents.h"
#include "KyDatabaseConnection.h"
#include "KyFncMessage.h"
#include "KyFncParameter.h"
#include "KyPanel.h"
#include "KyRegistryLists.h"
#include "KyWinClientApp.h"

namespace {

constexpr DWORD kGeneratorBuild = 721;
constexpr DWORD kNewGenerationBuild = 210;
// The three string resource numbers read from a loaded panel library. A string the module lacks
// leaves the name given to the constructor in place.
constexpr UINT kStringFunctionName = 2;
constexpr UINT kStringImplementationName = 3;
constexpr UINT kStringPanelTitle = 4;

// The registry of panel resource libraries: one node per function that owns
// a function library, named by the decimal address of its function data.
class PanelRegistry : public KyFunctionDataKyDllList {
 public:
  // Removes only the node whose name matches exactly. The destructor calls it with nodeName(this)
  // after deleting that node's list.
  void Remove(const char* pszName) { RemoveExact(pszName); }
};

// Process-wide: functions of several threads may register at once.
std::mutex& registryLock() {
  // This one lock guards the panel registry, the lists hung from its nodes and the active-function
  // vector. Function-local statics are initialised once, even when several threads arrive first.
  static std::mutex lock;
  return lock;
}
PanelRegistry& panelRegistry() {
  static PanelRegistry registry;
  return registry;
}
// Each object is appended at the end of construct and erased in the destructor, so the order is
// construction order.
std::vector<KyFunctionData*>& activeFunctions() {
  static std::vector<KyFunctionData*> functions;
  return functions;
}

// Names a registry node by the object's address in decimal, so a function at address 4096 gets
// "4096". The name stays unique only while the object lives, which is why the destructor removes
// its node.
KyString nodeName(const KyFunctionData* pFunction) {
  KyString name;
  name.Format("%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pFunction)));
  return name;
}

// Without a client application the mode is 0. Mode 5 makes Entry and Exit skip the parameter
// stream.
int startMode() {
  KyWinClientApp* pApp = KyGetClientApp();
  return pApp ? pApp->m_iStartMode : 0;
}

// A string resource of a module, or false when it has none.
bool loadModuleString(HMODULE hModule, UINT nId, KyString* pText) {
  // The resource handle is switched so that LoadString searches hModule. It is restored whether or
  // not the string was found, and *pText is left untouched on a miss.
  const HINSTANCE hOld = AfxGetResourceHandle();
  AfxSetResourceHandle(hModule);
  CString text;
  const BOOL found = text.LoadString(nId);
  AfxSetResourceHandle(hOld);
  if (found) *pText = text;
  return found;
}

}  // namespace

// Called from a call manager's bundle. The KyLockableResource base has already taken the first
// lock and registered the object.
KyFunctionData::KyFunctionData(KyFncParameter* pParameter, KyLocalVariable* pLocals, const char* pszPanelLibrary,
                               const char* pszImplementationName, const char* pszFunctionName,
                               DWORD dwGeneratorBuild, DWORD dwSecond)
    : m_dwGeneratorBuild(dwGeneratorBuild), m_dwSecond(dwSecond), m_pLocals(pLocals) {
  construct(pParameter, pszPanelLibrary, pszImplementationName, pszFunctionName);
}

KyFunctionData::KyFunctionData(KyLocalVariable* pLocals, const char* pszPanelLibrary,
                               const char* pszImplementationName, const char* pszFunctionName,
                               DWORD dwGeneratorBuild, DWORD dwSecond)
    : m_dwGeneratorBuild(dwGeneratorBuild), m_dwSecond(dwSecond), m_pLocals(pLocals) {
  // Runs without a bundle: there is no caller, no library and no location, and the blocks stay
  // null until GetInput or GetOutput make them.
  construct(nullptr, pszPanelLibrary, pszImplementationName, pszFunctionName);
}

void KyFunctionData::construct(KyFncParameter* pParameter, const char* pszPanelLibrary,
                               const char* pszImplementationName, const char* pszFunctionName) {
  m_PanelLibraryName = pszPanelLibrary;
  m_ImplementationName = pszImplementationName;
  m_FunctionName = pszFunctionName;
  // The lockable name is the panel library, or, without one, the implementation name plus a
  // suffix. For example, implementation "Calc" gives "Calc_NoResources".
  m_Name = m_PanelLibraryName;
  if (m_Name.IsEmpty()) {
    m_Name = pszImplementationName;
    m_Name += "_NoResources";
  }
  m_pParameter = pParameter;
  if (pParameter) {
    // The callee fields of the bundle point back here. The destructor clears m_pCallee again if
    // the bundle still names this object.
    m_pCaller = pParameter->m_pCaller;
    m_pIn = pParameter->m_pIn;
    m_pOut = pParameter->m_pOut;
    pParameter->m_pCallee = this;
    pParameter->m_fCalleeMade = 1;
    // A top-level call keeps its returned status in this function's own locals. GetLocals makes
    // the locals when the constructor received none.
    if (!m_pCaller) pParameter->m_pReturnedStatus = &GetLocals()->m_ReturnedStatus;
    // The caller's input block is referenced through a separate pointer because Entry may later
    // replace m_pIn. The destructor releases it with Dereference(0).
    if (m_pIn) {
      m_pIn->AddReference();
      m_pReferencedIn = m_pIn;
    }
    // Keeps the caller locked while this function lives. The destructor unlocks it.
    if (m_pCaller) m_pCaller->Lock();
    m_pParentPanel = pParameter->m_pParentPanel;
    m_pFunctionLibrary = pParameter->m_pLibrary;
    m_pLocation = pParameter->m_pLocation;
  }
  // The library is loaded before NameApplication, so pszGetName can already return the panel title
  // read from it.
  if (!m_PanelLibraryName.IsEmpty()) loadPanelLibrary();
  if (m_pFunctionLibrary) {
    KyCallMgr::NameApplication(pszGetName());
  }
  // Build 721 is at least 210, so it counts as new generation and Entry goes through BindInput.
  m_fNewGeneration = m_dwGeneratorBuild >= kNewGenerationBuild;
  // A manual-reset event that starts signalled: a new function is idle.
  m_hEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  std::lock_guard<std::mutex> guard(registryLock());
  activeFunctions().push_back(this);
}

void KyFunctionData::loadPanelLibrary() {
  // The node of this function when it owns a function library, else of the
  // nearest caller that owns one. Without any, the library is this
  // function's alone.
  const KyFunctionData* pOwner = this;
  while (pOwner && !pOwner->m_pFunctionLibrary) pOwner = pOwner->m_pCaller;
  // The key within a node's list, for example "Calc" becomes "CALC.PNL".
  KyString key(m_PanelLibraryName);
  key += ".PNL";
  key.MakeUpper();
  KyDllList* pList = nullptr;
  if (pOwner) {
    std::lock_guard<std::mutex> guard(registryLock());
    const KyString name = nodeName(pOwner);
    pList = static_cast<KyDllList*>(panelRegistry().Find(name));
    // Only an owner creates its own node. When the owner is a caller without a node, pList stays
    // null and the library below is loaded privately.
    if (!pList && pOwner == this) {
      pList = new KyDllList;
      auto* pNode = new KyListNode(name);
      pNode->SetCurrent(pList);
      panelRegistry().Add(pNode);
    }
    if (pList) {
      if (pOwner == this) m_pDllList = pList;
      m_pPanelLibrary = static_cast<KyDLL*>(pList->Find(key));
      // A shared library already listed is locked only by a function that owns a function library
      // or has no caller. These are the functions whose destructor walks m_pDllList and unlocks
      // every library in it.
      if (m_pPanelLibrary && (m_pFunctionLibrary || !m_pCaller)) m_pPanelLibrary->Lock();
    }
  }
  // When no listed library was found, the library is loaded here.
  if (!m_pPanelLibrary) {
    // Loaded outside the lock: loading may show a message box.
    m_pPanelLibrary = new KyDLL(m_PanelLibraryName, ".PNL");
    // A newly loaded library joins the node's list, so later callees under the same owner find it
    // by key instead of loading it again.
    if (pList) {
      std::lock_guard<std::mutex> guard(registryLock());
      auto* pNode = new KyListNode(key);
      pNode->SetCurrent(m_pPanelLibrary);
      pList->Add(pNode);  // its first lock is released by the node's owner
    } else {
      m_fOwnPanelLibrary = true;
    }
  }
  // GetModule gives null when the load failed. The names then stay as passed in.
  if (HMODULE hModule = m_pPanelLibrary->GetModule()) {
    loadModuleString(hModule, kStringImplementationName, &m_ImplementationName);
    loadModuleString(hModule, kStringFunctionName, &m_FunctionName);
    loadModuleString(hModule, kStringPanelTitle, &m_PanelTitle);
  }
}

KyFunctionData::~KyFunctionData() {
  // The panel goes first, while its library is still loaded; it detaches
  // itself on the way.
  delete m_pPanel;
  // Exit runs before the locals and blocks are released because writing the parameters reads their
  // variables.
  Exit();
  // Variables first registered by this function forget it.
  for (int i = 0; i < m_FunctionVariables.GetCount(); ++i)
    if (KyRTDIFncVarMap* pMap = m_FunctionVariables.At(i); pMap && pMap->m_pVariable && pMap->m_pVariable->m_pOwner == this)
      pMap->m_pVariable->m_pOwner = nullptr;
  // Blocks this function made itself are its own; the caller's blocks stay
  // the caller's (it may go on using them after this function ends).
  if (m_pReferencedIn) m_pReferencedIn->Dereference(0);
  // Only blocks made by GetInput or GetOutput are dereferenced with 1. The output block is skipped
  // when it is the same block as the input, so it is never dereferenced twice.
  if (m_fOwnIn && m_pIn) m_pIn->Dereference(1);
  if (m_fOwnOut && m_pOut && m_pOut != m_pIn) m_pOut->Dereference(1);
  if (m_pCaller) m_pCaller->UnLock();
  delete m_pLocals;
  m_pLocals = nullptr;
  // The title is still set here, so the name unregistered is the same one registered in construct.
  KyCallMgr::NameApplication(nullptr, pszGetName());

  // A node owner unlocks every library in its list that is still locked, then deletes the list and
  // removes its node under the same lock.
  if (m_pDllList) {
    std::lock_guard<std::mutex> guard(registryLock());
    for (KyListNode* pNode = m_pDllList->GetHead(); pNode; pNode = pNode->GetNext()) {
      auto* pLibrary = static_cast<KyDLL*>(pNode->GetCurrent());
      if (pLibrary->fIsLocked()) pLibrary->UnLock();
    }
    delete m_pDllList;
    panelRegistry().Remove(nodeName(this));
  } else if (m_fOwnPanelLibrary && m_pPanelLibrary) {
    m_pPanelLibrary->UnLock();
  }
  if (m_pFunctionLibrary) m_pFunctionLibrary->UnLock();
  if (m_hEvent) CloseHandle(m_hEvent);
  delete m_pStream;
  // Nothing may reach this object through its bundle any more.
  if (m_pParameter && m_pParameter->m_pCallee == this) m_pParameter->m_pCallee = nullptr;
  std::lock_guard<std::mutex> guard(registryLock());
  auto& functions = activeFunctions();
  // The erase-remove idiom drops every entry equal to this pointer.
  functions.erase(std::remove(functions.begin(), functions.end(), this), functions.end());
}

// Returns a copy, so the caller can iterate it without holding the lock.
std::vector<KyFunctionData*> KyFunctionData::GetActiveFunctions() {
  std::lock_guard<std::mutex> guard(registryLock());
  return activeFunctions();
}

// A block made here is marked as owned, and the destructor dereferences it.
KyParamVariable* KyFunctionData::GetInput() {
  if (!m_pIn) {
    m_pIn = new KyParamVariable;
    m_fOwnIn = true;
  }
  return m_pIn;
}

KyParamVariable* KyFunctionData::GetOutput() {
  if (!m_pOut) {
    m_pOut = new KyParamVariable;
    m_fOwnOut = true;
  }
  return m_pOut;
}

KyLocalVariable* KyFunctionData::GetLocals() {
  if (!m_pLocals) m_pLocals = new KyLocalVariable;
  return m_pLocals;
}

// The base version keeps the function's own input block unchanged.
KyParamVariable* KyFunctionData::BindInput(KyParamVariable*, KyParamVariable* pOwnInput) { return pOwnInput; }

KyRTDIArray<KyRTDIFnc>* KyFunctionData::GetFunctionTable() {
  if (!m_fFunctionsRegistered) {
    // The flag is set before the registrar runs, so a call back into this getter from the
    // registrar returns the table instead of recursing.
    m_fFunctionsRegistered = true;  // before: the registrar adds through this call
    RegisterFunctions();
  }
  return &m_Functions;
}

KyRTDIArray<KyRTDIVar>* KyFunctionData::GetVariableTable() {
  if (!m_fVariablesRegistered) {
    m_fVariablesRegistered = true;
    RegisterVariables();
  }
  return &m_Variables;
}

KyRTDIArray<KyRTDIFld>* KyFunctionData::GetFieldTable() {
  if (!m_fFieldsRegistered) {
    m_fFieldsRegistered = true;
    RegisterFields();
  }
  return &m_Fields;
}

KyRTDIArray<KyRTDIFncVarMap>* KyFunctionData::GetFunctionVariableTable() {
  if (!m_fFunctionVariablesRegistered) {
    m_fFunctionVariablesRegistered = true;
    // Variable maps point at variable and field records: register those first.
    GetVariableTable();
    GetFieldTable();
    RegisterFunctionVariables();
  }
  return &m_FunctionVariables;
}

const char* KyFunctionData::pszGetName() const {
  // Both strings are members, so the pointer stays valid while the object lives and the string is
  // unchanged.
  return m_PanelTitle.IsEmpty() ? m_FunctionName.c_str() : m_PanelTitle.c_str();
}

int KyFunctionData::IsValid(KyFunctionData* pFunction, int iInCount, int iOutCount, const char* pszName,
                            DWORD dwBuild) {
  // A null function fails without touching any bundle.
  if (!pFunction) return 0;
  // Only an exact build is accepted: both 720 and 722 are refused, with a message that names both
  // builds.
  if (dwBuild != kGeneratorBuild) {
    pFunction->m_fValid = 0;
    const char* pszImplementation = pFunction->m_ImplementationName;
    KyString text = KyFormatMessageId(KyMsgGeneratorBuild, {pszName, pszImplementation});
    text += KyFormatMessageId(KyMsgGeneratorBuildIs, {pszName, pszImplementation, static_cast<int>(dwBuild)});
    text += KyFormatMessageId(KyMsgGeneratorBuildNeeded, {static_cast<int>(kGeneratorBuild)});
    text += KyFormatMessageId(KyMsgRegenerate);
    KyShowMessageBox(text);
    return pFunction->refuseRun();
  }
  // The valid flag is set before the checks below, so a function refused for its parameter count
  // or its panel library still reads as valid.
  pFunction->m_fValid = 1;
  // GetInput and GetOutput make the blocks when none came with the bundle, so the counts are
  // checked against real blocks.
  if (!KyParamVariable::CheckParams(pFunction->GetInput(), iInCount, pFunction->GetOutput(), iOutCount)) {
    KyShowMessageBox(KyFormatMessageId(KyMsgParameterCount, {pszName}));
    return pFunction->refuseRun();
  }
  // The panel library's own load showed why it failed.
  if (!pFunction->m_PanelLibraryName.IsEmpty() &&
      !(pFunction->m_pPanelLibrary && pFunction->m_pPanelLibrary->GetModule()))
    return pFunction->refuseRun();
  // The build matched, the parameter counts checked out, and a named panel library has a module.
  return 1;
}

int KyFunctionData::refuseRun() {
  // Without a bundle there is nothing to mark, and the result is simply 0.
  if (m_pParameter) m_pParameter->m_fCalleeRefused = 1;
  return 0;
}

int KyFunctionData::Entry() {
  // Makes sure both blocks exist before they are streamed or bound.
  GetInput();
  GetOutput();
  // Called functions take the locations configured for them.
  KyRTDI::RefreshLocations(this, 0);
  // A function with no caller, outside start mode 5, reads its inputs from the stream. A failed
  // read marks the bundle as refused.
  if (!m_pCaller && startMode() != 5) {
    KyStream* pStream = GetParameterStream();
    if (pStream) pStream->BeginRead();
    return streamParameters(false) ? 1 : refuseRun();
  }
  // Reached by called functions and in mode 5. When BindInput returns another block, that block
  // replaces the input, and an input block made by GetInput is dereferenced once.
  if (m_fNewGeneration) {
    KyParamVariable* pOwn = BindInput(m_pParameter ? m_pParameter->m_pIn : nullptr, m_pIn);
    if (pOwn && pOwn != m_pIn) {
      if (m_fOwnIn) m_pIn->Dereference(1);
      m_fOwnIn = false;  // the generated class's block is its own
      m_pIn = pOwn;
    }
  }
  return 1;
}

int KyFunctionData::Exit() {
  // Only a function with no caller, outside mode 5, writes anything. No stream counts as success.
  if (m_pCaller || startMode() == 5) return 1;
  KyStream* pStream = GetParameterStream();
  if (!pStream) return 1;
  pStream->BeginWrite();
  return streamParameters(true);
}

int KyFunctionData::streamParameters(bool fWriting) {
  KyStream* pStream = GetParameterStream();
  if (!pStream) return 1;
  KyRTDIArray<KyRTDIFncVarMap>* pMaps = GetFunctionVariableTable();
  for (int i = 0; i < pMaps->GetCount(); ++i) {
    const KyRTDIFncVarMap* pMap = pMaps->At(i);
    if (!pMap || !pMap->m_pVariable || !pMap->m_pVar) continue;
    const char cClass = pMap->m_pVar->m_cVarClass;
    // Reading takes only class 'I' variables; writing takes both 'I' and 'O'.
    if (!(cClass == 'I' || (fWriting && cClass == 'O'))) continue;
    KyRTDIArray<KyRTDIVarFldMap>* pFields = pMap->m_pVariable->GetRTDIFldArray();
    for (int f = 0; f < pFields->GetCount(); ++f) {
      const KyRTDIVarFldMap* pFieldMap = pFields->At(f);
      if (!pFieldMap || !pFieldMap->m_pField) continue;
      KyStreamField field;
      field.pField = pFieldMap->m_pField;
      // Without a field record the type defaults to 'c' with length 0.
      field.cType = pFieldMap->m_pFld ? pFieldMap->m_pFld->m_cType : 'c';
      field.iLength = pFieldMap->m_pFld ? pFieldMap->m_pFld->m_wLength : 0;
      field.cVarClass = cClass;
      field.cUsage = pFieldMap->m_cUsage;
      // Type 's' fields are skipped after the record is built, in both directions.
      if (field.cType == 's') continue;
      // Type 'b' fields get large-object handling only when the function has a location. It
      // happens before Put on writing and after Get on reading.
      const bool largeObject = field.cType == 'b' && m_pLocation;
      if (fWriting) {
        if (largeObject) pStream->LargeObject(field);
        pStream->Put(field);
      } else {
        pStream->Get(field);
        if (largeObject) pStream->LargeObject(field);
      }
      // Stops at the first failure and returns 0. Fields already streamed are not undone.
      if (pStream->HasFailed()) return 0;
    }
  }
  return 1;
}

KyStream* KyFunctionData::GetParameterStream() {
  // Made once, for the start mode current at the first call.
  if (!m_pStream) m_pStream = KyCreateParameterStream(startMode());
  return m_pStream;
}

void KyFunctionData::Return() {
  // The flag stays set until ClearReturned.
  m_fReturned = 1;
  if (m_pPanel) m_pPanel->PanelReturn();
}

void KyFunctionData::SetPanel(KyPanel* pPanel) {
  // A panel without a window is deleted, and the function stays as it was. The caller must not use
  // the pointer afterwards.
  if (pPanel && !pPanel->hHandle()) {
    delete pPanel;
    return;
  }
  // The panel is attached only when the panel library has a module.
  if (m_pPanelLibrary && m_pPanelLibrary->GetModule()) {
    m_pPanel = pPanel;
    m_pParentPanel = pPanel;
    // The panel lock is taken once, however often SetPanel is called.
    if (pPanel && !m_fPanelLock) {
      Lock();
      m_fPanelLock = true;
    }
  }
}

void KyFunctionData::releasePanelLock() {
  // Does nothing when the lock is not held, so calling it twice releases only once.
  if (!m_fPanelLock) return;
  m_fPanelLock = false;
  UnLock();
}

void KyFunctionData::DetachPanel(KyPanel* pPanel) {
  if (m_pPanel == pPanel) {
    m_pPanel = nullptr;
    releasePanelLock();
  }
  if (m_pParentPanel == pPanel) m_pParentPanel = nullptr;
}

void KyFunctionData::ReleaseHandler(KyEvtHandler* pHandler) {
  if (!pHandler) return;
  // Both sides are compared as KyEvtHandler pointers.
  if (m_pComHandler && static_cast<KyEvtHandler*>(m_pComHandler) == pHandler) m_pComHandler = nullptr;
  if (m_pPanel && static_cast<KyEvtHandler*>(m_pPanel) == pHandler) DetachPanel(m_pPanel);
}

void KyFunctionData::ReleaseLockForUnload() {
  // A function whose bundle is still set, or that holds no lock, keeps what it holds.
  if (!fIsLocked() || m_pParameter) return;
  for (KyFunctionData* pFunction : GetActiveFunctions())
    if (pFunction != this && pFunction->m_pCaller == this) return;
  // Gives up exactly one lock.
  UnLock();
}

void KyFunctionData::PanelWindowGone(KyPanel* pPanel) {
  // Only the panel lock is released here; m_pPanel stays set until DetachPanel.
  if (pPanel && m_pPanel == pPanel) releasePanelLock();
}

void KyFunctionData::SetDatabaseConnectionName(const char* pszName, int fMake, int iKind) {
  m_ConnectionName = pszName;
  if (!fMake) return;
  // The call manager that owns the location comes first, then the thread's own.
  KyCallMgr* pCallMgr = m_pLocation && m_pLocation->m_pOwner ? m_pLocation->m_pOwner : KyCallMgr::GetCallMgr();
  KyCallServices& services = KyGetCallServices();
  if (!pCallMgr || !services.GetConnection) return;
  if (KyDatabaseConnection* pConnection = services.GetConnection(pCallMgr, m_ConnectionName, iKind)) {
    // Only the ODBC and OCI kinds become a default. Any other kind just gets or makes the
    // connection.
    if (iKind == KyDatabaseConnection::KindODBC) pCallMgr->m_pDefaultODBCConnection = pConnection;
    if (iKind == KyDatabaseConnection::KindOCI) pCallMgr->m_pDefaultOCIConnection = pConnection;
  }
}

const char* KyFunctionData::GetDatabaseConnectionName() {
  if (m_ConnectionName.IsEmpty()) {
    KyCallMgr* pCallMgr = m_pLocation && m_pLocation->m_pOwner ? m_pLocation->m_pOwner : KyCallMgr::GetCallMgr(FALSE);
    KyDatabaseConnection* pDefault = nullptr;
    // The ODBC default wins over the OCI default.
    if (pCallMgr) pDefault = pCallMgr->m_pDefaultODBCConnection ? pCallMgr->m_pDefaultODBCConnection : pCallMgr->m_pDefaultOCIConnection;
    if (pDefault) m_ConnectionName = pDefault->GetConnectionName();
  }
  return m_ConnectionName;
}

KyFncDataHandler::~KyFncDataHandler() {
  if (!m_pFunction) return;
  KyFncParameter* pParameter = m_pFunction->GetParameter();
  KyLocalVariable* pLocals = m_pFunction->GetLocals();
  // Only a non-empty returning status is copied, and only when the bundle holds a pointer for it.
  if (pParameter && pParameter->m_pReturnedStatus && !pLocals->m_ReturningStatus.IsEmpty())
    pParameter->m_pReturnedStatus->PutText(pLocals->m_ReturningStatus);
  // A new-generation function with a caller hands its own input block to BindInput on the way out.
  if (m_pFunction->IsNewGeneration() && m_pFunction->GetCaller() && pParameter)
    m_pFunction->BindInput(pParameter->m_pIn, m_pFunction->GetInput());
}
