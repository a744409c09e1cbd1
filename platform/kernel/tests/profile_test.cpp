/*
 * Tests the private-profile reader and writer and the WIN.INI calls built on them: value parsing,
 * list and truncation rules, byte-exact edits, batches, caching, cleanup of temporary files and
 * concurrency. The Profile fixture gives each test its own temporary directory and points
 * KY_WIN_INI into it; TearDown restores the old setting. fixture() copies a data file into that
 * directory, so writes never touch the originals. get() reads a value into a '#'-primed buffer.
 * The lists are double-NUL byte strings, built with listBytes and split with splitList.
 * ProfileBatch delays writes until Commit, and ProfileReading holds what reads see; both are
 * scoped, and the tests check how they nest.
 */
#include <windows.h>
#include <internal/kernel/profilebatch.h>
#include <internal/kernel/profilereading.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The directory of the fixture data files, set at build time. fixture() and the write tests copy
// and compare the originals from it.
const std::string kData = KY_TEST_DATA;

// Reads in binary, so CR and NUL bytes come back exactly as stored.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates the file and writes exactly these bytes, so a test can lay out line endings, NULs or a
// missing final newline.
void writeBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory per test; WIN.INI is pointed into it so that no test
// touches the user's real one.
class Profile : public ::testing::Test {
 protected:
  // The directory name joins the process id and the test name, so tests and parallel runs never
  // share files. remove_all first clears anything an earlier run left behind.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("profile_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Any earlier KY_WIN_INI is saved, so that TearDown can restore it, or unset it if there was
    // none.
    if (const char* old = std::getenv("KY_WIN_INI")) savedWinIni_ = old;
    ::setenv("KY_WIN_INI", (dir_ / "WIN.INI").c_str(), 1);
  }
  void TearDown() override {
    if (savedWinIni_) ::setenv("KY_WIN_INI", savedWinIni_->c_str(), 1);
    else ::unsetenv("KY_WIN_INI");
    fs::remove_all(dir_);
  }

  // Copies fixture `name` into the test directory and answers its path.
  std::string fixture(const std::string& name) {
    // overwrite_existing lets a loop copy the same fixture again and start each case from the
    // original bytes.
    fs::copy_file(kData + "/" + name, dir_ / name, fs::copy_options::overwrite_existing);
    return (dir_ / name).string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string get(const char* app, const char* key, const char* def, const std::string& file,
                  DWORD size = 256) {
    // The size+1 '#' bytes leave room beyond what the call may use. The answer is the text up to
    // the first NUL the call wrote, and the count it returns is not checked.
    std::vector<char> buf(size + 1, '#');
    GetPrivateProfileStringA(app, key, def, buf.data(), size, file.c_str());
    return buf.data();
  }

  // The per-test directory, which also serves as the Windows directory because KY_WIN_INI points
  // into it.
  fs::path dir_;
  // Empty when KY_WIN_INI was unset before the test.
  std::optional<std::string> savedWinIni_;
};

// The bytes of a double-NUL list written as a literal ending in "\0".
template <size_t N>
std::string listBytes(const char (&literal)[N]) {
  // N counts the literal's implicit final NUL, so "a\0" gives three bytes: 'a' and two NULs, the
  // double terminator of a list.
  return std::string(literal, N);
}

// The strings of a double-NUL list.
std::vector<std::string> splitList(const char* list) {
  std::vector<std::string> out;
  // Steps past each string and its NUL, and stops at the empty string that the second NUL makes.
  // The list must end with that empty string.
  for (const char* p = list; *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

// With a missing file, string and integer reads give the default with ERROR_FILE_NOT_FOUND,
// section reads give an empty list, and reading creates no file.
TEST_F(Profile, MissingFileGivesDefaultAndFileNotFound) {
  const std::string file = path("absent.ini");
  char buf[32];
  SetLastError(0);
  // 4 is the length of "dflt" without its NUL.
  EXPECT_EQ(GetPrivateProfileStringA("s", "k", "dflt", buf, sizeof buf, file.c_str()), 4u);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 17, file.c_str()), 17u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // The buffer is filled with 'x' first, so the checks can see that an empty list still writes a
  // NUL at its start.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, file.c_str()), 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(GetPrivateProfileSectionA("s", buf, sizeof buf, file.c_str()), 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_FALSE(fs::exists(file));
}

// Looks up each key in profile_read.ini and also checks the last error: ERROR_SUCCESS when the key
// is found, ERROR_FILE_NOT_FOUND when the default comes back.
TEST_F(Profile, ReadsValuesAsWindowsDoes) {
  const std::string file = fixture("profile_read.ini");
  struct Case {
    const char* app;
    const char* key;
    const char* expected;  // nullptr: the key is not found, the default comes back
  } cases[] = {
      {"Values", "plain", "hello"},
      {"VALUES", "PLAIN", "hello"},            // case ignored; first section wins
      {" Values ", " plain ", "hello"},        // names are trimmed
      {"Values", "spaced", "some value"},      // blanks around name and value
      {"Values", "dquoted", "  quoted value  "},
      {"Values", "squoted", "single"},
      {"Values", "mismatched", "\"open'"},     // quotes must match to go
      {"Values", "lonequote", "\""},
      {"Values", "emptyquotes", ""},
      {"Values", "empty", ""},
      {"values", "casekey", "MixedCase"},
      {"Values", "dup", "first"},              // first duplicate key wins
      {"Values", "tab", "tabbed"},
      {"Values", ";commented", nullptr},
      {"Values", "line without equals", nullptr},
      {"Values", "missing", nullptr},
      {"", "orphan", nullptr},                 // lines before any section are never read
      {"Other", "key", "other value"},
      {"Other", "afterbad", "belongs to Other"},  // "[Unterminated" is no header
      {"Unterminated", "afterbad", nullptr},
      {"Last", "tail", "no newline"},          // last line without line ending
      {"NoSuchSection", "plain", nullptr},
  };
  for (const Case& c : cases) {
    // The error is set to a value no call sets, so a call that leaves it untouched fails the
    // check.
    SetLastError(0xdead);
    const std::string got = get(c.app, c.key, "<default>", file);
    EXPECT_EQ(got, c.expected ? c.expected : "<default>") << c.app << "/" << c.key;
    EXPECT_EQ(GetLastError(), c.expected ? static_cast<DWORD>(ERROR_SUCCESS)
                                         : static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
        << c.app << "/" << c.key;
  }
}

// Only trailing blanks are cut from the default, and never its first character, so three spaces
// become one. A tab is not cut.
TEST_F(Profile, DefaultLosesTrailingBlanksOnly) {
  const std::string file = fixture("profile_read.ini");
  struct Case { const char* def; const char* expected; } cases[] = {
      {nullptr, ""},
      {"", ""},
      {"text   ", "text"},
      {"  lead", "  lead"},
      {"\"quoted\"", "\"quoted\""},
      {"   ", " "},  // the first character always stays
      {"tab\t", "tab\t"},
  };
  for (const Case& c : cases) {
    char buf[32];
    const DWORD n = GetPrivateProfileStringA("Values", "missing", c.def, buf, sizeof buf, file.c_str());
    EXPECT_STREQ(buf, c.expected) << (c.def ? c.def : "(null)");
    // The count returned is the length written, without the NUL.
    EXPECT_EQ(n, std::strlen(c.expected));
  }
}

// A single value is cut to size-1 characters and always ends in a NUL. At size 5, "hello" becomes
// "hell" and the call returns 4; at size 1 only the NUL is written. buf[size] still holding '#'
// shows that nothing was written past the size.
TEST_F(Profile, TruncatesSingleValueToSizeMinusOne) {
  const std::string file = fixture("profile_read.ini");
  struct Case { DWORD size; DWORD ret; const char* text; } cases[] = {
      {32, 5, "hello"}, {6, 5, "hello"}, {5, 4, "hell"}, {2, 1, "h"}, {1, 0, ""},
  };
  for (const Case& c : cases) {
    char buf[40];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileStringA("Values", "plain", "", buf, c.size, file.c_str()), c.ret) << c.size;
    EXPECT_STREQ(buf, c.text) << c.size;
    EXPECT_EQ(buf[c.size], '#') << "wrote past nSize " << c.size;
  }
  // A cut default follows the same rule.
  char buf[4];
  EXPECT_EQ(GetPrivateProfileStringA("Values", "missing", "default", buf, sizeof buf, file.c_str()), 3u);
  EXPECT_STREQ(buf, "def");
  // A null buffer or a size of 0 writes nothing and returns 0.
  EXPECT_EQ(GetPrivateProfileStringA("Values", "plain", "", nullptr, 10, file.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileStringA("Values", "plain", "", buf, 0, file.c_str()), 0u);
}

TEST_F(Profile, TruncatesListsToSizeMinusTwo) {
  const std::string file = fixture("profile_read.ini");
  // Keys of [Other]: "key\0afterbad\0\0" needs 14 characters.
  struct Case { DWORD size; DWORD ret; std::string bytes; } cases[] = {
      {64, 13, std::string("key\0afterbad\0\0", 14)},
      {15, 13, std::string("key\0afterbad\0\0", 14)},
      {14, 12, std::string("key\0afterbad\0\0", 14)},  // an exact fit counts as cut
      {13, 11, std::string("key\0afterba\0\0", 13)},
      {5, 3, std::string("key\0\0", 5)},
      {4, 2, std::string("ke\0\0", 4)},
      {2, 0, std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    std::vector<char> buf(c.size + 1, '#');
    EXPECT_EQ(GetPrivateProfileStringA("Other", nullptr, "", buf.data(), c.size, file.c_str()), c.ret) << c.size;
    EXPECT_EQ(std::string(buf.data(), c.bytes.size()), c.bytes) << c.size;
    EXPECT_EQ(buf[c.size], '#') << "wrote past nSize " << c.size;
  }
  // Section names: the same rule.
  char names[12];
  // With 12 bytes, "Values" and the cut "val" take 10 characters, followed by two NULs.
  EXPECT_EQ(GetPrivateProfileSectionNamesA(names, sizeof names, file.c_str()), 10u);
  EXPECT_EQ(std::string(names, 12), std::string("Values\0val\0\0", 12));
  const std::string all = listBytes("Values\0values\0Other\0Empty\0Last\0");
  std::vector<char> exact(all.size() + 1);
  // A buffer one larger than the whole list is enough, and the return is the list without its
  // final NUL. A buffer of exactly the list's size counts as cut and returns two less, although
  // the bytes written are the same.
  EXPECT_EQ(GetPrivateProfileSectionNamesA(exact.data(), all.size() + 1, file.c_str()), all.size() - 1);
  EXPECT_EQ(GetPrivateProfileSectionNamesA(exact.data(), all.size(), file.c_str()), all.size() - 2);
  EXPECT_EQ(std::string(exact.data(), all.size()), all);
  // Section lines: the same rule again.
  const std::string other = listBytes("key=other value\0[Unterminated\0afterbad=belongs to Other\0");
  std::vector<char> lines(other.size());
  // A buffer exactly the section's size returns size-2. With 20 bytes, the first line, the cut
  // "[U" and two NULs fit, and the call returns 18.
  EXPECT_EQ(GetPrivateProfileSectionA("Other", lines.data(), other.size(), file.c_str()), other.size() - 2);
  EXPECT_EQ(std::string(lines.data(), other.size()), other);
  EXPECT_EQ(GetPrivateProfileSectionA("Other", lines.data(), 20, file.c_str()), 18u);
  EXPECT_EQ(std::string(lines.data(), 20), std::string("key=other value\0[U\0\0", 20));
}

// A null section name lists the section names and a null key lists the keys, each as a double-NUL
// list. The default is ignored when the list is not empty.
TEST_F(Profile, EnumeratesSectionsKeysAndSectionLines) {
  const std::string file = fixture("profile_read.ini");
  char buf[1024];

  DWORD n = GetPrivateProfileStringA(nullptr, "ignored", "default", buf, sizeof buf, file.c_str());
  // "Values" and "values" are both listed: each header is its own entry, even though lookups treat
  // the two names as one.
  EXPECT_EQ(splitList(buf), (std::vector<std::string>{"Values", "values", "Other", "Empty", "Last"}));
  // The count adds up each name and its NUL, leaving out the list's final NUL.
  EXPECT_EQ(n, std::strlen("Values") + 1 + 6 + 1 + 5 + 1 + 5 + 1 + 4 + 1);
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, file.c_str()), n);

  // Keys: lines without '=', comments and nameless keys are no keys.
  n = GetPrivateProfileStringA("values", nullptr, "default", buf, sizeof buf, file.c_str());
  // dup appears twice: listing keeps every key line, while a lookup takes the first.
  EXPECT_EQ(splitList(buf), (std::vector<std::string>{"plain", "spaced", "dquoted", "squoted", "mismatched",
                                                      "lonequote", "emptyquotes", "empty", "CaseKey", "dup",
                                                      "dup", "tab"}));
  // A section without keys, or none at all, answers the default.
  EXPECT_EQ(GetPrivateProfileStringA("Empty", nullptr, "default", buf, sizeof buf, file.c_str()), 7u);
  EXPECT_STREQ(buf, "default");
  // With a null default, an unknown section gives the empty string and 0.
  EXPECT_EQ(GetPrivateProfileStringA("Nothing", nullptr, nullptr, buf, sizeof buf, file.c_str()), 0u);
  EXPECT_STREQ(buf, "");

  // Section lines: key=value with quotes kept, lines without '=' as they are.
  n = GetPrivateProfileSectionA("Other", buf, sizeof buf, file.c_str());
  const std::string expected = listBytes("key=other value\0[Unterminated\0afterbad=belongs to Other\0");
  EXPECT_EQ(n, expected.size() - 1);
  EXPECT_EQ(std::string(buf, expected.size()), expected);
  GetPrivateProfileSectionA("Values", buf, sizeof buf, file.c_str());
  const auto lines = splitList(buf);
  // The line without '=' and the nameless key stay in the list.
  ASSERT_EQ(lines.size(), 14u);  // the comment is left out
  EXPECT_EQ(lines[1], "spaced=some value");
  EXPECT_EQ(lines[2], "dquoted=\"  quoted value  \"");
  EXPECT_EQ(lines[11], "line without equals");
  EXPECT_EQ(lines[12], "tab=tabbed");
  EXPECT_EQ(lines[13], "=no name");  // a line without a key name comes back as written
  EXPECT_EQ(GetPrivateProfileSectionA("Empty", buf, sizeof buf, file.c_str()), 0u);

  SetLastError(0);
  // GetPrivateProfileSectionA refuses a null section name with ERROR_INVALID_PARAMETER; it does
  // not list the names.
  EXPECT_EQ(GetPrivateProfileSectionA(nullptr, buf, sizeof buf, file.c_str()), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Pins the integer read from each spelling in profile_int.ini. A negative value comes back as its
// unsigned wrap, and an empty or missing key gives the default 99.
TEST_F(Profile, ParsesIntegersLikeWindows) {
  const std::string file = fixture("profile_int.ini");
  struct Case { const char* key; UINT expected; } cases[] = {
      {"decimal", 42},  {"negative", static_cast<UINT>(-5)}, {"hex", 31}, {"signed", 7},
      {"text", 0},      {"empty", 99},                       {"binary", 5}, {"octal", 15},
      {"wrap", 1},      {"quoted", 12},                      {"missing", 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileIntA("Numbers", c.key, 99, file.c_str()), c.expected) << c.key;
  }
  // A default of -1 comes back in its unsigned form.
  EXPECT_EQ(GetPrivateProfileIntA("Numbers", "missing", -1, file.c_str()), static_cast<UINT>(-1));
}

// One write and the whole file it must leave behind. A null expected means the file must stay
// exactly as it was.
struct WriteCase {
  const char* name;
  const char* app;
  const char* key;
  const char* value;
  const char* expected;  // the whole file afterwards
};

// Each case starts from a fresh copy of the CRLF fixture, so the cases don't build on one another.
// A write touches only its own line: the blank line and the spaces in "b = 2" survive. A new key
// goes after the section's last key, before the blank line, and a new section goes at the end.
// Deleting a section also deletes the blank line that follows it.
TEST_F(Profile, WritesChangeOnlyTheirLinesInCrlfFile) {
  const WriteCase cases[] = {
      {"replace", "first", "B", "20", "; settings\r\n[First]\r\na=1\r\nb=20\r\n\r\n[Second]\r\nc=3\r\n"},
      {"add key", "First", "d", "4", "; settings\r\n[First]\r\na=1\r\nb = 2\r\nd=4\r\n\r\n[Second]\r\nc=3\r\n"},
      {"add section", "Third", "e", "5",
       "; settings\r\n[First]\r\na=1\r\nb = 2\r\n\r\n[Second]\r\nc=3\r\n[Third]\r\ne=5\r\n"},
      {"delete key", "First", "a", nullptr, "; settings\r\n[First]\r\nb = 2\r\n\r\n[Second]\r\nc=3\r\n"},
      {"delete section", "FIRST", nullptr, nullptr, "; settings\r\n[Second]\r\nc=3\r\n"},
      {"delete last section", "Second", nullptr, nullptr, "; settings\r\n[First]\r\na=1\r\nb = 2\r\n\r\n"},
      {"delete missing key", "First", "zz", nullptr, nullptr},
      {"delete missing section", "None", nullptr, nullptr, nullptr},
      {"same value", "Second", "c", "3", nullptr},
  };
  // The untouched bytes, compared against when a case expects no change.
  const std::string original = readBytes(kData + "/profile_write_crlf.ini");
  for (const WriteCase& c : cases) {
    const std::string file = fixture("profile_write_crlf.ini");
    ASSERT_TRUE(WritePrivateProfileStringA(c.app, c.key, c.value, file.c_str())) << c.name;
    EXPECT_EQ(readBytes(file), c.expected ? c.expected : original) << c.name;
    // Only writes that set a value are read back, to check that the new line parses as written.
    if (c.key && c.value) {
      EXPECT_EQ(get(c.app, c.key, "", file), c.value) << c.name;
    }
  }
}

// The LF fixture ends without a newline. Adding a line ends the old last line with LF, while
// replacing that last line leaves it unterminated.
TEST_F(Profile, WritesKeepLfEndingsAndEndUnterminatedLastLine) {
  const WriteCase cases[] = {
      {"add key", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      {"replace last", "A", "x", "9", "[A]\nx=9"},
      {"add section", "B", "z", "3", "[A]\nx=1\n[B]\nz=3\n"},
      {"delete last key", "A", "x", nullptr, "[A]\n"},
  };
  for (const WriteCase& c : cases) {
    const std::string file = fixture("profile_write_lf.ini");
    ASSERT_TRUE(WritePrivateProfileStringA(c.app, c.key, c.value, file.c_str())) << c.name;
    EXPECT_EQ(readBytes(file), c.expected) << c.name;
  }
}

// A batch writes the same bytes as the same writes made one by one, in one
// replacement of each file at its end; reads and other writes of the thread
// see what it keeps.
TEST_F(Profile, BatchedWritesGiveTheBytesOfSingleWritesInOneReplacement) {
  struct Write {
    const char* app;
    const char* key;
    const char* value;
  };
  const Write writes[] = {
      {"first", "B", "20"},    {"First", "d", "4"},     {"Third", "e", "5"},  {"First", "a", nullptr},
      {"Second", "c", "3"},    {"Third", "f", "6"},     {"first", "b", "21"}, {"Fourth", "x", nullptr},
      {"Second", "zz", nullptr}, {"second", "c", "33"}, {"First", "D", "44"},
      // Sections removed among the key writes: what follows lands after the removal.
      {"third", nullptr, nullptr}, {"Third", "g", "7"},  {"Nowhere", nullptr, nullptr},
      {"First", nullptr, nullptr}, {"First", "a", "9"},  {"Second", "c", "34"},
  };
  // For each fixture the same writes go once, one by one, into one copy, giving the expected
  // bytes, and once inside a batch into a second copy.
  for (const char* fixtureName : {"profile_write_crlf.ini", "profile_write_lf.ini"}) {
    SCOPED_TRACE(fixtureName);
    const std::string single = fixture(fixtureName);
    for (const Write& w : writes) ASSERT_TRUE(WritePrivateProfileStringA(w.app, w.key, w.value, single.c_str()));
    const std::string expected = readBytes(single);

    const std::string batched = path(std::string("batched_") + fixtureName);
    fs::copy_file(kData + "/" + fixtureName, batched, fs::copy_options::overwrite_existing);
    const std::string original = readBytes(batched);
    {
      win32::ProfileBatch batch;
      for (const Write& w : writes) ASSERT_TRUE(WritePrivateProfileStringA(w.app, w.key, w.value, batched.c_str()));
      // Until Commit, the file on disk keeps its original bytes.
      EXPECT_EQ(readBytes(batched), original);  // nothing written yet
      EXPECT_TRUE(batch.Commit());
    }
    // After the batch's scope has ended, the batched copy matches the one written singly, byte for
    // byte.
    EXPECT_EQ(readBytes(batched), expected);
  }

  // A read in the middle of a batch sees the kept writes.
  const std::string file = fixture("profile_write_crlf.ini");
  // A second batch on the same thread: reads made during it answer from the writes it holds.
  win32::ProfileBatch batch;
  ASSERT_TRUE(WritePrivateProfileStringA("Second", "c", "7", file.c_str()));
  EXPECT_EQ(get("Second", "c", "", file), "7");
  // Removing the section also drops the held c=7, so afterwards c is gone and only n and the later
  // keys remain.
  ASSERT_TRUE(WritePrivateProfileStringA("Second", nullptr, nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Second", "n", "8", file.c_str()));
  {
    win32::ProfileBatch inner;  // nested: the outer batch writes
    ASSERT_TRUE(WritePrivateProfileStringA("Second", "m", "9", file.c_str()));
    EXPECT_TRUE(inner.Commit());
  }
  // The inner Commit wrote nothing: m=9 waits for the outer batch.
  EXPECT_EQ(readBytes(file).find("m=9"), std::string::npos);
  // A null body removes the section, but inside the batch the file on disk still shows it.
  ASSERT_TRUE(WritePrivateProfileSectionA("First", nullptr, file.c_str()));
  EXPECT_NE(readBytes(file).find("[First]"), std::string::npos);  // kept with the rest
  EXPECT_TRUE(batch.Commit());
  // After the outer Commit every held write has landed together: [First] removed, c gone, n and m
  // present.
  EXPECT_EQ(readBytes(file).find("[First]"), std::string::npos);
  EXPECT_EQ(get("Second", "c", "-", file), "-");
  EXPECT_EQ(get("Second", "n", "", file), "8");
  EXPECT_EQ(get("Second", "m", "", file), "9");
}

// When writes leave the file with the bytes it already had, the file is neither replaced nor
// rewritten: its inode and modification time stay.
TEST_F(Profile, WritesThatEndAsTheFileWasLeaveItUntouched) {
  const std::string file = path("bars.ini");
  writeBytes(file, "[Options]\r\nk=1\r\n[Bar0]\r\nBarID=59392\r\n[Bar1]\r\nBarID=59419\r\nBars=1\r\n");
  const std::string original = readBytes(file);
  struct stat before{};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  // The modification time is moved to a fixed past second, so any rewrite would show as a changed
  // time.
  const timespec old[2] = {{1600000000, 0}, {1600000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
  // Each section's lines are read first, then the section is removed and written back key by key
  // in the same order, which rebuilds the same bytes.
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  for (const char* name : {"Bar0", "Bar1"}) {
    std::vector<char> body(4096);
    GetPrivateProfileSectionA(name, body.data(), static_cast<DWORD>(body.size()), file.c_str());
    sections.emplace_back(name, splitList(body.data()));
  }
  {
    // Sections removed and written back key by key, as tool bars save their state.
    win32::ProfileBatch batch;
    for (const auto& [name, lines] : sections) {
      ASSERT_TRUE(WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, file.c_str()));
      for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        ASSERT_TRUE(WritePrivateProfileStringA(name.c_str(), line.substr(0, eq).c_str(),
                                               line.substr(eq + 1).c_str(), file.c_str()));
      }
    }
    ASSERT_TRUE(batch.Commit());
  }
  // A single write of the value already there.
  ASSERT_TRUE(WritePrivateProfileStringA("Options", "k", "1", file.c_str()));
  struct stat after{};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(readBytes(file), original);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  EXPECT_EQ(after.st_mtim.tv_sec, 1600000000);
  // A real change still lands.
  ASSERT_TRUE(WritePrivateProfileStringA("Options", "k", "2", file.c_str()));
  EXPECT_EQ(get("Options", "k", "", file), "2");
  EXPECT_NE(readBytes(file), original);
}

// Commit writes every file it holds even when one of them fails. It returns FALSE with the failing
// file's error, and the good file is still written.
TEST_F(Profile, BatchCommitReportsAFileThatCannotBeWritten) {
  const std::string good = path("good.ini");
  const std::string bad = path("no/such/dir/bad.ini");
  win32::ProfileBatch batch;
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "1", bad.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", good.c_str()));
  SetLastError(0);
  EXPECT_FALSE(batch.Commit());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(get("S", "k", "", good), "2");  // the other file is written all the same
}

// Section and key names are trimmed when written, and a new file gets CRLF endings.
TEST_F(Profile, WriteCreatesFileWithCrlf) {
  const std::string file = path("new.ini");
  ASSERT_TRUE(WritePrivateProfileStringA(" Sec ", " key ", "value", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "other", "x y", file.c_str()));
  EXPECT_EQ(readBytes(file), "[Sec]\r\nkey=value\r\nother=x y\r\n");
  // Deleting from a file that does not exist changes nothing and creates nothing.
  const std::string absent = path("absent.ini");
  // Deleting from an absent file returns TRUE and does not create it.
  EXPECT_TRUE(WritePrivateProfileStringA("Sec", "key", nullptr, absent.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Sec", nullptr, nullptr, absent.c_str()));
  EXPECT_FALSE(fs::exists(absent));
  // A NULL section is refused as Windows refuses it; all NULL flushes and
  // answers FALSE as documented.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", file.c_str()));
  // A NULL section with a key fails with ERROR_FILE_NOT_FOUND. The all-NULL call returns FALSE and
  // leaves the file's contents as they were.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()));
  EXPECT_EQ(get("Sec", "key", "", file), "value");
}

// A section body is a double-NUL list of lines, written as they are, including lines without '='.
// It replaces the section's lines in place and keeps the blank line after them. An empty body
// leaves a header with no lines, and a null body removes the section.
TEST_F(Profile, WritesSectionBodies) {
  const std::string file = fixture("profile_write_crlf.ini");
  ASSERT_TRUE(WritePrivateProfileSectionA("First", "n=1\0m=2\0plain line\0", file.c_str()));
  EXPECT_EQ(readBytes(file), "; settings\r\n[First]\r\nn=1\r\nm=2\r\nplain line\r\n\r\n[Second]\r\nc=3\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("New", "k=v\0", file.c_str()));
  EXPECT_EQ(get("New", "k", "", file), "v");
  ASSERT_TRUE(WritePrivateProfileSectionA("Second", "", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileSectionA("New", nullptr, file.c_str()));
  EXPECT_EQ(readBytes(file), "; settings\r\n[First]\r\nn=1\r\nm=2\r\nplain line\r\n\r\n[Second]\r\n");
}

// File-system errors come back as Windows codes: a missing directory gives ERROR_PATH_NOT_FOUND,
// and a directory in the file's place gives ERROR_ACCESS_DENIED.
TEST_F(Profile, WriteFailsWithMappedError) {
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", path("no/such/dir/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  fs::create_directories(dir_ / "adir.ini");
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", path("adir.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

}

// A read-only file is refused and keeps its bytes.
TEST_F(Profile, WriteRefusesReadOnlyFile) {
  const std::string file = fixture("profile_write_lf.ini");
  fs::permissions(file, fs::perms::owner_read);
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "2", file.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(readBytes(file), "[A]\nx=1");
}

// With the directory read-only, no file can be made beside the target, so the write rewrites the
// target itself. The single directory entry shows that nothing else was made.
TEST_F(Profile, WritesInPlaceWhenOnlyTheFileIsWritable) {
  const std::string file = fixture("profile_write_lf.ini");
  ::chmod(file.c_str(), 0666);
  ::chmod(dir_.c_str(), 0555);  // no temporary file can go beside it (unless root)
  const bool written = WritePrivateProfileStringA("A", "x", "2", file.c_str());
  ::chmod(dir_.c_str(), 0755);
  ASSERT_TRUE(written);
  EXPECT_EQ(readBytes(file), "[A]\nx=2");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A write keeps the file's mode bits. Writing through a symbolic link changes the target's bytes,
// and the link stays a link.
TEST_F(Profile, WriteKeepsPermissionsAndLinks) {
  const std::string file = fixture("profile_write_lf.ini");
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", file.c_str()));
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const std::string link = path("link.ini");
  fs::create_symlink(file, link);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "3", link.c_str()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readBytes(file), "[A]\nx=3");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// File names resolve regardless of case, in both the slash and the backslash spelling. A name with
// no directory resolves in the directory holding WIN.INI, which is the test directory.
TEST_F(Profile, ResolvesFileNamesIgnoringCaseAndInWindowsDirectory) {
  fs::copy_file(kData + "/profile_read.ini", dir_ / "Profile_Case.INI");
  EXPECT_EQ(get("Values", "plain", "", (dir_ / "PROFILE_case.ini").string()), "hello");
  const std::string windowsStyle = dir_.string() + "\\profile_CASE.ini";
  EXPECT_EQ(get("Values", "plain", "", windowsStyle), "hello");

  // A bare name lies in the Windows directory (the one holding WIN.INI).
  EXPECT_EQ(get("Values", "plain", "no", "profile_case.ini"), "hello");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "bare.ini"));
  EXPECT_TRUE(fs::exists(dir_ / "bare.ini"));
  EXPECT_EQ(get("S", "k", "", "BARE.INI"), "v");
}

// Each read checks the cached parse against the file. An in-place edit of the same length, a
// rename over the file and its removal are all seen by the next read.
TEST_F(Profile, SeesChangesMadeBehindTheCache) {
  const fs::path file = dir_ / "changing.ini";
  writeBytes(file, "[s]\nk=aaa\n");
  EXPECT_EQ(get("s", "k", "", file.string()), "aaa");
  // Same size, same inode, at once: within the file system's clock tick.
  { std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary); f.seekp(6); f.write("bbb", 3); }
  EXPECT_EQ(get("s", "k", "", file.string()), "bbb");
  // Replaced by another file.
  writeBytes(dir_ / "other.ini", "[s]\nk=longer value\n");
  fs::rename(dir_ / "other.ini", file);
  EXPECT_EQ(get("s", "k", "", file.string()), "longer value");
  // Removed.
  fs::remove(file);
  EXPECT_EQ(get("s", "k", "gone", file.string()), "gone");
}

// Reads inside a reading answer from the file as their first read found it;
// the thread's own writes and flushes are seen at once, and the reads after
// the (outermost) reading see what changed behind it.
TEST_F(Profile, AReadingLooksAtTheFileOnceAndSeesItsOwnWrites) {
  const fs::path file = dir_ / "reading.ini";
  const fs::path missing = dir_ / "later.ini";
  writeBytes(file, "[s]\nk=aaa\nn=1\n");
  {
    win32::ProfileReading reading;
    EXPECT_EQ(get("s", "k", "", file.string()), "aaa");
    // The missing file's absence is also kept for the rest of the reading.
    EXPECT_EQ(get("s", "k", "none", missing.string()), "none");
    // Changed and made behind the reading: its reads keep the first look.
    writeBytes(dir_ / "other.ini", "[s]\nk=bbb\nn=2\n");
    fs::rename(dir_ / "other.ini", file);
    writeBytes(missing, "[s]\nk=new\n");
    {
      win32::ProfileReading inner;
      // An inner reading shares the outer view, so n still reads 1.
      EXPECT_EQ(GetPrivateProfileIntA("s", "n", 0, file.c_str()), 1u);
    }
    EXPECT_EQ(get("s", "k", "", file.string()), "aaa");  // the inner one ended nothing
    EXPECT_EQ(get("s", "k", "none", missing.string()), "none");
    // A write of the thread drops the copies: the file as it is now, with the write.
    ASSERT_TRUE(WritePrivateProfileStringA("s", "w", "x", file.c_str()));
    EXPECT_EQ(get("s", "k", "", file.string()), "bbb");
    EXPECT_EQ(get("s", "w", "", file.string()), "x");
    EXPECT_EQ(get("s", "k", "none", missing.string()), "new");
    writeBytes(dir_ / "other.ini", "[s]\nk=ccc\n");
    fs::rename(dir_ / "other.ini", file);
    EXPECT_EQ(get("s", "k", "", file.string()), "bbb");
    // So does a flush.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    EXPECT_EQ(get("s", "k", "", file.string()), "ccc");
    writeBytes(dir_ / "other.ini", "[s]\nk=ddd\n");
    fs::rename(dir_ / "other.ini", file);
  }
  // Once the outer reading has ended, the next read looks at the file again.
  EXPECT_EQ(get("s", "k", "", file.string()), "ddd");
}

TEST_F(Profile, CacheFollowsTheNanosecondsOfTheModificationTime) {
  const fs::path file = dir_ / "stamped.ini";
  // Sets both the access and the modification time to the same second, with the given nanoseconds.
  auto setTime = [&](long ns) {
    const timespec times[2] = {{1600000000, ns}, {1600000000, ns}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  writeBytes(file, "[s]\nk=one\n");
  setTime(500);
  EXPECT_EQ(get("s", "k", "", file.string()), "one");
  // Same size and inode; only the nanoseconds of the time tell.
  { std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary); f.seekp(6); f.write("two", 3); }
  setTime(501);
  EXPECT_EQ(get("s", "k", "", file.string()), "two");
  // With the stamp put back exactly, the cached copy answers: nothing is re-read.
  { std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary); f.seekp(6); f.write("six", 3); }
  setTime(501);
  EXPECT_EQ(get("s", "k", "", file.string()), "two");
  // Flushing (all NULL) drops the cached copy.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()));
  EXPECT_EQ(get("s", "k", "", file.string()), "six");
}

// The WIN.INI calls use the file KY_WIN_INI names, which SetUp put in the test directory.
TEST_F(Profile, WinIniFunctionsUseKyWinIni) {
  char buf[64];
  // 1 is the length of the default ".".
  EXPECT_EQ(GetProfileStringA("intl", "sDecimal", ".", buf, sizeof buf), 1u);  // no WIN.INI yet
  EXPECT_STREQ(buf, ".");
  EXPECT_EQ(GetProfileIntA("intl", "iCountry", 1), 1u);

  ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
  ASSERT_TRUE(WriteProfileStringA("intl", "iCountry", "49"));
  // WIN.INI is created with CRLF endings, like any other profile file.
  EXPECT_EQ(readBytes(dir_ / "WIN.INI"), "[intl]\r\nsDecimal=,\r\niCountry=49\r\n");
  EXPECT_EQ(GetProfileStringA("INTL", "sdecimal", ".", buf, sizeof buf), 1u);
  EXPECT_STREQ(buf, ",");
  EXPECT_EQ(GetProfileIntA("intl", "iCountry", 1), 49u);
  EXPECT_EQ(get("intl", "sDecimal", "", "win.ini"), ",");
  EXPECT_EQ(get("intl", "sDecimal", "", "WIN.INI"), ",");
  const std::string section = listBytes("sDecimal=,\0iCountry=49\0");
  EXPECT_EQ(GetProfileSectionA("intl", buf, sizeof buf), section.size() - 1);
  EXPECT_EQ(std::string(buf, section.size()), section);
  ASSERT_TRUE(WriteProfileSectionA("intl", "sLanguage=deu\0"));
  EXPECT_EQ(get("intl", "sLanguage", "", "win.ini"), "deu");

  // The Windows directory holds WIN.INI; the system directory is inside it.
  // (in the temporary folder, however deep that lies)
  const std::string windows = dir_.string();
  std::vector<char> folder(windows.size() + 16);
  const UINT size = static_cast<UINT>(folder.size());
  // When the name fits, the call returns its length without the NUL. A buffer exactly that long is
  // one byte short, and the call then returns the size needed, NUL included; so does a null buffer
  // with size 0.
  EXPECT_EQ(GetWindowsDirectoryA(folder.data(), size), windows.size());
  EXPECT_EQ(folder.data(), windows);
  EXPECT_EQ(GetWindowsDirectoryA(folder.data(), static_cast<UINT>(windows.size())), windows.size() + 1);
  EXPECT_EQ(GetWindowsDirectoryA(nullptr, 0), windows.size() + 1);
  // The system directory adds "/system32", nine more characters.
  EXPECT_EQ(GetSystemDirectoryA(folder.data(), size), windows.size() + 9);
  EXPECT_EQ(folder.data(), windows + "/system32");
}

// A missing WIN.INI is remembered as missing, but one that another writer
// makes later (in its directory, with its directory, under another letter
// case, moved in whole) is read by the next call.
TEST_F(Profile, WinIniThatAppearsLaterIsSeen) {
  struct Case {
    const char* name;
    const char* winIni;  // KY_WIN_INI, under the test directory
    const char* made;    // the file another writer makes
    bool movedIn;        // written beside it, then renamed into place
  };
  const Case cases[] = {
      {"beside", "WIN.INI", "WIN.INI", false},
      {"with its directory", "later/deeper/WIN.INI", "later/deeper/WIN.INI", false},
      {"another case", "WIN.INI", "win.ini", false},
      {"moved in", "moved/WIN.INI", "moved/WIN.INI", true},
  };
  char buf[64];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own subdirectory, named by its index in the table.
    const fs::path home = dir_ / std::to_string(&c - cases);
    fs::create_directories(home);
    ::setenv("KY_WIN_INI", (home / c.winIni).c_str(), 1);
    // The error of a missing file (or directory) stays the same when kept.
    std::vector<DWORD> errors;
    // The absence is read three times and must give the same error each time. When the directory
    // is missing as well, that error is ERROR_PATH_NOT_FOUND.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(GetProfileStringA("intl", "sDecimal", ".", buf, sizeof buf), 1u);
      EXPECT_STREQ(buf, ".");
      errors.push_back(GetLastError());
    }
    EXPECT_EQ(errors, std::vector<DWORD>(3, fs::exists((home / c.winIni).parent_path())
                                                ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND)
                                                : static_cast<DWORD>(ERROR_PATH_NOT_FOUND)));
    const fs::path made = home / c.made;
    fs::create_directories(made.parent_path());
    // Written beside its place and renamed in, so the file appears whole, in one step.
    if (c.movedIn) {
      writeBytes(home / "staged.ini", "[intl]\r\nsDecimal=,\r\n");
      fs::rename(home / "staged.ini", made);
    } else {
      writeBytes(made, "[intl]\r\nsDecimal=,\r\n");
    }
    EXPECT_EQ(GetProfileStringA("intl", "sDecimal", ".", buf, sizeof buf), 1u);
    EXPECT_STREQ(buf, ",");
    // Gone again: missing once more.
    fs::remove(made);
    EXPECT_EQ(GetProfileStringA("intl", "sDecimal", ".", buf, sizeof buf), 1u);
    EXPECT_STREQ(buf, ".");
  }
}

// Without KY_WIN_INI, the Windows directory is "ky" under XDG_CONFIG_HOME.
TEST_F(Profile, WinIniDefaultsToXdgConfigHome) {
  ::unsetenv("KY_WIN_INI");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  char buf[512];
  GetWindowsDirectoryA(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), (dir_ / "config" / "ky").string());
  // The Windows directory is made on the first write.
  EXPECT_TRUE(WriteProfileStringA("windows", "device", "PDF"));
  EXPECT_EQ(readBytes(dir_ / "config" / "ky" / "WIN.INI"), "[windows]\r\ndevice=PDF\r\n");
  // XDG_CONFIG_HOME is restored here because TearDown restores only KY_WIN_INI.
  if (savedXdg) ::setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

// A struct is stored as uppercase hex, one pair per byte, followed by the low byte of their sum.
// Here 0x01 + 0x02 + 0xFF = 0x102, so the last pair is 02.
TEST_F(Profile, StructsRoundTripWithChecksum) {
  const std::string file = path("struct.ini");
  BYTE data[3] = {0x01, 0x02, 0xFF};
  ASSERT_TRUE(WritePrivateProfileStructA("s", "k", data, sizeof data, file.c_str()));
  EXPECT_EQ(get("s", "k", "", file), "0102FF02");  // bytes, then their sum's low byte

  BYTE back[3] = {};
  EXPECT_TRUE(GetPrivateProfileStructA("s", "k", back, sizeof back, file.c_str()));
  EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);

  // A size mismatch gives ERROR_BAD_LENGTH; a wrong checksum or a non-hex digit gives
  // ERROR_INVALID_DATA.
  struct Case { const char* value; UINT size; DWORD error; } bad[] = {
      {"0102FF02", 2, ERROR_BAD_LENGTH},     // wrong size
      {"0102FF03", 3, ERROR_INVALID_DATA},   // wrong checksum
      {"01G2FF02", 3, ERROR_INVALID_DATA},   // not hex
  };
  for (const Case& c : bad) {
    ASSERT_TRUE(WritePrivateProfileStringA("s", "bad", c.value, file.c_str()));
    SetLastError(0);
    EXPECT_FALSE(GetPrivateProfileStructA("s", "bad", back, c.size, file.c_str())) << c.value;
    EXPECT_EQ(GetLastError(), c.error) << c.value;
  }
  EXPECT_FALSE(GetPrivateProfileStructA("s", "none", back, sizeof back, file.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(WritePrivateProfileStructA("s", "k", nullptr, 0, file.c_str()));  // NULL deletes
  EXPECT_EQ(get("s", "k", "gone", file), "gone");
}

TEST_F(Profile, SurvivesCorruptFiles) {
  const fs::path file = dir_ / "corrupt.ini";
  // The literal's final NUL is dropped, so the 100000 'z's follow at once and make one
  // unterminated line.
  std::string bytes = listBytes("\xEF\xBB\xBF[s]\nk=a\0b\n[\n]\n[[x]]]\n==\n\r\r\n\x1a");
  bytes.pop_back();
  bytes += std::string(100000, 'z');  // one very long line without ending
  writeBytes(file, bytes);
  EXPECT_EQ(get("s", "k", "", file.string()), "a");  // a value stops at a NUL
  EXPECT_EQ(get("[x", nullptr, "d", file.string()), "d");  // a nameless key is no key
  char names[256];
  GetPrivateProfileSectionNamesA(names, sizeof names, file.string().c_str());
  // "[\n]" makes no section, and "[[x]]]" names the section "[x".
  EXPECT_EQ(splitList(names), (std::vector<std::string>{"s", "[x"}));
  char big[16];
  // The 16-byte buffer is cut, so the call returns size minus two.
  EXPECT_EQ(GetPrivateProfileSectionA("[x", big, sizeof big, file.string().c_str()), 14u);
  EXPECT_EQ(std::string(big), "==");  // a line without a name before '=' comes back as written
  // A write into the damaged file still works and reads back.
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "fixed", file.string().c_str()));
  EXPECT_EQ(get("s", "k", "", file.string()), "fixed");
}

// Devices and FIFOs are neither read nor written. Reads give the default with ERROR_ACCESS_DENIED,
// and writes fail. Afterwards the FIFO is still a FIFO and has not been replaced by a regular
// file.
TEST_F(Profile, RefusesDevicesAndFifos) {
  const std::string fifo = path("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case { const char* file; } cases[] = {{"/dev/zero"}, {"/dev/null"}, {fifo.c_str()}};
  for (const Case& c : cases) {
    EXPECT_EQ(get("s", "k", "dflt", c.file), "dflt") << c.file;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.file;
  }
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", fifo.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  struct stat st{};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The temporary files a save finds beside its file: those of writers that
// died midway go (their process is gone; or their id lives on in another
// process while the file has not changed for minutes), those of writers
// still at work stay (one holds its lock on the file; one has just made it).
TEST_F(Profile, ASaveRemovesTheTemporaryFilesOfDeadWritersOnly) {
  // pid_max is read from procfs because the limit differs between systems.
  std::ifstream maxFile("/proc/sys/kernel/pid_max");
  long pidMax = 0;
  ASSERT_TRUE(maxFile >> pidMax);
  const std::string dead = std::to_string(pidMax);  // never any process's id
  const std::string alive = std::to_string(::getpid());
  // Only names of the exact form ".app.ini.ky<pid>.<n>", beside app.ini, count as a writer's. With
  // a dead id the file goes at once. With a live id it goes only when old and unlocked. Locked,
  // fresh and FIFO files stay, and so do names that differ even slightly.
  const struct Case {
    std::string name;
    bool locked, old, fifo, removed;
  } cases[] = {
      {".app.ini.ky" + dead + ".0", false, false, false, true},
      {".app.ini.ky" + alive + ".3", false, true, false, true},
      {".app.ini.ky" + alive + ".4", true, true, false, false},
      {".app.ini.ky" + alive + ".5", false, false, false, false},
      {".app.ini.ky" + dead + ".6", false, true, true, false},
      {".app.ini.ky" + dead, false, true, false, false},
      {".app.ini.kyx" + dead + ".7", false, true, false, false},
      // A user's own files named like a writer's, but not exactly.
      {".app.ini.ky" + dead + ".bak", false, true, false, false},
      {".app.ini.ky" + dead + ".9.bak", false, true, false, false},
      {".app.ini.ky" + dead + ".", false, true, false, false},
      {".other.ini.ky" + dead + ".8", false, true, false, false},
  };
  const std::string file = path("app.ini");
  // The first write makes app.ini before the other files are put beside it.
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "1", file.c_str()));
  std::vector<int> locks;
  for (const Case& c : cases) {
    const std::string name = path(c.name);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    } else {
      std::ofstream(name) << "half a file";
    }
    if (c.old) {
      // Ten minutes back, so the file counts as old.
      const timespec times[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    }
    if (c.locked) {
      // flock on a separate descriptor holds the lock as a writer at work would. The descriptors
      // stay open until after the save.
      locks.push_back(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
    }
  }
  // This second write is the save that clears the directory.
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "2", file.c_str()));
  for (const Case& c : cases) EXPECT_NE(fs::exists(path(c.name)), c.removed) << c.name;
  EXPECT_EQ(get("s", "k", "", file), "2");
  for (int fd : locks) ::close(fd);
}

// Four threads write distinct keys into one section and read each one back. Each read sees its own
// write, and at the end no key is lost.
TEST_F(Profile, ConcurrentReadersAndWritersKeepEveryKey) {
  const std::string file = path("threads.ini");
  constexpr int kThreads = 4;
  constexpr int kKeys = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      char buf[32];
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
        WritePrivateProfileStringA("Shared", key.c_str(), key.c_str(), file.c_str());
        GetPrivateProfileStringA("Shared", key.c_str(), "", buf, sizeof buf, file.c_str());
        EXPECT_EQ(std::string(buf), key);
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
      EXPECT_EQ(get("Shared", key.c_str(), "", file), key);
    }
  }
}

// Forked children write distinct keys into one file. The final count shows that no child's save
// dropped another child's keys.
TEST_F(Profile, ConcurrentProcessesKeepEveryKey) {
  const std::string file = path("processes.ini");
  constexpr int kProcesses = 4;
  constexpr int kKeys = 10;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
        // ok stays false after any failed write. The child leaves through _exit, so no atexit
        // handler or stream flush it inherited from the parent runs.
        ok = WritePrivateProfileStringA("Shared", key.c_str(), "1", file.c_str()) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  char keys[4096];
  GetPrivateProfileStringA("Shared", nullptr, "", keys, sizeof keys, file.c_str());
  // 4096 bytes are enough for the 40 names of the form p<n>k<m>.
  EXPECT_EQ(splitList(keys).size(), static_cast<size_t>(kProcesses * kKeys));
}

}  // namespace
