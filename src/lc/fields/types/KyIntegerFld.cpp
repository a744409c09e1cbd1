// The integer fields' text forms.
#include "KyIntegerFld.h"

#include <charconv>

template <class Derived, class T>
CString KyIntegerFld<Derived, T>::strGetText() const {
  char text[24];  // the longest 64-bit value and its sign
  // The last byte stays free for the terminator, and the 23 bytes before it hold the longest
  // 64-bit text, "-9223372036854775808" (20 characters).
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, this->m_Value);
  *end = '\0';
  return CString(text);
}

template <class Derived, class T>
void KyIntegerFld<Derived, T>::PutText(const char* pszText) {
  // The reading is passed through KyClampInteger<T> rather than a plain cast, so an out-of-range
  // number is not cut down to T's low bits.
  this->m_Value = KyClampInteger<T>(KyReadInteger(pszText));
}

template <class Derived, class T>
void KyIntegerFld<Derived, T>::PutIntlText(const char* pszText) {
  this->m_Value = KyClampInteger<T>(KyReadInteger(KyNumberFromIntlText(pszText)));
}

// These four definitions match the header's extern template declarations, so the members are
// compiled only here.
template class KyIntegerFld<KyByteFld, BYTE>;
template class KyIntegerFld<KyIntFld, SHORT>;
template class KyIntegerFld<KyLongFld, LONG>;
template class KyIntegerFld<KyLLongFld, __int64>;
