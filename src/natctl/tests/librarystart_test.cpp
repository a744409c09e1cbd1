// The library reads the international settings when it starts, before any
// caller asks: a program started with a WIN.INI of its own formats by it
// from its first call. The program is this test run again as a child, so
// that the library starts under that WIN.INI.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "natformat.h"

extern char** environ;

namespace {

constexpr char kExpectVariable[] = "KY_NATCTL_START_EXPECT";

// The child: nothing has read the settings since the library started.
void checkInChild(const std::string& expected) {
  const std::string decimal = expected.substr(0, 1), shown = expected.substr(2);
  EXPECT_EQ(std::string(1, NatCtl::GetDecimalSepChar()), decimal);
  const double value = 1234.5;
  char out[32] = {};
  NatCtl::FormatData(&value, 'n', 'd', "#,##0.00", out, sizeof out, nullptr, 0);
  EXPECT_EQ(std::string(out), shown);
}

// This program again, under the WIN.INI at `ini`, running this test only;
// its exit status.
int runChild(const std::string& ini, const std::string& expected) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> settings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("KY_WIN_INI=", 0) != 0 && entry.rfind(std::string(kExpectVariable) + "=", 0) != 0)
      settings.push_back(entry);
  }
  settings.push_back("KY_WIN_INI=" + ini);
  settings.push_back(std::string(kExpectVariable) + "=" + expected);
  std::vector<char*> envp;
  for (std::string& s : settings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=LibraryStart.*";
  std::vector<char*> argv{const_cast<char*>(self.c_str()), filter.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(LibraryStart, ReadsTheInternationalSettings) {
  if (const char* expected = std::getenv(kExpectVariable)) {
    checkInChild(expected);
    return;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("natctl_start_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const struct {
    const char* intl;      // the WIN.INI's intl section
    const char* expected;  // the decimal separator, a blank, and 1234.5 under "#,##0.00"
  } cases[] = {
      {"[intl]\nsDecimal=,\nsThousand=.\n", ", 1.234,50"},
      {"[intl]\nsDecimal=.\nsThousand='\n", ". 1'234.50"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string ini = (folder / ("WIN" + std::to_string(n++) + ".INI")).string();
    std::ofstream(ini) << c.intl;
    EXPECT_EQ(runChild(ini, c.expected), 0) << "the child under\n" << c.intl << "found other settings";
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
