#include "chmarchive.h"

#include <chm_lib.h>
#include <internal/kernel/regularfile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32::help {
namespace {

// No page of a help file is larger; a length past it is a damaged file.
constexpr uint64_t kLargestObject = 64u << 20;

uint32_t le32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint16_t le16(const std::string& bytes, size_t at) {
  if (at + 2 > bytes.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return (uint16_t)(p[0] | (p[1] << 8));
}

// The zero-terminated text at `at`, bounded by the data.
std::string textAt(const std::string& bytes, size_t at) {
  if (at >= bytes.size()) return "";
  const size_t end = bytes.find('\0', at);
  return bytes.substr(at, (end == std::string::npos ? bytes.size() : end) - at);
}

bool makeFolders(const std::string& path) {
  for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at) {
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// A FIFO or folder in a page's place is not written to (nor waited on).
bool writeFile(const std::string& path, const std::string& bytes) {
  if (!makeFolders(path)) return false;
  RegularFile file = openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  return !file.error && writeAll(file.fd.get(), bytes.data(), bytes.size()) && file.fd.close() == 0;
}

struct Extraction {
  const ChmArchive* archive;
  std::string folder;
  bool ok = true;
};

int extractOne(chmFile*, chmUnitInfo* unit, void* context) {
  auto* job = static_cast<Extraction*>(context);
  const std::string name = unit->path;
  if (!isPageName(name)) return CHM_ENUMERATOR_CONTINUE;
  const std::optional<std::string> bytes = job->archive->read(name);
  if (!bytes || !writeFile(job->folder + name, *bytes)) job->ok = false;
  return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

bool isPageName(const std::string& name) {
  if (name.size() < 2 || name[0] != '/' || name.back() == '/') return false;
  for (size_t start = 1; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string objectName(std::string topic) {
  for (char& c : topic)
    if (c == '\\') c = '/';
  if (topic.empty() || topic[0] != '/') topic.insert(topic.begin(), '/');
  return topic;
}

namespace {

// chmlib takes the directory's block length from the file and allocates a
// block of it before it reads one: a damaged file asked for gigabytes.
// Archives are written with blocks of 4 KB or 8 KB. It follows the chain of
// listing blocks to its end: a chain that comes back on itself never ends.
constexpr uint32_t kLargestDirectoryBlock = 1u << 20;

bool directorySound(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  auto readAt = [fd](uint64_t at, size_t size) {
    std::string bytes(size, '\0');
    if (at > (uint64_t)INT64_MAX || ::pread(fd, bytes.data(), size, (off_t)at) != (ssize_t)size) bytes.clear();
    return bytes;
  };
  const std::string header = readAt(0, 0x58);
  const uint64_t directoryAt = header.empty() ? 0 : le32(header, 0x48) | (uint64_t)le32(header, 0x4C) << 32;
  const std::string directory = header.empty() ? std::string() : readAt(directoryAt, 0x54);
  const uint32_t blockLength = le32(directory, 0x10), blocks = le32(directory, 0x28);
  bool sound = !directory.empty() && blockLength >= 0x14 && blockLength <= kLargestDirectoryBlock;
  // The listing blocks, from the first: each names the next, -1 after the last.
  // A chain longer than the blocks the file holds comes back on itself.
  const uint64_t firstBlock = directoryAt + le32(directory, 0x08);
  struct stat st {};
  const uint64_t size = ::fstat(fd, &st) == 0 ? (uint64_t)st.st_size : 0;
  const uint64_t held = sound && size > firstBlock ? (size - firstBlock) / blockLength + 1 : 0;
  uint32_t block = le32(directory, 0x20);
  for (uint64_t seen = 0; sound && block != 0xFFFFFFFF; ++seen) {
    if (block >= blocks || seen >= held) {
      sound = false;
      break;
    }
    const std::string chunk = readAt(firstBlock + (uint64_t)block * blockLength, 0x14);
    if (chunk.empty()) break;  // chmlib stops where the file ends
    block = le32(chunk, 0x10);
  }
  ::close(fd);
  return sound;
}

}  // namespace

ChmArchive::ChmArchive(const std::string& path)
    : file_(directorySound(path) ? chm_open(path.c_str()) : nullptr) {}

ChmArchive::~ChmArchive() {
  if (file_) chm_close(file_);
}

std::optional<std::string> ChmArchive::read(const std::string& object) const {
  if (!file_ || object.size() > CHM_MAX_PATHLEN) return std::nullopt;
  chmUnitInfo unit{};
  if (chm_resolve_object(file_, object.c_str(), &unit) != CHM_RESOLVE_SUCCESS) return std::nullopt;
  if (unit.length > kLargestObject) return std::nullopt;
  std::string bytes(unit.length, '\0');
  if (unit.length == 0) return bytes;
  const LONGINT64 got =
      chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, (LONGINT64)unit.length);
  if (got != (LONGINT64)unit.length) return std::nullopt;
  return bytes;
}

bool ChmArchive::has(const std::string& object) const {
  chmUnitInfo unit{};
  return file_ && object.size() <= CHM_MAX_PATHLEN &&
         chm_resolve_object(file_, object.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::string ChmArchive::defaultTopic() const {
  // A version, then records of a 16-bit code, a 16-bit length and the data; code 2 is the default topic.
  const std::optional<std::string> system = read("/#SYSTEM");
  if (!system) return "";
  for (size_t at = 4; at + 4 <= system->size();) {
    const uint16_t code = le16(*system, at), length = le16(*system, at + 2);
    if (at + 4 + length > system->size()) break;
    if (code == 2) return textAt(system->substr(at + 4, length), 0);
    at += 4 + length;
  }
  return "";
}

std::string ChmArchive::contextTopic(uint32_t context) const {
  // /#IVB: its length, then pairs of a context and the offset of its topic's name in /#STRINGS.
  const std::optional<std::string> ivb = read("/#IVB");
  if (!ivb) return "";
  const std::optional<std::string> strings = read("/#STRINGS");
  if (!strings) return "";
  for (size_t at = 4; at + 8 <= ivb->size(); at += 8)
    if (le32(*ivb, at) == context) return textAt(*strings, le32(*ivb, at + 4));
  return "";
}

bool ChmArchive::extractTo(const std::string& folder) const {
  if (!file_) return false;
  Extraction job{this, folder};
  if (!chm_enumerate(file_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, extractOne, &job)) return false;
  return job.ok;
}

}  // namespace win32::help
