// The main of a test program that holds the tests of several files. Each
// file's tests run in a process of their own, as if the file were a program
// of its own: KY_TEST_FILE names the file ("region_test.cpp"), and only the
// tests defined in it run, narrowed further by --gtest_filter when one is
// given (a child process started with a filter of its own inherits the
// variable). Without KY_TEST_FILE every test of the program runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// GoogleTest's wildcard: '?' one character, '*' any run of characters.
bool matchesPattern(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool matchesAny(std::string_view patterns, std::string_view name) {
  while (true) {
    const size_t colon = patterns.find(':');
    if (matchesPattern(patterns.substr(0, colon), name)) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

// A filter "positive-negative" as GoogleTest reads it (an empty positive part
// matches everything).
bool matchesFilter(std::string_view filter, const std::string& name) {
  const size_t dash = filter.find('-');
  const std::string_view positive = filter.substr(0, dash);
  if (!positive.empty() && !matchesAny(positive, name)) return false;
  return dash == std::string_view::npos || !matchesAny(filter.substr(dash + 1), name);
}

std::string_view fileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Narrows the filter to the tests of `file`; false (with the reason printed)
// when the program has none or when one of its names is defined twice.
bool selectFile(std::string_view file) {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  const std::string given = GTEST_FLAG_GET(filter);
  std::map<std::string, std::string> definedIn;
  std::string selected;
  int inFile = 0;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      const auto [at, added] = definedIn.emplace(name, info.file());
      if (!added && at->second != info.file()) {
        std::fprintf(stderr, "test %s is defined in %s and in %s\n", name.c_str(), at->second.c_str(),
                     info.file());
        return false;
      }
      if (fileName(info.file()) != file) continue;
      ++inFile;
      if (!matchesFilter(given, name)) continue;
      if (!selected.empty()) selected += ':';
      selected += name;
    }
  }
  if (inFile == 0) {
    std::fprintf(stderr, "this program has no test defined in %.*s\n", static_cast<int>(file.size()),
                 file.data());
    return false;
  }
  // A filter that names no test runs none (an empty one would run them all).
  GTEST_FLAG_SET(filter, selected.empty() ? std::string("-*") : selected);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (const char* file = std::getenv("KY_TEST_FILE"); file && *file && !selectFile(file)) return 1;
  return RUN_ALL_TESTS();
}
