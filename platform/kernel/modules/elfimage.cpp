// Checks an ELF shared object against its file size before it is mapped.
#include <elf.h>
#include <fcntl.h>
#include <internal/kernel/elfimage.h>
#include <internal/kernel/hosterror.h>
#include <internal/kernel/imagechecksum.h>
#include <internal/kernel/uniquefd.h>
#include <sys/stat.h>

#include "imagepasses.h"
#include <unistd.h>
#include <winerror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace win32 {
namespace {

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

// The relocation types the loader applies to a shared object (any other ends
// the process with "unexpected reloc type"), and those it takes in the table
// of lazily bound calls.
#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
constexpr uint64_t kRelocNone = R_X86_64_NONE, kRelocRelative = R_X86_64_RELATIVE;
constexpr uint64_t kRelocTypes[] = {R_X86_64_64,       R_X86_64_PC32,      R_X86_64_COPY,     R_X86_64_GLOB_DAT,
                                    R_X86_64_JUMP_SLOT, R_X86_64_RELATIVE,  R_X86_64_32,       R_X86_64_DTPMOD64,
                                    R_X86_64_DTPOFF64,  R_X86_64_TPOFF64,   R_X86_64_SIZE32,   R_X86_64_SIZE64,
                                    R_X86_64_TLSDESC,   R_X86_64_IRELATIVE, R_X86_64_RELATIVE64};
constexpr uint64_t kLazyRelocTypes[] = {R_X86_64_JUMP_SLOT, R_X86_64_IRELATIVE, R_X86_64_TLSDESC};
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
constexpr uint64_t kRelocNone = R_AARCH64_NONE, kRelocRelative = R_AARCH64_RELATIVE;
constexpr uint64_t kRelocTypes[] = {R_AARCH64_ABS64,      R_AARCH64_COPY,       R_AARCH64_GLOB_DAT,
                                    R_AARCH64_JUMP_SLOT,  R_AARCH64_RELATIVE,   R_AARCH64_TLS_DTPMOD,
                                    R_AARCH64_TLS_DTPREL, R_AARCH64_TLS_TPREL,  R_AARCH64_TLSDESC,
                                    R_AARCH64_IRELATIVE};
constexpr uint64_t kLazyRelocTypes[] = {R_AARCH64_JUMP_SLOT, R_AARCH64_IRELATIVE, R_AARCH64_TLSDESC};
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

bool powerOfTwo(uint64_t value) { return value && !(value & (value - 1)); }

// The program headers as the loader uses them before any check of its own:
// loadable segments in ascending, non-overlapping order with offsets and
// addresses congruent to their alignment; the segments it reads through
// their addresses once mapped (the dynamic section, the program headers,
// the thread-local image, the property note, the read-only-after-relocation
// range) inside what the file fills, at the places their offsets say.
bool programHeadersSound(const Elf64_Ehdr& header, const std::vector<Elf64_Phdr>& all, const Segments& placed) {
  const Elf64_Phdr* previous = nullptr;
  for (const Elf64_Phdr& s : all) {
    if (s.p_type != PT_LOAD) continue;
    if (s.p_align > 1 && (!powerOfTwo(s.p_align) || s.p_vaddr % s.p_align != s.p_offset % s.p_align)) return false;
    if (s.p_memsz > (uint64_t{1} << 40) || s.p_vaddr > (uint64_t{1} << 46)) return false;
    if (previous && s.p_vaddr < previous->p_vaddr + previous->p_memsz) return false;
    previous = &s;
  }
  // A segment read through its address lies in one loadable segment, filled
  // from the file at the offset it names.
  const auto mappedAsFiled = [&](uint64_t address, uint64_t size, uint64_t offset) {
    const Elf64_Phdr* s = placed.holding(address, size, true);
    return s && placed.fileOffset(*s, address) == offset;
  };
  for (const Elf64_Phdr& s : all) {
    switch (s.p_type) {
      case PT_DYNAMIC:
        if (!mappedAsFiled(s.p_vaddr, s.p_filesz, s.p_offset)) return false;
        break;
      case PT_PHDR:
        if (s.p_offset != header.e_phoff || !mappedAsFiled(s.p_vaddr, s.p_filesz, s.p_offset)) return false;
        break;
      case PT_TLS:
        if (s.p_filesz > s.p_memsz || s.p_memsz > (uint64_t{1} << 30) || (s.p_align > 1 && !powerOfTwo(s.p_align)))
          return false;
        if (s.p_filesz && !mappedAsFiled(s.p_vaddr, s.p_filesz, s.p_offset)) return false;
        break;
      case PT_GNU_PROPERTY:
        if (s.p_align != 8 || s.p_memsz < 16 || !mappedAsFiled(s.p_vaddr, s.p_memsz, s.p_offset)) return false;
        break;
      case PT_GNU_RELRO:
        if (!placed.holding(s.p_vaddr, s.p_memsz, false)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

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

// The symbol hash tables the loader looks names up in: every bucket and
// chain inside the file, every symbol index they give inside the table.
bool hashTablesSound(int fd, const Segments& segments, std::optional<uint64_t> gnuHash, std::optional<uint64_t> hash,
                     uint64_t symbolCount) {
  if (hash) {
    std::vector<uint32_t> counts;
    if (!readTable(fd, segments, *hash, 2, counts) || counts[0] == 0) return false;
    std::vector<uint32_t> table;
    if (!readTable(fd, segments, *hash, 2 + uint64_t{counts[0]} + counts[1], table)) return false;
    if (symbolCount && counts[1] > symbolCount) return false;
    for (size_t i = 2; i < table.size(); ++i)
      if (table[i] >= counts[1]) return false;
  }
  if (gnuHash) {
    std::vector<uint32_t> head;  // buckets, first hashed symbol, bloom words, bloom shift
    if (!readTable(fd, segments, *gnuHash, 4, head)) return false;
    const uint64_t buckets = head[0], first = head[1], bloomWords = head[2];
    if (buckets == 0 || !powerOfTwo(bloomWords) || head[3] >= 64) return false;
    const uint64_t bucketsAt = *gnuHash + 16 + bloomWords * 8;
    std::vector<uint32_t> bucket;
    if (!readTable(fd, segments, bucketsAt, buckets, bucket)) return false;
    uint64_t last = 0;  // the highest symbol a bucket starts at
    for (uint32_t b : bucket) {
      if (b == 0) continue;
      if (b < first || (symbolCount && b >= symbolCount)) return false;
      last = std::max<uint64_t>(last, b);
    }
    if (last && symbolCount) {
      // The chains run from the first hashed symbol; the one of the last
      // bucket ends (low bit set) inside the table.
      const uint64_t chainsAt = bucketsAt + buckets * 4;
      const uint64_t length = symbolCount - first;
      std::vector<uint32_t> chain;
      if (!readTable(fd, segments, chainsAt, length, chain)) return false;
      bool ended = false;
      for (uint64_t i = last - first; i < chain.size() && !ended; ++i) ended = chain[i] & 1;
      if (!ended) return false;
    }
  }
  return true;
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
  uint64_t relativeCount = 0;  // the leading relocations the loader applies as relative without looking
  for (const Elf64_Dyn& d : entries) {
    if (d.d_tag == DT_NULL) {
      terminated = true;
      break;
    }
    if (d.d_tag == DT_NEEDED || d.d_tag == DT_SONAME || d.d_tag == DT_RPATH || d.d_tag == DT_RUNPATH)
      strings.push_back(d.d_un.d_val);
    if (d.d_tag == DT_RELR) packedRelative = true;
    if (d.d_tag == DT_GNU_HASH) gnuHash = d.d_un.d_ptr;
    if (d.d_tag == DT_RELACOUNT) relativeCount = d.d_un.d_val;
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
  if (!hashTablesSound(fd, segments, gnuHash, present[DT_HASH] ? std::optional<uint64_t>(tag[DT_HASH]) : std::nullopt,
                       symbolCount))
    return false;
  if (present[DT_HASH] && symbolCount == 0) {
    // Without section headers the hash table says how many symbols there are.
    std::vector<uint32_t> counts;
    if (readTable(fd, segments, tag[DT_HASH], 2, counts)) symbolCount = counts[1];
  }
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
    const bool lazy = table == DT_JMPREL;
    if (!lazy && relativeCount > relocations.size()) return false;
    for (size_t i = 0; i < relocations.size(); ++i) {
      const Elf64_Rela& r = relocations[i];
      const uint64_t type = ELF64_R_TYPE(r.r_info), symbol = ELF64_R_SYM(r.r_info);
      if (!lazy && i < relativeCount && type != kRelocRelative) return false;
      if (type == kRelocNone) continue;
      const std::span<const uint64_t> known = lazy ? std::span<const uint64_t>(kLazyRelocTypes) : kRelocTypes;
      if (std::ranges::find(known, type) == known.end()) return false;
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

// Whether the bytes of the file open on `fd` agree with the checksum it
// ends with: its length and the CRC of its bytes. A file without one passes.
bool bytesAgreeWithStamp(int fd, uint64_t size) {
  if (size < kImageStampSize) return true;
  std::array<uint8_t, kImageStampSize> tail{};
  ImageStamp stamp;
  if (!readAt(fd, tail.data(), tail.size(), size - kImageStampSize)) return false;
  const StampKind kind = readImageStamp(tail, size, stamp);
  if (kind != StampKind::Whole) return kind == StampKind::None;
  // A cache-sized buffer, left as read() fills it: zeroing a large one only
  // faults in pages the reads overwrite.
  constexpr size_t kChunk = 64 * 1024;
  const auto chunk = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
  uint32_t crc = 0;
  for (uint64_t at = 0; at < stamp.length;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, stamp.length - at));
    if (!readAt(fd, chunk.get(), n, at)) return false;
    crc = imageCrc32(crc, std::span<const uint8_t>(chunk.get(), n));
    at += n;
  }
  return crc == stamp.crc;
}

// The checksum test of a file whose status was `before` when it was
// opened: a file whose checksum passed before (imagepasses.h) is not read
// again while it is unchanged.
bool stampAgrees(int fd, const struct stat& before) {
  return imagePassedBefore(before, ImagePass::checksum) ||
         bytesAgreeWithStamp(fd, static_cast<uint64_t>(before.st_size));
}

// Keeps the pass `what` of the open file whose status was `before` when
// its check began, with `settled` judged then: a change after that moment
// moves the times.
void rememberPass(int fd, const struct stat& before, bool settled, ImagePass what) {
  struct stat after {};
  if (::fstat(fd, &after) == 0) rememberImagePass(before, after, settled, what);
}

// The number of dynamic symbols as the section headers give it; 0 when
// they do not (the symbols are then not checked).
uint64_t dynamicSymbolCount(const std::vector<Elf64_Shdr>& sections) {
  for (const Elf64_Shdr& s : sections)
    if (s.sh_type == SHT_DYNSYM) return s.sh_entsize == sizeof(Elf64_Sym) ? s.sh_size / sizeof(Elf64_Sym) : 0;
  return 0;
}

// The whole check of the open file `fd` whose status is `status`.
DWORD checkOpenImage(int fd, const struct stat& status) {
  const auto size = static_cast<uint64_t>(status.st_size);

  Elf64_Ehdr header{};
  if (!readAt(fd, &header, sizeof header, 0) || !headerIsOurs(header)) return ERROR_BAD_EXE_FORMAT;
  if (!stampAgrees(fd, status)) return ERROR_BAD_EXE_FORMAT;
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(Elf64_Phdr) ||
      !fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
    return ERROR_BAD_EXE_FORMAT;
  if (header.e_shnum != 0 &&
      (header.e_shentsize != sizeof(Elf64_Shdr) || !fits(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), size)))
    return ERROR_BAD_EXE_FORMAT;

  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!readAt(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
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
  if (!sections.empty() && !readAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), header.e_shoff))
    return ERROR_BAD_EXE_FORMAT;
  const Segments placed(std::move(loads));
  if (!programHeadersSound(header, segments, placed)) return ERROR_BAD_EXE_FORMAT;
  const uint64_t symbols = dynamicSymbolCount(sections);
  return dynamicSectionSound(fd, placed, *dynamic, symbols) ? ERROR_SUCCESS : ERROR_BAD_EXE_FORMAT;
}

}  // namespace

bool elfImagePassedBefore(const std::string& path) {
  struct stat known {};
  return ::stat(path.c_str(), &known) == 0 && imagePassedBefore(known, ImagePass::wholeImage);
}

DWORD checkElfImage(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errorFromErrno(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return errorFromErrno(errno);
  const bool settled = settledForPass(status);
  const DWORD result = checkOpenImage(file.get(), status);
  if (result == ERROR_SUCCESS) rememberPass(file.get(), status, settled, ImagePass::wholeImage);
  return result;
}

DWORD checkImageStamp(const std::string& path) {
  struct stat known {};
  if (::stat(path.c_str(), &known) == 0 && imagePassedBefore(known, ImagePass::checksum)) return ERROR_SUCCESS;
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errorFromErrno(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return errorFromErrno(errno);
  const bool settled = settledForPass(status);
  if (!stampAgrees(file.get(), status)) return ERROR_BAD_EXE_FORMAT;
  rememberPass(file.get(), status, settled, ImagePass::checksum);
  return ERROR_SUCCESS;
}

bool isElfObjectOfThisMachine(std::span<const uint8_t> file) {
  Elf64_Ehdr header{};
  if (file.size() < sizeof header) return false;
  std::memcpy(&header, file.data(), sizeof header);
  return headerIsOurs(header);
}

std::optional<ElfSymbolBytes> findElfSymbolInFile(std::span<const uint8_t> file, const char* name) {
  const uint64_t size = file.size();
  // Copies a record of the file out (the bytes need not be aligned for it).
  const auto read = [&](auto& out, uint64_t offset) {
    if (!fits(offset, 1, sizeof out, size)) return false;
    std::memcpy(&out, file.data() + offset, sizeof out);
    return true;
  };
  Elf64_Ehdr header{};
  if (!read(header, 0) || !headerIsOurs(header)) return std::nullopt;
  if (header.e_shentsize != sizeof(Elf64_Shdr) || !fits(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), size) ||
      header.e_phentsize != sizeof(Elf64_Phdr) || !fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
    return std::nullopt;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i) read(sections[i], header.e_shoff + i * sizeof(Elf64_Shdr));
  const Elf64_Shdr* symbols = nullptr;
  for (const Elf64_Shdr& s : sections)
    if (s.sh_type == SHT_DYNSYM) symbols = &s;
  if (!symbols || symbols->sh_entsize != sizeof(Elf64_Sym) || symbols->sh_link >= sections.size() ||
      !fits(symbols->sh_offset, 1, symbols->sh_size, size))
    return std::nullopt;
  const Elf64_Shdr& strings = sections[symbols->sh_link];
  if (strings.sh_type != SHT_STRTAB || !fits(strings.sh_offset, 1, strings.sh_size, size)) return std::nullopt;
  const std::string_view wanted(name);
  std::optional<Elf64_Sym> found;
  for (uint64_t i = 0; i < symbols->sh_size / sizeof(Elf64_Sym) && !found; ++i) {
    Elf64_Sym sym{};
    read(sym, symbols->sh_offset + i * sizeof(Elf64_Sym));
    if (sym.st_shndx == SHN_UNDEF || sym.st_name >= strings.sh_size) continue;
    const char* text = reinterpret_cast<const char*>(file.data() + strings.sh_offset + sym.st_name);
    const size_t room = strings.sh_size - sym.st_name;
    if (wanted.size() < room && std::memcmp(text, wanted.data(), wanted.size()) == 0 && text[wanted.size()] == 0)
      found = sym;
  }
  if (!found) return std::nullopt;
  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    read(segment, header.e_phoff + i * sizeof(Elf64_Phdr));
    if (segment.p_type != PT_LOAD || found->st_value < segment.p_vaddr ||
        found->st_value - segment.p_vaddr >= segment.p_filesz || !fits(segment.p_offset, 1, segment.p_filesz, size))
      continue;
    const uint64_t inSegment = found->st_value - segment.p_vaddr;
    return ElfSymbolBytes{segment.p_offset + inSegment, std::min(found->st_size, segment.p_filesz - inSegment)};
  }
  return std::nullopt;
}

}  // namespace win32
