// CFile open modes, reading, writing, seeking and its exceptions;
// CStdioFile lines and text-mode line ends.
#include <afx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh directory from mkdtemp, and TearDown deletes it with all its files. put
// and get use binary streams, so line ends are seen exactly as CFile wrote them.
class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "afxfileXXXXXX";
    // mkdtemp overwrites the XXXXXX in place, so it needs the writable buffer, and the ASSERT ends
    // the test if no directory could be made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const char* name) const { return dir_ + "/" + name; }
  // The temporary stream is destroyed at the end of the statement, so the bytes are on disk before
  // the code under test opens the file.
  void put(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string get(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

// Runs `action`, expects a CFileException* with `cause`, and deletes it.
template <class Action>
void expectFileException(Action action, int cause, const char* what) {
  // CFileException is caught before CException because it derives from it. Any other exception
  // class is reported by name and still deleted.
  try {
    action();
    ADD_FAILURE() << what << ": no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, cause) << what;
    e->Delete();
  } catch (CException* e) {
    ADD_FAILURE() << what << ": " << e->GetRuntimeClass()->m_lpszClassName;
    e->Delete();
  }
}

// Each row gives flags, whether the file already holds "old", the expected result and cause, and
// the content after close. modeCreate truncates unless modeNoTruncate is set. Without modeCreate,
// a missing file fails with fileNotFound even for writing.
TEST_F(FileTest, OpenModesCreateTruncateOrKeep) {
  struct Case {
    UINT flags;
    bool exists;
    BOOL opens;
    int cause;
    const char* contentAfter;
  };
  const Case cases[] = {
      {CFile::modeRead, true, TRUE, CFileException::none, "old"},
      {CFile::modeRead, false, FALSE, CFileException::fileNotFound, nullptr},
      {CFile::modeWrite, false, FALSE, CFileException::fileNotFound, nullptr},
      {CFile::modeCreate | CFile::modeWrite, true, TRUE, CFileException::none, ""},
      {CFile::modeCreate | CFile::modeWrite, false, TRUE, CFileException::none, ""},
      {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, TRUE, CFileException::none, "old"},
      {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, false, TRUE, CFileException::none, ""},
      {CFile::modeReadWrite | CFile::shareDenyNone, true, TRUE, CFileException::none, "old"},
  };
  for (const Case& c : cases) {
    std::string name = path("modes.dat");
    // Resets the file before each row; the failure from a missing file is ignored.
    std::remove(name.c_str());
    if (c.exists) put("modes.dat", "old");
    CFile file;
    CFileException error;
    EXPECT_EQ(file.Open(name.c_str(), c.flags, &error), c.opens) << std::hex << c.flags;
    EXPECT_EQ(error.m_cause, c.cause) << std::hex << c.flags;
    if (!c.opens) {
      // A failed open leaves the handle null, and the error object records the OS code and the
      // full path passed in.
      EXPECT_EQ(file.m_hFile, CFile::hFileNull);
      EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
      EXPECT_EQ(error.m_strFileName, name.c_str());
      continue;
    }
    EXPECT_EQ(file.GetPosition(), 0u);
    file.Close();
    // For example, modeCreate|modeWrite on an existing "old" leaves "".
    EXPECT_EQ(get("modes.dat"), c.contentAfter) << std::hex << c.flags;
  }
}

// With an exception object, Open returns FALSE and fills it instead of throwing. A missing parent
// directory gives badPath, a directory opened as a file gives accessDenied, and an empty name
// gives badPath. The constructor throws instead.
TEST_F(FileTest, OpenReportsPathErrorsWithoutThrowing) {
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(path("missing/dir/x.dat").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_EQ(error.m_lOsError, ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(file.Open(dir_.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  EXPECT_FALSE(file.Open("", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_FALSE(file.Open(nullptr, CFile::modeRead));  // no exception object: just FALSE
  expectFileException([&] { CFile thrown(path("none.dat").c_str(), CFile::modeRead); }, CFileException::fileNotFound,
                      "constructor");
}

// A plain modeRead open refuses even a shareDenyNone opener. shareDenyWrite admits another
// shareDenyWrite reader but refuses a writer, and shareDenyNone admits a read-write opener.
TEST_F(FileTest, ShareFlagsRefuseOtherOpenersAsTheFrameworkDocuments) {
  // Compatibility mode is exclusive; a refused open is a sharing violation.
  struct {
    UINT held;
    UINT second;
    bool refused;
  } cases[] = {
      {CFile::modeRead, CFile::modeRead | CFile::shareDenyNone, true},
      {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, true},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, false},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeReadWrite | CFile::shareDenyNone, true},
      {CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, false},
  };
  put("shared.dat", "kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.held << " then " << c.second);
    // held is closed at the end of each iteration, so rows do not affect each other.
    CFile held(path("shared.dat").c_str(), c.held);
    CFile second;
    CFileException error;
    EXPECT_EQ(second.Open(path("shared.dat").c_str(), c.second, &error), !c.refused);
    if (c.refused) {
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    }
  }
  EXPECT_EQ(get("shared.dat"), "kept");
}

TEST_F(FileTest, ReadsWritesSeeksAndSizes) {
  CFile file(path("data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  file.Write("hello world", 11);
  file.Write("", 0);
  EXPECT_EQ(file.GetLength(), 11u);
  EXPECT_EQ(file.GetPosition(), 11u);
  // 11 bytes minus 5 gives position 6, so the next read returns the 5 bytes "world". The zeroed
  // buffer supplies the terminator.
  EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);  // at the end
  file.SeekToBegin();
  EXPECT_EQ(file.Seek(2, CFile::current), 2u);
  EXPECT_EQ(file.SeekToEnd(), 11u);
  // Shrinking to 5 keeps "hello"; growing to 8 adds three zero bytes.
  file.SetLength(5);
  EXPECT_EQ(file.GetLength(), 5u);
  file.SetLength(8);  // grows with zero bytes
  file.Flush();
  file.Close();
  // The explicit length 8 is needed because the literal holds zero bytes that would end a plain C
  // string.
  EXPECT_EQ(get("data.bin"), std::string("hello\0\0\0", 8));
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  file.Close();  // closing twice does nothing
}

// A write on a read-only handle gives accessDenied, and a seek before the start gives badSeek.
// Calls on a default-constructed CFile give invalidFile, and Remove or Rename of a missing file
// gives fileNotFound.
TEST_F(FileTest, FailedOperationsThrowFileExceptions) {
  put("ro.dat", "abc");
  CFile reader(path("ro.dat").c_str(), CFile::modeRead);
  expectFileException([&] { reader.Write("x", 1); }, CFileException::accessDenied, "write on a read-only handle");
  expectFileException([&] { reader.Seek(-10, CFile::begin); }, CFileException::badSeek, "seek before the start");
  CFile closed;
  char c;
  expectFileException([&] { closed.Read(&c, 1); }, CFileException::invalidFile, "read on a closed file");
  expectFileException([&] { closed.GetLength(); }, CFileException::invalidFile, "length of a closed file");
  expectFileException([&] { CFile::Remove(path("none.dat").c_str()); }, CFileException::fileNotFound, "remove");
  expectFileException([&] { CFile::Rename(path("none.dat").c_str(), path("other.dat").c_str()); },
                      CFileException::fileNotFound, "rename");
  // A separate catch here checks the name and OS error fields, which expectFileException does not
  // check.
  try {
    CFile::Remove(path("none.dat").c_str());
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_strFileName, path("none.dat").c_str());
    EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
    e->Delete();
  }
}

TEST_F(FileTest, NamesStatusRenameAndRemove) {
  put("Report.Final.txt", "12345");
  CFile file(path("Report.Final.txt").c_str(), CFile::modeRead);
  // The title drops only the last extension: "Report.Final.txt" gives "Report.Final".
  EXPECT_EQ(file.GetFileName(), "Report.Final.txt");
  EXPECT_EQ(file.GetFileTitle(), "Report.Final");
  EXPECT_EQ(file.GetFilePath(), path("Report.Final.txt").c_str());
  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, 5u);
  // Loose bounds on the modification time, since its exact value depends on when put ran.
  EXPECT_LE(status.m_mtime, CTime::GetCurrentTime());
  EXPECT_GT(status.m_mtime.GetYear(), 2000);
  file.Close();
  CFile::Rename(path("Report.Final.txt").c_str(), path("moved.txt").c_str());
  // The static GetStatus looks up by path and returns FALSE for a path that does not exist. It
  // also reports directories through the directory attribute bit.
  ASSERT_TRUE(CFile::GetStatus(path("moved.txt").c_str(), status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_STREQ(status.m_szFullName, path("moved.txt").c_str());
  EXPECT_FALSE(CFile::GetStatus(path("Report.Final.txt").c_str(), status));
  CFile::Remove(path("moved.txt").c_str());
  EXPECT_FALSE(CFile::GetStatus(path("moved.txt").c_str(), status));
  ASSERT_TRUE(CFile::GetStatus(dir_.c_str(), status));
  EXPECT_TRUE(status.m_attribute & CFile::directory);
}

TEST_F(FileTest, WrappedHandleIsNotClosedByTheObject) {
  HANDLE handle = CreateFileA(path("wrapped.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  {
    // Wrapping an existing handle does not transfer ownership. The handle stays open after the
    // wrapper is destroyed, and its position stays after "ab", so the next WriteFile appends "c".
    CFile wrapper(handle);
    wrapper.Write("ab", 2);
  }
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(handle, "c", 1, &written, nullptr));
  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_EQ(get("wrapped.dat"), "abc");
}

// Text mode is the default and writes each "\n" as "\r\n"; typeBinary writes the bytes as given.
// The scopes close each file before get reads it.
TEST_F(FileTest, StdioTextModeTranslatesLineEnds) {
  {
    CStdioFile out(path("text.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    out.WriteString("one\ntwo\n");
    out.WriteString("three");
  }
  EXPECT_EQ(get("text.txt"), "one\r\ntwo\r\nthree");
  {
    CStdioFile out(path("bin.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    out.WriteString("one\ntwo\n");
  }
  EXPECT_EQ(get("bin.txt"), "one\ntwo\n");
}

TEST_F(FileTest, StdioReadsLinesInTextAndBinaryMode) {
  // Text mode turns only "\r\n" pairs into line ends and keeps a lone "\r". Binary splits at "\n"
  // only, keeping the "\r". So "l2\n\r\n" gives "l2","" in text and "l2","\r" in binary, and the
  // unterminated "last" is still returned.
  put("lines.txt", "l1\r\nl2\n\r\nlone\rcr\r\nlast");
  struct Case {
    UINT typeFlag;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {CFile::typeText, {"l1", "l2", "", "lone\rcr", "last"}},
      {0, {"l1", "l2", "", "lone\rcr", "last"}},  // text is the default
      {CFile::typeBinary, {"l1\r", "l2", "\r", "lone\rcr\r", "last"}},
  };
  for (const Case& c : cases) {
    CStdioFile in(path("lines.txt").c_str(), CFile::modeRead | c.typeFlag);
    std::vector<std::string> lines;
    // Starting non-empty lets the IsEmpty check prove that the failing call at end of file clears
    // the string.
    CString line("stale");
    while (in.ReadString(line)) lines.emplace_back(static_cast<LPCSTR>(line));
    EXPECT_EQ(lines, c.lines) << std::hex << c.typeFlag;
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_FALSE(in.ReadString(line));
  }
}

TEST_F(FileTest, StdioReadStringIntoBufferKeepsLineEnd) {
  put("buf.txt", "abcdef\r\nxy\r\n");
  CStdioFile in(path("buf.txt").c_str(), CFile::modeRead);
  char buffer[5];
  // At most size-1 characters are read: 4 with a 5-byte buffer. The rest of the line comes next
  // with its "\r\n" as "\n". A 1-byte buffer has room only for the terminator and returns "".
  EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "abcd");
  EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "ef\n");
  // The position counts raw bytes: "abcdef\r\n" is 8.
  EXPECT_EQ(in.GetPosition(), 8u);  // raw bytes: past "\r\n"
  EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "xy\n");
  EXPECT_EQ(in.ReadString(buffer, sizeof buffer), nullptr);
  char one[1];
  in.SeekToBegin();
  EXPECT_STREQ(in.ReadString(one, 1), "");
}

TEST_F(FileTest, StdioCtrlZEndsTextButNotBinary) {
  put("ctrlz.txt", std::string("before\r\n\x1A" "after\n"));
  CString line;
  {
    // Opened in compatibility mode, which is exclusive: closed before the next open.
    CStdioFile text(path("ctrlz.txt").c_str(), CFile::modeRead);
    EXPECT_TRUE(text.ReadString(line));
    EXPECT_EQ(line, "before");
    // In text mode the 0x1A byte ends the data: ReadString returns FALSE, and the position stays
    // at 8, right after "before\r\n".
    EXPECT_FALSE(text.ReadString(line));
    EXPECT_EQ(text.GetPosition(), 8u);
  }
  CStdioFile binary(path("ctrlz.txt").c_str(), CFile::modeRead | CFile::typeBinary);
  // Skips the "before" line; in binary mode the 0x1A that follows is read as an ordinary
  // character.
  binary.ReadString(line);
  EXPECT_TRUE(binary.ReadString(line));
  EXPECT_EQ(line, "\x1A" "after");
}

TEST_F(FileTest, StdioLongLinesAcrossTheReadBuffer) {
  std::string longLine(4095, 'x');  // its "\r" is the last byte of the first buffer
  // The second line of 10000 characters is longer than one buffer, so it must be put together from
  // several reads.
  put("long.txt", longLine + "\r\n" + std::string(10000, 'y') + "\r\nz");
  CStdioFile in(path("long.txt").c_str(), CFile::modeRead);
  CString line;
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_EQ(line.GetLength(), 4095);
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_EQ(line.GetLength(), 10000);
  // Each line's length plus its two raw line-end bytes: 4095+2 and 10000+2.
  EXPECT_EQ(in.GetPosition(), 4097u + 10002u);
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_EQ(line, "z");
}

TEST_F(FileTest, StdioAppendsWhenOpenedWithoutTruncation) {
  put("log.txt", "first\r\n");
  {
    // Opened with modeWrite and no read access, writes go to the end. Here SeekToBegin does not
    // stop "second" from being appended, and the plain modeWrite open below appends too.
    CStdioFile log(path("log.txt").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    log.SeekToBegin();
    log.WriteString("second\n");
  }
  {
    CStdioFile log(path("log.txt").c_str(), CFile::modeWrite);
    log.WriteString("third\n");
  }
  EXPECT_EQ(get("log.txt"), "first\r\nsecond\r\nthird\r\n");
  {
    CStdioFile edit(path("log.txt").c_str(), CFile::modeReadWrite);  // no append: writes in place
    CString line;
    // Reading the first line leaves the position at 7, so "SECOND" overwrites the six bytes of
    // "second".
    edit.ReadString(line);
    edit.WriteString("SECOND");
  }
  EXPECT_EQ(get("log.txt"), "first\r\nSECOND\r\nthird\r\n");
}

TEST_F(FileTest, StdioReadAndWriteMixWithSeeks) {
  put("mix.txt", "ab\r\ncd\r\n");
  CStdioFile file(path("mix.txt").c_str(), CFile::modeReadWrite);
  char bytes[8] = {};
  // Read translates in text mode, yet the position counts raw bytes: 3 characters are returned and
  // 4 bytes are consumed.
  EXPECT_EQ(file.Read(bytes, 3), 3u);  // "ab\n" from "ab\r\n"
  EXPECT_STREQ(bytes, "ab\n");
  EXPECT_EQ(file.GetPosition(), 4u);
  // The write lands at raw offset 4, replacing "c", and moves the position to 5.
  file.Write("X", 1);
  EXPECT_EQ(file.GetPosition(), 5u);
  file.Seek(0, CFile::begin);
  CString line;
  file.ReadString(line);
  EXPECT_EQ(line, "ab");
  file.ReadString(line);
  EXPECT_EQ(line, "Xd");  // the "c" was overwritten
  file.SetLength(2);
  EXPECT_EQ(file.GetLength(), 2u);
  try {
    // A null string is rejected with CInvalidArgException, which the caller must delete.
    file.WriteString(nullptr);
    ADD_FAILURE() << "no exception for a null text";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
}

}  // namespace
