// File mappings and their views. A page-file-backed mapping is a memfd
// when unnamed and a named POSIX shared memory segment when named, so that
// every process of the user that names it maps the same bytes; a mapping of
// a file maps that file's descriptor. Views are MAP_SHARED mmaps, recorded
// by base address, and keep their mapping alive as on Windows.
#include <internal/kernel/fileobject.h>
#include <internal/kernel/namedobject.h>
#include <internal/kernel/sharedsegment.h>
#include <winbase.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace {

constexpr DWORD kErrorMappedAlignment = 1132;  // ERROR_MAPPED_ALIGNMENT
constexpr DWORD kErrorFileInvalid = 1006;      // ERROR_FILE_INVALID
constexpr uint64_t kAllocationGranularity = 65536;  // view offsets are multiples of this, as on Windows

// Shared by its handle and by every view, so the descriptor stays open until the handle is closed
// and each view is unmapped. With a segment, the segment owns the descriptor.
class FileMapping : public win32::KernelObject {
 public:
  FileMapping(int fd, uint64_t size, bool writable, std::unique_ptr<win32::SharedSegment> segment)
      : fd_(fd), size_(size), writable_(writable), segment_(std::move(segment)) {}
  ~FileMapping() override {
    if (!segment_) ::close(fd_);  // a segment closes its own descriptor
  }
  int fd() const { return fd_; }
  uint64_t size() const { return size_; }
  bool writable() const { return writable_; }

 private:
  int fd_;
  uint64_t size_;
  bool writable_;
  std::unique_ptr<win32::SharedSegment> segment_;
};

// The length lets UnmapViewOfFile unmap exactly what was mapped and lets FlushViewOfFile bound an
// address; the held mapping keeps the descriptor open while the view exists.
struct View {
  size_t length;
  std::shared_ptr<FileMapping> mapping;
};

// Ordered by base so that FlushViewOfFile can find the view holding any interior address with
// upper_bound.
struct ViewTable {
  std::mutex lock;
  std::map<uintptr_t, View> views;  // by base address

  static ViewTable& instance() {
    static ViewTable table;
    return table;
  }
};

// The protection a mapping is created with, without the SEC_* bits.
bool protectionAllowsWrite(DWORD protect, bool& valid) {
  valid = true;
  // Only the low byte is inspected, so SEC_* bits are ignored. PAGE_WRITECOPY counts as read-only
  // because copy views are private and never write through. Any other protection, including the
  // execute ones, is rejected.
  switch (protect & 0xFF) {
    case PAGE_READONLY:
    case PAGE_WRITECOPY: return false;
    case PAGE_READWRITE: return true;
    default: valid = false; return false;
  }
}

// A memfd sized by ftruncate reads as zeros. If either step fails, the call answers out of memory,
// and a descriptor that was opened is closed first so it does not leak.
std::shared_ptr<win32::KernelObject> pageFileMapping(uint64_t size, bool writable) {
  int fd = ::memfd_create("ky-section", MFD_CLOEXEC);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (fd >= 0) ::close(fd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return std::make_shared<FileMapping>(fd, size, writable, nullptr);
}

// `created` tells whether this call made the segment; only then is it marked ready.
std::shared_ptr<win32::KernelObject> namedPageFileMapping(const std::string& key, uint64_t size, bool writable) {
  bool created = false;
  auto segment = win32::SharedSegment::open("section", key, size, created);
  if (!segment) return nullptr;
  if (created) segment->setUpDone();  // zeroed bytes are ready as they are
  int fd = segment->fd();
  uint64_t actual = segment->size();
  auto mapping = std::make_shared<FileMapping>(fd, actual, writable, std::move(segment));
  // An existing mapping keeps its size, whatever this call asked for.
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return mapping;
}

std::shared_ptr<win32::KernelObject> fileMapping(HANDLE file, uint64_t size, bool writable) {
  auto object = win32::lookupHandleAs<win32::FileObject>(file);
  if (!object) return nullptr;
  if (!object->canRead() || (writable && !object->canWrite())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // fstat gives the file's current length, which a size of 0 takes and a larger size must grow.
  struct stat status = {};
  if (::fstat(object->descriptor(), &status) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t fileSize = static_cast<uint64_t>(status.st_size);
  if (size == 0) {
    if (fileSize == 0) {
      SetLastError(kErrorFileInvalid);  // a mapping of an empty file needs a size
      return nullptr;
    }
    size = fileSize;
  }
  if (size > fileSize) {
    // Windows grows the file to a writable mapping's size.
    if (!writable) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // For example, a writable mapping of 10 bytes over a 4-byte file extends the file to 10 bytes
    // before any view exists.
    if (::ftruncate(object->descriptor(), static_cast<off_t>(size)) != 0) {
      SetLastError(ERROR_DISK_FULL);
      return nullptr;
    }
  }
  // Its own descriptor: the mapping outlives the file handle, as on Windows.
  int fd = ::fcntl(object->descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  return std::make_shared<FileMapping>(fd, size, writable, nullptr);
}

bool isMapping(const win32::KernelObject& object) { return dynamic_cast<const FileMapping*>(&object) != nullptr; }

}  // namespace

extern "C" HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                                            DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
  bool valid = false;
  bool writable = protectionAllowsWrite(protect, valid);
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // For example, a high part of 1 and a low part of 0 give 4 GiB.
  uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  const bool pageFile = file == INVALID_HANDLE_VALUE;
  // A page-file mapping has no file to take its size from, so it needs one.
  if (pageFile && size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Deferred, so for a name openOrCreateNamed runs it only when it creates the object.
  auto make = [&]() -> std::shared_ptr<win32::KernelObject> {
    if (!pageFile) return fileMapping(file, size, writable);
    if (name) return namedPageFileMapping(win32::namespaceKey(name), size, writable);
    return pageFileMapping(size, writable);
  };
  if (!name) {
    auto mapping = make();
    if (!mapping) return nullptr;
    HANDLE handle = win32::insertHandle(std::move(mapping));
    // Cleared on success so that a caller testing GetLastError for ERROR_ALREADY_EXISTS does not
    // read a stale value.
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
  }
  return win32::openOrCreateNamed(name, make, &isMapping);
}

extern "C" HANDLE WINAPI OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string key = win32::namespaceKey(name);
  // Write access is decided here, because the segment alone does not record whether views may
  // write.
  bool writable = (desiredAccess & (FILE_MAP_WRITE | SECTION_MAP_WRITE)) != 0;
  return win32::openOrCreateNamed(
      name,
      [&]() -> std::shared_ptr<win32::KernelObject> {
        bool created = false;
        auto segment = win32::SharedSegment::open("section", key, 0, created);
        if (!segment) return nullptr;
        int fd = segment->fd();
        uint64_t size = segment->size();
        return std::make_shared<FileMapping>(fd, size, writable, std::move(segment));
      },
      &isMapping);
}

extern "C" LPVOID WINAPI MapViewOfFile(HANDLE mappingHandle, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                                       SIZE_T bytes) {
  auto mapping = win32::lookupHandleAs<FileMapping>(mappingHandle);
  if (!mapping) return nullptr;
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  // For example, offset 0x20000 is accepted and 0x1000 fails.
  if (offset % kAllocationGranularity != 0) {
    SetLastError(kErrorMappedAlignment);
    return nullptr;
  }
  // Checked as size minus offset so that a huge `bytes` cannot wrap the sum. For example, with
  // size 0x30000 and offset 0x20000, at most 0x10000 bytes fit.
  if (offset >= mapping->size() || (bytes != 0 && bytes > mapping->size() - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t length = bytes != 0 ? bytes : static_cast<size_t>(mapping->size() - offset);
  // FILE_MAP_ALL_ACCESS contains the FILE_MAP_COPY bit, so only an exact match excludes it. A copy
  // view is writable but MAP_PRIVATE, so even a read-only mapping allows it.
  const bool copy = (desiredAccess & FILE_MAP_COPY) != 0 && desiredAccess != FILE_MAP_ALL_ACCESS;
  const bool write = (desiredAccess & FILE_MAP_WRITE) != 0 && !copy;
  if (write && !mapping->writable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  int protection = PROT_READ | (write || copy ? PROT_WRITE : 0);
  void* address = ::mmap(nullptr, length, protection, copy ? MAP_PRIVATE : MAP_SHARED, mapping->fd(),
                         static_cast<off_t>(offset));
  if (address == MAP_FAILED) {
    // Only EACCES is reported as access denied; every other mmap failure is reported as out of
    // memory.
    SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto& table = ViewTable::instance();
  std::lock_guard guard(table.lock);
  // Recorded under the lock, and only after mmap succeeded, so the table holds only live views.
  table.views[reinterpret_cast<uintptr_t>(address)] = View{length, std::move(mapping)};
  return address;
}

extern "C" BOOL WINAPI UnmapViewOfFile(LPCVOID base) {
  View view;
  {
    auto& table = ViewTable::instance();
    std::lock_guard guard(table.lock);
    // Only a base that MapViewOfFile answered is found; an address inside a view fails.
    auto it = table.views.find(reinterpret_cast<uintptr_t>(base));
    if (it == table.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = std::move(it->second);
    table.views.erase(it);
  }
  ::munmap(const_cast<void*>(base), view.length);
  return TRUE;
}

extern "C" BOOL WINAPI FlushViewOfFile(LPCVOID start, SIZE_T bytes) {
  auto address = reinterpret_cast<uintptr_t>(start);
  uintptr_t base = 0;
  size_t length = 0;
  {
    auto& table = ViewTable::instance();
    std::lock_guard guard(table.lock);
    // The candidate is the view just before the first one starting above `address`. For example, a
    // view at 0x1000 of 0x3000 bytes holds address 0x2500 because 0x2500 is below 0x4000.
    auto it = table.views.upper_bound(address);
    if (it == table.views.begin() || address >= std::prev(it)->first + std::prev(it)->second.length) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    --it;
    base = it->first;
    length = it->second.length;
  }
  // msync wants a page-aligned start; 0 bytes means "to the end of the view".
  uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // For example, with 4096-byte pages, address 0x12345 starts the flush at 0x12000.
  uintptr_t from = address / page * page;
  // The end is clamped to the view, so a count running past it flushes only to the view's end.
  uintptr_t to = bytes == 0 ? base + length : std::min<uintptr_t>(address + bytes, base + length);
  if (::msync(reinterpret_cast<void*>(from), to - from, MS_SYNC) != 0) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  return TRUE;
}
