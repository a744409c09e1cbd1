// The content of a large object that lies at a peer, fetched over a
// conversation one "*KyGetLobPiece" call a piece (into memory or by way of
// a file) and sent back one "*KyPutLobPiece" call a piece, where the
// peer's answers are arbitrary bytes: each call's reply is the next bytes
// of the input, as long as the call's data, framed as the platform the
// first byte chooses frames every call (AS/400, Unix, Java, .NET); the
// second byte sets the piece size.
//
// Nothing may read or write outside a piece, a reply or the content; every
// transfer ends (the content cannot outgrow what the peer sent); a fetch
// that fails leaves no content, one that succeeds has the length it says.
#include <internal/kernel/scratchdir.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "KyCallMgr.h"
#include "KyConversationList.h"
#include "KyLobManager.h"
#include "KyRemoteLobCall.h"
#include "../../bench/common/benchapp.h"
#include "../../src/lc/remote/tests/remotecaller.h"
#include "../common/require.h"

namespace {

struct Fixture {
  kytest::ScratchDir dir;
  std::unique_ptr<kybench::BenchApp> app;
  Fixture() {
    ::setenv("TMP", dir.str().c_str(), 1);
    app = std::make_unique<kybench::BenchApp>("lob_network_fuzz", "[Message Box]\nAS400connection=False\n");
  }
};

Fixture* fixture;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  fixture = new Fixture;
  std::atexit([] { delete fixture; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 16 * 1024) return 0;
  const char platform = "AU#J"[data[0] % 4];
  const int way = data[0] >> 2 & 3;
  KySetLobPieceSize(1 + data[1]);
  const std::string replies(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t at = 0, delivered = 0;  // the bytes read from the input; those the peer sent
  auto* conversation = new kytest::ScriptedConversation(platform);
  conversation->reply = [&](const std::string& sent) {
    const size_t length = conversation->replyLength(sent);
    std::string reply = replies.substr(std::min(at, replies.size()), length);
    at += length;
    if (reply.empty()) return reply;  // the peer has gone quiet
    reply.resize(length, '\0');  // a reply of the length asked for, the input's bytes first
    delivered += length;
    return reply;
  };
  KyCallMgr* calls = KyCallMgr::GetCallMgr();
  calls->GetConversationList()->Push("Scripted", conversation);
  {
    KyLobManager fetched;
    fetched.AttachNetwork(conversation);
    int ok = 0;
    if (way == 0) {
      ok = fetched.GetData() != nullptr;
    } else if (way == 1) {
      ok = fetched.SetFile(nullptr);
    } else {
      KyLobManager sent;
      sent.SetData(300, std::string(300, 'x').data());
      ok = sent.PutToNetwork(conversation);
    }
    if (ok && way < 2) {
      require(fetched.GetLength() >= 0 && static_cast<size_t>(fetched.GetLength()) <= delivered);
      require(fetched.GetData() != nullptr || fetched.GetLength() == 0);
    }
  }
  calls->GetConversationList()->Delete("Scripted");
  KySetLobPieceSize(5000);
  return 0;
}
