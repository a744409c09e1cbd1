// Checks an ELF shared object against its file size before it is mapped.
#include <elf.h>
#include <fcntl.h>
#include <internal/elfimage.h>
#include <internal/hosterror.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace win32 {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool readAt(int fd, void* buffer, size_t size, uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (size) {
    const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Whether [offset, offset + count * entry) lies inside a file of `size` bytes,
// without overflowing.
bool fits(uint64_t offset, uint64_t count, uint64_t entry, uint64_t size) {
  if (offset > size) return false;
  if (entry && count > (size - offset) / entry) return false;
  return true;
}

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
constexpr uint64_t kRelocNone = R_X86_64_NONE, kRelocRelative = R_X86_64_RELATIVE;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
constexpr uint64_t kRelocNone = R_AARCH64_NONE, kRelocRelative = R_AARCH64_RELATIVE;
#else
#error "the machine of this build has no ELF machine number here"
#endif

bool headerIsOurs(const Elf64_Ehdr& header) {
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_ident[EI_VERSION] == EV_CURRENT &&
         header.e_machine == kMachine && header.e_type == ET_DYN && header.e_ehsize == sizeof(Elf64_Ehdr);
}

// The loadable segments of an image, to place the addresses its dynamic
// section names.
class Segments {
 public:
  explicit Segments(std::vector<Elf64_Phdr> loads) : loads_(std::move(loads)) {
    for (const Elf64_Phdr& s : loads_) end_ = std::max(end_, s.p_vaddr + s.p_memsz);
  }

  // The segment whose memory holds [address, address + size); with `fromFile`
  // only its part read from the file counts.
  const Elf64_Phdr* holding(uint64_t address, uint64_t size, bool fromFile) const {
    for (const Elf64_Phdr& s : loads_) {
      const uint64_t length = fromFile ? s.p_filesz : s.p_memsz;
      if (address >= s.p_vaddr && address - s.p_vaddr <= length && size <= length - (address - s.p_vaddr)) return &s;
    }
    return nullptr;
  }
  bool executable(uint64_t address) const {
    const Elf64_Phdr* s = holding(address, 1, false);
    return s && (s->p_flags & PF_X);
  }
  // Where an address read from the file lies in it.
  uint64_t fileOffset(const Elf64_Phdr& s, uint64_t address) const { return s.p_offset + (address - s.p_vaddr); }
  uint64_t end() const { return end_; }

 private:
  std::vector<Elf64_Phdr> loads_;
  uint64_t end_ = 0;
};

// The initialiser and finaliser arrays: their address and size tags.
constexpr std::pair<int, int> kCodeArrays[] = {
    {DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, {DT_FINI_ARRAY, DT_FINI_ARRAYSZ}, {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}};

// Reads `count` entries of a table the dynamic section places at `address`;
// false when the table is not wholly inside the file.
template <typename T>
bool readTable(int fd, const Segments& segments, uint64_t address, uint64_t count, std::vector<T>& out) {
  if (count > (uint64_t{1} << 26)) return false;
  const Elf64_Phdr* s = segments.holding(address, count * sizeof(T), true);
  if (!s) return false;
  out.resize(count);
  return count == 0 || readAt(fd, out.data(), count * sizeof(T), segments.fileOffset(*s, address));
}

// The dynamic section and what the loader reads through it before it runs
// any code of the library: the tables it walks lie inside the file, string
// offsets inside the string table, each relocation writes inside the image
// and names a symbol the table holds, and the initialisers and finalisers
// are code. A file damaged past its headers (a transfer that added or lost
// bytes in the middle) otherwise sends the loader through garbage.
bool dynamicSectionSound(int fd, const Segments& segments, const Elf64_Phdr& dynamic, uint64_t symbolCount) {
  std::vector<Elf64_Dyn> entries(dynamic.p_filesz / sizeof(Elf64_Dyn));
  if (entries.empty() || !readAt(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), dynamic.p_offset))
    return false;
  uint64_t tag[DT_NUM] = {};
  bool present[DT_NUM] = {};
  std::vector<uint64_t> strings;  // offsets into the string table
  bool terminated = false, packedRelative = false;
  std::optional<uint64_t> gnuHash;
  for (const Elf64_Dyn& d : entries) {
    if (d.d_tag == DT_NULL) {
      terminated = true;
      break;
    }
    if (d.d_tag == DT_NEEDED || d.d_tag == DT_SONAME || d.d_tag == DT_RPATH || d.d_tag == DT_RUNPATH)
      strings.push_back(d.d_un.d_val);
    if (d.d_tag == DT_RELR) packedRelative = true;
    if (d.d_tag == DT_GNU_HASH) gnuHash = d.d_un.d_ptr;
    if (d.d_tag >= 0 && d.d_tag < DT_NUM) {
      tag[d.d_tag] = d.d_un.d_val;
      present[d.d_tag] = true;
    }
  }
  if (!terminated || !present[DT_STRTAB] || !present[DT_SYMTAB]) return false;
  if (present[DT_SYMENT] && tag[DT_SYMENT] != sizeof(Elf64_Sym)) return false;
  if (present[DT_RELAENT] && tag[DT_RELAENT] != sizeof(Elf64_Rela)) return false;
  if (present[DT_PLTREL] && tag[DT_PLTREL] != DT_RELA) return false;

  const uint64_t stringBytes = tag[DT_STRSZ];
  if (!segments.holding(tag[DT_STRTAB], stringBytes, true)) return false;
  for (uint64_t offset : strings)
    if (offset >= stringBytes) return false;
  if (present[DT_HASH] && !segments.holding(tag[DT_HASH], 8, true)) return false;
  if (gnuHash && !segments.holding(*gnuHash, 16, true)) return false;
  if (present[DT_INIT] && !segments.executable(tag[DT_INIT])) return false;
  if (present[DT_FINI] && !segments.executable(tag[DT_FINI])) return false;
  uint64_t arrayEntries = 0;
  for (auto [array, size] : kCodeArrays) {
    if (!present[array]) continue;
    if (tag[size] % 8 || !segments.holding(tag[array], tag[size], false)) return false;
    arrayEntries += tag[size] / 8;
  }

  // The symbols: names inside the string table, defined ones inside the image.
  if (symbolCount) {
    std::vector<Elf64_Sym> symbols;
    if (!readTable(fd, segments, tag[DT_SYMTAB], symbolCount, symbols)) return false;
    for (const Elf64_Sym& sym : symbols) {
      if (sym.st_name >= stringBytes) return false;
      if (sym.st_shndx != SHN_UNDEF && sym.st_shndx != SHN_ABS && ELF64_ST_TYPE(sym.st_info) != STT_TLS &&
          sym.st_value > segments.end())
        return false;
    }
  }

  // The relocations, and which of them fill the initialiser and finaliser
  // arrays with code addresses.
  const auto inArray = [&](uint64_t address) {
    for (auto [array, size] : kCodeArrays)
      if (present[array] && address >= tag[array] && address - tag[array] < tag[size]) return true;
    return false;
  };
  uint64_t arrayEntriesSet = 0;
  for (auto [table, size] : {std::pair{DT_RELA, DT_RELASZ}, {DT_JMPREL, DT_PLTRELSZ}}) {
    if (!present[table]) continue;
    if (tag[size] % sizeof(Elf64_Rela)) return false;
    std::vector<Elf64_Rela> relocations;
    if (!readTable(fd, segments, tag[table], tag[size] / sizeof(Elf64_Rela), relocations)) return false;
    for (const Elf64_Rela& r : relocations) {
      const uint64_t type = ELF64_R_TYPE(r.r_info), symbol = ELF64_R_SYM(r.r_info);
      if (type == kRelocNone) continue;
      if (!segments.holding(r.r_offset, 8, false)) return false;
      if (symbolCount && symbol >= symbolCount) return false;
      const bool array = inArray(r.r_offset);
      if (type == kRelocRelative) {
        const auto target = static_cast<uint64_t>(r.r_addend);
        if (target > segments.end() || (array && !segments.executable(target))) return false;
      }
      if (array) ++arrayEntriesSet;
    }
  }
  // Every array entry is filled by a relocation (or packed ones the loader
  // applies from DT_RELR): an entry left as it is in the file is no address.
  return packedRelative || arrayEntriesSet >= arrayEntries;
}

// The number of dynamic symbols as the section headers give it; 0 when
// they do not (the symbols are then not checked).
uint64_t dynamicSymbolCount(const std::vector<Elf64_Shdr>& sections) {
  for (const Elf64_Shdr& s : sections)
    if (s.sh_type == SHT_DYNSYM) return s.sh_entsize == sizeof(Elf64_Sym) ? s.sh_size / sizeof(Elf64_Sym) : 0;
  return 0;
}

}  // namespace

DWORD checkElfImage(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errorFromErrno(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return errorFromErrno(errno);
  const auto size = static_cast<uint64_t>(status.st_size);

  Elf64_Ehdr header{};
  if (!readAt(file.get(), &header, sizeof header, 0) || !headerIsOurs(header)) return ERROR_BAD_EXE_FORMAT;
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(Elf64_Phdr) ||
      !fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
    return ERROR_BAD_EXE_FORMAT;
  if (header.e_shnum != 0 &&
      (header.e_shentsize != sizeof(Elf64_Shdr) || !fits(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), size)))
    return ERROR_BAD_EXE_FORMAT;

  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!readAt(file.get(), segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
    return ERROR_BAD_EXE_FORMAT;
  std::vector<Elf64_Phdr> loads;
  const Elf64_Phdr* dynamic = nullptr;
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC && segment.p_type != PT_INTERP) continue;
    if (!fits(segment.p_offset, 1, segment.p_filesz, size)) return ERROR_BAD_EXE_FORMAT;
    if (segment.p_type == PT_LOAD) {
      if (segment.p_filesz > segment.p_memsz) return ERROR_BAD_EXE_FORMAT;
      loads.push_back(segment);
    }
    if (segment.p_type == PT_DYNAMIC) dynamic = &segment;
  }
  if (loads.empty()) return ERROR_BAD_EXE_FORMAT;
  if (!dynamic) return ERROR_SUCCESS;

  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!sections.empty() && !readAt(file.get(), sections.data(), sections.size() * sizeof(Elf64_Shdr), header.e_shoff))
    return ERROR_BAD_EXE_FORMAT;
  const Segments placed(std::move(loads));
  const uint64_t symbols = dynamicSymbolCount(sections);
  return dynamicSectionSound(file.get(), placed, *dynamic, symbols) ? ERROR_SUCCESS : ERROR_BAD_EXE_FORMAT;
}

}  // namespace win32
