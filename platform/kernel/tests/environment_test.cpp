/*
 * Checks the ANSI environment calls and the command-line helpers against the process environment
 * that every test here shares. Each test sets the variables it reads before reading them, so the
 * order in which tests run does not matter. std::getenv is used as a second view that shows the
 * changes reach the host environment under one spelling. The command-line tests check
 * joinCommandLine and splitCommandLine as a pair, and the round trip at the end ties their quoting
 * and splitting rules together.
 */
#include <internal/kernel/commandline.h>
#include <winbase.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// "abcdef" is 6 characters, so 7 bytes are needed: a 6-byte buffer is too small, and a 7-byte
// buffer is just enough.
TEST(EnvironmentVariable, BufferRulesAndMissingNames) {
  ASSERT_TRUE(SetEnvironmentVariableA("KY_FILES_VALUE", "abcdef"));
  char buffer[16] = "untouched";
  // Too small: the size needed with the terminator; the buffer is left alone.
  EXPECT_EQ(GetEnvironmentVariableA("KY_FILES_VALUE", buffer, 6), 7u);
  EXPECT_STREQ(buffer, "untouched");
  // A null buffer with size 0 is a pure size query and gives the same 7.
  EXPECT_EQ(GetEnvironmentVariableA("KY_FILES_VALUE", nullptr, 0), 7u);
  // Enough: the length without the terminator.
  EXPECT_EQ(GetEnvironmentVariableA("KY_FILES_VALUE", buffer, 7), 6u);
  EXPECT_STREQ(buffer, "abcdef");
  // The error is cleared first, so ERROR_ENVVAR_NOT_FOUND can only have come from this call.
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableA("KY_FILES_NEVER_SET", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  // An empty value answers 0 as well, with no error.
  ASSERT_TRUE(SetEnvironmentVariableA("KY_FILES_EMPTY", ""));
  // A nonzero error is seeded here because both a missing name and an empty value return 0. Only
  // the ERROR_SUCCESS that the call writes tells the two apart.
  SetLastError(0xDEAD);
  EXPECT_EQ(GetEnvironmentVariableA("KY_FILES_EMPTY", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_STREQ(buffer, "");
}

TEST(EnvironmentVariable, NamesIgnoreCaseAndNullDeletes) {
  ASSERT_TRUE(SetEnvironmentVariableA("Ky_Files_Mixed", "one"));
  char buffer[16];
  EXPECT_EQ(GetEnvironmentVariableA("KY_FILES_MIXED", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "one");
  // Setting in another case replaces the same variable, keeping its spelling.
  ASSERT_TRUE(SetEnvironmentVariableA("ky_files_mixed", "two"));
  ASSERT_NE(std::getenv("Ky_Files_Mixed"), nullptr);
  EXPECT_STREQ(std::getenv("Ky_Files_Mixed"), "two");
  // No second entry appears under the lower-case spelling, so the host environment still holds one
  // variable.
  EXPECT_EQ(std::getenv("ky_files_mixed"), nullptr);
  // A null value deletes the variable by any spelling of its name.
  EXPECT_TRUE(SetEnvironmentVariableA("KY_FILES_MIXED", nullptr));
  EXPECT_EQ(std::getenv("Ky_Files_Mixed"), nullptr);
  EXPECT_EQ(GetEnvironmentVariableA("ky_files_mixed", buffer, sizeof buffer), 0u);
  EXPECT_TRUE(SetEnvironmentVariableA("KY_FILES_MIXED", nullptr));  // deleting nothing is no error
  // An empty name and a name containing '=' are both refused.
  for (const char* bad : {"", "A=B"}) {
    SetLastError(0);
    EXPECT_FALSE(SetEnvironmentVariableA(bad, "x")) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad;
  }
  SetLastError(0);
  EXPECT_FALSE(SetEnvironmentVariableA(nullptr, "x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Traced case "%KYUNSET%KYEXT%": KYUNSET is unknown, so "%KYUNSET%" is kept and its closing
// percent is used up with it. "KYEXT%" then has no opening percent and stays, which is why nothing
// is replaced. "%%" holds an empty name and is kept as is.
TEST(ExpandEnvironmentStrings, ReplacesKnownNamesOnly) {
  ASSERT_TRUE(SetEnvironmentVariableA("KYDIR", "C:\\Ky"));
  ASSERT_TRUE(SetEnvironmentVariableA("KYEXT", "ini"));
  SetEnvironmentVariableA("KYUNSET", nullptr);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%KYDIR%\\app.%KYEXT%", "C:\\Ky\\app.ini"},
      {"%kydir%", "C:\\Ky"},  // names ignore case
      {"%KYUNSET%\\x", "%KYUNSET%\\x"},
      {"100%", "100%"},
      {"50%% off", "50%% off"},
      {"%KYUNSET%KYEXT%", "%KYUNSET%KYEXT%"},
      {"a%KYEXT%%KYEXT%b", "ainiinib"},
      {"%", "%"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char buffer[64];
    const DWORD n = ExpandEnvironmentStringsA(c.in, buffer, sizeof buffer);
    EXPECT_EQ(n, std::strlen(c.out) + 1) << c.in;  // the count includes the terminator
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
  char small[4] = "abc";
  // "C:\Ky" is 5 characters, so 6 is the size needed. The 4-byte buffer gets only that count.
  EXPECT_EQ(ExpandEnvironmentStringsA("%KYDIR%", small, sizeof small), 6u);
  EXPECT_EQ(ExpandEnvironmentStringsA("%KYDIR%", nullptr, 0), 6u);
  SetLastError(0);
  // A null source is refused, even with a usable buffer.
  EXPECT_EQ(ExpandEnvironmentStringsA(nullptr, small, sizeof small), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(EnvironmentStrings, BlockListsVariablesAndFreesOnce) {
  ASSERT_TRUE(SetEnvironmentVariableA("KY_FILES_BLOCK", "present"));
  LPSTR block = GetEnvironmentStringsA();
  ASSERT_NE(block, nullptr);
  bool found = false;
  size_t count = 0;
  // The block is a run of NUL-ended "name=value" entries closed by an empty entry. Each step moves
  // past an entry's terminator, and the loop stops at the empty one.
  for (const char* entry = block; *entry; entry += std::strlen(entry) + 1) {
    found = found || std::strcmp(entry, "KY_FILES_BLOCK=present") == 0;
    ++count;
  }
  EXPECT_TRUE(found);
  EXPECT_GT(count, 0u);
  EXPECT_TRUE(FreeEnvironmentStringsA(block));
  char notABlock[4] = {};
  SetLastError(0);
  // Only a pointer that GetEnvironmentStringsA returned is accepted; a zeroed stack array is
  // refused.
  EXPECT_FALSE(FreeEnvironmentStringsA(notABlock));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Quotes are added for an empty argument, a space, or a quote inside it. Inside quotes, each quote
// is escaped, and backslashes are doubled only where a quote follows them. Traced: a\"b has one
// backslash before a quote, so it becomes two backslashes, then \", giving "a\\\"b".
TEST(CommandLine, QuotesArgumentsTheWindowsWay) {
  using Args = std::vector<std::string>;
  struct Case {
    Args arguments;
    const char* line;
  } cases[] = {
      {{"runner", "/Register"}, "runner /Register"},
      {{"/opt/My App/runner", "a b"}, "\"/opt/My App/runner\" \"a b\""},
      {{"x", ""}, "x \"\""},
      {{"x", "say \"hi\""}, "x \"say \\\"hi\\\"\""},
      {{"x", "C:\\dir\\"}, "x C:\\dir\\"},  // no quoting needed: backslashes stay single
      {{"x", "C:\\my dir\\"}, "x \"C:\\my dir\\\\\""},  // doubled before the closing quote
      {{"x", "a\\\"b"}, "x \"a\\\\\\\"b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::joinCommandLine(c.arguments), c.line) << c.line;
}

// Only the first argument (the program name) ignores backslash escapes. In the others, backslashes
// count only before a quote.
TEST(CommandLine, SplitsTheCRunTimeWay) {
  using Args = std::vector<std::string>;
  struct Case {
    const char* line;
    Args arguments;
  } cases[] = {
      {"runner /Register", {"runner", "/Register"}},
      {"  \"C:\\Program Files\\ky\\runner.exe\"  a\tb ", {"C:\\Program Files\\ky\\runner.exe", "a", "b"}},
      {"C:\\dir\\\"x y\" z", {"C:\\dir\\x y", "z"}},  // the program name knows no escapes
      {"p a\\\\b", {"p", "a\\\\b"}},                        // backslashes not before a quote stay
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},                  // 2n backslashes: n, and the quote groups
      {"p a\\\"b", {"p", "a\"b"}},                              // 2n+1: n and a literal quote
      {"p \"\"", {"p", ""}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},                         // "" inside quotes
      {"p x\"y z\"w", {"p", "xy zw"}},                            // quotes inside an argument
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::splitCommandLine(c.line), c.arguments) << c.line;
  // Joining and splitting give the arguments back.
  const Args tricky{"prog", "", "two words", "quote\"inside", "trail\\", "C:\\my dir\\", "\\\"", "tab\there"};
  // The tricky arguments cover each quoting rule, so any change to joining or splitting that
  // breaks the other shows up here.
  EXPECT_EQ(win32::splitCommandLine(win32::joinCommandLine(tricky)), tricky);
}

TEST(CommandLine, StartsWithTheProgramAndStaysTheSame) {
  const char* line = GetCommandLineA();
  ASSERT_NE(line, nullptr);
  // The line starts from the test binary's own name.
  EXPECT_NE(std::string(line).find("kernel32_environment_test"), std::string::npos) << line;
  // The same pointer comes back on each call, so callers may keep it.
  EXPECT_EQ(GetCommandLineA(), line);
}
