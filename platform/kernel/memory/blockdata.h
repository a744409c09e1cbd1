// Where the data of global, local and heap blocks lives. Small blocks come
// from the C library's heap. Blocks of 2 MB and more are mappings of their
// own in huge-page memory (internal/kernel/hugepages.h), as the Windows heap
// gives large blocks their own virtual memory: filling one costs a fault
// per 2 MB instead of one per 4 KB page, and freeing one gives it back to
// the system at once.
#pragma once

#include <cstddef>

namespace win32::memory {

// The data of a block: its address and, for a mapping of its own, the
// mapped length (0 for the C library's heap).
struct BlockData {
  void* data = nullptr;
  size_t mapped = 0;
};

// `bytes` (at least one) of data, zero-filled on request; no data when
// memory is short.
BlockData allocateBlockData(size_t bytes, bool zero);
void freeBlockData(BlockData& data);
// The bytes the data can hold without moving.
size_t usableBlockBytes(const BlockData& data);
// The data resized to `bytes`, its first min(old, bytes) bytes kept (it may
// move); false, and the data unchanged, when memory is short.
bool resizeBlockData(BlockData& data, size_t oldBytes, size_t bytes);

}  // namespace win32::memory
