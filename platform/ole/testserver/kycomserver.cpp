// KYCOMSERVER: serves the test server's "KyTest.Server" class from a
// process of its own, as a local server program does: it registers the
// class object (one client with "-single", else any number), runs its
// message loop, and ends when its objects were all released, or when no
// client came for ten seconds. "-register" enters the program as the
// class's LocalServer32 and ends.
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <winreg.h>
#include <winuser.h>

#include <chrono>
#include <cstring>
#include <string>

#include "kycomtest.h"

namespace {

std::string programPath() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n);
}

// The library's class object, noting that a client made an object.
class CountingFactory final : public IClassFactory {
 public:
  explicit CountingFactory(IClassFactory* inner) : inner_(inner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives as long as main
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    const HRESULT hr = inner_->CreateInstance(outer, riid, ppv);
    if (SUCCEEDED(hr)) made = true;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override { return inner_->LockServer(lock); }
  bool made = false;

 private:
  IClassFactory* inner_;
};

bool hasArgument(int argc, char** argv, const char* wanted) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], wanted) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = programPath();
  const std::string directory = program.substr(0, program.rfind('/') + 1);
  if (hasArgument(argc, argv, "-register")) {
    OLECHAR text[40];
    StringFromGUID2(CLSID_KyTestServer, text, 40);
    std::string clsid;
    for (int i = 0; text[i]; ++i) clsid += static_cast<char>(text[i]);
    const std::string command = program + (hasArgument(argc, argv, "-single") ? " -single" : "");
    const bool ok =
        RegSetValueA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\LocalServer32").c_str(), REG_SZ, command.c_str(), 0) ==
            ERROR_SUCCESS &&
        RegSetValueA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\ProgID").c_str(), REG_SZ, KYTEST_PROGID, 0) ==
            ERROR_SUCCESS &&
        RegSetValueA(HKEY_CLASSES_ROOT, KYTEST_PROGID "\\CLSID", REG_SZ, clsid.c_str(), 0) == ERROR_SUCCESS;
    return ok ? 0 : 1;
  }
  if (FAILED(CoInitialize(nullptr))) return 2;
  HMODULE library = LoadLibraryA((directory + KYTEST_LIBRARY).c_str());
  if (!library) return 3;
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(library, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(library, "DllCanUnloadNow"));
  IClassFactory* inner = nullptr;
  if (!getClassObject || !canUnloadNow ||
      FAILED(getClassObject(CLSID_KyTestServer, IID_IClassFactory, reinterpret_cast<void**>(&inner))))
    return 4;
  CountingFactory counting(inner);
  IUnknown* factory = &counting;
  const DWORD flags = hasArgument(argc, argv, "-single") ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE;
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(CLSID_KyTestServer, factory, CLSCTX_LOCAL_SERVER, flags, &cookie))) return 5;
  SetTimer(nullptr, 0, 20, nullptr);
  const auto started = std::chrono::steady_clock::now();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && !msg.hwnd) {
      const bool idle = canUnloadNow() == S_OK;
      if (counting.made ? idle : std::chrono::steady_clock::now() - started > std::chrono::seconds(10)) break;
      continue;
    }
    DispatchMessageA(&msg);
  }
  CoRevokeClassObject(cookie);
  inner->Release();
  CoUninitialize();
  return 0;
}
