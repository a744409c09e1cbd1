// KySerializableRTDIVar: the parameters of a generated function's call.
#include "KySerializable.h"

#include <mscrt.h>

#include <cstring>

#include "KyAS400Conversion.h"
#include "KyAppContext.h"
#include "KyFunctionData.h"
#include "KyRTDI.h"
#include "KyVariable.h"

namespace {

constexpr int kOptionLegacyApiNames = 65;

bool same(const char* a, const char* b) { return a && b && _stricmp(a, b) == 0; }

bool startsWith(const char* text, const char* prefix) {
  return text && _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

bool endsWith(const char* text, const char* suffix) {
  const size_t n = text ? std::strlen(text) : 0, m = std::strlen(suffix);
  return n >= m && _stricmp(text + n - m, suffix) == 0;
}

bool legacyApiNames() {
  KyAppContext* pContext = KyAppContext::Current();
  return pContext && pContext->GetRunOptions()->fGetOption(kOptionLegacyApiNames);
}

// Whether a variable holds an API's input or output fields.
bool isApiBlock(const KyRTDIVar& var) {
  if (legacyApiNames()) {
    const char* name = var.m_pszDesignName;
    return same(name, "input") || same(name, "output") || endsWith(name, "/input") || endsWith(name, "/output");
  }
  return startsWith(var.m_pszImplementationName, "input") || startsWith(var.m_pszImplementationName, "output");
}

}  // namespace

KySerializableRTDIVar::KySerializableRTDIVar(KyFunctionData* pCaller, const char* pszProgram)
    : m_pCaller(pCaller), m_strProgram(pszProgram ? pszProgram : "") {
  collect();
}

void KySerializableRTDIVar::SetFunctionData(KyFunctionData* pCaller) {
  // A call repeated by the same caller finds the same fields: taking them
  // again (names compared without case, every field copied) was a good
  // part of a call's own work.
  if (pCaller == m_pCaller && pCaller && unchanged()) return;
  m_pCaller = pCaller;
  collect();
}

// Every entry of the function and variable tables by its pointer, and of
// the variables that gave fields every field with the letters and lengths
// its conversion goes by. Equal traces mean that every pointer the call
// holds is one of the caller's tables' as they are now: an entry that was
// replaced, or a caller that ended and another that took its place, shows
// as another pointer.
template <typename Sink>
void KySerializableRTDIVar::trace(Sink&& sink) const {
  auto value = [](auto v) { return static_cast<uintptr_t>(v); };
  auto pointer = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
  sink(pointer(m_pCaller));
  KyRTDIArray<KyRTDIFnc>* pFunctions = m_pCaller->GetFunctionTable();
  sink(value(pFunctions->GetCount()));
  for (int i = 0; i < pFunctions->GetCount(); ++i) {
    const KyRTDIFnc* pFnc = pFunctions->At(i);
    sink(pointer(pFnc));
    if (!pFnc) continue;
    sink(pointer(pFnc->m_pszDesignName));
    sink(pointer(pFnc->m_pszImplementationName) ^ value(static_cast<unsigned char>(pFnc->m_cType)));
  }
  // An API's blocks are told apart by the names the run option chooses.
  if (m_fApi) sink(value(legacyApiNames()));
  KyRTDIArray<KyRTDIFncVarMap>* pMaps = m_pCaller->GetFunctionVariableTable();
  sink(value(pMaps->GetCount()));
  for (int i = 0; i < pMaps->GetCount(); ++i) {
    const KyRTDIFncVarMap* pMap = pMaps->At(i);
    sink(pointer(pMap));
    if (!pMap) continue;
    sink(pointer(pMap->m_pVariable));
    sink(pointer(pMap->m_pVar));
    sink(value(pMap->m_wOccurrence));
    if (pMap->m_pVar) {
      sink(pointer(pMap->m_pVar->m_pszScope));
      sink(pointer(pMap->m_pVar->m_pszDesignName));
      sink(pointer(pMap->m_pVar->m_pszImplementationName) ^ value(static_cast<unsigned char>(pMap->m_pVar->m_cVarClass)));
    }
    if (static_cast<size_t>(i) >= m_Included.size() || !m_Included[static_cast<size_t>(i)] || !pMap->m_pVariable)
      continue;
    KyRTDIArray<KyRTDIVarFldMap>* pFields = pMap->m_pVariable->GetRTDIFldArray();
    sink(value(pFields->GetCount()));
    for (int f = 0; f < pFields->GetCount(); ++f) {
      const KyRTDIVarFldMap* pFieldMap = pFields->At(f);
      sink(pointer(pFieldMap));
      if (!pFieldMap) continue;
      sink(pointer(pFieldMap->m_pField));
      sink(pointer(pFieldMap->m_pFld));
      if (const KyRTDIFld* pFld = pFieldMap->m_pFld) {
        sink(value(static_cast<unsigned char>(pFld->m_cType)) | value(static_cast<unsigned char>(pFld->m_cPCType)) << 8 |
             value(static_cast<unsigned char>(pFld->m_cAS400Type)) << 16 |
             value(static_cast<unsigned char>(pFieldMap->m_cUsage)) << 24 | value(pFld->m_wLength) << 32 |
             value(pFld->m_wLength2) << 48);
        sink(value(pFld->m_wDisplayLength) | value(pFld->m_wDecimals) << 16 | value(pFld->m_wDecimals2) << 32);
      }
    }
  }
}

bool KySerializableRTDIVar::unchanged() const {
  size_t at = 0;
  bool same = true;
  trace([&](uintptr_t v) {
    same = same && at < m_Trace.size() && m_Trace[at] == v;
    ++at;
  });
  return same && at == m_Trace.size();
}

void KySerializableRTDIVar::collect() {
  m_Fields.clear();
  m_Entries.clear();
  m_iEntryCount = 0;
  m_fApi = 0;
  m_EntryLengths[0].clear();
  m_EntryLengths[1].clear();
  m_Included.clear();
  m_Trace.clear();
  if (!m_pCaller) return;
  // The called function's names; the program name when it is not listed.
  const char* design = m_strProgram;
  const char* implementation = m_strProgram;
  KyRTDIArray<KyRTDIFnc>* pFunctions = m_pCaller->GetFunctionTable();
  for (int i = 0; i < pFunctions->GetCount(); ++i) {
    const KyRTDIFnc* pFnc = pFunctions->At(i);
    if (pFnc && (same(pFnc->m_pszDesignName, m_strProgram) || same(pFnc->m_pszImplementationName, m_strProgram))) {
      design = pFnc->m_pszDesignName;
      implementation = pFnc->m_pszImplementationName;
      m_fApi = pFnc->m_cType == 'A';
      break;
    }
  }
  KyRTDIArray<KyRTDIFncVarMap>* pMaps = m_pCaller->GetFunctionVariableTable();
  m_Included.assign(static_cast<size_t>(pMaps->GetCount()), false);
  for (int i = 0; i < pMaps->GetCount(); ++i) {
    const KyRTDIFncVarMap* pMap = pMaps->At(i);
    if (!pMap || !pMap->m_pVariable || !pMap->m_pVar || pMap->m_wOccurrence != 0) continue;
    const KyRTDIVar& var = *pMap->m_pVar;
    if (var.m_cVarClass != 'P' && var.m_cVarClass != 'C') continue;
    const char* scope = var.m_pszScope;
    if (!same(scope, m_strProgram) && !same(scope, design) && !same(scope, implementation)) continue;
    const bool perField = m_fApi && isApiBlock(var);
    m_Included[static_cast<size_t>(i)] = true;
    KyRTDIArray<KyRTDIVarFldMap>* pFields = pMap->m_pVariable->GetRTDIFldArray();
    bool any = false;
    for (int f = 0; f < pFields->GetCount(); ++f) {
      const KyRTDIVarFldMap* pFieldMap = pFields->At(f);
      if (!pFieldMap || !pFieldMap->m_pField || !pFieldMap->m_pFld || pFieldMap->m_pFld->m_cType == 's') continue;
      Field field;
      field.stream.pField = pFieldMap->m_pField;
      field.stream.pRecord = pFieldMap->m_pFld;
      field.stream.cType = pFieldMap->m_pFld->m_cType;
      field.stream.iLength = pFieldMap->m_pFld->m_wDisplayLength;
      field.stream.cVarClass = var.m_cVarClass;
      field.stream.cUsage = pFieldMap->m_cUsage;
      field.cVarClass = var.m_cVarClass;
      if (perField && any) ++m_iEntryCount;
      any = true;
      m_Fields.push_back(field);
      m_Entries.push_back(m_iEntryCount);
    }
    ++m_iEntryCount;  // a variable without fields still has its (empty) entry
  }
  for (int fAS400 = 0; fAS400 < 2; ++fAS400) {
    std::vector<int>& lengths = m_EntryLengths[fAS400];
    lengths.assign(static_cast<size_t>(m_iEntryCount), 0);
    for (size_t i = 0; i < m_Fields.size(); ++i)
      lengths[static_cast<size_t>(m_Entries[i])] += FieldLength(m_Fields[i], fAS400);
  }
  trace([this](uintptr_t v) { m_Trace.push_back(v); });
}

int KySerializableRTDIVar::FieldLength(const Field& field, int fAS400) const {
  if (fAS400) return KyAS400WireLength(*field.stream.pRecord, m_fApi);
  return field.stream.cType == 'b' ? 6 : field.stream.iLength + 2;
}

void KySerializableRTDIVar::EntryLengths(int fAS400, std::vector<int>* pLengths) const {
  *pLengths = m_EntryLengths[fAS400 ? 1 : 0];
}

int KySerializableRTDIVar::Serialize(KyStream* pStream, int fWriting) {
  if (!pStream) return 0;
  for (const Field& field : m_Fields) {
    const bool largeObject = field.stream.cType == 'b';
    if (fWriting) {
      if (largeObject && !pStream->LargeObject(field.stream)) return 0;
      if (!pStream->Put(field.stream)) return 0;
    } else {
      if (!pStream->Get(field.stream)) return 0;
      if (largeObject && !pStream->LargeObject(field.stream)) return 0;
    }
  }
  return 1;
}
