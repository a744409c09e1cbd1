// Named kernel objects shared between processes live as long as a handle
// to them lives in any process, and no longer: the shared-memory folder
// holds nothing of them once every process has closed them (or failed to
// make them).
#include <winbase.h>

#include <gtest/gtest.h>
#include <internal/kernel/childprocess.h>
#include <internal/kernel/testlockrefusal.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kClosers = 8, kNames = 100;

// The session of this test alone, so that the folder's entries of it are
// this test's objects only.
std::string ownSession(const char* stem) { return std::string(stem) + "-" + std::to_string(getpid()); }

// The shared-memory entries of the session: "ky.<uid>@<session>.<kind>.<name>".
std::vector<std::string> entriesOf(const std::string& session) {
  const std::string prefix = "ky." + std::to_string(getuid()) + "@" + session + ".";
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  }
  return found;
}

std::string objectName(int i) { return "closed-at-once-" + std::to_string(i); }

// The child's side: "<gate>:<ready>" — makes a mutex and a mapping of
// every name, says so on the pipe `ready`, then waits until the pipe `gate`
// is closed by the parent and closes them all, as every other child does at
// the same moment.
KY_CHILD_TEST(NamedObjectChild, ClosesWithTheOthers) {
  const std::string argument = childArgument();
  const int gate = std::stoi(argument), ready = std::stoi(argument.substr(argument.find(':') + 1));
  std::vector<HANDLE> handles;
  for (int i = 0; i < kNames; ++i) {
    const std::string name = objectName(i);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, (name + "-map").c_str());
    ASSERT_NE(mutex, nullptr) << name;
    ASSERT_NE(mapping, nullptr) << name;
    handles.push_back(mutex);
    handles.push_back(mapping);
  }
  char byte = 1;
  ASSERT_EQ(write(ready, &byte, 1), 1);
  while (read(gate, &byte, 1) < 0 && errno == EINTR) {
  }
  for (HANDLE handle : handles) EXPECT_TRUE(CloseHandle(handle));
}

// The child's side: "<name>" — the kernel refuses every lock, so the named
// objects cannot be shared: each create fails, at once, and leaves nothing.
KY_CHILD_TEST(NamedObjectChild, CreatesWithoutLocks) {
  ASSERT_TRUE(kytest::refuseFileLocks(ENOLCK));
  const std::string name = childArgument();
  SetLastError(0);
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  SetLastError(0);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

class NamedObjects : public testing::Test {
 protected:
  void TearDown() override { unsetenv("KY_SESSION"); }
};

// Processes that close the same objects at the same moment: the last of
// them removes each name, whichever it is.
TEST_F(NamedObjects, ProcessesClosingAtOnceLeaveNothingBehind) {
  const std::string session = ownSession("named-closers");
  ASSERT_EQ(setenv("KY_SESSION", session.c_str(), 1), 0);
  // The children inherit the read end of the gate and the write end of
  // `ready`, and nothing else of them.
  int gate[2], ready[2];
  ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  fcntl(gate[0], F_SETFD, 0);
  fcntl(ready[1], F_SETFD, 0);
  const std::string fds = std::to_string(gate[0]) + ":" + std::to_string(ready[1]);
  std::vector<pid_t> children;
  for (int c = 0; c < kClosers; ++c) children.push_back(startChildTest("NamedObjectChild.ClosesWithTheOthers", fds));
  close(gate[0]);
  close(ready[1]);
  // Every child holds all its objects before the gate opens.
  int holding = 0;
  char byte;
  while (holding < kClosers && read(ready[0], &byte, 1) == 1) ++holding;
  close(ready[0]);
  EXPECT_EQ(holding, kClosers);
  EXPECT_EQ(entriesOf(session).size(), 2u * kNames);
  close(gate[1]);
  for (pid_t child : children) EXPECT_EQ(waitChildTest(child), 0);
  EXPECT_EQ(entriesOf(session), std::vector<std::string>{});
}

TEST_F(NamedObjects, ACreateTheKernelRefusesLeavesNothing) {
  const std::string session = ownSession("named-refused");
  ASSERT_EQ(setenv("KY_SESSION", session.c_str(), 1), 0);
  EXPECT_EQ(runChildTest("NamedObjectChild.CreatesWithoutLocks", "refused"), 0);
  EXPECT_EQ(entriesOf(session), std::vector<std::string>{});
}

// A child forked without exec shares the parent's open objects; its handles
// going leave the parent's names alone.
TEST_F(NamedObjects, AForkedChildsCloseLeavesTheParentsObjects) {
  const std::string session = ownSession("named-forked");
  ASSERT_EQ(setenv("KY_SESSION", session.c_str(), 1), 0);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "forked");
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "forked-map");
  ASSERT_NE(mutex, nullptr);
  ASSERT_NE(mapping, nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(CloseHandle(mutex) && CloseHandle(mapping) ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  // Still there for other processes to open by name.
  EXPECT_EQ(entriesOf(session).size(), 2u);
  CloseHandle(mutex);
  CloseHandle(mapping);
  EXPECT_EQ(entriesOf(session), std::vector<std::string>{});
}

}  // namespace
