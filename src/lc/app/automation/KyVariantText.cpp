// ANSI texts to and from BSTRs through the ANSI code page.
#include "KyVariantText.h"

#include <winnls.h>

// An empty result stands for both a null BSTR and a zero-length one, and no conversion is
// attempted for either.
CString KyBstrToText(BSTR bstr) {
  CString text;
  const int length = bstr ? static_cast<int>(SysStringLen(bstr)) : 0;
  if (length == 0) return text;
  // This first call has a null buffer and zero size, so it only measures the ANSI bytes needed. It
  // returns 0 on failure, which leaves the text empty.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, bstr, length, nullptr, 0, nullptr, nullptr);
  if (bytes > 0) {
    WideCharToMultiByte(CP_ACP, 0, bstr, length, text.GetBuffer(bytes), bytes, nullptr, nullptr);
    // The length is set from the converted byte count. The explicit source length means no
    // terminating null was converted.
    text.ReleaseBuffer(bytes);
  }
  return text;
}

BSTR KyTextToBstr(const CString& text) {
  const int length = text.GetLength();
  const int chars = length ? MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0) : 0;
  // With a null source, SysAllocStringLen gives chars characters plus a terminator. An empty text
  // gives an empty BSTR, not a null one.
  BSTR bstr = SysAllocStringLen(nullptr, static_cast<UINT>(chars));
  if (bstr && chars) MultiByteToWideChar(CP_ACP, 0, text, length, bstr, chars);
  return bstr;
}

HRESULT KyCheckParameterArray(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(psa, &vt)) || vt != VT_VARIANT) return DISP_E_BADVARTYPE;
  // Only the element type and dimension count are checked, not the bounds.
  return SafeArrayGetDim(psa) == 1 ? S_OK : DISP_E_BADINDEX;
}
