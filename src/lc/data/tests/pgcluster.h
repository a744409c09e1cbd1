// A PostgreSQL cluster of one test or benchmark program: initdb into a
// directory of its own under /tmp, the server listening only on a Unix
// socket in that directory (so parallel programs never share a port), run as
// the postgres user when the program runs as root; stopped and removed at
// the program's end, and ended with the program however it ends. Fast
// start: no sync, no fsync.
#pragma once

#include <glob.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dbtest {

// The system's ODBC drivers (/etc/odbcinst.ini) with their own logs off
// (CommLog, Debug): Debian's PostgreSQL driver comes with its communication
// log on, a file in /tmp for every process that connects.
inline std::string driversWithoutLogs() {
  std::ifstream in("/etc/odbcinst.ini");
  std::string text, line;
  while (std::getline(in, line)) {
    const size_t equals = line.find('=');
    const std::string key = line.substr(0, equals);
    if (equals != std::string::npos && (key == "CommLog" || key == "Debug")) line = key + "=0";
    text += line + "\n";
  }
  return text;
}

// Runs a program (as uid/gid when given) and answers its exit status.
inline int run(const std::vector<std::string>& argv, uid_t uid = 0, gid_t gid = 0, bool quiet = true) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (quiet) {
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
    }
    if (uid != 0 && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string postgresBin(const char* program) {
  glob_t found{};
  std::string path;
  if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
    path = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path() / program;
  globfree(&found);
  return path;
}

// One cluster per test program: started on first use, stopped at exit. The
// server is postgres itself as a child of the program (not pg_ctl's daemon),
// made to end with the thread that started it: a program that dies without
// its destructors (a crash, a sanitizer's report, a time-out) leaves no
// server behind.
class PostgresServer {
 public:
  static PostgresServer& Get() {
    static PostgresServer server;
    return server;
  }
  bool running() const { return running_; }
  const std::string& socketDir() const { return dir_; }
  std::string connectString() const {
    return "DRIVER={PostgreSQL Unicode};Servername=" + dir_ + ";Port=5432;Database=postgres;UID=postgres;";
  }
  // Stops the server at once (crash-like: postgres's immediate shutdown) or
  // starts it again; true when that worked.
  bool stop() {
    if (pid_ <= 0) return !running_;
    kill(pid_, SIGQUIT);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    running_ = false;
    return true;
  }
  bool start() {
    if (pid_ > 0) return running_;
    const std::string postgres = postgresBin("postgres");
    if (postgres.empty()) return false;
    std::vector<std::string> argv = {postgres, "-D", dir_ + "/data", "-k", dir_, "-c", "listen_addresses=", "-p",
                                     "5432", "-F", "-c", "fsync=off", "-c", "full_page_writes=off"};
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      freopen((dir_ + "/log").c_str(), "a", stdout);
      dup2(fileno(stdout), 2);
      if (uid_ != 0 && (setgid(gid_) != 0 || setuid(uid_) != 0)) _exit(126);
      // After setuid, which clears the setting.
      prctl(PR_SET_PDEATHSIG, SIGQUIT);
      if (getppid() != parent) _exit(1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    running_ = pid_ > 0 && waitReady();
    if (!running_) stop();
    return running_;
  }
  ~PostgresServer() {
    stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

 private:
  PostgresServer() {
    char pattern[] = "/tmp/ky_pg_XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("postgres");
      if (!pw) return;
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
      chown(dir_.c_str(), uid_, gid_);
    }
    const std::string initdb = postgresBin("initdb");
    if (initdb.empty()) return;
    if (run({initdb, "-D", dir_ + "/data", "-U", "postgres", "-A", "trust", "--no-sync", "-E", "UTF8"}, uid_, gid_) != 0)
      return;
    start();
  }
  // Waits (up to 60 s) until the server says it accepts connections: its
  // postmaster.pid (first line: its process id; eighth: its status) reads
  // "ready". False when it ended first.
  bool waitReady() {
    for (int i = 0; i < 1200; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::ifstream pidFile(dir_ + "/data/postmaster.pid");
      std::vector<std::string> lines;
      for (std::string line; lines.size() < 8 && std::getline(pidFile, line);) lines.push_back(line);
      if (lines.size() == 8 && lines[0] == std::to_string(pid_) && lines[7].rfind("ready", 0) == 0) return true;
      usleep(50 * 1000);
    }
    return false;
  }

  std::string dir_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace dbtest
