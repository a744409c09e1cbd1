// The mail store of arbitrary contents, through the calls a program makes:
// the first two bytes give the length of the address book, the rest is a
// message as a delivery agent leaves it in the inbox. Names are resolved in
// the book and the message is read in every shape. What comes back is
// whole: texts end, counts match their arrays, and every attachment is a
// file of its own holding what the message carried.
#include <mapi.h>
#include <windows.h>

#include "../../platform/mapi32/mailstore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string* root;
LHANDLE session;

// The entries of the library, found as a program finds them.
struct Mapi {
  LPMAPILOGON logon;
  LPMAPILOGOFF logoff;
  LPMAPIRESOLVENAME resolveName;
  LPMAPIFINDNEXT findNext;
  LPMAPIREADMAIL readMail;
  LPMAPIDELETEMAIL deleteMail;
  LPMAPIFREEBUFFER freeBuffer;
} mapi;

template <class Entry>
Entry bind(HMODULE module, const char* name) {
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!entry) std::abort();
  return entry;
}

void checkRecipient(const MapiRecipDesc& r) {
  require(r.lpszName == nullptr || std::strlen(r.lpszName) < (1u << 20));
  require(r.lpszAddress == nullptr || std::strlen(r.lpszAddress) < (1u << 20));
}

// `note` is the text of the message read before with its body as text.
void checkMessage(const MapiMessage& m, FLAGS flags, std::string& note) {
  for (const char* text : {m.lpszSubject, m.lpszNoteText, m.lpszMessageType, m.lpszDateReceived})
    require(text == nullptr || std::strlen(text) < (1u << 20));
  if (m.lpOriginator) checkRecipient(*m.lpOriginator);
  require(m.nRecipCount == 0 || m.lpRecips != nullptr);
  for (ULONG i = 0; i < m.nRecipCount; ++i) checkRecipient(m.lpRecips[i]);
  require(m.nFileCount == 0 || m.lpFiles != nullptr);
  if (!(flags & (MAPI_BODY_AS_FILE | MAPI_ENVELOPE_ONLY))) note = m.lpszNoteText ? m.lpszNoteText : "";
  if (flags & MAPI_ENVELOPE_ONLY) require(m.nFileCount == 0);
  std::set<std::string> paths;
  for (ULONG i = 0; i < m.nFileCount; ++i) {
    const std::string path = m.lpFiles[i].lpszPathName;
    require(paths.insert(path).second);  // a file of its own
    require(std::filesystem::is_regular_file(path));
    if ((flags & MAPI_BODY_AS_FILE) && i == 0) {
      std::ifstream in(path, std::ios::binary);
      const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The same body either way (as text it ends at its first NUL).
      require(m.lpszNoteText == nullptr && body.substr(0, body.find('\0')) == note);
    }
  }
  for (const std::string& path : paths) std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/mailstore_fuzz.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  root = new std::string(pattern);
  ::setenv("KY_MAILDIR", (*root + "/Mail").c_str(), 1);
  ::setenv("TMPDIR", root->c_str(), 1);
  ::setenv("KY_MAIL_FROM", "me@example.org", 1);
  HMODULE module = LoadLibraryA("MAPI32.DLL");
  if (!module) std::abort();
  mapi = {bind<LPMAPILOGON>(module, "MAPILogon"), bind<LPMAPILOGOFF>(module, "MAPILogoff"),
          bind<LPMAPIRESOLVENAME>(module, "MAPIResolveName"), bind<LPMAPIFINDNEXT>(module, "MAPIFindNext"),
          bind<LPMAPIREADMAIL>(module, "MAPIReadMail"), bind<LPMAPIDELETEMAIL>(module, "MAPIDeleteMail"),
          bind<LPMAPIFREEBUFFER>(module, "MAPIFreeBuffer")};
  if (mapi.logon(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &session) != SUCCESS_SUCCESS) std::abort();
  std::atexit([] {
    mapi.logoff(session, 0, 0, 0);
    std::filesystem::remove_all(*root);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 64 * 1024) return 0;
  const size_t bookLength = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  const std::string book(reinterpret_cast<const char*>(data) + 2, bookLength);
  const std::string text(reinterpret_cast<const char*>(data) + 2 + bookLength, size - 2 - bookLength);
  const mapi32::MailStore store(*root + "/Mail");
  require(store.open());
  {
    std::ofstream out(*root + "/Mail/addresses", std::ios::binary | std::ios::trunc);
    out.write(book.data(), static_cast<std::streamsize>(book.size()));
  }
  for (const char* name : {"ann", "Ann <ann@example.org>", "example"}) {
    lpMapiRecipDesc recipient = nullptr;
    if (mapi.resolveName(session, 0, const_cast<char*>(name), 0, 0, &recipient) == SUCCESS_SUCCESS) {
      require(recipient != nullptr);
      checkRecipient(*recipient);
      mapi.freeBuffer(recipient);
    }
  }
  require(store.deliver(mapi32::MailStore::Folder::Inbox, text, false).has_value());
  char id[64] = "";
  std::string note;
  require(mapi.findNext(session, 0, nullptr, nullptr, 0, 0, id) == SUCCESS_SUCCESS);
  for (FLAGS flags : {FLAGS{MAPI_PEEK}, FLAGS{MAPI_PEEK | MAPI_BODY_AS_FILE}, FLAGS{MAPI_PEEK | MAPI_ENVELOPE_ONLY}}) {
    lpMapiMessage message = nullptr;
    const ULONG read = mapi.readMail(session, 0, id, flags, 0, &message);
    require(read == SUCCESS_SUCCESS && message != nullptr);
    checkMessage(*message, flags, note);
    mapi.freeBuffer(message);
  }
  require(mapi.deleteMail(session, 0, id, 0, 0) == SUCCESS_SUCCESS);
  return 0;
}
