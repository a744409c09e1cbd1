// Requests of arbitrary bytes from another process to a local server of
// the layer, as any program of the user may send them to its socket: the
// records' framing, the kinds (class object, query, release, create, lock,
// names, invoke) and their contents (ids, IIDs, names, every VARIANT an
// argument may be, named arguments, flags). The class object served is
// the target's own, as a server program registers its factory; its
// objects check what each call hands them.
//
// Nothing may crash, and the server may call nothing it should not: an
// object is only called while the client holds it, the arguments an
// object gets are sound VARIANTs (a reference points at a value of its
// type, an array holds elements of the type it is declared with), the
// factory is never unlocked more often than it was locked, and when the
// client's connection ends every object it was given and every lock it
// took is let go. Every answer is a whole record.
#include <internal/kernel/scratchdir.h>
#include <internal/ole/comobject.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../platform/ole/comchannel.h"
#include "../common/require.h"

namespace {

constexpr CLSID kClass = {0x5E0F1A2B, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

int liveObjects = 0;  // objects of the factory not yet deleted
int locks = 0;        // LockServer(TRUE) less LockServer(FALSE)

bool holdsPointers(VARTYPE vt) { return vt == VT_VARIANT || vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN; }

UINT elementSize(VARTYPE vt) {
  SAFEARRAY* probe = SafeArrayCreateVector(vt, 0, 0);
  const UINT size = probe ? SafeArrayGetElemsize(probe) : 0;
  if (probe) SafeArrayDestroy(probe);
  return size;
}

// A sound VARIANT as a callee may rely on: a reference that points
// somewhere, an array of the declared elements (or of plain values of
// their size), a VARIANT referred to that is no reference itself.
void checkArgument(const VARIANT& v) {
  const VARTYPE base = v.vt & VT_TYPEMASK;
  require(!(v.vt & VT_BYREF) || v.byref != nullptr);
  if (v.vt & VT_ARRAY) {
    SAFEARRAY* array = v.vt & VT_BYREF ? *v.pparray : v.parray;
    VARTYPE held = VT_EMPTY;
    if (array && SUCCEEDED(SafeArrayGetVartype(array, &held)))
      require(held == base ||
              (!holdsPointers(base) && !holdsPointers(held) && SafeArrayGetElemsize(array) == elementSize(base)));
    return;
  }
  if (v.vt == (VT_BYREF | VT_VARIANT)) {
    require(!(v.pvarVal->vt & VT_BYREF));
    checkArgument(*v.pvarVal);
  }
}

class Object final : public IDispatch {
 public:
  Object() { ++liveObjects; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    require(refs_ > 0);
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IDispatch, this}});
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    require(refs_ > 0);
    return ++refs_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    require(refs_ > 0);
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    require(refs_ > 0 && names && ids && count > 0);
    for (UINT i = 0; i < count; ++i) {
      require(names[i] != nullptr);
      ids[i] = static_cast<DISPID>(SysStringLen(names[i]) % 4);
    }
    return S_OK;
  }
  // Members: 0 keeps a value (get, put), 1 adds its two arguments as
  // numbers, 2 writes into every argument passed by reference, 3 fails with
  // an exception.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override {
    require(refs_ > 0 && params);
    require(params->cNamedArgs <= params->cArgs);
    require(!params->cArgs || params->rgvarg);
    require(!params->cNamedArgs || params->rgdispidNamedArgs);
    for (UINT i = 0; i < params->cArgs; ++i) checkArgument(params->rgvarg[i]);
    if (result) VariantInit(result);
    switch (member) {
      case 0:
        if (flags & DISPATCH_PROPERTYPUT) {
          if (params->cArgs < 1) return DISP_E_BADPARAMCOUNT;
          // No interfaces: an object holding itself would outlive its client.
          if (holdsPointers(params->rgvarg[0].vt & VT_TYPEMASK) && (params->rgvarg[0].vt & VT_TYPEMASK) != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
          return VariantCopyInd(&value_, &params->rgvarg[0]);
        }
        return result ? VariantCopy(result, &value_) : S_OK;
      case 1: {
        VARIANT a, b;
        VariantInit(&a);
        VariantInit(&b);
        HRESULT hr = DispGetParam(params, 0, VT_R8, &a, argError);
        if (SUCCEEDED(hr)) hr = DispGetParam(params, 1, VT_R8, &b, argError);
        if (SUCCEEDED(hr) && result) {
          result->vt = VT_R8;
          result->dblVal = a.dblVal + b.dblVal;
        }
        return hr;
      }
      case 2:
        for (UINT i = 0; i < params->cArgs; ++i) writeBack(params->rgvarg[i]);
        return S_OK;
      default:
        if (exception) {
          *exception = EXCEPINFO{};
          exception->scode = E_FAIL;
          exception->bstrDescription = SysAllocString(u"refused");
        }
        return DISP_E_EXCEPTION;
    }
  }

 private:
  ~Object() {
    VariantClear(&value_);
    --liveObjects;
  }
  // A new value of the same type into what a reference points at.
  static void writeBack(VARIANT& arg) {
    if (!(arg.vt & VT_BYREF) || (arg.vt & VT_ARRAY)) return;
    switch (arg.vt & VT_TYPEMASK) {
      case VT_BSTR:
        SysFreeString(*arg.pbstrVal);
        *arg.pbstrVal = SysAllocString(u"back");
        break;
      case VT_I4: *arg.plVal += 1; break;
      case VT_VARIANT:
        VariantClear(arg.pvarVal);
        arg.pvarVal->vt = VT_I2;
        arg.pvarVal->iVal = 7;
        break;
      default: break;
    }
  }

  std::atomic<ULONG> refs_{1};
  VARIANT value_{};
};

class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IClassFactory, this}});
  }
  // Lives as long as the process: its count says nothing here.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* made = new Object;
    const HRESULT hr = made->QueryInterface(riid, ppv);
    made->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    locks += lock ? 1 : -1;
    require(locks >= 0);  // an unlock the server never locked
    return S_OK;
  }
};

Factory factory;
DWORD cookie;
kytest::ScratchDir* runtime;
std::string* socketPath;

// Runs the messages of this thread (the server's calls arrive there) until
// the socket is readable or has ended.
void serveUntilReadable(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5) > 0) return;
    require(std::chrono::steady_clock::now() < deadline);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  runtime = new kytest::ScratchDir;
  ::setenv("XDG_RUNTIME_DIR", runtime->str().c_str(), 1);
  ::setenv("KY_COM_REGISTRY", (*runtime / "COMCLASSES.INI").c_str(), 1);
  require(SUCCEEDED(CoInitialize(nullptr)));
  require(CoRegisterClassObject(kClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie) == S_OK);
  socketPath = new std::string(oleaut::local::socketPath(kClass));
  std::atexit([] {
    CoRevokeClassObject(cookie);
    delete runtime;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const int fd = oleaut::local::connectTo(*socketPath);
  require(fd >= 0);
  // The requests go out whole (they fit the socket's buffer) and the
  // client says no more; the server answers them and ends the connection.
  for (size_t sent = 0; sent < size;) {
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the server ended the connection
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  std::string answers;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    serveUntilReadable(fd, deadline);
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    answers.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // The connection's end has been served on this thread: what the client
  // was given is let go.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  require(liveObjects == 0);
  require(locks == 0);
  for (size_t at = 0; at < answers.size();) {
    require(answers.size() - at >= 4);
    uint32_t length = 0;
    std::memcpy(&length, answers.data() + at, 4);
    require(length >= 4 && length <= answers.size() - at - 4);
    at += 4 + length;
  }
  return 0;
}
