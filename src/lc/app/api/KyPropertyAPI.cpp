// KyPropertyAPI: the static face of the thread's property atoms.
#include "KyPropertyAPI.h"

#include "KyAppContext.h"
#include "KyAtomInterface.h"
#include "KyCharFld.h"

namespace {

// The same lookup as KyUserAPI::pGetCurrentFncData: the function stored by PrepareAPICall, or null
// when there is no context.
KyFunctionData* currentFunction() {
  KyAppContext* pContext = KyAppContext::Current();
  return pContext ? pContext->m_pCurrentFunction : nullptr;
}

}  // namespace

int KyPropertyAPI::GetValue(CString& value, const char* pszProperty, int iIndex1, int iIndex2) {
  // The value is emptied first, so without an atom interface the caller gets an empty string.
  value.Empty();
  KyAtomInterface* pAtoms = KyAtomInterface::Current();
  if (!pAtoms) return 0;
  KyCharFld text;
  const int result = pAtoms->GetValue(text, pszProperty, iIndex1, iIndex2, currentFunction());
  // The text is copied out whatever result the interface gives.
  value = text.GetString();
  return result;
}

int KyPropertyAPI::GetValue(KyComFld& field, const char* pszProperty, int iIndex1, int iIndex2) {
  KyAtomInterface* pAtoms = KyAtomInterface::Current();
  // Without an atom interface the field is left untouched and 0 is returned.
  return pAtoms ? pAtoms->GetComValue(field, pszProperty, iIndex1, iIndex2, currentFunction()) : 0;
}

int KyPropertyAPI::SetValue(const char* pszValue, const char* pszProperty, int iIndex1, int iIndex2) {
  KyAtomInterface* pAtoms = KyAtomInterface::Current();
  return pAtoms ? pAtoms->SetValue(pszValue, pszProperty, iIndex1, iIndex2, currentFunction()) : 0;
}

int KyPropertyAPI::SetValue(KyComFld& field, const char* pszProperty, int iIndex1, int iIndex2) {
  KyAtomInterface* pAtoms = KyAtomInterface::Current();
  // Unlike the other three, this call passes no current function to the interface.
  return pAtoms ? pAtoms->SetComValue(field, pszProperty, iIndex1, iIndex2) : 0;
}
