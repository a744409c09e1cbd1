// A symbol of one loaded object without a dlopen handle: dlopen of a library
// the program was linked with builds that library's whole dependency list
// the first time, the larger part of reading its resources.
#include <internal/kernel/objectsymbol.h>

#include <cstdint>
#include <cstring>

namespace win32 {
namespace {

// The loader rewrites the address entries of a writable dynamic section to
// run-time addresses; a read-only one keeps file offsets from the base.
uintptr_t runtimeAddress(const dl_phdr_info* info, uintptr_t value) {
  return value < info->dlpi_addr ? value + info->dlpi_addr : value;
}

uint32_t gnuHash(const char* name) {
  uint32_t h = 5381;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) h = h * 33 + *p;
  return h;
}

}  // namespace

bool definedSymbol(const dl_phdr_info* info, const char* name, const void** address) {
  *address = nullptr;
  const ElfW(Dyn)* dynamic = nullptr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
      dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
  }
  if (!dynamic) return false;
  uintptr_t symbols = 0, strings = 0, hashTable = 0;
  for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_SYMTAB) symbols = runtimeAddress(info, d->d_un.d_ptr);
    else if (d->d_tag == DT_STRTAB) strings = runtimeAddress(info, d->d_un.d_ptr);
    else if (d->d_tag == DT_GNU_HASH) hashTable = runtimeAddress(info, d->d_un.d_ptr);
  }
  if (!symbols || !strings || !hashTable) return false;
  // The GNU hash table: bucket count, first hashed symbol, bloom filter
  // size and shift, the bloom words, the buckets, then one hash value per
  // hashed symbol whose lowest bit ends its bucket's chain.
  const auto* header = reinterpret_cast<const uint32_t*>(hashTable);
  const uint32_t buckets = header[0], firstHashed = header[1], bloomWords = header[2];
  if (buckets == 0) return true;
  const auto* bucket = reinterpret_cast<const uint32_t*>(reinterpret_cast<const ElfW(Addr)*>(header + 4) + bloomWords);
  const uint32_t* chain = bucket + buckets;
  const uint32_t hash = gnuHash(name);
  uint32_t index = bucket[hash % buckets];
  if (index < firstHashed) return true;
  const auto* symbol = reinterpret_cast<const ElfW(Sym)*>(symbols);
  const char* names = reinterpret_cast<const char*>(strings);
  for (;; ++index) {
    const uint32_t entry = chain[index - firstHashed];
    if ((entry | 1) == (hash | 1)) {
      const ElfW(Sym)& s = symbol[index];
      if (s.st_shndx != SHN_UNDEF && std::strcmp(names + s.st_name, name) == 0) {
        *address = reinterpret_cast<const void*>(info->dlpi_addr + s.st_value);
        return true;
      }
    }
    if (entry & 1) return true;
  }
}

}  // namespace win32
