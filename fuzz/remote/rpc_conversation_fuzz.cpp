// The Windows RPC conversation of a generated function's remote call, over
// the layer's RPCRT4.DLL and RPCNS4.DLL, with two outside inputs of
// arbitrary bytes: the name service's file (written by the dispatchers
// that export themselves, or by anyone: the entry's string bindings, the
// endpoint map) and the dispatcher's answers (a named-pipe peer answering
// every connection with them, replypeer.h); or, by the first byte, an
// answer of arbitrary bytes read by the NDR routines a client stub reads a
// reply with: conformant strings (into a new block or into the caller's
// memory of a given size), conformant arrays and context handles.
//
// Input: byte 0 bit 0 chooses the NDR reply. Else bytes 1-2 give the
// length of the name-service text that follows, the rest is what the
// dispatcher answers. TCP bindings are turned into a protocol sequence
// nothing carries, so that the target makes no connection to the network.
//
// Nothing may read or write outside a reply, a buffer or the caller's
// memory; a call that fails leaves the parameters as they were; an NDR
// routine that refuses sets a failing status and writes nothing.
#include <internal/kernel/scratchdir.h>
#include <internal/kernel/socketaddress.h>
#include <rpc.h>
#include <windows.h>

#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KyCallMgr.h"
#include "KyConversationList.h"
#include "../../bench/common/benchapp.h"
#include "../../src/lc/remote/tests/remotecaller.h"
#include "../common/replypeer.h"
#include "../common/require.h"

namespace {

template <typename Fn>
Fn entry(HMODULE module, const char* name) {
  auto* function = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  require(function != nullptr);
  return function;
}

// The pipe's socket, however deep the temporary folder lies.
int pipeListener(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const win32::SocketAddress address(path);
  require(fd >= 0 && address.valid());
  require(::bind(fd, address.get(), address.size()) == 0 && ::listen(fd, 8) == 0);
  return fd;
}

struct Fixture {
  kytest::ScratchDir dir;
  HMODULE runtime = nullptr, nameService = nullptr;
  std::unique_ptr<kyfuzz::ReplyPeer> dispatcher;
  std::unique_ptr<kybench::BenchApp> app;
  KyCharFld input{"in"}, output{"old"};
  std::unique_ptr<kytest::Caller> caller;

  Fixture() {
    ::setenv("KY_RPC_NAMESERVICE", (dir / "RPCNS.INI").c_str(), 1);
    ::setenv("KY_RPC_PIPES", dir.str().c_str(), 1);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (kybench::binDirectory() + ":" + (path ? path : "")).c_str(), 1);
    // Loaded for the fuzzer's life: libraries unloaded with the last
    // conversation would take their coverage counters with them.
    runtime = LoadLibraryA("RPCRT4.DLL");
    nameService = LoadLibraryA("RPCNS4.DLL");
    require(runtime && nameService);
    dispatcher = std::make_unique<kyfuzz::ReplyPeer>(pipeListener(dir / "kyfuzz"));
    app = std::make_unique<kybench::BenchApp>("rpc_conversation_fuzz",
                                              "[RemoteWinNT]\nOpSys=WINNT\nTimeout=2\nRpcBindDynamic=True\n");
    caller = std::make_unique<kytest::Caller>("Pgm", "LIB.PGM", 'E', 'N');
    caller->add({"Parms", 'P', "Pgm", 0, {{&input, 'c', 'c', 0, 3, 0, 'B'}, {&output, 'c', 'c', 0, 5, 0, 'B'}}});
  }
};

Fixture* fixture;

void throughConversation(const std::string& names, const std::string& answers) {
  std::string file = names;
  for (size_t at = 0; (at = file.find("ncacn_ip_tcp", at)) != std::string::npos;) file.replace(at, 12, "ncacn_ip_xxx");
  fixture->dir.write("RPCNS.INI", file);
  fixture->dispatcher->start(answers);
  fixture->input.PutText("in");
  fixture->output.PutText("old");
  KyCallMgr::Call(fixture->caller.get(), nullptr, nullptr, 1, "LIB.PGM", "");
  if (std::string(fixture->caller->status()) != " ") {
    require(std::string(fixture->input) == "in" && std::string(fixture->output) == "old");
  }
  // The conversation closes its context at the dispatcher, then goes.
  KyCallMgr* calls = KyCallMgr::GetCallMgr();
  calls->GetCallList()->DropLocation("RemoteWinNT");
  calls->GetConversationList()->Delete("RemoteWinNT");
  calls->GetRemoteInfoList()->Delete("RemoteWinNT");
  fixture->dispatcher->end();
}

// The reply read as a stub reads one: the bytes choose the routines.
void throughNdr(const uint8_t* data, size_t size) {
  HMODULE rt = fixture->runtime;
  std::vector<unsigned char> reply(data, data + size);
  RPC_MESSAGE message{};
  message.Buffer = reply.data();
  message.BufferLength = static_cast<unsigned int>(reply.size());
  message.DataRepresentation = NDR_LOCAL_DATA_REPRESENTATION;
  MIDL_STUB_MESSAGE stub{};
  stub.RpcMsg = &message;
  stub.Buffer = stub.BufferStart = reply.data();
  stub.BufferEnd = reply.data() + reply.size();
  NDR_CCONTEXT context = nullptr;
  for (size_t step = 0; step < 8 && stub.Status == RPC_S_OK && stub.Buffer < stub.BufferEnd; ++step) {
    const unsigned char choice = *stub.Buffer;
    stub.Buffer += 1;
    unsigned char* const before = stub.Buffer;
    const size_t room = 1 + choice % 16;
    switch (choice >> 4 & 3) {
      case 0: {  // a string into a new block
        unsigned char* text = nullptr;
        entry<NdrConformantStringUnmarshallFn>(rt, "NdrConformantStringUnmarshall")(&stub, &text, nullptr, 1);
        require((stub.Status == RPC_S_OK) == (text != nullptr));
        if (text) require(std::strlen(reinterpret_cast<char*>(text)) < static_cast<size_t>(stub.Buffer - before));
        std::free(text);
        break;
      }
      case 1: {  // a string into the caller's memory of `room` bytes
        std::vector<unsigned char> memory(room, 0x5A);
        unsigned char* into = memory.data();
        stub.MaxCount = room;
        entry<NdrConformantStringUnmarshallFn>(rt, "NdrConformantStringUnmarshall")(&stub, &into, nullptr, 0);
        require(into == memory.data());
        if (stub.Status != RPC_S_OK)
          for (unsigned char b : memory) require(b == 0x5A);
        break;
      }
      case 2: {  // an array into the caller's memory of `room` bytes
        std::vector<unsigned char> memory(room, 0x5A);
        unsigned char* into = memory.data();
        stub.MaxCount = room;
        entry<NdrConformantArrayUnmarshallFn>(rt, "NdrConformantArrayUnmarshall")(&stub, &into, nullptr, 0);
        require(into == memory.data());
        if (stub.Status != RPC_S_OK)
          for (unsigned char b : memory) require(b == 0x5A);
        break;
      }
      default:
        entry<NdrClientContextUnmarshallFn>(rt, "NdrClientContextUnmarshall")(&stub, &context, nullptr);
        break;
    }
    require(stub.Buffer >= stub.BufferStart && stub.Buffer <= stub.BufferEnd);
  }
  if (context) entry<RpcSsDestroyClientContextFn>(rt, "RpcSsDestroyClientContext")(&context);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  fixture = new Fixture;
  std::atexit([] { delete fixture; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16 * 1024) return 0;
  if (data[0] & 1) {
    throughNdr(data + 1, size - 1);
    return 0;
  }
  if (size < 3) return 0;
  const size_t length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  throughConversation(std::string(reinterpret_cast<const char*>(data + 3), length),
                      std::string(reinterpret_cast<const char*>(data + 3 + length), size - 3 - length));
  return 0;
}
