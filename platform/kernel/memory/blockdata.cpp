// The data of memory blocks (blockdata.h).
#include "blockdata.h"

#include <internal/kernel/hugepages.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace win32::memory {

// Requests of kHugePage bytes or more get a mapping of their own, rounded up to whole huge pages,
// with the length mapHugePages reports; anonymous mappings already start zero-filled, so `zero`
// only matters for the calloc/malloc path.
BlockData allocateBlockData(size_t bytes, bool zero) {
  bytes = std::max<size_t>(bytes, 1);  // a block of no bytes still has an address
  if (bytes >= kHugePage) {
    size_t length = 0;
    void* data = mapHugePages(bytes, &length);
    // A failed mapping leaves both fields 0, which freeBlockData and usableBlockBytes both accept.
    return {data, data != nullptr ? length : 0};
  }
  return {zero ? std::calloc(1, bytes) : std::malloc(bytes), 0};
}

void freeBlockData(BlockData& data) {
  if (data.mapped != 0)
    unmapHugePages(data.data, data.mapped);
  else
    std::free(data.data);
  data = {};
}

size_t usableBlockBytes(const BlockData& data) {
  if (data.data == nullptr) return 0;
  return data.mapped != 0 ? data.mapped : malloc_usable_size(data.data);
}

// Heap data stays in the heap through realloc while it remains below kHugePage; mapped data, or
// heap data growing to kHugePage or more, moves to a fresh allocation chosen by the new size, and
// min(oldBytes, bytes) bytes are copied before the old data is freed.
bool resizeBlockData(BlockData& data, size_t oldBytes, size_t bytes) {
  bytes = std::max<size_t>(bytes, 1);
  if (data.mapped == 0 && bytes < kHugePage) {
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
