// Text of arbitrary bytes through the AS/400 translation of the double-byte
// settings (the EBCDIC host pages with shift-out and shift-in against 932,
// 936, 949 and 950), with the tables the build generates: a PC text into a
// host field of a given width and back, host bytes as they come from the
// wire into a text, and both directions through the engine itself.
//
// Nothing is written outside a field or a text; a field is filled to its
// width; a text converted to the host, back and to the host again without a
// substitution gives the same host bytes (the tables agree with each other).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Ky400Translation.h"
#include "KyGxtTable.h"
#include "../../bench/common/benchapp.h"
#include "../common/require.h"

namespace {

constexpr int kSettings[] = {131, 132, 201, 202, 203, 211};

struct Fixture {
  kybench::BenchApp app{"as400_dbcs_fuzz", "[International Settings]\nGXT Conversion Error Message=False\n"};
  Ky400TCPIPTranslation translations[std::size(kSettings)];
  Fixture() {
    // The generated tables lie beside the program, found along PATH.
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (kybench::binDirectory() + ":" + (path ? path : "")).c_str(), 1);
    for (size_t i = 0; i < std::size(kSettings); ++i) {
      translations[i].Init(1, nullptr, kSettings[i]);
      require(translations[i].HostToPc() && translations[i].PcToHost());
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The bytes converted with room for every shift; empty with a substitution
// or when the room ran out.
std::vector<uint8_t> convert(const KyGxtTable* table, const std::vector<uint8_t>& source) {
  std::vector<uint8_t> target(source.size() * 3 + 2);
  const KyGxtResult result = KyGxtConvert(table, source.data(), source.size(), target.data(), target.size(), 0);
  require(result.written <= target.size());
  if (result.substitutions || result.written == target.size()) return {};
  target.resize(result.written);
  return target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const Ky400Translation& translation = fixture().translations[data[0] % std::size(kSettings)];
  const int width = 1 + data[1];
  const std::vector<uint8_t> bytes(data + 2, data + size);

  // A PC text into a host field and back into a text of that width.
  const std::string text(bytes.begin(), bytes.end());
  std::vector<char> field(static_cast<size_t>(width));
  translation.ToEbc(text.c_str(), field.data(), width);
  std::vector<char> back(static_cast<size_t>(width));
  translation.FromEbc(field.data(), back.data(), width);
  // Host bytes from the wire into a text of their length.
  if (!bytes.empty()) {
    std::vector<char> read(bytes.size());
    translation.FromEbc(reinterpret_cast<const char*>(bytes.data()), read.data(), static_cast<int>(read.size()));
  }

  // PC to host, back, and to the host again: the same host bytes.
  std::vector<uint8_t> pc(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
  const std::vector<uint8_t> host = convert(translation.PcToHost(), pc);
  if (host.empty()) return 0;
  const std::vector<uint8_t> again = convert(translation.HostToPc(), host);
  // A character the host page lacks, or a pair of the PC page that is no
  // character (its second byte may be 0x1A itself), goes as the host's
  // substitute (an entry of the tables like any other, not counted), which
  // comes back as the PC's substitute, 0x1A: such a text has no way back.
  if (again.empty() || std::find(again.begin(), again.end(), 0x1A) != again.end()) return 0;
  const std::vector<uint8_t> hostAgain = convert(translation.PcToHost(), again);
  if (!hostAgain.empty()) require(hostAgain == host);
  return 0;
}
