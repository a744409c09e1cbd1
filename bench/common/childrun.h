// Timing a benchmark's work in a child process of its own: state the work
// leaves in the process (a library kept loaded, a table filled once) ends
// with the child, so no benchmark of the program sees what another left and
// each gives the same figure in any order.
//
// The program forks before any of the work's state exists; the child sets
// the work up, times its loop by the wall clock and sends the seconds (or
// an error) back through a pipe, then ends with _exit: the parent's
// buffered output and exit handlers stay the parent's.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace kybench {

// The wall time of `count` turns of a loop.
template <typename Turn>
double secondsOf(int count, Turn&& turn) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) turn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The work: it sets itself up, makes `count` turns of what it measures,
// timed with secondsOf into `seconds`, and answers its error (empty when
// it ran).
using ChildWork = std::string (*)(int count, double& seconds);

// Runs the work in a child for the benchmark's fixed iteration count (set
// with Iterations, with UseManualTime) and gives each iteration an even
// share of the time measured there. A failure of the work or of the child
// skips the benchmark with its reason.
inline void runInChild(benchmark::State& state, ChildWork work) {
  const int count = static_cast<int>(state.max_iterations);
  // A thread of the parent would be missing in the child, holding whatever
  // lock it held: the parent must not have started any.
  const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                     std::filesystem::directory_iterator{});
  if (threads != 1) return state.SkipWithError("the program runs threads: it cannot fork safely");
  struct Report {
    double seconds;
    char error[240];
  };
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return state.SkipWithError("no pipe");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return state.SkipWithError("no child process");
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    Report report{};
    const std::string error = work(count, report.seconds);
    std::snprintf(report.error, sizeof report.error, "%s", error.c_str());
    const bool sent = ::write(pipeEnds[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  Report report{};
  const bool received = ::read(pipeEnds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return state.SkipWithError("the child process failed");
  if (report.error[0]) return state.SkipWithError(report.error);
  for (auto _ : state) state.SetIterationTime(report.seconds / count);
}

}  // namespace kybench
