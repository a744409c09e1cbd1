// KyOLEStream: automation arrays of VARIANT to and from fields.
#include "KyOLEStream.h"

#include "KyAppContext.h"
#include "KyMessage.h"
#include "KyVariantText.h"

KyOLEStream::KyOLEStream() {
  // Outside an automation call the context holds no arrays, and both streams read as empty.
  KyAppContext* pContext = KyAppContext::Current();
  init(pContext ? pContext->m_psaInput : nullptr, pContext ? pContext->m_psaOutput : nullptr);
}

KyOLEStream::KyOLEStream(SAFEARRAY* psaInput, SAFEARRAY* psaOutput) { init(psaInput, psaOutput); }

void KyOLEStream::init(SAFEARRAY* psaInput, SAFEARRAY* psaOutput) {
  m_psaInput = psaInput;
  m_psaOutput = psaOutput;
  // A missing array reads as an empty one (upper bound below lower).
  if (m_psaInput && (!check(SafeArrayGetLBound(m_psaInput, 1, &m_lInputLow), __LINE__) ||
                     !check(SafeArrayGetUBound(m_psaInput, 1, &m_lInputHigh), __LINE__)))
    m_lInputHigh = m_lInputLow - 1;
  // A failed bound query sets high to low - 1, so the count below is 0; check has already marked
  // the stream failed.
  if (m_psaOutput && (!check(SafeArrayGetLBound(m_psaOutput, 1, &m_lOutputLow), __LINE__) ||
                      !check(SafeArrayGetUBound(m_psaOutput, 1, &m_lOutputHigh), __LINE__)))
    m_lOutputHigh = m_lOutputLow - 1;
  // Example: bounds 1..3 count 3; the default 0..-1 counts 0.
  m_iInputCount = count(m_lInputLow, m_lInputHigh);
  m_iOutputCount = count(m_lOutputLow, m_lOutputHigh);
  // Both cursors start at their arrays' lower bounds.
  BeginRead();
}

int KyOLEStream::count(LONG lLow, LONG lHigh) {
  // Widened so that high - low + 1 cannot overflow a LONG; the result is clamped to 0..0x7FFFFFFF.
  const long long n = static_cast<long long>(lHigh) - lLow + 1;
  return n < 0 ? 0 : n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

bool KyOLEStream::check(HRESULT hr, int iLine) {
  // KyCheckHResult reports the failure with "Kyfnc" and the line; m_fFailed then makes HasFailed
  // true.
  if (KyCheckHResult(&hr, "Kyfnc", iLine)) return true;
  m_fFailed = 1;
  return false;
}

void KyOLEStream::BeginRead() {
  m_lInputIndex = m_lInputLow;
  m_lOutputIndex = m_lOutputLow;
}

int KyOLEStream::Get(const KyStreamField& field) {
  // An exhausted input, a missing array or a field without storage answers 0 without marking a
  // failure.
  if (!m_psaInput || m_lInputIndex > m_lInputHigh || !field.pField) return 0;
  // The array belongs to the caller, so its form is checked again on every element.
  if (!check(KyCheckParameterArray(m_psaInput), __LINE__)) return 0;
  VARIANT element, text;
  VariantInit(&element);
  VariantInit(&text);
  LONG index = static_cast<LONG>(m_lInputIndex);
  if (!check(SafeArrayGetElement(m_psaInput, &index, &element), __LINE__)) return 0;
  // Any element type becomes text, e.g. a VT_I4 of 7 gives "7"; the element is cleared before the
  // check, so a failure leaves nothing allocated.
  const HRESULT hr = VariantChangeType(&text, &element, 0, VT_BSTR);
  VariantClear(&element);
  if (!check(hr, __LINE__)) return 0;
  const CString narrow = KyBstrToText(text.bstrVal);
  VariantClear(&text);
  field.pField->PutText(narrow);
  // The cursor moves only after a successful read.
  ++m_lInputIndex;
  return 1;
}

int KyOLEStream::putText(SAFEARRAY* psa, LONG lIndex, const CString& text) {
  if (!check(KyCheckParameterArray(psa), __LINE__)) return 0;
  VARIANT value;
  VariantInit(&value);
  value.bstrVal = KyTextToBstr(text);
  // A null BSTR from the conversion is reported as out of memory.
  if (!value.bstrVal) return check(E_OUTOFMEMORY, __LINE__) ? 1 : 0;
  value.vt = VT_BSTR;
  // SafeArrayPutElement stores a copy, so the local BSTR is freed afterwards, whether or not the
  // store worked.
  const bool stored = check(SafeArrayPutElement(psa, &lIndex, &value), __LINE__);
  const bool cleared = check(VariantClear(&value), __LINE__);
  return stored && cleared ? 1 : 0;
}

int KyOLEStream::Put(const KyStreamField& field) {
  if (!field.pField) return 0;
  // Fields of class 'O' go to the output array and use its own cursor.
  if (field.cVarClass == 'O') {
    if (!m_psaOutput || m_lOutputIndex > m_lOutputHigh) return 0;
    return putText(m_psaOutput, static_cast<LONG>(m_lOutputIndex++), field.pField->strGetText());
  }
  if (!m_psaInput || m_lInputIndex > m_lInputHigh) return 0;
  // An 'I' field takes its input slot but writes nothing back, and answers 0.
  if (field.cVarClass == 'I') {
    ++m_lInputIndex;  // the caller's own input stays as it sent it
    return 0;
  }
  // A field of any other class writes its text back into the same input slot it was read from.
  return putText(m_psaInput, static_cast<LONG>(m_lInputIndex++), field.pField->strGetText());
}
