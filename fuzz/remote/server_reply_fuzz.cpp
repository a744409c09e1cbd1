// Server replies of arbitrary bytes to the AS/400 conversation: a status
// answer after the sign-on, the status and output data of a call in
// single-connection mode, and a call whose message connection speaks; to
// the Unix conversation: its status answer (a byte 0, or a status line);
// to the Java and .NET conversations: a call's status answer, then its
// output data. The
// bytes arrive on one end of a socket pair that is then closed for
// writing; every read must end (no wait past the data), and nothing may
// read or write outside the conversation's buffers.
//
// The AS/400 sign-on needs a TCP server: a loopback peer of the target's
// own accepts the connection and answers with the bytes (the connection
// mode byte, then status answers); when the bytes ask for two connections
// it reads the sign-on record and connects to the two ports the client
// listens on, as the server calls back. Every wait of the peer is bounded,
// and it is gone, its sockets closed, before the input is done.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "KyAS400TcpipConversation.h"
#include "KyUnixTcpipConversation.h"
#include "KyVMTcpipConversation.h"

namespace {

class Harness : public KyAS400TcpipConversation {
 public:
  Harness() : KyAS400TcpipConversation("FUZZ") { m_iTimeout = 1; }
  void connectTo(int data, int message, bool single) {
    m_Data = static_cast<UINT_PTR>(data);
    m_Message = message >= 0 ? static_cast<UINT_PTR>(message) : kNoSocket;
    m_fSingleConnection = single;
    m_fAllocated = 1;
  }
};

// The Unix, Java and .NET conversations on the end of a socket pair.
template <class Conversation>
class Connected : public Conversation {
 public:
  explicit Connected(int data) : Conversation("FUZZ") {
    this->m_iTimeout = 1;
    this->m_Data = static_cast<UINT_PTR>(data);
    this->m_fAllocated = 1;
  }
};

// The other end of a pair that holds the bytes and says no more.
int pairWith(const uint8_t* data, size_t size, int* mine) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
  size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::send(ends[1], data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(ends[1], SHUT_WR);
  *mine = ends[0];
  return ends[1];
}

// The peer's listening socket on 127.0.0.1, made once.
int peerListener = -1;
uint16_t peerPort = 0;

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` by `deadline` (or `stop` is readable).
bool readyBy(int fd, short events, Clock::time_point deadline, int stop) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd waits[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
    const int n = ::poll(waits, 2, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || waits[1].revents) return false;
    return true;
  }
}

bool readExactly(int fd, char* into, size_t size, Clock::time_point deadline, int stop) {
  while (size > 0) {
    if (!readyBy(fd, POLLIN, deadline, stop)) return false;
    const ssize_t n = ::recv(fd, into, size, 0);
    if (n <= 0) return false;
    into += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int connectLoopback(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// The server's side of one sign-on: `reply` goes out whole, then (two
// connections) the client's record of `recordBytes` and its address are
// read and the ports it names are called back. Holds its connections until
// `stop` is readable, at most a few seconds.
void serveSignOn(const std::vector<char>& reply, size_t recordBytes, int stop) {
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  if (!readyBy(peerListener, POLLIN, deadline, stop)) return;
  const int control = ::accept4(peerListener, nullptr, nullptr, SOCK_CLOEXEC);
  if (control < 0) return;
  std::vector<int> open{control};
  size_t sent = 0;
  while (sent < reply.size() && readyBy(control, POLLOUT, deadline, stop)) {
    const ssize_t n = ::send(control, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(control, SHUT_WR);
  if (!reply.empty() && reply[0] != 0) {
    std::vector<char> record(recordBytes + 50);  // the sign-on record, then the client's address
    if (readExactly(control, record.data(), record.size(), deadline, stop)) {
      for (int channel = 0; channel < 2; ++channel) {
        char port[11] = {};
        if (!readExactly(control, port, 10, deadline, stop)) break;
        const long number = std::strtol(port, nullptr, 10);
        const int back = number > 0 && number < 65536 ? connectLoopback(static_cast<uint16_t>(number)) : -1;
        if (back < 0) break;
        open.push_back(back);
      }
    }
  }
  readyBy(stop, POLLIN, deadline, stop);
  for (int fd : open) ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  // Loaded once for the fuzzer's life: a library unloaded after every run
  // would take its coverage counters with it while the fuzzer reads them.
  LoadLibraryA("WS2_32.DLL");
  peerListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (peerListener < 0 || ::bind(peerListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(peerListener, 4) != 0 ||
      ::getsockname(peerListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  peerPort = ntohs(address.sin_port);
  return 0;
}

namespace {

// Sign-on against the loopback peer; the second byte's low bit sends a new
// password with it.
void signOn(uint8_t flags, const uint8_t* data, size_t size) {
  Harness conversation;
  if (!conversation.IsUsable()) std::abort();
  const bool fresh = flags & 1;
  // Tag, user, the two password parts (or two empty one-byte fields), job description.
  const size_t recordBytes = 19 + 10 + 320 + 320 + (fresh ? 640 : 2) + 29;
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) std::abort();
  std::thread peer(serveSignOn, std::vector<char>(data, data + size), recordBytes, stop[0]);
  UINT_PTR message = Harness::kNoSocket, channel = Harness::kNoSocket;
  const INT_PTR control = conversation.SignOn("127.0.0.1", htons(peerPort), "FUZZUSER", "PASSWORD",
                                              fresh ? "NEWPASSWORD" : "", "QGPL/QDFTJOBD", &message, &channel);
  ::close(stop[1]);  // the peer lets go of its connections
  peer.join();
  ::close(stop[0]);
  // Signed on only with the mode byte and a status answer of 0 (and, for
  // two connections, both called back and a second 0).
  if (control > 0 && (size < 2 || data[1] != 0)) std::abort();
  if (std::string(conversation.GetLastStatus()).size() > 255) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8192) return 0;
  const int scenario = data[0] % 7;
  const size_t replySize = data[1];
  data += 2;
  size -= 2;
  if (scenario == 6) {
    signOn(static_cast<uint8_t>(replySize), data, size);
    return 0;
  }
  int mine = -1;
  const int other = pairWith(data, size, &mine);
  if (scenario == 3) {
    Connected<KyUnixTcpipConversation> unix(mine);
    if (!unix.IsUsable()) std::abort();
    const int status = unix.ReadStatus(static_cast<UINT_PTR>(mine));
    if (std::string(unix.GetLastStatus()).size() > 255 || (status != 0 && status != 1)) std::abort();
    ::close(other);
    return 0;
  }
  if (scenario >= 4) {
    auto receive = [&](KyVMTcpipConversation& vm) {
      if (!vm.IsUsable()) std::abort();
      std::string reply(replySize, '\0');
      if (vm.PrepareToReceive()) vm.ReceiveData(reply.data(), static_cast<int>(reply.size()));
      if (std::string(vm.GetLastStatus()).size() > 255) std::abort();
    };
    if (scenario == 4) {
      Connected<KyJavaTcpipConversation> java(mine);
      receive(java);
    } else {
      Connected<KyCSharpTcpipConversation> csharp(mine);
      receive(csharp);
    }
    ::close(other);
    return 0;
  }
  Harness conversation;
  if (!conversation.IsUsable()) std::abort();  // WS2_32.DLL lies beside the fuzzer
  switch (scenario) {
    case 0:
      conversation.connectTo(mine, -1, true);
      conversation.ReadStatus(static_cast<UINT_PTR>(mine));
      break;
    case 1: {
      conversation.connectTo(mine, -1, true);
      std::string reply(replySize, '\0');
      if (conversation.PrepareToReceive()) conversation.ReceiveData(reply.data(), static_cast<int>(reply.size()));
      break;
    }
    default: {
      int quietData = -1;
      const int quietOther = pairWith(nullptr, 0, &quietData);
      conversation.connectTo(quietData, mine, false);
      std::string reply(replySize, '\0');
      conversation.ReceiveData(reply.data(), static_cast<int>(reply.size()));
      ::close(quietOther);
      break;
    }
  }
  if (std::string(conversation.GetLastStatus()).size() > 255) std::abort();
  ::close(other);
  return 0;
}
