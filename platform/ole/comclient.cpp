// The client side of the local-server transport: a connection per class
// object asked for, and proxies that carry IUnknown, IClassFactory and
// IDispatch calls to the server's objects. A call waits for its reply; a
// server that went away answers RPC_E_DISCONNECTED, at once and from then
// on. Arguments passed by reference come back into the caller's storage.
#include <internal/kernel/startprogram.h>
#include <internal/ole/localserver.h>
#include <internal/ole/comobject.h>
#include <oleauto.h>
#include <winbase.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "comchannel.h"
#include "comtransport.h"
#include "comwire.h"
#include "vartype.h"

namespace oleaut::local {

namespace {

// What a proxy answers to be known as one (never sent anywhere).
constexpr IID IID_KyLocalProxy = {0x3C0D5A71, 0x94E2, 0x4B0F, {0x8A, 0x61, 0x2D, 0x47, 0x90, 0x1B, 0x6E, 0x33}};

class Channel {
 public:
  explicit Channel(int fd) : fd_(fd) {}
  ~Channel() { ::close(fd_); }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // The reply of a request; false when the server is gone (from then on
  // every call fails).
  bool call(const std::string& request, std::string* reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dead_ || !sendRecord(fd_, request) || !readRecord(fd_, reply)) dead_ = true;
    return !dead_;
  }
  // A request without a reply.
  void post(const std::string& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dead_ && !sendRecord(fd_, request)) dead_ = true;
  }
  // The records of calls, kept for the next ones.
  RecordBuffers& buffers() { return buffers_; }

 private:
  RecordBuffers buffers_;
  std::mutex mutex_;
  int fd_;
  bool dead_ = false;
};

wire::Writer request(Kind kind, uint32_t id, std::string&& buffer = {}) {
  wire::Writer out(std::move(buffer));
  out.u8(kind);
  out.u32(id);
  return out;
}

// Same type, dimensions and bounds.
bool sameShape(SAFEARRAY* a, SAFEARRAY* b) {
  VARTYPE va = VT_EMPTY, vb = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(a, &va)) || FAILED(SafeArrayGetVartype(b, &vb)) || va != vb) return false;
  const UINT dims = SafeArrayGetDim(a);
  if (dims != SafeArrayGetDim(b)) return false;
  for (UINT d = 1; d <= dims; ++d) {
    LONG la = 0, lb = 0, ua = 0, ub = 0;
    SafeArrayGetLBound(a, d, &la);
    SafeArrayGetLBound(b, d, &lb);
    SafeArrayGetUBound(a, d, &ua);
    SafeArrayGetUBound(b, d, &ub);
    if (la != lb || ua != ub) return false;
  }
  return true;
}

// The server's array into the caller's: copied into the caller's own array
// when it has the same shape (the caller may hold it locked or keep its
// address), else put in its place.
void returnArray(SAFEARRAY** target, SAFEARRAY* source) {
  if (*target && source && sameShape(*target, source)) {
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(source, &vt);
    void* from = nullptr;
    void* to = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(source, &from))) {
      if (SUCCEEDED(SafeArrayAccessData(*target, &to))) {
        size_t count = 1;
        for (UINT d = 1; d <= SafeArrayGetDim(source); ++d) {
          LONG l = 0, u = 0;
          SafeArrayGetLBound(source, d, &l);
          SafeArrayGetUBound(source, d, &u);
          count *= static_cast<size_t>(u >= l ? u - l + 1 : 0);
        }
        const UINT size = SafeArrayGetElemsize(source);
        for (size_t i = 0; i < count; ++i) {
          char* s = static_cast<char*>(from) + i * size;
          char* t = static_cast<char*>(to) + i * size;
          if (vt == VT_VARIANT) {
            VariantClear(reinterpret_cast<VARIANT*>(t));
            std::memcpy(t, s, size);  // moved: the source gives up its data
            VariantInit(reinterpret_cast<VARIANT*>(s));
          } else if (vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN) {
            if (vt == VT_BSTR) SysFreeString(*reinterpret_cast<BSTR*>(t));
            else if (auto* old = *reinterpret_cast<IUnknown**>(t)) old->Release();
            std::memcpy(t, s, size);
            std::memset(s, 0, size);
          } else {
            std::memcpy(t, s, size);
          }
        }
        SafeArrayUnaccessData(*target);
      }
      SafeArrayUnaccessData(source);
    }
    SafeArrayDestroy(source);
    return;
  }
  if (*target && FAILED(SafeArrayDestroy(*target))) {  // locked: the caller keeps its own
    SafeArrayDestroy(source);
    return;
  }
  *target = source;
}

// A value that came back for an argument passed by reference, into the
// storage the argument refers to (the value is consumed).
void returnValue(VARIANT& target, VARIANT& value) {
  const VARTYPE base = target.vt & VT_TYPEMASK;
  if (!(target.vt & VT_BYREF) || !target.byref) {
    VariantClear(&value);
  } else if (target.vt & VT_ARRAY) {
    // Only an array of the elements the reference declares: the caller
    // reads them as that type.
    VARTYPE held = VT_EMPTY;
    if ((value.vt & VT_ARRAY) &&
        (!value.parray || (SUCCEEDED(SafeArrayGetVartype(value.parray, &held)) && isArrayOf(base, held))))
      returnArray(target.pparray, value.parray);
    else
      VariantClear(&value);
  } else if (base == VT_VARIANT) {
    VariantClear(target.pvarVal);
    *target.pvarVal = value;
  } else if (value.vt != base) {
    VariantClear(&value);  // the server may not change a typed reference's type
  } else if (base == VT_BSTR) {
    SysFreeString(*target.pbstrVal);
    *target.pbstrVal = value.bstrVal;
  } else if (base == VT_DISPATCH || base == VT_UNKNOWN) {
    if (*target.ppunkVal) (*target.ppunkVal)->Release();
    *target.ppunkVal = value.punkVal;
  } else if (base == VT_DECIMAL) {
    *target.pdecVal = value.decVal;
    target.pdecVal->wReserved = 0;
  } else {
    std::memcpy(target.byref, &value.llVal, valueSize(base));
  }
  VariantInit(&value);
}

// The error object the server's call left.
struct ErrorParts {
  GUID guid{};
  BSTR source = nullptr, description = nullptr, helpFile = nullptr;
  uint32_t helpContext = 0;
  ErrorParts() = default;
  ErrorParts(const ErrorParts&) = delete;
  ErrorParts& operator=(const ErrorParts&) = delete;
  ~ErrorParts() {
    SysFreeString(source);
    SysFreeString(description);
    SysFreeString(helpFile);
  }
  bool read(wire::Reader& in) {
    return in.guid(&guid) && in.text(&source) && in.text(&description) && in.text(&helpFile) && in.u32(&helpContext);
  }
  // Made again on this thread, as the thread's error object.
  void set() const {
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create))) return;
    create->SetGUID(guid);
    create->SetSource(source);
    create->SetDescription(description);
    create->SetHelpFile(helpFile);
    create->SetHelpContext(helpContext);
    IErrorInfo* error = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&error)))) {
      SetErrorInfo(0, error);
      error->Release();
    }
    create->Release();
  }
};

// The reply of a call, read whole before any of it reaches the caller: a
// reply cut short or malformed changes nothing the caller holds.
struct InvokeReply {
  uint32_t hr = 0;
  VARIANT result;
  std::vector<std::pair<uint32_t, VARIANT>> references;  // argument index, value
  uint32_t argError = 0;
  bool hasException = false;
  EXCEPINFO exception{};
  std::unique_ptr<ErrorParts> error;

  InvokeReply() { VariantInit(&result); }
  InvokeReply(const InvokeReply&) = delete;
  InvokeReply& operator=(const InvokeReply&) = delete;
  ~InvokeReply() {
    VariantClear(&result);
    for (auto& [index, value] : references) VariantClear(&value);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }

  bool read(wire::Reader& in, wire::InterfaceTable* interfaces) {
    uint32_t count = 0;
    if (!in.u32(&hr) || !in.u32(&count) || !wire::readVariant(in, &result, nullptr, interfaces)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t index = 0;
      VARIANT back;
      if (!in.u32(&index) || !wire::readVariant(in, &back, nullptr, interfaces)) return false;
      references.emplace_back(index, back);
    }
    uint8_t exceptionFlag = 0, errorFlag = 0;
    if (!in.u32(&argError) || !in.u8(&exceptionFlag)) return false;
    hasException = exceptionFlag != 0;
    if (hasException && !wire::readException(in, &exception)) return false;
    if (!in.u8(&errorFlag) || !errorFlag) return true;  // no flag: no error object
    error = std::make_unique<ErrorParts>();
    return error->read(in);
  }
};

class Proxy final : public IDispatch, public IClassFactory, public wire::InterfaceTable {
 public:
  Proxy(std::shared_ptr<Channel> channel, uint32_t id) : channel_(std::move(channel)), id_(id) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_KyLocalProxy) {
      *ppv = static_cast<IDispatch*>(this);
    } else if (riid == IID_IDispatch || riid == IID_IClassFactory) {
      const HRESULT hr = remoteQuery(riid);
      if (FAILED(hr)) return hr;
      *ppv = riid == IID_IDispatch ? static_cast<void*>(static_cast<IDispatch*>(this))
                                   : static_cast<void*>(static_cast<IClassFactory*>(this));
    } else {
      return E_NOINTERFACE;  // the transport carries no other interface
    }
    AddRef();
    return S_OK;
  }
  KY_COM_REFCOUNT

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_INVALIDARG;
    *pctinfo = 0;  // type information does not cross processes here
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    wire::Writer out = request(kGetIDsOfNames, id_);
    out.u32(lcid);
    out.u32(count);
    for (UINT i = 0; i < count; ++i) {
      if (!names[i]) return E_INVALIDARG;
      const UINT length = static_cast<UINT>(std::char_traits<OLECHAR>::length(names[i]));
      BSTR name = SysAllocStringLen(names[i], length);
      out.text(name);
      SysFreeString(name);
    }
    std::string reply;
    if (!channel_->call(out.bytes(), &reply)) return RPC_E_DISCONNECTED;
    wire::Reader in(reply);
    uint32_t hr = 0;
    if (!in.u32(&hr)) return RPC_E_INVALID_DATA;
    for (UINT i = 0; i < count; ++i) {
      uint32_t id = 0;
      if (!in.u32(&id)) return RPC_E_INVALID_DATA;
      ids[i] = static_cast<DISPID>(id);
    }
    return static_cast<HRESULT>(hr);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override;

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;  // aggregation does not cross processes
    wire::Writer out = request(kCreateInstance, id_);
    const IID asked = riid == IID_IDispatch || riid == IID_IClassFactory ? riid : IID_IUnknown;
    out.guid(asked);
    std::string reply;
    if (!channel_->call(out.bytes(), &reply)) return RPC_E_DISCONNECTED;
    wire::Reader in(reply);
    uint32_t hr = 0, id = 0;
    if (!in.u32(&hr) || !in.u32(&id)) return RPC_E_INVALID_DATA;
    if (FAILED(static_cast<HRESULT>(hr))) return static_cast<HRESULT>(hr);
    auto* made = new Proxy(channel_, id);
    const HRESULT answered = made->QueryInterface(riid, ppv);
    made->Release();
    return answered;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    wire::Writer out = request(kLockServer, id_);
    out.u8(lock ? 1 : 0);
    std::string reply;
    if (!channel_->call(out.bytes(), &reply)) return RPC_E_DISCONNECTED;
    wire::Reader in(reply);
    uint32_t hr = 0;
    return in.u32(&hr) ? static_cast<HRESULT>(hr) : RPC_E_INVALID_DATA;
  }

  // Interfaces the client passes go back to the server only when they are
  // the server's own (proxies of this connection).
  bool exportInterface(IUnknown* object, bool, uint32_t* id) override {
    Proxy* proxy = nullptr;
    if (FAILED(object->QueryInterface(IID_KyLocalProxy, reinterpret_cast<void**>(&proxy)))) return false;
    const bool same = proxy->channel_ == channel_;
    *id = proxy->id_;
    static_cast<IDispatch*>(proxy)->Release();
    return same;
  }
  bool importInterface(uint32_t id, bool dispatch, IUnknown** object) override {
    auto* made = new Proxy(channel_, id);
    *object = dispatch ? static_cast<IUnknown*>(static_cast<IDispatch*>(made)) : static_cast<IDispatch*>(made);
    return true;
  }

 private:
  ~Proxy() { channel_->post(request(kRelease, id_).bytes()); }

  // An Invoke's reply into the caller's result, references and exception.
  HRESULT deliver(const std::string& reply, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                  UINT* argError);

  HRESULT remoteQuery(REFIID riid) {
    HRESULT& known = riid == IID_IDispatch ? dispatchAnswer_ : factoryAnswer_;
    if (known != S_FALSE) return known;
    wire::Writer out = request(kQueryInterface, id_);
    out.guid(riid);
    std::string reply;
    if (!channel_->call(out.bytes(), &reply)) return RPC_E_DISCONNECTED;
    wire::Reader in(reply);
    uint32_t hr = 0;
    if (!in.u32(&hr)) return RPC_E_INVALID_DATA;
    known = static_cast<HRESULT>(hr) == S_OK ? S_OK : E_NOINTERFACE;
    return known;
  }

  win32::com::RefCount refs_;
  std::shared_ptr<Channel> channel_;
  uint32_t id_;
  HRESULT dispatchAnswer_ = S_FALSE, factoryAnswer_ = S_FALSE;  // S_FALSE: not asked yet
};

HRESULT Proxy::Invoke(DISPID member, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) {
  if (!params || (params->cArgs && !params->rgvarg) || (params->cNamedArgs && !params->rgdispidNamedArgs) ||
      params->cNamedArgs > params->cArgs)
    return E_INVALIDARG;
  wire::Writer out = request(kInvoke, id_, channel_->buffers().take());
  out.u32(static_cast<uint32_t>(member));
  out.u32(lcid);
  out.u16(flags);
  out.u8(result ? 1 : 0);
  out.u32(params->cArgs);
  out.u32(params->cNamedArgs);
  for (UINT i = 0; i < params->cArgs; ++i) {
    if (!wire::writeVariant(out, params->rgvarg[i], this)) {
      if (argError) *argError = i;
      return DISP_E_TYPEMISMATCH;
    }
  }
  for (UINT i = 0; i < params->cNamedArgs; ++i) out.u32(static_cast<uint32_t>(params->rgdispidNamedArgs[i]));
  std::string reply = channel_->buffers().take();
  const bool answered = channel_->call(out.bytes(), &reply);
  channel_->buffers().give(out.take());
  const HRESULT hr = answered ? deliver(reply, params, result, exception, argError) : RPC_E_DISCONNECTED;
  channel_->buffers().give(std::move(reply));
  return hr;
}

HRESULT Proxy::deliver(const std::string& reply, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                       UINT* argError) {
  wire::Reader in(reply);
  InvokeReply answer;
  if (!answer.read(in, this)) return RPC_E_INVALID_DATA;
  const HRESULT hr = static_cast<HRESULT>(answer.hr);
  if (result) {
    *result = answer.result;
    VariantInit(&answer.result);
  }
  for (auto& [index, value] : answer.references)
    if (index < params->cArgs) returnValue(params->rgvarg[index], value);
  if (argError && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND)) *argError = answer.argError;
  // The caller frees an exception's texts only when the call says it raised one.
  if (exception && answer.hasException && hr == DISP_E_EXCEPTION) {
    *exception = answer.exception;
    answer.exception = EXCEPINFO{};
  }
  if (answer.error) answer.error->set();
  return hr;
}

// How long a started server may take to offer its class object.
std::chrono::milliseconds startTimeout() {
  if (const char* text = std::getenv("KY_COM_SERVER_TIMEOUT"); text && *text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > 0) return std::chrono::milliseconds(value);
  }
  return std::chrono::seconds(30);
}

// Starts the server program; S_OK or the failure of the start. *ended
// becomes readable once the program has ended (-1: no such descriptor).
HRESULT startServer(const std::string& command, int* ended) {
  const UINT started = win32::startProgram((command + " /Automation").c_str(), ended);
  if (started > 31) return S_OK;
  DWORD error = started == ERROR_BAD_FORMAT ? ERROR_BAD_EXE_FORMAT : started;
  if (error == 0) error = ERROR_NOT_ENOUGH_MEMORY;
  return HRESULT_FROM_WIN32(error);
}

// A connection to the server just started, once it offers its class: -1
// when it ended without offering it (told at once, not after the time
// allowed for a start) or did not offer it in that time.
int awaitStartedServer(const std::string& path, int ended) {
  const auto deadline = std::chrono::steady_clock::now() + startTimeout();
  int fd = -1;
  while ((fd = connectTo(path)) < 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd end{ended, POLLIN, 0};
    // Between tries the wait is on the program's end (or 10 ms).
    if (::poll(&end, ended >= 0 ? 1 : 0, 10) == 1 && (end.revents & POLLIN)) {
      fd = connectTo(path);  // offered just before it ended
      break;
    }
  }
  return fd;
}

}  // namespace

namespace {

// One attempt: a connection to the running server or to the one started,
// and its class object. RPC_E_DISCONNECTED when the server ended before it
// answered (it was just ending: a second attempt starts another).
HRESULT connectClassObject(REFCLSID clsid, const std::string& command, REFIID riid, void** ppv) {
  const std::string path = socketPath(clsid);
  int fd = connectTo(path);
  if (fd < 0) {
    if (command.empty()) return REGDB_E_CLASSNOTREG;
    // Clients of several processes starting the server at once start one.
    FileLock lock(path + ".start");
    fd = connectTo(path);
    if (fd < 0) {
      int ended = -1;
      if (const HRESULT hr = startServer(command, &ended); FAILED(hr)) return hr;
      fd = awaitStartedServer(path, ended);
      if (ended >= 0) ::close(ended);
      if (fd < 0) return CO_E_SERVER_EXEC_FAILURE;
    }
  }
  auto channel = std::make_shared<Channel>(fd);
  wire::Writer out = request(kGetClassObject, 0);
  out.guid(clsid);
  std::string reply;
  if (!channel->call(out.bytes(), &reply)) return RPC_E_DISCONNECTED;
  wire::Reader in(reply);
  uint32_t hr = 0, id = 0;
  if (!in.u32(&hr) || !in.u32(&id)) return RPC_E_INVALID_DATA;
  if (FAILED(static_cast<HRESULT>(hr))) return static_cast<HRESULT>(hr);
  auto* proxy = new Proxy(channel, id);
  const HRESULT answered = proxy->QueryInterface(riid, ppv);
  static_cast<IDispatch*>(proxy)->Release();
  return answered;
}

}  // namespace

HRESULT getClassObject(REFCLSID clsid, const std::string& command, REFIID riid, void** ppv) {
  const HRESULT hr = connectClassObject(clsid, command, riid, ppv);
  if (hr != RPC_E_DISCONNECTED) return hr;
  // A server that ends twice before it answers did not start right.
  const HRESULT again = connectClassObject(clsid, command, riid, ppv);
  return again == RPC_E_DISCONNECTED ? CO_E_SERVER_EXEC_FAILURE : again;
}

}  // namespace oleaut::local
