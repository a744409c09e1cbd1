// e32appc.dll: the APPC verbs over TCP (see include/e32appc.h). Each
// conversation is a connection with the bytes read ahead of it; the table
// of conversations is process-wide and guarded.
#include <e32appc.h>
#include <internal/kernel/hoststandin.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Each call asks settingsFile again, with the KY_APPC_CONFIG variable and APPC.INI, so every
// setting read uses whatever file that lookup names at the time.
std::string configFile() { return win32::standin::settingsFile("KY_APPC_CONFIG", "APPC.INI"); }

// A missing key or section gives an empty string; longer values are cut to the 511 characters the
// buffer holds.
std::string setting(const char* section, const char* key) {
  char value[512] = {};
  GetPrivateProfileStringA(section, key, "", value, sizeof value, configFile().c_str());
  return value;
}

// Timeout under [Default] is in seconds. Missing, zero, negative or non-numeric values fall back
// to 60: "5" gives 5000 ms, while "" or "-3" gives 60000 ms.
int waitLimitMs() {
  const int seconds = std::atoi(setting("Default", "Timeout").c_str());
  return (seconds > 0 ? seconds : 60) * 1000;
}

// Holds one conversation's socket and the bytes received but not yet handed out. It also tracks
// how far a data record spread over several receives has been given.
struct Conversation {
  int fd = -1;
  std::string pending;    // bytes read ahead: frames not yet taken
  size_t recordLeft = 0;  // bytes of the current data record not yet given
  bool inRecord = false;  // a data record is being given out
  // Erasing a conversation from the table destroys it, and that closes its socket.
  ~Conversation() {
    if (fd >= 0) ::close(fd);
  }
};

// The lock and the table are function-local statics, built on first use, so they exist whenever a
// verb first runs.
std::mutex& tableLock() {
  static std::mutex lock;
  return lock;
}
// Conversations still open when the library is unloaded or the process
// ends are closed then.
std::map<ULONG, std::unique_ptr<Conversation>>& table() {
  static std::map<ULONG, std::unique_ptr<Conversation>> conversations;
  return conversations;
}
// Identifiers start at 1 and only grow, so 0, which Allocate writes on failure, never names a
// conversation. Allocate reads and advances it under tableLock.
ULONG g_nextId = 1;

// Gives null for an id never allocated or already deallocated.
Conversation* find(ULONG id) {
  std::lock_guard guard(tableLock());
  auto it = table().find(id);
  return it == table().end() ? nullptr : it->second.get();
}

// send may take fewer bytes than asked, so this loops until all are out. MSG_NOSIGNAL makes a
// closed partner an error return rather than SIGPIPE. Any zero or negative result fails the whole
// send.
bool sendAll(int fd, const void* bytes, size_t length) {
  const auto* p = static_cast<const char*>(bytes);
  while (length > 0) {
    const ssize_t n = ::send(fd, p, length, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// A frame is one type byte, a 4-byte little-endian length, then the payload. For example, 'D' with
// 3 bytes goes out as 'D',3,0,0,0 followed by the three bytes.
bool sendFrame(int fd, char type, const char* bytes, size_t length) {
  std::string frame(5 + length, '\0');
  frame[0] = type;
  for (int i = 0; i < 4; ++i) frame[1 + i] = static_cast<char>(length >> (8 * i));
  if (length) std::memcpy(&frame[5], bytes, length);
  return sendAll(fd, frame.data(), frame.size());
}

// The caller must already hold at least 5 pending bytes. Each byte goes through unsigned char
// first, so a byte above 127 is not sign-extended into the higher bits.
uint32_t frameLength(const std::string& pending) {
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(pending[1 + i])) << (8 * i);
  return n;
}

// Reads what has come (waiting up to waitMs); false when the partner closed.
bool readAhead(Conversation& c, int waitMs) {
  // A poll timeout or error returns true with nothing read, meaning the conversation is still open
  // with nothing new. A waitMs of 0 only checks.
  pollfd p{c.fd, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return true;
  char chunk[16384];
  // MSG_DONTWAIT keeps a readiness that turns out empty from blocking; EAGAIN and EINTR then count
  // as still open.
  const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
  // A zero-length recv is the partner's orderly shutdown.
  if (n == 0) return false;
  if (n > 0) c.pending.append(chunk, static_cast<size_t>(n));
  return n > 0 || errno == EAGAIN || errno == EINTR;
}

// One receive from what is read ahead: APPC_UNSUCCESSFUL while nothing
// whole is there.
USHORT take(Conversation& c, USHORT maxLength, char* buffer, UCHAR* what, USHORT* received) {
  *received = 0;
  // Inside a data record, bytes are handed out of pending in pieces of up to maxLength. The call
  // after the last byte gives no bytes and reports APPC_WR_DATA_COMPLETE.
  if (c.inRecord) {
    *what = APPC_WR_DATA;
    if (c.recordLeft == 0) {  // the record is given whole
      c.inRecord = false;
      *what = APPC_WR_DATA_COMPLETE;
      return APPC_OK;
    }
    if (maxLength == 0) return APPC_OK;  // no room: bytes of the record remain
    // The piece is limited by the caller's room, the bytes left in the record and what has
    // arrived. With 10 left, 4 pending and room for 100, it gives 4 and leaves 6.
    const size_t n = std::min<size_t>(maxLength, std::min(c.recordLeft, c.pending.size()));
    if (n == 0) return APPC_UNSUCCESSFUL;  // the record's bytes are still under way
    if (buffer) std::memcpy(buffer, c.pending.data(), n);
    c.pending.erase(0, n);
    c.recordLeft -= n;
    *received = static_cast<USHORT>(n);
    return APPC_OK;
  }
  // The 5-byte header must be whole before the type and length can be read.
  if (c.pending.size() < 5) return APPC_UNSUCCESSFUL;
  const char type = c.pending[0];
  const uint32_t length = frameLength(c.pending);
  // A data frame's header is taken at once and its body is streamed. The recursive call then gives
  // its first bytes, reports it complete if empty, or reports it still under way.
  if (type == 'D') {
    c.pending.erase(0, 5);
    c.inRecord = true;
    c.recordLeft = length;
    return take(c, maxLength, buffer, what, received);
  }
  // Every other frame is taken only when whole, and its payload is dropped.
  if (c.pending.size() < 5 + static_cast<size_t>(length)) return APPC_UNSUCCESSFUL;
  c.pending.erase(0, 5 + static_cast<size_t>(length));
  // 'T' is the frame PrepareToReceive sends; the receiver reports it as APPC_WR_SEND.
  if (type == 'T') {
    *what = APPC_WR_SEND;
    return APPC_OK;
  }
  return APPC_PROGRAM_ERROR_PURGING;  // 'E', or a frame this side does not know
}

// A receive: at once (what has come), or waiting up to the wait limit.
USHORT receive(ULONG id, USHORT maxLength, char* buffer, UCHAR* what, UCHAR* rts, USHORT* received, bool wait) {
  Conversation* c = find(id);
  if (!c) return APPC_PARM_CHECK_INVALID_CONVERSATION_ID;
  if (rts) *rts = 0;
  UCHAR kind = 0;
  USHORT got = 0;
  // The deadline is fixed once, so all the reads of one waiting receive share a single wait limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitLimitMs());
  USHORT code = take(*c, maxLength, buffer, &kind, &got);
  // A waiting receive loops until a whole piece arrives or the deadline passes. An immediate one
  // polls once with no wait and takes again once.
  while (code == APPC_UNSUCCESSFUL) {
    int waitMs = 0;
    if (wait) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return APPC_RESOURCE_FAILURE_NO_RETRY;
      waitMs = static_cast<int>(left.count());
    }
    // A closed partner is reported as APPC_DEALLOC_NORMAL. The conversation stays in the table
    // until EHNAPPC_Deallocate.
    if (!readAhead(*c, waitMs)) return APPC_DEALLOC_NORMAL;  // the partner went away
    code = take(*c, maxLength, buffer, &kind, &got);
    if (!wait) break;
  }
  // The outputs are written only here; the early returns above leave them untouched.
  if (what) *what = kind;
  if (received) *received = got;
  return code;
}

// The address is host:port, split at the last colon. Without a colon this gives -1, which Allocate
// treats as a failed connection.
int connectTo(const std::string& address) {
  const size_t colon = address.rfind(':');
  if (colon == std::string::npos) return -1;
  return win32::standin::connectTcp(address.substr(0, colon), address.substr(colon + 1));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

extern "C" {

// Declared ahead because Allocate sends the user id it answers.
USHORT WINAPI EHNAPPC_QueryUserId(HWND, const char*, char* pszUserId);

USHORT WINAPI EHNAPPC_Allocate(HWND, ULONG, USHORT, USHORT, const char* pszPartner, const char* pszTpName, USHORT,
                               const char*, ULONG* pulConversationId) {
  if (!pulConversationId || !pszPartner || !pszTpName) return APPC_ALLOCATE_ERROR_NO_RETRY;
  *pulConversationId = 0;
  const std::string address = setting("Partners", pszPartner);
  // The partner name is looked up under [Partners]; with no entry there, nothing is connected.
  if (address.empty()) return APPC_INVALID_LU_NAME;
  auto c = std::make_unique<Conversation>();
  c->fd = connectTo(address);
  char user[11] = {};
  EHNAPPC_QueryUserId(nullptr, pszPartner, user);
  // The allocation record: the TP name and the user, each a 16-bit length
  // and the text; the partner answers one return code byte.
  std::string record;
  // Each field is a 16-bit little-endian length and then the text. For example, TP "ABC" and user
  // "JOE" become 03 00 A B C 03 00 J O E.
  for (const std::string& text : {std::string(pszTpName), std::string(user)}) {
    record += static_cast<char>(text.size() & 0xFF);
    record += static_cast<char>(text.size() >> 8);
    record += text;
  }
  // The code starts as a failure, so a failed connect, a failed send, a closed partner or no reply
  // within the wait limit all return APPC_ALLOCATE_ERROR_NO_RETRY.
  unsigned char code = APPC_ALLOCATE_ERROR_NO_RETRY;
  if (c->fd >= 0 && sendAll(c->fd, record.data(), record.size())) {
    // Only the first byte is the answer. Any further bytes read with it stay in pending for the
    // first receive.
    if (readAhead(*c, waitLimitMs()) && !c->pending.empty()) {
      code = static_cast<unsigned char>(c->pending[0]);
      c->pending.erase(0, 1);
    }
  }
  // On any other code, c is destroyed here, which closes the socket, and the id stays 0.
  if (code != APPC_OK) return code;
  std::lock_guard guard(tableLock());
  *pulConversationId = g_nextId++;
  table()[*pulConversationId] = std::move(c);
  return APPC_OK;
}

// The erase destroys the conversation and closes its socket; the last argument is not used.
USHORT WINAPI EHNAPPC_Deallocate(HWND, ULONG ulConversationId, USHORT) {
  std::lock_guard guard(tableLock());
  auto it = table().find(ulConversationId);
  if (it == table().end()) return APPC_PARM_CHECK_INVALID_CONVERSATION_ID;
  table().erase(it);
  return APPC_OK;
}

USHORT WINAPI EHNAPPC_SendData(HWND, ULONG ulConversationId, USHORT usLength, const char* pBuffer,
                               UCHAR* pbRequestToSend) {
  Conversation* c = find(ulConversationId);
  if (!c) return APPC_PARM_CHECK_INVALID_CONVERSATION_ID;
  if (pbRequestToSend) *pbRequestToSend = 0;
  // A null buffer sends an empty data record whatever usLength says.
  return sendFrame(c->fd, 'D', pBuffer, pBuffer ? usLength : 0) ? APPC_OK : APPC_RESOURCE_FAILURE_NO_RETRY;
}

USHORT WINAPI EHNAPPC_Flush(HWND, ULONG ulConversationId) {
  return find(ulConversationId) ? APPC_OK : APPC_PARM_CHECK_INVALID_CONVERSATION_ID;  // frames leave at once
}

USHORT WINAPI EHNAPPC_PrepareToReceive(HWND, ULONG ulConversationId) {
  Conversation* c = find(ulConversationId);
  if (!c) return APPC_PARM_CHECK_INVALID_CONVERSATION_ID;
  return sendFrame(c->fd, 'T', nullptr, 0) ? APPC_OK : APPC_RESOURCE_FAILURE_NO_RETRY;
}

USHORT WINAPI EHNAPPC_ReceiveImmediate(HWND, ULONG ulConversationId, USHORT, USHORT usMaxLength, char* pBuffer,
                                       UCHAR* pbWhatReceived, UCHAR* pbRequestToSend, USHORT* pusReceivedLength) {
  return receive(ulConversationId, usMaxLength, pBuffer, pbWhatReceived, pbRequestToSend, pusReceivedLength, false);
}

USHORT WINAPI EHNAPPC_ReceiveAndWait(HWND, ULONG ulConversationId, USHORT, USHORT usMaxLength, char* pBuffer,
                                     UCHAR* pbWhatReceived, UCHAR* pbRequestToSend, USHORT* pusReceivedLength) {
  return receive(ulConversationId, usMaxLength, pBuffer, pbWhatReceived, pbRequestToSend, pusReceivedLength, true);
}

USHORT WINAPI EHNAPPC_GetDefaultSystem(HWND, char* pszSystem) {
  if (!pszSystem) return APPC_INVALID_LU_NAME;
  // The value is upper-cased and cut to 8 characters, then copied with its terminator even when
  // empty, so pszSystem needs room for 9 bytes.
  const std::string system = upper(setting("Default", "System")).substr(0, 8);
  std::memcpy(pszSystem, system.c_str(), system.size() + 1);
  return system.empty() ? APPC_INVALID_LU_NAME : APPC_OK;
}

USHORT WINAPI EHNAPPC_QueryUserId(HWND, const char*, char* pszUserId) {
  if (!pszUserId) return APPC_INVALID_LU_NAME;
  // The UserId setting comes first, then the login name from GetUserNameA. The result is
  // upper-cased and cut to 10 characters, so pszUserId needs 11 bytes, as Allocate gives it. If
  // both are empty, an empty id is still APPC_OK.
  std::string user = setting("Default", "UserId");
  if (user.empty()) {
    char name[256] = {};
    DWORD size = sizeof name;
    if (GetUserNameA(name, &size)) user = name;
  }
  user = upper(user).substr(0, 10);
  std::memcpy(pszUserId, user.c_str(), user.size() + 1);
  return APPC_OK;
}

}  // extern "C"
