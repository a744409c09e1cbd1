// Runs one test of this test program again in a separate, freshly executed
// process: nothing of the parent's state is inherited, so what the two
// share is only what the kernel objects share by name.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// Starts the test `test` (Suite.Name; a child that answers before any test
// runs may take any name) in a child process with `argument` in the
// environment; the child's process id, or -1. waitChildTest collects it.
inline pid_t startChildTest(const std::string& test, const std::string& argument) {
  std::string filter = "--gtest_filter=" + test;
  std::string variable = "KY_CHILD_ARGUMENT=" + argument;
  std::vector<char*> args = {const_cast<char*>("/proc/self/exe"), filter.data(), nullptr};
  std::vector<char*> env;
  for (char** entry = environ; *entry; ++entry) env.push_back(*entry);
  env.push_back(variable.data());
  env.push_back(nullptr);
  std::string self(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) return -1;
  self.resize(static_cast<size_t>(length));
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, args.data(), env.data()) != 0) return -1;
  return child;
}

// Waits for a child startChildTest started; 0 when its test passed.
inline int waitChildTest(pid_t child) {
  if (child <= 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// startChildTest and waitChildTest in one.
inline int runChildTest(const std::string& test, const std::string& argument) {
  return waitChildTest(startChildTest(test, argument));
}

// The argument of a child run, or null in an ordinary run.
inline const char* childArgument() { return std::getenv("KY_CHILD_ARGUMENT"); }

namespace kytest {

// Registers a child's side as a test of a child run only: an ordinary run
// neither lists nor runs it.
inline bool registerChildTest(const char* suite, const char* name, const char* file, int line, void (*body)()) {
  if (!childArgument()) return false;
  struct Child : ::testing::Test {
    explicit Child(void (*run)()) : run_(run) {}
    void TestBody() override { run_(); }
    void (*run_)();
  };
  ::testing::RegisterTest(suite, name, nullptr, nullptr, file, line, [body]() -> ::testing::Test* { return new Child(body); });
  return true;
}

}  // namespace kytest

// The child's side of a test, started by runChildTest("suite.name", ...);
// its body reads childArgument(), which is never null there.
#define KY_CHILD_TEST(suite, name)                                                                              \
  void suite##_##name##_child();                                                                                \
  [[maybe_unused]] const bool suite##_##name##_registered =                                                      \
      kytest::registerChildTest(#suite, #name, __FILE__, __LINE__, suite##_##name##_child);                     \
  void suite##_##name##_child()
