// A program of the tests started as a person starts it, its output (stdout
// and stderr together) read as it comes: a test waits for what the program
// says, acts, then waits for its end. It is killed when the object goes
// while it still runs.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kytest {

class RunnerProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with `arguments` in `folder`, with this process's
  // environment less the variables named in `dropped`, plus `added`
  // ("NAME=value" each).
  RunnerProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder, const std::set<std::string>& dropped,
                const std::vector<std::string>& added) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string variable = *entry;
      if (!dropped.count(variable.substr(0, variable.find('=')))) environment.push_back(variable);
    }
    environment.insert(environment.end(), added.begin(), added.end());
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Made before the fork: the child only calls what is safe after one.
    std::vector<char*> argp = pointers(argv), envp = pointers(environment);
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      if (chdir(folder.c_str()) != 0) _exit(126);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~RunnerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  RunnerProcess(const RunnerProcess&) = delete;
  RunnerProcess& operator=(const RunnerProcess&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }
  const std::string& output() const { return output_; }

  // Reads until the output holds `text` (true), it ends, or `until` passes.
  bool readUntil(const std::string& text, Clock::time_point until) {
    while (output_.find(text) == std::string::npos)
      if (!readSome(until)) return false;
    return true;
  }
  // Reads what comes until the output ends or `until` passes.
  void readOn(Clock::time_point until) {
    while (readSome(until)) {
    }
  }
  // Asks the program to end (SIGTERM).
  void terminate() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  // Reads the rest of the output, then the exit code; -1 when the program
  // did not end by `until` (it is killed) or ended by a signal.
  int exitCode(Clock::time_point until) {
    readOn(until);
    if (pid_ <= 0) return -1;
    if (Clock::now() >= until) kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // One read of what came (false at the end of the output or at `until`).
  bool readSome(Clock::time_point until) {
    if (out_ < 0) return false;
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
      pollfd ready{out_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
      if (poll(&ready, 1, static_cast<int>(left) + 1) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<size_t>(n));
      return true;
    }
    return false;
  }
  static std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

}  // namespace kytest
