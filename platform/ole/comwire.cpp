// Writing and reading the call records' values.
#include "comwire.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vartype.h"

namespace oleaut::wire {

namespace {

// writeValue and readValue refuse a value nested deeper than this. Depth rises by one for each
// VARIANT inside an array of VARIANTs and for each VARIANT behind VT_VARIANT|VT_BYREF, so a record
// of nested VARIANTs cannot recurse without bound.
constexpr int kMaxDepth = 32;          // arrays of VARIANTs holding arrays ...
// readArray refuses more dimensions than this before it sizes its bounds vector from the record's
// 16-bit count.
constexpr uint16_t kMaxDims = 64;

// Values and arrays call each other: a VARIANT may hold an array, and an array may hold VARIANTs.
bool writeValue(Writer& out, const VARIANT& value, InterfaceTable* interfaces, int depth);
bool readValue(Reader& in, VARIANT* value, VARTYPE* sentType, InterfaceTable* interfaces, int depth);

// The smallest record an element of the type takes: a bound on how many
// elements a record of a given size can hold.
size_t minimumElementBytes(VARTYPE vt) {
  // A VARIANT element takes at least its 2-byte type, a BSTR its 4-byte count (a null one is only
  // the count), and an interface its 4-byte id.
  switch (vt) {
    case VT_VARIANT: return 2;
    case VT_BSTR: return 4;
    case VT_DISPATCH: case VT_UNKNOWN: return 4;
    default: return valueSize(vt);
  }
}

bool writeInterface(Writer& out, IUnknown* object, bool dispatch, InterfaceTable* interfaces) {
  uint32_t id = 0;
  // A null interface goes out as id 0 without a table. A non-null one fails, writing nothing, when
  // there is no table or the table cannot export it.
  if (object && (!interfaces || !interfaces->exportInterface(object, dispatch, &id))) return false;
  out.u32(id);
  return true;
}

bool readInterface(Reader& in, bool dispatch, IUnknown** object, InterfaceTable* interfaces) {
  uint32_t id = 0;
  *object = nullptr;
  // *object is already null, so every failed read leaves nothing to release.
  if (!in.u32(&id)) return false;
  if (id == 0) return true;
  return interfaces && interfaces->importInterface(id, dispatch, object);
}

// An array of the elements a VARIANT declares (isArrayOf).
bool writeArray(Writer& out, SAFEARRAY* psa, VARTYPE declared, InterfaceTable* interfaces, int depth) {
  // A presence byte of 0 marks a null SAFEARRAY and 1 a present one; readArray refuses any other
  // value.
  out.u8(psa ? 1 : 0);
  if (!psa) return true;
  VARTYPE vt = VT_EMPTY;
  // The element type must match the VARIANT's declared base type, so the reader never meets
  // elements other than those the VARIANT says.
  if (FAILED(SafeArrayGetVartype(psa, &vt)) || !isValidArrayType(vt) || !isArrayOf(declared, vt)) return false;
  const UINT dims = SafeArrayGetDim(psa);
  // The header is the element type, the dimension count, then each dimension's lower bound and
  // element count.
  out.u16(vt);
  out.u16(static_cast<uint16_t>(dims));
  size_t count = 1;
  for (UINT d = 1; d <= dims; ++d) {
    LONG lower = 0, upper = 0;
    if (FAILED(SafeArrayGetLBound(psa, d, &lower)) || FAILED(SafeArrayGetUBound(psa, d, &upper))) return false;
    // The upper bound is the lower plus the count less one, wrapped to a
    // LONG: counted in unsigned 32 bits, the difference gives the count back
    // exactly (0 for an empty dimension), where the bounds lie far apart too.
    const uint32_t n = static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u;
    out.u32(static_cast<uint32_t>(lower));
    out.u32(n);
    count *= n;
  }
  // Any empty dimension makes the count 0, and such an array is only its header; its data is never
  // locked.
  if (count == 0) return true;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(psa, &data))) return false;
  bool ok = true;
  const UINT size = SafeArrayGetElemsize(psa);
  for (size_t i = 0; ok && i < count; ++i) {
    // Elements are stepped by the array's own element size. For example, a 2x3 VT_I4 array writes
    // 6 values in memory order.
    char* element = static_cast<char*>(data) + i * size;
    switch (vt) {
      case VT_VARIANT: ok = writeValue(out, *reinterpret_cast<VARIANT*>(element), interfaces, depth + 1); break;
      case VT_BSTR: out.text(*reinterpret_cast<BSTR*>(element)); break;
      case VT_DISPATCH:
      case VT_UNKNOWN:
        ok = writeInterface(out, *reinterpret_cast<IUnknown**>(element), vt == VT_DISPATCH, interfaces);
        break;
      default: out.raw(element, valueSize(vt)); break;
    }
  }
  // The data is unlocked on every path past the lock, also when an element failed.
  SafeArrayUnaccessData(psa);
  return ok;
}

// An array of the elements a VARIANT declares (isArrayOf): the VARIANT's
// reader takes them for that type.
bool readArray(Reader& in, SAFEARRAY** result, VARTYPE declared, InterfaceTable* interfaces, int depth) {
  *result = nullptr;
  uint8_t present = 0;
  // Only 0 or 1 is accepted as the presence byte.
  if (!in.u8(&present) || present > 1) return false;
  if (!present) return true;
  uint16_t vt = 0, dims = 0;
  if (!in.u16(&vt) || !in.u16(&dims) || !isValidArrayType(vt) || !isArrayOf(declared, vt) || dims == 0 ||
      dims > kMaxDims)
    return false;
  std::vector<SAFEARRAYBOUND> bounds(dims);
  size_t count = 1;
  for (SAFEARRAYBOUND& bound : bounds) {
    uint32_t lower = 0, n = 0;
    if (!in.u32(&lower) || !in.u32(&n)) return false;
    // The unsigned bound is cast back to a LONG, reversing the writer's cast.
    bound.lLbound = static_cast<LONG>(lower);
    bound.cElements = n;
    // The product never wraps. With a count of 2^40, a dimension of 2^30 exceeds max/n (about
    // 2^34), so the record is refused.
    if (n && count > std::numeric_limits<size_t>::max() / n) return false;
    count *= n;
  }
  // Every element takes bytes of the record: a count beyond them is a lie.
  if (count && count > in.left() / minimumElementBytes(vt)) return false;
  SAFEARRAY* psa = SafeArrayCreate(vt, dims, bounds.data());
  if (!psa) return false;
  void* data = nullptr;
  // An empty array is not locked; the loop then runs zero times.
  if (count && FAILED(SafeArrayAccessData(psa, &data))) {
    SafeArrayDestroy(psa);
    return false;
  }
  bool ok = true;
  const UINT size = SafeArrayGetElemsize(psa);
  for (size_t i = 0; ok && i < count; ++i) {
    char* element = static_cast<char*>(data) + i * size;
    switch (vt) {
      // Each VARIANT element is filled in place inside the array's memory, one level deeper.
      case VT_VARIANT: ok = readValue(in, reinterpret_cast<VARIANT*>(element), nullptr, interfaces, depth + 1); break;
      case VT_BSTR: ok = in.text(reinterpret_cast<BSTR*>(element)); break;
      case VT_DISPATCH:
      case VT_UNKNOWN: ok = readInterface(in, vt == VT_DISPATCH, reinterpret_cast<IUnknown**>(element), interfaces); break;
      default: ok = in.raw(element, valueSize(vt)); break;
    }
  }
  if (count) SafeArrayUnaccessData(psa);
  if (!ok) {
    // Destroying the array frees the elements already read along with it.
    SafeArrayDestroy(psa);
    return false;
  }
  *result = psa;
  return true;
}

bool writeValue(Writer& out, const VARIANT& value, InterfaceTable* interfaces, int depth) {
  if (depth > kMaxDepth || !isValidVariantType(value.vt)) return false;
  const bool byref = value.vt & VT_BYREF;
  const VARTYPE base = value.vt & VT_TYPEMASK;
  // The type goes out before the null-reference check below, so on false the writer holds a
  // partial value.
  out.u16(value.vt);
  if (byref && !value.byref) return false;
  // With VT_BYREF the array is reached through pparray; base is the element type the array must
  // hold.
  if (value.vt & VT_ARRAY) return writeArray(out, byref ? *value.pparray : value.parray, base, interfaces, depth);
  switch (base) {
    case VT_EMPTY:
    case VT_NULL: return true;
    // The referred VARIANT is written with its own type, one level deeper.
    case VT_VARIANT: return writeValue(out, *value.pvarVal, interfaces, depth + 1);  // only by reference
    case VT_BSTR: out.text(byref ? *value.pbstrVal : value.bstrVal); return true;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return writeInterface(out, byref ? *value.ppunkVal : value.punkVal, base == VT_DISPATCH, interfaces);
    case VT_DECIMAL: {
      DECIMAL d = byref ? *value.pdecVal : value.decVal;
      // Inside a VARIANT, a DECIMAL covers the whole structure and its wReserved lies where vt is.
      // Zeroing it keeps the type out of the number's bytes.
      d.wReserved = 0;
      out.raw(&d, sizeof d);
      return true;
    }
    // Every scalar member of the union starts where llVal does, so its address serves each
    // by-value type.
    default: out.raw(byref ? value.byref : static_cast<const void*>(&value.llVal), valueSize(base)); return true;
  }
}

bool readValue(Reader& in, VARIANT* value, VARTYPE* sentType, InterfaceTable* interfaces, int depth) {
  uint16_t vt = 0;
  if (depth > kMaxDepth || !in.u16(&vt) || !isValidVariantType(vt)) return false;
  // sentType keeps VT_BYREF, which the read value drops.
  if (sentType) *sentType = vt;
  const VARTYPE base = vt & VT_TYPEMASK;
  // The read value owns its data, so a reference becomes the value itself. For example,
  // VT_I4|VT_BYREF arrives as VT_I4.
  const VARTYPE held = vt & ~VT_BYREF;
  if (vt & VT_ARRAY) {
    SAFEARRAY* psa = nullptr;
    if (!readArray(in, &psa, base, interfaces, depth)) return false;
    value->vt = held;
    value->parray = psa;
    return true;
  }
  switch (base) {
    case VT_EMPTY:
    case VT_NULL: value->vt = held; return true;
    case VT_VARIANT: {
      VARIANT inner;
      VariantInit(&inner);
      VARTYPE innerType = VT_EMPTY;
      // The inner VARIANT replaces the outer one whole, so the caller sees the referred value with
      // its own type.
      if (!readValue(in, &inner, &innerType, interfaces, depth + 1)) return false;
      if (innerType & VT_BYREF) {  // a reference to a reference: not a form a caller makes
        VariantClear(&inner);
        return false;
      }
      *value = inner;
      return true;
    }
    case VT_BSTR: {
      BSTR text = nullptr;
      if (!in.text(&text)) return false;
      value->vt = VT_BSTR;
      value->bstrVal = text;
      return true;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* object = nullptr;
      if (!readInterface(in, base == VT_DISPATCH, &object, interfaces)) return false;
      value->vt = base;
      value->punkVal = object;
      return true;
    }
    case VT_DECIMAL: {
      DECIMAL d{};
      if (!in.raw(&d, sizeof d)) return false;
      // decVal overlaps vt, so vt must be set after the DECIMAL is stored, or the DECIMAL's
      // wReserved would overwrite it.
      value->decVal = d;
      value->vt = VT_DECIMAL;
      return true;
    }
    default:
      // vt is set only after the bytes arrived, so a short record leaves the VARIANT as VT_EMPTY.
      if (!in.raw(&value->llVal, valueSize(base))) return false;
      value->vt = base;
      return true;
  }
}

}  // namespace

// Numbers are written as their raw bytes in the host's order.
void Writer::u16(uint16_t v) { raw(&v, sizeof v); }
void Writer::u32(uint32_t v) { raw(&v, sizeof v); }
void Writer::u64(uint64_t v) { raw(&v, sizeof v); }

void Writer::text(BSTR text) {
  if (!text) {
    // 0xFFFFFFFF marks a null BSTR, so it stays distinct from an empty one, whose count is 0.
    u32(0xFFFFFFFFu);
    return;
  }
  const uint32_t n = SysStringLen(text);
  // Room for the text and what usually follows it: a long text is copied
  // once, not again when the next number outgrows the buffer.
  constexpr size_t kTail = 64;
  if (const size_t needed = bytes_.size() + 4 + n * sizeof(OLECHAR) + kTail; needed > bytes_.capacity())
    bytes_.reserve(std::max(needed, 2 * bytes_.size()));
  u32(n);
  raw(text, n * sizeof(OLECHAR));
}

// `at` plus four bytes must lie within the buffer; the caller keeps `at` from size() before
// writing the placeholder.
void Writer::patchU32(size_t at, uint32_t v) { std::memcpy(bytes_.data() + at, &v, sizeof v); }

bool Reader::raw(void* data, size_t size) {
  // A failed read leaves the position unmoved.
  if (left() < size) return false;
  if (size) std::memcpy(data, p_, size);
  p_ += size;
  return true;
}

bool Reader::u8(uint8_t* v) { return raw(v, sizeof *v); }
bool Reader::u16(uint16_t* v) { return raw(v, sizeof *v); }
bool Reader::u32(uint32_t* v) { return raw(v, sizeof *v); }
bool Reader::u64(uint64_t* v) { return raw(v, sizeof *v); }

bool Reader::text(BSTR* text) {
  *text = nullptr;
  uint32_t n = 0;
  if (!u32(&n)) return false;
  if (n == 0xFFFFFFFFu) return true;
  // The check counts characters, not bytes. With 9 bytes left at most 4 characters fit, so a count
  // of 5 is refused.
  if (n > left() / sizeof(OLECHAR)) return false;
  // Straight from the record, without clearing the string first.
  BSTR made = SysAllocStringByteLen(p_, n * sizeof(OLECHAR));
  // On failure *text stays null and the position is unmoved.
  if (!made) return false;
  p_ += n * sizeof(OLECHAR);
  *text = made;
  return true;
}

bool writeVariant(Writer& out, const VARIANT& value, InterfaceTable* interfaces) {
  return writeValue(out, value, interfaces, 0);
}

bool readVariant(Reader& in, VARIANT* value, VARTYPE* sentType, InterfaceTable* interfaces) {
  // On every failure readValue leaves the type unset, so `value` stays VT_EMPTY.
  VariantInit(value);
  return readValue(in, value, sentType, interfaces, 0);
}

void writeException(Writer& out, const EXCEPINFO& info) {
  // readException reads the fields in this same order.
  out.u16(info.wCode);
  out.u32(static_cast<uint32_t>(info.scode));
  out.u32(info.dwHelpContext);
  out.text(info.bstrSource);
  out.text(info.bstrDescription);
  out.text(info.bstrHelpFile);
}

bool readException(Reader& in, EXCEPINFO* info) {
  *info = EXCEPINFO{};
  uint32_t scode = 0;
  // scode travels as an unsigned 32-bit number and is cast back.
  if (!in.u16(&info->wCode) || !in.u32(&scode) || !in.u32(&info->dwHelpContext)) return false;
  info->scode = static_cast<SCODE>(scode);
  if (in.text(&info->bstrSource) && in.text(&info->bstrDescription) && in.text(&info->bstrHelpFile)) return true;
  // A later text that failed is still null, so only the earlier two can need freeing.
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  *info = EXCEPINFO{};
  return false;
}

}  // namespace oleaut::wire
