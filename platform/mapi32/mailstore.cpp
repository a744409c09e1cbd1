/*
 * Implements the maildir store: a new message is written under a fresh unique name into tmp/,
 * fsynced, then renamed into new/ or cur/, and a replacement goes through tmp/ and a rename over
 * the existing file the same way. Listing scans new/ and cur/ of a folder, turning each file name
 * into an id, a seen flag from its info part and a delivery time from its modification time.
 * deliver and replace need the tmp/ folders that open creates.
 */
#include "mailstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace mapi32 {
namespace {

constexpr const char* kInfoSeparator = ":2,";

// The unique name of a new message: seconds, microseconds, process and a
// counter, then the host with the characters a maildir name may not hold
// replaced. Kept short, so that an id fits MAPI's 64-byte id buffer.
std::string uniqueName() {
  // Shared by all threads, the counter keeps two names made in the same microsecond by one process
  // apart.
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000;
  char host[64] = "";
  // One byte is held back so the zero-filled buffer stays terminated even if gethostname
  // truncates.
  if (gethostname(host, sizeof host - 1) != 0) std::snprintf(host, sizeof host, "localhost");
  std::string hostName(host);
  // The host part is cut to 20 bytes; for example seconds 1000, microseconds 5, process 42,
  // counter 0 and host mail.local give 1000.M5P42Q0.mail_local.
  hostName = hostName.substr(0, 20);
  for (char& c : hostName) {
    if (c == '/' || c == ':' || c == '.') c = '_';
  }
  return std::to_string(seconds) + ".M" + std::to_string(micros) + "P" + std::to_string(getpid()) + "Q" +
         std::to_string(counter++) + "." + hostName;
}

std::string uniqueNameOf(const std::string& fileName) {
  const auto info = fileName.find(kInfoSeparator);
  return info == std::string::npos ? fileName : fileName.substr(0, info);
}

// MAPI hands ids out in a 64-byte buffer: a unique name that does not fit
// (other delivery agents make long ones) is known by a hash of it instead.
std::string idOf(const std::string& uniqueName) {
  constexpr size_t kIdRoom = 63;
  // Names up to 63 bytes are their own id, leaving room for the terminator in a 64-byte buffer;
  // longer ones become # and 16 hex digits, 17 bytes in all.
  if (uniqueName.size() <= kIdRoom) return uniqueName;
  uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : uniqueName) hash = (hash ^ c) * 0x100000001b3ull;
  char id[24];
  std::snprintf(id, sizeof id, "#%016llx", static_cast<unsigned long long>(hash));
  return id;
}

bool hasSeenFlag(const std::string& fileName) {
  const auto info = fileName.find(kInfoSeparator);
  // The S must come after the separator: x:2,RS is seen, but x:2,R and a name with no info part
  // are not.
  return info != std::string::npos && fileName.find('S', info + 3) != std::string::npos;
}

// Writes and flushes the file; false on any failure, with nothing left.
bool writeWhole(const std::string& path, const std::string& text) {
  // O_EXCL never overwrites an existing file, and mode 0600 keeps the message to its owner.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // fsync before success means a later rename publishes data that is already on disk.
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  return ok;
}

}  // namespace

std::string MailStore::defaultRoot() {
  if (const char* dir = std::getenv("KY_MAILDIR"); dir && *dir) return dir;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return std::string(config) + "/ky721/Mail";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/ky721/Mail";
}

std::string MailStore::folderPath(Folder folder) const {
  // The inbox is the root itself, so its new, cur and tmp sit beside the .Outbox folder.
  return folder == Folder::Inbox ? root_ : root_ + "/.Outbox";
}

bool MailStore::open() const {
  std::error_code error;
  for (Folder folder : {Folder::Inbox, Folder::Outbox}) {
    for (const char* sub : {"tmp", "new", "cur"}) {
      const fs::path dir = fs::path(folderPath(folder)) / sub;
      // The error_code overload does not throw, and a folder that already exists leaves error
      // clear.
      fs::create_directories(dir, error);
      if (error || ::access(dir.c_str(), W_OK) != 0) return false;
    }
  }
  return true;
}

std::optional<std::string> MailStore::deliver(Folder folder, const std::string& text, bool seen) const {
  const std::string name = uniqueName();
  const std::string base = folderPath(folder);
  const std::string temporary = base + "/tmp/" + name;
  if (!writeWhole(temporary, text)) return std::nullopt;
  // A seen message goes straight into cur with the S flag; an unseen one goes into new with no
  // info part.
  const std::string final = seen ? base + "/cur/" + name + kInfoSeparator + "S" : base + "/new/" + name;
  if (::rename(temporary.c_str(), final.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  // The unique name is returned as the id, which idOf leaves unchanged while it fits in 63 bytes.
  return name;
}

std::vector<StoredMessage> MailStore::list(Folder folder) const {
  std::vector<StoredMessage> messages;
  for (const char* sub : {"new", "cur"}) {
    std::error_code error;
    // With the error_code overload a missing folder yields no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(fs::path(folderPath(folder)) / sub, error)) {
      const std::string fileName = entry.path().filename().string();
      if (fileName.empty() || fileName[0] == '.' || !entry.is_regular_file(error)) continue;
      struct stat info {};
      if (::stat(entry.path().c_str(), &info) != 0) continue;
      const std::string unique = uniqueNameOf(fileName);
      messages.push_back({idOf(unique), unique, entry.path().string(), hasSeenFlag(fileName), info.st_mtime});
    }
  }
  std::sort(messages.begin(), messages.end(), [](const StoredMessage& a, const StoredMessage& b) {
    // Ties on the one-second modification time are broken by id, so the order is the same across
    // calls.
    return a.delivered != b.delivered ? a.delivered < b.delivered : a.id < b.id;
  });
  return messages;
}

std::optional<StoredMessage> MailStore::find(Folder folder, const std::string& id) const {
  if (id.empty()) return std::nullopt;
  // Each lookup lists and sorts the whole folder.
  for (StoredMessage& message : list(folder)) {
    if (message.id == id) return message;
  }
  return std::nullopt;
}

bool MailStore::markSeen(const StoredMessage& message) const {
  if (message.seen) return true;
  const fs::path path(message.path);
  const fs::path folder = path.parent_path().parent_path();
  std::string fileName = path.filename().string();
  const auto info = fileName.find(kInfoSeparator);
  // Existing flags are kept and S is added, so x:2,T in new becomes x:2,ST in cur.
  std::string flags = info == std::string::npos ? "" : fileName.substr(info + 3);
  flags += 'S';
  std::sort(flags.begin(), flags.end());  // maildir keeps flags in ASCII order
  const fs::path target = folder / "cur" / (message.uniqueName + kInfoSeparator + flags);
  return ::rename(message.path.c_str(), target.c_str()) == 0;
}

bool MailStore::replace(const StoredMessage& message, const std::string& text) const {
  const fs::path path(message.path);
  // The temporary file is made in the same folder's tmp, so the rename stays on one file system
  // and swaps the old file for the new at once.
  const std::string temporary = (path.parent_path().parent_path() / "tmp" / uniqueName()).string();
  if (!writeWhole(temporary, text)) return false;
  if (::rename(temporary.c_str(), message.path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The path is unchanged, so the id and the seen flag carried in the name stay as they were.
  return true;
}

bool MailStore::remove(const StoredMessage& message) const { return ::unlink(message.path.c_str()) == 0; }

std::optional<std::string> readFile(const std::string& path) {
  struct stat info {};
  // Directories and other non-regular files are refused before opening.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace mapi32
