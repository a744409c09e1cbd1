// What an APPC partner of arbitrary bytes sends over the wire of the
// layer's e32appc.dll (its allocation return code, then frames of data
// records, the turn and program errors), read in two ways: by the verbs
// themselves, a receive of a length the input chooses at a time, waiting
// or not; and by the AS/400 APPC conversation carrying a generated
// function's remote call, whose reply fills the parameters of every AS/400
// form. The partner is a loopback peer that answers each connection with
// the input (replypeer.h).
//
// Nothing may read or write outside a buffer; a receive gives at most the
// length asked for and answers a known kind of what it received; every
// wait ends (the partner's end ends it); a call whose reply is refused
// leaves the parameters as they were.
#include <e32appc.h>
#include <internal/kernel/scratchdir.h>
#include <windows.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KyAppcConversation.h"
#include "KyRemoteCall.h"
#include "../../bench/common/benchapp.h"
#include "../../src/lc/remote/tests/remotecaller.h"
#include "../common/replypeer.h"
#include "../common/require.h"

namespace {

template <typename Fn>
Fn verb(HMODULE module, const char* name) {
  auto* function = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  require(function != nullptr);
  return function;
}

// A listening socket on 127.0.0.1; its port in *port.
int loopbackListener(uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  require(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(fd, 8) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0);
  *port = ntohs(address.sin_port);
  return fd;
}

struct Fixture {
  kytest::ScratchDir dir;
  std::unique_ptr<kyfuzz::ReplyPeer> partner;
  HMODULE library = nullptr;
  std::unique_ptr<kybench::BenchApp> app;
  kytest::EveryForm form;
  std::unique_ptr<kytest::Caller> caller;

  Fixture() {
    uint16_t port = 0;
    partner = std::make_unique<kyfuzz::ReplyPeer>(loopbackListener(&port));
    const std::string config = dir / "APPC.INI";
    ::setenv("KY_APPC_CONFIG", config.c_str(), 1);
    WritePrivateProfileStringA("Partners", "AS400A", ("127.0.0.1:" + std::to_string(port)).c_str(), config.c_str());
    WritePrivateProfileStringA("Default", "UserId", "joe", config.c_str());
    WritePrivateProfileStringA("Default", "Timeout", "1", config.c_str());
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (kybench::binDirectory() + ":" + (path ? path : "")).c_str(), 1);
    // Loaded for the fuzzer's life: a library unloaded with the last
    // conversation would take its coverage counters with it.
    library = LoadLibraryA("e32appc.dll");
    require(library != nullptr);
    app = std::make_unique<kybench::BenchApp>(
        "appc_wire_fuzz",
        "[Remote]\nOpSys=AS400\nProtocol=APPC\nSystem=as400a\nLibrary=ZUNT\nProgram=YKYSYRPC\nTimeout=1\n");
    caller = std::make_unique<kytest::Caller>("Pgm", "LIB.PGM", 'E');
    form.addTo(*caller);
  }
};

Fixture* fixture;

// The verbs on their own: allocation, a record and the turn sent, then
// receives of `chunk` bytes (0: none) until one fails or the partner ends.
void throughVerbs(uint8_t mode) {
  HMODULE m = fixture->library;
  ULONG id = 0;
  const USHORT allocated = verb<EHNAPPC_AllocateFn>(m, "EHNAPPC_Allocate")(nullptr, 4096, 1, 0, "AS400A",
                                                                          "ZUNT/PGM", 0, nullptr, &id);
  if (allocated != APPC_OK) {
    require(id == 0);
    return;
  }
  UCHAR requestToSend = 0;
  verb<EHNAPPC_SendDataFn>(m, "EHNAPPC_SendData")(nullptr, id, 5, "hello", &requestToSend);
  verb<EHNAPPC_PrepareToReceiveFn>(m, "EHNAPPC_PrepareToReceive")(nullptr, id);
  auto receive = verb<EHNAPPC_ReceiveFn>(m, mode & 1 ? "EHNAPPC_ReceiveAndWait" : "EHNAPPC_ReceiveImmediate");
  const USHORT chunk = static_cast<USHORT>((mode >> 1) * 37 % 300);
  for (int i = 0; i < 200; ++i) {
    std::vector<char> buffer(chunk ? chunk : 1, '\x5A');
    UCHAR what = 0xEE;
    USHORT received = 0xEEEE;
    const USHORT code = receive(nullptr, id, 1, chunk, chunk ? buffer.data() : nullptr, &what, &requestToSend,
                                &received);
    if (code == APPC_UNSUCCESSFUL && !(mode & 1)) continue;  // nothing whole yet
    if (code != APPC_OK) break;
    require(received <= chunk);
    require(what == APPC_WR_DATA || what == APPC_WR_DATA_COMPLETE || what == APPC_WR_SEND);
  }
  require(verb<EHNAPPC_DeallocateFn>(m, "EHNAPPC_Deallocate")(nullptr, id, 0) == APPC_OK);
}

// A generated function's call over the conversation.
void throughConversation() {
  kytest::EveryForm& form = fixture->form;
  form.code.PutText("K1");
  form.name.PutText("abc");
  KyAppcConversation conversation("Remote");
  require(conversation.IsUsable());
  KyRemoteCall call(&conversation, fixture->caller.get(), "Pgm");
  if (!call.Execute()) require(std::string(form.name) == "abc");
  require(std::string(form.code) == "K1");  // input only: never read back
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  fixture = new Fixture;
  std::atexit([] {
    delete fixture;
    fixture = nullptr;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16 * 1024) return 0;
  fixture->partner->start(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (data[0] & 0x80)
    throughConversation();
  else
    throughVerbs(data[0]);
  fixture->partner->end();
  return 0;
}
