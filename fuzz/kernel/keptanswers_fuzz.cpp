// The kept answers of the case-insensitive name look-up: a file of
// arbitrary bytes in the user's cache (any program of the user, or a
// damaged disk, may have written it). Each line's key and name are asked
// for, and an answer kept afterwards is asked for by a reader that loads
// the file again.
//
// An answer given is empty (no such entry) or the name asked in another
// case: never another name, and never a path (a kept line must not lead a
// look-up out of its directory or to another file). An answer kept is
// found again as kept.
#include <internal/kernel/hostpath.h>
#include <internal/kernel/scratchdir.h>

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keptanswers.h"
#include "../common/require.h"

namespace {

kytest::ScratchDir* scratch;

// The directory the line's key describes, as far as the key reads.
struct stat keyOf(std::string_view key) {
  struct stat st {};
  unsigned long long fields[4] = {};
  if (key.substr(0, 2) == "1 ") key.remove_prefix(2);
  for (unsigned long long& field : fields) {
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), field);
    if (error != std::errc()) break;
    key.remove_prefix(static_cast<size_t>(end - key.data()));
    if (!key.empty()) key.remove_prefix(1);
  }
  st.st_dev = static_cast<dev_t>(fields[0]);
  st.st_ino = static_cast<ino_t>(fields[1]);
  st.st_ctim.tv_sec = static_cast<time_t>(fields[2]);
  st.st_ctim.tv_nsec = static_cast<long>(fields[3]);
  return st;
}

void checkAnswer(std::string_view name, const std::string& match) {
  require(match.empty() || (win32::equalsIgnoringCase(match, name) && match.find('/') == std::string::npos &&
                            match.find('\0') == std::string::npos));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch = new kytest::ScratchDir;
  ::setenv("XDG_CACHE_HOME", scratch->str().c_str(), 1);
  std::atexit([] { delete scratch; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::filesystem::create_directories(scratch->path() / "ky");
  scratch->write("ky/dirnames", bytes);
  win32::KeptAnswers kept;
  std::string lastName;
  struct stat lastKey {};
  std::string_view text(bytes);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view name = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    const struct stat st = keyOf(line.substr(0, tab));
    std::string match;
    if (kept.find(st, name, match)) checkAnswer(name, match);
    lastName = std::string(name);
    lastKey = st;
  }
  // An answer kept now: in another case, found again by the next reader.
  if (lastName.find('\0') != std::string::npos) return 0;  // no name a program can ask for
  std::string other = lastName;
  for (char& c : other) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c >= 'A' && c <= 'Z' ? c + 32 : c);
  lastKey.st_ino ^= 0x5A5A;  // a directory no line names
  kept.keep(lastKey, lastName, other);
  win32::KeptAnswers again;
  std::string match;
  require(again.find(lastKey, lastName, match) && match == other);
  return 0;
}
