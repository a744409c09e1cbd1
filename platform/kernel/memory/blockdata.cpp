// The data of memory blocks (blockdata.h).
#include "blockdata.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace win32::memory {
namespace {

constexpr size_t kLargeBlock = size_t{2} << 20;  // a huge page

size_t roundedUp(size_t bytes) { return (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1); }

// A mapping of `length` bytes (a multiple of 2 MB) at a 2 MB boundary: one
// huge page more is mapped, and the ends beyond the boundaries are given
// back. Anonymous memory starts zero-filled.
void* mapAligned(size_t length) {
  void* raw = mmap(nullptr, length + kLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto first = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = (first + kLargeBlock - 1) & ~(uintptr_t{kLargeBlock} - 1);
  const uintptr_t end = start + length;
  if (start > first) munmap(raw, start - first);
  if (first + length + kLargeBlock > end) munmap(reinterpret_cast<void*>(end), first + length + kLargeBlock - end);
  // Only advice: where huge pages are not kept, the mapping works in small pages.
  madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(start);
}

}  // namespace

BlockData allocateBlockData(size_t bytes, bool zero) {
  bytes = std::max<size_t>(bytes, 1);  // a block of no bytes still has an address
  if (bytes >= kLargeBlock) {
    const size_t length = roundedUp(bytes);
    if (void* data = mapAligned(length)) return {data, length};
    return {};
  }
  return {zero ? std::calloc(1, bytes) : std::malloc(bytes), 0};
}

void freeBlockData(BlockData& data) {
  if (data.mapped != 0)
    munmap(data.data, data.mapped);
  else
    std::free(data.data);
  data = {};
}

size_t usableBlockBytes(const BlockData& data) {
  if (data.data == nullptr) return 0;
  return data.mapped != 0 ? data.mapped : malloc_usable_size(data.data);
}

bool resizeBlockData(BlockData& data, size_t oldBytes, size_t bytes) {
  bytes = std::max<size_t>(bytes, 1);
  if (data.mapped == 0 && bytes < kLargeBlock) {
    void* after = std::realloc(data.data, bytes);
    if (after == nullptr) return false;
    data.data = after;
    return true;
  }
  BlockData moved = allocateBlockData(bytes, false);
  if (moved.data == nullptr) return false;
  std::memcpy(moved.data, data.data, std::min(oldBytes, bytes));
  freeBlockData(data);
  data = moved;
  return true;
}

}  // namespace win32::memory
