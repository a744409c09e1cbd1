// Remote-location records: keys and defaults per platform, the platform
// default sections written back, Create's registry and messages, and the
// stored password forms.
#include <gtest/gtest.h>

#include <string>

#include "KyCallMgr.h"
#include "KyPasswordScatter.h"
#include "KyRemote400Info.h"
#include "KyRemoteTcpipInfo.h"
#include "KyRemoteVMInfo.h"
#include "KyRemoteWinNTInfo.h"
#include "remoteenv.h"

namespace {

// Every test starts from this ini text: HOST1 overrides four AS/400 keys, APPC1 asks for the APPC
// protocol, and UX1 has a plain password and a path but no OpSys key.
class Locations : public kytest::RemoteEnv {
 protected:
  std::string iniText() override {
    return "[RMT_LOC: HOST1]\nSystem=as400.example\nOpSys=AS400\nUserId=JOE\nPort=4000\nCode Page=171\n"
           "[RMT_LOC: APPC1]\nSystem=h\nProtocol=APPC\n"
           "[RMT_LOC: UX1]\nSystem=unix.example\nPassword=secret\nPath=/opt/app\n";
  }
};

TEST_F(Locations, EachPlatformReadsItsKeysWithItsDefaults) {
  struct Case {
    char letter;
    const char* protocol;
    const char* opSys;
    const char* program;
    const char* path;
  } cases[] = {
      {'A', "TCPIP", "AS400", "YKYSYRPC", ""},   {'U', "TCPIP", "HPUX", "dispatch", "/usr/zunt/bin/"},
      {'N', "RPC", "WINNT", "ZUNT_NT_DISPATCHER", ""}, {'J', "JAVATCPIP", "", "", ""},
      {'#', "CSHARPTCPIP", "", "", ""},
  };
  for (const Case& c : cases) {
    // The names NEWA, NEWU and so on have no section in the ini text, so every value read comes
    // from the platform's defaults.
    const std::string name = std::string("NEW") + c.letter;
    KyRemoteInfo* info = KyRemoteInfo::Create(name.c_str(), c.letter, 0);
    ASSERT_NE(info, nullptr) << c.letter;
    // The section name is the location name behind the RMT_LOC: prefix, even though no such
    // section exists.
    EXPECT_EQ(std::string(info->GetSection().c_str()), "RMT_LOC: " + name);
    EXPECT_EQ(info->m_strProtocol, c.protocol) << c.letter;
    EXPECT_EQ(info->m_strOpSys, c.opSys) << c.letter;
    EXPECT_EQ(info->m_strProgram, c.program) << c.letter;
    EXPECT_EQ(info->m_strPath, c.path) << c.letter;
    // All five platforms start with a buffer size of 1.
    EXPECT_EQ(info->m_iBufferSize, 1);
  }
  // The platform-specific defaults are reached by casting to the type each letter builds: 'A' an
  // AS/400 record, 'J' and '#' a VM record, 'N' a Windows NT record.
  auto* as400 = static_cast<KyRemote400Info*>(KyRemoteInfo::Create("NEWA", 'A', 0));
  EXPECT_EQ(as400->m_strLibrary, "ZUNT");
  EXPECT_EQ(as400->m_iPort, 3770);
  EXPECT_EQ(as400->m_iCodePage, 101);
  EXPECT_EQ(as400->m_iDataConversion, 1);
  auto* java = static_cast<KyRemoteVMInfo*>(KyRemoteInfo::Create("NEWJ", 'J', 0));
  auto* dotnet = static_cast<KyRemoteVMInfo*>(KyRemoteInfo::Create("NEW#", '#', 0));
  // Java and .NET share the VM record type but differ in port, 1997 against 1998, and in the
  // encoding name.
  EXPECT_EQ(java->m_iPort, 1997);
  EXPECT_EQ(java->m_strClientEncoding, "Cp1252");
  EXPECT_EQ(dotnet->m_iPort, 1998);
  EXPECT_EQ(dotnet->m_strClientEncoding, "Windows-1252");
  EXPECT_EQ(dotnet->m_strEnvironment, "Default");
  EXPECT_EQ(dotnet->m_iTimeout, 60);
  auto* nt = static_cast<KyRemoteWinNTInfo*>(KyRemoteInfo::Create("NEWN", 'N', 0));
  EXPECT_EQ(nt->m_strRpcProtocol, "ncacn_np");
  EXPECT_EQ(nt->m_strRpcBindDynamic, "False");
  // A letter outside the five yields no record, and the next check shows it opens no message box
  // either.
  EXPECT_EQ(KyRemoteInfo::Create("NEWX", 'X', 0), nullptr);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Locations, SettingsOfTheSectionWinOverDefaults) {
  // HOST1's Port=4000 and Code Page=171 replace the defaults 3770 and 101; here the code page is
  // read through the translation object.
  auto* info = static_cast<KyRemote400Info*>(KyRemoteInfo::Create("HOST1", 'A', 0));
  EXPECT_EQ(info->m_strSystem, "as400.example");
  EXPECT_EQ(info->m_strUserId, "JOE");
  EXPECT_EQ(info->m_iPort, 4000);
  EXPECT_EQ(info->GetTranslation()->GetCodePage(), 171);
  // UX1 has no OpSys key, yet the letter 'U' is enough for Create to build the Unix record.
  auto* unix = static_cast<KyRemoteUnixInfo*>(KyRemoteInfo::Create("UX1", 'U', 0));
  EXPECT_EQ(unix->m_strPath, "/opt/app");
  EXPECT_EQ(unix->GetPassword(), "secret");  // the dispatcher's plain text
}

TEST_F(Locations, DefaultSectionOfAPlatformIsWrittenBackWhole) {
  // Creating the location named Remote writes each default key listed below into the ini file.
  ASSERT_NE(KyRemoteInfo::Create("Remote", 'A', 0), nullptr);
  const struct {
    const char* key;
    const char* value;
  } written[] = {{"Library", "ZUNT"}, {"Port", "3770"}, {"Code Page", "101"}, {"Program", "YKYSYRPC"},
                 {"OpSys", "AS400"},  {"Protocol", "TCPIP"}, {"TCPIP Dialog", "0"}, {"Buffer Size", "1"}};
  for (const auto& w : written) EXPECT_EQ(ini("Remote", w.key), w.value) << w.key;
  EXPECT_EQ(ini("RMT_LOC: HOST1", "Library"), "");  // other locations are not written
  // Creating an ordinary location does not write the defaults into its section.
  KyRemoteInfo::Create("HOST1", 'A', 0);
  EXPECT_EQ(ini("RMT_LOC: HOST1", "Library"), "");
}

TEST_F(Locations, CreateKeepsOneRecordPerNameAndWarnsOfAnotherSystem) {
  // Create keeps a registry by name: asking again for HOST1 returns the first record and shows no
  // message.
  KyRemoteInfo* first = KyRemoteInfo::Create("HOST1", 'A', 1);
  EXPECT_EQ(KyRemoteInfo::Create("HOST1", 'A', 1), first);
  EXPECT_TRUE(boxes().empty());
  // A different letter for a registered name does not replace the record; Create keeps the first
  // and shows message 0xE050 once.
  EXPECT_EQ(KyRemoteInfo::Create("HOST1", 'U', 1), first);  // kept
  EXPECT_EQ(boxes(), std::vector<std::string>{message(0xE050)});
  // The name list holds HOST1 once after three Create calls.
  const auto& names = context_->GetLocationNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), KyString("HOST1")), 1);
}

// Adds a Java VM location and a [Location List] that names three locations, one of them UX1
// without OpSys.
class ListedLocations : public Locations {
 protected:
  std::string iniText() override {
    return Locations::iniText() + "[RMT_LOC: JV1]\nSystem=jvm.example\nOpSys=JAVAVM\nPort=2001\n"
                                  "[Location List]\nLocation0=HOST1\nLocation1=UX1\nLocation2=JV1\n";
  }
};

TEST_F(ListedLocations, TheLocationListBuildsTheRecordsOfKnownPlatforms) {
  // Find returns an untyped pointer, hence the two casts before the platform type can be checked.
  KyRemoteInfoList* list = context_->GetCallMgr()->GetRemoteInfoList();
  auto* host = dynamic_cast<KyRemote400Info*>(static_cast<KyRemoteInfo*>(list->Find("HOST1")));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->m_iPort, 4000);
  EXPECT_EQ(host->m_iCodePage, 171);
  auto* jvm = dynamic_cast<KyRemoteJavaInfo*>(static_cast<KyRemoteInfo*>(list->Find("JV1")));
  ASSERT_NE(jvm, nullptr);
  EXPECT_EQ(jvm->m_iPort, 2001);
  EXPECT_EQ(list->Find("UX1"), nullptr) << "no OpSys: no platform, no record";
  // The names follow the order of the Location List, with UX1 skipped.
  EXPECT_EQ(context_->GetLocationNames(), (std::vector<KyString>{"HOST1", "JV1"}));
  EXPECT_EQ(KyRemoteInfo::Create("HOST1", 'A', 0), host) << "the listed record is the one calls use";
}

TEST_F(Locations, AnAS400LocationOverAPPCIsBuiltWithAWarning) {
  // An AS/400 over APPC is still built, but with warning 0xE051.
  EXPECT_NE(KyRemoteInfo::Create("APPC1", 'A', 0), nullptr);
  EXPECT_EQ(boxes(), std::vector<std::string>{message(0xE051)});
}

TEST_F(Locations, ToHostIsEbcdicForAnAS400AndBytesForUnix) {
  char field[6];
  KyRemoteInfo::Create("NEWA", 'A', 0)->ToHost("ab", field, sizeof field);
  // The AS/400 form writes all six bytes: the two converted characters, then four identical
  // padding bytes.
  EXPECT_EQ(std::string(field, 6), "\x81\x82\x40\x40\x40\x40");
  // Filled with dots first so the Unix check shows that only the first two bytes are written.
  std::memset(field, '.', sizeof field);
  KyRemoteInfo::Create("UX1", 'U', 0)->ToHost("ab", field, sizeof field);
  EXPECT_EQ(std::string(field, 6), "ab....");
}

// The scatter's layout worked by hand: bytes 'A' and 'B' at data positions
// 5 and 9, the table 02 05 09 behind the 320 data characters.
TEST(PasswordScatter, TheFormHasTheLayoutTheHostsRead) {
  // Each data position takes two hex characters, so position 5 sits at index 10 and position 9 at
  // index 18.
  std::string data(320, '0');
  data.replace(10, 2, "c1");
  data.replace(18, 2, "c2");
  // The table starts at index 320: entry 0 is 02, the length, and entries 1 and 2 are 05 and 09.
  const std::string table = "020509" + std::string(314, '0');
  EXPECT_EQ(kyscatter::Gather(data + table), "\xC1\xC2");
  // Entry 1 changed to 0b points the first byte at position 11, index 22, which holds 00.
  EXPECT_EQ(kyscatter::Gather(data + table.substr(0, 2) + "0b" + table.substr(4)), std::string("\0\xC2", 2))
      << "the first byte taken from position 11";
  // Dropping one character leaves 639, and such a form gathers to an empty string.
  EXPECT_EQ(kyscatter::Gather((data + table).substr(1)), "") << "a form of 639 characters";

  // Only the two positions are set; Scatter fills entry 0 from the string's length, 2.
  kyscatter::Table given{};
  given[1] = 5;
  given[2] = 9;
  const std::string form = kyscatter::Scatter("AB", given);
  ASSERT_EQ(form.size(), 640u);
  EXPECT_EQ(form.substr(10, 2), "41");
  EXPECT_EQ(form.substr(18, 2), "42");
  EXPECT_EQ(form.substr(320), "020509" + std::string(314, '0')) << "the length goes to entry 0";
  EXPECT_EQ(form.find_first_not_of("0123456789abcdef"), std::string::npos) << "lower-case hex only";
}

TEST_F(Locations, PasswordIsStoredScatteredAndGivenBack) {
  // With 0, 0 the bare 640-character form is stored, so the stored text and the form
  // GetPassword(0, 0) returns are equal.
  auto* info = static_cast<KyRemote400Info*>(KyRemoteInfo::Create("HOST1", 'A', 0));
  info->SetPassword("Secret1", 0, 0);
  const KyString stored = info->GetPassword(1, 0);
  ASSERT_EQ(stored.GetLength(), 640);
  EXPECT_EQ(stored.Find("Secret1"), -1);
  EXPECT_EQ(info->GetPassword(0, 0), stored);
  // Gathering yields the password in the host's code, not the typed text.
  EXPECT_EQ(kyscatter::Gather(stored.c_str()), ebcdic("Secret1"));
  info->SetPassword("Secret1", 0, 0);
  // Two scatters of the same password give different forms that gather to the same bytes.
  EXPECT_NE(info->GetPassword(1, 0), stored) << "every scatter draws anew";
  EXPECT_EQ(kyscatter::Gather(info->GetPassword(1, 0).c_str()), ebcdic("Secret1"));
  // A third argument of 1 stores a second password beside the first; (0, 1) reads it while (0, 0)
  // still reads Secret1.
  info->SetPassword("New2", 0, 1);
  EXPECT_EQ(kyscatter::Gather(info->GetPassword(0, 1).c_str()), ebcdic("New2"));
  EXPECT_EQ(kyscatter::Gather(info->GetPassword(0, 0).c_str()), ebcdic("Secret1")) << "the new one is apart";
}

TEST_F(Locations, RememberedPasswordIsBoundToUserComputerAndProfile) {
  auto* info = static_cast<KyRemote400Info*>(KyRemoteInfo::Create("HOST1", 'A', 0));
  ASSERT_FALSE(KyHardwareProfileText().IsEmpty());
  EXPECT_EQ(KyHardwareProfileText().GetLength(), 30);
  // A second argument of 1 remembers the password: the stored text grows to 1606 characters, while
  // GetPassword(0, 0) still gives a 640-character form.
  info->SetPassword("Secret1", 1, 0);
  EXPECT_TRUE(info->RemembersPassword());
  const KyString stored = info->GetPassword(1, 0);
  ASSERT_EQ(stored.GetLength(), 1606);
  const KyString form = info->GetPassword(0, 0);
  ASSERT_EQ(form.GetLength(), 640);
  EXPECT_EQ(kyscatter::Gather(form.c_str()), ebcdic("Secret1"));

  // The same form for another user is refused: the stored form written
  // back with the user name's part scattered for someone else.
  const std::string other = kyscatter::Scatter("someone-else", kyscatter::DrawTable());
  // The stored text keeps everything after its first 640 characters, which are replaced.
  std::string foreign = std::string(stored.c_str());
  foreign.replace(0, 640, other);
  info->SetPassword(foreign.c_str(), 1, 0);
  // A stored form is kept verbatim even when it cannot be decoded; the failed decode returns no
  // form.
  EXPECT_EQ(info->GetPassword(1, 0), foreign.c_str());
  EXPECT_EQ(info->GetPassword(0, 0), "");
  struct Case {
    const char* what;
    std::string stored;
  } odd[] = {{"another length", std::string(641, 'a')}, {"empty", ""}};
  // DecodePassword answers stored text of 641 characters or none with an empty string.
  for (const Case& c : odd) EXPECT_EQ(info->DecodePassword(c.stored.c_str()), "") << c.what;
}

TEST_F(Locations, StoredPasswordSurvivesTheIniFile) {
  auto* info = static_cast<KyRemote400Info*>(KyRemoteInfo::Create("HOST1", 'A', 0));
  info->SetPassword("Secret1", 1, 0);
  // Write saves the remembered 1606-character text under the section's Password key.
  info->Write();
  EXPECT_EQ(ini("RMT_LOC: HOST1", "Password").size(), 1606u);
  // A record built straight from the section, outside Create's registry, decodes the saved text
  // back to the same password.
  KyRemote400Info again("HOST1");
  EXPECT_EQ(kyscatter::Gather(again.GetPassword(0, 0).c_str()), ebcdic("Secret1"));
}

}  // namespace
