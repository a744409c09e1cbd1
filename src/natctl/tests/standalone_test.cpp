// The native control library stands on its own: it needs no other library
// of the run-time at load time, imports none of the custom control
// library's functions, and exports none of them either (the code the two
// share is linked into each, and kept private here). Read from the built
// file with readelf and nm, as a packager would check it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kNative = std::string(KY_BIN_DIR) + "/libky721NatCtl.so";
const std::string kCustom = std::string(KY_BIN_DIR) + "/libky721nwi.so";

// The output lines of a command; the test fails when the command does.
std::vector<std::string> run(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return lines;
  }
  char buffer[4096];
  std::string line;
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  EXPECT_EQ(::pclose(pipe), 0) << command << " failed:\n" << (lines.empty() ? "" : lines.front());
  return lines;
}

// The names nm lists in its last column, for a symbol kind ("" for any).
std::set<std::string> symbols(const std::string& options, const std::string& file, const std::string& kind = "") {
  std::set<std::string> names;
  for (const std::string& line : run("nm -D " + options + " " + file)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.size() < 2) continue;
    const std::string& type = words[words.size() - 2];
    if (kind.empty() || type == kind) names.insert(words.back());
  }
  return names;
}

TEST(NativeLibraryStandsAlone, NeedsNoOtherLibraryOfTheRunTime) {
  int needed = 0;
  for (const std::string& line : run("readelf -d " + kNative)) {
    const size_t tag = line.find("(NEEDED)");
    if (tag == std::string::npos) continue;
    ++needed;
    const size_t open = line.find('[', tag);
    const size_t close = line.find(']', open);
    ASSERT_NE(open, std::string::npos) << line;
    const std::string name = line.substr(open + 1, close - open - 1);
    EXPECT_NE(name.rfind("libky721", 0), 0u) << "the native control library needs " << name;
  }
  EXPECT_GT(needed, 0) << "readelf listed no needed library at all";
}

TEST(NativeLibraryStandsAlone, ImportsNothingOfTheCustomLibrary) {
  const std::set<std::string> custom = symbols("--defined-only", kCustom, "T");
  ASSERT_FALSE(custom.empty());
  for (const std::string& name : symbols("--undefined-only", kNative)) {
    EXPECT_EQ(name.find("HCtl"), std::string::npos) << "imports " << name;
    EXPECT_EQ(custom.count(name.substr(0, name.find('@'))), 0u) << "imports " << name << " of ky721nwi";
  }
}

TEST(NativeLibraryStandsAlone, ExportsNoneOfTheCustomLibrarysFunctions) {
  const std::set<std::string> custom = symbols("--defined-only", kCustom, "T");
  const std::set<std::string> native = symbols("--defined-only", kNative, "T");
  ASSERT_TRUE(native.count("_ZN6NatCtl10FormatDataEPKvccPKcPciPii"));  // its own API is there
  for (const std::string& name : native) EXPECT_EQ(custom.count(name), 0u) << "exports " << name;
}

}  // namespace
