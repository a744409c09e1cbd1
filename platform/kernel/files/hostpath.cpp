// Windows path spellings onto the Linux file system (see internal/kernel/hostpath.h).
#include <internal/kernel/hostpath.h>

#include "keptanswers.h"
#include "recentchange.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace win32 {
namespace {

bool hasDrivePrefix(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Root of drive `letter` as KY_DRIVE_MAP gives it ("" for "/"), or nothing
// when the map does not name the drive.
std::optional<std::string> mappedRoot(char letter) {
  const char* map = std::getenv("KY_DRIVE_MAP");
  if (!map) return std::nullopt;
  std::string_view rest(map);
  while (!rest.empty()) {
    size_t end = rest.find(';');
    std::string_view entry = rest.substr(0, end);
    if (entry.size() >= 2 && entry[1] == '=' && std::toupper(static_cast<unsigned char>(entry[0])) == letter) {
      std::string root(entry.substr(2));
      while (root.size() > 1 && root.back() == '/') root.pop_back();
      return root == "/" ? std::string() : root;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return std::nullopt;
}

// The names in one directory, as the case-insensitive look-up last read
// them, and the directory's modification time then (a name made, removed
// or renamed in it changes that time).
struct Listing {
  timespec mtime{};
  // Each name as its length byte and its characters, back to back: one
  // buffer for a directory of thousands of names (PATH's /usr/bin).
  std::string names;

  void add(std::string_view name) {
    names += static_cast<char>(name.size());  // d_name holds at most 255 bytes
    names += name;
  }
  std::string find(std::string_view name) const {
    if (name.size() > 255) return {};
    for (size_t at = 0; at < names.size();) {
      const size_t length = static_cast<unsigned char>(names[at]);
      const std::string_view entry(names.data() + at + 1, length);
      if (length == name.size() && equalsIgnoringCase(entry, name)) return std::string(entry);
      at += 1 + length;
    }
    return {};
  }
};

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A directory's kept answers, keyed by its device, inode and change time
// (which any entry made, removed or renamed in it moves on, and nothing can
// set back) and the name as asked:
//   "1 <dev> <ino> <ctime s> <ctime ns>\t<name as asked>"
std::string keptKey(const struct stat& st, std::string_view name) {
  std::string key = "1 " + std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' ' +
                    std::to_string(st.st_ctim.tv_sec) + ' ' + std::to_string(st.st_ctim.tv_nsec) + '\t';
  key += name;
  return key;
}

// Name of an entry of `dir` equal to `name` ignoring case, or empty. A
// program looks the same missing names up again and again (INI files,
// libraries along PATH): each directory is read once while it is unchanged,
// and an answer found is kept for the next runs.
// `isDirectory`, when given, tells whether `dir` is one.
std::string findIgnoringCase(const std::string& dir, std::string_view name, bool* isDirectory = nullptr) {
  const std::string path = dir.empty() ? std::string(".") : dir;
  struct stat st;
  const bool directory = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (isDirectory) *isDirectory = directory;
  if (!directory) return {};
  static std::mutex mutex;
  static auto* listings = new std::unordered_map<std::string, Listing>;
  static auto* kept = new KeptAnswers("dirnames", 256 * 1024);  // a few thousand answers
  std::lock_guard lock(mutex);
  // Keyed by the directory itself, not its spelling: "." follows the current
  // directory, and PATH names /usr/bin and /bin, one directory on merged-/usr
  // systems, whose thousands of names are then read once.
  const std::string key = std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
  auto it = listings->find(key);
  if (it != listings->end() && sameTime(it->second.mtime, st.st_mtim)) return it->second.find(name);
  // A kept entry is answered only while it is there as kept, and only when
  // it is the name in another case: a line of the file naming another entry
  // or a path would lead the look-up elsewhere.
  std::string match;
  if (!changedJustNow(st.st_ctim) && kept->find(keptKey(st, name), match) &&
      (match.empty() ||
       (match.find('/') == std::string::npos && equalsIgnoringCase(match, name) && exists(joinHostPath(path, match))))) {
    return match;
  }
  Listing fresh{st.st_mtim, {}};
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path.c_str()), ::closedir);
  if (!d) return {};
  while (dirent* e = ::readdir(d.get())) fresh.add(e->d_name);
  match = fresh.find(name);
  if (changedJustNow(st.st_mtim) || changedJustNow(st.st_ctim)) {
    if (it != listings->end()) listings->erase(it);
    return match;
  }
  kept->keep(keptKey(st, name), match);
  if (listings->size() > 256) listings->clear();  // a walk over many directories keeps no more
  listings->insert_or_assign(key, std::move(fresh));
  return match;
}

}  // namespace

unsigned char foldCase(unsigned char c) {
  // Code page 1252 upper-case letters À..Þ (but not ×) fold like ASCII.
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string driveRoot(char drive) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  return mappedRoot(letter).value_or(std::string());  // unmapped: the file system root
}

bool driveExists(char drive) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (letter < 'A' || letter > 'Z') return false;
  return letter == 'C' || mappedRoot(letter).has_value();
}

bool isDriveRoot(std::string_view hostDir) {
  while (hostDir.size() > 1 && hostDir.back() == '/') hostDir.remove_suffix(1);
  if (hostDir == "/" || hostDir.empty()) return hostDir == "/";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto root = mappedRoot(letter);
    if (root && !root->empty() && *root == hostDir) return true;
  }
  return false;
}

std::string hostCurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// `p` without a "\\?\" or "\\.\" prefix that Windows reads past; "\\?\UNC\x"
// becomes "\\x" in `unc`.
std::string_view withoutDevicePrefix(std::string_view p, std::string& unc) {
  const auto startsWith = [&](std::string_view head) {
    if (p.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i) {
      const bool same = isPathSeparator(head[i]) ? isPathSeparator(p[i]) : foldCase(p[i]) == foldCase(head[i]);
      if (!same) return false;
    }
    return true;
  };
  if (startsWith("\\\\?\\UNC\\")) {
    unc = "\\\\";
    unc += p.substr(8);
    return unc;
  }
  // "\\?\X:..." and "\\.\X:..." name the same file as "X:...".
  if ((startsWith("\\\\?\\") || startsWith("\\\\.\\")) && hasDrivePrefix(p.substr(4))) return p.substr(4);
  return p;
}

}  // namespace

std::string toHostPath(std::string_view p) {
  std::string unc;
  p = withoutDevicePrefix(p, unc);
  std::string out;
  out.reserve(p.size() + 8);
  if (hasDrivePrefix(p)) {
    const char drive = p[0];
    p.remove_prefix(2);
    const bool currentDrive = std::toupper(static_cast<unsigned char>(drive)) == 'C';
    if (p.empty() && currentDrive) {
      return ".";  // "C:" alone is the current directory of the current drive
    } else if (!p.empty() && !isPathSeparator(p[0]) && currentDrive) {
      // "C:name" is relative to the current directory of the current drive.
    } else {
      out = driveRoot(drive);
      if (p.empty() || !isPathSeparator(p[0])) out += '/';
    }
  }
  for (char c : p) out += isPathSeparator(c) ? '/' : c;
  return out;
}

std::string resolveHostPath(std::string_view windowsPath) {
  bool missing = false;
  return resolveHostPath(windowsPath, missing);
}

std::string resolveHostPath(std::string_view windowsPath, bool& missing) {
  missing = false;
  std::string host = toHostPath(windowsPath);
  if (host.empty()) return host;
  struct stat st;
  if (::lstat(host.c_str(), &st) == 0) return host;
  const bool noEntry = errno == ENOENT;

  // Mostly the directory is there as spelled and only the name is missing
  // (a search along PATH): the name alone is looked up, as the walk below
  // would after finding every directory of the path.
  const size_t slash = host.rfind('/');
  if (slash != std::string::npos && slash > 0 && slash + 1 < host.size() && host.find("//") == std::string::npos) {
    const std::string dir = host.substr(0, slash);
    bool isDirectory = false;
    std::string match = findIgnoringCase(dir, std::string_view(host).substr(slash + 1), &isDirectory);
    if (isDirectory) {
      missing = noEntry && match.empty();
      return match.empty() ? host : joinHostPath(dir, match);
    }
  }

  // Walk the components, replacing each missing one by a case variant.
  std::string resolved;
  size_t pos = 0;
  if (host[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= host.size()) {
    size_t end = host.find('/', pos);
    if (end == std::string::npos) end = host.size();
    std::string_view part(host.data() + pos, end - pos);
    if (!part.empty()) {
      std::string candidate = resolved + std::string(part);
      if (!exists(candidate)) {
        std::string dir = resolved.empty() ? std::string(".") : resolved;
        std::string match = findIgnoringCase(dir, part);
        // Keep the resolved prefix and the rest as spelled, so that a create
        // lands in the existing directory of another case.
        if (match.empty()) return resolved + host.substr(pos);
        candidate = resolved + match;
      }
      resolved = std::move(candidate);
      if (end < host.size()) resolved += '/';
    } else if (end < host.size() && pos != end) {
      resolved += '/';
    }
    pos = end + 1;
  }
  return resolved;
}

}  // namespace win32
