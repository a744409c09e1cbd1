// The values blocks of a grid's rows (gridvaluespool.h).
#include "gridvaluespool.h"

#include <algorithm>
#include <new>

namespace {

// Chunks double from a few blocks up to a size the heap still serves from
// its own pages (no mapping of its own per chunk); a grid of a handful of
// rows keeps a small one.
constexpr size_t kFirstChunkBlocks = 16;
constexpr size_t kLargestChunk = 64 * 1024;

}  // namespace

void HGValuesPool::setBlockSize(size_t size) {
  if (size == blockSize_) return;
  blockSize_ = size;
  slot_ = std::max(size, sizeof(BYTE*));
  nextChunk_ = kFirstChunkBlocks * slot_;
  next_ = end_ = nullptr;
  free_ = nullptr;
}

bool HGValuesPool::grow() {
  if (nextChunk_ < slot_) nextChunk_ = kFirstChunkBlocks * slot_;
  const size_t size = nextChunk_ / slot_ * slot_;
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size]);
  if (!bytes) return false;
  next_ = bytes.get();
  end_ = next_ + size;
  chunks_.push_back(Chunk{std::move(bytes), size, blockSize_});
  nextChunk_ = std::max(std::min(2 * size, kLargestChunk), slot_);
  return true;
}

// The newest chunks are searched first: they hold most of the blocks.
const HGValuesPool::Chunk* HGValuesPool::chunkOf(const BYTE* block) const {
  for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk) {
    const BYTE* start = chunk->bytes.get();
    if (block >= start && block < start + chunk->size) return &*chunk;
  }
  return nullptr;
}

void HGValuesPool::give(BYTE* block) {
  const Chunk* chunk = block != nullptr ? chunkOf(block) : nullptr;
  if (chunk == nullptr || chunk->blockSize != blockSize_) return;  // an earlier size: never handed out again
  std::memcpy(block, &free_, sizeof free_);
  free_ = block;
}

void HGValuesPool::dropEarlierSizes() {
  std::erase_if(chunks_, [&](const Chunk& chunk) { return chunk.blockSize != blockSize_; });
}

void HGValuesPool::clear() {
  chunks_.clear();
  next_ = end_ = nullptr;
  free_ = nullptr;
  nextChunk_ = kFirstChunkBlocks * slot_;
}
