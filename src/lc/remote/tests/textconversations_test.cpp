// The Unix, Java and .NET conversations against the test servers on
// loopback: the start-up and Open records field by field, a call of a
// generated function with parameters in and out, the Close record, a
// refusal (shown, or quiet for .NET under run option 60), and a server that
// stalls or dies mid-reply (the time-out, one retry, "*Failed", the output
// fields untouched).
#include <gtest/gtest.h>

#include <string>

#include "KyCallMgr.h"
#include "KyConversationList.h"
#include "KyFncMessage.h"
#include "KyUnixTcpipConversation.h"
#include "KyVMTcpipConversation.h"
#include "remotecaller.h"
#include "remoteenv.h"
#include "servermessages.h"
#include "textservers.h"

namespace {

using kytest::TextServer;

// Each platform fixes the ini section that locate() fills and later cleanup deletes by, the OpSys
// value written there, and whether serve() starts the Unix dispatcher or the VM server.
struct Platform {
  char language;  // of the called function: chooses the system
  const char* location;
  const char* opSys;
  bool unix;
};
// The language character is what the caller passes to the call manager. Unix is the only platform
// with unix set, so it is the only one served by UnixDispatcher.
const Platform kUnix{'H', "RemoteUnix", "HPUX", true}, kJava{'J', "RemoteJava", "JAVAVM", false},
    kDotNet{'#', "RemoteCSharp", "WINCLR", false};

class TextConversations : public kytest::RemoteEnv {
 protected:
  std::string iniText() override { return "[Message Box]\nAS400connection=False\n"; }
  // Writes the connection keys into the platform's section of the test ini, aimed at the loopback
  // server's port. UserId, Password and the Path-based command come back as Unix start-up fields.
  // Environment comes back, right-aligned to 32 characters, in every Java and .NET Open and Call
  // record.
  void locate(const Platform& p, uint16_t port) {
    const std::pair<const char*, std::string> keys[] = {
        {"System", "127.0.0.1"}, {"Port", std::to_string(port)}, {"Timeout", "1"},   {"UserId", "joe"},
        {"Password", "pw"},      {"Path", "/opt/app"},           {"Environment", "Prod"},
        {"OpSys", p.opSys}};
    // Each pair is copied into the binding, so value.c_str() stays valid for the whole write.
    for (auto [key, value] : keys) WritePrivateProfileStringA(p.location, key, value.c_str(), ini_.c_str());
  }
  std::unique_ptr<TextServer> serve(const Platform& p, TextServer::Options options) {
    if (p.unix) return std::make_unique<kytest::UnixDispatcher>(std::move(options));
    return std::make_unique<kytest::VMServer>(std::move(options));
  }
  // A caller of LIB.PGM with one text in and one text in and out.
  std::unique_ptr<kytest::Caller> caller(const Platform& p) {
    // The caller's only parameter list holds input (length 3) and output (length 5). Both are
    // members, so their values carry over from one case to the next.
    auto c = std::make_unique<kytest::Caller>("Pgm", "LIB.PGM", 'E', p.language);
    c->add({"Parms", 'P', "Pgm", 0, {{&input, 'c', 'c', 0, 3, 0, 'B'}, {&output, 'c', 'c', 0, 5, 0, 'B'}}});
    return c;
  }
  void call(kytest::Caller& c) { KyCallMgr::Call(&c, nullptr, nullptr, 1, "LIB.PGM", ""); }
  // The server's answer: the second field's slot says "new".
  static std::string answer(const std::string&, const std::string& data) {
    // Only a 14-byte request is rewritten: its last 8 bytes become the second field's slot. A
    // request of any other length is echoed unchanged, and the output then keeps its old text. The
    // explicit length keeps the embedded NULs, which a plain const char* constructor would stop
    // at.
    std::string reply = data;
    if (reply.size() == 14) reply.replace(6, 8, std::string("\0\0new\0\0\0", 8));
    return reply;
  }
  // This is the call manager's list of open conversations. Deleting a location from it is what
  // sends the Close record.
  KyConversationList* conversations() { return context_->GetCallMgr()->GetConversationList(); }
  static std::string user() {
    // If GetUserNameA fails, the zero-filled buffer yields an empty name. The Open record then
    // holds 255 spaces.
    char name[256] = {};
    DWORD size = sizeof name;
    GetUserNameA(name, &size);
    return name;
  }

  // Tests reset output before each call, so a failed call shows up as the field keeping its
  // earlier text.
  KyCharFld input{"in"}, output{"old"};
};

TEST_F(TextConversations, UnixDispatcherStartsUpAndAnswersACall) {
  TextServer::Options options;
  options.handler = answer;
  auto server = serve(kUnix, options);
  locate(kUnix, server->port());
  auto c = caller(kUnix);
  call(*c);
  // A status of one space means success. ASSERT stops the test before the field checks can
  // mislead.
  ASSERT_STREQ(c->status(), " ");
  EXPECT_STREQ(output, "new");
  EXPECT_STREQ(input, "in");
  const std::vector<std::string> fields = server->fields();
  ASSERT_EQ(fields.size(), 5u);
  // The two ports the host called back on, then user, password, command.
  EXPECT_NE(std::stoi(fields[0]), 0);
  EXPECT_NE(std::stoi(fields[1]), std::stoi(fields[0]));
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 2, fields.end()),
            (std::vector<std::string>{"joe", "pw", "/opt/app/dispatch"}));
  // The Unix server sees the bare program name, while the Java and .NET servers see LIB.PGM.
  EXPECT_EQ(server->programs(), std::vector<std::string>{"PGM"});
  EXPECT_TRUE(boxes().empty());
}

TEST_F(TextConversations, UnixCommandJoinsPathAndProgram) {
  struct Case {
    const char *path, *program, *command;
  } cases[] = {{"/usr/zunt/bin/", "dispatch", "/usr/zunt/bin/dispatch"},
               {"/opt/app", "dispatch", "/opt/app/dispatch"},
               {"", "dispatch", "/dispatch"}};
  // Command joins path and program with exactly one '/'. A trailing slash is not doubled, and an
  // empty path still gives a leading '/'.
  for (const Case& c : cases) EXPECT_EQ(KyUnixTcpipConversation::Command(c.path, c.program), c.command) << c.path;
  const std::string longPath(300, 'p');
  // The joined command is capped at 255 characters: a 300-character path plus "x" yields 255.
  EXPECT_EQ(KyUnixTcpipConversation::Command(longPath.c_str(), "x").size(), 255u);
}

TEST_F(TextConversations, JavaAndDotNetOpenCallAndClose) {
  for (const Platform& p : {kJava, kDotNet}) {
    TextServer::Options options;
    options.handler = answer;
    auto server = serve(p, options);
    locate(p, server->port());
    // The encoding comes back right-aligned in a 30-character field: 24 spaces plus "Cp1252".
    WritePrivateProfileStringA(p.location, "Client Encoding", "Cp1252", ini_.c_str());
    output.PutText("old");
    auto c = caller(p);
    call(*c);
    ASSERT_STREQ(c->status(), " ") << p.location;
    EXPECT_STREQ(output, "new");
    // No second Open record is expected below, so this call travels on the conversation opened by
    // the first.
    call(*c);  // the open conversation serves the next call
    EXPECT_STREQ(c->status(), " ");
    conversations()->Delete(p.location);  // the Close record goes with the conversation
    EXPECT_TRUE(server->closed());
    // The environment field is 32 characters wide: 28 spaces plus "Prod".
    const std::string environment = std::string(28, ' ') + "Prod";
    // Record layout: "C", the version field, the encoding, the 9-wide "Open" keyword, the
    // environment and the 255-wide right-aligned user. Each call then adds its keyword, the
    // environment and two 9-digit numbers, the second being the 14-byte length answer() checks.
    const std::vector<std::string> expected = {
        "C", "v2721000", std::string(24, ' ') + "Cp1252", "Open     ", environment,
        std::string(255 - user().size(), ' ') + user(),
        "Call     ", environment, "000000007", "000000014",
        "Call     ", environment, "000000007", "000000014",
        "Close    "};
    EXPECT_EQ(server->fields(), expected) << p.location;
    EXPECT_EQ(server->programs(), (std::vector<std::string>{"LIB.PGM", "LIB.PGM"}));
    EXPECT_TRUE(boxes().empty());
    // The remote info for this location is dropped so the next platform starts without it.
    context_->GetCallMgr()->GetRemoteInfoList()->Delete(p.location);
  }
}

TEST_F(TextConversations, RefusalShowsTheServersLineUnlessQuiet) {
  const std::string refusal = "ACCESS DENIED\r";
  struct Case {
    Platform platform;
    bool quiet;
    bool lineShown;
  } cases[] = {{kUnix, false, true}, {kJava, false, true}, {kJava, true, true}, {kDotNet, false, true},
               {kDotNet, true, false}};
  kytest::ServerMessages messages;  // the transport's reports
  for (const Case& c : cases) {
    context_->GetRunOptions()->SetBoolOption(60, c.quiet);
    TextServer::Options options;
    options.refusal = refusal;
    // Whatever the refusal point, every case expects the same end state: status *Failed, the
    // output untouched, no call handled by the server and no conversation left open.
    options.refuseAtAnswer = 2;
    auto server = serve(c.platform, options);
    locate(c.platform, server->port());
    output.PutText("old");
    auto cl = caller(c.platform);
    call(*cl);
    EXPECT_STREQ(cl->status(), "*Failed") << c.platform.location;
    EXPECT_STREQ(output, "old");
    EXPECT_EQ(server->calls(), 0);
    const std::vector<std::string> shown = boxes();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "ACCESS DENIED"), c.lineShown ? 1 : 0)
        << c.platform.location << " quiet " << c.quiet;
    // A refused start leaves nothing in the conversation list, so no Close is sent.
    EXPECT_EQ(conversations()->GetCount(), 0);
    context_->GetCallMgr()->GetRemoteInfoList()->Delete(c.platform.location);
    // Reports are taken after each case so they are not carried into the next.
    messages.take();
  }
}

TEST_F(TextConversations, StalledOrDeadServerFailsAfterOneRetry) {
  context_->GetRunOptions()->SetBoolOption(60, 1);  // no connection boxes
  kytest::ServerMessages messages;                   // the transport's reports
  for (const Platform& p : {kUnix, kJava, kDotNet}) {
    // Each platform is tried with a reply that never comes and with a connection closed partway
    // through the reply.
    for (TextServer::Reply reply : {TextServer::Reply::Stall, TextServer::Reply::CloseMidReply}) {
      TextServer::Options options;
      options.handler = answer;
      options.reply = reply;
      // The first call is answered normally; from the second call on, the reply breaks.
      options.replyFromCall = 2;
      auto server = serve(p, options);
      locate(p, server->port());
      output.PutText("old");
      auto c = caller(p);
      call(*c);
      ASSERT_STREQ(c->status(), " ") << p.location;
      output.PutText("before");
      call(*c);  // breaks; the retry opens a new conversation, whose call breaks too
      EXPECT_STREQ(c->status(), "*Failed") << p.location;
      EXPECT_STREQ(output, "before");
      // Two sessions and three calls: the good call, the broken call, and the retry's broken call
      // on a fresh conversation.
      EXPECT_EQ(server->sessions(), 2) << p.location;
      EXPECT_EQ(server->calls(), 3);
      conversations()->Delete(p.location);
      context_->GetCallMgr()->GetRemoteInfoList()->Delete(p.location);
      // Both are called only for their effect here; their results are discarded.
      boxes();
      messages.take();
    }
  }
}

}  // namespace
