// IDispatch::Invoke with one integer argument on an object of a local
// server (KYCOMSERVER's test object, another process: the request crosses
// the socket, waits in the server's message loop, runs, and its reply comes
// back) against a bare request and response of the same bytes over a
// Unix-domain socket to a process that only reads and answers. The figure
// is LocalInvoke / BareRoundTrip, of the wall times: the client's own
// processor time leaves out the server's turn, which is most of a call.
#include <benchmark/benchmark.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <winreg.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../../platform/ole/comchannel.h"
#include "../../platform/ole/comwire.h"
#include "../../platform/ole/testserver/kycomtest.h"
#include "../common/benchapp.h"
#include "../common/scratch.h"

namespace {

// The records of Invoke(KYTEST_SLEEP, 0) as the proxy and the server write them.
std::string requestBytes() {
  oleaut::wire::Writer out;
  out.u8(oleaut::local::kInvoke);
  out.u32(2);
  out.u32(KYTEST_SLEEP);
  out.u32(0);
  out.u16(DISPATCH_METHOD);
  out.u8(1);
  out.u32(1);
  out.u32(0);
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  oleaut::wire::writeVariant(out, argument, nullptr);
  return out.bytes();
}

std::string replyBytes() {
  oleaut::wire::Writer out;
  out.u32(S_OK);
  out.u32(0);
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_I4;
  oleaut::wire::writeVariant(out, result, nullptr);
  out.u32(0);
  out.u8(0);
  out.u8(0);
  return out.bytes();
}

void BareRoundTrip(benchmark::State& state) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return state.SkipWithError("socketpair");
  const std::string request = requestBytes(), reply = replyBytes();
  const pid_t child = fork();
  if (child == 0) {
    close(pair[0]);
    std::string bytes;
    while (oleaut::local::readRecord(pair[1], &bytes)) oleaut::local::sendRecord(pair[1], reply);
    _exit(0);
  }
  close(pair[1]);
  std::string answer;
  for (auto _ : state) {
    oleaut::local::sendRecord(pair[0], request);
    oleaut::local::readRecord(pair[0], &answer);
    benchmark::DoNotOptimize(answer.data());
  }
  close(pair[0]);
  waitpid(child, nullptr, 0);
}
BENCHMARK(BareRoundTrip)->UseRealTime();

void LocalInvoke(benchmark::State& state) {
  kybench::ScratchFolder folder("localcall_bench");
  folder.setEnvironment("KY_COM_REGISTRY", folder / "COMCLASSES.INI");
  folder.setEnvironment("XDG_RUNTIME_DIR", folder.path().string());
  OLECHAR text[40];
  StringFromGUID2(CLSID_KyTestServer, text, 40);
  std::string clsid;
  for (int i = 0; text[i]; ++i) clsid += static_cast<char>(text[i]);
  const std::string server = kybench::binDirectory() + "/kycomserver";
  RegSetValueA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\LocalServer32").c_str(), REG_SZ, server.c_str(), 0);
  CoInitialize(nullptr);
  IDispatch* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_KyTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&object)))) {
    CoUninitialize();
    return state.SkipWithError("the local server did not start");
  }
  VARIANT argument, result;
  VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = 0;
  DISPPARAMS params{&argument, nullptr, 1, 0};
  for (auto _ : state) {
    object->Invoke(KYTEST_SLEEP, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.lVal);
  }
  object->Release();
  CoUninitialize();
}
BENCHMARK(LocalInvoke)->UseRealTime();

}  // namespace
