// The blocks that rows kept as values alone hold their values in: all of
// one size (a half's values), carved one after the other from chunks that
// grow with the grid. A row then costs its values' bytes and no heap block
// of its own (no allocator call, no block header, no page touched for
// anything but values), and a grid loaded row by row fills its pages in
// order.
//
// Chunks come from the process heap. Once a grid holds more than a few
// thousand rows its chunks are 2 MB, which the heap maps on their own at a
// huge page's boundary: a large grid then fills its values with a fault per
// 2 MB instead of one per 4 KB page (and holds up to 2 MB more than its
// values while it grows).
//
// A block given back goes on a free list and is handed out again. When the
// columns change the size changes: blocks of the old size stay valid (rows
// not yet moved still read them) but are never handed out again, and their
// chunks are freed once no row holds one (dropEarlierSizes).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

class HGValuesPool {
 public:
  HGValuesPool() = default;
  HGValuesPool(const HGValuesPool&) = delete;
  HGValuesPool& operator=(const HGValuesPool&) = delete;

  size_t blockSize() const { return blockSize_; }
  // Blocks taken from now on have `size` bytes; those taken before keep
  // theirs.
  void setBlockSize(size_t size);
  // A block of blockSize() bytes, its contents undefined; nullptr when
  // memory is short.
  BYTE* take() {
    if (free_ != nullptr) {
      BYTE* block = free_;
      std::memcpy(&free_, block, sizeof free_);
      return block;
    }
    if (next_ == end_ && !grow()) return nullptr;
    BYTE* block = next_;
    next_ += slot_;
    return block;
  }
  // A block taken from this pool and held by no row any more.
  void give(BYTE* block);
  // Frees the chunks of sizes set before the present one: every row must
  // hold a block of the present size by then.
  void dropEarlierSizes();
  // Frees every chunk: no row holds a block.
  void clear();

 private:
  struct HeapFreer {
    void operator()(BYTE* bytes) const;
  };
  struct Chunk {
    std::unique_ptr<BYTE[], HeapFreer> bytes;
    size_t size;       // bytes
    size_t blockSize;  // of the blocks carved from it
  };
  bool grow();
  const Chunk* chunkOf(const BYTE* block) const;

  std::vector<Chunk> chunks_;
  size_t held_ = 0;  // bytes of all chunks
  size_t blockSize_ = 0;
  size_t slot_ = sizeof(BYTE*);  // a free block holds the link to the next
  size_t nextChunk_ = 0;         // bytes of the next chunk
  BYTE* next_ = nullptr;         // the rest of the newest chunk
  BYTE* end_ = nullptr;
  BYTE* free_ = nullptr;
};
