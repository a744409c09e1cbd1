/*
 * Exercises the run-time's low-level file calls, _searchenv_s and _time64 against real files. The
 * LowIo fixture makes a directory in the system temporary directory in SetUp, named after the
 * process id, and removes it with all its contents in TearDown, so each test starts empty. path,
 * contents and put name, read and write whole files through the standard streams in binary, so the
 * bytes on disk are checked apart from the calls under test. The Time64 test needs no fixture.
 */
#include <mscrt.h>
#include <windows.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class LowIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side from sharing one
    // directory.
    dir_ = fs::temp_directory_path() / ("crt_lowio_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  // remove_all takes whatever a test left behind, so the same file names can be used by every
  // test.
  void TearDown() override { fs::remove_all(dir_); }

  // A name with "/" in it, such as "Sub/Data.TXT", gives a path in a subdirectory that the test
  // must make first.
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Read in binary so CR and Ctrl-Z bytes come back exactly as stored, with no translation by the
  // stream.
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void put(const std::string& file, const std::string& bytes) {
    // The temporary stream truncates the file and closes at the end of the statement, so the bytes
    // are on disk before the next call opens the file.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

// In binary mode CR LF, a lone LF and a Ctrl-Z byte all pass through unchanged, both ways.
TEST_F(LowIo, BinaryModeKeepsBytes) {
  const std::string file = path("bin.dat");
  const int fd = _open(file.c_str(), _O_CREAT | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "a\r\nb\n\x1a", 6), 6);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(contents(file), std::string("a\r\nb\n\x1a"));

  const int in = _open(file.c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(in, 0);
  EXPECT_EQ(_filelength(in), 6);
  char buffer[16];
  EXPECT_EQ(_read(in, buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer, 6), std::string("a\r\nb\n\x1a"));
  // At end of file a read answers 0, not -1.
  EXPECT_EQ(_read(in, buffer, sizeof buffer), 0);
  // Offset 2 is past "a\r", so the next byte read is the '\n'.
  EXPECT_EQ(_lseek(in, 2, SEEK_SET), 2);
  EXPECT_EQ(_read(in, buffer, 1), 1);
  EXPECT_EQ(buffer[0], '\n');
  EXPECT_EQ(_close(in), 0);
}

TEST_F(LowIo, TextModeTranslatesLineEndsAndStopsAtCtrlZ) {
  const std::string file = path("text.txt");
  // Neither _O_BINARY nor _O_TEXT is given, so the default text mode is expected, and the LF is
  // written as CR LF.
  const int fd = _open(file.c_str(), _O_CREAT | _O_WRONLY | _O_TRUNC, _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "a\nb", 3), 3);  // the caller's count
  _close(fd);
  EXPECT_EQ(contents(file), "a\r\nb");

  // On reading, CR LF becomes LF, a lone CR stays and Ctrl-Z ends the data: the 5 bytes "x\ny\rz",
  // with "rest" never returned.
  put(file, std::string("x\r\ny\rz\x1arest"));
  const int in = _open(file.c_str(), _O_RDONLY | _O_TEXT);
  ASSERT_GE(in, 0);
  char buffer[32];
  const int n = _read(in, buffer, sizeof buffer);
  // std::max keeps a failed read's -1 from being used as a length.
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(n, 0))), "x\ny\rz");
  EXPECT_EQ(_read(in, buffer, sizeof buffer), 0);
  _close(in);
}

TEST_F(LowIo, TextModeJoinsCarriageReturnAcrossReads) {
  const std::string file = path("split.txt");
  put(file, "ab\r\ncd");
  // No mode flag, so text mode applies.
  const int in = _open(file.c_str(), _O_RDONLY);
  ASSERT_GE(in, 0);
  char buffer[8];
  EXPECT_EQ(_read(in, buffer, 3), 3);  // "ab\r" read, the LF looked ahead
  EXPECT_EQ(std::string(buffer, 3), "ab\n");
  // The LF consumed by the look-ahead is not returned again: only "cd" remains.
  EXPECT_EQ(_read(in, buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "cd");
  _close(in);
}

TEST_F(LowIo, CreationModesAndTemporaryFiles) {
  const std::string readOnly = path("ro.dat");
  // _S_IREAD alone must create the file with no write permission bits, which 0222 masks.
  const int fd = _open(readOnly.c_str(), _O_CREAT | _O_WRONLY | _O_BINARY, _S_IREAD);
  ASSERT_GE(fd, 0);
  _close(fd);
  struct stat st;
  ASSERT_EQ(::stat(readOnly.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);

  const std::string temporary = path("tmp.dat");
  // _O_TEMPORARY deletes the file once its descriptor is closed.
  const int t = _open(temporary.c_str(), _O_CREAT | _O_RDWR | _O_TEMPORARY | _O_BINARY, _S_IWRITE);
  ASSERT_GE(t, 0);
  EXPECT_TRUE(fs::exists(temporary));
  _close(t);
  EXPECT_FALSE(fs::exists(temporary));

  errno = 0;
  // _O_EXCL with _O_CREAT fails on any existing file, here with EEXIST.
  EXPECT_EQ(_open(readOnly.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY, _S_IWRITE), -1);
  EXPECT_EQ(errno, EEXIST);
}

TEST_F(LowIo, OpensWindowsSpellingsAndReportsErrors) {
  fs::create_directories(dir_ / "Sub");
  put(path("Sub/Data.TXT"), "12345");
  int fd = -1;
  // The file was made as "Sub/Data.TXT", but it is opened with backslashes and other letter case,
  // so separators are mapped and names are matched without regard to case.
  EXPECT_EQ(_sopen_s(&fd, (dir_.string() + "\\sub\\data.txt").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, _S_IREAD),
            0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_filelength(fd), 5);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(_close(fd), -1);  // closed already
  EXPECT_EQ(errno, EBADF);

  // _sopen_s answers the errno value itself rather than -1, and sets the descriptor to -1.
  EXPECT_EQ(_sopen_s(&fd, path("missing").c_str(), _O_RDONLY, _SH_DENYNO, 0), ENOENT);
  EXPECT_EQ(fd, -1);
  errno = 0;
  EXPECT_EQ(_open(dir_.c_str(), _O_RDONLY), -1);  // a directory is no file
  EXPECT_EQ(errno, EACCES);
  char buffer[4];
  // A descriptor that was never opened is refused with EBADF.
  EXPECT_EQ(_read(12345, buffer, 4), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(_open(nullptr, _O_RDONLY), -1);
  // A null descriptor pointer is refused with EINVAL.
  EXPECT_EQ(_sopen_s(nullptr, "x", _O_RDONLY, _SH_DENYNO, 0), EINVAL);
}

// Sharing flags refuse the openers they deny, of the run-time or of
// CreateFile; a refused open changes nothing, and the file is free again
// once the first is closed.
TEST_F(LowIo, SharingFlagsRefuseOtherOpeners) {
  const std::string file = path("shared.dat");
  // Each case opens a first descriptor with its flags and share mode, then tries a second one and
  // states whether the second must be refused.
  struct Case {
    const char* what;
    int firstFlags, firstShare;
    int secondFlags, secondShare;
    bool refused;
  } cases[] = {
      {"deny read-write refuses a reader", _O_RDONLY, _SH_DENYRW, _O_RDONLY, _SH_DENYNO, true},
      {"deny write lets a reader in", _O_RDONLY, _SH_DENYWR, _O_RDONLY, _SH_DENYNO, false},
      {"deny write refuses a writer", _O_RDONLY, _SH_DENYWR, _O_WRONLY, _SH_DENYNO, true},
      {"deny read refuses a reader of a writer", _O_WRONLY, _SH_DENYRD, _O_RDONLY, _SH_DENYNO, true},
      {"a second opener refusing the writer there", _O_RDWR, _SH_DENYNO, _O_RDONLY, _SH_DENYWR, true},
      {"deny none beside deny none", _O_RDWR, _SH_DENYNO, _O_RDWR, _SH_DENYNO, false},
      {"a truncating writer refused keeps the data", _O_RDONLY, _SH_DENYWR, _O_WRONLY | _O_TRUNC, _SH_DENYNO, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written again for each case, so a truncation by one case cannot hide behind
    // another.
    put(file, "kept data");
    const int first = _sopen(file.c_str(), c.firstFlags | _O_BINARY, c.firstShare);
    ASSERT_GE(first, 0);
    // errno is cleared so that the EACCES checked comes from this refused open.
    errno = 0;
    const int second = _sopen(file.c_str(), c.secondFlags | _O_BINARY, c.secondShare);
    EXPECT_EQ(second < 0, c.refused);
    if (c.refused) {
      EXPECT_EQ(errno, EACCES);
    }
    if (second >= 0) _close(second);
    // Whether refused or accepted, the second open must leave the contents as they were.
    EXPECT_EQ(contents(file), "kept data");
    _close(first);
    // Once the first descriptor is closed, the same second open must succeed.
    const int again = _sopen(file.c_str(), c.secondFlags | _O_BINARY, c.secondShare);
    EXPECT_GE(again, 0);
    if (again >= 0) _close(again);
  }
  // CreateFile's share modes and the run-time's meet.
  HANDLE exclusive = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  errno = 0;
  // A share mode of 0 on a Windows handle refuses a run-time open, which reports EACCES.
  EXPECT_EQ(_open(file.c_str(), _O_RDONLY), -1);
  EXPECT_EQ(errno, EACCES);
  CloseHandle(exclusive);
  const int alone = _sopen(file.c_str(), _O_RDONLY, _SH_DENYRW);
  ASSERT_GE(alone, 0);
  // A _SH_DENYRW descriptor refuses a CreateFileA reader even when that reader shares read and
  // write.
  EXPECT_EQ(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  _close(alone);
  errno = 0;
  EXPECT_EQ(_sopen(file.c_str(), _O_RDONLY, 0x50), -1);  // no such sharing flag
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(LowIo, Unlink) {
  const std::string file = path("gone.txt");
  put(file, "x");
  EXPECT_EQ(_unlink(file.c_str()), 0);
  EXPECT_FALSE(fs::exists(file));
  errno = 0;
  // A second unlink of the same name finds nothing and reports ENOENT.
  EXPECT_EQ(_unlink(file.c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  // A directory cannot be unlinked and is reported as EACCES.
  EXPECT_EQ(_unlink(dir_.c_str()), -1);
  EXPECT_EQ(errno, EACCES);
}

TEST_F(LowIo, SearchEnvFindsAlongTheList) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  // Only b holds app.ini, so the search has to pass over a.
  put(path("b/app.ini"), "[x]");
  char found[512];
  // Entries separated by ';' and by ':' must both be split, and in each case the found path joins
  // b's path and the name with '/'.
  for (const std::string& separator : {std::string(";"), std::string(":")}) {
    ::setenv("KY_CRT_SEARCH", (path("a") + separator + path("b")).c_str(), 1);
    EXPECT_EQ(_searchenv_s("app.ini", "KY_CRT_SEARCH", found, sizeof found), 0) << separator;
    EXPECT_EQ(std::string(found), path("b") + "/app.ini") << separator;
  }
  // When nothing is found, the call answers ENOENT and empties the output buffer.
  EXPECT_EQ(_searchenv_s("none.ini", "KY_CRT_SEARCH", found, sizeof found), ENOENT);
  EXPECT_STREQ(found, "");
  char tiny[4];
  // A 4-byte buffer cannot hold the found path, so the call answers ERANGE.
  EXPECT_EQ(_searchenv_s("app.ini", "KY_CRT_SEARCH", tiny, sizeof tiny), ERANGE);
  ::unsetenv("KY_CRT_SEARCH");
}

TEST(Time64, SecondsSinceTheEpoch) {
  __time64_t stored = 0;
  // The returned time and the stored time must agree, and both must be within a second of
  // std::time.
  const __time64_t now = _time64(&stored);
  EXPECT_EQ(now, stored);
  EXPECT_LE(std::llabs(now - static_cast<__time64_t>(std::time(nullptr))), 1);
}

}  // namespace
