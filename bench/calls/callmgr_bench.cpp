// A call through the call manager against a direct call of the same entry,
// the trivial function TestNop of the test library TESTFN.DLL, whose entry
// makes, checks, enters and ends its function data.
// With "Cache DLL References" the library stays loaded between calls; by
// default it is freed after each call and loaded again by the next (with
// TestFn, together with its panel library).
//
// Each benchmark runs in a child process of its own: a library the cache
// keeps loaded stays for the life of the process, and every later
// "uncached" call or load in it would only count references. The figures
// are the wall times per call of the loops timed there.
#include <mscrt.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "KyAppContext.h"
#include "KyCallMgr.h"
#include "KyFncParameter.h"
#include "KyFunctionData.h"
#include "../common/benchapp.h"
#include "../common/childrun.h"

namespace {

using kybench::binDirectory;
using kybench::secondsOf;

// With "Cache DLL References" the library stays loaded between calls.
struct BenchApp : kybench::BenchApp {
  explicit BenchApp(bool cache)
      : kybench::BenchApp("callmgr_bench", "[Settings]\nDLL directory path=" + binDirectory() +
                                               "\nCache DLL References=" + (cache ? "True" : "False") +
                                               "\n[International Settings]\nPNL directory path=" + binDirectory() +
                                               "\n") {}
};

class Caller : public KyFunctionData {
 public:
  Caller() : KyFunctionData(new KyLocalVariable, "", "Caller", "Caller", 721, 0) {}
};

std::string directEntry(int count, double& seconds) {
  BenchApp app(false);
  HMODULE module = LoadLibraryA((binDirectory() + "/TESTFN.DLL").c_str());
  auto entry = reinterpret_cast<KyEntryProc>(reinterpret_cast<void (*)()>(GetProcAddress(module, "TESTNOP")));
  if (!entry) return "TESTFN.DLL has no TESTNOP";
  Caller caller;
  seconds = secondsOf(count, [&] {
    KyFncParameter bundle(&caller, nullptr, nullptr, nullptr);
    entry(&bundle);
  });
  FreeLibrary(module);
  return {};
}

// `function` of TESTFN, called once before the timing to check it runs.
std::string callManager(int count, double& seconds, bool cache, const char* function) {
  BenchApp app(cache);
  Caller caller;
  KyCallMgr::Call(&caller, nullptr, nullptr, 0, function, "TESTFN");
  if (std::string(caller.GetLocals()->m_CallStatus) != " ") return std::string("the call of ") + function + " failed";
  seconds = secondsOf(count, [&] { KyCallMgr::Call(&caller, nullptr, nullptr, 0, function, "TESTFN"); });
  return {};
}

std::string callManagerCached(int count, double& seconds) { return callManager(count, seconds, true, "TestNop"); }
std::string callManagerUncached(int count, double& seconds) { return callManager(count, seconds, false, "TestNop"); }
// TestFn has a panel library, TESTFN.PNL, which its function data loads
// (and, uncached, frees) with it: two libraries per call, and the three
// names read from the panel library's strings.
std::string callManagerUncachedWithPanel(int count, double& seconds) {
  return callManager(count, seconds, false, "TestFn");
}

// The floor of an uncached call: what mapping and unmapping the library
// costs by itself, straight through the C library's loader and through
// the layer with the contract's three look-ups.
std::string loaderOnly(int count, double& seconds) {
  const std::string path = binDirectory() + "/TESTFN.DLL";
  std::string error;
  seconds = secondsOf(count, [&] {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) error = ::dlerror();
    else ::dlclose(handle);
  });
  return error;
}

std::string loadLibraryAndFree(int count, double& seconds) {
  const std::string path = binDirectory() + "/TESTFN.DLL";
  std::string error;
  seconds = secondsOf(count, [&] {
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module || !GetProcAddress(module, "KyIsZuntFunction") || !GetProcAddress(module, "KyGetVersionInfo") ||
        !GetProcAddress(module, "TESTNOP"))
      error = "TESTFN.DLL did not load";
    if (module) FreeLibrary(module);
  });
  return error;
}

void LoaderOnly(benchmark::State& state) { kybench::runInChild(state, loaderOnly); }
void LoadLibraryAndFree(benchmark::State& state) { kybench::runInChild(state, loadLibraryAndFree); }
void DirectEntry(benchmark::State& state) { kybench::runInChild(state, directEntry); }
void CallManagerUncached(benchmark::State& state) { kybench::runInChild(state, callManagerUncached); }
void CallManagerUncachedWithPanel(benchmark::State& state) { kybench::runInChild(state, callManagerUncachedWithPanel); }
void CallManagerCached(benchmark::State& state) { kybench::runInChild(state, callManagerCached); }

// A load and free costs about a thousand times a call: fewer of them give
// as steady a figure.
constexpr int kCalls = 10000;
constexpr int kLoads = 2000;
BENCHMARK(LoaderOnly)->Iterations(kLoads)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadLibraryAndFree)->Iterations(kLoads)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectEntry)->Iterations(kCalls)->UseManualTime();
BENCHMARK(CallManagerUncached)->Iterations(kLoads)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CallManagerUncachedWithPanel)->Iterations(kLoads)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CallManagerCached)->Iterations(kCalls)->UseManualTime();

}  // namespace
