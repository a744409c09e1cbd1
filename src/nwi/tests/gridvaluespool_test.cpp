// The values blocks of a grid's rows: blocks never overlap across chunks,
// a block given back is handed out again, a block of an earlier size is
// never handed out again but stays readable until its chunks are dropped,
// and blocks smaller than the free list's link still work.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "gridvaluespool.h"

namespace {

void fill(BYTE* block, size_t size, int seed) {
  for (size_t i = 0; i < size; ++i) block[i] = static_cast<BYTE>(seed * 31 + static_cast<int>(i));
}

bool holds(const BYTE* block, size_t size, int seed) {
  for (size_t i = 0; i < size; ++i)
    if (block[i] != static_cast<BYTE>(seed * 31 + static_cast<int>(i))) return false;
  return true;
}

TEST(GridValuesPool, BlocksOfManyChunksKeepTheirBytes) {
  for (const size_t size : {size_t{1}, size_t{7}, size_t{8}, size_t{40}, size_t{3000}}) {
    HGValuesPool pool;
    pool.setBlockSize(size);
    std::vector<BYTE*> blocks;
    for (int i = 0; i < 2000; ++i) {
      BYTE* block = pool.take();
      ASSERT_NE(block, nullptr) << size;
      fill(block, size, i);
      blocks.push_back(block);
    }
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(holds(blocks[static_cast<size_t>(i)], size, i)) << size << " " << i;
  }
}

TEST(GridValuesPool, ABlockGivenBackIsHandedOutAgain) {
  HGValuesPool pool;
  pool.setBlockSize(5);  // smaller than the link a free block holds
  BYTE* a = pool.take();
  BYTE* b = pool.take();
  BYTE* c = pool.take();
  fill(c, 5, 3);
  pool.give(a);
  pool.give(b);
  const std::set<BYTE*> again = {pool.take(), pool.take()};
  EXPECT_EQ(again, (std::set<BYTE*>{a, b}));
  EXPECT_TRUE(holds(c, 5, 3)) << "a block in use is not touched by the free list";
  EXPECT_EQ(pool.take(), c + 8) << "then the chunk goes on";
}

TEST(GridValuesPool, BlocksOfAnEarlierSizeStayUntilDropped) {
  HGValuesPool pool;
  pool.setBlockSize(12);
  BYTE* old = pool.take();
  BYTE* given = pool.take();
  fill(old, 12, 1);
  pool.setBlockSize(40);
  pool.give(given);  // of the earlier size: too small for a block of 40 bytes
  std::vector<BYTE*> taken;
  for (int i = 0; i < 100; ++i) {
    BYTE* block = pool.take();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block + 40 <= old || block >= old + 12) << "an earlier block is never handed out again";
    EXPECT_TRUE(block + 40 <= given || block >= given + 12);
    fill(block, 40, i);
    taken.push_back(block);
  }
  EXPECT_TRUE(holds(old, 12, 1)) << "still readable until the rows holding it have moved";
  pool.dropEarlierSizes();
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(holds(taken[static_cast<size_t>(i)], 40, i));
  pool.give(taken[0]);
  EXPECT_EQ(pool.take(), taken[0]);
}

TEST(GridValuesPool, ClearStartsAgain) {
  HGValuesPool pool;
  pool.setBlockSize(16);
  for (int i = 0; i < 500; ++i) ASSERT_NE(pool.take(), nullptr);
  pool.clear();
  BYTE* block = pool.take();
  ASSERT_NE(block, nullptr);
  fill(block, 16, 9);
  EXPECT_TRUE(holds(block, 16, 9));
}

}  // namespace
