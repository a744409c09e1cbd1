// KyVariantFld and arrays: SAFEARRAYs made from arrays of fields, fields
// filled from SAFEARRAYs, and the array getters.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "KyCharFld.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"
#include "KyVariantFld.h"

// The element type of each class's arrays. Fixed decimals go as DECIMAL so
// that no digit that fits is lost.
template <> VARTYPE KyVariantFld::ElementType<KyByteFld>() { return VT_UI1; }
template <> VARTYPE KyVariantFld::ElementType<KyIntFld>() { return VT_INT; }
template <> VARTYPE KyVariantFld::ElementType<KyLongFld>() { return VT_I4; }
template <> VARTYPE KyVariantFld::ElementType<KyLLongFld>() { return VT_I8; }
template <> VARTYPE KyVariantFld::ElementType<KySglFld>() { return VT_R4; }
template <> VARTYPE KyVariantFld::ElementType<KyDblFld>() { return VT_R8; }
template <> VARTYPE KyVariantFld::ElementType<KyLdblFld>() { return VT_R8; }
template <> VARTYPE KyVariantFld::ElementType<KyFixedDecFld>() { return VT_DECIMAL; }
template <> VARTYPE KyVariantFld::ElementType<KyCharFld>() { return VT_BSTR; }
// Dates, times and timestamps all travel as VT_DATE. A time becomes the fraction of day 0.
template <> VARTYPE KyVariantFld::ElementType<KyDateFld>() { return VT_DATE; }
template <> VARTYPE KyVariantFld::ElementType<KyTimeFld>() { return VT_DATE; }
template <> VARTYPE KyVariantFld::ElementType<KyTimeStampFld>() { return VT_DATE; }
// A KyVariantFld array is VT_VARIANT, so each element keeps its own type.
template <> VARTYPE KyVariantFld::ElementType<KyVariantFld>() { return VT_VARIANT; }

namespace {

// Where SafeArrayPutElement finds a value of the type: the VARIANT itself,
// the BSTR or interface pointer, else the value member.
void* elementOf(VARIANT& value, VARTYPE vt) {
  switch (vt) {
    // SafeArrayPutElement takes a VARIANT element by address and copies it.
    case VT_VARIANT: return &value;
    // A BSTR or interface element is passed as the pointer itself. SafeArrayPutElement stores its
    // own copy or reference, so the caller's VariantClear can still free the original.
    case VT_BSTR: return value.bstrVal;
    case VT_UNKNOWN: case VT_DISPATCH: return value.punkVal;
    case VT_DECIMAL: return &value.decVal;
    // Every scalar member of the union starts at the same offset as llVal. That lets one address
    // serve bytes, integers, floats, doubles, dates and currency.
    default: return &value.llVal;
  }
}

// An element read into a variant of the array's element type (the caller
// clears it).
bool readElement(SAFEARRAY* psa, VARTYPE vt, LONG index, VARIANT* out) {
  VariantInit(out);
  // A VARIANT element is copied into out, and out's type comes from the element itself.
  if (vt == VT_VARIANT) return SUCCEEDED(SafeArrayGetElement(psa, &index, out));
  if (vt == VT_DECIMAL) {
    DECIMAL value{};
    if (FAILED(SafeArrayGetElement(psa, &index, &value))) return false;
    // vt is set after decVal, because the DECIMAL's first word overlays vt and would overwrite it.
    out->decVal = value;
    out->vt = VT_DECIMAL;
    return true;
  }
  // SafeArrayGetElement hands back a copy of a BSTR or a reference to an interface. out then owns
  // it, and the caller's VariantClear frees it.
  if (FAILED(SafeArrayGetElement(psa, &index, &out->llVal))) return false;
  out->vt = vt;
  return true;
}

// The element types whose elements a field of another class takes,
// converted as single values are.
bool convertible(VARTYPE vt) {
  // An array of any other element type fills only fields of the class that type belongs to. For
  // example, a VT_I8 array fills KyLLongFld fields but no KyLongFld, while a VT_I4 array fills
  // both.
  return vt == VT_BSTR || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_DATE || vt == VT_INT ||
         vt == VT_VARIANT;
}

template <class Field>
void fillFrom(const Field& field, KyVariantFld& single) {
  single.CastFrom(field);
}
// These plain overloads are preferred over the templates for KyVariantFld elements. They copy by
// assignment, because KyVariantFld has no PopulateField of its own class.
void fillFrom(const KyVariantFld& field, KyVariantFld& single) { single = field; }

template <class Field>
void fillInto(const KyVariantFld& single, Field& field) {
  single.PopulateField(field);
}
void fillInto(const KyVariantFld& single, KyVariantFld& field) { field = single; }

}  // namespace

// SetFromSafeArray builds the new vector and only then clears the old value. Each field becomes a
// single variant that is changed to the element type. SafeArrayCreateVector zero-fills, so an
// element that can't change stays zero or empty. For example, a KyFixedDecFld with more than 28
// digits is cast as text, fails the change to VT_DECIMAL, and leaves 0. A null pFields gives
// lCount empty elements. The count is recorded as lCount.
#define KY_VARIANT_ARRAY(Field)                                                                      \
  void KyVariantFld::SetFromSafeArray(const Field* pFields, ULONG lCount) {                          \
    const VARTYPE vt = ElementType<Field>();                                                         \
    SAFEARRAY* psa = SafeArrayCreateVector(vt, 0, lCount);                                           \
    if (!psa) return SetEmpty();                                                                     \
    for (ULONG i = 0; i < lCount && pFields; ++i) {                                                  \
      KyVariantFld single;                                                                           \
      fillFrom(pFields[i], single);                                                                  \
      VARIANT element;                                                                               \
      VariantInit(&element);                                                                         \
      if (vt == VT_VARIANT ? SUCCEEDED(VariantCopy(&element, &single.GetVariant()))                  \
                           : SUCCEEDED(VariantChangeType(&element, &single.GetVariant(), 0, vt))) {  \
        LONG index = static_cast<LONG>(i);                                                           \
        SafeArrayPutElement(psa, &index, elementOf(element, vt));                                    \
      }                                                                                              \
      VariantClear(&element);                                                                        \
    }                                                                                                \
    reset();                                                                                         \
    m_Value.vt = VT_ARRAY | vt;                                                                      \
    m_Value.parray = psa;                                                                            \
    m_vtElement = vt;                                                                                \
    m_lElements = lCount;                                                                            \
  }                                                                                                  \
  void KyVariantFld::PopulateFieldFromSafeArray(Field* pFields, ULONG lCount) const {                \
    if (!(m_Value.vt & VT_ARRAY) || !m_Value.parray || !pFields) return;                             \
    const VARTYPE vt = m_Value.vt & VT_TYPEMASK;                                                     \
    if (vt != ElementType<Field>() && !convertible(vt)) return;                                      \
    LONG low = 0, high = -1;                                                                         \
    SafeArrayGetLBound(m_Value.parray, 1, &low);                                                     \
    SafeArrayGetUBound(m_Value.parray, 1, &high);                                                    \
    const ULONG available = static_cast<ULONG>(std::max<LONG>(high - low + 1, 0));                   \
    for (ULONG i = 0; i < lCount && i < available; ++i) {                                            \
      KyVariantFld single;                                                                           \
      VARIANT element;                                                                               \
      if (!readElement(m_Value.parray, vt, low + static_cast<LONG>(i), &element)) continue;          \
      single.CastFrom(element);                                                                      \
      VariantClear(&element);                                                                        \
      fillInto(single, pFields[i]);                                                                  \
    }                                                                                                \
  }
// PopulateFieldFromSafeArray reads from the array's lower bound, for at most min(lCount, elements)
// fields. For example, bounds 1 to 3 with lCount 5 fill fields 0 to 2 only. An element that can't
// be read is skipped, and its field is left unchanged.
KY_VARIANT_FIELDS(KY_VARIANT_ARRAY)
KY_VARIANT_ARRAY(KyVariantFld)
#undef KY_VARIANT_ARRAY

// The elements of an array of the type into the cache; null (and the
// cache emptied) for any other value.
template <class T, class Getter>
T* KyVariantFld::arrayOf(VARTYPE vt, std::vector<T>& cache, Getter get) {
  // The cache is emptied first, so after any failure the elements from the previous call are gone.
  cache.clear();
  // The element type must match exactly. An array of VT_I4 answers GetLongArray but gives null to
  // GetIntArray, even though both types are 32 bits.
  if (m_Value.vt != (VT_ARRAY | vt) || !m_Value.parray) return nullptr;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(m_Value.parray, 1, &low);
  SafeArrayGetUBound(m_Value.parray, 1, &high);
  ULONG count = static_cast<ULONG>(std::max<LONG>(high - low + 1, 0));
  // A nonzero m_lElements caps the count. For example, bounds 0 to 9 with m_lElements 4 copy 4
  // elements, while m_lElements 0 copies all 10.
  if (m_lElements) count = std::min(count, m_lElements);
  T* data = nullptr;
  // The array stays locked only while its elements are copied. The returned pointer is into the
  // cache, not into the array.
  if (FAILED(SafeArrayAccessData(m_Value.parray, reinterpret_cast<void**>(&data)))) return nullptr;
  for (ULONG i = 0; i < count; ++i) cache.push_back(get(data[i]));
  SafeArrayUnaccessData(m_Value.parray);
  // An empty array also gives null, the same answer as a type mismatch.
  return cache.empty() ? nullptr : cache.data();
}

namespace {
template <class T>
T same(T value) {
  return value;
}
}  // namespace

BYTE* KyVariantFld::GetByteArray() { return arrayOf(VT_UI1, m_Bytes, same<BYTE>); }
DATE* KyVariantFld::GetDateArray() { return arrayOf(VT_DATE, m_Dates, same<DATE>); }
double* KyVariantFld::GetDoubleArray() { return arrayOf(VT_R8, m_Doubles, same<double>); }
// The pointers are copied without AddRef, so they stay valid only while the field holds the array.
IUnknown** KyVariantFld::GetIUnknownArray() { return arrayOf(VT_UNKNOWN, m_Unknowns, same<IUnknown*>); }
INT* KyVariantFld::GetIntArray() { return arrayOf(VT_INT, m_Ints, same<INT>); }
LONG* KyVariantFld::GetLongArray() { return arrayOf(VT_I4, m_Longs, same<LONG>); }
LONGLONG* KyVariantFld::GetLongLongArray() { return arrayOf(VT_I8, m_LongLongs, same<LONGLONG>); }
FLOAT* KyVariantFld::GetSingleArray() { return arrayOf(VT_R4, m_Singles, same<FLOAT>); }

// The texts are copies the field owns until the next call.
BSTR* KyVariantFld::GetCharArray() {
  // The copies from the previous call are freed before arrayOf empties the vector. Pointers
  // returned earlier become invalid.
  for (BSTR text : m_Texts) SysFreeString(text);
  // Each text is copied with its length, so embedded NULs are kept. A null element, whose
  // SysStringLen is 0, becomes an allocated empty string.
  return arrayOf(VT_BSTR, m_Texts, [](BSTR text) { return SysAllocStringLen(text, SysStringLen(text)); });
}

// The caches the array getters fill, by the class they serve.
template <class Field>
KyVariantFld::CachedArray KyVariantFld::cachedFor() const {
  auto of = [](const auto& cache, VARTYPE vt) {
    return CachedArray{cache.data(), cache.size(), sizeof(cache[0]), vt};
  };
  // The cache is whatever the last call of the matching getter left behind. If that getter was
  // never called, the count is 0 and PopulateFieldFromArray fills nothing.
  if constexpr (std::is_same_v<Field, KyByteFld>) return of(m_Bytes, VT_UI1);
  else if constexpr (std::is_same_v<Field, KyCharFld>) return of(m_Texts, VT_BSTR);
  else if constexpr (std::is_same_v<Field, KyDateFld> || std::is_same_v<Field, KyTimeFld> ||
                     std::is_same_v<Field, KyTimeStampFld>)
    return of(m_Dates, VT_DATE);
  else if constexpr (std::is_same_v<Field, KyDblFld> || std::is_same_v<Field, KyLdblFld>) return of(m_Doubles, VT_R8);
  else if constexpr (std::is_same_v<Field, KyIntFld>) return of(m_Ints, VT_INT);
  else if constexpr (std::is_same_v<Field, KyLongFld>) return of(m_Longs, VT_I4);
  else if constexpr (std::is_same_v<Field, KyLLongFld>) return of(m_LongLongs, VT_I8);
  else return of(m_Singles, VT_R4);  // singles and fixed decimals
}

// Each element goes in as a single value of its type would.
#define KY_VARIANT_FROM_ARRAY(Field)                                                       \
  void KyVariantFld::PopulateFieldFromArray(Field* pFields, ULONG lCount) const {          \
    const CachedArray cached = cachedFor<Field>();                                         \
    for (size_t i = 0; pFields && i < cached.count && i < lCount; ++i) {                  \
      VARIANT element;                                                                     \
      VariantInit(&element);                                                               \
      element.vt = cached.vt;                                                              \
      std::memcpy(&element.llVal, static_cast<const BYTE*>(cached.data) + i * cached.size, \
                  cached.size);                                                            \
      KyVariantFld single;                                                                 \
      single.CastFrom(element); /* a copy: the cache keeps its own */                      \
      fillInto(single, pFields[i]);                                                        \
    }                                                                                      \
  }
// Each cached element is copied byte for byte into llVal and given the cache's type. CastFrom then
// copies it, so a BSTR element gets its own text and the single's clearing never frees the cache's
// copy. For example, with 3 cached dates and lCount 5, only fields 0 to 2 change.
KY_VARIANT_FIELDS(KY_VARIANT_FROM_ARRAY)
#undef KY_VARIANT_FROM_ARRAY
