// KyCall: one function location, and the call list.
#include "KyCall.h"

#include "KyDLL.h"
#include "KyProfile.h"
#include "KyRemoteInfo.h"

KyCallServices& KyGetCallServices() {
  // The function-local static is made on first use, so every subsystem and caller shares this one
  // instance.
  static KyCallServices services;
  return services;
}

KyCall::KyCall(KyCallMgr* pOwner, int iType, const char* pszImplementationName, const char* pszLocationName,
               const char* pszLibraryName)
    : m_pOwner(pOwner), m_ImplementationName(pszImplementationName), m_iType(iType),
      m_LocationName(pszLocationName), m_LibraryName(pszLibraryName) {}

KyCall::KyCall(const KyCall& location, int iType, const char* pszImplementationName, const char* pszLibraryName)
    : m_pLocationWord(location.m_pLocationWord), m_pOwner(location.m_pOwner), m_fSecondForm(1),
      m_ImplementationName(pszImplementationName), m_iType(iType), m_LocationName(location.m_LocationName),
      m_LibraryName(pszLibraryName) {}

KyCall::~KyCall() {
  // The library is the call manager's lockable resource: it goes with the
  // clean-up, which clears this pointer first when it deletes it.
  if (m_pLibrary && m_pLibrary->GetOwningCall() == this) m_pLibrary->SetOwningCall(nullptr);
  delete m_pBuiltIn;
  if (m_pRemoteCall && KyGetCallServices().DeleteRemoteCall) KyGetCallServices().DeleteRemoteCall(m_pRemoteCall);
  DeleteStoredProcedure();
}

void KyCall::DeleteStoredProcedure() {
  if (m_pStoredProcedure && KyGetCallServices().DeleteStoredProcedure)
    KyGetCallServices().DeleteStoredProcedure(m_pStoredProcedure);
  // The slot is cleared even without a service, so the later destructor call after the manager's
  // early release frees nothing twice.
  m_pStoredProcedure = nullptr;
}

void KyCall::Parse() {
  if (m_iType == 'C') {
    const KyString section = KyRemoteInfo::SectionName(m_LocationName.IsEmpty() ? "RemoteWinNT" : m_LocationName);
    const KyString transaction = KyGetProfileString(section, "Transaction", "No");
    // The comparisons are exact: "Required" gives 'R', while the default "No" or any other value
    // gives 'N'.
    m_cTransaction = transaction == "New" ? 'W' : transaction == "Required" ? 'R' : transaction == "Supported" ? 'S' : 'N';
    m_Environment = KyGetProfileString(section, "Environment", "");
    m_System = KyGetProfileString(section, "System", "");
    // A 'C' record loads no library, and Call refuses it with the transaction message.
    m_fRefused = 1;
    return;
  }
  m_fRefused = 0;
  LoadLibrary();
}

void KyCall::LoadLibrary() {
  if (m_LibraryName.IsEmpty()) return;
  KyString fileName(m_LibraryName);
  // ".DLL" is added unless the name has it already, in any case: "app.dll"
  // names APP.DLL, not APP.DLL.DLL.
  KyString upper(fileName);
  upper.MakeUpper();
  // A ".DLL" anywhere in the name counts: "app" becomes "app.DLL".
  if (upper.Find(".DLL") < 0) fileName += ".DLL";
  m_pLibrary = new KyDLL(fileName, nullptr);
  m_pLibrary->m_fFunctionLibrary = 1;
  m_pLibrary->ResolveEntry(m_ImplementationName, m_ImplementationName);
  // The back-pointer lets the clean-up clear m_pLibrary before deleting the library.
  m_pLibrary->SetOwningCall(this);
}

void KyCallNode::Replace(KyCall* pCall) {
  KyCall* pOld = GetCall();
  SetCurrent(pCall);
  // Storing the record a node already holds must not delete it.
  if (pOld != pCall) delete pOld;
}

void KyCallList::Delete(const char* pszName) {
  for (KyListNode* pNode = GetHead(); pNode; pNode = pNode->GetNext())
    if (pNode == m_pLastFound && pNode->GetName()->Compare(pszName ? pszName : "") == 0) m_pLastFound = nullptr;
  RemoveExact(pszName);
}

KyCall* KyCallList::Find(const char* pszImplementationName, const char* pszLocationName) {
  auto matches = [&](KyListNode* pNode) {
    const KyCall* pCall = static_cast<KyCallNode*>(pNode)->GetCall();
    return pCall && pCall->GetImplementationName() == pszImplementationName &&
           pCall->GetLocationName() == (pszLocationName ? pszLocationName : "");
  };
  if (m_pLastFound && matches(m_pLastFound)) return m_pLastFound->GetCall();
  for (KyListNode* pNode = GetHead(); pNode; pNode = pNode->GetNext()) {
    if (matches(pNode)) {
      m_pLastFound = static_cast<KyCallNode*>(pNode);
      return m_pLastFound->GetCall();
    }
  }
  return nullptr;
}

void KyCallList::Store(KyCall* pCall) {
  const KyString& name = pCall->GetImplementationName();
  // A name differing only in case replaces the old record rather than adding a second node.
  auto* pNode = static_cast<KyCallNode*>(FindNode(name, nullptr));
  if (pNode) {
    pNode->Replace(pCall);
  } else {
    pNode = new KyCallNode(name, pCall);
    Add(pNode);
  }
  m_pLastFound = pNode;
}

void KyCallList::DropLocation(const char* pszLocationName) {
  const KyString location(pszLocationName);
  bool removed = true;
  // Each removal frees the node being walked, so the walk restarts from the head until a full pass
  // removes nothing.
  while (removed) {
    removed = false;
    for (KyListNode* pNode = GetHead(); pNode; pNode = pNode->GetNext()) {
      const KyCall* pCall = static_cast<KyCallNode*>(pNode)->GetCall();
      if (pCall && pCall->GetLocationName() == location) {
        // Names are unique ignoring case, so the exact name removes this node.
        Delete(KyString(*pNode->GetName()));
        removed = true;
        break;
      }
    }
  }
}
