// The fault guard: a fault no translator takes, an abort, a fault inside
// the report, a report stuck on a lock and a fault in a library's start-up
// code end the process with the crash text on stderr and exit code 3, never
// by the signal and never by hanging; a damaged library a program starts
// with ends its start naming it. Each ending runs in a child process.
#include <internal/kernel/elfimage.h>
#include <internal/kernel/faultguard.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

extern "C" __attribute__((noinline, no_sanitize_undefined)) int kyGuardRead(volatile int* p) { return *p; }
extern "C" __attribute__((noinline, no_sanitize_undefined)) int kyGuardDivide(int divisor) {
  volatile int d = divisor;
  return 7 / d;
}

namespace {

namespace fs = std::filesystem;
using namespace win32::fault;

volatile uintptr_t g_guardBadAddress = 0x30;
volatile int* guardBad() { return reinterpret_cast<volatile int*>(g_guardBadAddress); }

struct GuardEnding {
  int exitCode = -1;  // -1: ended by a signal
  int signal = 0;
  std::string output;  // stderr and stdout
};

// A child that has not ended within two minutes ends with 99: a hang fails
// the test instead of hanging it.
void guardFailInsteadOfHanging() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(2));
    ::_exit(99);
  }).detach();
}

// Runs `action` in a forked child and tells how it ended.
GuardEnding guardEndingOf(const std::function<void()>& action) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    guardFailInsteadOfHanging();
    action();
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  GuardEnding ended;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) ended.output.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

bool guardMatches(const std::string& text, const char* pattern) { return std::regex_search(text, std::regex(pattern)); }

// The full text of one access violation: its name, code and address.
constexpr char kGuardAccessViolation[] =
    "^The program ended after an exception: EXCEPTION_ACCESS_VIOLATION \\(0xC0000005\\) at 0x[0-9A-F]{16}\\.\n$";

TEST(FaultGuard, FaultsNoTranslatorTakesEndWithTheCrashText) {
  const struct Case {
    const char* what;
    std::function<void()> action;
    const char* text;  // a pattern of the whole output
  } cases[] = {
      {"read", [] { kyGuardRead(guardBad()); }, kGuardAccessViolation},
      {"on another thread", [] { std::thread([] { kyGuardRead(guardBad()); }).join(); }, kGuardAccessViolation},
      {"divide", [] { kyGuardDivide(0); },
       "^The program ended after an exception: EXCEPTION_INT_DIVIDE_BY_ZERO \\(0xC0000094\\) at 0x[0-9A-F]{16}\\.\n$"},
      {"breakpoint", [] { DebugBreak(); }, "^The program ended after an exception: EXCEPTION_BREAKPOINT \\(0x80000003\\)"},
      {"abort", [] { std::abort(); }, "^The program ended after an abort: abnormal program termination\\.\n$"},
      // Sent, not raised by an instruction: no address.
      {"sent", [] { ::raise(SIGSEGV); },
       "^The program ended after an exception: EXCEPTION_ACCESS_VIOLATION \\(0xC0000005\\)\\.\n$"},
      {"a translator that returns",
       [] {
         setThreadTranslator([](unsigned int, EXCEPTION_POINTERS*) {});
         kyGuardRead(guardBad());
       },
       kGuardAccessViolation},
      {"inside the translator",
       [] {
         setThreadTranslator([](unsigned int, EXCEPTION_POINTERS*) { kyGuardDivide(0); });
         kyGuardRead(guardBad());
       },
       "^The program ended after an exception: EXCEPTION_INT_DIVIDE_BY_ZERO"},
  };
  for (const Case& c : cases) {
    const GuardEnding ended = guardEndingOf(c.action);
    EXPECT_EQ(ended.exitCode, kCrashExitCode) << c.what << " (signal " << ended.signal << ")\n" << ended.output;
    EXPECT_TRUE(guardMatches(ended.output, c.text)) << c.what << "\n" << ended.output;
  }
}

// The box comes after the crash text, with the program's name, when the
// window system says it may show; a fault inside the report (the box, or
// the run-time's own report begun) ends the process with 3 at once.
TEST(FaultGuard, TheBoxFollowsTheTextAndAFaultInsideTheReportEndsWithThree) {
  static std::string caption;
  caption = programName();
  ASSERT_FALSE(caption.empty());
  const auto boxThatWrites = [](bool mayShow) {
    setReportBox({mayShow ? +[] { return true; } : +[] { return false; },
                  [](const char* text, const char* name) { std::fprintf(stderr, "[box %s] %s", name, text); }});
  };
  const struct Case {
    const char* what;
    std::function<void()> action;
    const char* text;
  } cases[] = {
      {"box shown",
       [=] {
         boxThatWrites(true);
         kyGuardDivide(0);
       },
       "^The program ended after an exception: EXCEPTION_INT_DIVIDE_BY_ZERO [^\n]*\n\\[box [^\\]]+\\] The program ended "
       "after an exception: EXCEPTION_INT_DIVIDE_BY_ZERO [^\n]*\n$"},
      {"box refused",
       [=] {
         boxThatWrites(false);
         kyGuardDivide(0);
       },
       "^The program ended after an exception: EXCEPTION_INT_DIVIDE_BY_ZERO [^\n]*\n$"},
      {"fault in the box",
       [] {
         setReportBox({[] { return true; }, [](const char*, const char*) { kyGuardRead(guardBad()); }});
         kyGuardDivide(0);
       },
       "^The program ended after an exception: EXCEPTION_INT_DIVIDE_BY_ZERO [^\n]*\nThe program ended after a fault "
       "in its crash report: EXCEPTION_ACCESS_VIOLATION \\(0xC0000005\\) at 0x[0-9A-F]{16}\\.\n$"},
      {"fault in a report begun",
       [] {
         beginReport(EXCEPTION_BREAKPOINT, reinterpret_cast<void*>(0x1234));
         kyGuardRead(guardBad());
       },
       "^The program ended after an exception: EXCEPTION_BREAKPOINT \\(0x80000003\\) at 0x0000000000001234\\.\nThe "
       "program ended after a fault in its crash report: EXCEPTION_ACCESS_VIOLATION"},
  };
  for (const Case& c : cases) {
    const GuardEnding ended = guardEndingOf(c.action);
    EXPECT_EQ(ended.exitCode, kCrashExitCode) << c.what << " (signal " << ended.signal << ")\n" << ended.output;
    EXPECT_TRUE(guardMatches(ended.output, c.text)) << c.what << "\n" << ended.output;
  }
  EXPECT_NE(guardEndingOf([=] {
              boxThatWrites(true);
              kyGuardDivide(0);
            }).output.find("[box " + caption + "]"),
            std::string::npos);
}

// A report that waits on a lock the fault left held ends at its time limit.
TEST(FaultGuard, AReportStuckOnALockEndsAtItsTimeLimit) {
  static std::mutex held;
  const GuardEnding ended = guardEndingOf([] {
    setReportTimeLimit(1);
    setReportBox({[] { return true; }, [](const char*, const char*) { std::lock_guard wait(held); }});
    std::lock_guard hold(held);
    kyGuardRead(guardBad());
  });
  EXPECT_EQ(ended.exitCode, kCrashExitCode) << ended.output;
  EXPECT_TRUE(guardMatches(ended.output, "EXCEPTION_ACCESS_VIOLATION[^\n]*\nThe report of the fault did not end within 1 "
                                    "seconds\\.\n$"))
      << ended.output;
}

// --- programs that start with a library of the build ---

const fs::path kGuardBin = KY_BIN_DIR;
constexpr char kGuardPeer[] = "kernel32_startfault_peer";
constexpr char kGuardLibrary[] = "libkernel32_startfault.so";

std::string guardReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `program` with `environment` added; its stderr and exit code.
GuardEnding runGuardedProgram(const fs::path& program, const std::string& environment) {
  const std::string command = "env " + environment + " timeout 120 '" + program.string() + "' 2>&1";
  GuardEnding ended;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return ended;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) ended.output.append(buffer, n);
  const int status = ::pclose(pipe);
  ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

class GuardedPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ky_faultguard_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cache");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The remembered checks go to a cache of the test's own.
  std::string environment(const std::string& more = "") const {
    return "XDG_CACHE_HOME='" + (dir_ / "cache").string() + "' " + more;
  }
  fs::path dir_;
};

// A fault in a library's constructor, before the program's own code and
// after the guard's library started, is reported.
TEST_F(GuardedPrograms, AFaultInALibrarysStartUpCodeIsReported) {
  const GuardEnding faulted = runGuardedProgram(kGuardBin / kGuardPeer, environment("KY_FAULT_AT_START=1"));
  EXPECT_EQ(faulted.exitCode, kCrashExitCode) << faulted.output;
  EXPECT_TRUE(guardMatches(faulted.output, kGuardAccessViolation)) << faulted.output;
  const GuardEnding ran = runGuardedProgram(kGuardBin / kGuardPeer, environment());
  EXPECT_EQ(ran.exitCode, 0) << ran.output;
  EXPECT_EQ(ran.output, "");
}

// A copy of the library with a byte of its code damaged: the start ends
// before any of its code runs, naming it, with 1; the intact copy starts.
TEST_F(GuardedPrograms, ADamagedLibraryEndsTheStartNamingIt) {
  const std::string intact = guardReadBytes(kGuardBin / kGuardLibrary);
  const auto code = win32::findElfSymbolInFile(
      std::span(reinterpret_cast<const uint8_t*>(intact.data()), intact.size()), "kyStartFaultLinked");
  ASSERT_TRUE(code.has_value());
  const fs::path library = dir_ / kGuardLibrary;
  // The copy comes first; the libraries it links, from the build.
  const std::string libraryPath = "LD_LIBRARY_PATH='" + dir_.string() + ":" + kGuardBin.string() + "'";
  std::ofstream(library, std::ios::binary) << intact;
  const GuardEnding started = runGuardedProgram(kGuardBin / kGuardPeer, environment(libraryPath));
  EXPECT_EQ(started.exitCode, 0) << started.output;

  std::string damaged = intact;
  damaged[code->offset] ^= 0x40;
  std::ofstream(library, std::ios::binary | std::ios::trunc) << damaged;
  const GuardEnding refused = runGuardedProgram(kGuardBin / kGuardPeer, environment(libraryPath));
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_EQ(refused.output, "The library " + library.string() +
                                " is damaged: its bytes do not agree with the checksum it carries.\n");
}

}  // namespace
