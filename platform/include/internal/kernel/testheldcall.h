// For tests that must force an interleaving between processes: runs some
// work on a thread of its own whose calls of one system call each wait, in
// the kernel, until the test lets them go (a seccomp filter on that thread
// alone answers them through a listener the test holds). The thread is then
// stopped at a known point for as long as the test likes, without a timing
// assumption: held() answers once the first call waits; release() lets it
// and every later one go.
#pragma once

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <future>
#include <thread>

namespace kytest {

class HeldSystemCall {
 public:
  HeldSystemCall(long number, std::function<void()> work) {
    std::promise<int> listener;
    std::future<int> ready = listener.get_future();
    thread_ = std::thread([number, work = std::move(work), &listener] {
      listener.set_value(watch(number));
      work();
    });
    listener_ = ready.get();
  }
  ~HeldSystemCall() {
    release();
    if (thread_.joinable()) thread_.join();
    // Threads the work started keep the filter: their calls are answered
    // while this object lives, and fail (ENOSYS) after.
    if (stop_[1] >= 0) ::close(stop_[1]);
    if (server_.joinable()) server_.join();
    for (int fd : {listener_, stop_[0]})
      if (fd >= 0) ::close(fd);
  }
  HeldSystemCall(const HeldSystemCall&) = delete;
  HeldSystemCall& operator=(const HeldSystemCall&) = delete;

  // Waits until the thread's first call waits; false when there is no
  // listener (the filter could not be set) or it ended without one.
  bool held() {
    if (listener_ < 0) return false;
    if (holding_) return true;
    pollfd wait{listener_, POLLIN, 0};
    if (::poll(&wait, 1, -1) != 1 || !(wait.revents & POLLIN)) return false;
    request_ = {};
    holding_ = ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &request_) == 0;
    return holding_;
  }

  // Lets the held call go on, and every later one while this object lives;
  // answers once the work has ended.
  void release() {
    if (listener_ < 0 || released_) return;
    released_ = true;
    if (holding_) answer(request_.id, listener_);
    if (::pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
    server_ = std::thread([listener = listener_, stop = stop_[0]] {
      for (;;) {
        pollfd wait[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(wait, stop >= 0 ? 2 : 1, -1) < 1 || !(wait[0].revents & POLLIN)) return;
        seccomp_notif next{};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &next) == 0) answer(next.id, listener);
      }
    });
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Sets the filter on the calling thread; the listener, or -1.
  static int watch(long number) {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
    return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
  }
  static void answer(unsigned long long id, int listener) {
    seccomp_notif_resp response{};
    response.id = id;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
  }

  std::thread thread_, server_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};  // closed: the server of later calls ends
  bool holding_ = false, released_ = false;
  seccomp_notif request_{};
};

}  // namespace kytest
