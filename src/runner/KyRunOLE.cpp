// KyRunOLE: an automation client of the runner. It creates
// "kyRunOLE721RC.App" by its ProgID (the runner starts as its local server),
// calls a function of a function library through App.Function and
// Function.Call with an array of inputs and an array of outputs, and prints
// the outputs, one line each.
//
//   KyRunOLE [-env KEY] [-out N] LIBRARY [IMPLEMENTATION] [INPUT ...]
//
// -env sets App's environmentKey (the INI file the run options come from);
// -out gives the number of output elements (16 when not given). An empty
// IMPLEMENTATION ("") calls the function named after the library.
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string narrow(BSTR text) {
  std::string out;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) out += text[i] < 0x100 ? static_cast<char>(text[i]) : '?';
  return out;
}

BSTR bstrOf(const std::string& text) {
  const std::u16string w = wide(text);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(w.data()), static_cast<UINT>(w.size()));
}

int fail(const char* what, HRESULT hr, const EXCEPINFO* exception = nullptr) {
  std::fprintf(stderr, "KyRunOLE: %s failed: 0x%08X", what, static_cast<unsigned>(hr));
  if (exception && exception->bstrDescription)
    std::fprintf(stderr, " (%u: %s)", exception->wCode, narrow(exception->bstrDescription).c_str());
  std::fprintf(stderr, "\n");
  return 1;
}

// The runner registers its class once ("/Register"); until then there is
// nothing to start, and the bare code would not say what to do.
int notRegistered(HRESULT hr) {
  std::fprintf(stderr,
               "KyRunOLE: the class \"kyRunOLE721RC.App\" is not registered (0x%08X): register it once with "
               "\"Drumlet /Register\" (the runner beside the function libraries), then run KyRunOLE again\n",
               static_cast<unsigned>(hr));
  return 1;
}

HRESULT invoke(IDispatch* object, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result,
               EXCEPINFO* exception) {
  std::u16string text = wide(name);
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(text.data())};
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // arguments lie in reverse order
  DISPID put = DISPID_PROPERTYPUT;
  const bool isPut = flags == DISPATCH_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
  if (result) VariantInit(result);
  return object->Invoke(id, IID_NULL, 0, flags, &params, result, exception, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string environmentKey;
  long outputs = 16;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (std::strcmp(argv[i], "-env") == 0) environmentKey = argv[i + 1];
    else if (std::strcmp(argv[i], "-out") == 0) outputs = std::strtol(argv[i + 1], nullptr, 10);
    else break;
  }
  if (i >= argc || outputs < 1 || outputs > 4096) {
    std::fprintf(stderr, "usage: KyRunOLE [-env KEY] [-out N] LIBRARY [IMPLEMENTATION] [INPUT ...]\n");
    return 2;
  }
  const std::string library = argv[i++];
  const std::string implementation = i < argc ? argv[i++] : "";
  if (FAILED(CoInitialize(nullptr))) return fail("CoInitialize", E_FAIL);
  CLSID clsid{};
  const std::u16string progId = u"kyRunOLE721RC.App";
  IDispatch* app = nullptr;
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid);
  if (hr == REGDB_E_CLASSNOTREG || hr == CO_E_CLASSSTRING) return notRegistered(hr);
  if (FAILED(hr)) return fail("CLSIDFromProgID(\"kyRunOLE721RC.App\")", hr);
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app));
  if (hr == REGDB_E_CLASSNOTREG) return notRegistered(hr);
  if (FAILED(hr)) return fail("CoCreateInstance", hr);

  EXCEPINFO exception{};
  int code = 0;
  VARIANT function;
  VariantInit(&function);
  if (!environmentKey.empty()) {
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_BSTR;
    key.bstrVal = bstrOf(environmentKey);
    hr = invoke(app, "environmentKey", DISPATCH_PROPERTYPUT, {key}, nullptr, &exception);
    VariantClear(&key);
    if (FAILED(hr)) code = fail("App.environmentKey", hr, &exception);
  }
  if (code == 0) {
    // Both names go by reference, as the method declares them.
    BSTR file = bstrOf(library), name = bstrOf(implementation);
    VARIANT fileArg, nameArg;
    VariantInit(&fileArg);
    VariantInit(&nameArg);
    fileArg.vt = nameArg.vt = VT_BSTR | VT_BYREF;
    fileArg.pbstrVal = &file;
    nameArg.pbstrVal = &name;
    hr = invoke(app, "Function", DISPATCH_METHOD, {fileArg, nameArg}, &function, &exception);
    SysFreeString(file);
    SysFreeString(name);
    if (FAILED(hr) || function.vt != VT_DISPATCH) code = fail("App.Function", FAILED(hr) ? hr : E_UNEXPECTED, &exception);
  }
  if (code == 0) {
    SAFEARRAY* in = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(argc - i));
    SAFEARRAY* out = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(outputs));
    for (LONG k = 0; i + k < argc; ++k) {
      VARIANT text;
      VariantInit(&text);
      text.vt = VT_BSTR;
      text.bstrVal = bstrOf(argv[i + k]);
      SafeArrayPutElement(in, &k, &text);
      VariantClear(&text);
    }
    VARIANT inArg, outArg;
    VariantInit(&inArg);
    VariantInit(&outArg);
    inArg.vt = outArg.vt = VT_ARRAY | VT_BYREF | VT_VARIANT;
    inArg.pparray = &in;
    outArg.pparray = &out;
    VARIANT result;
    hr = invoke(function.pdispVal, "Call", DISPATCH_METHOD, {inArg, outArg}, &result, &exception);
    if (FAILED(hr)) {
      code = fail("Function.Call", hr, &exception);
    } else {
      for (LONG k = 0; k < outputs; ++k) {
        VARIANT element, text;
        VariantInit(&element);
        VariantInit(&text);
        SafeArrayGetElement(out, &k, &element);
        if (element.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&text, &element, 0, VT_BSTR)))
          std::printf("OutParms(%ld) = %s\n", static_cast<long>(k), narrow(text.bstrVal).c_str());
        VariantClear(&element);
        VariantClear(&text);
      }
    }
    VariantClear(&result);
    SafeArrayDestroy(in);
    SafeArrayDestroy(out);
  }
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  VariantClear(&function);
  app->Release();
  CoUninitialize();
  return code;
}
