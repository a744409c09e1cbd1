// Benchmarks whose iteration is one process of ours, started and waited for
// in a quiet, private environment: boxes answer silently and no user's INI
// files are read or written (the programs' home is a scratch folder, which
// goes at the benchmark's end).
#pragma once

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../common/scratch.h"

namespace kybench {

// The environment: the home given, the temporary folder and the extra
// variables.
inline std::vector<std::string> quietEnvironment(const std::string& home, const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"HOME=" + home, "KY_WIN_INI=" + home + "/WIN.INI", "KY_MESSAGEBOX_QUIET=1",
                                  "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin")};
  // The temporary folder stays the one the benchmark was given.
  if (const char* tmp = std::getenv("TMPDIR")) env.push_back(std::string("TMPDIR=") + tmp);
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// `cpuSeconds`, when given, receives the processor time (user and system)
// the program and its threads used: on a shared machine a steadier figure
// than the wall time, which counts other programs' turns on the core.
inline int runProcess(const std::vector<std::string>& arguments, std::vector<std::string> env,
                      double* cpuSeconds = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  struct rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return -1;
  if (cpuSeconds) {
    *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program once per iteration; a run that fails stops the benchmark.
// The counter "program_cpu" is the program's own processor time per run.
inline void runEachIteration(benchmark::State& state, const std::string& tag,
                             const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {}) {
  const ScratchFolder home(tag);
  const std::vector<std::string> env = quietEnvironment(home.path().string(), extra);
  double cpu = 0;
  for (auto _ : state) {
    double one = 0;
    if (runProcess(arguments, env, &one) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
    cpu += one;
  }
  state.counters["program_cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

}  // namespace kybench
