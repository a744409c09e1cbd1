// An X server of its own for a test or a benchmark: Xvfb on a free display
// number (it picks one and says which through -displayfd), stopped and
// waited for when the object goes. The constructor points DISPLAY at it and
// selects the X11 display (KY_DISPLAY=x11), so it must be made before the
// program's first window. No Xvfb is a failure to report, never a skip.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kytest {

// Called in a forked child before exec: the child gets SIGTERM when the
// program that started it ends, however it ends (a failed assertion, a
// sanitizer's report, a crash), so no server outlives its test. Linux sends
// it when the thread that forked ends: make the objects on the main thread.
inline void endWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);  // the parent ended before the line above
}

class XServer {
 public:
  // `screen` is Xvfb's screen: width x height x depth.
  explicit XServer(const char* screen = "1280x1024x24") {
    int fds[2];
    if (pipe(fds) != 0) {
      error_ = "pipe failed";
      return;
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      endWithParent(parent);
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      // Neither output is the test's: a server holding the test's pipes
      // would keep the test runner waiting after the test has ended.
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb did not start (is the xvfb package installed?)";
      stop();
      return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("KY_DISPLAY", "x11", 1);
  }
  ~XServer() { stop(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return !display_.empty() && pid_ > 0; }
  // Why it is not running.
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }
  // Ends the server now (a server that goes away).
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

// A window manager on a test's X server (openbox unless `program` names
// another), ended with the object. Made after the XServer and before the
// program's first window; running() holds once the manager has taken the
// screen over: openbox once it has announced itself on the root window
// (_NET_SUPPORTING_WM_CHECK and the work area); another once `ready` says
// so (a manager without those properties, such as twm). No manager program
// is a failure to report, never a skip.
class WindowManager {
 public:
  explicit WindowManager(const XServer& server, const char* program = "openbox",
                         std::function<bool()> ready = nullptr) {
    if (!server.running()) {
      error_ = "no X server";
      return;
    }
    const pid_t parent = getpid();
    const std::string name = program;
    pid_ = fork();
    if (pid_ == 0) {
      endWithParent(parent);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      setenv("DISPLAY", server.display().c_str(), 1);
      if (name == "openbox") execlp("openbox", "openbox", "--sm-disable", (char*)nullptr);
      else execlp(name.c_str(), name.c_str(), (char*)nullptr);
      _exit(127);
    }
    // Waits (up to 10 s) for the manager's check window on the root and for
    // the work area, which it sets once it has taken the screen over.
    const std::string check = "xprop -display " + server.display() +
                              " -root _NET_SUPPORTING_WM_CHECK _NET_WORKAREA 2>/dev/null | grep -c -e 'window id' -e "
                              "'_NET_WORKAREA(CARDINAL)' | grep -q 2";
    if (!ready) ready = [check] { return system(check.c_str()) == 0; };
    for (int i = 0; i < 200 && !running_; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        error_ = name + " did not start (is the " + name + " package installed?)";
        return;
      }
      running_ = ready();
      if (!running_) usleep(50 * 1000);
    }
    if (!running_) error_ = name + " did not take the screen over";
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool running() const { return running_; }
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
  std::string error_;
};

}  // namespace kytest
