/*
 * Checks the Windows memory calls and their error reporting. Global and local blocks are covered:
 * fixed blocks whose handle is their pointer, moveable blocks with lock counts, reallocation,
 * discarding and GMEM_MODIFY. The process heap is tested down to blocks of 2 MB and more, along
 * with MulDiv's rounding and overflow and the IsBad*Ptr probes. Each test frees what it allocates,
 * and expected last errors are read right after the call, often after SetLastError cleared or
 * preloaded the value.
 */
#include <winbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

TEST(GlobalMemory, FixedBlockHandleIsItsPointer) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 40);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalHandle(block), block);
  EXPECT_EQ(GlobalSize(block), 40u);
  // Zero flags: not discardable, not discarded, lock count 0.
  EXPECT_EQ(GlobalFlags(block), 0u);
  const char zeros[40] = {};
  EXPECT_EQ(std::memcmp(block, zeros, sizeof zeros), 0);
  EXPECT_TRUE(GlobalUnlock(block));  // fixed blocks keep no lock count
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, MoveableBlockCountsLocks) {
  // GHND asks for a moveable, zero-filled block.
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  char* data = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(data, nullptr);
  // A moveable block's handle is not its data, and GlobalHandle maps the data pointer back to the
  // handle.
  EXPECT_NE(static_cast<void*>(data), block);
  EXPECT_EQ(GlobalHandle(data), block);
  EXPECT_EQ(GlobalLock(block), data);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(block));  // still locked once
  // The error is preloaded with another value, so reading NO_ERROR proves the unlock that took the
  // count from 1 to 0 set it.
  SetLastError(ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GlobalUnlock(block));  // now unlocked: zero with NO_ERROR
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, ReallocationKeepsContentsAndZeroesGrowth) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "abcd", 4);
  GlobalUnlock(block);
  // The block grows from 4 to 100000 bytes; GMEM_ZEROINIT zeroes bytes 4 through 99999, the two
  // checked below.
  HGLOBAL grown = GlobalReAlloc(block, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_EQ(grown, block);  // a moveable block keeps its handle
  EXPECT_EQ(GlobalSize(grown), 100000u);
  const char* data = static_cast<const char*>(GlobalLock(grown));
  EXPECT_EQ(std::memcmp(data, "abcd", 4), 0);
  EXPECT_EQ(data[4], 0);
  EXPECT_EQ(data[99999], 0);
  GlobalUnlock(grown);
  GlobalFree(grown);

  // A fixed block moves only when GMEM_MOVEABLE allows it; its handle follows.
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
  std::memcpy(fixed, "12345678", 8);
  EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  HGLOBAL moved = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(std::memcmp(moved, "12345678", 8), 0);
  EXPECT_EQ(static_cast<char*>(moved)[(1 << 20) - 1], 0);
  // The moved block is still fixed, so locking it answers the handle itself.
  EXPECT_EQ(GlobalLock(moved), moved);
  GlobalFree(moved);
}

TEST(GlobalMemory, LockedMoveableBlockDoesNotMoveUnlessAllowed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  void* data = GlobalLock(block);
  // The lock from the line before forbids a move without GMEM_MOVEABLE. The extra lock on the next
  // line raises the count to 2, hence the two unlocks.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
  EXPECT_EQ(GlobalLock(block), data);
  GlobalUnlock(block);
  GlobalUnlock(block);
  // Unlocked, the block may grow in place or move, and either way keeps its handle.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), block);
  GlobalFree(block);
}

TEST(GlobalMemory, DiscardAndModify) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 32);
  // An unlocked discardable block shows only GMEM_DISCARDABLE, with a lock count of 0.
  EXPECT_EQ(GlobalFlags(block), static_cast<UINT>(GMEM_DISCARDABLE));
  EXPECT_EQ(GlobalDiscard(block), block);
  EXPECT_EQ(GlobalFlags(block) & GMEM_DISCARDED, static_cast<UINT>(GMEM_DISCARDED));
  // A discarded block keeps its handle but has no bytes, so it reports size 0 and cannot be
  // locked.
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE), block);  // revived
  EXPECT_EQ(GlobalSize(block), 10u);
  EXPECT_NE(GlobalLock(block), nullptr);
  GlobalUnlock(block);
  GlobalFree(block);

  // GMEM_MODIFY | GMEM_MOVEABLE turns a fixed block into a moveable one.
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
  // The new handle is moveable, and its data is the fixed block's memory, so locking it answers
  // the old pointer and a lock count of 1.
  HGLOBAL moveable = GlobalReAlloc(fixed, 0, GMEM_MODIFY | GMEM_MOVEABLE);
  ASSERT_NE(moveable, nullptr);
  EXPECT_NE(moveable, fixed);
  EXPECT_EQ(GlobalLock(moveable), fixed);  // same data
  EXPECT_EQ(GlobalFlags(moveable) & GMEM_LOCKCOUNT, 1u);
  GlobalUnlock(moveable);
  GlobalFree(moveable);

  // A moveable block of no bytes starts discarded.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalFlags(empty) & GMEM_DISCARDED, static_cast<UINT>(GMEM_DISCARDED));
  GlobalFree(empty);
}

TEST(GlobalMemory, BadHandlesAreAnsweredNotCrashed) {
  HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 4);
  GlobalFree(freed);
  int onStack = 0;
  // Three kinds of bad handle: one already freed, a stack address and an arbitrary number; each
  // call must answer its failure value without touching memory.
  for (HGLOBAL bad : {freed, static_cast<HGLOBAL>(&onStack), reinterpret_cast<HGLOBAL>(0x1234)}) {
    SetLastError(0);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalReAlloc(bad, 8, GMEM_MOVEABLE), nullptr);
    // GlobalFree answers null on success and hands back the handle it could not free.
    EXPECT_EQ(GlobalFree(bad), bad);  // failure answers the handle
    EXPECT_EQ(GlobalHandle(bad), nullptr);
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalAlloc(0x10000, 4), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LocalMemory, BehavesAsGlobalWithItsOwnFlags) {
  // LHND is moveable and zeroed; LMEM_DISCARDABLE is the only flag shown while the block is
  // unlocked.
  HLOCAL block = LocalAlloc(LHND | LMEM_DISCARDABLE, 12);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(LocalFlags(block), static_cast<UINT>(LMEM_DISCARDABLE));
  void* data = LocalLock(block);
  EXPECT_EQ(LocalHandle(data), block);
  EXPECT_EQ(LocalSize(block), 12u);
  EXPECT_EQ(LocalFlags(block) & LMEM_LOCKCOUNT, 1u);
  // As with GlobalUnlock, the unlock that brings the count to 0 answers FALSE.
  EXPECT_FALSE(LocalUnlock(block));
  EXPECT_EQ(LocalReAlloc(block, 24, LMEM_MOVEABLE), block);
  EXPECT_EQ(LocalSize(block), 24u);
  EXPECT_EQ(LocalFree(block), nullptr);
  // LPTR is fixed and zeroed, so the handle is the pointer.
  HLOCAL fixed = LocalAlloc(LPTR, 3);
  EXPECT_EQ(LocalLock(fixed), fixed);
  EXPECT_EQ(LocalFree(fixed), nullptr);
}

TEST(HeapMemory, ProcessHeapAllocatesAndChecksPointers) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  auto* data = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 10));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[9], 0);
  EXPECT_EQ(HeapSize(heap, 0, data), 10u);
  data = static_cast<char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, data, 5000));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[4999], 0);
  EXPECT_TRUE(HeapFree(heap, 0, data));
  int onStack = 0;
  // A stack address was never allocated from the heap, so freeing it fails instead of corrupting
  // the heap.
  EXPECT_FALSE(HeapFree(heap, 0, &onStack));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  EXPECT_EQ(HeapAlloc(reinterpret_cast<HANDLE>(0x40), 0, 4), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Blocks of 2 MB and more are mappings of their own at a huge page's
// boundary: they keep their bytes through every resize, across that size
// either way, and zero what they grow by on request.
TEST(HeapMemory, LargeBlocksKeepTheirBytesThroughEveryResize) {
  HANDLE heap = GetProcessHeap();
  constexpr size_t kMB = size_t{1} << 20;
  const size_t sizes[] = {10, 3 * kMB, 5 * kMB, 2 * kMB + 5, 1000, 4 * kMB, 64};
  auto* data = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizes[0]));
  ASSERT_NE(data, nullptr);
  size_t held = sizes[0];
  // The pattern adds the page index, so a page kept at the wrong place reads differently. i=0
  // gives 0, while i=4096 gives (28672+1) mod 256 = 1.
  auto byteAt = [](size_t i) { return static_cast<unsigned char>(i * 7 + i / 4096); };
  for (size_t i = 0; i < held; ++i) data[i] = byteAt(i);
  // The sizes cross 2 MB both ways: 10 to 3 MB grows into a large block, 2 MB+5 to 1000 shrinks
  // out of one, and 4 MB to 64 shrinks again.
  for (const size_t size : sizes) {
    data = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, data, size));
    ASSERT_NE(data, nullptr) << size;
    ASSERT_EQ(HeapSize(heap, 0, data), size);
    if (size >= 2 * kMB) EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % (2 * kMB), 0u) << size;
    // Only the smaller of the old and new sizes survives. For 2 MB+5 to 1000 that is 1000 bytes,
    // checked every 997 bytes and at the last kept byte.
    const size_t kept = std::min(held, size);
    for (size_t i = 0; i < kept; i += 997) ASSERT_EQ(data[i], byteAt(i)) << size << " at " << i;
    ASSERT_EQ(data[kept - 1], byteAt(kept - 1)) << size;
    // The grown part must read zero because of HEAP_ZERO_MEMORY; it is sampled every 4093 bytes,
    // then filled so the next round can check it.
    for (size_t i = kept; i < size; i += 4093) ASSERT_EQ(data[i], 0) << size << " grown at " << i;
    for (size_t i = kept; i < size; ++i) data[i] = byteAt(i);
    held = size;
  }
  EXPECT_TRUE(HeapFree(heap, 0, data));

  // A moveable global block of that size: discarded and revived, zeroed.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3 * kMB);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[3 * kMB - 1], 0);
  bytes[3 * kMB - 1] = 9;
  GlobalUnlock(block);
  // Reallocating a moveable block to 0 discards it, shown by size 0. The zeroed revival must then
  // lose the 9 written at the last byte.
  ASSERT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 0u);
  ASSERT_EQ(GlobalReAlloc(block, 3 * kMB, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[3 * kMB - 1], 0);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
  // Results round half away from zero and answer -1 on a zero denominator or a result past int.
  // For example, 10*72/96 = 7.5 gives 8, -1*1/2 = -0.5 gives -1, 5/4 gives 1 and 6/4 gives 2.
  // INT_MAX*2/2 stays INT_MAX because the product is kept wider than int. 100000*100000/3, about
  // 3.3e9, gives -1.
  struct Case {
    int number, numerator, denominator, result;
  } cases[] = {
      {10, 72, 96, 8},       {12, 96, 72, 16},     {1, 1, 2, 1},          {-1, 1, 2, -1},
      {1, -1, 2, -1},        {1, 1, -2, -1},       {-1, -1, 2, 1},        {3, 1, 4, 1},
      {5, 1, 4, 1},          {6, 1, 4, 2},         {-6, 1, 4, -2},        {0, 5, 3, 0},
      {7, 3, 0, -1},         {INT_MAX, 2, 1, -1},  {INT_MAX, 2, 2, INT_MAX}, {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1},  {65536, 65536, 65536, 65536}, {100000, 100000, 3, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(PointerCheck, ReadAndWriteProbesDoNotFault) {
  static const char constant[] = "read only";
  char writable[64] = {};
  EXPECT_FALSE(IsBadReadPtr(writable, sizeof writable));
  EXPECT_FALSE(IsBadWritePtr(writable, sizeof writable));
  EXPECT_FALSE(IsBadReadPtr(constant, sizeof constant));
  // The static constant lies in read-only memory, so it reads but does not write.
  EXPECT_TRUE(IsBadWritePtr(const_cast<char*>(constant), sizeof constant));
  EXPECT_TRUE(IsBadReadPtr(nullptr, 1));
  EXPECT_TRUE(IsBadWritePtr(nullptr, 1));
  EXPECT_FALSE(IsBadReadPtr(nullptr, 0));  // nothing to check
  EXPECT_TRUE(IsBadReadPtr(reinterpret_cast<void*>(0x10), 30));
  EXPECT_TRUE(IsBadReadPtr(writable, ~static_cast<UINT_PTR>(0)));  // wraps around
}

TEST(PointerCheck, StringProbeReadsToTheTerminatorOrTheLimit) {
  // A text that ends right before an unreadable page, and one cut by it.
  const long page = sysconf(_SC_PAGESIZE);
  // Two readable pages are mapped, then the second is made inaccessible so that any read past the
  // first page faults.
  char* pages = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
  memset(pages, 'x', page);
  // The first page is all 'x' with a terminator in its last byte. endsInTime starts 5 bytes before
  // the page's end, at "xxxx" and that terminator.
  pages[page - 1] = 0;
  char* endsInTime = pages + page - 5;
  struct Case {
    const char* text;
    UINT_PTR most;
    BOOL bad;
  } cases[] = {
      {"short", 100, FALSE},
      {endsInTime, ~static_cast<UINT_PTR>(0), FALSE},
      {pages, ~static_cast<UINT_PTR>(0), FALSE},  // a whole page up to its terminator
      {nullptr, 1, TRUE},
      {nullptr, 0, FALSE},  // nothing to check
      {reinterpret_cast<const char*>(0x1234), 10, TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBadStringPtrA(c.text, c.most), c.bad) << static_cast<const void*>(c.text);
  // Without the terminator, a read from endsInTime runs into the inaccessible page; a limit of 5
  // stops at the last byte of the first page.
  pages[page - 1] = 'x';  // now the text runs into the unreadable page
  EXPECT_TRUE(IsBadStringPtrA(endsInTime, ~static_cast<UINT_PTR>(0)));
  EXPECT_FALSE(IsBadStringPtrA(endsInTime, 5)) << "the limit comes before the page";
  munmap(pages, 2 * page);
}

}  // namespace
