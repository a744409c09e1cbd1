// Reading options from a 2,000-line INI file: from the parsed-file cache
// (what every option read after the first costs) and from the file (the
// first read, which parses it), plus a write that replaces one value; and a
// save of 48 options into a 1 MB INI file in one batch against one write
// into that file. Each benchmark writes its files into a scratch folder of
// its own, removed at its end: no file is shared, and no cached copy of
// one reaches another benchmark.
#include <windows.h>
#include <internal/kernel/profilebatch.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "../common/scratch.h"

namespace {

using kybench::ScratchFolder;

// Writes the sections of `keysPerSection` keys until the file holds
// `bytes` (or `sections` sections, whichever comes first); answers the
// count of sections.
int writeSections(const std::string& path, int sections, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  int s = 0;
  for (; s < sections && static_cast<size_t>(out.tellp()) < bytes; ++s) {
    out << "[Section " << s << "]\r\n";
    for (int k = 0; k < 19; ++k) out << "Key " << k << " = value of key " << k << " in section " << s << "\r\n";
  }
  return s;
}

// 100 sections of 19 keys: 2,000 lines. The file is dated in the past, as
// an application's INI file is at start-up.
std::string largeIni(const ScratchFolder& folder) {
  const std::string path = folder / "large.ini";
  writeSections(path, 100, SIZE_MAX);
  const timespec past[2] = {{1600000000, 0}, {1600000000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), past, 0);
  return path;
}

void BM_CachedReadNearEnd(benchmark::State& state) {
  const ScratchFolder folder("profile_bench");
  const std::string file = largeIni(folder);
  char buf[256];
  GetPrivateProfileStringA("Section 99", "Key 17", "", buf, sizeof buf, file.c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPrivateProfileStringA("section 99", "key 17", "", buf, sizeof buf, file.c_str()));
  }
}
BENCHMARK(BM_CachedReadNearEnd);

// The floor of a cached read: the one stat that checks the file is unchanged.
void BM_StatOfTheFile(benchmark::State& state) {
  const ScratchFolder folder("profile_bench");
  const std::string file = largeIni(folder);
  struct stat st;
  for (auto _ : state) benchmark::DoNotOptimize(::stat(file.c_str(), &st));
}
BENCHMARK(BM_StatOfTheFile);

void BM_ColdReadNearEnd(benchmark::State& state) {
  const ScratchFolder folder("profile_bench");
  const std::string file = largeIni(folder);
  char buf[256];
  for (auto _ : state) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // drops the cached copy
    benchmark::DoNotOptimize(GetPrivateProfileStringA("section 99", "key 17", "", buf, sizeof buf, file.c_str()));
  }
}
BENCHMARK(BM_ColdReadNearEnd);

void BM_WriteValueNearEnd(benchmark::State& state) {
  const ScratchFolder folder("profile_bench");
  const std::string file = largeIni(folder);
  int n = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(n++ & 1);
    benchmark::DoNotOptimize(WritePrivateProfileStringA("Section 99", "Key 17", value.c_str(), file.c_str()));
  }
}
BENCHMARK(BM_WriteValueNearEnd);

// 1 MB (1,048,576 bytes, and the rest of the section that reaches it):
// 1,349 sections of 19 keys, the run options' sections among them.
struct MegabyteIni {
  explicit MegabyteIni(const ScratchFolder& folder)
      : path(folder / "megabyte.ini"), sections(writeSections(path, INT32_MAX, 1u << 20)) {}
  std::string path;
  int sections;
};

void BM_OneWriteInto1MB(benchmark::State& state) {
  const ScratchFolder folder("profile_bench");
  const MegabyteIni ini(folder);
  const std::string middle = "Section " + std::to_string(ini.sections / 2);
  int n = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(n++ & 1);
    benchmark::DoNotOptimize(WritePrivateProfileStringA(middle.c_str(), "Key 7", value.c_str(), ini.path.c_str()));
  }
}
BENCHMARK(BM_OneWriteInto1MB)->Unit(benchmark::kMillisecond);

// 48 keys over three sections, one of them new to the file, as the run
// options are saved.
void BM_Save48OptionsInto1MB(benchmark::State& state) {
  const ScratchFolder folder("profile_bench");
  const MegabyteIni ini(folder);
  const std::string nearEnd = "Section " + std::to_string(ini.sections - 100);
  int n = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(n++ & 1);
    win32::ProfileBatch batch;
    for (int k = 0; k < 48; ++k) {
      const char* section = k < 16 ? "Section 3" : k < 32 ? nearEnd.c_str() : "Run Options";
      const std::string key = "Option " + std::to_string(k);
      WritePrivateProfileStringA(section, key.c_str(), value.c_str(), ini.path.c_str());
    }
    if (!batch.Commit()) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_Save48OptionsInto1MB)->Unit(benchmark::kMillisecond);

}  // namespace
