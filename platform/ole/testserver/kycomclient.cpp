// KYCOMCLIENT: a client process for the local-server tests. It creates the
// class of a ProgID as a local server, prints "ready" once it holds the
// object, and calls Sleep with the milliseconds given, so that a test can
// end it in the middle of the call.
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kycomtest.h"

int main(int argc, char** argv) {
  if (argc < 3 || FAILED(CoInitialize(nullptr))) return 2;
  const std::string name = argv[1];
  const std::u16string progId(name.begin(), name.end());
  CLSID clsid{};
  IDispatch* object = nullptr;
  if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object))))
    return 3;
  std::printf("ready\n");
  std::fflush(stdout);
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = std::atoi(argv[2]);
  DISPPARAMS params{&argument, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = object->Invoke(KYTEST_SLEEP, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  object->Release();
  CoUninitialize();
  return SUCCEEDED(hr) ? 0 : 1;
}
