/*
 * Exercises the Win32 mutex calls (create, open, wait, release, close) against the rules Windows
 * gives them: recursive ownership, release only by the owner, abandonment when an owner ends, and
 * named objects shared between processes. The first tests run twice through a bool parameter, once
 * on an unnamed and once on a named mutex. The process tests start a child test that plays one
 * role on a name and checks the parent's state from its side. The parent sets up ownership before
 * each child runs and checks the result after it returns.
 */
#include <winbase.h>

#include <gtest/gtest.h>

#include <internal/kernel/childprocess.h>

#include <string>
#include <thread>

namespace {

// A name no other test run uses at the same time.
std::string uniqueName(const char* stem) { return std::string(stem) + "-" + std::to_string(getpid()); }

// Waits on a separate thread because the calling thread may already own the mutex, and a recursive
// acquisition would succeed. Any ownership it gains is released before the thread ends, so the
// mutex is not left abandoned for the next check.
DWORD waitFromOtherThread(HANDLE mutex, DWORD timeoutMs) {
  DWORD result = 0;
  std::thread([&] {
    result = WaitForSingleObject(mutex, timeoutMs);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) ReleaseMutex(mutex);
  }).join();
  return result;
}

// The parameter picks a named mutex when true and an unnamed one when false.
class Mutex : public testing::TestWithParam<bool> {
 protected:
  // The same behaviour is required of unnamed (in-process) and named (shared) mutexes.
  HANDLE create(BOOL initialOwner) {
    std::string name = uniqueName("mutex-test");
    return CreateMutexA(nullptr, initialOwner, GetParam() ? name.c_str() : nullptr);
  }
};

// Creating with TRUE gives one ownership, and the two waits add two more. Each of the three
// releases is checked by having another thread fail to acquire, so only the third release frees
// the mutex. SetLastError(0) makes sure the error read at the end comes from the failed fourth
// release.
TEST_P(Mutex, RecursiveOwnershipNeedsOneReleasePerAcquisition) {
  HANDLE mutex = create(TRUE);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owned three times now
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(waitFromOtherThread(mutex, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << i;
    EXPECT_TRUE(ReleaseMutex(mutex)) << i;
  }
  EXPECT_EQ(waitFromOtherThread(mutex, 0), WAIT_OBJECT_0);
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(mutex);
}

// The main thread owns the mutex from creation. The error is read inside the worker because
// last-error is kept per thread.
TEST_P(Mutex, OnlyTheOwnerReleases) {
  HANDLE mutex = create(TRUE);
  ASSERT_NE(mutex, nullptr);
  BOOL released = TRUE;
  DWORD error = 0;
  std::thread([&] {
    released = ReleaseMutex(mutex);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(released);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

// The worker acquires the mutex and ends without releasing it. This hands the next waiter both
// ownership and the WAIT_ABANDONED_0 result.
TEST_P(Mutex, ThreadEndingAsOwnerLeavesItAbandoned) {
  HANDLE mutex = create(FALSE);
  ASSERT_NE(mutex, nullptr);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED_0);
  // The new owner holds it normally; the abandonment is reported once.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

// testing::Bool() yields false then true, and the generator turns these into readable suffixes.
INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, Mutex, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Named" : "Unnamed"; });

// The child's side of the tests below: "<role>:<name>".
KY_CHILD_TEST(NamedMutexChild, Role) {
  // Splits at the first colon. For example, "takes-and-releases:mutex-test-42" gives the role
  // "takes-and-releases" and the name "mutex-test-42".
  const char* argument = childArgument();
  std::string text(argument);
  std::string role = text.substr(0, text.find(':'));
  std::string name = text.substr(text.find(':') + 1);
  if (role == "finds-it-taken") {
    // The parent already owns this name, so the create opens the existing object without
    // ownership. The wait then times out and the release fails.
    HANDLE other = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(other, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(ReleaseMutex(other));
  } else if (role == "takes-and-releases") {
    HANDLE other = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(WaitForSingleObject(other, 2000), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(other));
  } else if (role == "takes-and-dies") {
    HANDLE other = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(WaitForSingleObject(other, 2000), WAIT_OBJECT_0);
    _exit(0);  // ends holding it
  } else if (role == "creates-and-dies") {
    HANDLE created = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    _exit(0);  // no handle closed: the name's segment stays behind
  } else if (role == "finds-nothing") {
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  } else {
    FAIL() << "unknown role " << role;
  }
}

// Passes "role:name" to the child. Callers expect 0 back.
int child(const char* role, const std::string& name) {
  return runChildTest("NamedMutexChild.Role", std::string(role) + ":" + name);
}

// The parent holds the mutex while the first child looks, and releases it before the second child.
// Reacquiring with a zero timeout afterwards shows that the second child released it again.
TEST(NamedMutex, IsSharedWithAnotherProcess) {
  std::string name = uniqueName("mutex-test-process");
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(child("finds-it-taken", name), 0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(child("takes-and-releases", name), 0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(NamedMutex, ProcessDyingAsOwnerLeavesItAbandoned) {
  std::string name = uniqueName("mutex-test-dying");
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(child("takes-and-dies", name), 0);
  EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

// The name survives while any handle is open. After the last close, it cannot be opened from this
// process or from a child.
TEST(NamedMutex, NameGoesWithTheLastHandle) {
  std::string name = uniqueName("mutex-test-lifetime");
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  CloseHandle(mutex);
  EXPECT_EQ(child("takes-and-releases", name), 0);  // still there through `opened`
  CloseHandle(opened);
  SetLastError(0);
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(child("finds-nothing", name), 0);
}

TEST(NamedMutex, SegmentLeftByDeadProcessesIsMadeAfresh) {
  std::string name = uniqueName("mutex-test-stale");
  ASSERT_EQ(child("creates-and-dies", name), 0);
  // Nobody alive has it open: the name is free again, as on Windows.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  // ERROR_SUCCESS shows that a new object was made rather than the dead creator's being reopened.
  // The zero-timeout wait shows that its ownership is gone.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(NamedMutex, LongNamesUpToMaxPathWork) {
  std::string stem = uniqueName("mutex-test-long-");
  // Both names are exactly 240 characters long.
  std::string a = stem + std::string(240 - stem.size(), 'a');
  std::string b = stem + std::string(240 - stem.size() - 1, 'a') + "b";  // differs in its last character only
  HANDLE first = CreateMutexA(nullptr, FALSE, a.c_str());
  ASSERT_NE(first, nullptr);
  HANDLE second = CreateMutexA(nullptr, FALSE, b.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));  // a different object
  EXPECT_EQ(child("takes-and-releases", a), 0);
  CloseHandle(first);
  CloseHandle(second);
  SetLastError(0);
  // A name of MAX_PATH characters is refused at creation.
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, std::string(MAX_PATH, 'x').c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST(NamedMutex, CreatorWhoFindsItExistingDoesNotOwnIt) {
  std::string name = uniqueName("mutex-test-existing");
  HANDLE first = CreateMutexA(nullptr, FALSE, name.c_str());
  // The name already exists, so TRUE is not honoured and this handle does not own the mutex.
  HANDLE second = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(ReleaseMutex(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(first);
  CloseHandle(second);
}

}  // namespace
