// ITypeInfo::Invoke for a member of an interface: the arguments of the
// DISPPARAMS (last first) are changed to the types the description gives
// and the member is called through the instance's virtual table. A
// [retval] parameter becomes the result, an [lcid] one gets the user's
// locale, a failing HRESULT becomes DISP_E_EXCEPTION with the object's
// error information. This is how an object implements IDispatch from its
// type library.
#include <oletypelib.h>

#include <deque>
#include <vector>

#include "typelibobjects.h"

namespace oleaut::tlb {
namespace {

bool isInterfaceKind(TYPEKIND kind) { return kind == TKIND_INTERFACE || kind == TKIND_DISPATCH || kind == TKIND_COCLASS; }

// The VARTYPE a type description passes: aliases and enumerations resolved,
// a pointer to an interface is that interface, other pointers VT_BYREF.
// VT_EMPTY for what no call can pass here (records, fixed arrays).
VARTYPE passedType(ITypeInfo* info, const TYPEDESC& desc, int depth = 0) {
  if (depth > 16) return VT_EMPTY;
  if (desc.vt == VT_USERDEFINED) {
    ITypeInfo* referenced = nullptr;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetRefTypeInfo(desc.hreftype, &referenced))) return VT_EMPTY;
    VARTYPE vt = VT_EMPTY;
    if (SUCCEEDED(referenced->GetTypeAttr(&attr))) {
      if (attr->typekind == TKIND_ENUM) vt = VT_I4;
      else if (attr->typekind == TKIND_ALIAS) vt = passedType(referenced, attr->tdescAlias, depth + 1);
      else if (attr->typekind == TKIND_DISPATCH) vt = VT_DISPATCH;
      else if (isInterfaceKind(attr->typekind)) vt = VT_UNKNOWN;
      referenced->ReleaseTypeAttr(attr);
    }
    referenced->Release();
    return vt;
  }
  if (desc.vt == VT_PTR && desc.lptdesc) {
    const VARTYPE inner = passedType(info, *desc.lptdesc, depth + 1);
    // IFoo* is the interface itself; IFoo** a reference to one.
    if (desc.lptdesc->vt == VT_USERDEFINED && (inner == VT_DISPATCH || inner == VT_UNKNOWN)) return inner;
    if (inner == VT_EMPTY || (inner & VT_BYREF)) return inner == (VT_BYREF | VT_VOID) ? VT_EMPTY : inner;
    return static_cast<VARTYPE>(VT_BYREF | inner);
  }
  if (desc.vt == VT_SAFEARRAY && desc.lptdesc) {
    const VARTYPE inner = passedType(info, *desc.lptdesc, depth + 1);
    return inner == VT_EMPTY ? VT_EMPTY : static_cast<VARTYPE>(VT_ARRAY | inner);
  }
  if (desc.vt == VT_CARRAY || desc.vt == VT_RECORD) return VT_EMPTY;
  return desc.vt;
}

void fillException(HRESULT hr, EXCEPINFO* exception) {
  if (!exception) return;
  *exception = EXCEPINFO{};
  exception->scode = hr;
  IErrorInfo* error = nullptr;
  if (GetErrorInfo(0, &error) == S_OK && error) {
    error->GetSource(&exception->bstrSource);
    error->GetDescription(&exception->bstrDescription);
    error->GetHelpFile(&exception->bstrHelpFile);
    error->GetHelpContext(&exception->dwHelpContext);
    error->Release();
  }
}

// The arguments of one call and what they own until it has returned.
class CallArguments {
 public:
  ~CallArguments() {
    for (VARIANT& v : owned_) VariantClear(&v);
  }
  void pass(VARTYPE vt, VARIANT* value) {
    types_.push_back(vt);
    values_.push_back(value);
  }
  // A VARIANT of ours (cleared after the call).
  VARIANT* own() {
    owned_.emplace_back();
    VariantInit(&owned_.back());
    return &owned_.back();
  }
  // A VARIANT that holds only a pointer (nothing to clear).
  VARIANT* pointerTo(VARTYPE vt, void* target) {
    holders_.emplace_back();
    VARIANT& v = holders_.back();
    VariantInit(&v);
    v.vt = vt;
    v.byref = target;
    return &v;
  }
  UINT count() const { return static_cast<UINT>(types_.size()); }
  VARTYPE* types() { return types_.data(); }
  VARIANTARG** values() { return values_.data(); }

 private:
  std::vector<VARTYPE> types_;
  std::vector<VARIANTARG*> values_;
  std::deque<VARIANT> owned_, holders_;
};

// The argument for one parameter; DISP_E_TYPEMISMATCH when it cannot be one.
HRESULT bindArgument(VARTYPE type, USHORT paramFlags, VARIANT* arg, CallArguments& call) {
  if (type & VT_BYREF) {
    const VARTYPE base = static_cast<VARTYPE>(type & ~VT_BYREF);
    if (arg->vt == type) return call.pass(type, arg), S_OK;
    // An [in] reference may be given a value: it points at a copy.
    if (paramFlags & PARAMFLAG_FOUT) return DISP_E_TYPEMISMATCH;
    VARIANT* copy = call.own();
    if (base == VT_VARIANT) {
      if (FAILED(VariantCopyInd(copy, arg))) return DISP_E_TYPEMISMATCH;
      return call.pass(type, call.pointerTo(type, copy)), S_OK;
    }
    if (FAILED(VariantChangeType(copy, arg, 0, base))) return DISP_E_TYPEMISMATCH;
    return call.pass(type, call.pointerTo(type, &copy->llVal)), S_OK;
  }
  if (type == VT_VARIANT) return call.pass(type, arg), S_OK;
  VARIANT* converted = call.own();
  const HRESULT hr = VariantChangeType(converted, arg, 0, type);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  return call.pass(type, converted), S_OK;
}

}  // namespace

HRESULT invokeThroughVtable(ITypeInfo* info, const FUNCDESC* desc, void* instance, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* exception, UINT* argErr) {
  // Only a put names its argument, as DISPID_PROPERTYPUT.
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (params->cNamedArgs > 1 || (params->cNamedArgs == 1 && (!put || !params->rgdispidNamedArgs ||
                                                              params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
    return DISP_E_NONAMEDARGS;
  std::vector<SHORT> passed;  // parameters the caller's arguments fill
  SHORT retval = -1;
  for (SHORT i = 0; i < desc->cParams; ++i) {
    const USHORT f = desc->lprgelemdescParam[i].paramdesc.wParamFlags;
    if (f & PARAMFLAG_FRETVAL) retval = i;
    else if (!(f & PARAMFLAG_FLCID)) passed.push_back(i);
  }
  if (params->cArgs > passed.size()) return DISP_E_BADPARAMCOUNT;
  CallArguments call;
  VARIANT* retvalSlot = nullptr;
  VARTYPE retvalType = VT_EMPTY;
  UINT position = 0;  // of the next positional argument
  const UINT positional = params->cArgs - params->cNamedArgs;
  for (SHORT i = 0; i < desc->cParams; ++i) {
    const ELEMDESC& elem = desc->lprgelemdescParam[i];
    const USHORT f = elem.paramdesc.wParamFlags;
    const VARTYPE type = passedType(info, elem.tdesc);
    if (type == VT_EMPTY) return DISP_E_BADVARTYPE;
    if (i == retval) {
      if (!(type & VT_BYREF)) return DISP_E_BADVARTYPE;
      retvalType = static_cast<VARTYPE>(type & ~VT_BYREF);
      retvalSlot = call.own();
      call.pass(type, call.pointerTo(type, retvalType == VT_VARIANT ? static_cast<void*>(retvalSlot)
                                                                    : static_cast<void*>(&retvalSlot->llVal)));
      continue;
    }
    if (f & PARAMFLAG_FLCID) {
      VARIANT* lcid = call.own();
      lcid->vt = VT_I4;
      lcid->lVal = static_cast<LONG>(LOCALE_USER_DEFAULT);
      call.pass(VT_I4, lcid);
      continue;
    }
    // The named value of a put is its last parameter.
    const bool last = i == passed.back();
    UINT index = 0;  // in rgvarg
    VARIANT* arg = nullptr;
    if (last && params->cNamedArgs == 1) {
      index = 0;
      arg = &params->rgvarg[0];
    } else if (position < positional) {
      index = params->cArgs - 1 - position++;
      arg = &params->rgvarg[index];
    }
    if (!arg || (arg->vt == VT_ERROR && arg->scode == DISP_E_PARAMNOTFOUND && type != VT_VARIANT)) {
      if (!(f & PARAMFLAG_FOPT) || type != VT_VARIANT) return DISP_E_PARAMNOTOPTIONAL;
      VARIANT* missing = call.own();
      missing->vt = VT_ERROR;
      missing->scode = DISP_E_PARAMNOTFOUND;
      call.pass(VT_VARIANT, missing);
      continue;
    }
    if (const HRESULT hr = bindArgument(type, f, arg, call); FAILED(hr)) {
      if (argErr) *argErr = index;
      return hr;
    }
  }
  if (position < positional) return DISP_E_BADPARAMCOUNT;

  const VARTYPE returns = passedType(info, desc->elemdescFunc.tdesc);
  if (returns == VT_EMPTY && desc->elemdescFunc.tdesc.vt != VT_EMPTY) return DISP_E_BADVARTYPE;
  VARIANT answer;
  VariantInit(&answer);
  const HRESULT called = DispCallFunc(instance, static_cast<ULONG_PTR>(desc->oVft), desc->callconv,
                                      returns == VT_EMPTY ? static_cast<VARTYPE>(VT_VOID) : returns, call.count(),
                                      call.types(), call.values(), &answer);
  if (FAILED(called)) return called;
  if (returns == VT_HRESULT && FAILED(answer.lVal)) {
    fillException(answer.lVal, exception);
    return DISP_E_EXCEPTION;
  }
  if (result) VariantInit(result);
  if (retvalSlot) {
    // The slot's value goes to the caller (or is let go).
    if (retvalType != VT_VARIANT) retvalSlot->vt = retvalType;
    if (result) {
      *result = *retvalSlot;
      VariantInit(retvalSlot);
    }
  } else if (result && returns != VT_HRESULT && returns != VT_VOID && returns != VT_EMPTY) {
    *result = answer;
  }
  return S_OK;
}

}  // namespace oleaut::tlb
