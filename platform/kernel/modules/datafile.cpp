// Libraries loaded as data: the file read whole, its resource image found
// through the ELF section headers (see internal/kernel/datafile.h).
#include <internal/kernel/datafile.h>
#include <internal/kernel/elfimage.h>
#include <internal/kernel/hosterror.h>
#include <internal/kernel/imagechecksum.h>
#include <internal/kernel/resource.h>
#include <winbase.h>
#include <winerror.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace win32 {
namespace {

// Larger files are no resource library of ours.
constexpr uint64_t kMaxDataFile = uint64_t{1} << 30;

// The file's bytes and the index that points into them, kept together as
// long as anybody holds the index (a resource in use outlives FreeLibrary).
struct Image {
  std::vector<uint8_t> bytes;
  ResourceIndex index;
};

struct DataFile {
  std::string path;
  std::shared_ptr<const ResourceIndex> resources;
  unsigned references = 1;
};

struct DataFileTable {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<DataFile>> files;  // by handle
};

DataFileTable& dataFileTable() {
  static auto* files = new DataFileTable;  // never destroyed: FreeLibrary works from static destructors
  return *files;
}

uintptr_t handleOf(const DataFile& file) { return reinterpret_cast<uintptr_t>(&file) | 1; }

// The whole file, or the Windows error of reading it.
DWORD readWhole(const std::string& path, std::vector<uint8_t>& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errorFromErrno(errno);
  struct stat status {};
  DWORD error = ERROR_SUCCESS;
  if (::fstat(fd, &status) != 0) error = errorFromErrno(errno);
  else if (static_cast<uint64_t>(status.st_size) > kMaxDataFile) error = ERROR_BAD_EXE_FORMAT;
  if (error == ERROR_SUCCESS) {
    out.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errorFromErrno(errno) : ERROR_HANDLE_EOF;
        break;
      }
      done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return error;
}

// The resource image the build embedded (ky_resource_blob, with its size in
// ky_resource_blob_size); an empty index when the file holds none.
void indexResources(Image& image) {
  const std::vector<uint8_t>& bytes = image.bytes;
  const auto blob = findElfSymbolInFile(bytes, "ky_resource_blob");
  const auto size = findElfSymbolInFile(bytes, "ky_resource_blob_size");
  uint64_t declared = 0;
  if (!blob || !size || size->size < sizeof declared) return;
  std::memcpy(&declared, bytes.data() + size->offset, sizeof declared);
  // The image cannot reach past its own symbol, whatever the size says.
  const uint64_t length = std::min(declared, blob->size);
  image.index = ResourceIndex::parse(bytes.data() + blob->offset, length);
}

}  // namespace

HMODULE loadDataFile(const std::string& path) {
  DataFileTable& files = dataFileTable();
  {
    std::lock_guard guard(files.lock);
    for (auto& [handle, file] : files.files) {
      if (file->path == path) {
        ++file->references;
        return reinterpret_cast<HMODULE>(handle);
      }
    }
  }
  auto image = std::make_shared<Image>();
  if (const DWORD error = readWhole(path, image->bytes); error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  if (!isElfObjectOfThisMachine(image->bytes) || !imageStampAgrees(image->bytes)) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  indexResources(*image);
  auto file = std::make_unique<DataFile>();
  file->path = path;
  file->resources = std::shared_ptr<const ResourceIndex>(image, &image->index);
  const uintptr_t handle = handleOf(*file);
  std::lock_guard guard(files.lock);
  files.files.emplace(handle, std::move(file));
  return reinterpret_cast<HMODULE>(handle);
}

bool isDataFileModule(HMODULE module) {
  const auto handle = reinterpret_cast<uintptr_t>(module);
  if (!(handle & 1)) return false;
  DataFileTable& files = dataFileTable();
  std::lock_guard guard(files.lock);
  return files.files.count(handle) != 0;
}

std::shared_ptr<const ResourceIndex> dataFileResources(HMODULE module, DWORD* error) {
  DataFileTable& files = dataFileTable();
  std::lock_guard guard(files.lock);
  auto it = files.files.find(reinterpret_cast<uintptr_t>(module));
  if (it == files.files.end()) {
    *error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  return it->second->resources;
}

bool freeDataFile(HMODULE module) {
  std::unique_ptr<DataFile> gone;  // freed after the lock is let go
  DataFileTable& files = dataFileTable();
  std::lock_guard guard(files.lock);
  auto it = files.files.find(reinterpret_cast<uintptr_t>(module));
  if (it == files.files.end()) return false;
  if (--it->second->references == 0) {
    gone = std::move(it->second);
    files.files.erase(it);
  }
  return true;
}

}  // namespace win32
