// DispCallFunc: a call through an object's virtual table (or to a function
// address) with arguments described by VARTYPEs, as ITypeInfo::Invoke makes
// for interface members. The call itself goes through libffi in the
// platform's own calling convention: on this 64-bit system the standard
// and C conventions are one.
#include <oletypelib.h>

#include <ffi.h>

#include <cstring>
#include <vector>

namespace {

// The argument a VARIANT's value stands for; null for a type no call takes.
ffi_type* argumentType(VARTYPE vt, ffi_type* variantType) {
  if (vt & (VT_BYREF | VT_ARRAY)) return &ffi_type_pointer;
  switch (vt) {
    case VT_I1: return &ffi_type_sint8;
    case VT_UI1: return &ffi_type_uint8;
    case VT_I2: case VT_BOOL: return &ffi_type_sint16;
    case VT_UI2: return &ffi_type_uint16;
    case VT_I4: case VT_INT: case VT_ERROR: case VT_HRESULT: return &ffi_type_sint32;
    case VT_UI4: case VT_UINT: return &ffi_type_uint32;
    case VT_I8: case VT_CY: return &ffi_type_sint64;
    case VT_UI8: return &ffi_type_uint64;
    case VT_R4: return &ffi_type_float;
    case VT_R8: case VT_DATE: return &ffi_type_double;
    case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: case VT_PTR: case VT_LPSTR: case VT_LPWSTR: case VT_SAFEARRAY:
    case VT_INT_PTR: case VT_UINT_PTR:
      return &ffi_type_pointer;
    case VT_VARIANT: return variantType;  // the whole VARIANT, by value
    default: return nullptr;
  }
}

ffi_type* resultType(VARTYPE vt) {
  if (vt == VT_EMPTY || vt == VT_VOID) return &ffi_type_void;
  if (vt == VT_VARIANT) return nullptr;
  return argumentType(vt, nullptr);
}

// The result's bits into the VARIANT as its type has them.
void storeResult(VARTYPE vt, const void* raw, VARIANT* out) {
  VariantInit(out);
  if (vt == VT_EMPTY || vt == VT_VOID) return;
  out->vt = vt == VT_HRESULT ? VT_ERROR : vt;
  const ffi_type* type = resultType(vt);
  if (type == &ffi_type_float) {
    std::memcpy(&out->fltVal, raw, sizeof out->fltVal);
  } else if (type == &ffi_type_double) {
    std::memcpy(&out->dblVal, raw, sizeof out->dblVal);
  } else if (type == &ffi_type_pointer || type->size == 8) {
    std::memcpy(&out->llVal, raw, 8);
  } else {
    // Integers narrower than a register come back widened to ffi_arg.
    ffi_arg value = 0;
    std::memcpy(&value, raw, sizeof value);
    out->llVal = 0;
    switch (type->size) {
      case 1: out->bVal = static_cast<BYTE>(value); break;
      case 2: out->iVal = static_cast<SHORT>(value); break;
      default: out->lVal = static_cast<LONG>(value); break;
    }
  }
}

}  // namespace

WINOLEAUTAPI DispCallFunc(void* pvInstance, ULONG_PTR oVft, CALLCONV cc, VARTYPE vtReturn, UINT cActuals,
                          VARTYPE* prgvt, VARIANTARG** prgpvarg, VARIANT* pvargResult) {
  if (cc != CC_STDCALL && cc != CC_CDECL) return E_INVALIDARG;
  if (cActuals && (!prgvt || !prgpvarg)) return E_INVALIDARG;
  if (!pvInstance && !oVft) return E_INVALIDARG;
  if (pvInstance && oVft % sizeof(void*)) return E_INVALIDARG;
  // A VARIANT by value is a structure of its own size.
  static ffi_type* const words[] = {&ffi_type_uint64, &ffi_type_uint64, &ffi_type_uint64, nullptr};
  static_assert(sizeof(VARIANT) == 3 * sizeof(uint64_t), "a VARIANT is three words here");
  ffi_type variantType{};
  variantType.type = FFI_TYPE_STRUCT;
  variantType.elements = const_cast<ffi_type**>(words);

  std::vector<ffi_type*> types;
  std::vector<void*> values;
  void* self = pvInstance;
  if (pvInstance) {
    types.push_back(&ffi_type_pointer);
    values.push_back(&self);
  }
  for (UINT i = 0; i < cActuals; ++i) {
    ffi_type* type = argumentType(prgvt[i], &variantType);
    if (!type) return DISP_E_BADVARTYPE;
    if (!prgpvarg[i]) return E_INVALIDARG;
    types.push_back(type);
    // The value lies in the VARIANT's union; a VARIANT goes whole.
    values.push_back(prgvt[i] == VT_VARIANT ? static_cast<void*>(prgpvarg[i]) : static_cast<void*>(&prgpvarg[i]->llVal));
  }
  ffi_type* returns = resultType(vtReturn);
  if (!returns) return DISP_E_BADVARTYPE;
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), returns, types.data()) != FFI_OK)
    return E_INVALIDARG;
  void* function = pvInstance ? (*static_cast<void***>(pvInstance))[oVft / sizeof(void*)]
                              : reinterpret_cast<void*>(oVft);
  alignas(16) unsigned char raw[16] = {};
  ffi_call(&cif, reinterpret_cast<void (*)()>(function), raw, values.data());
  if (pvargResult) storeResult(vtReturn, raw, pvargResult);
  return S_OK;
}
