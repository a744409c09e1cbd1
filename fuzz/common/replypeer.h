// The other side of a conversation whose answers are a fuzz target's input:
// a thread that takes the connections coming to a listening socket of the
// target's and answers each with the same bytes, all of them at once, then
// says no more, while it reads and drops whatever the client sends. The
// client reads the bytes as the answers to its requests in turn. The peer
// ends every connection still open when the input is done.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace kyfuzz {

class ReplyPeer {
 public:
  // Takes the listening socket (closed with the peer).
  explicit ReplyPeer(int listener) : listener_(listener) {
    if (listener_ < 0 || ::fcntl(listener_, F_SETFL, O_NONBLOCK) != 0) std::abort();
  }
  ~ReplyPeer() {
    end();
    ::close(listener_);
  }
  ReplyPeer(const ReplyPeer&) = delete;
  ReplyPeer& operator=(const ReplyPeer&) = delete;

  // Answers the connections that come until end() with `bytes`.
  void start(std::string bytes) {
    end();
    if (::pipe2(stop_, O_CLOEXEC) != 0) std::abort();
    thread_ = std::thread([this, bytes = std::move(bytes)] { serve(bytes); });
  }
  // Ends the open connections and the thread.
  void end() {
    if (!thread_.joinable()) return;
    ::close(stop_[1]);
    thread_.join();
    ::close(stop_[0]);
  }

 private:
  struct Connection {
    int fd;
    size_t sent = 0;
  };

  void serve(const std::string& bytes) {
    std::vector<Connection> open;
    for (;;) {
      std::vector<pollfd> waits{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const Connection& c : open)
        waits.push_back({c.fd, static_cast<short>(POLLIN | (c.sent < bytes.size() ? POLLOUT : 0)), 0});
      if (::poll(waits.data(), waits.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (waits[0].revents) break;
      if (waits[1].revents & POLLIN) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
          open.push_back({fd});
          if (bytes.empty()) ::shutdown(fd, SHUT_WR);
        }
      }
      for (size_t i = 0; i < open.size();) {
        Connection& c = open[i];
        const short events = waits.size() > i + 2 ? waits[i + 2].revents : 0;
        bool ended = false;
        if ((events & POLLOUT) && c.sent < bytes.size()) {
          const ssize_t n = ::send(c.fd, bytes.data() + c.sent, bytes.size() - c.sent, MSG_NOSIGNAL);
          if (n > 0) c.sent += static_cast<size_t>(n);
          else if (n < 0 && errno != EAGAIN && errno != EINTR) ended = true;
          if (c.sent == bytes.size()) ::shutdown(c.fd, SHUT_WR);
        }
        if (events & (POLLIN | POLLHUP | POLLERR)) {
          char drain[4096];
          const ssize_t n = ::recv(c.fd, drain, sizeof drain, 0);
          if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) ended = true;
        }
        if (ended) {
          ::close(c.fd);
          open.erase(open.begin() + static_cast<long>(i));
          waits.erase(waits.begin() + static_cast<long>(i) + 2);
        } else {
          ++i;
        }
      }
    }
    for (const Connection& c : open) ::close(c.fd);
  }

  int listener_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace kyfuzz
