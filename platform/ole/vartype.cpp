// Value sizes and validity of VARTYPEs.
#include "vartype.h"

namespace oleaut {

// Returns 0 for VT_EMPTY, VT_NULL, VT_RECORD and every unlisted type, which callers read as "no
// valid value"; pointer-backed types take the platform's pointer width.
ULONG valueSize(VARTYPE base) {
  switch (base) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_ERROR: case VT_INT: case VT_UINT: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_BSTR: case VT_UNKNOWN: case VT_DISPATCH: case VT_INT_PTR: case VT_UINT_PTR: return sizeof(void*);
    case VT_DECIMAL: return sizeof(DECIMAL);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

bool isValidVariantType(VARTYPE vt) {
  // Any VT_VECTOR or reserved bit rejects the type before the base is looked at.
  if (vt & (VT_VECTOR | VT_RESERVED)) return false;
  const VARTYPE base = vt & VT_TYPEMASK;
  const bool byref = vt & VT_BYREF;
  const bool array = vt & VT_ARRAY;
  if (base == VT_EMPTY || base == VT_NULL) return !byref && !array;
  if (base == VT_VARIANT) return byref || array;  // never a VARIANT inside a VARIANT by value
  if (base == VT_RECORD) return false;   // records need IRecordInfo, which the layer has not got
  return valueSize(base) != 0;
}

bool isArrayOf(VARTYPE declared, VARTYPE held) {
  // Identical types match even when they hold pointers.
  if (declared == held) return true;
  auto holdsPointers = [](VARTYPE vt) {
    return vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN || vt == VT_VARIANT || vt == VT_RECORD;
  };
  // Only equal, nonzero sizes match: VT_I4 and VT_R4 (both 4) pass, VT_I4 and VT_I8 (4 against 8)
  // do not.
  return !holdsPointers(declared) && !holdsPointers(held) && valueSize(declared) != 0 &&
         valueSize(declared) == valueSize(held);
}

bool isValidArrayType(VARTYPE vt) {
  switch (vt) {
    // Excluded even though valueSize gives them a size.
    case VT_EMPTY: case VT_NULL: case VT_RECORD: case VT_INT_PTR: case VT_UINT_PTR: return false;
    default: return valueSize(vt) != 0;
  }
}

}  // namespace oleaut
