// KyCOM_TXStream: state and value text pairs in arrays of VARIANT.
#include "KyCOM_TXStream.h"

#include <cstdlib>

#include "KyAppContext.h"
#include "KyMessage.h"
#include "KyVariantText.h"

namespace {

constexpr int kStateKept = 4;  // a state element of 4 leaves the field's state alone

// The usage that routes a field: the field's own when it is input or output
// only, else that of its variable (output block 'O', input block 'I').
char usageOf(const KyStreamField& field) {
  return field.cUsage == 'I' || field.cUsage == 'O' ? field.cUsage : field.cVarClass;
}

}  // namespace

KyCOM_TXStream::KyCOM_TXStream() {
  KyAppContext* pContext = KyAppContext::Current();
  init(pContext ? pContext->m_psaInput : nullptr, pContext ? pContext->m_psaOutput : nullptr);
}

KyCOM_TXStream::KyCOM_TXStream(SAFEARRAY* psaInput, SAFEARRAY* psaOutput) { init(psaInput, psaOutput); }

void KyCOM_TXStream::init(SAFEARRAY* psaInput, SAFEARRAY* psaOutput) {
  m_In.psa = psaInput;
  m_Out.psa = psaOutput;
  // Construction stops at the first failure: what follows stays unread.
  if (readBounds(m_In)) readBounds(m_Out);
  BeginRead();
}

bool KyCOM_TXStream::readBounds(Side& side) {
  if (!check(SafeArrayGetLBound(side.psa, 1, &side.lLower), __LINE__) ||
      !check(SafeArrayGetUBound(side.psa, 1, &side.lUpper), __LINE__))
    return false;
  side.fBounds = true;
  return true;
}

bool KyCOM_TXStream::check(HRESULT hr, int iLine) {
  if (KyCheckHResult(&hr, "KyCom_TXFnc", iLine)) return true;
  m_fFailed = 1;
  return false;
}

void KyCOM_TXStream::BeginRead() {
  m_fWriting = 0;
  m_In.lCursor = m_Out.lCursor = 0;
}

void KyCOM_TXStream::BeginWrite() {
  m_fWriting = 1;
  m_In.lCursor = m_Out.lCursor = 0;
}

bool KyCOM_TXStream::next(Side& side, LONG* plIndex) {
  const LONG k = side.lCursor++;
  // Counted wide: bounds near the highest index must not wrap round.
  const long long first = static_cast<long long>(side.lLower) + 2LL * k;
  if (!side.fBounds || k < 0 || first + 1 > side.lUpper) return false;
  *plIndex = static_cast<LONG>(first);
  return true;
}

int KyCOM_TXStream::Get(const KyStreamField& field) {
  if (!field.pField) return 0;
  return read(m_In, field);  // fixed mode: inputs come from the in-array
}

int KyCOM_TXStream::read(Side& side, const KyStreamField& field) {
  LONG index = 0;
  if (!next(side, &index) || !check(KyCheckParameterArray(side.psa), __LINE__)) return 0;
  CString texts[2];
  for (int i = 0; i < 2; ++i) {
    LONG at = index + i;
    VARIANT element, text;
    VariantInit(&element);
    VariantInit(&text);
    if (!check(SafeArrayGetElement(side.psa, &at, &element), __LINE__)) return 0;
    const HRESULT hr = VariantChangeType(&text, &element, 0, VT_BSTR);
    VariantClear(&element);
    if (!check(hr, __LINE__)) return 0;
    texts[i] = KyBstrToText(text.bstrVal);
    VariantClear(&text);
  }
  const int state = std::atoi(texts[0]);
  if ((state & 0xFFFF) != kStateKept) KyStreamSetFieldState(*field.pField, state);
  field.pField->PutText(texts[1]);
  return 1;
}

int KyCOM_TXStream::Put(const KyStreamField& field) {
  if (!field.pField) return 0;
  const char usage = usageOf(field);
  if (usage == 'O') return write(m_Out, field);
  if (usage == 'I') {
    LONG ignored = 0;
    next(m_In, &ignored);  // the caller's own input stays as it sent it
    return 0;
  }
  return write(m_In, field);
}

int KyCOM_TXStream::write(Side& side, const KyStreamField& field) {
  LONG index = 0;
  if (!next(side, &index) || !check(KyCheckParameterArray(side.psa), __LINE__)) return 0;
  CString state;
  state.Format("%d", static_cast<int>(field.pField->GetFieldState()));
  if (!putText(side.psa, index, state)) return 0;
  return putText(side.psa, index + 1, field.pField->strGetText()) ? 1 : 0;
}

bool KyCOM_TXStream::putText(SAFEARRAY* psa, LONG lIndex, const CString& text) {
  VARIANT value;
  VariantInit(&value);
  value.bstrVal = KyTextToBstr(text);
  if (!value.bstrVal) return check(E_OUTOFMEMORY, __LINE__);
  value.vt = VT_BSTR;
  const bool stored = check(SafeArrayPutElement(psa, &lIndex, &value), __LINE__);
  const bool cleared = check(VariantClear(&value), __LINE__);
  return stored && cleared;
}
