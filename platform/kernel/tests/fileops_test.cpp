/*
 * Tests the copy, move, delete, attribute and path-search calls on files in a ScratchDir. Paths
 * are built by joining with '/' into strings, or with windowsSpelling where a Windows-style path
 * is needed. Names given in another letter case are expected to reach the existing entry. Each
 * failure case clears the last error first, so the error checked afterwards comes from that call.
 * Read-only files are made with SetFileAttributesA and cleared again where a later step needs them
 * writable.
 */
#include <winbase.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shortscratchdir.h"

namespace fs = std::filesystem;

TEST(Copying, CopiesContentAttributesAndWriteTime) {
  ScratchDir dir;
  dir.write("src.bmp", "BM-picture");
  FILETIME written;
  SYSTEMTIME when{1999, 12, 0, 31, 23, 59, 58, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&when, &written));
  HANDLE h = CreateFileA((dir / "src.bmp").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
  CloseHandle(h);
  // The source is named in upper case and still reaches src.bmp.
  ASSERT_TRUE(CopyFileA(windowsSpelling(dir / "SRC.BMP").c_str(), (dir / "dst.bmp").c_str(), TRUE));
  EXPECT_EQ(dir.read("dst.bmp"), "BM-picture");
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA((dir / "dst.bmp").c_str(), GetFileExInfoStandard, &data));
  // The write time set through SetFileTime must carry over to the copy; the size of 10 is the
  // length of "BM-picture".
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &written), 0);
  EXPECT_EQ(data.nFileSizeLow, 10u);
}

TEST(Copying, FailuresTable) {
  ScratchDir dir;
  dir.write("a", "new");
  dir.write("b", "old");
  dir.write("ro", "keep");
  fs::create_directory(dir.path() / "d");
  // Read-only makes a copy onto "ro" fail; a directory used as the source fails the same way.
  ASSERT_TRUE(SetFileAttributesA((dir / "ro").c_str(), FILE_ATTRIBUTE_READONLY));
  struct Case {
    std::string from, to;
    BOOL failIfExists;
    DWORD error;
  } cases[] = {
      {dir / "a", dir / "b", TRUE, ERROR_FILE_EXISTS},
      {dir / "none", dir / "c", FALSE, ERROR_FILE_NOT_FOUND},
      {dir / "x/none", dir / "c", FALSE, ERROR_PATH_NOT_FOUND},
      {dir / "a", dir / "x/c", FALSE, ERROR_PATH_NOT_FOUND},
      {dir / "a", dir / "A", FALSE, ERROR_SHARING_VIOLATION},  // onto itself, by another case
      {dir / "a", dir / "ro", FALSE, ERROR_ACCESS_DENIED},
      {dir / "d", dir / "c", FALSE, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(CopyFileA(c.from.c_str(), c.to.c_str(), c.failIfExists)) << c.from << " -> " << c.to;
    EXPECT_EQ(GetLastError(), c.error) << c.from << " -> " << c.to;
  }
  // None of the failed copies touched any file. Only the overwrite with failIfExists FALSE
  // replaces "b".
  EXPECT_EQ(dir.read("b"), "old");
  EXPECT_EQ(dir.read("a"), "new");
  EXPECT_EQ(dir.read("ro"), "keep");
  EXPECT_TRUE(CopyFileA((dir / "a").c_str(), (dir / "b").c_str(), FALSE));
  EXPECT_EQ(dir.read("b"), "new");
}

TEST(Moving, RenamesReplacesAndChangesCase) {
  ScratchDir dir;
  dir.write("one.txt", "1");
  dir.write("two.txt", "2");
  SetLastError(0);
  // Without the replace flag, a target that exists under another case is refused with
  // ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(MoveFileA((dir / "one.txt").c_str(), (dir / "TWO.TXT").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExA((dir / "one.txt").c_str(), (dir / "TWO.TXT").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(fs::exists(dir.path() / "one.txt"));
  EXPECT_EQ(dir.read("two.txt"), "1");  // replaced in place: the existing entry's spelling
  // A move onto the same file in another case renames it.
  EXPECT_TRUE(MoveFileA((dir / "two.txt").c_str(), (dir / "Two.TXT").c_str()));
  EXPECT_TRUE(fs::exists(dir.path() / "Two.TXT"));
  EXPECT_FALSE(fs::exists(dir.path() / "two.txt"));
  // Directories move too.
  fs::create_directory(dir.path() / "folder");
  EXPECT_TRUE(MoveFileA((dir / "folder").c_str(), (dir / "moved").c_str()));
  EXPECT_TRUE(fs::is_directory(dir.path() / "moved"));
  SetLastError(0);
  EXPECT_FALSE(MoveFileA((dir / "absent").c_str(), (dir / "x").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  SetLastError(0);
  // A move delayed until reboot is refused as not supported.
  EXPECT_FALSE(MoveFileExA((dir / "Two.TXT").c_str(), (dir / "later").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST(Deleting, DeletesFilesOnly) {
  ScratchDir dir;
  dir.write("Report.RTF", "x");
  dir.write("locked", "x");
  fs::create_directory(dir.path() / "d");
  ASSERT_TRUE(SetFileAttributesA((dir / "locked").c_str(), FILE_ATTRIBUTE_READONLY));
  // A Windows-spelled directory plus a lower-case name still deletes Report.RTF.
  EXPECT_TRUE(DeleteFileA((windowsSpelling(dir.str()) + "\\report.rtf").c_str()));
  EXPECT_FALSE(fs::exists(dir.path() / "Report.RTF"));
  struct Case {
    std::string name;
    DWORD error;
  } cases[] = {
      {dir / "Report.RTF", ERROR_FILE_NOT_FOUND},
      {dir / "no/such", ERROR_PATH_NOT_FOUND},
      {dir / "d", ERROR_ACCESS_DENIED},
      {dir / "locked", ERROR_ACCESS_DENIED},
      {dir / "*.rtf", ERROR_INVALID_NAME},
  };
  // Directories and read-only files are refused as access denied, and a wildcard name as an
  // invalid name.
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(c.name.c_str())) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // FILE_ATTRIBUTE_NORMAL clears read-only, after which the delete succeeds.
  ASSERT_TRUE(SetFileAttributesA((dir / "locked").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA((dir / "locked").c_str()));
}

// A name found missing is answered without a second look; one made later,
// in any letter case, and a link whose target is gone are still found.
TEST(FileAttributes, MissingNamesAndNamesThatAppearLater) {
  ScratchDir dir;
  const std::string later = dir / "later.txt";
  SetLastError(0);
  EXPECT_EQ(GetFileAttributesA(later.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The file is made under another case after the miss above, so the next lookup must not reuse
  // that miss.
  dir.write("LATER.TXT", "x");
  EXPECT_EQ(GetFileAttributesA(later.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  // The link's target does not exist, yet the link itself has attributes under either case.
  fs::create_symlink(dir / "gone", dir / "link");
  EXPECT_NE(GetFileAttributesA((dir / "link").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((dir / "LINK").c_str()), INVALID_FILE_ATTRIBUTES);
  char found[MAX_PATH] = {};
  // SearchPathA returns the length of the found path without the terminator; a miss gives 0 and
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(SearchPathA(dir.str().c_str(), "Later.Txt", nullptr, sizeof found, found, nullptr),
            std::string(dir / "LATER.TXT").size());
  EXPECT_EQ(SearchPathA(dir.str().c_str(), "none.txt", nullptr, sizeof found, found, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileAttributes, FromTheHostEntry) {
  ScratchDir dir;
  dir.write("plain", "x");
  dir.write(".dot", "x");
  fs::create_directory(dir.path() / "sub");
  struct Case {
    std::string name;
    DWORD attributes;
  } cases[] = {
      {dir / "plain", FILE_ATTRIBUTE_ARCHIVE},
      {dir / ".dot", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {windowsSpelling(dir.str()) + "\\SUB", FILE_ATTRIBUTE_DIRECTORY},
      {"C:\\", FILE_ATTRIBUTE_DIRECTORY},
  };
  // A plain file reads as archive, and a leading dot adds hidden. The directory is reached under a
  // Windows spelling in another case, and "C:\" reads as a directory.
  for (const auto& c : cases) EXPECT_EQ(GetFileAttributesA(c.name.c_str()), c.attributes) << c.name;
  ASSERT_TRUE(SetFileAttributesA((dir / "plain").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesA((dir / "plain").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesA((dir / "plain").c_str(), FILE_ATTRIBUTE_NORMAL));
  // Setting NORMAL drops read-only, but archive still comes back because it is derived from the
  // file itself.
  EXPECT_EQ(GetFileAttributesA((dir / "plain").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  SetLastError(0);
  EXPECT_EQ(GetFileAttributesA((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  SetLastError(0);
  // A missing parent directory gives ERROR_PATH_NOT_FOUND, while a missing last name gives
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA((dir / "none/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  SetLastError(0);
  EXPECT_FALSE(SetFileAttributesA((dir / "none").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  WIN32_FILE_ATTRIBUTE_DATA data;
  SetLastError(0);
  // Only the standard info level is accepted; GetFileExMaxInfoLevel is refused.
  EXPECT_FALSE(GetFileAttributesExA((dir / "plain").c_str(), GetFileExMaxInfoLevel, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
