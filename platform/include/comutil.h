// The compiler's COM support classes for strings and variants.
//
// _bstr_t: a BSTR shared between copies by a reference count; the ANSI form
// (code page CP_ACP) is made when first asked for and kept with it. A null
// _bstr_t and an empty one compare equal.
//
// _variant_t: a VARIANT that owns its content (cleared at destruction and
// before every new value). Extractors change a copy to the asked type
// with VariantChangeType; a change that fails raises _com_error with its
// HRESULT. Extracted interface pointers carry a reference of their own.
//
// Wide text is OLECHAR (16-bit), never Linux's wchar_t. A Windows int and
// long are both LONG here: an int builds a VT_I4 value; __int64 (Linux's
// long) a VT_I8 one.
#pragma once

#include <comdef.h>
#include <oleauto.h>
#include <windows.h>

#ifdef __cplusplus

#include <cstring>

class _variant_t;

class _bstr_t {
 public:
  _bstr_t() noexcept = default;
  _bstr_t(const _bstr_t& other) noexcept : m_pData(other.m_pData) {
    if (m_pData) ++m_pData->references;
  }
  _bstr_t(const char* psz) : m_pData(psz ? new Data(fromAnsi(psz)) : nullptr) {}
  _bstr_t(const OLECHAR* psz) : m_pData(psz ? new Data(allocate(psz, length(psz))) : nullptr) {}
  // fCopy false: the BSTR is taken over and freed with the last copy.
  _bstr_t(BSTR bstr, bool fCopy) : m_pData(bstr ? new Data(fCopy ? allocate(bstr, SysStringLen(bstr)) : bstr) : nullptr) {}
  _bstr_t(const _variant_t& value);
  ~_bstr_t() { release(); }

  _bstr_t& operator=(const _bstr_t& other) noexcept {
    if (other.m_pData) ++other.m_pData->references;
    release();
    m_pData = other.m_pData;
    return *this;
  }
  _bstr_t& operator=(const char* psz) { return *this = _bstr_t(psz); }
  _bstr_t& operator=(const OLECHAR* psz) { return *this = _bstr_t(psz); }
  _bstr_t& operator=(const _variant_t& value);

  _bstr_t& operator+=(const _bstr_t& other) { return *this = *this + other; }
  friend _bstr_t operator+(const _bstr_t& left, const _bstr_t& right) {
    const UINT a = left.length(), b = right.length();
    BSTR joined = SysAllocStringLen(nullptr, a + b);
    if (!joined) _com_issue_error(E_OUTOFMEMORY);
    if (a) std::memcpy(joined, left.wide(), a * sizeof(OLECHAR));
    if (b) std::memcpy(joined + a, right.wide(), b * sizeof(OLECHAR));
    return _bstr_t(joined, false);
  }

  operator const OLECHAR*() const noexcept { return wide(); }
  operator OLECHAR*() const noexcept { return wide(); }
  // The text in the ANSI code page; null for a null _bstr_t.
  operator const char*() const { return ansi(); }
  operator char*() const { return ansi(); }
  bool operator!() const noexcept { return !wide(); }

  // Ordinal comparison of the 16-bit units; a prefix sorts first.
  int compare(const _bstr_t& other) const noexcept {
    const UINT a = length(), b = other.length();
    for (UINT i = 0; i < a && i < b; ++i)
      if (wide()[i] != other.wide()[i]) return wide()[i] < other.wide()[i] ? -1 : 1;
    return a == b ? 0 : a < b ? -1 : 1;
  }
  bool operator==(const _bstr_t& other) const noexcept { return compare(other) == 0; }
  bool operator!=(const _bstr_t& other) const noexcept { return compare(other) != 0; }
  bool operator<(const _bstr_t& other) const noexcept { return compare(other) < 0; }
  bool operator>(const _bstr_t& other) const noexcept { return compare(other) > 0; }
  bool operator<=(const _bstr_t& other) const noexcept { return compare(other) <= 0; }
  bool operator>=(const _bstr_t& other) const noexcept { return compare(other) >= 0; }

  unsigned int length() const noexcept { return wide() ? SysStringLen(wide()) : 0; }
  // A new BSTR the caller frees (fCopy), or the one held.
  BSTR copy(bool fCopy = true) const {
    if (!wide()) return nullptr;
    return fCopy ? allocate(wide(), length()) : wide();
  }
  void Assign(BSTR bstr) { *this = _bstr_t(bstr, true); }
  void Attach(BSTR bstr) { *this = _bstr_t(bstr, false); }
  // The BSTR leaves this object (which becomes null); only when unshared.
  BSTR Detach() {
    if (!m_pData) return nullptr;
    if (m_pData->references > 1) _com_issue_error(E_POINTER);
    BSTR bstr = m_pData->wide;
    m_pData->wide = nullptr;
    release();
    return bstr;
  }
  // The held BSTR slot for a callee to fill (the old text is freed).
  BSTR& GetBSTR() { return data().wide; }
  BSTR* GetAddress() {
    Data& d = data();
    SysFreeString(d.wide);
    d.wide = nullptr;
    d.clearAnsi();
    return &d.wide;
  }

 private:
  struct Data {
    explicit Data(BSTR bstr) : wide(bstr) {}
    ~Data() {
      SysFreeString(wide);
      clearAnsi();
    }
    void clearAnsi() {
      delete[] narrow;
      narrow = nullptr;
    }
    BSTR wide;
    char* narrow = nullptr;
    unsigned long references = 1;
  };

  static UINT length(const OLECHAR* psz) {
    UINT n = 0;
    while (psz[n]) ++n;
    return n;
  }
  static BSTR allocate(const OLECHAR* pch, UINT n) {
    BSTR bstr = SysAllocStringLen(pch, n);
    if (!bstr) _com_issue_error(E_OUTOFMEMORY);
    return bstr;
  }
  static BSTR fromAnsi(const char* psz) {
    const int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (n <= 0) _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
    BSTR bstr = allocate(nullptr, static_cast<UINT>(n - 1));
    MultiByteToWideChar(CP_ACP, 0, psz, -1, bstr, n);
    return bstr;
  }

  BSTR wide() const noexcept { return m_pData ? m_pData->wide : nullptr; }
  char* ansi() const {
    if (!m_pData || !m_pData->wide) return nullptr;
    if (!m_pData->narrow) {
      const int units = static_cast<int>(length());
      const int n = WideCharToMultiByte(CP_ACP, 0, m_pData->wide, units, nullptr, 0, nullptr, nullptr);
      if (n < 0 || (units && n == 0)) _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
      m_pData->narrow = new char[static_cast<size_t>(n) + 1];
      if (n) WideCharToMultiByte(CP_ACP, 0, m_pData->wide, units, m_pData->narrow, n, nullptr, nullptr);
      m_pData->narrow[n] = '\0';
    }
    return m_pData->narrow;
  }
  Data& data() {
    if (!m_pData) m_pData = new Data(nullptr);
    return *m_pData;
  }
  void release() noexcept {
    if (m_pData && --m_pData->references == 0) delete m_pData;
    m_pData = nullptr;
  }

  Data* m_pData = nullptr;
};

class _variant_t : public VARIANT {
 public:
  _variant_t() noexcept { VariantInit(this); }
  _variant_t(const VARIANT& value) { copyFrom(value); }
  _variant_t(const VARIANT* p) {
    if (!p) _com_issue_error(E_POINTER);
    copyFrom(*p);
  }
  _variant_t(const _variant_t& other) { copyFrom(other); }
  // fCopy false: the value is taken over and the source left VT_EMPTY.
  _variant_t(VARIANT& value, bool fCopy) {
    if (fCopy) {
      copyFrom(value);
    } else {
      std::memcpy(static_cast<VARIANT*>(this), &value, sizeof(VARIANT));
      value.vt = VT_EMPTY;
    }
  }
  // vt: VT_I2 or VT_BOOL.
  _variant_t(short value, VARTYPE vt = VT_I2) {
    VariantInit(this);
    if (vt == VT_BOOL) {
      this->vt = VT_BOOL;
      boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vt == VT_I2) {
      this->vt = VT_I2;
      iVal = value;
    } else {
      _com_issue_error(E_INVALIDARG);
    }
  }
  // vt: VT_I4, VT_INT, VT_ERROR or VT_BOOL.
  _variant_t(LONG value, VARTYPE vt = VT_I4) {
    VariantInit(this);
    switch (vt) {
      case VT_I4: lVal = value; break;
      case VT_INT: intVal = value; break;
      case VT_ERROR: scode = value; break;
      case VT_BOOL: boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; break;
      default: _com_issue_error(E_INVALIDARG);
    }
    this->vt = vt;
  }
  _variant_t(float value) noexcept : _variant_t() { set(VT_R4, fltVal, value); }
  // vt: VT_R8 or VT_DATE.
  _variant_t(double value, VARTYPE vt = VT_R8) : _variant_t() {
    if (vt != VT_R8 && vt != VT_DATE) _com_issue_error(E_INVALIDARG);
    this->vt = vt;
    dblVal = value;
  }
  _variant_t(const CY& value) noexcept : _variant_t() { set(VT_CY, cyVal, value); }
  _variant_t(const _bstr_t& text) : _variant_t() {
    bstrVal = text.copy();
    vt = VT_BSTR;
  }
  _variant_t(const OLECHAR* psz) : _variant_t(_bstr_t(psz)) {}
  _variant_t(const char* psz) : _variant_t(_bstr_t(psz)) {}
  // A reference is added unless fAddRef is false (the caller's is taken).
  _variant_t(IDispatch* p, bool fAddRef = true) noexcept : _variant_t() {
    if (p && fAddRef) p->AddRef();
    set(VT_DISPATCH, pdispVal, p);
  }
  _variant_t(IUnknown* p, bool fAddRef = true) noexcept : _variant_t() {
    if (p && fAddRef) p->AddRef();
    set(VT_UNKNOWN, punkVal, p);
  }
  _variant_t(bool value) noexcept : _variant_t() { set(VT_BOOL, boolVal, value ? VARIANT_TRUE : VARIANT_FALSE); }
  _variant_t(const DECIMAL& value) noexcept : _variant_t() {
    decVal = value;
    vt = VT_DECIMAL;
  }
  _variant_t(BYTE value) noexcept : _variant_t() { set(VT_UI1, bVal, value); }
  _variant_t(char value) noexcept : _variant_t() { set(VT_I1, cVal, value); }
  _variant_t(unsigned short value) noexcept : _variant_t() { set(VT_UI2, uiVal, value); }
  _variant_t(ULONG value) noexcept : _variant_t() { set(VT_UI4, ulVal, value); }
  _variant_t(__int64 value) noexcept : _variant_t() { set(VT_I8, llVal, value); }
  _variant_t(ULONGLONG value) noexcept : _variant_t() { set(VT_UI8, ullVal, value); }
  ~_variant_t() { VariantClear(this); }

  _variant_t& operator=(const _variant_t& other) {
    if (this != &other) *this = static_cast<const VARIANT&>(other);
    return *this;
  }
  _variant_t& operator=(const VARIANT& value) {
    if (&value == static_cast<VARIANT*>(this)) return *this;
    check(VariantCopy(this, &value));
    return *this;
  }
  template <class T>
  _variant_t& operator=(const T& value) {
    _variant_t other(value);
    return *this = other;
  }

  // The value changed to the extractor's type; _com_error when it cannot.
  operator short() const { return as(VT_I2).iVal; }
  operator LONG() const { return as(VT_I4).lVal; }
  operator ULONG() const { return as(VT_UI4).ulVal; }
  operator unsigned short() const { return as(VT_UI2).uiVal; }
  operator BYTE() const { return as(VT_UI1).bVal; }
  operator char() const { return as(VT_I1).cVal; }
  operator float() const { return as(VT_R4).fltVal; }
  operator double() const { return as(VT_R8).dblVal; }
  operator bool() const { return as(VT_BOOL).boolVal != VARIANT_FALSE; }
  operator __int64() const { return as(VT_I8).llVal; }
  operator ULONGLONG() const { return as(VT_UI8).ullVal; }
  operator CY() const { return as(VT_CY).cyVal; }
  operator DECIMAL() const { return as(VT_DECIMAL).decVal; }
  operator _bstr_t() const { return _bstr_t(as(VT_BSTR).bstrVal, true); }
  operator IDispatch*() const { return withReference(as(VT_DISPATCH).pdispVal); }
  operator IUnknown*() const { return withReference(as(VT_UNKNOWN).punkVal); }

  // Equal types and values (VarCmp); values of different types differ.
  bool operator==(const VARIANT& other) const {
    if (vt != other.vt) return false;
    if (vt == VT_EMPTY || vt == VT_NULL) return true;
    VARIANT left = *this, right = other;  // VarCmp reads, never frees
    return VarCmp(&left, &right, 0, 0) == VARCMP_EQ;
  }
  bool operator!=(const VARIANT& other) const { return !(*this == other); }

  void Clear() { check(VariantClear(this)); }
  void ChangeType(VARTYPE type, const _variant_t* pSource = nullptr) {
    check(VariantChangeType(this, pSource ? pSource : this, 0, type));
  }
  void Attach(VARIANT& value) {
    Clear();
    std::memcpy(static_cast<VARIANT*>(this), &value, sizeof(VARIANT));
    value.vt = VT_EMPTY;
  }
  VARIANT Detach() noexcept {
    VARIANT value = *this;
    vt = VT_EMPTY;
    return value;
  }
  void SetString(const char* psz) { *this = _variant_t(psz); }

 private:
  static void check(HRESULT hr) {
    if (FAILED(hr)) _com_issue_error(hr);
  }
  template <class Member, class Value>
  void set(VARTYPE type, Member& member, Value value) noexcept {
    member = value;
    vt = type;
  }
  void copyFrom(const VARIANT& value) {
    VariantInit(this);
    check(VariantCopy(this, &value));
  }
  // This value, or a copy changed to the type.
  _variant_t as(VARTYPE type) const {
    _variant_t changed;
    check(VariantChangeType(&changed, this, 0, type));
    return changed;
  }
  template <class I>
  static I* withReference(I* p) {
    if (p) p->AddRef();
    return p;
  }
};

inline _bstr_t::_bstr_t(const _variant_t& value) : _bstr_t(value.operator _bstr_t()) {}
inline _bstr_t& _bstr_t::operator=(const _variant_t& value) { return *this = _bstr_t(value); }

#endif
