// VARIANTs that tests pass as arguments and property values. The caller
// owns a text variant's BSTR (VariantClear frees it).
#pragma once

#include <oleauto.h>

namespace kytest {

inline VARIANT numberVariant(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

inline VARIANT textVariant(const char16_t* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(value));
  return v;
}

}  // namespace kytest
