// The values blocks of a grid's rows (gridvaluespool.h).
#include "gridvaluespool.h"

#include <algorithm>
#include <new>

namespace {

// Chunks double from a few blocks, so that a grid of a handful of rows
// keeps a small one; past kSmallChunks bytes in all they are huge pages.
constexpr size_t kFirstChunkBlocks = 16;
constexpr size_t kSmallChunks = 64 * 1024;
constexpr size_t kHugeChunk = size_t{2} << 20;

}  // namespace

void HGValuesPool::HeapFreer::operator()(BYTE* bytes) const { HeapFree(GetProcessHeap(), 0, bytes); }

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
  // The whole chunk is asked for (a huge page is asked for whole), its
  // blocks fill it as far as they fit.
  std::unique_ptr<BYTE[], HeapFreer> bytes(static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, nextChunk_)));
  if (!bytes) return false;
  const size_t size = nextChunk_ / slot_ * slot_;
  next_ = bytes.get();
  end_ = next_ + size;
  chunks_.push_back(Chunk{std::move(bytes), size, blockSize_});
  held_ += nextChunk_;
  nextChunk_ = std::max(held_ >= kSmallChunks ? kHugeChunk : 2 * size, slot_);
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
  std::erase_if(chunks_, [&](const Chunk& chunk) {
    if (chunk.blockSize == blockSize_) return false;
    held_ -= chunk.size;  // near enough: the next chunk's size is all it decides
    return true;
  });
}

void HGValuesPool::clear() {
  chunks_.clear();
  held_ = 0;
  next_ = end_ = nullptr;
  free_ = nullptr;
  nextChunk_ = kFirstChunkBlocks * slot_;
}
