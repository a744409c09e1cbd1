// 1 MB of code page 1252 text to EBCDIC (CCSID 1140, setting 101) and back:
// the translation's generated tables against iconv doing the same two
// conversions. The ratio GxtRoundTrip / IconvRoundTrip is the figure.
#include <iconv.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Ky400Translation.h"

namespace {

// One mebibyte (1 << 20 = 1,048,576 bytes); each benchmark converts exactly this many bytes each
// way, and each round-trip check compares this many.
constexpr size_t kSize = 1 << 20;

std::string sampleText() {
  std::string text;
  const char pattern[] = "Invoice 4711: 12 x Gr\xFC\xDF" "e \x80 99,95; Caf\xE9 cr\xE8me. ";
  while (text.size() < kSize) text += pattern;
  // The pattern is appended until the text reaches kSize, then cut to exactly kSize, so the last
  // copy of the pattern may be partial.
  text.resize(kSize);
  return text;
}

// The tables lie in bin/ beside bench/, found along the search path.
void putTablesOnPath() {
  // Takes the running executable's folder, goes up one level and adds bin, then puts that folder
  // before the old PATH so it is searched first.
  const std::string bin = (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin").string();
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (bin + ":" + (path ? path : "")).c_str(), 1);
}

void IconvRoundTrip(benchmark::State& state) {
  const std::string text = sampleText();
  std::vector<char> host(kSize), back(kSize);
  iconv_t toHost = iconv_open("IBM1140", "WINDOWS-1252");
  iconv_t toPc = iconv_open("WINDOWS-1252", "IBM1140");
  auto run = [](iconv_t cd, const char* in, char* out) {
    char* pin = const_cast<char*>(in);
    char* pout = out;
    size_t inLeft = kSize, outLeft = kSize;
    // Resets the descriptor's conversion state before each pass, so nothing left by the previous
    // iteration carries into this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &pin, &inLeft, &pout, &outLeft);
  };
  for (auto _ : state) {
    run(toHost, text.data(), host.data());
    run(toPc, host.data(), back.data());
    benchmark::DoNotOptimize(back.data());
  }
  // Checked once after the loop, on the last iteration's output; a conversion that stopped short
  // leaves back differing from text.
  if (std::string(back.data(), kSize) != text) state.SkipWithError("iconv did not round-trip");
  iconv_close(toHost);
  iconv_close(toPc);
  state.SetBytesProcessed(state.iterations() * kSize);
}

void GxtRoundTrip(benchmark::State& state) {
  putTablesOnPath();
  const std::string text = sampleText();
  std::vector<char> host(kSize), back(kSize + 1);
  Ky400TCPIPTranslation translation;
  translation.Init(1, nullptr, 101);
  // Both table pointers must be set after Init for setting 101, or the benchmark is skipped before
  // any timing.
  if (!translation.HostToPc() || !translation.PcToHost()) {
    state.SkipWithError("the tables of setting 101 were not found");
    return;
  }
  for (auto _ : state) {
    translation.ToEbc(text.c_str(), host.data(), kSize);
    translation.FromEbc(host.data(), back.data(), kSize);
    benchmark::DoNotOptimize(back.data());
  }
  if (std::string(back.data(), kSize) != text) state.SkipWithError("the tables did not round-trip");
  // Counts kSize per iteration, although each iteration converts the text both to EBCDIC and back.
  state.SetBytesProcessed(state.iterations() * kSize);
}

}  // namespace

BENCHMARK(IconvRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(GxtRoundTrip)->Unit(benchmark::kMicrosecond);
