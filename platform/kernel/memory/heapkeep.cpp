// What the C heap keeps of freed memory (internal/kernel/heapkeep.h).
#include <internal/kernel/heapkeep.h>

#include <malloc.h>

#include <algorithm>
#include <mutex>

namespace win32 {

namespace {

// glibc takes no mapping threshold above this (half its largest arena heap).
constexpr size_t kLargestHeapBlock = size_t{32} << 20;

}  // namespace

void keepFreeHeap(size_t bytes) {
  static std::mutex lock;
  static size_t kept = 0;
  bytes = std::min(bytes, kLargestHeapBlock);
  std::lock_guard guard(lock);
  if (bytes <= kept) return;
  kept = bytes;
  // Both together: setting either one stops glibc from moving them itself.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes));
}

}  // namespace win32
