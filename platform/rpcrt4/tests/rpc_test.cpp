// RPCRT4.DLL and RPCNS4.DLL loaded by name: string bindings, a server that
// dispatches to an interface over TCP and over a named pipe (and answers
// faults for an unknown interface or procedure), NDR routines that stay
// inside the reply, the name service and the endpoint map, and security
// that no provider gives.
#include <gtest/gtest.h>
#include <internal/kernel/socketaddress.h>
#include <rpc.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Looks an export up by name in a loaded module and converts it to the typed pointer Fn. Each use
// looks the name up again, and a name the module lacks gives a null pointer.
template <typename Fn>
Fn bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The RPC functions take non-const unsigned char strings; this lets string literals and
// std::string contents be passed to them as they are.
RPC_CSTR cstr(const char* s) { return reinterpret_cast<RPC_CSTR>(const_cast<char*>(s)); }

// Procedure 0 of the echo interface: the request's bytes come back reversed.
RPC_STATUS reverse(PRPC_MESSAGE m);
// Set in SetUp. reverse is called by the runtime with only the message, so it reaches
// I_RpcGetBuffer of the loaded runtime through this handle.
HMODULE g_runtime;

// There is one procedure, so only procedure number 0 dispatches. Any higher number, such as the 5
// used below, falls outside the table.
const RPC_DISPATCH_FUNCTION kProcedures[] = {reverse};
// The count 1 gives the table's length and must match the array above.
const RPC_DISPATCH_TABLE kTable = {1, kProcedures};
// The interface identity with version 1.0 comes first, then the transfer syntax with version 2.0.
// The client interfaces below copy these fields, so a client and this server agree.
const RPC_SERVER_INTERFACE kEcho = {
    sizeof(RPC_SERVER_INTERFACE),
    {{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}}, {1, 0}},
    {{0x8a885d04, 0x1ceb, 0x11c9, {0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60}}, {2, 0}},
    &kTable};
// It has the same interface and transfer syntax as kEcho, so calls through it reach reverse.
const RPC_CLIENT_INTERFACE kEchoClient = {sizeof(RPC_CLIENT_INTERFACE), kEcho.InterfaceId, kEcho.TransferSyntax};
// It differs from kEcho only in its interface identity, which nothing registers. For it, the
// server answers RPC_S_UNKNOWN_IF and the endpoint map answers EPT_S_NOT_REGISTERED.
const RPC_CLIENT_INTERFACE kOther = {
    sizeof(RPC_CLIENT_INTERFACE), {{0x99999999, 0, 0, {0}}, {1, 0}}, kEcho.TransferSyntax};

// The request's bytes are copied out first because I_RpcGetBuffer points m->Buffer at a new reply
// buffer of m->BufferLength bytes. For the request "abcdef", marshalled as a 4-byte count and 6
// bytes, the reply is the same 10 bytes in reverse order.
RPC_STATUS reverse(PRPC_MESSAGE m) {
  std::string bytes(static_cast<char*>(m->Buffer), m->BufferLength);
  std::string reversed(bytes.rbegin(), bytes.rend());
  // The reply length must be set before asking for the buffer, since the buffer is sized by it.
  m->BufferLength = static_cast<unsigned int>(reversed.size());
  const RPC_STATUS status = bind<I_RpcGetBufferFn>(g_runtime, "I_RpcGetBuffer")(m);
  // On failure the status goes back to the runtime and no bytes are written.
  if (status == RPC_S_OK) std::memcpy(m->Buffer, reversed.data(), reversed.size());
  return status;
}

// Each test loads both libraries in SetUp and frees them in TearDown. The helpers below wrap the
// runtime's exports for serving, binding and single-call round trips.
class Rpc : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder's name keeps test processes run side by side from sharing a
    // name-service file or a pipe folder.
    dir_ = std::filesystem::temp_directory_path() / ("rpc_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ::setenv("KY_RPC_NAMESERVICE", (dir_ / "RPCNS.INI").c_str(), 1);
    ::setenv("KY_RPC_PIPES", (dir_ / "pipes").c_str(), 1);
    // The environment above is set before either library is loaded. g_runtime gets the same
    // handle, for reverse.
    g_runtime = runtime_ = LoadLibraryA(KY_BIN_DIR "/RPCRT4.DLL");
    nameService_ = LoadLibraryA(KY_BIN_DIR "/RPCNS4.DLL");
    // This is checked only after both loads, and a failure of either ends the test before its body
    // runs.
    ASSERT_NE(runtime_, nullptr);
    ASSERT_NE(nameService_, nullptr);
  }
  // Frees the libraries in reverse order of loading, then removes the folder with everything the
  // test put there.
  void TearDown() override {
    FreeLibrary(nameService_);
    FreeLibrary(runtime_);
    std::filesystem::remove_all(dir_);
  }
  // Every runtime export is resolved through this by name at the point of use.
  template <typename Fn>
  Fn rt(const char* name) {
    return bind<Fn>(runtime_, name);
  }
  // Serves the echo interface on the protocol sequences; its bindings.
  std::vector<std::string> serve(std::vector<const char*> protseqs) {
    // No endpoint is given, so the runtime picks one per sequence. 10 is the maximum number of
    // concurrent calls, and no security descriptor is passed.
    for (const char* p : protseqs)
      EXPECT_EQ(rt<RpcServerUseProtseqAFn>("RpcServerUseProtseqA")(cstr(p), 10, nullptr), RPC_S_OK);
    // The interface is registered without a manager type or entry vector, so calls go to the
    // procedures of kTable.
    EXPECT_EQ(
        rt<RpcServerRegisterIfFn>("RpcServerRegisterIf")(const_cast<RPC_SERVER_INTERFACE*>(&kEcho), nullptr, nullptr),
        RPC_S_OK);
    // This asks for one minimum call thread and at most 10 calls, with DontWait set. Listening
    // returns at once, so the test thread can go on as the client.
    EXPECT_EQ(rt<RpcServerListenFn>("RpcServerListen")(1, 10, 1), RPC_S_OK);
    RPC_BINDING_VECTOR* vector = nullptr;
    // The vector holds one binding per sequence used above, with the endpoints the runtime chose.
    EXPECT_EQ(rt<RpcServerInqBindingsFn>("RpcServerInqBindings")(&vector), RPC_S_OK);
    std::vector<std::string> texts;
    // A vector left null by a failed inquiry yields an empty list.
    for (unsigned long i = 0; vector && i < vector->Count; ++i) {
      RPC_CSTR text = nullptr;
      // The text is copied into a std::string before it is freed.
      rt<RpcBindingToStringBindingAFn>("RpcBindingToStringBindingA")(vector->BindingH[i], &text);
      texts.push_back(reinterpret_cast<char*>(text));
      rt<RpcStringFreeAFn>("RpcStringFreeA")(&text);
    }
    rt<RpcBindingVectorFreeFn>("RpcBindingVectorFree")(&vector);
    return texts;
  }
  // Listening stops first. With its wait flag 0, unregistering does not wait for calls still
  // running. After this, a call through an old binding text gets RPC_S_SERVER_UNAVAILABLE.
  void stopServing() {
    EXPECT_EQ(rt<RpcMgmtStopServerListeningFn>("RpcMgmtStopServerListening")(nullptr), RPC_S_OK);
    rt<RpcServerUnregisterIfFn>("RpcServerUnregisterIf")(const_cast<RPC_SERVER_INTERFACE*>(&kEcho), nullptr, 0);
  }
  // A failed parse is reported together with its text, and the test gets a null handle.
  RPC_BINDING_HANDLE binding(const std::string& text) {
    RPC_BINDING_HANDLE h = nullptr;
    EXPECT_EQ(rt<RpcBindingFromStringBindingAFn>("RpcBindingFromStringBindingA")(cstr(text.c_str()), &h), RPC_S_OK)
        << text;
    return h;
  }
  // h is taken by value, so RpcBindingFree clears only this copy. The caller's variable keeps the
  // freed handle and must not be used again.
  void free(RPC_BINDING_HANDLE h) { rt<RpcBindingFreeFn>("RpcBindingFree")(&h); }
  // One call of procedure procNum of the interface with the bytes as a
  // conformant array; the reply's bytes, and the status.
  std::string call(RPC_BINDING_HANDLE h, const RPC_CLIENT_INTERFACE& iface, unsigned procNum, const std::string& bytes,
                   RPC_STATUS* status) {
    // Only the interface information is set; the rest of the descriptor is zero. No format strings
    // are used anywhere in the call.
    const MIDL_STUB_DESC desc = {&iface, nullptr, nullptr};
    RPC_MESSAGE message;
    MIDL_STUB_MESSAGE m;
    // Fills the RPC message and the stub message for procedure procNum of iface.
    rt<NdrClientInitializeNewFn>("NdrClientInitializeNew")(&message, &m, &desc, procNum);
    // Without a format string, the sizing and marshalling routines take the array's count from
    // MaxCount. For "abcdef" the count is 6, which marshals as a 4-byte count and 6 bytes, 10
    // bytes in all.
    m.MaxCount = static_cast<unsigned long>(bytes.size());
    // Adds the array's size to m.BufferLength, which NdrGetBuffer then uses as the request's size.
    rt<NdrConformantArrayBufferSizeFn>("NdrConformantArrayBufferSize")(&m, nullptr, nullptr);
    rt<NdrGetBufferFn>("NdrGetBuffer")(&m, m.BufferLength, h);
    rt<NdrConformantArrayMarshallFn>("NdrConformantArrayMarshall")(
        &m, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), nullptr);
    // After the round trip, m.BufferStart and m.BufferEnd describe the reply, and m.Status holds
    // the outcome, including a fault.
    rt<NdrSendReceiveFn>("NdrSendReceive")(&m, m.Buffer);
    // The reply is copied before NdrFreeBuffer releases it. With no reply buffer, as after a
    // fault, the copy is empty.
    std::string reply(reinterpret_cast<char*>(m.BufferStart ? m.BufferStart : nullptr),
                      m.BufferStart ? static_cast<size_t>(m.BufferEnd - m.BufferStart) : 0);
    rt<NdrFreeBufferFn>("NdrFreeBuffer")(&m);
    *status = m.Status;
    return reply;
  }

  // SetUp names this per-test folder and TearDown removes it.
  std::filesystem::path dir_;
  HMODULE runtime_ = nullptr, nameService_ = nullptr;
};

// Each case is composed, compared with its text, then parsed back into the five parts it came
// from. Empty parts leave no trace in the text (no "@" without a uuid, no brackets without
// endpoint or options) and parse back as empty strings.
TEST_F(Rpc, StringBindingsComposeAndParse) {
  struct Case {
    const char *uuid, *protseq, *address, *endpoint, *options, *text;
  } cases[] = {
      {"", "ncacn_ip_tcp", "host", "4711", "", "ncacn_ip_tcp:host[4711]"},
      {"", "ncacn_np", "\\\\HOST", "\\pipe\\x", "", "ncacn_np:\\\\HOST[\\pipe\\x]"},
      {"", "ncacn_np", "", "\\pipe\\x", "Security=Impersonation", "ncacn_np:[\\pipe\\x,Security=Impersonation]"},
      {"u-u", "ncacn_ip_tcp", "h", "", "", "u-u@ncacn_ip_tcp:h"}};
  for (const Case& c : cases) {
    RPC_CSTR text = nullptr;
    ASSERT_EQ(rt<RpcStringBindingComposeAFn>("RpcStringBindingComposeA")(cstr(c.uuid), cstr(c.protseq), cstr(c.address),
                                                                         cstr(c.endpoint), cstr(c.options), &text),
              RPC_S_OK);
    EXPECT_STREQ(reinterpret_cast<char*>(text), c.text);
    // The outputs come in the order uuid, protocol sequence, address, endpoint, options, which
    // matches expected below.
    RPC_CSTR parts[5] = {};
    ASSERT_EQ(rt<RpcStringBindingParseAFn>("RpcStringBindingParseA")(text, &parts[0], &parts[1], &parts[2], &parts[3],
                                                                     &parts[4]),
              RPC_S_OK);
    const char* expected[5] = {c.uuid, c.protseq, c.address, c.endpoint, c.options};
    for (int i = 0; i < 5; ++i) {
      EXPECT_STREQ(reinterpret_cast<char*>(parts[i]), expected[i]) << c.text << " part " << i;
      // Each part is freed as soon as it has been compared.
      rt<RpcStringFreeAFn>("RpcStringFreeA")(&parts[i]);
    }
    rt<RpcStringFreeAFn>("RpcStringFreeA")(&text);
  }
}

// One text names an unsupported sequence. The others break the syntax: one has no colon, one an
// unclosed bracket, and one text after the closing bracket.
TEST_F(Rpc, BindingsOfOtherSequencesOrBadTextsAreRefused) {
  struct Case {
    const char* text;
    RPC_STATUS status;
  } cases[] = {{"ncacn_http:host[80]", RPC_S_PROTSEQ_NOT_SUPPORTED},
               {"no colon", RPC_S_INVALID_STRING_BINDING},
               {"ncacn_ip_tcp:host[4711", RPC_S_INVALID_STRING_BINDING},
               {"ncacn_ip_tcp:host[4711]x", RPC_S_INVALID_STRING_BINDING}};
  for (const Case& c : cases) {
    // The handle is seeded non-null so the test sees a failed parse clear it.
    RPC_BINDING_HANDLE h = reinterpret_cast<RPC_BINDING_HANDLE>(1);
    EXPECT_EQ(rt<RpcBindingFromStringBindingAFn>("RpcBindingFromStringBindingA")(cstr(c.text), &h), c.status) << c.text;
    EXPECT_EQ(h, nullptr);
  }
}

// Each binding is called three ways: procedure 0 of the echo interface, procedure 5 beyond its
// one-entry table, and the unregistered kOther. After the server stops, the first binding no
// longer gets an answer.
TEST_F(Rpc, ServerDispatchesOverBothSequencesAndAnswersFaults) {
  const std::vector<std::string> bindings = serve({"ncacn_ip_tcp", "ncacn_np"});
  // There is one binding per sequence served.
  ASSERT_EQ(bindings.size(), 2u);
  for (const std::string& text : bindings) {
    RPC_BINDING_HANDLE h = binding(text);
    // The status is seeded with -1 so that a status left unset cannot pass as RPC_S_OK.
    RPC_STATUS status = -1;
    const std::string reply = call(h, kEchoClient, 0, "abcdef", &status);
    EXPECT_EQ(status, RPC_S_OK) << text;
    // The array as it went (count, then bytes), reversed by the procedure.
    const std::string sent = std::string("\x06\0\0\0", 4) + "abcdef";
    // The whole marshalled request comes back reversed: "fedcba" followed by the 4 count bytes in
    // reverse, 10 bytes in all.
    EXPECT_EQ(reply, std::string(sent.rbegin(), sent.rend())) << text;
    call(h, kEchoClient, 5, "x", &status);
    EXPECT_EQ(status, RPC_S_PROCNUM_OUT_OF_RANGE);
    call(h, kOther, 0, "x", &status);
    EXPECT_EQ(status, RPC_S_UNKNOWN_IF);
    free(h);
  }
  stopServing();
  // The binding text still parses after the server has stopped; only the call fails.
  RPC_BINDING_HANDLE h = binding(bindings[0]);
  RPC_STATUS status = -1;
  call(h, kEchoClient, 0, "x", &status);
  EXPECT_EQ(status, RPC_S_SERVER_UNAVAILABLE);
  free(h);
}

// Named pipes in a folder deeper than a socket address holds are served
// and reached all the same.
TEST_F(Rpc, NamedPipesOfADeepFolderServe) {
  // Names are appended until the path has at least 200 characters, more than a Unix socket
  // address's path field holds (108 bytes on Linux).
  std::filesystem::path deep = dir_ / "pipes";
  while (deep.string().size() < 200) deep /= "a-folder-of-named-pipes";
  // The folder must exist before the server places its pipes there.
  std::filesystem::create_directories(deep);
  ::setenv("KY_RPC_PIPES", deep.c_str(), 1);
  // The server starts after KY_RPC_PIPES was pointed at the deep folder, while the libraries were
  // already loaded.
  const std::vector<std::string> bindings = serve({"ncacn_np"});
  ASSERT_EQ(bindings.size(), 1u);
  RPC_BINDING_HANDLE h = binding(bindings[0]);
  RPC_STATUS status = -1;
  // "ab" marshals as the count 2 and the two bytes. Reversed, that gives "ba" followed by the
  // count's four bytes in reverse order.
  EXPECT_EQ(call(h, kEchoClient, 0, "ab", &status), std::string("ba\0\0\0\x02", 6));
  EXPECT_EQ(status, RPC_S_OK);
  free(h);
  stopServing();
}

// Counts this process's open descriptors through Linux's /proc. The iterator's own descriptor is
// counted too, which adds the same one to every count.
int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A server lives through many clients: the socket of each one that has
// left is given up, not kept until listening stops (which would run the
// process out of descriptors).
TEST_F(Rpc, ServerGivesUpTheSocketOfEachClientThatLeaves) {
  const std::vector<std::string> bindings = serve({"ncacn_np"});
  ASSERT_EQ(bindings.size(), 1u);
  auto callOnce = [&] {
    RPC_BINDING_HANDLE h = binding(bindings[0]);
    RPC_STATUS status = -1;
    call(h, kEchoClient, 0, "abc", &status);
    EXPECT_EQ(status, RPC_S_OK);
    free(h);
  };
  // A first call before measuring puts into the baseline whatever the server keeps once its first
  // client has come.
  callOnce();
  const int before = openDescriptors();
  for (int i = 0; i < 40; ++i) callOnce();
  int after = openDescriptors();
  // The server may close a departed client's socket a little later, so this waits up to 100 × 20
  // ms, two seconds. The 2 descriptors of slack allow for sockets still closing.
  for (int wait = 0; wait < 100 && after > before + 2; ++wait) {
    usleep(20000);
    after = openDescriptors();
  }
  EXPECT_LE(after, before + 2);
  stopServing();
}

// A client may send many requests before it reads a response (the wire
// allows it). The server waits for the client to make room instead of
// dropping the responses it could not send at once.
TEST_F(Rpc, ServerKeepsEveryResponseForAClientThatReadsLate) {
  // Only the named-pipe sequence is served, so the pipe folder should hold a single socket.
  ASSERT_EQ(serve({"ncacn_np"}).size(), 1u);
  std::string socketPath;
  // Takes the path of the last file in the folder, which is the only one when a single sequence is
  // served.
  for (const auto& file : std::filesystem::directory_iterator(dir_ / "pipes")) socketPath = file.path();
  // A plain Unix stream socket talks to the server directly, bypassing the runtime's client side,
  // so requests can go out without any reply being read.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  const win32::SocketAddress address(socketPath);  // however deep the temporary folder lies
  ASSERT_TRUE(address.valid());
  ASSERT_EQ(::connect(fd, address.get(), address.size()), 0);
  // Requests for an interface nobody serves, each answered by a header alone:
  // far more responses than the socket holds.
  constexpr int kRequests = 2000;
  // Each request is 36 bytes: the tag KYRQ followed by zeros.
  std::string request(36, '\0');
  std::memcpy(&request[0], "KYRQ", 4);
  std::string requests;
  // 2000 × 36 gives 72000 bytes, sent back to back.
  for (int i = 0; i < kRequests; ++i) requests += request;
  // send may take only part of what is offered, so the loop goes on from where it stopped.
  // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
  for (size_t sent = 0; sent < requests.size();) {
    const ssize_t n = ::send(fd, requests.data() + sent, requests.size() - sent, MSG_NOSIGNAL);
    ASSERT_GT(n, 0);
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  usleep(300000);  // the client is busy elsewhere; the server must wait
  std::string answer;
  // Reads to the end of the stream, which can come because the sending side was shut down before
  // the wait. A 20-second stretch with no data fails the test instead of hanging it.
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1);
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // Each response is 16 bytes, so 2000 responses give 32000 bytes.
  ASSERT_EQ(answer.size(), kRequests * 16u);
  for (size_t at = 0; at < answer.size(); at += 16) {
    // Each response starts with the tag KYRS and carries its status at byte 8.
    ASSERT_EQ(answer.compare(at, 4, "KYRS"), 0) << at;
    uint32_t status = 0;
    std::memcpy(&status, &answer[at + 8], 4);
    ASSERT_EQ(status, static_cast<uint32_t>(RPC_S_UNKNOWN_IF)) << at;
  }
  stopServing();
}

// The reply holds a 4-byte count and then the bytes, and MaxCount is the count the caller expects.
// The '-' bytes show whether anything was written, so only the complete, matching reply may change
// them.
TEST_F(Rpc, UnmarshallingStaysInsideTheReply) {
  struct Case {
    std::string reply;
    unsigned long expected;  // the count the caller's memory holds
    RPC_STATUS status;
  } cases[] = {{std::string("\x03\0\0\0xyz", 7), 3, RPC_S_OK},
               {std::string("\x03\0\0\0xy", 6), 3, RPC_X_BAD_STUB_DATA},         // cut short
               {std::string("\xFF\xFF\xFF\x7Fxyz", 7), 3, RPC_X_BAD_STUB_DATA},  // a count beyond the reply
               {std::string("\x02\0\0\0xy", 6), 3, RPC_X_BAD_STUB_DATA},         // another count than expected
               {std::string("\x03\0", 2), 3, RPC_X_BAD_STUB_DATA}};
  // The cases are: count 3 with 3 bytes; count 3 with only 2 bytes; count 0x7FFFFFFF; count 2
  // where 3 is expected; and a count cut to 2 bytes.
  for (const Case& c : cases) {
    std::vector<unsigned char> reply(c.reply.begin(), c.reply.end());
    // Both structures start zeroed. Only the message link, the reply's bounds and the expected
    // count are set.
    RPC_MESSAGE message{};
    MIDL_STUB_MESSAGE m{};
    m.RpcMsg = &message;
    m.Buffer = m.BufferStart = reply.data();
    // BufferEnd bounds every read, and Buffer is where reading starts.
    m.BufferEnd = reply.data() + reply.size();
    m.MaxCount = c.expected;
    unsigned char memory[4] = {'-', '-', '-', '-'};
    // A target that already points at memory, together with fMustAlloc 0, asks for the array to be
    // placed there.
    unsigned char* target = memory;
    rt<NdrConformantArrayUnmarshallFn>("NdrConformantArrayUnmarshall")(&m, &target, nullptr, 0);
    EXPECT_EQ(m.Status, c.status) << c.reply.size();
    // On success "xyz" fills three bytes and the fourth stays '-'. On refusal no byte changes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory), 4), c.status == RPC_S_OK ? "xyz-" : "----");
  }
}

// A string read into the caller's memory fits the size the caller says
// (MaxCount, its terminator counted); one that does not is refused and the
// memory is left as it was. A new block takes any string the reply holds.
TEST_F(Rpc, StringsIntoTheCallersMemoryFitItsSize) {
  // Builds a conformant varying string as marshalled: the maximum count, an offset of 0 and the
  // actual count, 4 bytes each, then the text and its NUL. Both counts include the NUL, so "xy"
  // gives 3, 0, 3, 'x', 'y', 0, 15 bytes in all.
  auto string = [](const std::string& text) {
    const uint32_t n = static_cast<uint32_t>(text.size() + 1);
    std::string counts(12, '\0');
    std::memcpy(&counts[0], &n, 4);
    std::memcpy(&counts[8], &n, 4);
    return counts + text + '\0';
  };
  struct Case {
    std::string reply;
    unsigned long room;
    RPC_STATUS status;
    std::string memory;  // the caller's 4 bytes afterwards
  } cases[] = {{string("xy"), 4, RPC_S_OK, std::string("xy\0-", 4)},
               {string("xyz"), 4, RPC_S_OK, std::string("xyz\0", 4)},
               {string("xyzw"), 4, RPC_X_BAD_STUB_DATA, "----"},
               {string("xy"), 2, RPC_X_BAD_STUB_DATA, "----"},
               {string("x"), 0, RPC_X_BAD_STUB_DATA, "----"}};  // no size said
  // "xy" needs 3 bytes and "xyz" needs 4, both within 4. "xyzw" needs 5 of 4 and "xy" needs 3 of
  // 2. A room of 0 is refused whatever the string.
  for (const Case& c : cases) {
    // The trace shows the text after the 12 count bytes, and the room.
    SCOPED_TRACE(c.reply.substr(12) + " into " + std::to_string(c.room));
    std::vector<unsigned char> reply(c.reply.begin(), c.reply.end());
    RPC_MESSAGE message{};
    MIDL_STUB_MESSAGE m{};
    m.RpcMsg = &message;
    m.Buffer = m.BufferStart = reply.data();
    m.BufferEnd = reply.data() + reply.size();
    m.MaxCount = c.room;
    // The '!' bytes past the caller's 4 reveal any write beyond the size the caller gave.
    unsigned char memory[8] = {'-', '-', '-', '-', '!', '!', '!', '!'};
    unsigned char* target = memory;
    rt<NdrConformantStringUnmarshallFn>("NdrConformantStringUnmarshall")(&m, &target, nullptr, 0);
    EXPECT_EQ(m.Status, c.status);
    // The string goes into the caller's memory, not into a new block.
    EXPECT_EQ(target, memory);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory), 8), c.memory + "!!!!");
    // Into a new block, any string of the reply.
    m.Buffer = reply.data();
    m.Status = RPC_S_OK;
    unsigned char* block = nullptr;
    // fMustAlloc 1 asks for a new block whatever the target holds, so even the strings refused
    // above are read.
    rt<NdrConformantStringUnmarshallFn>("NdrConformantStringUnmarshall")(&m, &block, nullptr, 1);
    EXPECT_EQ(m.Status, RPC_S_OK);
    ASSERT_NE(block, nullptr);
    // The expected string is the bytes after the 12 count bytes, without the trailing NUL.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block)), c.reply.substr(12, c.reply.size() - 13));
    // The block is released with the client stub allocator's free function.
    rt<NdrRpcSmClientFreeFn>("NdrRpcSmClientFree")(block);
  }
}

TEST_F(Rpc, NameServiceAndEndpointMapGiveTheServersBindings) {
  const std::vector<std::string> bindings = serve({"ncacn_ip_tcp", "ncacn_np"});
  RPC_BINDING_VECTOR* vector = nullptr;
  // The server's bindings as a vector, used both for the name-service export and for the endpoint
  // map.
  rt<RpcServerInqBindingsFn>("RpcServerInqBindings")(&vector);
  auto exportA = bind<RpcNsBindingExportAFn>(nameService_, "RpcNsBindingExportA");
  auto* iface = const_cast<RPC_SERVER_INTERFACE*>(&kEcho);
  // Exported under the entry name /.:/ECHO with the default name syntax.
  ASSERT_EQ(exportA(RPC_C_NS_SYNTAX_DEFAULT, cstr("/.:/ECHO"), iface, vector, nullptr), RPC_S_OK);
  // Registered with no object uuids and no annotation.
  ASSERT_EQ(rt<RpcEpRegisterAFn>("RpcEpRegisterA")(iface, vector, nullptr, nullptr), RPC_S_OK);
  // The vector is freed once both uses are done.
  rt<RpcBindingVectorFreeFn>("RpcBindingVectorFree")(&vector);

  RPC_NS_HANDLE context = nullptr;
  ASSERT_EQ(bind<RpcNsBindingImportBeginAFn>(nameService_, "RpcNsBindingImportBeginA")(
                RPC_C_NS_SYNTAX_DEFAULT, cstr("/.:/ECHO"), iface, nullptr, &context),
            RPC_S_OK);
  std::vector<std::string> imported;
  RPC_BINDING_HANDLE h = nullptr;
  // Import goes on until the next call reports anything but RPC_S_OK, which ends the list.
  while (bind<RpcNsBindingImportNextFn>(nameService_, "RpcNsBindingImportNext")(context, &h) == RPC_S_OK) {
    RPC_CSTR text = nullptr;
    rt<RpcBindingToStringBindingAFn>("RpcBindingToStringBindingA")(h, &text);
    imported.push_back(reinterpret_cast<char*>(text));
    rt<RpcStringFreeAFn>("RpcStringFreeA")(&text);
    free(h);
  }
  bind<RpcNsBindingImportDoneFn>(nameService_, "RpcNsBindingImportDone")(&context);
  // The imported texts equal the server's own, in the same order.
  EXPECT_EQ(imported, bindings);
  // This entry was never exported.
  EXPECT_EQ(bind<RpcNsBindingImportBeginAFn>(nameService_, "RpcNsBindingImportBeginA")(
                RPC_C_NS_SYNTAX_DEFAULT, cstr("/.:/NOBODY"), iface, nullptr, &context),
            RPC_S_ENTRY_NOT_FOUND);

  // A binding without its endpoint finds it in the map, and then calls.
  const std::string address = bindings[0].substr(0, bindings[0].find('['));
  // The text up to '[' drops the endpoint, so "ncacn_ip_tcp:host[4711]" gives "ncacn_ip_tcp:host".
  h = binding(address);
  auto resolve = rt<RpcEpResolveBindingFn>("RpcEpResolveBinding");
  // Resolving fills the handle's endpoint from the map entry registered above for kEcho.
  ASSERT_EQ(resolve(h, iface), RPC_S_OK);
  RPC_STATUS status = -1;
  // The resolved handle reaches the server.
  call(h, kEchoClient, 0, "ab", &status);
  EXPECT_EQ(status, RPC_S_OK);
  RPC_BINDING_HANDLE other = binding(address);
  // kOther has no entry in the map.
  EXPECT_EQ(resolve(other, const_cast<RPC_CLIENT_INTERFACE*>(&kOther)), EPT_S_NOT_REGISTERED);
  free(other);

  // No security provider is installed.
  auto authInfo = rt<RpcBindingSetAuthInfoAFn>("RpcBindingSetAuthInfoA");
  // Level 6 is packet privacy. Asking for NTLM authentication fails, since no provider is
  // installed.
  EXPECT_EQ(authInfo(h, nullptr, 6, RPC_C_AUTHN_WINNT, nullptr, 0), RPC_S_UNKNOWN_AUTHN_SERVICE);
  // Level 1 with no authentication service is accepted.
  EXPECT_EQ(authInfo(h, nullptr, 1, RPC_C_AUTHN_NONE, nullptr, 0), RPC_S_OK);
  free(h);
  stopServing();
}

}  // namespace
