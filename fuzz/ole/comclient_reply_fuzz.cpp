// Replies of arbitrary bytes from a local server to the layer's client,
// as a program listening at a class's socket may send them: the records'
// framing and the answers to the class object, the queries, the creation,
// the ids of names, the lock and two calls (their results, the values
// that come back for arguments passed by reference, exceptions and error
// objects). The input is the stream of records the server answers with,
// one per request in turn (replypeer.h).
//
// Nothing may crash, and what the client hands back is sound: a call's
// result and every value that came back for a reference are VARIANTs of
// a type a VARIANT may have, the storage of a typed reference keeps its
// type (an array of the declared elements), an exception is handed over
// only with DISP_E_EXCEPTION, and everything is freed.
#include <internal/kernel/scratchdir.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../platform/ole/comchannel.h"
#include "../common/replypeer.h"
#include "../common/require.h"

namespace {

constexpr CLSID kClass = {0x5E0F1A2B, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF8}};

kytest::ScratchDir* runtime;
kyfuzz::ReplyPeer* server;

bool holdsPointers(VARTYPE vt) { return vt == VT_VARIANT || vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN; }

// An array the caller declared as of `declared` elements.
void checkArray(SAFEARRAY* array, VARTYPE declared) {
  VARTYPE held = VT_EMPTY;
  if (!array || FAILED(SafeArrayGetVartype(array, &held))) return;
  if (held == declared) return;
  SAFEARRAY* probe = SafeArrayCreateVector(declared, 0, 0);
  require(probe != nullptr);
  const UINT size = SafeArrayGetElemsize(probe);
  SafeArrayDestroy(probe);
  require(!holdsPointers(declared) && !holdsPointers(held) && SafeArrayGetElemsize(array) == size);
}

// A value the client made from a reply.
void checkValue(const VARIANT& v) {
  require(!(v.vt & VT_BYREF));
  if (v.vt & VT_ARRAY) checkArray(v.parray, v.vt & VT_TYPEMASK);
}

// One argument of the calls, passed by reference, with its storage.
struct Reference {
  VARTYPE vt;
  VARIANT storage;  // of the type `vt` refers to (a VARIANT for VT_VARIANT)
  VARIANT arg;
};

void makeReferences(Reference (&refs)[5]) {
  const VARTYPE types[5] = {VT_I4, VT_BSTR, VT_VARIANT, VT_ARRAY | VT_BSTR, VT_ARRAY | VT_I4};
  for (int i = 0; i < 5; ++i) {
    Reference& r = refs[i];
    r.vt = types[i];
    VariantInit(&r.storage);
    VariantInit(&r.arg);
    r.arg.vt = VT_BYREF | r.vt;
    switch (r.vt) {
      case VT_I4: r.storage.lVal = 5; r.arg.plVal = &r.storage.lVal; break;
      case VT_BSTR: r.storage.bstrVal = SysAllocString(u"sent"); r.arg.pbstrVal = &r.storage.bstrVal; break;
      case VT_VARIANT:
        r.storage.vt = VT_R8;
        r.storage.dblVal = 1.5;
        r.arg.pvarVal = &r.storage;
        break;
      default:
        r.storage.parray = SafeArrayCreateVector(r.vt & VT_TYPEMASK, 0, 2);
        r.arg.pparray = &r.storage.parray;
        break;
    }
  }
}

void checkAndFreeReferences(Reference (&refs)[5]) {
  for (Reference& r : refs) {
    switch (r.vt) {
      case VT_I4: break;
      case VT_BSTR: SysFreeString(r.storage.bstrVal); break;
      case VT_VARIANT:
        checkValue(r.storage);
        VariantClear(&r.storage);
        break;
      default:
        checkArray(r.storage.parray, r.vt & VT_TYPEMASK);
        if (r.storage.parray) SafeArrayDestroy(r.storage.parray);
        break;
    }
  }
}

void freeException(EXCEPINFO& e) {
  SysFreeString(e.bstrSource);
  SysFreeString(e.bstrDescription);
  SysFreeString(e.bstrHelpFile);
}

// The calls of a client, each whatever its reply makes of it.
void callThrough(IClassFactory* factory) {
  IDispatch* object = nullptr;
  if (FAILED(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object))) || !object) return;
  OLECHAR first[] = u"Value", second[] = u"Add";
  LPOLESTR names[2] = {first, second};
  DISPID ids[2] = {-1, -1};
  object->GetIDsOfNames(IID_NULL, names, 2, 0, ids);

  Reference refs[5];
  makeReferences(refs);
  VARIANT args[6];
  for (int i = 0; i < 5; ++i) args[i] = refs[i].arg;
  VariantInit(&args[5]);
  args[5].vt = VT_I2;
  args[5].iVal = 3;
  DISPID named = 17;
  DISPPARAMS params{args, &named, 6, 1};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT argError = 0;
  const HRESULT hr = object->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, &argError);
  checkValue(result);
  VariantClear(&result);
  // The caller frees an exception only when the call raised one.
  if (hr == DISP_E_EXCEPTION) freeException(exception);
  else require(!exception.bstrSource && !exception.bstrDescription && !exception.bstrHelpFile);
  checkAndFreeReferences(refs);
  IErrorInfo* error = nullptr;
  if (GetErrorInfo(0, &error) == S_OK && error) error->Release();

  // Once more without a result or an exception to fill.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  object->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr);
  object->Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  runtime = new kytest::ScratchDir;
  ::setenv("XDG_RUNTIME_DIR", runtime->str().c_str(), 1);
  ::setenv("KY_COM_REGISTRY", (*runtime / "COMCLASSES.INI").c_str(), 1);
  require(SUCCEEDED(CoInitialize(nullptr)));
  HRESULT hr = S_OK;
  server = new kyfuzz::ReplyPeer(oleaut::local::listenAt(oleaut::local::socketPath(kClass), &hr));
  std::atexit([] {
    delete server;
    delete runtime;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  server->start(std::string(reinterpret_cast<const char*>(data), size));
  IClassFactory* factory = nullptr;
  const HRESULT hr =
      CoGetClassObject(kClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  require(SUCCEEDED(hr) == (factory != nullptr));
  if (factory) {
    callThrough(factory);
    factory->LockServer(TRUE);
    factory->LockServer(FALSE);
    factory->Release();
  }
  server->end();
  return 0;
}
