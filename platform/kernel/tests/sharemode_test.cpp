// File share modes: a second opener whose access the first does not share,
// or who refuses what the first uses, fails with ERROR_SHARING_VIOLATION,
// in this process and in another; a refused opener changes nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <internal/kernel/childprocess.h>
#include <internal/kernel/testlockrefusal.h>
#include "shortscratchdir.h"

namespace {

// A child whose locks the kernel refuses ("unkept|<path>|<stderr file>")
// opens the file three times, each refusing every other opener; its exit
// code is the number of opens refused.
[[noreturn]] void openWithoutLocks(const char *argument) {
  char path[4096], errors[4096];
  if (std::sscanf(argument, "unkept|%4095[^|]|%4095s", path, errors) != 2 || !kytest::refuseFileLocks(ENOLCK) ||
      !std::freopen(errors, "w", stderr))
    std::_Exit(255);
  int refused = 0;
  HANDLE opened[3];
  for (HANDLE &h : opened) {
    h = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    refused += h == INVALID_HANDLE_VALUE;
  }
  std::fflush(stderr);
  std::_Exit(refused);
}

// A child run ("<path>|<access>|<share>|<disposition>") opens the file and
// answers the open's last error as its exit code; it ends before any test runs.
const bool kChildAnswered = [] {
  const char *argument = childArgument();
  if (!argument) return false;
  if (std::strncmp(argument, "unkept|", 7) == 0) openWithoutLocks(argument);
  char path[4096];
  unsigned long access = 0, share = 0, disposition = 0;
  if (std::sscanf(argument, "%4095[^|]|%lx|%lx|%lx", path, &access, &share, &disposition) != 4) std::_Exit(255);
  HANDLE h = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  std::_Exit(static_cast<int>(error & 0xFF));
}();

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

struct Opener {
  DWORD access, share, disposition = OPEN_EXISTING;
};

struct Case {
  const char *what;
  Opener first, second;
  DWORD error;  // of the second open
} const kCases[] = {
    {"both read, sharing reads", {R, SR}, {R, SR}, ERROR_SUCCESS},
    {"a writer the reader does not share", {R, SR}, {W, SR | SW}, ERROR_SHARING_VIOLATION},
    {"a writer the reader shares", {R, SR | SW}, {W, SR | SW}, ERROR_SUCCESS},
    {"a reader refusing the writer there", {W, SR | SW}, {R, SR}, ERROR_SHARING_VIOLATION},
    {"an exclusive reader", {R, 0}, {R, SR | SW}, ERROR_SHARING_VIOLATION},
    {"refusing what nobody uses", {R, SR | SW}, {R | W, SR}, ERROR_SUCCESS},
    {"a handle for attributes only takes part in nothing", {FILE_READ_ATTRIBUTES, 0}, {R | W, 0}, ERROR_SUCCESS},
    {"refusing delete to a deleter", {DELETE, SR | SW}, {R, SR | SW}, ERROR_SHARING_VIOLATION},
    {"deleting where delete is shared", {R, SR | SW | SD}, {DELETE, SR | SW}, ERROR_SUCCESS},
    {"two writers sharing writes", {W, SW}, {W, SW}, ERROR_SUCCESS},
    {"a write-only handle refusing readers", {W, 0}, {R, SR | SW}, ERROR_SHARING_VIOLATION},
    {"replacing a file a reader does not share", {R, SR}, {W, SR | SW, CREATE_ALWAYS}, ERROR_SHARING_VIOLATION},
};

class ShareMode : public ::testing::Test {
 protected:
  void SetUp() override { dir_.write("data.idx", "index contents"); }
  std::string path() const { return dir_ / "data.idx"; }
  HANDLE open(const Opener &o) const {
    return CreateFileA(path().c_str(), o.access, o.share, nullptr, o.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ScratchDir dir_;
};

TEST_F(ShareMode, ASecondOpenerInThisProcessIsCheckedAgainstTheFirst) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    HANDLE first = open(c.first);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    SetLastError(0xDEAD);
    HANDLE second = open(c.second);
    if (c.error == ERROR_SUCCESS) {
      EXPECT_NE(second, INVALID_HANDLE_VALUE);
      CloseHandle(second);
    } else {
      EXPECT_EQ(second, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
    }
    CloseHandle(first);
    // The refused opener changed nothing; with the first closed it succeeds.
    EXPECT_EQ(dir_.read("data.idx"), c.second.disposition == CREATE_ALWAYS && !c.error ? "" : "index contents");
    dir_.write("data.idx", "index contents");
    HANDLE again = open(c.second);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
  }
}

TEST_F(ShareMode, AnOpenerInAnotherProcessIsCheckedAgainstThisOne) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    HANDLE first = open(c.first);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    char argument[4200];
    std::snprintf(argument, sizeof argument, "%s|%lx|%lx|%lx", path().c_str(), (unsigned long)c.second.access,
                  (unsigned long)c.second.share, (unsigned long)c.second.disposition);
    EXPECT_EQ(runChildTest("Child.Answers", argument), static_cast<int>(c.error));
    CloseHandle(first);
    dir_.write("data.idx", "index contents");
  }
  // And the other way round: a handle a child held is gone with the child.
  EXPECT_EQ(runChildTest("Child.Answers", path() + "|80000000|0|3"), 0);
  HANDLE after = open(Opener{R | W, 0});
  EXPECT_NE(after, INVALID_HANDLE_VALUE);
  CloseHandle(after);
}

TEST_F(ShareMode, OpenFileSharingFlagsMapToShareModes) {
  struct {
    UINT style;
    bool readerRefused;  // a later reader sharing everything
  } cases[] = {
      {OF_READ | OF_SHARE_EXCLUSIVE, true},       {OF_READ | OF_SHARE_DENY_WRITE, false},
      {OF_READWRITE | OF_SHARE_DENY_WRITE, true},  // it writes: the reader must share writes
      {OF_READ | OF_SHARE_DENY_NONE, false},      {OF_READ | OF_SHARE_DENY_READ, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.style);
    OFSTRUCT info{};
    HFILE file = OpenFile(path().c_str(), &info, c.style);
    ASSERT_NE(file, HFILE_ERROR);
    HANDLE reader = open(Opener{R, SR});
    EXPECT_EQ(reader == INVALID_HANDLE_VALUE, c.readerRefused);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    _lclose(file);
  }
}

TEST_F(ShareMode, WholeFileLocksLeaveTheShareModeAlone) {
  HANDLE first = open(Opener{R | W, SR | SW});
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // The "lock everything" idiom reaches the far end of the lock space.
  ASSERT_TRUE(LockFile(first, 0, 0, 0xFFFFFFFF, 0x7FFFFFFF));
  ASSERT_TRUE(UnlockFile(first, 0, 0, 0xFFFFFFFF, 0x7FFFFFFF));
  EXPECT_EQ(open(Opener{R, 0}), INVALID_HANDLE_VALUE) << "still refuses a reader that refuses the writer";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(first);
}

// Where the kernel refuses the locks (a file system without them), opens go
// unchecked, and the process says so on stderr, once.
TEST_F(ShareMode, UnkeptShareModesAreSaidOnce) {
  const std::string errors = dir_ / "stderr.txt";
  EXPECT_EQ(runChildTest("Child.Answers", "unkept|" + path() + "|" + errors), 0) << "no open refused";
  std::ostringstream said;
  said << std::ifstream(errors).rdbuf();
  EXPECT_EQ(said.str(), "share modes are not enforced for " + path() +
                            " and files like it: the system refuses the locks they need (No locks available)\n");
}

}  // namespace
