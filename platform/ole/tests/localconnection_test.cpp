// A local server's connection as another program may use it, from both
// ends, in this process: the server answers records a client writes on its
// socket (a class object registered here, its calls run by this thread's
// messages), and the client reads the records a server of the test writes.
// A client gives back only the locks it took and the ones it keeps go with
// its connection; a value the server cannot carry is answered as a type
// mismatch, and the next reply on the connection is whole; a client takes
// no value of another type for a typed reference, and a reply it refuses
// changes nothing it holds.
#include <gtest/gtest.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../comchannel.h"
#include "../comwire.h"
#include "internal/kernel/scratchdir.h"
#include "internal/ole/comobject.h"

namespace {

using oleaut::wire::Writer;

constexpr CLSID kCounted = {0x7C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0x01}};
constexpr CLSID kAnswered = {0x7C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0x02}};
constexpr CLSID kDispatching = {0x7C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0x03}};

class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KY_COM_REGISTRY", (dir_ / "COMCLASSES.INI").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);  // the sockets are this test's own
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    for (const char* name : {"KY_COM_REGISTRY", "XDG_RUNTIME_DIR"}) ::unsetenv(name);
  }
  kytest::ScratchDir dir_;
};

std::string record(const Writer& w) {
  const uint32_t size = static_cast<uint32_t>(w.bytes().size());
  return std::string(reinterpret_cast<const char*>(&size), 4) + w.bytes();
}

Writer request(uint8_t kind, uint32_t id) {
  Writer w;
  w.u8(kind);
  w.u32(id);
  return w;
}

// A class object that counts the locks of its server.
class CountingFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IClassFactory, this}});
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    locks += lock ? 1 : -1;
    if (locks < lowest) lowest = locks;
    return S_OK;
  }
  int locks = 0, lowest = 0;
};

// Runs this thread's messages (the server's calls) until `done` says so.
template <class Done>
bool serveUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    std::this_thread::yield();
  }
  return true;
}

// The replies (without their lengths) to `count` requests, served meanwhile.
std::vector<std::string> replies(int fd, size_t count) {
  std::vector<std::string> records;
  std::string bytes;
  serveUntil([&] {
    char chunk[256];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
    while (bytes.size() >= 4) {
      uint32_t size = 0;
      std::memcpy(&size, bytes.data(), 4);
      if (bytes.size() < 4 + size) break;
      records.push_back(bytes.substr(4, size));
      bytes.erase(0, 4 + size);
    }
    return records.size() >= count || n == 0;
  });
  return records;
}

// The HRESULTs of the replies to `count` requests, served meanwhile.
std::vector<uint32_t> answers(int fd, size_t count) {
  std::vector<uint32_t> codes;
  for (const std::string& reply : replies(fd, count)) {
    uint32_t hr = 0;
    if (reply.size() >= 4) std::memcpy(&hr, reply.data(), 4);
    codes.push_back(hr);
  }
  return codes;
}

TEST_F(Connection, AClientGivesBackOnlyTheLocksItTookAndTheRestGoWithIt) {
  CountingFactory factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kCounted, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  const int fd = oleaut::local::connectTo(oleaut::local::socketPath(kCounted));
  ASSERT_GE(fd, 0);
  // The class object (a lock while the client holds it), then an unlock it
  // never locked, two locks and one unlock.
  Writer classObject = request(1, 0);
  classObject.guid(IID_IUnknown);
  std::string requests = record(classObject);
  for (uint8_t lock : {0, 1, 1, 0}) {
    Writer w = request(5, 1);
    w.u8(lock);
    requests += record(w);
  }
  ASSERT_EQ(::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(requests.size()));
  // Only the unlock of a lock the client did not take is refused.
  const auto ok = static_cast<uint32_t>(S_OK), refused = static_cast<uint32_t>(E_FAIL);
  EXPECT_EQ(answers(fd, 5), (std::vector<uint32_t>{ok, refused, ok, ok, ok}));
  EXPECT_EQ(factory.locks, 2);  // the class object's and one taken
  EXPECT_EQ(factory.lowest, 0);
  ::close(fd);
  EXPECT_TRUE(serveUntil([&] { return factory.locks == 0; })) << "the client's locks stay after it went";
  EXPECT_EQ(factory.lowest, 0);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

// A class object that is its own IDispatch: member 1 answers an array of
// numbers declared as one of texts (a value no record can carry), member 2
// the number 42; both set the number their first argument refers to to 7.
class DispatchingFactory final : public IClassFactory, public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv,
                                   {{&IID_IUnknown, static_cast<IClassFactory*>(this)},
                                    {&IID_IClassFactory, static_cast<IClassFactory*>(this)},
                                    {&IID_IDispatch, static_cast<IDispatch*>(this)}});
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (params->cArgs != 1 || params->rgvarg[0].vt != (VT_BYREF | VT_I4) || !result) return DISP_E_BADPARAMCOUNT;
    *params->rgvarg[0].plVal = 7;
    VariantInit(result);
    if (member == 1) {
      result->vt = VT_ARRAY | VT_BSTR;
      result->parray = SafeArrayCreateVector(VT_I4, 0, 2);
    } else {
      result->vt = VT_I4;
      result->lVal = 42;
    }
    return S_OK;
  }
};

// Invoke(member) of object 1 with a number by reference, a result wanted.
std::string invokeRequest(uint32_t member) {
  Writer w = request(oleaut::local::kInvoke, 1);
  w.u32(member);
  w.u32(0);  // lcid
  w.u16(DISPATCH_METHOD);
  w.u8(1);
  w.u32(1);
  w.u32(0);
  LONG number = 5;
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BYREF | VT_I4;
  argument.plVal = &number;
  oleaut::wire::writeVariant(w, argument, nullptr);
  return record(w);
}

TEST_F(Connection, AValueTheServerCannotCarryIsATypeMismatchAndTheNextReplyIsWhole) {
  DispatchingFactory factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kDispatching, static_cast<IClassFactory*>(&factory), CLSCTX_LOCAL_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  const int fd = oleaut::local::connectTo(oleaut::local::socketPath(kDispatching));
  ASSERT_GE(fd, 0);
  Writer classObject = request(oleaut::local::kGetClassObject, 0);
  classObject.guid(IID_IUnknown);
  const std::string requests = record(classObject) + invokeRequest(1) + invokeRequest(2);
  ASSERT_EQ(::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(requests.size()));
  const std::vector<std::string> got = replies(fd, 3);
  ASSERT_EQ(got.size(), 3u);
  const struct Expected {
    const char* what;
    HRESULT hr;
    VARTYPE result;
    uint32_t references;
  } expected[] = {
      {"the array that is not what it is declared", DISP_E_TYPEMISMATCH, VT_EMPTY, 0},
      {"a number", S_OK, VT_I4, 1},
  };
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].what);
    oleaut::wire::Reader in(got[i + 1]);
    uint32_t hr = 0, references = 0, index = 9, argError = 9;
    uint8_t exception = 9, error = 9;
    VARIANT result, back;
    ASSERT_TRUE(in.u32(&hr) && in.u32(&references));
    EXPECT_EQ(hr, static_cast<uint32_t>(expected[i].hr));
    ASSERT_EQ(references, expected[i].references);
    ASSERT_TRUE(oleaut::wire::readVariant(in, &result, nullptr, nullptr));
    EXPECT_EQ(result.vt, expected[i].result);
    if (references) {
      ASSERT_TRUE(in.u32(&index) && oleaut::wire::readVariant(in, &back, nullptr, nullptr));
      EXPECT_EQ(index, 0u);
      EXPECT_EQ(back.vt, VT_I4);
      EXPECT_EQ(back.lVal, 7);
    }
    ASSERT_TRUE(in.u32(&argError) && in.u8(&exception) && in.u8(&error));
    EXPECT_EQ(exception, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(in.left(), 0u) << "bytes after the reply's end";
    VariantClear(&result);
  }
  ::close(fd);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

// A server of the test that answers the first connection with `replies`
// and reads what the client sends until it ends the connection.
class ScriptedServer {
 public:
  ScriptedServer(const CLSID& clsid, std::string replies) {
    HRESULT hr = S_OK;
    listener_ = oleaut::local::listenAt(oleaut::local::socketPath(clsid), &hr);
    thread_ = std::thread([this, replies = std::move(replies)] {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      ::send(fd, replies.data(), replies.size(), MSG_NOSIGNAL);
      char drain[256];
      while (::recv(fd, drain, sizeof drain, 0) > 0) {
      }
      ::close(fd);
    });
  }
  ~ScriptedServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  bool listening() const { return listener_ >= 0; }

 private:
  int listener_ = -1;
  std::thread thread_;
};

std::string invokeReply(HRESULT hr, const std::function<void(Writer&)>& values, bool exception, bool cutShort) {
  Writer w;
  w.u32(static_cast<uint32_t>(hr));
  values(w);
  w.u32(0);  // argument error
  w.u8(exception ? 1 : 0);
  if (exception) {
    EXCEPINFO info{};
    info.scode = E_FAIL;
    info.bstrDescription = SysAllocString(u"raised");
    oleaut::wire::writeException(w, info);
    SysFreeString(info.bstrDescription);
  }
  w.u8(0);
  std::string bytes = w.bytes();
  if (cutShort) bytes.resize(bytes.size() - 3);
  Writer framed;
  framed.raw(bytes.data(), bytes.size());
  return record(framed);
}

TEST_F(Connection, AClientTakesFromAReplyOnlyWhatItsCallerCanHold) {
  VARIANT numbers;
  VariantInit(&numbers);
  numbers.vt = VT_ARRAY | VT_I4;
  numbers.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  // The result and reference 0 (an array of texts) hold numbers; reference
  // 1 (a number) comes back as 9.
  auto values = [&](Writer& w) {
    w.u32(2);
    oleaut::wire::writeVariant(w, numbers, nullptr);
    w.u32(0);
    oleaut::wire::writeVariant(w, numbers, nullptr);
    w.u32(1);
    VARIANT nine;
    VariantInit(&nine);
    nine.vt = VT_I4;
    nine.lVal = 9;
    oleaut::wire::writeVariant(w, nine, nullptr);
  };
  const struct Case {
    const char* what;
    HRESULT hr;
    bool exception, cutShort;
    HRESULT answered;
    bool changed;  // the reference of a number, the result
  } cases[] = {
      {"a sound reply", S_OK, false, false, S_OK, true},
      {"an exception with a success", S_OK, true, false, S_OK, true},
      {"a reply cut short", S_OK, false, true, RPC_E_INVALID_DATA, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Writer classObject, dispatch;
    classObject.u32(S_OK);
    classObject.u32(1);
    dispatch.u32(S_OK);
    const std::string replies = record(classObject) + record(dispatch) + invokeReply(c.hr, values, c.exception, c.cutShort);
    ScriptedServer server(kAnswered, replies);
    ASSERT_TRUE(server.listening());
    IDispatch* object = nullptr;
    ASSERT_EQ(CoGetClassObject(kAnswered, CLSCTX_LOCAL_SERVER, nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)),
              S_OK);
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 1);
    SAFEARRAY* const mine = texts;
    LONG number = 5;
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BYREF | VT_ARRAY | VT_BSTR;
    args[0].pparray = &texts;
    args[1].vt = VT_BYREF | VT_I4;
    args[1].plVal = &number;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    EXPECT_EQ(object->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr), c.answered);
    EXPECT_EQ(texts, mine) << "an array of numbers where texts were passed";
    VARTYPE held = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(texts, &held), S_OK);
    EXPECT_EQ(held, VT_BSTR);
    EXPECT_EQ(number, c.changed ? 9 : 5);
    EXPECT_EQ(result.vt, c.changed ? VT_ARRAY | VT_I4 : VT_EMPTY);
    EXPECT_EQ(exception.bstrDescription, nullptr) << "no exception was raised";
    VariantClear(&result);
    SafeArrayDestroy(texts);
    object->Release();
  }
  SafeArrayDestroy(numbers.parray);
}

}  // namespace
