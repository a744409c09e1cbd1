// KyRTDI: the registrars of the design information.
#include "KyRTDI.h"

#include "KyCallMgr.h"
#include "KyComFld.h"
#include "KyFunctionData.h"
#include "KyVariable.h"

namespace {

// The display length of a number by its PC storage type.
WORD numberDisplayLength(char cPCType) {
  // Gives the display width of a number from its PC storage letter, for example 'i' gives 7 and
  // 'd' gives 18. An unknown letter gives 0, so such a field adds nothing to
  // KyRTDIGetVarDataLength except its extra bytes.
  switch (cPCType) {
    case 'i': return 7;
    case 'l': return 12;
    case 's': return 8;
    case 'f': return 30;
    case 'L': return 21;
    case 'b': return 5;
    case 'd': return 18;
    case 'e': return 20;
    default: return 0;
  }
}

}  // namespace

// AddFnc calls this when its system argument is '*'. Several language letters share one system:
// 'N', 'D' and 'I' all give 'N', and 'O' and 'W' both give 'W'. Any letter not listed gives '?'
// and does not fail.
char KyRTDI::SystemFromLanguage(char cLanguage) {
  switch (cLanguage) {
    case 'N': case 'D': case 'I': return 'N';
    case 'O': case 'W': return 'W';
    case 'H': return 'U';
    case 'J': return 'J';
    case '#': return '#';
    case 'Q': case 'R': case 'S': case 'V': return 'A';
    default: return '?';
  }
}

// Only 'b' and 'c' depend on the declared length. A 'c' field of length 10 shows 11 and a 'b'
// field shows its length. Dates, times and timestamps have fixed widths, numbers go by their PC
// type, and every other type gives 0.
void KyRTDIFld::ComputeDisplayLength() {
  switch (m_cType) {
    case 'b': m_wDisplayLength = m_wLength; break;
    case 'c': m_wDisplayLength = static_cast<WORD>(m_wLength + 1); break;
    case 'd': m_wDisplayLength = 11; break;
    case 't': m_wDisplayLength = 9; break;
    case 'z': m_wDisplayLength = 22; break;
    // A skipped field also loses the second length it was registered with, so
    // KyRTDIGetVarSecondLength counts nothing for it.
    case 's': m_wDisplayLength = 0; m_wLength2 = 0; break;
    case 'n': m_wDisplayLength = numberDisplayLength(m_cPCType); break;
    default: m_wDisplayLength = 0; break;
  }
}

// Builds a function record and hands it to the function table at iIndex. The table owns it and
// deletes any record already in that slot; a negative index deletes the new record at once. The
// design, implementation and library names are kept as the pointers given, so they must outlive
// the record.
void KyRTDI::AddFnc(KyFunctionData* pFunction, int iIndex, DWORD dwObjectId, const char* pszDesignName,
                    const char* pszImplementationName, char cType, char cLanguage, const char* pszLibraryName,
                    const char* pszLocationName, const char* pszConnectionName, char cSystem, void* pPointer) {
  // Null function data drops the registration before anything is allocated.
  if (!pFunction) return;
  auto* pRecord = new KyRTDIFnc(Function, dwObjectId, pszDesignName, pszImplementationName);
  pRecord->m_cType = cType;
  pRecord->m_cLanguage = cLanguage;
  pRecord->m_pszLibraryName = pszLibraryName;
  pRecord->m_LocationName = pszLocationName;
  pRecord->m_ConnectionName = pszConnectionName;
  // With '*' the system follows the language. Language 'D' with system '*' records 'N'; any other
  // system letter is stored as given.
  pRecord->m_cSystem = cSystem == '*' ? SystemFromLanguage(cLanguage) : cSystem;
  pRecord->m_pCallerPointer = pPointer;
  pFunction->GetFunctionTable()->Set(iIndex, pRecord);
}

void KyRTDI::AddFnc(KyFunctionData* pFunction, int iIndex, DWORD dwObjectId, const char* pszDesignName,
                    const char* pszImplementationName, char cType, char cLanguage, const char* pszLibraryName,
                    const char* pszLocationName, char cSystem, void* pPointer) {
  // This overload registers the function with a null connection name.
  AddFnc(pFunction, iIndex, dwObjectId, pszDesignName, pszImplementationName, cType, cLanguage, pszLibraryName,
         pszLocationName, nullptr, cSystem, pPointer);
}

// The scope pointer is kept as given. Occurrences of 0 mark a variable that is not an array:
// qualified names then carry no "[n]" suffix, and data lengths are not multiplied.
void KyRTDI::AddVar(KyFunctionData* pFunction, int iIndex, DWORD dwObjectId, const char* pszDesignName,
                    const char* pszImplementationName, char cVarClass, const char* pszScope, WORD wOccurrences) {
  if (!pFunction) return;
  auto* pRecord = new KyRTDIVar(Variable, dwObjectId, pszDesignName, pszImplementationName);
  pRecord->m_cVarClass = cVarClass;
  pRecord->m_pszScope = pszScope;
  pRecord->m_wOccurrences = wOccurrences;
  pFunction->GetVariableTable()->Set(iIndex, pRecord);
}

void KyRTDI::AddFld(KyFunctionData* pFunction, int iIndex, DWORD dwObjectId, const char* pszDesignName,
                    const char* pszImplementationName, char cType, char cPCType, char cAS400Type, char cSQLType,
                    WORD wLength, WORD wDecimals, WORD wLength2, WORD wDecimals2) {
  if (!pFunction) return;
  auto* pRecord = new KyRTDIFld(Field, dwObjectId, pszDesignName, pszImplementationName);
  pRecord->m_cType = cType;
  pRecord->m_cPCType = cPCType;
  pRecord->m_cAS400Type = cAS400Type;
  pRecord->m_cSQLType = cSQLType;
  pRecord->m_wLength = wLength;
  pRecord->m_wDecimals = wDecimals;
  pRecord->m_wLength2 = wLength2;
  pRecord->m_wDecimals2 = wDecimals2;
  // Must follow the assignments above, because it reads the type, the PC type and the length. For
  // type 's' it also overwrites the second length that was passed in.
  pRecord->ComputeDisplayLength();
  pFunction->GetFieldTable()->Set(iIndex, pRecord);
}

void KyRTDI::AddFld(KyFunctionData* pFunction, int iIndex, DWORD dwObjectId, const char* pszDesignName,
                    const char* pszImplementationName, char cType, char cPCType, char cAS400Type, WORD wLength,
                    WORD wDecimals, WORD wLength2, WORD wDecimals2) {
  // This overload stores 0 as the SQL type.
  AddFld(pFunction, iIndex, dwObjectId, pszDesignName, pszImplementationName, cType, cPCType, cAS400Type, 0, wLength,
         wDecimals, wLength2, wDecimals2);
}

// The design record is looked up here, not later. AddVar for iVarIndex must therefore come first;
// otherwise m_pVar stays null and qualified names lose the variable's name and occurrence.
void KyRTDI::AddFncVar(KyFunctionData* pFunction, KyVariable* pVariable, int iMapIndex, int iVarIndex,
                       WORD wOccurrence) {
  if (!pFunction) return;
  auto* pMap = new KyRTDIFncVarMap;
  pMap->m_pVariable = pVariable;
  pMap->m_pVar = pFunction->GetVariableTable()->At(iVarIndex);
  pMap->m_wOccurrence = wOccurrence;
  // Only the first function that maps a variable becomes its owner. AddVarFld and the
  // qualified-name lookups search that owner's tables only.
  if (pVariable && !pVariable->m_pOwner) pVariable->m_pOwner = pFunction;
  pFunction->GetFunctionVariableTable()->Set(iMapIndex, pMap);
}

// The field record is taken from the owner's field table by iFieldIndex. So AddFncVar must already
// have set the owner, and AddFld must already have filled that slot; otherwise the map has no
// record, and the field is left out of the variable's data lengths.
void KyRTDI::AddVarFld(KyVariable* pVariable, KyRTType* pField, int iMapIndex, int iFieldIndex, char cUsage,
                       WORD wNumber) {
  if (!pVariable) return;
  auto* pMap = new KyRTDIVarFldMap;
  pMap->m_pField = pField;
  // The field records are the owning function's.
  pMap->m_pFld = pVariable->m_pOwner ? pVariable->m_pOwner->GetFieldTable()->At(iFieldIndex) : nullptr;
  pMap->m_cUsage = cUsage;
  pMap->m_wNumber = wNumber;
  pVariable->GetRTDIFldArray()->Set(iMapIndex, pMap);
}

void KyRTDI::AddVarFld(KyVariable* pVariable, KyComFld& field, int iMapIndex, int iFieldIndex, char cUsage,
                       WORD wNumber) {
  if (!pVariable) return;
  // The pointer field wraps the COM field. The map first receives its raw pointer through the
  // general overload, and only then takes ownership.
  auto pointer = std::make_shared<KyComPtrFld>(field);
  AddVarFld(pVariable, pointer.get(), iMapIndex, iFieldIndex, cUsage, wNumber);
  // When the map was not stored (a negative iMapIndex), At gives null and the pointer field is
  // released as this function returns.
  if (KyRTDIVarFldMap* map = pVariable->GetRTDIFldArray()->At(iMapIndex)) map->m_pOwnField = std::move(pointer);
}

void KyRTDI::DumpVars(KyFunctionData* pFunction) {
  if (!pFunction) return;
  KyRTDIArray<KyRTDIFncVarMap>* maps = pFunction->GetFunctionVariableTable();
  for (int m = 0; m < maps->GetCount(); ++m) {
    const KyRTDIFncVarMap* map = maps->At(m);
    if (!map || !map->m_pVariable) continue;
    KyRTDIArray<KyRTDIVarFldMap>* fields = map->m_pVariable->GetRTDIFldArray();
    for (int f = 0; f < fields->GetCount(); ++f) static_cast<void>(fields->At(f));
  }
}

// GetCallMgr(FALSE) giving no manager leaves every record unchanged, even with fReload set.
void KyRTDI::RefreshLocations(KyFunctionData* pFunction, int fReload) {
  if (!pFunction) return;
  KyRTDIArray<KyRTDIFnc>* pFunctions = pFunction->GetFunctionTable();
  KyCallMgr* pCallMgr = KyCallMgr::GetCallMgr(FALSE);
  if (!pCallMgr) return;
  KyLocationList* pLocations = pCallMgr->GetLocationList();
  if (fReload) {
    while (KyListNode* pHead = pLocations->GetHead()) pLocations->Delete(*pHead->GetName());
    pLocations->Load();
  }
  for (int i = 0; i < pFunctions->GetCount(); ++i) {
    KyRTDIFnc* pRecord = pFunctions->At(i);
    if (!pRecord || !pRecord->m_pszImplementationName) continue;
    const char* pszLocation = pLocations->GetLocation(pRecord->m_pszImplementationName);
    // Records without an implementation name, or whose lookup finds no location or an empty one,
    // keep the location name AddFnc gave them.
    if (pszLocation && *pszLocation) pRecord->m_LocationName = pszLocation;
  }
}
