// MAPI32.DLL loaded by name over a maildir of the test's own: messages sent
// are read back by another mail reader (Python's email package), handed to
// a configured sendmail, delivered messages are found, read, saved and
// deleted, names resolve through the address book, and every failure gives
// its documented code.
#include <windows.h>
#include <mapi.h>

#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <internal/kernel/scratchdir.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// GetProcAddress returns a generic function pointer, which is cast through a plain function type
// to the MAPI signature. A missing export gives a null pointer.
template <class F>
F bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The library is loaded once for each test, and each Simple MAPI export is looked up by name.
// Copying is deleted so that FreeLibrary runs once per load.
struct Mapi {
  HMODULE module = nullptr;
  LPMAPILOGON logon;
  LPMAPILOGOFF logoff;
  LPMAPISENDMAIL sendMail;
  LPMAPISENDDOCUMENTS sendDocuments;
  LPMAPIFINDNEXT findNext;
  LPMAPIREADMAIL readMail;
  LPMAPISAVEMAIL saveMail;
  LPMAPIDELETEMAIL deleteMail;
  LPMAPIFREEBUFFER freeBuffer;
  LPMAPIADDRESS address;
  LPMAPIDETAILS details;
  LPMAPIRESOLVENAME resolveName;

  Mapi() {
    // The build's binary directory is added to the DLL search path, so the load by bare name can
    // find the library built there.
    SetDllDirectoryA(KY_BIN_DIR);
    module = LoadLibraryA("MAPI32.DLL");
    logon = bind<LPMAPILOGON>(module, "MAPILogon");
    logoff = bind<LPMAPILOGOFF>(module, "MAPILogoff");
    sendMail = bind<LPMAPISENDMAIL>(module, "MAPISendMail");
    sendDocuments = bind<LPMAPISENDDOCUMENTS>(module, "MAPISendDocuments");
    findNext = bind<LPMAPIFINDNEXT>(module, "MAPIFindNext");
    readMail = bind<LPMAPIREADMAIL>(module, "MAPIReadMail");
    saveMail = bind<LPMAPISAVEMAIL>(module, "MAPISaveMail");
    deleteMail = bind<LPMAPIDELETEMAIL>(module, "MAPIDeleteMail");
    freeBuffer = bind<LPMAPIFREEBUFFER>(module, "MAPIFreeBuffer");
    address = bind<LPMAPIADDRESS>(module, "MAPIAddress");
    details = bind<LPMAPIDETAILS>(module, "MAPIDetails");
    resolveName = bind<LPMAPIRESOLVENAME>(module, "MAPIResolveName");
  }
  ~Mapi() {
    if (module) FreeLibrary(module);
  }
  Mapi(const Mapi&) = delete;
  Mapi& operator=(const Mapi&) = delete;
};

// The error_code overload does not throw, so a missing directory gives an empty list. The tests
// count the messages in a maildir folder this way.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) names.push_back(entry.path().string());
  return names;
}

// The file is read whole in binary mode, and a missing file gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Output of a command, with its exit status.
std::string run(const std::string& command, int& status) {
  // popen reads only standard output. status is the raw value from pclose, so 0 means the command
  // exited with 0, and -1 means the command could not be started.
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  status = pclose(pipe);
  return out;
}

class SimpleMapi : public ::testing::Test {
 protected:
  // Each test gets its own maildir in the scratch directory, a fixed sender address and UTC, so
  // the dates read back are stable. No sendmail is set and no scripted dialog answers are queued,
  // and the logon comes last, after the environment it reads is in place.
  void SetUp() override {
    ASSERT_NE(mapi.module, nullptr);
    setenv("KY_MAILDIR", (scratch / "Mail").c_str(), 1);
    const char* tmp = std::getenv("TMPDIR");
    previousTmp = tmp ? tmp : "";
    // TMPDIR points into the scratch directory so that files the library writes while reading
    // messages land there; ReadFlagsShapeTheMessage checks their location.
    setenv("TMPDIR", scratch.str().c_str(), 1);
    setenv("KY_MAIL_FROM", "me@example.org", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    unsetenv("KY_SENDMAIL");
    win32::script::clearMailDialogAnswers();
    ASSERT_EQ(mapi.logon(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &session), static_cast<ULONG>(SUCCESS_SUCCESS));
  }
  void TearDown() override {
    // session is 0 when a test has already logged off, as FailuresGiveTheirCodes does.
    if (session) mapi.logoff(session, 0, 0, 0);
    // The scratch directories of later tests are made under the real one.
    if (previousTmp.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", previousTmp.c_str(), 1);
    }
  }

  fs::path inbox() const { return scratch.path() / "Mail"; }
  // Sent messages are counted in this folder's cur subfolder.
  fs::path outbox() const { return inbox() / ".Outbox"; }

  // Puts a fixture into the inbox as a delivery agent would, dated
  // `secondsAgo` (the store reads oldest first).
  void deliver(const std::string& fixture, const std::string& name, int secondsAgo) {
    // The copy goes into new/, and both access and modification times are set back by secondsAgo,
    // so a larger value makes an older message that is found earlier.
    const fs::path target = inbox() / "new" / name;
    fs::copy_file(fs::path(KY_TEST_DATA) / fixture, target);
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    utimes(target.c_str(), times);
  }

  // "Bob" matches two entries and "Ann" matches one; the resolve and failure tests rely on that.
  void writeAddressBook() {
    std::ofstream(inbox() / "addresses") << "# people\nAnn Muller <ann@example.org>\nBob Stone <bob@example.org>\n"
                                            "Bobby Tables <bobby@example.org>\n";
  }

  Mapi mapi;
  kytest::ScratchDir scratch;
  LHANDLE session = 0;
  std::string previousTmp;
};

struct Recipient {
  ULONG recipientClass;
  std::string name, address;
};

// A message description over strings the caller keeps.
struct MessageFixture {
  std::string subject, note;
  std::vector<Recipient> recipients;
  std::vector<std::pair<std::string, std::string>> files;  // path, name
  std::vector<MapiRecipDesc> recipientDescs;
  std::vector<MapiFileDesc> fileDescs;
  MapiMessage message{};

  // The descriptors are rebuilt on every call, so call get again after changing a field. An empty
  // string becomes a null pointer, so a recipient can be given by name or by address alone.
  MapiMessage* get() {
    recipientDescs.clear();
    for (Recipient& r : recipients) {
      MapiRecipDesc d{};
      d.ulRecipClass = r.recipientClass;
      d.lpszName = r.name.empty() ? nullptr : r.name.data();
      d.lpszAddress = r.address.empty() ? nullptr : r.address.data();
      recipientDescs.push_back(d);
    }
    fileDescs.clear();
    for (auto& [path, name] : files) {
      MapiFileDesc d{};
      d.lpszPathName = path.data();
      d.lpszFileName = name.empty() ? nullptr : name.data();
      fileDescs.push_back(d);
    }
    message = {};
    message.lpszSubject = subject.empty() ? nullptr : subject.data();
    message.lpszNoteText = note.empty() ? nullptr : note.data();
    message.nRecipCount = static_cast<ULONG>(recipientDescs.size());
    message.lpRecips = recipientDescs.empty() ? nullptr : recipientDescs.data();
    message.nFileCount = static_cast<ULONG>(fileDescs.size());
    message.lpFiles = fileDescs.empty() ? nullptr : fileDescs.data();
    return &message;
  }
};

// Code page 1252 text as UTF-8 (what Python prints).
std::string utf8(const std::string& latin) {
  std::string out;
  for (unsigned char c : latin) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST_F(SimpleMapi, SentMessageReadsBackInAnotherMailReader) {
  // The length is given because the literal holds a zero byte. CR LF and "=?x?=" are included so
  // that the attachment must survive byte for byte.
  std::string binary("\x00\x01\xFF\r\n=?x?=", 10);
  scratch.write("data.bin", binary);
  scratch.write("notes.txt", "plain notes\n");
  MessageFixture fixture;
  fixture.subject = "Caf\xE9 order";
  // The note holds CR LF breaks, a blank before a break, a run of 100 characters longer than any
  // encoded line, and a final '=' with no line end.
  fixture.note = "Line one, cr\xE8me\r\nA line ending in a blank \r\n" + std::string(100, 'x') + "=end";
  // The expected output shows the "SMTP:" prefix stripped. The comma in a display name has to be
  // quoted for it to parse as one address.
  fixture.recipients = {{MAPI_TO, "Bob Stone", "SMTP:bob@example.org"},
                        {MAPI_CC, "Smith, Carl", "carl@example.org"},
                        {MAPI_BCC, "", "dora@example.org"}};
  fixture.files = {{scratch / "data.bin", "report.bin"}, {scratch / "notes.txt", ""}};
  ASSERT_EQ(mapi.sendMail(session, 0, fixture.get(), 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));

  const auto sent = filesIn(outbox() / "cur");
  ASSERT_EQ(sent.size(), 1u);
  // The script prints the headers, the body's repr and each attachment as hex, one per line, so
  // the whole parse compares as one string.
  const char* reader =
      "import email,sys\n"
      "from email import policy\n"
      "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=policy.default)\n"
      "print('subject='+m['subject'])\n"
      "for h in ('from','to','cc','bcc'):\n"
      "  print(h+'='+';'.join(a.display_name+'|'+a.addr_spec for a in m[h].addresses))\n"
      "print('body='+repr(m.get_body(('plain',)).get_content()))\n"
      "for p in m.iter_attachments():\n"
      "  print('file='+p.get_filename()+'|'+p.get_payload(decode=True).hex())\n";
  scratch.write("reader.py", reader);
  int status = 0;
  const std::string parsed = run("python3 " + (scratch / "reader.py") + " " + sent[0], status);
  ASSERT_EQ(status, 0) << parsed;

  std::string bodyRepr;  // Python's repr of the body with LF line ends
  // The expected body has LF line ends as Python returns them, and each "\n" is spelled as the two
  // characters repr shows.
  for (char c : utf8("Line one, cr\xE8me\nA line ending in a blank \n" + std::string(100, 'x') + "=end")) {
    bodyRepr += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  std::string hex;
  for (unsigned char c : binary) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  const std::string expected = "subject=" + utf8(fixture.subject) +
                               "\nfrom=|me@example.org"
                               "\nto=Bob Stone|bob@example.org"
                               "\ncc=Smith, Carl|carl@example.org"
                               "\nbcc=|dora@example.org"
                               "\nbody='" + bodyRepr + "'"
                               "\nfile=report.bin|" + hex +
                               "\nfile=notes.txt|" + "706c61696e206e6f7465730a" + "\n";
  EXPECT_EQ(parsed, expected);
}

TEST_F(SimpleMapi, ConfiguredSendmailGetsRecipientsButNoBlindCopyHeader) {
  // The fake sendmail writes its arguments to "args" and its input to "message" beside itself,
  // then exits with FAIL, which defaults to 0.
  scratch.write("sendmail", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/message\"\n"
                            "exit ${FAIL:-0}\n");
  fs::permissions(scratch.path() / "sendmail", fs::perms::owner_all);
  setenv("KY_SENDMAIL", (scratch / "sendmail").c_str(), 1);
  MessageFixture fixture;
  fixture.subject = "Hello";
  fixture.note = "Hi";
  fixture.recipients = {{MAPI_TO, "Bob", "bob@example.org"}, {MAPI_BCC, "Dora", "dora@example.org"}};
  ASSERT_EQ(mapi.sendMail(session, 0, fixture.get(), 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
  // The blind copy address is among the arguments even though the header is left out.
  EXPECT_EQ(slurp(scratch / "args"), "-i -- bob@example.org dora@example.org\n");
  const std::string handed = slurp(scratch / "message");
  EXPECT_NE(handed.find("To: \"Bob\" <bob@example.org>"), std::string::npos) << handed;
  EXPECT_EQ(handed.find("Bcc"), std::string::npos) << handed;
  EXPECT_EQ(filesIn(outbox() / "cur").size(), 1u);

  // A refusal sends nothing and keeps nothing.
  setenv("FAIL", "1", 1);
  EXPECT_EQ(mapi.sendMail(session, 0, fixture.get(), 0, 0), static_cast<ULONG>(MAPI_E_NETWORK_FAILURE));
  unsetenv("FAIL");
  EXPECT_EQ(filesIn(outbox() / "cur").size(), 1u);
}

TEST_F(SimpleMapi, FindsAndReadsDeliveredMessagesOldestFirst) {
  // Here the file-name order and the age order agree, so the first id must be the older message.
  deliver("multipart.eml", "200.M2P1Q1.host", 100);
  deliver("plain-utf8.eml", "100.M1P1Q1.host", 200);
  char id[64] = "", second[64] = "", none[64] = "";
  // A null seed starts at the first message, and a returned id continues after it. After the last
  // message, the result is MAPI_E_NO_MESSAGES.
  ASSERT_EQ(mapi.findNext(session, 0, nullptr, nullptr, 0, 0, id), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "100.M1P1Q1.host");
  ASSERT_EQ(mapi.findNext(session, 0, nullptr, id, 0, 0, second), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_STREQ(second, "200.M2P1Q1.host");
  EXPECT_EQ(mapi.findNext(session, 0, nullptr, second, 0, 0, none), static_cast<ULONG>(MAPI_E_NO_MESSAGES));
  EXPECT_EQ(mapi.findNext(session, 0, const_cast<char*>("IPC.Note"), nullptr, 0, 0, none),
            static_cast<ULONG>(MAPI_E_NO_MESSAGES));

  // A peek leaves the message unread; a read marks it.
  MapiMessage* message = nullptr;
  // With MAPI_PEEK the message stays unread. The later read without it marks the message, so
  // MAPI_UNREAD_ONLY then finds only the other one, and a single file has moved to cur.
  ASSERT_EQ(mapi.readMail(session, 0, id, MAPI_PEEK, 0, &message), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_EQ(message->flFlags & MAPI_UNREAD, static_cast<ULONG>(MAPI_UNREAD));
  EXPECT_STREQ(message->lpszSubject, "Caf\xE9 menu");
  EXPECT_STREQ(message->lpszNoteText,
               "Soup of the day: cr\xE8me br\xFBl\xE9" "e, a very long line that goes on and on.\r\nSecond line.\r\n");
  // The expected time is in UTC because SetUp sets TZ.
  EXPECT_STREQ(message->lpszDateReceived, "2026/12/01 08:30");
  EXPECT_STREQ(message->lpOriginator->lpszName, "Ann M\xFCller");
  EXPECT_STREQ(message->lpOriginator->lpszAddress, "SMTP:ann@example.org");
  ASSERT_EQ(message->nRecipCount, 2u);
  EXPECT_STREQ(message->lpRecips[1].lpszName, "Smith, Carl");
  EXPECT_EQ(message->lpRecips[1].ulRecipClass, static_cast<ULONG>(MAPI_TO));
  EXPECT_EQ(mapi.freeBuffer(message), static_cast<ULONG>(SUCCESS_SUCCESS));
  ASSERT_EQ(mapi.readMail(session, 0, id, 0, 0, &message), static_cast<ULONG>(SUCCESS_SUCCESS));
  mapi.freeBuffer(message);
  ASSERT_EQ(mapi.findNext(session, 0, nullptr, nullptr, MAPI_UNREAD_ONLY, 0, none),
            static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_STREQ(none, "200.M2P1Q1.host");
  EXPECT_EQ(filesIn(inbox() / "cur").size(), 1u);
}

// Another delivery agent's unique name can be longer than MAPI's 64-byte id
// buffer: the message gets an id that fits, by which it is read and marked.
TEST_F(SimpleMapi, MessagesWithLongFileNamesGetIdsThatFit) {
  // The name is longer than the 64-byte id buffer, which the ASSERT_GE below confirms.
  const std::string name = "1765000000.M123456P7890Q12R0123456789abcdef.a-rather-long-mail-host.example.org";
  ASSERT_GE(name.size(), 64u);
  deliver("plain-utf8.eml", name, 10);
  char id[64] = "";
  ASSERT_EQ(mapi.findNext(session, 0, nullptr, nullptr, 0, 0, id), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_LT(std::strlen(id), 64u);
  MapiMessage* message = nullptr;
  ASSERT_EQ(mapi.readMail(session, 0, id, 0, 0, &message), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_STREQ(message->lpszSubject, "Caf\xE9 menu");
  mapi.freeBuffer(message);
  // Marked read under its own name, and still known by the same id.
  EXPECT_TRUE(fs::exists(inbox() / "cur" / (name + ":2,S")));
  char again[64] = "";
  ASSERT_EQ(mapi.findNext(session, 0, nullptr, nullptr, 0, 0, again), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_STREQ(again, id);
}

TEST_F(SimpleMapi, ReadFlagsShapeTheMessage) {
  deliver("multipart.eml", "300.M3P1Q1.host", 10);
  char id[] = "300.M3P1Q1.host";
  struct Case {
    FLAGS flags;
    const char* note;
    std::vector<std::pair<std::string, std::string>> files;  // name, contents
  };
  const std::string csv = "region,total\nnorth,12\nsouth,7\n";
  // Every case peeks, so the message stays unread for the next one. MAPI_BODY_AS_FILE moves the
  // body into a first file named body.txt and leaves the note null, while MAPI_ENVELOPE_ONLY gives
  // neither body nor files.
  const Case cases[] = {
      {MAPI_PEEK, "See the figures attached.", {{"q4.csv", csv}}},
      {MAPI_PEEK | MAPI_SUPPRESS_ATTACH, "See the figures attached.", {}},
      {MAPI_PEEK | MAPI_ENVELOPE_ONLY, nullptr, {}},
      {MAPI_PEEK | MAPI_BODY_AS_FILE, nullptr, {{"body.txt", "See the figures attached."}, {"q4.csv", csv}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    MapiMessage* message = nullptr;
    ASSERT_EQ(mapi.readMail(session, 0, id, c.flags, 0, &message), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_STREQ(message->lpszSubject, "Figures");
    EXPECT_STREQ(message->lpszDateReceived, "2026/12/02 23:05");
    EXPECT_STREQ(message->lpszNoteText, c.note);
    ASSERT_EQ(message->nFileCount, c.files.size());
    for (size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_STREQ(message->lpFiles[i].lpszFileName, c.files[i].first.c_str());
      const fs::path path(message->lpFiles[i].lpszPathName);
      // Attachments are written in a folder one level below the scratch directory, whatever path
      // the sender named.
      EXPECT_EQ(path.parent_path().parent_path(), scratch.path());  // no "../" from the sender
      EXPECT_EQ(slurp(path), c.files[i].second);
    }
    mapi.freeBuffer(message);
  }
}

// Attachments the sender named alike, or with a name too long for a file,
// each come as a file of their own with their own bytes.
TEST_F(SimpleMapi, EveryAttachmentGetsItsOwnFile) {
  deliver("same-names.eml", "400.M4P1Q1.host", 10);
  char id[] = "400.M4P1Q1.host";
  MapiMessage* message = nullptr;
  ASSERT_EQ(mapi.readMail(session, 0, id, MAPI_PEEK | MAPI_BODY_AS_FILE, 0, &message),
            static_cast<ULONG>(SUCCESS_SUCCESS));
  // MAPI_BODY_AS_FILE makes the body the first of the four files, followed by three attachments.
  ASSERT_EQ(message->nFileCount, 4u);
  const char* contents[] = {"Two files of one name, and one whose name no file system takes.", "first", "second",
                            "third"};
  std::set<std::string> paths;
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string path = message->lpFiles[i].lpszPathName;
    paths.insert(path);
    std::string text = slurp(path);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    EXPECT_EQ(text, contents[i]);
  }
  // Four distinct paths show that no file overwrote another.
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_STREQ(message->lpFiles[2].lpszFileName, "notes.txt");
  EXPECT_EQ(fs::path(message->lpFiles[2].lpszPathName).filename(), "notes (2).txt");
  EXPECT_EQ(fs::path(message->lpFiles[3].lpszPathName).extension(), ".txt");
  // The attachments' folder is the caller's to remove, as in Simple MAPI.
  std::error_code ignored;
  // The folder is removed before freeBuffer, while the path strings are still valid.
  fs::remove_all(fs::path(message->lpFiles[0].lpszPathName).parent_path(), ignored);
  mapi.freeBuffer(message);
}

TEST_F(SimpleMapi, SavedMessageIsFoundReplacedAndDeleted) {
  MessageFixture fixture;
  fixture.subject = "Draft";
  fixture.note = "first";
  fixture.recipients = {{MAPI_TO, "Nobody Known", ""}};
  char id[64] = "";
  // An empty id makes saveMail store a new message and write its id. Passing that id back replaces
  // the message in place.
  ASSERT_EQ(mapi.saveMail(session, 0, fixture.get(), 0, 0, id), static_cast<ULONG>(SUCCESS_SUCCESS));
  ASSERT_NE(id[0], '\0');
  fixture.note = "second";
  char same[64];
  std::snprintf(same, sizeof same, "%s", id);
  ASSERT_EQ(mapi.saveMail(session, 0, fixture.get(), 0, 0, same), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_STREQ(same, id);
  MapiMessage* message = nullptr;
  ASSERT_EQ(mapi.readMail(session, 0, id, 0, 0, &message), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_STREQ(message->lpszNoteText, "second");
  // The name-only recipient is stored as given, even though no address book is written in this
  // test.
  EXPECT_STREQ(message->lpRecips[0].lpszName, "Nobody Known");
  mapi.freeBuffer(message);
  EXPECT_EQ(mapi.deleteMail(session, 0, id, 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_EQ(mapi.deleteMail(session, 0, id, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_MESSAGE));
  char next[64];
  // After the delete, the folder has no messages left.
  EXPECT_EQ(mapi.findNext(session, 0, nullptr, nullptr, 0, 0, next), static_cast<ULONG>(MAPI_E_NO_MESSAGES));
}

TEST_F(SimpleMapi, NamesResolveThroughTheAddressBook) {
  writeAddressBook();
  struct Case {
    const char* name;
    ULONG code;
    const char* resolvedName;
    const char* address;
  };
  // Matching ignores case and takes a unique prefix. An address in the book gives its name, and an
  // unknown address resolves to itself.
  const Case cases[] = {
      {"ann muller", SUCCESS_SUCCESS, "Ann Muller", "SMTP:ann@example.org"},
      {"Ann", SUCCESS_SUCCESS, "Ann Muller", "SMTP:ann@example.org"},
      {"bob@example.org", SUCCESS_SUCCESS, "Bob Stone", "SMTP:bob@example.org"},
      {"eve@example.net", SUCCESS_SUCCESS, "eve@example.net", "SMTP:eve@example.net"},
      {"Bob", MAPI_E_AMBIGUOUS_RECIPIENT, nullptr, nullptr},
      {"Zed", MAPI_E_UNKNOWN_RECIPIENT, nullptr, nullptr},
      {"", MAPI_E_UNKNOWN_RECIPIENT, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer is preset to a non-null value so that a failure can be seen to clear it.
    MapiRecipDesc* recipient = reinterpret_cast<MapiRecipDesc*>(&session);  // must be cleared
    ASSERT_EQ(mapi.resolveName(session, 0, const_cast<char*>(c.name), 0, 0, &recipient), c.code);
    if (c.code != SUCCESS_SUCCESS) {
      EXPECT_EQ(recipient, nullptr);
      continue;
    }
    EXPECT_STREQ(recipient->lpszName, c.resolvedName);
    EXPECT_STREQ(recipient->lpszAddress, c.address);
    EXPECT_EQ(mapi.freeBuffer(recipient), static_cast<ULONG>(SUCCESS_SUCCESS));
    // The second free fails, which shows the library tracks the buffers it has handed out.
    EXPECT_EQ(mapi.freeBuffer(recipient), static_cast<ULONG>(MAPI_E_FAILURE));  // freed once only
  }
}

TEST_F(SimpleMapi, DialogsTakeTheScriptedAnswer) {
  writeAddressBook();
  MapiRecipDesc given{};
  given.ulRecipClass = MAPI_CC;
  given.lpszName = const_cast<char*>("Bob Stone");
  ULONG count = 0;
  MapiRecipDesc* chosen = nullptr;
  // An answer of "ok:" followed by names separated by ';' accepts the dialog, and "cancel" aborts
  // it. The given recipient stays first with its class, followed by the resolved answers.
  win32::script::pushMailDialogAnswer("ok:Ann;eve@example.net");
  ASSERT_EQ(mapi.address(session, 0, nullptr, 2, nullptr, 1, &given, 0, 0, &count, &chosen),
            static_cast<ULONG>(SUCCESS_SUCCESS));
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(chosen[0].lpszAddress, "SMTP:bob@example.org");
  EXPECT_EQ(chosen[0].ulRecipClass, static_cast<ULONG>(MAPI_CC));
  EXPECT_STREQ(chosen[1].lpszName, "Ann Muller");
  EXPECT_STREQ(chosen[2].lpszAddress, "SMTP:eve@example.net");
  mapi.freeBuffer(chosen);
  win32::script::pushMailDialogAnswer("cancel");
  EXPECT_EQ(mapi.address(session, 0, nullptr, 2, nullptr, 1, &given, 0, 0, &count, &chosen),
            static_cast<ULONG>(MAPI_E_USER_ABORT));
  EXPECT_EQ(chosen, nullptr);

  // The compose dialog adds recipients to a message that had none.
  MessageFixture fixture;
  fixture.subject = "Asked";
  win32::script::pushMailDialogAnswer("ok:Ann");
  // With MAPI_DIALOG, the message may have no recipients, and the queued answer supplies the To
  // line.
  ASSERT_EQ(mapi.sendMail(session, 0, fixture.get(), MAPI_DIALOG, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
  const auto sent = filesIn(outbox() / "cur");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(slurp(sent[0]).find("To: \"Ann Muller\" <ann@example.org>"), std::string::npos);

  // Attaching documents: the paths and names split at the delimiter.
  scratch.write("a.txt", "A");
  scratch.write("b.txt", "B");
  // The paths and names split at the same "|" delimiter.
  const std::string paths = (scratch / "a.txt") + "|" + (scratch / "b.txt");
  win32::script::pushMailDialogAnswer("ok:bob@example.org");
  ASSERT_EQ(mapi.sendDocuments(0, const_cast<char*>("|"), const_cast<char*>(paths.c_str()),
                               const_cast<char*>("first.txt|second.txt"), 0),
            static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_EQ(filesIn(outbox() / "cur").size(), 2u);
  win32::script::pushMailDialogAnswer("cancel");
  EXPECT_EQ(mapi.sendDocuments(0, const_cast<char*>("|"), const_cast<char*>(paths.c_str()), nullptr, 0),
            static_cast<ULONG>(MAPI_E_USER_ABORT));

  // Details show the recipient.
  win32::script::clearMessageBoxLog();
  // The script logs the message box; the text shows the address without its "SMTP:" prefix.
  ASSERT_EQ(mapi.details(session, 0, &given, 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
  const auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Name: Bob Stone\nAddress: bob@example.org");
}

TEST_F(SimpleMapi, FailuresGiveTheirCodes) {
  writeAddressBook();
  scratch.write("here.txt", "x");
  struct Case {
    const char* what;
    std::vector<Recipient> recipients;
    std::vector<std::pair<std::string, std::string>> files;
    ULONG code;
  };
  // Each case makes sendMail fail in a different way, and none of them may leave a message in the
  // outbox. Class 7 lies beyond MAPI_BCC, which is 3.
  const Case cases[] = {
      {"no recipient", {}, {}, MAPI_E_INVALID_RECIPS},
      {"originator as recipient", {{MAPI_ORIG, "", "a@example.org"}}, {}, MAPI_E_BAD_RECIPTYPE},
      {"class beyond BCC", {{7, "", "a@example.org"}}, {}, MAPI_E_BAD_RECIPTYPE},
      {"unknown name", {{MAPI_TO, "Zed", ""}}, {}, MAPI_E_UNKNOWN_RECIPIENT},
      {"ambiguous name", {{MAPI_TO, "Bob", ""}}, {}, MAPI_E_AMBIGUOUS_RECIPIENT},
      {"missing file", {{MAPI_TO, "", "a@example.org"}}, {{scratch / "gone.txt", ""}}, MAPI_E_ATTACHMENT_NOT_FOUND},
      {"directory as file", {{MAPI_TO, "", "a@example.org"}}, {{scratch.str(), ""}}, MAPI_E_ATTACHMENT_OPEN_FAILURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageFixture fixture;
    fixture.recipients = c.recipients;
    fixture.files = c.files;
    EXPECT_EQ(mapi.sendMail(session, 0, fixture.get(), 0, 0), c.code);
  }
  EXPECT_TRUE(filesIn(outbox() / "cur").empty());

  char id[64];
  MapiMessage* message = nullptr;
  EXPECT_EQ(mapi.findNext(0, 0, nullptr, nullptr, 0, 0, id), static_cast<ULONG>(MAPI_E_INVALID_SESSION));
  EXPECT_EQ(mapi.readMail(session, 0, const_cast<char*>("nothing"), 0, 0, &message),
            static_cast<ULONG>(MAPI_E_INVALID_MESSAGE));
  EXPECT_EQ(message, nullptr);
  char seed[] = "unknown-seed";
  EXPECT_EQ(mapi.findNext(session, 0, nullptr, seed, 0, 0, id), static_cast<ULONG>(MAPI_E_INVALID_MESSAGE));
  int local = 0;
  // A pointer the library did not hand out cannot be freed.
  EXPECT_EQ(mapi.freeBuffer(&local), static_cast<ULONG>(MAPI_E_FAILURE));
  ULONG count = 0;
  MapiRecipDesc* chosen = nullptr;
  // MAPIAddress takes 0 to 4 edit fields, so 5 is refused.
  EXPECT_EQ(mapi.address(session, 0, nullptr, 5, nullptr, 0, nullptr, 0, 0, &count, &chosen),
            static_cast<ULONG>(MAPI_E_INVALID_EDITFIELDS));
  EXPECT_EQ(mapi.logoff(session, 0, 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_EQ(mapi.logoff(session, 0, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_SESSION));
  // session is cleared so that TearDown does not log off a second time.
  session = 0;

  // A store that cannot be made refuses the logon.
  setenv("KY_MAILDIR", (scratch / "here.txt/Mail").c_str(), 1);
  LHANDLE refused = 99;
  EXPECT_EQ(mapi.logon(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &refused), static_cast<ULONG>(MAPI_E_LOGIN_FAILURE));
  EXPECT_EQ(refused, 0u);
}

TEST_F(SimpleMapi, LogonWithoutNewSessionSharesOne) {
  LHANDLE first = 0, second = 0, own = 0;
  // Without MAPI_NEW_SESSION, logons share one handle, while MAPI_NEW_SESSION gives a handle of
  // its own, distinct from the session SetUp opened. The shared handle is logged off once.
  ASSERT_EQ(mapi.logon(0, nullptr, nullptr, 0, 0, &first), static_cast<ULONG>(SUCCESS_SUCCESS));
  ASSERT_EQ(mapi.logon(0, nullptr, nullptr, 0, 0, &second), static_cast<ULONG>(SUCCESS_SUCCESS));
  ASSERT_EQ(mapi.logon(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &own), static_cast<ULONG>(SUCCESS_SUCCESS));
  EXPECT_EQ(first, second);
  EXPECT_NE(own, first);
  EXPECT_NE(own, session);
  mapi.logoff(first, 0, 0, 0);
  mapi.logoff(own, 0, 0, 0);
}

}  // namespace
