/*
 * Exercises CreateFileA and the handle-based file calls against real files in a per-test
 * ScratchDir. Each test opens handles through openFile, runs the calls under test, and checks both
 * their return values and GetLastError. It then compares what ended up on disk through the scratch
 * directory or std::filesystem. Many tests are table driven: a local Case array is run in order,
 * and each check carries a message naming the row. Before a call under test, the last error is set
 * to a known value, so the check shows that the call itself wrote the expected code.
 */
#include <internal/kernel/kobject.h>
#include <winbase.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "shortscratchdir.h"

namespace fs = std::filesystem;

namespace {

// Most tests use this, so one handle can write and then read back without reopening the file.
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// Every handle opened here shares read and write access. Tests can therefore hold several handles
// on one file at once, as the access-rights and lock tests do. The flags argument defaults to a
// plain attribute and also carries FILE_FLAG_ values.
HANDLE openFile(const std::string& name, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, flags, nullptr);
}

// Write then read through one handle; answers what was read back.
std::string writeAndReadBack(HANDLE h, const std::string& text) {
  DWORD written = 0, read = 0;
  EXPECT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  EXPECT_EQ(written, text.size());
  // Rewinding is needed because the write left the pointer at the end, and a read from there would
  // return nothing.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  // The buffer is eight bytes longer than the text, so a read that returned more than was written
  // would show in the comparison instead of being cut off.
  std::string back(text.size() + 8, '\0');
  EXPECT_TRUE(ReadFile(h, back.data(), static_cast<DWORD>(back.size()), &read, nullptr));
  // Keep only the count ReadFile reported and drop the unused tail.
  back.resize(read);
  return back;
}

}  // namespace

TEST(Creating, DispositionsAnswerDocumentedResultsAndLastErrors) {
  // There is one row per disposition, for a file that either holds "old" or is absent. A
  // contentAfter of "" means the call created the file empty or truncated it to empty.
  struct Case {
    DWORD disposition;
    bool exists;
    bool succeeds;
    DWORD lastError;
    const char* contentAfter;  // nullptr: the file does not exist afterwards
  } cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh scratch directory, so one row's file never carries into the next.
    ScratchDir dir;
    if (c.exists) dir.write("f.dat", "old");
    // The nonzero sentinel means a row expecting ERROR_SUCCESS passes only if CreateFileA itself
    // clears the last error.
    SetLastError(0xDEAD);
    HANDLE h = openFile(dir / "f.dat", kReadWrite, c.disposition);
    // Read the error at once, before SCOPED_TRACE or CloseHandle can overwrite it.
    const DWORD error = GetLastError();
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " existing" : " absent"));
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.succeeds);
    EXPECT_EQ(error, c.lastError);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // This is checked after closing, so a failed OPEN_EXISTING or TRUNCATE_EXISTING on an absent
    // file must not leave one behind.
    EXPECT_EQ(fs::exists(dir.path() / "f.dat"), c.contentAfter != nullptr);
    if (c.contentAfter) {
      EXPECT_EQ(dir.read("f.dat"), c.contentAfter);
    }
  }
}

TEST(Creating, RefusesBadArgumentsAndMissingDirectories) {
  // Created before the table because the rows build their paths from it.
  ScratchDir dir;
  // Rows cover dispositions 0 and 6, which lie outside CREATE_NEW..TRUNCATE_EXISTING, and
  // TRUNCATE_EXISTING without write access. They also cover an empty name and a parent directory
  // that does not exist, both for opening and for creating.
  struct Case {
    std::string name;
    DWORD access;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {dir / "a", kReadWrite, 0, ERROR_INVALID_PARAMETER},
      {dir / "a", kReadWrite, 6, ERROR_INVALID_PARAMETER},
      {dir / "a", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {"", kReadWrite, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {dir / "missing/a", kReadWrite, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {dir / "missing/a", kReadWrite, CREATE_NEW, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(openFile(c.name, c.access, c.disposition), INVALID_HANDLE_VALUE) << c.name << " " << c.disposition;
    EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
  }
  // A null name cannot go into the std::string table, so it is tried on its own by calling
  // CreateFileA directly.
  SetLastError(0);
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(Creating, OpensWindowsSpellingWithBackslashesAndWrongCase) {
  ScratchDir dir;
  // The directory and file are made with mixed case on disk. The open below names them in
  // different case and with backslashes, so it succeeds only if the path is resolved without
  // regard to case.
  fs::create_directory(dir.path() / "SubDir");
  dir.write("SubDir/Data.TXT", "payload");
  HANDLE h = openFile(windowsSpelling(dir.str()) + "\\subdir\\DATA.txt", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[16] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "payload");
  CloseHandle(h);
}

TEST(ReadWriteFile, RoundTripAndEndOfFile) {
  ScratchDir dir;
  HANDLE h = openFile(dir / "rt.bin", kReadWrite, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The explicit length 18 keeps the bytes after the embedded NUL, which a C-string constructor
  // would drop. The CRLF must also come back unchanged, with no text conversion.
  const std::string text("line one\r\nline\0two", 18);
  EXPECT_EQ(writeAndReadBack(h, text), text);
  // At the end a read succeeds with no bytes.
  char c;
  // The count starts at 99, so the check proves ReadFile set it to zero rather than leaving it
  // alone.
  DWORD read = 99;
  EXPECT_TRUE(ReadFile(h, &c, 1, &read, nullptr));
  EXPECT_EQ(read, 0u);
  // A write of nothing changes nothing.
  DWORD written = 99;
  EXPECT_TRUE(WriteFile(h, "", 0, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(GetFileSize(h, nullptr), text.size());
  CloseHandle(h);
  // Reading the file after closing shows the zero-length write added nothing.
  EXPECT_EQ(dir.read("rt.bin"), text);
}

TEST(ReadWriteFile, AccessRightsOfTheHandleAreEnforced) {
  ScratchDir dir;
  dir.write("f", "abc");
  HANDLE reader = openFile(dir / "f", GENERIC_READ, OPEN_EXISTING);
  HANDLE writer = openFile(dir / "f", GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD n;
  SetLastError(0);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_FALSE(ReadFile(writer, buffer, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  // The reader has read access, so this failure comes from the null buffer alone: ERROR_NOACCESS,
  // not ERROR_ACCESS_DENIED.
  EXPECT_FALSE(ReadFile(reader, nullptr, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
  CloseHandle(reader);
  CloseHandle(writer);
  // No data rights at all: size and times only.
  HANDLE query = openFile(dir / "f", 0, OPEN_EXISTING);
  ASSERT_NE(query, INVALID_HANDLE_VALUE);
  // The size is answered even with access 0, while the read below is refused.
  EXPECT_EQ(GetFileSize(query, nullptr), 3u);
  SetLastError(0);
  EXPECT_FALSE(ReadFile(query, buffer, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(query);
}

TEST(ReadWriteFile, AppendOnlyAccessWritesAtTheEnd) {
  ScratchDir dir;
  dir.write("log.txt", "first\n");
  HANDLE h = openFile(dir / "log.txt", FILE_APPEND_DATA, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Moving the pointer to the start makes no difference. With only FILE_APPEND_DATA the write
  // still lands at the end, as the final content shows.
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  DWORD n;
  EXPECT_TRUE(WriteFile(h, "second\n", 7, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(dir.read("log.txt"), "first\nsecond\n");
}

TEST(ReadWriteFile, OverlappedRecordGivesTheOffset) {
  ScratchDir dir;
  HANDLE h = openFile(dir / "o.bin", kReadWrite, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  // Zero-initialised, so OffsetHigh and the event are zero and only Offset picks the position.
  OVERLAPPED at{};
  at.Offset = 4;
  // Writes "ab" over "45" at offset 4, whatever the pointer position of 10 left by the first
  // write.
  EXPECT_TRUE(WriteFile(h, "ab", 2, &n, &at));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u);  // the pointer follows the transfer
  char buffer[4] = {};
  at.Offset = 3;
  EXPECT_TRUE(ReadFile(h, buffer, 4, &n, &at));
  // Four bytes from offset 3 of "0123ab6789" give "3ab6".
  EXPECT_EQ(std::string(buffer, n), "3ab6");
  // InternalHigh receives the transferred count as well as n.
  EXPECT_EQ(at.InternalHigh, 4u);
  at.Offset = 10;
  SetLastError(0);
  // Offset 10 equals the file size. A positioned read there fails with ERROR_HANDLE_EOF and n of
  // 0, unlike the plain read at the end in RoundTripAndEndOfFile, which succeeds.
  EXPECT_FALSE(ReadFile(h, buffer, 4, &n, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
  EXPECT_EQ(n, 0u);
  at.Offset = at.OffsetHigh = 0xFFFFFFFF;  // "append"
  EXPECT_TRUE(WriteFile(h, "Z", 1, &n, &at));
  CloseHandle(h);
  EXPECT_EQ(dir.read("o.bin"), "0123ab6789Z");
}

TEST(SetFilePointer, MovesAndRefusalsTable) {
  ScratchDir dir;
  dir.write("ten", "0123456789");
  HANDLE h = openFile(dir / "ten", kReadWrite, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Each row starts from where the previous row left the pointer. Traced: the end gives 10, then
  // 5, then 5-3=2, then 100. From 100, moving back 101 would give -1, as would 11 back from the
  // end at 10, so both are refused with ERROR_NEGATIVE_SEEK. Method 7 is none of FILE_BEGIN,
  // FILE_CURRENT or FILE_END.
  struct Case {
    LONG distance;
    DWORD method;
    DWORD expected;  // INVALID_SET_FILE_POINTER for a refusal
    DWORD error;
  } cases[] = {
      {0, FILE_END, 10, NO_ERROR},
      {5, FILE_BEGIN, 5, NO_ERROR},
      {-3, FILE_CURRENT, 2, NO_ERROR},
      {100, FILE_BEGIN, 100, NO_ERROR},  // past the end is allowed
      {-101, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {-11, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
  };
  // Tracks the last accepted result, so each row can check that a refused move kept the pointer
  // where it was.
  DWORD position = 0;
  for (const auto& c : cases) {
    // The sentinel makes NO_ERROR rows prove that SetFilePointer cleared the last error.
    SetLastError(0xDEAD);
    const DWORD result = SetFilePointer(h, c.distance, nullptr, c.method);
    EXPECT_EQ(result, c.expected) << c.distance << " from " << c.method;
    EXPECT_EQ(GetLastError(), c.error) << c.distance << " from " << c.method;
    if (result != INVALID_SET_FILE_POINTER) position = result;
    // A refused move leaves the pointer where it was.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), position);
  }
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);  // moving past the end does not grow the file
  CloseHandle(h);
}

TEST(SetFilePointer, WritingAndCuttingPastTheEnd) {
  ScratchDir dir;
  dir.write("f", "abc");
  HANDLE h = openFile(dir / "f", kReadWrite, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The pointer is at 5 in a 3-byte file, so the write fills bytes 3 and 4 with zeros and gives
  // six bytes.
  SetFilePointer(h, 5, nullptr, FILE_BEGIN);
  DWORD n;
  EXPECT_TRUE(WriteFile(h, "Z", 1, &n, nullptr));
  // dir.read sees the bytes while the handle is still open, so writes reach the file without
  // FlushFileBuffers.
  EXPECT_EQ(dir.read("f"), std::string("abc\0\0Z", 6));
  SetFilePointer(h, 2, nullptr, FILE_BEGIN);
  // Cutting at 2 drops "c", the zeros and "Z".
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(dir.read("f"), "ab");
  SetFilePointer(h, 4, nullptr, FILE_BEGIN);
  // SetEndOfFile beyond the end extends the file with zero bytes, up to size 4.
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(dir.read("f"), std::string("ab\0\0", 4));
  CloseHandle(h);
}

TEST(SetFilePointer, HighPartAndPositionsBeyondFourGigabytes) {
  ScratchDir dir;
  HANDLE h = openFile(dir / "big", kReadWrite, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A high part of 1 and a low part of 5 together name position 0x100000005, past 4 GiB.
  LONG high = 1;
  SetLastError(0xDEAD);
  EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  ASSERT_TRUE(SetEndOfFile(h));  // sparse: no space is used
  DWORD sizeHigh = 0;
  // GetFileSize splits that size: it returns the low part 5 and stores 1 in sizeHigh.
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 5u);
  EXPECT_EQ(sizeHigh, 1u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 0x100000005LL);
  // Without a high part the position must fit in 32 bits.
  SetLastError(0);
  // The size needs 33 bits, so with no high pointer the move to the end is refused.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // A low part of 0xFFFFFFFF is a position, told apart by the last error.
  high = 0;
  SetLastError(0xDEAD);
  // The move from the start reaches 0xFFFFFFFF, whose low part equals INVALID_SET_FILE_POINTER.
  // Only NO_ERROR marks it as success, and high stays 0.
  EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(high, 0);
  // A negative 64-bit distance from the end.
  high = -1;
  // A high part of -1 with a low part of -5 make a 64-bit distance of -5. From size 0x100000005
  // that reaches 0x100000000, returned as low 0 and high 1.
  EXPECT_EQ(SetFilePointer(h, -5, &high, FILE_END), 0u);
  EXPECT_EQ(high, 1);
  LARGE_INTEGER distance, now;
  distance.QuadPart = -0x100000000LL;
  // Moving back 0x100000000 from there reaches 0.
  EXPECT_TRUE(SetFilePointerEx(h, distance, &now, FILE_CURRENT));
  EXPECT_EQ(now.QuadPart, 0);
  CloseHandle(h);
}

TEST(Creating, ReadOnlyAttributeRefusesWritingAndReplacing) {
  ScratchDir dir;
  HANDLE h = openFile(dir / "ro.txt", kReadWrite, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  EXPECT_TRUE(WriteFile(h, "x", 1, &n, nullptr));  // the creating handle may write
  CloseHandle(h);
  // CREATE_ALWAYS and TRUNCATE_EXISTING are refused as well, so the read-only file is never
  // replaced or cut, as the final "x" confirms.
  for (DWORD disposition : {DWORD(OPEN_EXISTING), DWORD(OPEN_ALWAYS), DWORD(CREATE_ALWAYS), DWORD(TRUNCATE_EXISTING)}) {
    SetLastError(0);
    EXPECT_EQ(openFile(dir / "ro.txt", GENERIC_WRITE, disposition), INVALID_HANDLE_VALUE) << disposition;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << disposition;
  }
  h = openFile(dir / "ro.txt", GENERIC_READ, OPEN_EXISTING);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(dir.read("ro.txt"), "x");
}

TEST(Creating, DeleteOnCloseRemovesTheFileWithTheLastHandle) {
  ScratchDir dir;
  HANDLE h = openFile(dir / "tmp.dat", kReadWrite, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Both handles refer to one open file. The file must survive the first close and go away with
  // the second.
  HANDLE second = win32::duplicateHandle(h);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(fs::exists(dir.path() / "tmp.dat"));
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_FALSE(fs::exists(dir.path() / "tmp.dat"));
  // A file that took the name meanwhile is not the one to delete.
  h = openFile(dir / "tmp.dat", kReadWrite, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The open file is renamed and a new file takes its old name. Closing must then leave the new
  // "tmp.dat" holding "other".
  fs::rename(dir.path() / "tmp.dat", dir.path() / "moved.dat");
  dir.write("tmp.dat", "other");
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(dir.read("tmp.dat"), "other");
}

TEST(Creating, DirectoriesOpenOnlyWithBackupSemantics) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "d");
  SetLastError(0);
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory is refused with ERROR_ACCESS_DENIED.
  EXPECT_EQ(openFile(dir / "d", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE h = openFile(dir / "d", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The directory handle still answers queries: it reports the disk type and a nonzero write time.
  // Only the data read fails, with ERROR_INVALID_FUNCTION.
  EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_DISK));
  FILETIME written{};
  EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  EXPECT_NE(written.dwHighDateTime, 0u);
  char buffer[4];
  DWORD n;
  SetLastError(0);
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(h);
}

TEST(LockFile, RangesExcludeOtherHandlesAndUnlockOnlyExactly) {
  ScratchDir dir;
  dir.write("shared", std::string(64, 'x'));
  HANDLE first = openFile(dir / "shared", kReadWrite, OPEN_EXISTING);
  HANDLE second = openFile(dir / "shared", kReadWrite, OPEN_EXISTING);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  // The first handle now holds bytes 0..9. The rows run in order, so each row sees the locks left
  // by the rows before it.
  EXPECT_TRUE(LockFile(first, 0, 0, 10, 0));
  // Traced: by the last row, first has released 0..9 and second holds 0..9 and 10..19. Locking
  // from 0 with length 0xFFFFFFFF overlaps those ranges and is refused.
  struct Case {
    HANDLE h;
    DWORD offset, length;
    bool lock;  // false: unlock
    DWORD error;
  } cases[] = {
      {second, 5, 10, true, ERROR_LOCK_VIOLATION},  // overlaps the first handle's range
      {first, 9, 2, true, ERROR_LOCK_VIOLATION},    // a handle's own ranges do not overlap either
      {second, 10, 10, true, ERROR_SUCCESS},        // adjacent is free
      {first, 0, 5, false, ERROR_NOT_LOCKED},       // only the exact range unlocks
      {second, 0, 10, false, ERROR_NOT_LOCKED},     // nor another handle's
      {first, 0, 10, false, ERROR_SUCCESS},
      {second, 0, 10, true, ERROR_SUCCESS},         // free again
      {first, 30, 0, true, ERROR_SUCCESS},          // no bytes: nothing to exclude
      {first, 0, 0xFFFFFFFF, true, ERROR_LOCK_VIOLATION},
  };
  for (const auto& c : cases) {
    // Reset so that rows expecting ERROR_SUCCESS check the call left no error behind.
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = c.lock ? LockFile(c.h, c.offset, 0, c.length, 0) : UnlockFile(c.h, c.offset, 0, c.length, 0);
    // The call must succeed exactly on the rows that expect ERROR_SUCCESS.
    EXPECT_EQ(ok != FALSE, c.error == ERROR_SUCCESS) << c.offset << "+" << c.length;
    EXPECT_EQ(GetLastError(), c.error) << c.offset << "+" << c.length;
  }
  CloseHandle(second);  // closing releases its locks
  // Once second's ranges are released, first can lock all 64 bytes. Its own zero-length lock at 30
  // does not block this.
  EXPECT_TRUE(LockFile(first, 0, 0, 64, 0));
  CloseHandle(first);
}

TEST(FileTimes, SetAndGetRoundTrip) {
  ScratchDir dir;
  HANDLE h = openFile(dir / "t", kReadWrite, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The SYSTEMTIME fields follow declaration order: year, month, day of week, day, hour, minute,
  // second, milliseconds.
  SYSTEMTIME when{2001, 9, 0, 8, 12, 34, 56, 0};
  FILETIME written, accessed;
  ASSERT_TRUE(SystemTimeToFileTime(&when, &written));
  // The same moment a year later, so the two set times differ and any mix-up between them fails
  // the checks.
  when.wYear = 2002;
  ASSERT_TRUE(SystemTimeToFileTime(&when, &accessed));
  // The creation time is null, so it is not changed.
  EXPECT_TRUE(SetFileTime(h, nullptr, &accessed, &written));
  FILETIME gotWritten{}, gotAccessed{}, created{};
  EXPECT_TRUE(GetFileTime(h, &created, &gotAccessed, &gotWritten));
  EXPECT_EQ(CompareFileTime(&gotWritten, &written), 0);
  EXPECT_EQ(CompareFileTime(&gotAccessed, &accessed), 0);
  // A null time leaves that time alone.
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, nullptr));
  EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &gotWritten));
  EXPECT_EQ(CompareFileTime(&gotWritten, &written), 0);
  CloseHandle(h);
  // This handle has no write access and may not set times.
  HANDLE reader = openFile(dir / "t", GENERIC_READ, OPEN_EXISTING);
  SetLastError(0);
  EXPECT_FALSE(SetFileTime(reader, nullptr, nullptr, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
}

TEST(StdHandles, AreFileObjectsThatStayTheSame) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  ASSERT_NE(out, nullptr);
  // Repeated calls return the same handle, and standard error has a different one.
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), out);
  EXPECT_NE(GetStdHandle(STD_ERROR_HANDLE), out);
  const DWORD type = GetFileType(out);
  // Several types are accepted because where standard output points depends on how the test is
  // run.
  EXPECT_TRUE(type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK) << type;
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(GetStdHandle(STD_ERROR_HANDLE), "", 0, &n, nullptr));
  // Closing the handle leaves the descriptor: a new handle serves it.
  EXPECT_TRUE(CloseHandle(out));
  HANDLE again = GetStdHandle(STD_OUTPUT_HANDLE);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  EXPECT_NE(GetFileType(again), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  SetLastError(0);
  // 42 is none of the three standard handle ids.
  EXPECT_EQ(GetStdHandle(42), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(FileHandles, BadHandlesAnswerInvalidHandle) {
  // A kernel object that is not a file, so its handle is valid but of the wrong kind.
  struct Other : win32::KernelObject {};
  HANDLE notAFile = win32::insertHandle(std::make_shared<Other>());
  char buffer[4];
  DWORD n;
  LONG high = 0;
  FILETIME ft;
  // Four kinds of bad handle: null, INVALID_HANDLE_VALUE, a value not obtained from any call, and
  // the non-file handle. Every file call below must fail with ERROR_INVALID_HANDLE.
  for (HANDLE bad : {HANDLE(nullptr), INVALID_HANDLE_VALUE, HANDLE(0x7654), notAFile}) {
    // Clears the last error after each check, so each call is judged by its own error.
    auto expectInvalid = [&](bool failed, const char* what) {
      EXPECT_TRUE(failed) << what;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << what;
      SetLastError(0);
    };
    SetLastError(0);
    expectInvalid(!ReadFile(bad, buffer, 4, &n, nullptr), "ReadFile");
    expectInvalid(!WriteFile(bad, buffer, 4, &n, nullptr), "WriteFile");
    expectInvalid(SetFilePointer(bad, 0, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER, "SetFilePointer");
    expectInvalid(!SetEndOfFile(bad), "SetEndOfFile");
    // GetFileSize and GetFileType signal failure through INVALID_FILE_SIZE and FILE_TYPE_UNKNOWN
    // rather than FALSE.
    expectInvalid(GetFileSize(bad, nullptr) == INVALID_FILE_SIZE, "GetFileSize");
    expectInvalid(!FlushFileBuffers(bad), "FlushFileBuffers");
    expectInvalid(!GetFileTime(bad, &ft, &ft, &ft), "GetFileTime");
    expectInvalid(!LockFile(bad, 0, 0, 1, 0), "LockFile");
    expectInvalid(GetFileType(bad) == FILE_TYPE_UNKNOWN, "GetFileType");
  }
  CloseHandle(notAFile);
}

TEST(Creating, NulDeviceSwallowsWrites) {
  // "NUL" is opened as a device name with no directory.
  HANDLE h = openFile("NUL", GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "gone", 4, &n, nullptr));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
}
