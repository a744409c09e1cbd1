/*
 * Exercises file mappings backed by the page file and by a disk file. Two views of one anonymous
 * mapping share their bytes, a FILE_MAP_COPY view keeps its writes private, and bad sizes,
 * offsets, access or handles fail with Windows error codes. Named mappings, and a mutex named
 * after them, are shared with a child that runChildTest starts with the name as its argument. The
 * parent fills slot 0 of a table of 112-byte slots and the child answers in slot 1. With
 * KY_SESSION set for the child, the same names reach separate objects.
 */
#include <winbase.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <internal/kernel/childprocess.h>

namespace {

// The pid keeps the named objects of concurrent runs apart; a child has another pid, so the name
// is passed to it instead of being rebuilt there.
std::string uniqueName(const char* stem) { return std::string(stem) + "-" + std::to_string(getpid()); }

// The panel registry's shape: a page-file-backed mapping of 50 slots of 112 bytes.
constexpr DWORD kTableBytes = 5600;

TEST(Mapping, ViewsOfOneMappingShareTheirBytes) {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kTableBytes, nullptr);
  ASSERT_NE(mapping, nullptr);
  // A size of 0 maps the whole mapping, so both views span all 5600 bytes though only the second
  // names the size.
  auto* first = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* second = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kTableBytes));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  for (DWORD i = 0; i < kTableBytes; ++i) ASSERT_EQ(first[i], 0) << i;  // page-file mappings start zeroed
  // Six bytes include the terminator, so the string read through the read-only view ends where it
  // should.
  std::memcpy(first + 4, "panel", 6);
  EXPECT_STREQ(reinterpret_cast<char*>(second + 4), "panel");
  // Closing the handle leaves the views working.
  EXPECT_TRUE(CloseHandle(mapping));
  // The write comes after CloseHandle: the open views still hold the mapping, and a byte written
  // through one is read through the other.
  first[kTableBytes - 1] = 7;
  EXPECT_EQ(second[kTableBytes - 1], 7);
  EXPECT_TRUE(FlushViewOfFile(first + 100, 10));
  EXPECT_TRUE(UnmapViewOfFile(first));
  EXPECT_TRUE(UnmapViewOfFile(second));
  // The error is cleared first, so ERROR_INVALID_ADDRESS can only come from unmapping a view that
  // is already gone.
  SetLastError(0);
  EXPECT_FALSE(UnmapViewOfFile(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST(Mapping, CopyOnWriteViewKeepsItsChangesToItself) {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  auto* shared = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  auto* copy = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // The copy-on-write view takes the write, while the shared view still reads the 0 that a new
  // page-file mapping starts with.
  copy[0] = 'c';
  EXPECT_EQ(shared[0], 0);
  UnmapViewOfFile(shared);
  UnmapViewOfFile(copy);
  CloseHandle(mapping);
}

TEST(Mapping, RefusesWhatWindowsRefuses) {
  HANDLE readOnly = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 70000, nullptr);
  ASSERT_NE(readOnly, nullptr);
  struct Case {
    const char* what;
    DWORD access;
    DWORD offset;
    SIZE_T bytes;
    DWORD error;
  } cases[] = {
      {"write to read-only", FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
      {"beyond the end", FILE_MAP_READ, 0, 70001, ERROR_ACCESS_DENIED},
      {"offset past the end", FILE_MAP_READ, 131072, 0, ERROR_ACCESS_DENIED},
      {"unaligned offset", FILE_MAP_READ, 4096, 0, 1132},  // ERROR_MAPPED_ALIGNMENT
  };
  // All cases use the 70000-byte read-only mapping. Offset 131072 lies past its end, while 4096
  // lies inside it but is not a multiple of the 64 KB allocation granularity Windows requires of
  // view offsets.
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(readOnly, c.access, 0, c.offset, c.bytes), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // 65536 is both aligned and inside the mapping, so a view from there to the end succeeds.
  void* tail = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 65536, 0);  // the last 4464 bytes
  EXPECT_NE(tail, nullptr);
  UnmapViewOfFile(tail);
  CloseHandle(readOnly);

  // With no file to take a size from, a size of 0 has nothing to mean.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, 0x40 /* execute */, 0, 10, nullptr), nullptr);
  EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  int local = 0;
  EXPECT_FALSE(FlushViewOfFile(&local, 4));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, uniqueName("mapping-test-none").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The child's side: "<name>" — opens the mapping and the mutex of the
// same name as the panel registry does, checks the parent's slot and
// answers in the next one.
KY_CHILD_TEST(MappingChild, AnswersInTheSharedTable) {
  const char* argument = childArgument();
  std::string name(argument);
  // The child creates rather than opens. ERROR_ALREADY_EXISTS, required on the next line, proves
  // the name reached the parent's mapping and did not make a new zeroed one.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kTableBytes, name.c_str());
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, (name + "-lock").c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* table = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(table, nullptr);
  // The parent created the mutex without owning it, so the wait normally succeeds at once; the
  // 1000 ms bound keeps a stuck child from hanging the run.
  ASSERT_EQ(WaitForSingleObject(mutex, 1000), WAIT_OBJECT_0);
  EXPECT_STREQ(table + 4, "from parent");
  // Slot 1 starts at byte 112. The text starts at 116, and 104 bytes including the terminator end
  // by byte 220, inside the slot's end at 224.
  std::snprintf(table + 112 + 4, 104, "from child %d", static_cast<int>(getpid()));
  EXPECT_TRUE(ReleaseMutex(mutex));
  UnmapViewOfFile(table);
  CloseHandle(mapping);
  CloseHandle(mutex);
}

TEST(Mapping, NamedMappingIsSharedWithAnotherProcess) {
  std::string name = uniqueName("mapping-test-registry");
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kTableBytes, name.c_str());
  ASSERT_NE(mapping, nullptr);
  // ERROR_SUCCESS shows the name was new, so the child's ERROR_ALREADY_EXISTS means it found this
  // very mapping.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, (name + "-lock").c_str());
  ASSERT_NE(mutex, nullptr);
  auto* table = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(table, nullptr);
  // The parent's slot is filled before the child starts, because the child checks it on arrival.
  std::memcpy(table + 4, "from parent", 12);
  EXPECT_EQ(runChildTest("MappingChild.AnswersInTheSharedTable", name), 0);
  // rfind at position 0 is a prefix test, since the pid after the prefix differs from run to run.
  EXPECT_EQ(std::string(table + 112 + 4).rfind("from child ", 0), 0u) << table + 112 + 4;
  // Opened by name in this process: the same bytes.
  HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  auto* again = static_cast<char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0));
  EXPECT_STREQ(again + 4, "from parent");
  UnmapViewOfFile(again);
  UnmapViewOfFile(table);
  CloseHandle(opened);
  CloseHandle(mapping);
  CloseHandle(mutex);
  // The last handle took the name with it.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The child's side under a session of its own: "<name>" — the parent's
// mapping and mutex of that name are not found there, and the one it makes
// under the name is new and zeroed.
KY_CHILD_TEST(MappingChild, FindsNothingOfAnotherSession) {
  const char* argument = childArgument();
  std::string name(argument);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, (name + "-lock").c_str()), nullptr);
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kTableBytes, name.c_str());
  ASSERT_NE(mapping, nullptr);
  // The name is free in the child's session, so this create makes a fresh, zeroed mapping, which
  // the check at byte 4 confirms.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* table = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[4], 0);
  std::memcpy(table + 4, "from session", 13);
  UnmapViewOfFile(table);
  CloseHandle(mapping);
}

TEST(Mapping, AProcessOfAnotherSessionHasNamedObjectsOfItsOwn) {
  std::string name = uniqueName("mapping-test-session");
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kTableBytes, name.c_str());
  ASSERT_NE(mapping, nullptr);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, (name + "-lock").c_str());
  ASSERT_NE(mutex, nullptr);
  auto* table = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(table, nullptr);
  std::memcpy(table + 4, "from parent", 12);
  // Names that would reach past the session's part of the object's name.
  for (const char* session : {"fuzz-1", "../x", "a.mutex", "@"}) {
    SCOPED_TRACE(session);
    // KY_SESSION is set only around the child's start, so the later runChildTest and this process
    // stay in the parent's session.
    ASSERT_EQ(setenv("KY_SESSION", session, 1), 0);
    const int child = runChildTest("MappingChild.FindsNothingOfAnotherSession", name);
    unsetenv("KY_SESSION");
    EXPECT_EQ(child, 0);
    // The child wrote "from session" at the same offset of its own mapping, and the parent's bytes
    // are unchanged.
    EXPECT_STREQ(table + 4, "from parent");
  }
  // And the parent's own session is the child's without the variable.
  EXPECT_EQ(runChildTest("MappingChild.AnswersInTheSharedTable", name), 0);
  UnmapViewOfFile(table);
  CloseHandle(mapping);
  CloseHandle(mutex);
}

TEST(Mapping, NamedMappingKeepsTheFirstSize) {
  std::string name = uniqueName("mapping-test-size");
  HANDLE first = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  // This asks for 1 MB but answers the existing 4096-byte mapping, so the 8192-byte view below
  // fails.
  HANDLE second = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 8192), nullptr);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(Mapping, FileMappingShowsAndChangesTheFile) {
  char path[] = "/tmp/ky-mapping-test-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "file contents", 13), 13);
  close(fd);
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A size of 0 takes the file's own size, the 13 bytes written above.
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  CloseHandle(file);  // the mapping keeps the file
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, 13), "file contents");
  std::memcpy(view, "FILE", 4);
  // A length of 0 flushes to the end of the view, writing the changed bytes back into the file
  // that fread reads after the mapping closes.
  EXPECT_TRUE(FlushViewOfFile(view, 0));
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  char back[14] = {};
  std::FILE* check = std::fopen(path, "rb");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(std::fread(back, 1, 13, check), 13u);
  std::fclose(check);
  EXPECT_STREQ(back, "FILE contents");
  unlink(path);
}

}  // namespace
