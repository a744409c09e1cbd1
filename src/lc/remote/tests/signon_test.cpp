// The AS/400 conversation against the test AS/400 server on loopback: the
// sign-on record, one and two connections, refused and expired sign-ons,
// status lines kept under run option 60, and calls that the server stalls,
// cuts or answers with garbage.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "KyAS400TcpipConversation.h"
#include "KyCallMgr.h"
#include "KyFncMessage.h"
#include "KyRemote400Info.h"
#include "as400server.h"
#include "remoteenv.h"
#include "servermessages.h"

#include <cctype>

namespace {

using kytest::As400Server;

// Each test runs a fresh As400Server on a loopback port and points location AS1 at it.
class SignOn : public kytest::RemoteEnv {
 protected:
  // An AS/400 location AS1 on the server's port with user joe and a stored
  // password.
  KyRemote400Info* location(uint16_t port, const char* jobDescription = "") {
    KyCallMgr::GetCallMgr()->GetRemoteInfoList()->Delete("AS1");  // read anew with this server's port
    const std::string section = "RMT_LOC: AS1";
    WritePrivateProfileStringA(section.c_str(), "System", "127.0.0.1", ini_.c_str());
    WritePrivateProfileStringA(section.c_str(), "OpSys", "AS400", ini_.c_str());
    WritePrivateProfileStringA(section.c_str(), "UserId", "joe", ini_.c_str());
    WritePrivateProfileStringA(section.c_str(), "Port", std::to_string(port).c_str(), ini_.c_str());
    // Timeout=1 keeps the failure cases quick.
    WritePrivateProfileStringA(section.c_str(), "Timeout", "1", ini_.c_str());
    WritePrivateProfileStringA(section.c_str(), "Job Description", jobDescription, ini_.c_str());
    // Switches off the sign-on dialogs, so a failed sign-on gives up instead of waiting for input.
    WritePrivateProfileStringA("Message Box", "AS400connection", "False", ini_.c_str());
    auto* info = static_cast<KyRemote400Info*>(KyRemoteInfo::Create("AS1", 'A', 0));
    // A fresh scattered form is stored; the sign-on tests read it back with GetPassword(0, 0).
    info->SetPassword("secret", 0, 0);
    return info;
  }
  // A 76-byte call header announcing `data`, then the data.
  static std::string block(const std::string& data) {
    std::string b(76, '\0');
    const uint32_t n = static_cast<uint32_t>(data.size());
    // Bytes 72 to 75 hold the data length, most significant first; for "ping" n is 4 and only
    // b[75] is non-zero.
    b[72] = char(n >> 24), b[73] = char(n >> 16), b[74] = char(n >> 8), b[75] = char(n);
    return b + data;
  }
  // One call on an allocated conversation: the reply or "" on failure.
  static std::string call(KyConversation* conversation, const std::string& data, size_t replySize) {
    const std::string b = block(data);
    // Every failing step returns "", so a caller cannot tell which step broke.
    if (!conversation->SendData(b.data(), static_cast<int>(b.size()), "PGM")) return "";
    if (!conversation->PrepareToReceive()) return "";
    // The buffer is exactly replySize, so callers must know the reply's size in advance.
    std::string reply(replySize, '\0');
    return conversation->ReceiveData(reply.data(), static_cast<int>(replySize)) ? reply : "";
  }
};

TEST_F(SignOn, TheRecordCarriesUserPasswordAndJobDescription) {
  As400Server server({});
  KyRemote400Info* info = location(server.port());
  KyConversation* conversation = KyConversation::GetConversation("AS1", 'A', 1);
  ASSERT_NE(conversation, nullptr) << (boxes().empty() ? "" : boxes()[0]);
  const std::string record = server.signOn();
  // A 19-byte prefix, a 10-byte user, two 320-byte halves of the form, 2 bytes for a new password
  // and 29 for the job description: 700 bytes.
  ASSERT_EQ(record.size(), 19u + 10 + 320 + 320 + 2 + 29);
  EXPECT_EQ(record.substr(0, 19), ebcdic("          072120000"));
  // The user id arrives upper-cased, converted and padded with zero bytes to ten.
  EXPECT_EQ(record.substr(19, 10), ebcdic("JOE") + std::string(7, '\0'));
  // The 640-character form of the stored password, in upper-case hex.
  const std::string form = info->GetPassword(0, 0).c_str();
  std::string upperForm = form;
  // The form is stored as lower-case hex; the record carries it upper-cased, each half converted
  // to the host's code.
  for (char& c : upperForm) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(record.substr(29, 320), ebcdic(upperForm.substr(0, 320)));
  EXPECT_EQ(record.substr(349, 320), ebcdic(upperForm.substr(320)));
  EXPECT_EQ(record.substr(669, 2), std::string(2, '\0')) << "no new password: two single zero bytes";
  EXPECT_EQ(record.substr(671), ebcdic(" ") + std::string(28, '\0')) << "an empty job description";
  EXPECT_TRUE(boxes().empty());
}

// A stored form made by hand (bytes C1 C2 at data positions 5 and 9): the
// record carries it as it is, upper-cased, in the host's code.
TEST_F(SignOn, TheRecordCarriesTheStoredFormAsItIs) {
  As400Server server({});
  KyRemote400Info* info = location(server.port());
  std::string data(320, '0');
  data.replace(10, 2, "c1");
  data.replace(18, 2, "c2");
  const std::string table = "020509" + std::string(314, '0');
  // An already scattered 640-character form is taken as given, not scattered again.
  info->SetPassword((data + table).c_str(), 0, 0);
  KyConversation* conversation = KyConversation::GetConversation("AS1", 'A', 1);
  ASSERT_NE(conversation, nullptr) << (boxes().empty() ? "" : boxes()[0]);
  const std::string record = server.signOn();
  ASSERT_EQ(record.size(), 19u + 10 + 320 + 320 + 2 + 29);
  // Indices 10 and 18 of the first half carry C1 and C2, upper-cased, among zeros.
  EXPECT_EQ(record.substr(29, 320), ebcdic(std::string(10, '0') + "C1" + std::string(6, '0') + "C2" + std::string(300, '0')));
  EXPECT_EQ(record.substr(349, 320), ebcdic("020509" + std::string(314, '0')));
}

TEST_F(SignOn, OneOrThreeConnectionsCarryCalls) {
  // One pass with a single connection, one with two, each against a new server.
  for (bool two : {false, true}) {
    As400Server::Options options;
    options.twoConnections = two;
    // The handler answers with re: plus the data, seven bytes for four.
    options.handler = [](const std::string&, const std::string& data) { return "re:" + data; };
    As400Server server(options);
    // qgpl/myjobd is split at the slash and upper-cased into library QGPL and name MYJOBD.
    location(server.port(), "qgpl/myjobd");
    KyConversation* conversation = KyConversation::GetConversation("AS1", 'A', 1);
    ASSERT_NE(conversation, nullptr) << two;
    auto* as400 = static_cast<KyAS400TcpipConversation*>(conversation);
    EXPECT_EQ(as400->IsSingleConnection(), two ? 0 : 1);
    EXPECT_STREQ(as400->GetJobDescriptionLibrary(), "QGPL");
    EXPECT_STREQ(as400->GetJobDescriptionName(), "MYJOBD");
    EXPECT_EQ(call(conversation, "ping", 7), "re:ping") << two;
    EXPECT_EQ(call(conversation, "more", 7), "re:more") << two;
    EXPECT_EQ(server.calls(), 2);
    // Pop drops AS1's conversation so the next pass opens a new one on the new server.
    KyCallMgr::GetCallMgr()->GetConversationList()->Pop("AS1");
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(SignOn, RefusedAndExpiredSignOnsAreGivenUp) {
  struct Case {
    const char* what;
    std::string status;
    // The status arrives in the host's code ending in CR; the kept status is its text without the
    // CR.
    const char* kept;
  } cases[] = {
      {"refused", ebcdic("CPF1120 User not valid") + "\r", "CPF1120 User not valid"},
      {"expired", ebcdic("CPF22E4 Password expired") + "\r", "CPF22E4 Password expired"},
  };
  kytest::ServerMessages messages;
  for (const Case& c : cases) {
    As400Server::Options options;
    options.signOnStatus = c.status;
    As400Server server(options);
    location(server.port());
    // A conversation of its own, so its last status can be read after Allocate fails.
    KyAS400TcpipConversation conversation("AS1");
    EXPECT_EQ(conversation.Allocate(), 0) << c.what;
    EXPECT_STREQ(conversation.GetLastStatus(), c.kept) << c.what;
    // The server's line in a box; the conversation's report in its dialog.
    EXPECT_EQ(boxes(), (std::vector<std::string>{c.kept})) << c.what;
    // The dialog shows message 57449 followed by a blank and UNSUCCESSFUL.
    EXPECT_EQ(messages.take(), (std::vector<std::string>{message(57449) + " UNSUCCESSFUL"})) << c.what;
  }
}

TEST_F(SignOn, RunOption60SilencesTheBoxesButKeepsTheStatus) {
  // With option 60 on, the failed sign-on shows no box, yet its status is still kept.
  context_->GetRunOptions()->SetBoolOption(60, 1);
  As400Server::Options options;
  // A 308-character status, of which the first 255 characters are kept.
  options.signOnStatus = ebcdic("CPF22E4 " + std::string(300, 'x')) + "\r";
  As400Server server(options);
  location(server.port());
  KyAS400TcpipConversation conversation("AS1");
  EXPECT_EQ(conversation.Allocate(), 0);
  EXPECT_EQ(std::string(conversation.GetLastStatus()), ("CPF22E4 " + std::string(300, 'x')).substr(0, 255));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SignOn, CallsThatTheServerBreaksFail) {
  kytest::ServerMessages messages;  // the transport's reports of the broken calls
  struct Case {
    const char* what;
    As400Server::Reply reply;
    bool two;
  } cases[] = {
      {"stalls", As400Server::Reply::Stall, false},
      {"closes mid-reply", As400Server::Reply::CloseMidReply, false},
      {"answers garbage", As400Server::Reply::Garbage, false},
      {"reports on the message connection", As400Server::Reply::StatusLine, true},
  };
  for (const Case& c : cases) {
    As400Server::Options options;
    options.reply = c.reply;
    options.twoConnections = c.two;
    // Each call expects 64 bytes back, and each case breaks that reply in its own way.
    options.handler = [](const std::string&, const std::string&) { return std::string(64, 'r'); };
    As400Server server(options);
    location(server.port());
    KyConversation* conversation = KyConversation::GetConversation("AS1", 'A', 1);
    ASSERT_NE(conversation, nullptr) << c.what;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(call(conversation, "ping", 64), "") << c.what;
    // Timeout=1 from location() bounds each failure; ten seconds is the limit allowed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
    // A broken call also leaves the conversation unallocated.
    EXPECT_FALSE(conversation->IsAllocated()) << c.what;
    KyCallMgr::GetCallMgr()->GetConversationList()->Pop("AS1");
    boxes();
    // take() forgets this case's reports so they do not count in the next case.
    messages.take();
  }
}

}  // namespace
