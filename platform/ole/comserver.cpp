// The server side of the local-server transport. A registered class object
// listens at its socket; every client connection has a reader thread that
// hands each request to the registering thread through a hidden window of
// that thread, so calls run there, in its message loop, one at a time, as
// an apartment-threaded server's do. The objects a connection was given,
// and the locks its client took, are released when the client lets them go
// or when the connection ends; a client gives back no lock it did not take.
#include <internal/kernel/detachedthread.h>
#include <internal/ole/localserver.h>
#include <oleauto.h>
#include <winuser.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "comchannel.h"
#include "comtransport.h"
#include "comwire.h"

namespace oleaut::local {

namespace {

constexpr UINT kCallMessage = WM_USER + 1;  // LPARAM: an Incoming
constexpr UINT kGoneMessage = WM_USER + 2;  // LPARAM: an Incoming without bytes
const char kWindowClass[] = "OleMainThreadWndClass";

class Connection;

struct Incoming {
  std::shared_ptr<Connection> connection;
  std::string bytes;
};

// One client's connection. Its object table is used on the server thread
// only; the socket is written there too (replies) and read by the reader.
class Connection : public wire::InterfaceTable {
 public:
  Connection(int fd, IUnknown* factory, HWND window) : fd_(fd), factory_(factory), window_(window) {
    factory_->AddRef();
  }
  ~Connection() {
    ::close(fd_);
  }

  void startReader(const std::shared_ptr<Connection>& self) {
    const bool reading = win32::startDetachedThread([self] {
      std::string bytes = self->buffers_.take();
      while (readRecord(self->fd_, &bytes)) {
        auto* incoming = new Incoming{self, std::move(bytes)};
        if (!PostMessageA(self->window_, kCallMessage, 0, reinterpret_cast<LPARAM>(incoming))) {
          delete incoming;
          break;
        }
        bytes = self->buffers_.take();
      }
      postGone(self);
    });
    if (!reading) postGone(self);  // no thread to spare: the client is let go at once
  }

  static void postGone(const std::shared_ptr<Connection>& self) {
    auto* gone = new Incoming{self, {}};
    if (!PostMessageA(self->window_, kGoneMessage, 0, reinterpret_cast<LPARAM>(gone))) delete gone;
  }

  // On the server thread: one request and its reply; the request's buffer
  // and the reply's are kept for the next ones.
  void handle(std::string&& bytes) {
    wire::Writer out(buffers_.take());
    respond(bytes, out);
    buffers_.give(std::move(bytes));
    buffers_.give(out.take());
  }

  // On the server thread: the client went away.
  void drop() {
    if (closed_) return;
    closed_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    std::map<uint32_t, IUnknown*> objects;
    objects.swap(objects_);
    // The objects first, then the locks: an unlock may end the server.
    std::vector<IUnknown*> locked;
    for (auto& [id, object] : objects) {
      if (factoryIds_.count(id)) {
        locked.push_back(object);
        continue;
      }
      object->Release();
    }
    factoryIds_.clear();
    for (IUnknown* object : locked) {
      lockServer(object, false);
      object->Release();
    }
    // The locks the client took and did not give back.
    std::vector<IUnknown*> taken;
    taken.swap(locks_);
    for (IUnknown* object : taken) {
      lockServer(object, false);
      object->Release();
    }
    factory_->Release();
  }

  bool exportInterface(IUnknown* object, bool, uint32_t* id) override {
    object->AddRef();
    *id = nextId_++;
    objects_[*id] = object;
    return true;
  }
  bool importInterface(uint32_t id, bool dispatch, IUnknown** object) override {
    auto found = objects_.find(id);
    if (found == objects_.end()) return false;
    if (!dispatch) {
      found->second->AddRef();
      *object = found->second;
      return true;
    }
    return SUCCEEDED(found->second->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object)));
  }

 private:
  IUnknown* objectOf(uint32_t id) {
    auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : found->second;
  }

  void releaseObject(uint32_t id) {
    auto found = objects_.find(id);
    if (found == objects_.end()) return;
    IUnknown* object = found->second;
    objects_.erase(found);
    if (factoryIds_.erase(id)) lockServer(object, false);
    object->Release();
  }

  static void lockServer(IUnknown* object, bool lock) {
    IClassFactory* factory = nullptr;
    if (FAILED(object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)))) return;
    factory->LockServer(lock);
    factory->Release();
  }

  // False for a malformed request: the connection is dropped.
  bool serve(uint8_t kind, uint32_t id, wire::Reader& in, wire::Writer& out) {
    if (kind == kGetClassObject) {
      // A client holding the class object keeps the server locked, as the
      // factory's LockServer would, until it lets the object go.
      uint32_t factoryId = 0;
      exportInterface(factory_, false, &factoryId);
      lockServer(factory_, true);
      factoryIds_.insert(factoryId);
      out.u32(S_OK);
      out.u32(factoryId);
      return true;
    }
    IUnknown* object = objectOf(id);
    if (!object) {
      out.u32(static_cast<uint32_t>(RPC_E_INVALID_OBJECT));
      return true;
    }
    switch (kind) {
      case kQueryInterface: {
        IID iid{};
        if (!in.guid(&iid)) return false;
        out.u32(static_cast<uint32_t>(queryInterface(object, iid)));
        return true;
      }
      case kCreateInstance: {
        IID iid{};
        if (!in.guid(&iid)) return false;
        IClassFactory* factory = nullptr;
        HRESULT hr = object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
        IUnknown* made = nullptr;
        if (SUCCEEDED(hr)) {
          hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&made));
          factory->Release();
        }
        if (SUCCEEDED(hr)) {
          hr = queryInterface(made, iid);
          if (FAILED(hr)) made->Release();
        }
        uint32_t madeId = 0;
        if (SUCCEEDED(hr)) {
          exportInterface(made, false, &madeId);
          made->Release();
        }
        out.u32(static_cast<uint32_t>(hr));
        out.u32(madeId);
        return true;
      }
      case kLockServer: {
        uint8_t lock = 0;
        if (!in.u8(&lock)) return false;
        out.u32(static_cast<uint32_t>(lockFor(object, lock != 0)));
        return true;
      }
      case kGetIDsOfNames: return getIDsOfNames(object, in, out);
      case kInvoke: return invoke(object, in, out);
      default: return false;
    }
  }

  // A client's lock of a class object, counted for the connection: it gives
  // back only the locks it took (another client's, or the server's own, are
  // no client's to give), and those it keeps go when it goes.
  HRESULT lockFor(IUnknown* object, bool lock) {
    IClassFactory* factory = nullptr;
    HRESULT hr = object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (lock) {
      hr = factory->LockServer(TRUE);
      if (SUCCEEDED(hr)) {
        object->AddRef();
        locks_.push_back(object);
      }
    } else if (auto held = std::find(locks_.begin(), locks_.end(), object); held != locks_.end()) {
      locks_.erase(held);
      hr = factory->LockServer(FALSE);
      object->Release();
    } else {
      hr = E_FAIL;  // this client holds no lock to give back
    }
    factory->Release();
    return hr;
  }

  // One request: a release is done without a reply; anything the server
  // cannot read or serve, or a reply it cannot send, ends the connection.
  void respond(const std::string& bytes, wire::Writer& out) {
    if (closed_) return;
    wire::Reader in(bytes);
    uint8_t kind = 0;
    uint32_t id = 0;
    if (!in.u8(&kind) || !in.u32(&id)) return drop();
    if (kind == kRelease) {
      releaseObject(id);
      return;
    }
    if (!serve(kind, id, in, out)) return drop();
    if (!sendRecord(fd_, out.bytes())) drop();
  }

  // Only the interfaces the transport can carry are answered.
  static HRESULT queryInterface(IUnknown* object, REFIID iid) {
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IClassFactory) return E_NOINTERFACE;
    IUnknown* answered = nullptr;
    const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&answered));
    if (SUCCEEDED(hr)) answered->Release();
    return hr;
  }

  static bool getIDsOfNames(IUnknown* object, wire::Reader& in, wire::Writer& out) {
    uint32_t lcid = 0, count = 0;
    if (!in.u32(&lcid) || !in.u32(&count) || count == 0 || count > in.left() / 4) return false;
    std::vector<BSTR> names(count, nullptr);
    bool ok = true;
    for (BSTR& name : names) ok = ok && in.text(&name) && name;
    std::vector<DISPID> ids(count, DISPID_UNKNOWN);
    HRESULT hr = E_UNEXPECTED;
    if (ok) {
      IDispatch* dispatch = nullptr;
      hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
      if (SUCCEEDED(hr)) {
        hr = dispatch->GetIDsOfNames(IID_NULL, names.data(), count, lcid, ids.data());
        dispatch->Release();
      }
    }
    for (BSTR name : names) SysFreeString(name);
    if (!ok) return false;
    out.u32(static_cast<uint32_t>(hr));
    for (DISPID id : ids) out.u32(static_cast<uint32_t>(id));
    return true;
  }

  bool invoke(IUnknown* object, wire::Reader& in, wire::Writer& out) {
    uint32_t member = 0, lcid = 0, argCount = 0, namedCount = 0;
    uint16_t flags = 0;
    uint8_t wantResult = 0;
    if (!in.u32(&member) || !in.u32(&lcid) || !in.u16(&flags) || !in.u8(&wantResult) || !in.u32(&argCount) ||
        !in.u32(&namedCount) || namedCount > argCount || argCount > in.left() / 2)
      return false;
    // The arguments as sent; one sent by reference lives in its holder and
    // the argument refers to it.
    std::vector<VARIANT> args(argCount), holders(argCount);
    std::vector<VARTYPE> sent(argCount, VT_EMPTY);
    std::vector<DISPID> named(namedCount);
    bool ok = true;
    uint32_t read = 0;
    for (; ok && read < argCount; ++read) {
      VariantInit(&args[read]);
      VariantInit(&holders[read]);
      ok = wire::readVariant(in, &holders[read], &sent[read], this);
      if (ok) args[read] = referTo(holders[read], sent[read]);
    }
    for (DISPID& id : named) {
      uint32_t value = 0;
      ok = ok && in.u32(&value);
      id = static_cast<DISPID>(value);
    }
    auto clear = [&] {
      for (uint32_t i = 0; i < read; ++i) VariantClear(&holders[i]);
    };
    if (!ok) {
      clear();
      return false;
    }
    DISPPARAMS params{argCount ? args.data() : nullptr, namedCount ? named.data() : nullptr, argCount, namedCount};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argError = 0;
    IDispatch* dispatch = nullptr;
    SetErrorInfo(0, nullptr);
    HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (SUCCEEDED(hr)) {
      hr = dispatch->Invoke(static_cast<DISPID>(member), IID_NULL, lcid, flags, &params,
                            wantResult ? &result : nullptr, &exception, &argError);
      dispatch->Release();
    }
    if (hr == DISP_E_EXCEPTION && exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    IErrorInfo* error = nullptr;
    if (FAILED(hr)) GetErrorInfo(0, &error);
    writeInvokeReply(out, hr, result, holders, sent, exception, argError, error);
    if (error) error->Release();
    VariantClear(&result);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    clear();
    return true;
  }

  // The argument that refers to its holder (sent by reference) or is the
  // holder's value itself.
  static VARIANT referTo(VARIANT& holder, VARTYPE sent) {
    if (!(sent & VT_BYREF)) return holder;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = sent;
    if (sent & VT_ARRAY) arg.pparray = &holder.parray;
    else if ((sent & VT_TYPEMASK) == VT_VARIANT) arg.pvarVal = &holder;
    else if ((sent & VT_TYPEMASK) == VT_DECIMAL) arg.pdecVal = &holder.decVal;
    else arg.byref = &holder.llVal;
    return arg;
  }

  void writeInvokeReply(wire::Writer& out, HRESULT hr, const VARIANT& result, const std::vector<VARIANT>& holders,
                        const std::vector<VARTYPE>& sent, const EXCEPINFO& exception, UINT argError,
                        IErrorInfo* error) {
    // The values go straight into the reply; the call's result and the
    // count of references are set once the values are written.
    const size_t hrAt = out.size();
    out.u32(static_cast<uint32_t>(hr));
    out.u32(0);
    const size_t valuesAt = out.size();
    uint32_t references = 0;
    bool ok = wire::writeVariant(out, result, this);
    for (size_t i = 0; ok && i < holders.size(); ++i) {
      if (!(sent[i] & VT_BYREF)) continue;
      out.u32(static_cast<uint32_t>(i));
      ok = wire::writeVariant(out, holders[i], this);
      ++references;
    }
    if (!ok) {  // a value the transport cannot carry
      hr = DISP_E_TYPEMISMATCH;
      out.truncate(valuesAt);
      VARIANT empty;
      VariantInit(&empty);
      wire::writeVariant(out, empty, this);
      references = 0;
      out.patchU32(hrAt, static_cast<uint32_t>(hr));
    }
    out.patchU32(hrAt + 4, references);
    out.u32(argError);
    out.u8(hr == DISP_E_EXCEPTION ? 1 : 0);
    if (hr == DISP_E_EXCEPTION) wire::writeException(out, exception);
    out.u8(error ? 1 : 0);
    if (error) writeErrorInfo(out, error);
  }

  static void writeErrorInfo(wire::Writer& out, IErrorInfo* error) {
    GUID guid{};
    BSTR source = nullptr, description = nullptr, helpFile = nullptr;
    DWORD helpContext = 0;
    error->GetGUID(&guid);
    error->GetSource(&source);
    error->GetDescription(&description);
    error->GetHelpFile(&helpFile);
    error->GetHelpContext(&helpContext);
    out.guid(guid);
    out.text(source);
    out.text(description);
    out.text(helpFile);
    out.u32(helpContext);
    SysFreeString(source);
    SysFreeString(description);
    SysFreeString(helpFile);
  }

  int fd_;
  IUnknown* factory_;
  HWND window_;
  bool closed_ = false;
  std::map<uint32_t, IUnknown*> objects_;
  std::set<uint32_t> factoryIds_;  // class objects handed out, each a lock
  std::vector<IUnknown*> locks_;   // the client's LockServer(TRUE)s, a reference each
  uint32_t nextId_ = 1;
  RecordBuffers buffers_;          // taken by the reader and the server thread
};

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kCallMessage || msg == kGoneMessage) {
    std::unique_ptr<Incoming> incoming(reinterpret_cast<Incoming*>(lParam));
    if (msg == kCallMessage) incoming->connection->handle(std::move(incoming->bytes));
    else incoming->connection->drop();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The hidden window of the registering thread that its calls arrive at;
// made on the thread's first registration and kept while it runs.
HWND threadWindow() {
  thread_local HWND window = nullptr;
  if (window && IsWindow(window)) return window;
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
  });
  window = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  return window;
}

struct Listener {
  std::string path;
  int fd = -1;
  IUnknown* factory = nullptr;
  HWND window = nullptr;
  bool singleUse = false;
  std::atomic<bool> stopping{false};
  std::thread acceptor;

  void accept() {
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (stopping) {
        if (client >= 0) ::close(client);
        return;
      }
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      auto connection = std::make_shared<Connection>(client, factory, window);
      connection->startReader(connection);
      if (singleUse) {
        // One client: the next one starts a server of its own.
        ::unlink(path.c_str());
        return;
      }
    }
  }
};

}  // namespace

HRESULT listen(REFCLSID clsid, IUnknown* factory, DWORD flags, void** listener) {
  HWND window = threadWindow();
  if (!window) return E_OUTOFMEMORY;
  auto made = std::make_unique<Listener>();
  made->path = socketPath(clsid);
  HRESULT hr = S_OK;
  made->fd = listenAt(made->path, &hr);
  if (made->fd < 0) return hr;
  made->factory = factory;
  factory->AddRef();
  made->window = window;
  made->singleUse = (flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE)) == 0;
  Listener* raw = made.get();
  made->acceptor = std::thread([raw] { raw->accept(); });
  *listener = made.release();
  return S_OK;
}

void stopListening(void* listener) {
  std::unique_ptr<Listener> stopped(static_cast<Listener*>(listener));
  stopped->stopping = true;
  ::shutdown(stopped->fd, SHUT_RDWR);  // wakes the acceptor
  if (stopped->acceptor.joinable()) stopped->acceptor.join();
  ::close(stopped->fd);
  // The file is ours unless a single-use server gave it up already.
  if (!stopped->singleUse) ::unlink(stopped->path.c_str());
  // The connections keep their own reference of the factory.
  stopped->factory->Release();
}

}  // namespace oleaut::local
