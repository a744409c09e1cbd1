// Calls of an object of a local server (KYCOMSERVER's test object, another
// process: the request crosses the socket, waits in the server's message
// loop, runs, and its reply comes back) against a bare request and response
// of the same bytes over a Unix-domain socket to a process that only reads
// and answers. The figures are of the wall times: the client's own
// processor time leaves out the server's turn, which is most of a call.
//   LocalInvoke / BareRoundTrip: IDispatch::Invoke with one integer.
//   TextCall/N / BareTextRoundTrip/N: a text of N bytes sent (RaiseChanged,
//   with no sink connected, answers the text it was given) and its copy
//   read back, at 10 KB and 1 MB; per_byte: the seconds per byte of text,
//   whose ratio between the two sizes tells whether the cost grows faster
//   than the data.
// Each side's first calls fault in the memory it keeps for the next ones;
// the text benchmarks make two before they are timed, so the figures tell
// a call's cost from then on.
#include <benchmark/benchmark.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <winreg.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "../../platform/ole/comchannel.h"
#include "../../platform/ole/comwire.h"
#include "../../platform/ole/testserver/kycomtest.h"
#include "../common/benchapp.h"
#include "../common/scratch.h"

namespace {

// The records of Invoke(member, argument) with a result as the proxy writes
// them, and of its reply with `result` as the server writes it.
std::string requestBytes(DISPID member, const VARIANT& argument) {
  oleaut::wire::Writer out;
  out.u8(oleaut::local::kInvoke);
  out.u32(2);
  out.u32(static_cast<uint32_t>(member));
  out.u32(0);
  out.u16(DISPATCH_METHOD);
  out.u8(1);
  out.u32(1);
  out.u32(0);
  oleaut::wire::writeVariant(out, argument, nullptr);
  return out.bytes();
}

std::string replyBytes(const VARIANT& result) {
  oleaut::wire::Writer out;
  out.u32(S_OK);
  out.u32(0);
  oleaut::wire::writeVariant(out, result, nullptr);
  out.u32(0);
  out.u8(0);
  out.u8(0);
  return out.bytes();
}

// The bare transfer: the record's length and bytes written as they are,
// read into a buffer that is kept.
std::string framed(const std::string& bytes) {
  const auto size = static_cast<uint32_t>(bytes.size());
  std::string out(reinterpret_cast<const char*>(&size), 4);
  return out + bytes;
}

// A peer gone is a failed write, never a SIGPIPE that ends the run.
bool bareWrite(int fd, const std::string& record) {
  for (size_t done = 0; done < record.size();) {
    const ssize_t n = ::send(fd, record.data() + done, record.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool bareFill(int fd, char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool bareRead(int fd, std::string* buffer) {
  uint32_t size = 0;
  if (!bareFill(fd, reinterpret_cast<char*>(&size), 4)) return false;
  buffer->resize(size);
  return bareFill(fd, buffer->data(), size);
}

// Round trips of the two records to a child process that answers every
// request with the reply.
void bareRoundTrips(benchmark::State& state, const std::string& request, const std::string& reply) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return state.SkipWithError("socketpair");
  const std::string sent = framed(request), answered = framed(reply);
  const pid_t child = fork();
  if (child == 0) {
    close(pair[0]);
    std::string bytes;
    while (bareRead(pair[1], &bytes) && bareWrite(pair[1], answered)) {
    }
    _exit(0);
  }
  close(pair[1]);
  std::string answer;
  auto roundTrip = [&] { return bareWrite(pair[0], sent) && bareRead(pair[0], &answer); };
  if (!roundTrip() || !roundTrip()) state.SkipWithError("the peer went away");
  for (auto _ : state) {
    if (!roundTrip()) {
      state.SkipWithError("the peer went away");
      break;
    }
    benchmark::DoNotOptimize(answer.data());
  }
  close(pair[0]);
  waitpid(child, nullptr, 0);
}

// The test object of a local server started for one benchmark; the server
// ends when the object is released, and the folder it works in goes only
// after it has ended (it writes there as it ends).
class LocalObject {
 public:
  LocalObject() : folder_("localcall_bench") {
    folder_.setEnvironment("KY_COM_REGISTRY", folder_ / "COMCLASSES.INI");
    folder_.setEnvironment("XDG_RUNTIME_DIR", folder_.path().string());
    OLECHAR text[40];
    StringFromGUID2(CLSID_KyTestServer, text, 40);
    std::string clsid;
    for (int i = 0; text[i]; ++i) clsid += static_cast<char>(text[i]);
    const std::string server = kybench::binDirectory() + "/kycomserver";
    RegSetValueA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\LocalServer32").c_str(), REG_SZ, server.c_str(), 0);
    CoInitialize(nullptr);
    if (FAILED(CoCreateInstance(CLSID_KyTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&object_))))
      object_ = nullptr;
    VARIANT process;
    VariantInit(&process);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (object_ && SUCCEEDED(object_->Invoke(KYTEST_PROCESS, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &process,
                                             nullptr, nullptr)))
      server_ = ::syscall(SYS_pidfd_open, static_cast<pid_t>(process.lVal), 0);
  }
  ~LocalObject() {
    if (object_) object_->Release();
    CoUninitialize();
    if (server_ < 0) return;
    pollfd ended{static_cast<int>(server_), POLLIN, 0};
    ::poll(&ended, 1, 30000);  // readable once the server has ended
    ::close(static_cast<int>(server_));
  }
  LocalObject(const LocalObject&) = delete;
  LocalObject& operator=(const LocalObject&) = delete;

  IDispatch* get() const { return object_; }

 private:
  kybench::ScratchFolder folder_;  // first: it outlives OLE's use of it
  IDispatch* object_ = nullptr;
  long server_ = -1;  // a descriptor of the server process
};

VARIANT integerZero() {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = 0;
  return value;
}

void BareRoundTrip(benchmark::State& state) {
  const VARIANT zero = integerZero();
  bareRoundTrips(state, requestBytes(KYTEST_SLEEP, zero), replyBytes(zero));
}
BENCHMARK(BareRoundTrip)->UseRealTime();

void LocalInvoke(benchmark::State& state) {
  LocalObject object;
  if (!object.get()) return state.SkipWithError("the local server did not start");
  VARIANT argument = integerZero(), result;
  DISPPARAMS params{&argument, nullptr, 1, 0};
  for (auto _ : state) {
    object.get()->Invoke(KYTEST_SLEEP, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.lVal);
  }
}
BENCHMARK(LocalInvoke)->UseRealTime();

// A text of the benchmark's size in bytes, owned by the object.
class Text {
 public:
  explicit Text(const benchmark::State& state) {
    VariantInit(&value_);
    value_.vt = VT_BSTR;
    const auto characters = static_cast<UINT>(state.range(0) / sizeof(OLECHAR));
    value_.bstrVal = SysAllocStringLen(nullptr, characters);
    for (UINT i = 0; i < characters; ++i) value_.bstrVal[i] = static_cast<OLECHAR>('a' + i % 26);
  }
  ~Text() { VariantClear(&value_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  VARIANT& value() { return value_; }

 private:
  VARIANT value_;
};

void countBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["per_byte"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BareTextRoundTrip(benchmark::State& state) {
  Text text(state);
  bareRoundTrips(state, requestBytes(KYTEST_RAISECHANGED, text.value()), replyBytes(text.value()));
  countBytes(state);
}

void TextCall(benchmark::State& state) {
  LocalObject object;
  if (!object.get()) return state.SkipWithError("the local server did not start");
  Text text(state);
  DISPPARAMS params{&text.value(), nullptr, 1, 0};
  auto call = [&] {
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr =
        object.get()->Invoke(KYTEST_RAISECHANGED, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    const bool back =
        SUCCEEDED(hr) && result.vt == VT_BSTR && SysStringLen(result.bstrVal) == SysStringLen(text.value().bstrVal);
    VariantClear(&result);
    return back;
  };
  if (!call() || !call()) state.SkipWithError("the text did not come back");
  for (auto _ : state) {
    if (!call()) {
      state.SkipWithError("the text did not come back");
      break;
    }
  }
  countBytes(state);
}

constexpr int64_t kSmallText = 10 << 10, kLargeText = 1 << 20;
BENCHMARK(BareTextRoundTrip)->Arg(kSmallText)->Arg(kLargeText)->UseRealTime();
BENCHMARK(TextCall)->Arg(kSmallText)->Arg(kLargeText)->UseRealTime();

}  // namespace
