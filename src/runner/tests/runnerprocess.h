// A program of the tests started as a person starts it, its output (stdout
// and stderr together) read as it comes: a test waits for what the program
// says, acts, then waits for its end. It is killed when the object goes
// while it still runs, and ended when the test's program ends.
#pragma once

#include <internal/user/xserver.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kytest {

class RunnerProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with `arguments` in `folder`, with this process's
  // environment less the variables named in `dropped`, plus `added`
  // ("NAME=value" each). Given a `log`, the output goes to that file
  // instead, for a test that reads it only at the end: a pipe nobody reads
  // would block a program that says much.
  RunnerProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder, const std::set<std::string>& dropped,
                const std::vector<std::string>& added, const std::filesystem::path& log = {})
      : log_(log) {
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
    int fds[2] = {-1, -1};  // the pipe's read and write ends; with a log, the file is the write end
    if (log.empty()) {
      if (pipe(fds) != 0) return;
    } else if ((fds[1] = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) < 0) {
      return;
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      endWithParent(parent);
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      if (fds[0] >= 0) close(fds[0]);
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

  bool started() const { return pid_ > 0 && (out_ >= 0 || !log_.empty()); }
  pid_t pid() const { return pid_; }
  // What it said so far (all of it, once it has ended).
  std::string output() const {
    if (log_.empty()) return output_;
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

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
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
      kill(pid_, SIGKILL);
      ended = waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

  std::filesystem::path log_;
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

}  // namespace kytest
