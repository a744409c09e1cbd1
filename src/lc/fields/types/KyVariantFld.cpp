// KyVariantFld: assignments, getters, text and PopulateField. The arrays
// of fields are in KyVariantFldArrays.cpp.
#include "KyVariantFld.h"

#include <winnls.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "KyCharFld.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"
#include "KyVariantDates.h"
#include "KyVariantText.h"

namespace {

// Owns a VARIANT for the length of a conversion.
struct Temporary {
  VARIANT v;
  // VariantInit leaves v as VT_EMPTY, so the destructor can always clear it. This holds even when
  // a conversion failed or an early return skipped it.
  Temporary() { VariantInit(&v); }
  // VariantClear frees whatever a conversion produced, such as a BSTR or an interface reference.
  // Because of this, the helpers need no cleanup on any return path.
  ~Temporary() { VariantClear(&v); }
};

// An integer field takes the value held at its range; text that is no
// number, objects and arrays empty it.
template <class Field>
void populateInteger(const VARIANT& value, Field& field, long long low, long long high) {
  // Worked example for a KyByteFld (low 0, high 255). VT_R8 300 converts to 300 and is held at
  // 255. The text "-5" gives -5 and is held at 0. Text that is no number fails both conversions
  // and empties the field.
  Temporary t;
  long long number = 0;
  HRESULT hr = VariantChangeType(&t.v, &value, 0, VT_I8);
  if (SUCCEEDED(hr)) {
    number = t.v.llVal < low ? low : t.v.llVal > high ? high : t.v.llVal;
  } else if (hr == DISP_E_OVERFLOW && SUCCEEDED(VariantChangeType(&t.v, &value, 0, VT_R8))) {
    number = t.v.dblVal < 0 ? low : high;
  } else {
    field.SetEmpty();
    return;
  }
  // number already lies within [low, high]. The callers pass the field's own range as these
  // bounds.
  field.SetValue(static_cast<typename Field::ValueType>(number));
  field.SetFieldState(KyStateValue);
}

template <class Field>
void populateReal(const VARIANT& value, Field& field, double limit) {
  Temporary t;
  if (FAILED(VariantChangeType(&t.v, &value, 0, VT_R8))) {
    field.SetEmpty();
    return;
  }
  // The magnitude is held at limit and the sign is kept. For a KySglFld, 1e300 becomes FLT_MAX,
  // and both -1e300 and -infinity become -FLT_MAX. A NaN fails the > test and passes through
  // unchanged.
  const double number = std::fabs(t.v.dblVal) > limit ? std::copysign(limit, t.v.dblVal) : t.v.dblVal;
  field.SetValue(static_cast<typename Field::ValueType>(number));
  field.SetFieldState(KyStateValue);
}

bool dateParts(const VARIANT& value, KyDateParts* parts) {
  Temporary t;
  // The conversion to VT_DATE accepts numbers and date text. A value it can't convert, or a date
  // KyPartsOfDate refuses, makes this false. The callers then empty the field.
  return SUCCEEDED(VariantChangeType(&t.v, &value, 0, VT_DATE)) && KyPartsOfDate(t.v.date, parts);
}

}  // namespace

// --- construction and the value's life ---

KyVariantFld::KyVariantFld() { VariantInit(&m_Value); }

// m_Value must be initialised before CastFrom, because CastFrom's reset calls VariantClear on it.
// The base is default-constructed. Only the value is copied: m_vtElement, m_lElements and every
// cache keep their defaults.
KyVariantFld::KyVariantFld(const KyVariantFld& other) : KyRTType() {
  VariantInit(&m_Value);
  CastFrom(other);
}

KyVariantFld& KyVariantFld::operator=(const KyVariantFld& other) {
  // CastFrom also returns at once for self, so this guard only skips the call.
  if (&other != this) CastFrom(other);
  return *this;
}

// The value, the text copies from GetCharArray and the GetLPWSTR text are owned and freed here.
// m_Unknowns holds no references and is not released.
KyVariantFld::~KyVariantFld() {
  VariantClear(&m_Value);
  for (BSTR text : m_Texts) SysFreeString(text);
  SysFreeString(m_WideText);
}

// reset leaves m_vtElement and m_lElements as they were. Only SetEmpty, CastFrom(SAFEARRAY*) and
// SetFromSafeArray change them. The state becomes KyStateValue even for an empty value.
void KyVariantFld::reset() {
  VariantClear(&m_Value);
  m_bFieldState = KyStateValue;
}

void KyVariantFld::SetEmpty() {
  reset();
  // Resetting the element type and count matters to arrayOf. arrayOf caps the number of elements
  // it reads by a nonzero m_lElements.
  m_vtElement = VT_EMPTY;
  m_lElements = 0;
}

bool KyVariantFld::changed(VARTYPE vt, VARIANT* out) const {
  // out is initialised first so that the caller's Temporary can clear it on every path. Source and
  // destination differ, so the stored value is never converted in place.
  VariantInit(out);
  return SUCCEEDED(VariantChangeType(out, &m_Value, 0, vt));
}

// --- from fields ---

void KyVariantFld::CastFrom(const KyVariantFld& other) {
  if (&other == this) return;
  VARIANT value;
  VariantInit(&value);
  // By value, whatever the source held by reference.
  if (FAILED(VariantCopyInd(&value, &other.m_Value))) VariantCopy(&value, &other.m_Value);
  // The copy is built before reset, so the old value is cleared only once the new one exists. The
  // struct assignment then hands the copy's ownership to m_Value, so value must not be cleared.
  reset();
  m_Value = value;
}

// prepare clears the old value and sets vt before the caller writes through the returned pointer.
// This way the write never lands in storage that VariantClear still has to free. Here [0] and *
// reach the same byte.
void KyVariantFld::CastFrom(const KyByteFld& field) { prepare(VT_UI1, &m_Value.bVal)[0] = field.GetValue(); }
void KyVariantFld::CastFrom(const KyIntFld& field) { *prepare(VT_INT, &m_Value.intVal) = field.GetValue(); }
void KyVariantFld::CastFrom(const KyLongFld& field) { *prepare(VT_I4, &m_Value.lVal) = field.GetValue(); }
void KyVariantFld::CastFrom(const KyLLongFld& field) { *prepare(VT_I8, &m_Value.llVal) = field.GetValue(); }
void KyVariantFld::CastFrom(const KySglFld& field) { *prepare(VT_R4, &m_Value.fltVal) = field.GetValue(); }
void KyVariantFld::CastFrom(const KyDblFld& field) { *prepare(VT_R8, &m_Value.dblVal) = field.GetValue(); }
// The long double narrows to double on assignment, because VT_R8 is the widest floating type a
// VARIANT holds.
void KyVariantFld::CastFrom(const KyLdblFld& field) { *prepare(VT_R8, &m_Value.dblVal) = field.GetValue(); }

// Exactly: a DECIMAL holds 28 digits; a number beyond that goes as text.
void KyVariantFld::CastFrom(const KyFixedDecFld& field) {
  Temporary text;
  text.v.vt = VT_BSTR;
  // The text is held by a Temporary, so it is freed on return. On the fallback, VariantCopy stores
  // its own copy.
  text.v.bstrVal = KyTextToBstr(field.strGetText());
  // reset must come first, because VariantChangeType writes into m_Value and it has to hold
  // nothing to free. A DECIMAL overflow leaves the text to the VariantCopy.
  reset();
  if (FAILED(VariantChangeType(&m_Value, &text.v, 0, VT_DECIMAL))) VariantCopy(&m_Value, &text.v);
}

void KyVariantFld::CastFrom(const KyCharFld& field) { *prepare(VT_BSTR, &m_Value.bstrVal) = KyTextToBstr(field.strGetText()); }

void KyVariantFld::CastFrom(const KyDateFld& field) {
  const tagODBCDATE d = field.GetValue();
  DATE serial = 0;
  // reset comes before the conversion so that parts KyDateOfParts refuses, such as year 0 or month
  // 13, leave the field VT_EMPTY rather than holding the old value.
  reset();
  if (KyDateOfParts({d.year, d.month, d.day, 0, 0, 0}, &serial)) *prepare(VT_DATE, &m_Value.date) = serial;
}

void KyVariantFld::CastFrom(const KyTimeFld& field) {
  const tagODBCTIME t = field.GetValue();
  DATE serial = 0;
  reset();
  // The time is placed on day 0, so the serial is only the fraction of a day. 06:00:00 gives 0.25
  // and 18:00:00 gives 0.75.
  if (KyDateOfParts({1899, 12, 30, t.hour, t.minute, t.second}, &serial)) *prepare(VT_DATE, &m_Value.date) = serial;
}

void KyVariantFld::CastFrom(const KyTimeStampFld& field) {
  const tagODBCTIMESTAMP s = field.GetValue();
  DATE serial = 0;
  reset();
  // Only whole seconds are passed on. Any fraction of a second the timestamp holds is dropped.
  if (KyDateOfParts({s.year, s.month, s.day, s.hour, s.minute, s.second}, &serial))
    *prepare(VT_DATE, &m_Value.date) = serial;
}

// --- from C and COM types ---

void KyVariantFld::CastFrom(unsigned char value) { *prepare(VT_UI1, &m_Value.bVal) = value; }
// The value pointed at is copied, not referenced. A null pointer empties the field. The other
// pointer overloads below work the same way.
void KyVariantFld::CastFrom(const unsigned char* p) { p ? CastFrom(*p) : SetEmpty(); }
void KyVariantFld::CastFrom(short value) { *prepare(VT_I2, &m_Value.iVal) = value; }
void KyVariantFld::CastFrom(const short* p) { p ? CastFrom(*p) : SetEmpty(); }
void KyVariantFld::CastFrom(unsigned short value) { *prepare(VT_UI2, &m_Value.uiVal) = value; }
void KyVariantFld::CastFrom(const unsigned short* p) { p ? CastFrom(*p) : SetEmpty(); }
void KyVariantFld::CastFrom(int value) { *prepare(VT_INT, &m_Value.intVal) = value; }
void KyVariantFld::CastFrom(const int* p) { p ? CastFrom(*p) : SetEmpty(); }
void KyVariantFld::CastFrom(unsigned int value) { *prepare(VT_UINT, &m_Value.uintVal) = value; }
void KyVariantFld::CastFrom(const unsigned int* p) { p ? CastFrom(*p) : SetEmpty(); }
void KyVariantFld::CastFrom(long value) {
  // Where long is 64 bits, a value such as 3000000000 fails this test and goes to VT_I8. Where
  // long is 32 bits, the test always holds.
  if (value >= INT32_MIN && value <= INT32_MAX)
    *prepare(VT_I4, &m_Value.lVal) = static_cast<LONG>(value);
  else
    *prepare(VT_I8, &m_Value.llVal) = value;
}
void KyVariantFld::CastFrom(unsigned long value) {
  if (value <= UINT32_MAX)
    *prepare(VT_UI4, &m_Value.ulVal) = static_cast<ULONG>(value);
  else
    *prepare(VT_UI8, &m_Value.ullVal) = value;
}
void KyVariantFld::CastFrom(float value) { *prepare(VT_R4, &m_Value.fltVal) = value; }
void KyVariantFld::CastFrom(const float* p) { p ? CastFrom(*p) : SetEmpty(); }
void KyVariantFld::CastFrom(double value) { *prepare(VT_R8, &m_Value.dblVal) = value; }
void KyVariantFld::CastFrom(const double* p) { p ? CastFrom(*p) : SetEmpty(); }
void KyVariantFld::CastFrom(long long value) { *prepare(VT_I8, &m_Value.llVal) = value; }
void KyVariantFld::CastFrom(unsigned long long value) { *prepare(VT_UI8, &m_Value.ullVal) = value; }
void KyVariantFld::CastFrom(const CY& value) { *prepare(VT_CY, &m_Value.cyVal) = value; }
void KyVariantFld::CastFrom(const DECIMAL& value) {
  reset();
  m_Value.decVal = value;
  m_Value.vt = VT_DECIMAL;  // after the DECIMAL: its reserved word is the type
}
// The character is stored as a plain number. strGetText has no case for VT_UI2 and gives empty
// text for it. Text conversions such as GetLPWSTR give its digits, not the character.
void KyVariantFld::CastFromWCHAR_T(WCHAR value) { *prepare(VT_UI2, &m_Value.uiVal) = value; }
void KyVariantFld::CastFromBSTR(const WCHAR* pszText) {
  reset();
  // A null pointer leaves the field VT_EMPTY, since reset already ran. PutText, by contrast,
  // stores an empty BSTR for null.
  if (!pszText) return;
  *prepare(VT_BSTR, &m_Value.bstrVal) = SysAllocString(pszText);
}
void KyVariantFld::CastFrom(const _bstr_t& text) {
  reset();
  // _bstr_t's operator! is true for a null BSTR, so a null text also ends as VT_EMPTY. copy()
  // allocates a new BSTR with the same length.
  if (!text) return;
  *prepare(VT_BSTR, &m_Value.bstrVal) = text.copy();
}
void KyVariantFld::CastFromSCODE(SCODE value) { *prepare(VT_ERROR, &m_Value.scode) = value; }
void KyVariantFld::CastFromBool(bool value) { *prepare(VT_BOOL, &m_Value.boolVal) = value ? VARIANT_TRUE : VARIANT_FALSE; }
void KyVariantFld::CastFrom(IDispatch* p) {
  if (p) p->AddRef();  // before the clear: it may be the one held
  *prepare(VT_DISPATCH, &m_Value.pdispVal) = p;
}
// The caller's slot is stored, not the interface. VariantClear doesn't release through it, so the
// caller keeps both the slot and its reference.
void KyVariantFld::CastFrom(IDispatch** pp) { *prepare(VT_BYREF | VT_DISPATCH, &m_Value.ppdispVal) = pp; }
void KyVariantFld::CastFrom(IUnknown* p) {
  if (p) p->AddRef();
  *prepare(VT_UNKNOWN, &m_Value.punkVal) = p;
}
void KyVariantFld::CastFrom(IUnknown** pp) { *prepare(VT_BYREF | VT_UNKNOWN, &m_Value.ppunkVal) = pp; }
void KyVariantFld::CastFrom(SAFEARRAY* psa) {
  SAFEARRAY* copy = nullptr;
  VARTYPE element = VT_EMPTY;
  // The type query and the copy both run before reset, so a failure of either sets copy to null
  // and the field ends VT_EMPTY. A null psa skips both and gives the same result.
  if (psa && (FAILED(SafeArrayGetVartype(psa, &element)) || FAILED(SafeArrayCopy(psa, &copy)))) copy = nullptr;
  reset();
  if (!copy) return;
  m_Value.vt = VT_ARRAY | element;
  m_Value.parray = copy;
  m_vtElement = element;
  LONG low = 0, high = -1;
  // Only the first dimension is counted. If the bound queries fail, the defaults 0 and -1 give a
  // count of 0.
  SafeArrayGetLBound(copy, 1, &low);
  SafeArrayGetUBound(copy, 1, &high);
  // Worked example: bounds 1 to 5 give 5 - 1 + 1 = 5 elements.
  m_lElements = static_cast<ULONG>(high - low + 1);
}
void KyVariantFld::CastFromVoid(void* p) { *prepare(VT_BYREF, &m_Value.byref) = p; }
void KyVariantFld::CastFrom(const VARIANT& value) {
  VARIANT copy;
  VariantInit(&copy);
  // When the copy fails, the field keeps its old value. This differs from the pointer overload
  // below, where null empties the field.
  if (FAILED(VariantCopy(&copy, &value))) return;
  reset();
  m_Value = copy;
}
void KyVariantFld::CastFrom(const VARIANT* p) { p ? CastFrom(*p) : SetEmpty(); }

// --- getters ---

#define KY_VARIANT_GETTER(Type, Name, Vt, Member) \
  Type KyVariantFld::Name() const {               \
    Temporary t;                                  \
    return changed(Vt, &t.v) ? static_cast<Type>(t.v.Member) : Type(); \
  }
// Each getter converts into a Temporary, so the stored value keeps its type. GetLong on the text
// "42" gives 42 and on "abc" gives 0. GetBool on any nonzero number gives VARIANT_TRUE, which is
// -1.
KY_VARIANT_GETTER(VARIANT_BOOL, GetBool, VT_BOOL, boolVal)
KY_VARIANT_GETTER(BYTE, GetByte, VT_UI1, bVal)
KY_VARIANT_GETTER(CHAR, GetChar, VT_I1, cVal)
KY_VARIANT_GETTER(SHORT, GetShort, VT_I2, iVal)
KY_VARIANT_GETTER(USHORT, GetUShort, VT_UI2, uiVal)
KY_VARIANT_GETTER(INT, GetInt, VT_INT, intVal)
KY_VARIANT_GETTER(UINT, GetUInt, VT_UINT, uintVal)
KY_VARIANT_GETTER(LONG, GetLong, VT_I4, lVal)
KY_VARIANT_GETTER(ULONG, GetULong, VT_UI4, ulVal)
KY_VARIANT_GETTER(FLOAT, GetFloat, VT_R4, fltVal)
KY_VARIANT_GETTER(double, GetDouble, VT_R8, dblVal)
KY_VARIANT_GETTER(DATE, GetDate, VT_DATE, date)
KY_VARIANT_GETTER(LONGLONG, GetLLong, VT_I8, llVal)
KY_VARIANT_GETTER(ULONGLONG, GetULLong, VT_UI8, ullVal)
#undef KY_VARIANT_GETTER

SCODE KyVariantFld::GetSCODE() const { return m_Value.vt == VT_ERROR ? m_Value.scode : GetLong(); }

DECIMAL KyVariantFld::GetDecimal() const {
  Temporary t;
  // DECIMAL{} is zero, the same answer the other getters give on failure.
  if (!changed(VT_DECIMAL, &t.v)) return DECIMAL{};
  DECIMAL value = t.v.decVal;
  // Inside a VARIANT, the DECIMAL's wReserved word lies where vt is, so the copy carries
  // VT_DECIMAL there. Zeroing it gives a plain DECIMAL.
  value.wReserved = 0;
  return value;
}

CY KyVariantFld::GetCurrency() {
  // VariantChangeType may convert in place. After success the field holds VT_CY, so later getters
  // convert from the currency, and strGetText gives empty text for it.
  if (FAILED(VariantChangeType(&m_Value, &m_Value, 0, VT_CY))) return CY{};
  return m_Value.cyVal;
}

const WCHAR* KyVariantFld::GetLPWSTR() {
  Temporary t;
  // The previous text is freed first, so a pointer from an earlier GetLPWSTR, GetBSTR or GetLPSTR
  // call is invalid after this call.
  SysFreeString(m_WideText);
  m_WideText = nullptr;
  if (changed(VT_BSTR, &t.v)) {
    m_WideText = t.v.bstrVal;
    VariantInit(&t.v);  // the cache owns the text now
  }
  // On failure a literal empty string comes back. It is not owned by the field and must not be
  // freed.
  return m_WideText ? m_WideText : u"";
}

const char* KyVariantFld::GetLPSTR() {
  GetLPWSTR();  // fills the cache of the wide text
  // The narrow text is built from the wide cache and kept in m_NarrowText. It lives until the next
  // GetLPSTR call.
  m_NarrowText = static_cast<const char*>(KyBstrToText(m_WideText));
  return m_NarrowText;
}

VARIANT* KyVariantFld::pGetVariant() {
  // The old value is cleared so that a callee writing a fresh VARIANT can't leak it. The field
  // owns whatever the callee writes.
  reset();
  return &m_Value;
}

IDispatch* KyVariantFld::pGetIDispatch() const {
  if (m_Value.vt == VT_DISPATCH) return m_Value.pdispVal;
  // A by-reference dispatch with a null slot pointer gives null. No reference is added on either
  // path.
  if (m_Value.vt == (VT_BYREF | VT_DISPATCH) && m_Value.ppdispVal) return *m_Value.ppdispVal;
  return nullptr;
}

IUnknown* KyVariantFld::pGetIUnknown() const {
  // IDispatch derives from IUnknown, and pdispVal and punkVal share storage, so a VT_DISPATCH also
  // answers here.
  if (m_Value.vt == VT_UNKNOWN || m_Value.vt == VT_DISPATCH) return m_Value.punkVal;
  if ((m_Value.vt == (VT_BYREF | VT_UNKNOWN) || m_Value.vt == (VT_BYREF | VT_DISPATCH)) && m_Value.ppunkVal)
    return *m_Value.ppunkVal;
  return nullptr;
}

// --- into fields ---

void KyVariantFld::PopulateField(KyByteFld& field) const { populateInteger(m_Value, field, 0, 255); }
// A KyIntFld takes the short range. For example, 40000 is held at 32767 and -40000 at -32768.
void KyVariantFld::PopulateField(KyIntFld& field) const { populateInteger(m_Value, field, SHRT_MIN, SHRT_MAX); }
void KyVariantFld::PopulateField(KyLongFld& field) const { populateInteger(m_Value, field, INT32_MIN, INT32_MAX); }
void KyVariantFld::PopulateField(KyLLongFld& field) const { populateInteger(m_Value, field, LLONG_MIN, LLONG_MAX); }
// A double beyond the float range is held at plus or minus FLT_MAX instead of becoming infinity on
// the cast.
void KyVariantFld::PopulateField(KySglFld& field) const { populateReal(m_Value, field, FLT_MAX); }
void KyVariantFld::PopulateField(KyDblFld& field) const { populateReal(m_Value, field, DBL_MAX); }
void KyVariantFld::PopulateField(KyLdblFld& field) const { populateReal(m_Value, field, DBL_MAX); }

// Through the exact decimal, so that every digit that fits is kept.
void KyVariantFld::PopulateField(KyFixedDecFld& field) const {
  Temporary exact, text;
  // The text of the exact DECIMAL goes to the field's PutText. Text that is no number, or a value
  // beyond DECIMAL's range, fails a step and empties the field.
  if (FAILED(VariantChangeType(&exact.v, &m_Value, 0, VT_DECIMAL)) ||
      FAILED(VariantChangeType(&text.v, &exact.v, 0, VT_BSTR))) {
    field.SetEmpty();
    return;
  }
  field.PutText(KyBstrToText(text.v.bstrVal));
}

void KyVariantFld::PopulateField(KyCharFld& field) const {
  Temporary t;
  if (!changed(VT_BSTR, &t.v)) {
    field.SetEmpty();
    return;
  }
  // PutText gets the converted text, so numbers arrive as their text and dates as their date text.
  field.PutText(KyBstrToText(t.v.bstrVal));
  field.SetFieldState(KyStateValue);
}

void KyVariantFld::PopulateField(KyDateFld& field) const {
  KyDateParts p;
  // A date field keeps only the calendar day, so the time of day is dropped. A serial of 0.75
  // gives the date of day 0.
  if (!dateParts(m_Value, &p)) return field.SetEmpty();
  field.SetValue({static_cast<SHORT>(p.year), static_cast<USHORT>(p.month), static_cast<USHORT>(p.day)});
  field.SetFieldState(KyStateValue);
}

void KyVariantFld::PopulateField(KyTimeFld& field) const {
  KyDateParts p;
  if (!dateParts(m_Value, &p)) return field.SetEmpty();
  // A time field keeps only the time of day, so the date is dropped. A serial of 1.5 gives
  // 12:00:00.
  field.SetValue({static_cast<USHORT>(p.hour), static_cast<USHORT>(p.minute), static_cast<USHORT>(p.second)});
  field.SetFieldState(KyStateValue);
}

void KyVariantFld::PopulateField(KyTimeStampFld& field) const {
  KyDateParts p;
  if (!dateParts(m_Value, &p)) return field.SetEmpty();
  field.SetValue({static_cast<SHORT>(p.year), static_cast<USHORT>(p.month), static_cast<USHORT>(p.day),
                  static_cast<USHORT>(p.hour), static_cast<USHORT>(p.minute), static_cast<USHORT>(p.second), 0});
  field.SetFieldState(KyStateValue);
}

void KyVariantFld::PopulateField(KyRTType* pField) const {
  if (!pField || (m_Value.vt & VT_ARRAY)) return;
  // VT_BYREF is masked off so that a by-reference date also takes the date path. VariantChangeType
  // in dateParts reads through the reference.
  const VARTYPE base = m_Value.vt & ~VT_BYREF;
  if (base == VT_DATE) {
    const CString text = pField->strGetText();
    // The target class is chosen by the field's current text, not by its type. A timestamp field
    // whose text has neither "-" nor ":", such as empty text, is left untouched. So is a field
    // whose text points to a class it doesn't belong to.
    const bool hyphen = text.Find('-') >= 0, colon = text.Find(':') >= 0;
    if (hyphen && colon) {
      if (auto* p = dynamic_cast<KyTimeStampFld*>(pField)) PopulateField(*p);
    } else if (hyphen) {
      if (auto* p = dynamic_cast<KyDateFld*>(pField)) PopulateField(*p);
    } else if (colon) {
      if (auto* p = dynamic_cast<KyTimeFld*>(pField)) PopulateField(*p);
    }
    return;
  }
  if (auto* pVariant = dynamic_cast<KyVariantFld*>(pField)) {
    // Another variant field takes a by-value copy through CastFrom. The branch above already
    // handled a date.
    pVariant->CastFrom(*this);
    return;
  }
  Temporary t;
  // A value with no text form, such as an interface, leaves the field unchanged.
  if (!changed(VT_BSTR, &t.v)) return;
  pField->PutText(KyBstrToText(t.v.bstrVal));
}

// --- text and comparison ---

CString KyVariantFld::strGetText() const {
  char buffer[64];
  switch (m_Value.vt) {
    // VT_I4 and VT_INT share 32-bit storage at the same offset, so lVal serves both types.
    case VT_I4: case VT_INT: std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(m_Value.lVal)); return buffer;
    case VT_UI1: std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(m_Value.bVal)); return buffer;
    // VT_R4 prints 7 significant digits and VT_R8 prints 15. For example, VT_R8 0.1 prints "0.1".
    case VT_R4: std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(m_Value.fltVal)); return buffer;
    case VT_R8: std::snprintf(buffer, sizeof buffer, "%.15g", m_Value.dblVal); return buffer;
    case VT_DATE: {
      KyDateParts p;
      if (!KyPartsOfDate(m_Value.date, &p)) return CString();
      // The format is fixed and doesn't depend on the locale, and every part is zero-padded. Year
      // 800 at 7:05 prints as "0800-..-.. 07:05:00".
      std::snprintf(buffer, sizeof buffer, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d", p.year, p.month, p.day, p.hour,
                    p.minute, p.second);
      return buffer;
    }
    case VT_BSTR: return KyBstrToText(m_Value.bstrVal);
    // Every other type gives empty text, including VT_I2, VT_I8, VT_BOOL, VT_CY, VT_DECIMAL and
    // VT_UI2.
    default: return CString();
  }
}

void KyVariantFld::PutText(const char* pszText) {
  // The BSTR is allocated before reset clears the old value. A null pointer gives an empty BSTR,
  // not VT_EMPTY.
  BSTR text = KyTextToBstr(pszText ? pszText : "");
  reset();
  m_Value.vt = VT_BSTR;
  m_Value.bstrVal = text;
}

bool KyVariantFld::operator==(const KyVariantFld& other) const {
  // The types must match exactly. VT_I4 5 and VT_INT 5 compare unequal even though VarCmp would
  // call them equal.
  if (m_Value.vt != other.m_Value.vt) return false;
  const VARTYPE vt = m_Value.vt;
  if (vt == VT_EMPTY || vt == VT_NULL) return true;
  // parray and byref share storage, so arrays and references are equal only when they point at the
  // same storage.
  if (vt & (VT_ARRAY | VT_BYREF)) return m_Value.byref == other.m_Value.byref;
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return m_Value.punkVal == other.m_Value.punkVal;
  if (vt == VT_ERROR) return m_Value.scode == other.m_Value.scode;
  // VarCmp with flags 0 compares text case-sensitively. A failing HRESULT is never VARCMP_EQ, so
  // it counts as unequal.
  return VarCmp(const_cast<VARIANT*>(&m_Value), const_cast<VARIANT*>(&other.m_Value), 0, 0) == VARCMP_EQ;
}
