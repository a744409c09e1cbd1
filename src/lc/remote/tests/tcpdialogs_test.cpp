// The sign-on and password-change dialogs of the AS/400 conversation on the
// language library's templates, answered by a script that the thread's
// timer plays while the modal loop runs: missing credentials, an expired
// password, two new passwords that differ, Cancel in each dialog; and the
// conversations' message dialog.
#include <gtest/gtest.h>
#include <internal/user/idlescript.h>

#include <cstdlib>
#include <string>

#include "KyAS400TcpipConversation.h"
#include "KyCallMgr.h"
#include "KyErr400.h"
#include "KyMessUnx.h"
#include "KyRemote400Info.h"
#include "KyTcpDlg.h"
#include "KyTcpPwDlg.h"
#include "KyTcpipConversation.h"
#include "as400server.h"
#include "dialogscript.h"
#include "remoteenv.h"
#include "servermessages.h"

namespace {

using kytest::As400Server;

// Control ids in the connection dialog: the system edit, the message text and the Test button.
constexpr int kSystemText = 1001, kMessageText = 1006, kTestButton = 1030;

using kytest::DialogScript;

class TcpDialogs : public kytest::RemoteEnv {
 protected:
  // Location AS1 on the server's port, with the dialogs allowed.
  KyRemote400Info* location(uint16_t port, const char* user, const char* password) {
    KyCallMgr::GetCallMgr()->GetRemoteInfoList()->Delete("AS1");
    // No Message Box key is written, so the dialogs stay allowed unless a test writes
    // AS400connection=False.
    for (auto [key, value] : {std::pair<const char*, std::string>{"System", "127.0.0.1"},
                              {"OpSys", "AS400"},
                              {"UserId", user},
                              {"Port", std::to_string(port)},
                              {"Timeout", "1"}})
      WritePrivateProfileStringA("RMT_LOC: AS1", key, value.c_str(), ini_.c_str());
    auto* info = static_cast<KyRemote400Info*>(KyRemoteInfo::Create("AS1", 'A', 0));
    // An empty password stores none, which leaves the sign-on dialog to ask for it.
    if (*password) info->SetPassword(password, 0, 0);
    return info;
  }
  // Captions that DialogScript matches to choose which step answers a window.
  static constexpr const char* kSignOn = "Sign On";
  static constexpr const char* kChange = "Change Password";
};

TEST_F(TcpDialogs, MissingCredentialsAskTheSignOnDialogWhichSavesWhatIsChecked) {
  As400Server server({});
  KyRemote400Info* info = location(server.port(), "", "");
  DialogScript script;
  script.then(kSignOn, [](HWND h) {
    char host[64] = {};
    GetDlgItemTextA(h, KyTcpDlg::kHost, host, sizeof host);
    // The dialog opens with the host from the location's System key.
    EXPECT_STREQ(host, "127.0.0.1");
    // Types a user and a password, checks both save boxes, then presses OK.
    DialogScript::fill({{KyTcpDlg::kUser, "ann"}, {KyTcpDlg::kPassword, "pw"}},
                       {KyTcpDlg::kSaveUser, KyTcpDlg::kSavePassword}, IDOK)(h);
  });
  KyConversation* conversation = KyConversation::GetConversation("AS1", 'A', 1);
  ASSERT_NE(conversation, nullptr);
  // A pending count of 0 means every scripted step ran.
  EXPECT_EQ(script.pending(), 0u);
  EXPECT_EQ(server.signOns().at(0).substr(19, 10), ebcdic("ANN") + std::string(7, '\0'));
  // Saving the user writes it back upper-cased.
  EXPECT_EQ(ini("RMT_LOC: AS1", "UserId"), "ANN");
  EXPECT_EQ(ini("RMT_LOC: AS1", "Password"), info->GetPassword(1, 0).c_str());
  // Both save boxes checked give the bound 1606-character text rather than the bare form.
  EXPECT_EQ(ini("RMT_LOC: AS1", "Password").size(), 1606u) << "remembered for this user and computer";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(TcpDialogs, AnExpiredPasswordIsChangedAfterTheNewOnesAgree) {
  As400Server::Options options;
  options.signOnStatus = ebcdic("CPF22E4 Password expired") + "\r";
  // Only the first sign-on is refused, so the one with the changed password succeeds.
  options.refusedSignOns = 1;
  As400Server server(options);
  KyRemote400Info* info = location(server.port(), "joe", "old");
  DialogScript script;
  // The first new passwords differ; this dialog is answered OK yet comes back, hence a second
  // step.
  script.then(kChange, DialogScript::fill({{KyTcpPwDlg::kNew, "new1"}, {KyTcpPwDlg::kAgain, "new2"}}, {}, IDOK));
  script.then(kChange, DialogScript::fill({{KyTcpPwDlg::kNew, "new1"}, {KyTcpPwDlg::kAgain, "new1"}},
                                          {KyTcpPwDlg::kSave}, IDOK));
  KyConversation* conversation = KyConversation::GetConversation("AS1", 'A', 1);
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(script.pending(), 0u);
  ASSERT_EQ(server.signOns().size(), 2u);
  // With a new password the record holds two 640-byte parts and no two-byte field: 1338 bytes
  // instead of 700.
  EXPECT_EQ(server.signOns()[1].size(), 19u + 10 + 640 + 640 + 29) << "the new password travels";
  // One box for the server's status, one with message 59179 for the passwords that differed.
  EXPECT_EQ(boxes(), (std::vector<std::string>{"CPF22E4 Password expired", message(59179)}));
  EXPECT_EQ(ini("RMT_LOC: AS1", "Password"), info->GetPassword(1, 0).c_str()) << "the new password, saved";
  // Save without the sign-on dialog's remember stores the bare 640-character form.
  EXPECT_EQ(ini("RMT_LOC: AS1", "Password").size(), 640u);
  // The pending new password, read with third argument 1, is cleared once it is in use.
  EXPECT_TRUE(info->GetPassword(1, 1).IsEmpty()) << "nothing left to change";
}

TEST_F(TcpDialogs, CancelInThePasswordDialogAsksTheSignOnDialogWhoseCancelGivesUp) {
  As400Server::Options options;
  options.signOnStatus = ebcdic("CPF22E4 Password expired") + "\r";
  As400Server server(options);
  location(server.port(), "joe", "old");
  kytest::ServerMessages messages;
  DialogScript script;
  // Cancel in the change dialog opens the sign-on dialog, and Cancel there ends the attempt.
  script.then(kChange, DialogScript::press(IDCANCEL));
  script.then(kSignOn, DialogScript::press(IDCANCEL));
  EXPECT_EQ(KyConversation::GetConversation("AS1", 'A', 1), nullptr);
  EXPECT_EQ(script.pending(), 0u);
  // No second sign-on reaches the server after the cancels.
  EXPECT_EQ(server.signOns().size(), 1u);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"CPF22E4 Password expired"}));
  EXPECT_EQ(messages.take(), (std::vector<std::string>{message(57449) + " UNSUCCESSFUL"}));
}

TEST_F(TcpDialogs, SwitchedOffDialogsGiveUpAtOnce) {
  WritePrivateProfileStringA("Message Box", "AS400connection", "False", ini_.c_str());
  kytest::ServerMessages messages;
  As400Server server({});
  location(server.port(), "joe", "");
  // With dialogs off and no password there is nothing to ask, so no sign-on is sent.
  EXPECT_EQ(KyConversation::GetConversation("AS1", 'A', 1), nullptr);
  EXPECT_TRUE(server.signOns().empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(messages.take(), (std::vector<std::string>{message(57449) + " UNSUCCESSFUL"}));
}

TEST_F(TcpDialogs, TheConnectionDialogTestsWithTheEditedSettings) {
  kytest::ServerMessages messages;  // the failed connection's report
  WritePrivateProfileStringA("Message Box", "AS400connection", "False", ini_.c_str());
  As400Server server({});
  // The edits go to the Remote section, which the dialog works on when it is given no
  // conversation.
  for (auto [key, value] : {std::pair<const char*, std::string>{"System", "127.0.0.2"},  // nobody listens there
                            {"UserId", "joe"},
                            {"Port", std::to_string(server.port())},
                            {"Timeout", "1"}})
    WritePrivateProfileStringA("Remote", key, value.c_str(), ini_.c_str());
  static_cast<KyRemote400Info*>(KyRemoteInfo::Create("Remote", 'A', 0))->SetPassword("secret", 0, 0);
  KyErr400 dialog;
  dialog.SetConnection(nullptr, "", nullptr);
  ASSERT_TRUE(dialog.Create(KyErr400::kTemplateId));
  // Presses Test and returns the text the dialog then shows.
  auto test = [&] {
    dialog.SendMessage(WM_COMMAND, kTestButton);
    char text[256] = {};
    GetDlgItemTextA(dialog.m_hWnd, kMessageText, text, sizeof text);
    return std::string(text);
  };
  // 0xE023 reports the failed connection; after the edit, 0xE022 reports the one that worked.
  EXPECT_EQ(test(), message(0xE023));
  boxes();
  messages.take();
  SetDlgItemTextA(dialog.m_hWnd, kSystemText, "127.0.0.1");
  EXPECT_EQ(test(), message(0xE022));
  // Testing writes the edited system to the ini first, and the conversation it opened stays
  // reachable by name.
  EXPECT_EQ(ini("Remote", "System"), "127.0.0.1");
  EXPECT_NE(KyConversation::GetConversation("Remote", 'A', 0), nullptr);
  dialog.DestroyWindow();
}

TEST_F(TcpDialogs, TheConnectionDialogEditsTheConversationsOwnRecord) {
  WritePrivateProfileStringA("Message Box", "AS400connection", "False", ini_.c_str());
  As400Server server({});
  KyRemote400Info* info = location(server.port(), "joe", "secret");
  KyConversation* conversation = KyConversation::GetConversation("AS1", 'A', 1);
  ASSERT_NE(conversation, nullptr);
  KyErr400 dialog;
  dialog.SetConnection(conversation, "", nullptr);
  // SetConnection loads the fields from the conversation's own record.
  EXPECT_EQ(std::string(dialog.m_strUserId), "joe");
  dialog.m_strUserId = "ann";
  dialog.m_strLibrary = "MYLIB";
  // Apply(TRUE) copies the fields into that same record and writes its section.
  dialog.Apply(TRUE);
  EXPECT_STREQ(info->m_strUserId, "ann");
  EXPECT_STREQ(info->m_strLibrary, "MYLIB");
  EXPECT_EQ(ini("RMT_LOC: AS1", "Library"), "MYLIB");
}

// The conversations' reports show in the message dialog of template 202:
// the text (line feeds as CR LF, the suffix after a blank) in control 1006,
// centred on the owner; a headless run closes it through its scripted input.
TEST_F(TcpDialogs, TheServerMessageDialogShowsTheReportCentredOnItsOwner) {
  CWnd owner;
  // A visible owner at a known rectangle, for checking where the dialog is centred.
  ASSERT_TRUE(owner.CreateEx(0, "Static", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 600, 420, nullptr,
                             nullptr));
  struct Shown {
    std::string caption, text;
    RECT dialog{}, owner{};
  } shown;
  DialogScript script;
  script.then("Server Message", [&](HWND h) {
    char text[256] = {};
    GetWindowTextA(h, text, sizeof text);
    shown.caption = text;
    GetDlgItemTextA(h, KyMessUnx::kText, text, sizeof text);
    shown.text = text;
    GetWindowRect(h, &shown.dialog);
    GetWindowRect(owner.m_hWnd, &shown.owner);
    PostMessageA(h, WM_COMMAND, IDOK, 0);
  });
  // Show runs the modal loop, during which the script reads the dialog and answers OK.
  KyMessUnx dialog("Host gone\nafter the call UNSUCCESSFUL", nullptr, &owner);
  EXPECT_EQ(dialog.Show(), IDOK);
  EXPECT_EQ(script.pending(), 0u);
  EXPECT_EQ(shown.caption, "Server Message");
  EXPECT_EQ(shown.text, "Host gone\nafter the call UNSUCCESSFUL");
  auto middle = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  // Centred means both midpoints agree within one pixel, allowing for integer division.
  EXPECT_LE(std::abs(middle(shown.dialog).x - middle(shown.owner).x), 1);
  EXPECT_LE(std::abs(middle(shown.dialog).y - middle(shown.owner).y), 1);
  EXPECT_TRUE(boxes().empty());

  // A conversation's report, answered as a headless run is: by its script.
  win32::script::setIdleScript("click:OK");
  KyConversationMessage("line one\nline two", "UNSUCCESSFUL");
  // The script is used up, so the report's dialog did open and close.
  EXPECT_FALSE(win32::script::idleScriptPending());
  EXPECT_TRUE(boxes().empty());
  owner.DestroyWindow();
}

// Without the language library's template the text is not lost: the
// run-time's message box shows it.
TEST_F(TcpDialogs, AServerMessageWithoutItsTemplateGoesToABox) {
  const HINSTANCE language = AfxGetResourceHandle();
  // Resources now come from the test executable, which has no template 202.
  AfxSetResourceHandle(GetModuleHandleA(nullptr));
  win32::script::setIdleScript("click:OK");  // should the template be found after all
  KyMessUnx("no template here", nullptr).Show();
  // Restores the language library and clears any unused script, so no click carries into later
  // tests.
  AfxSetResourceHandle(language);
  win32::script::setIdleScript("");
  EXPECT_EQ(boxes(), std::vector<std::string>{"no template here"});
}

}  // namespace
