// Mappings at huge-page boundaries (internal/kernel/hugepages.h).
#include <internal/kernel/hugepages.h>

#include <sys/mman.h>

#include <cstdint>

namespace win32 {

// Mapped with a huge page of slack, then trimmed to the aligned part.
void* mapHugePages(size_t bytes, size_t* length) {
  const size_t span = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* raw = ::mmap(nullptr, span + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const uintptr_t tail = start + span + kHugePage - (aligned + span); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + span), tail);
  void* base = reinterpret_cast<void*>(aligned);
  ::madvise(base, span, MADV_HUGEPAGE);  // only advice: a kernel without huge pages keeps 4 KB ones
  if (length != nullptr) *length = span;
  return base;
}

void unmapHugePages(void* base, size_t length) {
  if (base != nullptr) ::munmap(base, length);
}

}  // namespace win32
