// What a look-up reads of a node, packed into 11 cache lines instead of the
// node's 20: the prefix every name of the node shares, then eight bytes of
// each name after that prefix as one big-endian number, the children and
// the values. A search by name compares those numbers and goes to the node
// itself only when two of them are equal and the names go on past them.
// Each child's bucket is remembered, so that a look-up goes from digest to
// digest without the cache's slot table.
// A large index misses the processor's cache at every level, so fewer lines
// per level is what keeps a deep look-up close to a shallow one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Mnode.h"

struct alignas(64) MnodeDigest {
  // The shared prefix is cut so that every window lies inside the name.
  static constexpr uint32_t kWindow = 8;
  static constexpr uint32_t kMaxShared = Mnode::kNameSize - kWindow;
  static constexpr uint32_t kNoBucket = UINT32_MAX;

  char common[Mnode::kNameSize];
  uint8_t shared;  // bytes of `common` every name starts with
  uint8_t count;
  bool valid;      // false until built from the node's present contents
  bool searched;   // since the cache's clock hand last passed
  uint32_t self;   // offset of the node its bucket holds, 0 when none
  uint64_t window[Mnode::kMaxEntries];
  int32_t value[Mnode::kMaxEntries];
  uint32_t child[Mnode::kMaxEntries + 1];
  // The bucket each child was last found in: a guess the cache checks
  // against the child's own digest before it trusts it.
  uint32_t childBucket[Mnode::kMaxEntries + 1];

  static uint64_t WindowOf(const char* name, uint32_t shared) {
    uint64_t w;
    std::memcpy(&w, name + shared, sizeof w);
    return __builtin_bswap64(w);
  }
  // A zero byte in the window ends the name there, and names are zero after
  // their end: two equal windows that hold one are two equal names.
  static bool Ends(uint64_t w) { return ((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull) != 0; }

  void Build(const Mnode& n) {
    count = static_cast<uint8_t>(n.count);
    uint32_t s = 0;
    if (n.count > 0) {
      const char* first = n.entries[0].name;
      const char* last = n.entries[n.count - 1].name;  // in order: the first and last bound the rest
      while (s < kMaxShared && first[s] == last[s] && first[s] != 0) ++s;
      std::memcpy(common, first, s);
    }
    shared = static_cast<uint8_t>(s);
    child[0] = n.child0;
    childBucket[0] = kNoBucket;
    for (uint32_t i = 0; i < n.count; ++i) {
      window[i] = WindowOf(n.entries[i].name, s);
      child[i + 1] = n.entries[i].child;
      childBucket[i + 1] = kNoBucket;
      value[i] = n.entries[i].value;
    }
    valid = true;
  }

  // The first entry whose name is not less than the key's; names compared
  // as whole 32-byte fields, as CompareNames does.
  uint32_t LowerBound(const Mnode& n, const char* key) const {
    if (int c = std::memcmp(key, common, shared)) return c < 0 ? 0 : count;
    const uint64_t k = WindowOf(key, shared);
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      if (compareAt(n, key, k, mid) > 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

  // True when entry i holds the key's name (its first `shared` bytes being
  // those of the node, as after LowerBound found i < count).
  bool Holds(const Mnode& n, const char* key, uint32_t i) const {
    return i < count && std::memcmp(key, common, shared) == 0 && compareAt(n, key, WindowOf(key, shared), i) == 0;
  }

 private:
  int compareAt(const Mnode& n, const char* key, uint64_t k, uint32_t i) const {
    if (k != window[i]) return k < window[i] ? -1 : 1;
    if (Ends(k)) return 0;
    const uint32_t from = shared + kWindow;
    return std::memcmp(key + from, n.entries[i].name + from, Mnode::kNameSize - from);
  }
};
static_assert(sizeof(MnodeDigest) == 11 * 64);
