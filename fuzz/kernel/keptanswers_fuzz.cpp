// The answers kept between runs: a file of arbitrary bytes in the user's
// cache (any program of the user, or a damaged disk, may have written it),
// read by every start (the directory-name answers and the libraries'
// checksum passes). Each line's key is asked for, and answers kept
// afterwards are asked for by a reader that loads the file again.
//
// An answer found is the rest of a whole line after its last tab: no tab,
// no line end, and only for a key a line holds exactly (a line still being
// written holds none). An answer kept is found again as kept, by this
// reader and the next, also after a line another process left unfinished.
#include <internal/kernel/scratchdir.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "keptanswers.h"
#include "../common/require.h"

namespace {

kytest::ScratchDir* scratch;

constexpr off_t kBound = 64 * 1024;

// Whether a whole line of `bytes` reads "<key>\t<answer>".
bool holdsLine(std::string_view bytes, std::string_view key, std::string_view answer) {
  const std::string line = std::string(key) + '\t' + std::string(answer) + '\n';
  for (size_t at = bytes.find(line); at != std::string_view::npos; at = bytes.find(line, at + 1))
    if (at == 0 || bytes[at - 1] == '\n') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch = new kytest::ScratchDir;
  ::setenv("XDG_CACHE_HOME", scratch->str().c_str(), 1);
  std::atexit([] { delete scratch; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kBound) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::filesystem::create_directories(scratch->path() / "ky");
  scratch->write("ky/answers", bytes);
  win32::KeptAnswers kept("answers", kBound);
  std::string lastKey;
  std::string_view text(bytes);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, tab);
    std::string answer;
    if (kept.find(key, answer)) {
      require(answer.find_first_of("\t\n") == std::string::npos);
      require(holdsLine(bytes, key, answer));
    } else {
      require(end == std::string_view::npos);  // only the line still being written is not read
    }
    lastKey = std::string(key);
  }
  // Answers kept now, in another case: found here and by the next reader.
  std::string other = lastKey;
  for (char& c : other) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (other.find('\n') != std::string::npos || other == lastKey) return 0;
  kept.keep(other, "kept");
  kept.keep(other + "\tsecond", "");
  std::string answer;
  require(kept.find(other, answer) && answer == "kept");
  win32::KeptAnswers again("answers", kBound);
  require(again.find(other, answer) && answer == "kept");
  require(again.find(other + "\tsecond", answer) && answer.empty());
  return 0;
}
