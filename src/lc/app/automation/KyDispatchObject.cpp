// KyDispatchObject: names and exceptions (reference counting and
// QueryInterface come from the layer's shared COM object helper).
#include "KyDispatchObject.h"

#include <strings.h>
#include <winnls.h>

#include <cstring>
#include <vector>

// IUnknown and IDispatch are both answered with this same pointer, because the class derives from
// IDispatch alone.
HRESULT KyDispatchObject::QueryInterface(REFIID riid, void** ppvObject) {
  return win32::com::answerQuery(riid, ppvObject, {{&IID_IUnknown, this}, {&IID_IDispatch, this}});
}

HRESULT KyDispatchObject::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT KyDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  // The out pointer is cleared so a caller never reads a stale interface after the failure.
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT KyDispatchObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  // Every slot starts as DISPID_UNKNOWN, so the parameter names, which this object cannot resolve,
  // stay unknown.
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  const std::string name = FromBstr(rgszNames[0]);
  for (const Member& m : m_Members) {
    // Compared without case on the ANSI text: "call" finds "Call"; the first matching member wins.
    if (strcasecmp(name.c_str(), m.pszName) == 0) {
      rgDispId[0] = m.id;
      // With parameter names the member's id is still filled in, but the call answers
      // DISP_E_UNKNOWNNAME because those names stay unknown.
      return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT KyDispatchObject::PutText(DISPPARAMS* pDispParams, std::string* pText) {
  if (!pDispParams || pDispParams->cArgs < 1 || !pDispParams->rgvarg) return DISP_E_BADPARAMCOUNT;
  VARIANT value;
  VariantInit(&value);
  // Any convertible argument becomes text, e.g. a VT_I4 of 42 gives "42"; the target was
  // initialised, so a failed conversion leaves nothing to clear.
  const HRESULT hr = VariantChangeType(&value, &pDispParams->rgvarg[0], 0, VT_BSTR);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  *pText = FromBstr(value.bstrVal);
  VariantClear(&value);
  return S_OK;
}

HRESULT KyDispatchObject::Raise(EXCEPINFO* pExcepInfo, WORD wCode, const char* pszDescription) {
  if (pExcepInfo) {
    // Zeroing leaves scode at 0 beside the non-zero wCode, as EXCEPINFO requires one of the two to
    // be zero, and clears fields the caller may have left set.
    std::memset(pExcepInfo, 0, sizeof *pExcepInfo);
    pExcepInfo->wCode = wCode;
    pExcepInfo->bstrDescription = ToBstr(pszDescription);
  }
  return DISP_E_EXCEPTION;
}

BSTR KyDispatchObject::ToBstr(const char* pszText) {
  const char* text = pszText ? pszText : "";
  // With a null buffer and -1 the call gives the needed size including the terminator: "abc" gives
  // 4.
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // At least one zeroed element, so a failed conversion still yields an empty BSTR instead of
  // reading an invalid buffer.
  std::vector<OLECHAR> wide(static_cast<size_t>(length > 0 ? length : 1), 0);
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  return SysAllocString(wide.data());
}

std::string KyDispatchObject::FromBstr(BSTR bstr) {
  if (!bstr) return std::string();
  const int length = WideCharToMultiByte(CP_ACP, 0, bstr, -1, nullptr, 0, nullptr, nullptr);
  // Same pattern in reverse; the std::string stops at the terminator, so an empty or failed
  // conversion gives "".
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), 0);
  if (length > 0) WideCharToMultiByte(CP_ACP, 0, bstr, -1, text.data(), length, nullptr, nullptr);
  return std::string(text.data());
}
