// What a look-up reads of a node, so that a search touches three cache
// lines of it instead of the node's 20: the prefix every name of the node
// shares, then four bytes of each name after that prefix as one number,
// all counted against the key's in one pass without branches. A search
// goes to the node itself only when several names have the key's four
// bytes and go on past them. Then, one line for the child to descend to
// (its offset and the bucket it was last found in, so that a look-up goes
// from digest to digest without the cache's slot table), or one for the
// value found.
// A large index misses the processor's cache at every level: the fewer
// lines a level takes, the more of a deep index's upper levels stay in the
// second-level cache, which is what keeps a deep look-up close to a
// shallow one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Mnode.h"

struct alignas(64) MnodeDigest {
  static constexpr uint32_t kSlots = 32;  // the entries, padded to whole lines
  static constexpr uint32_t kWindow = 4;
  static constexpr uint32_t kMaxShared = 24;
  static constexpr uint32_t kNoBucket = UINT32_MAX;
  static_assert(Mnode::kMaxEntries < kSlots && kMaxShared + kWindow <= Mnode::kNameSize);

  // Line 0: whether this is the node sought, and the shared prefix.
  uint32_t self;    // offset of the node digested, 0 when none
  uint32_t bucket;  // the cache's bucket that holds that node
  uint8_t shared;   // bytes of `common` every name starts with
  uint8_t count;
  bool valid;       // false until built from the node's present contents
  bool searched;    // since the cache's clock hand last passed
  char common[kMaxShared];
  // Lines 1 and 2: each name's window with its top bit flipped, so that
  // names compare as signed numbers; the slots past `count` hold the
  // largest, which no key is below.
  alignas(64) int32_t window[kSlots];
  // Child c: 0 the leftmost, c > 0 the one after entry c - 1.
  struct Link {
    uint32_t child;  // offset, 0 in a leaf
    // The bucket the child was last found in: a guess the cache checks
    // against the child's own digest before it trusts it.
    uint32_t bucket;
  };
  alignas(64) Link link[kSlots];
  alignas(64) int32_t value[kSlots];

  static uint32_t WindowOf(const char* name, uint32_t shared) {
    uint32_t w;
    std::memcpy(&w, name + shared, sizeof w);
    return __builtin_bswap32(w);
  }
  static int32_t Ordered(uint32_t w) { return static_cast<int32_t>(w ^ 0x80000000u); }
  // A zero byte in the window ends the name there, and names are zero after
  // their end: two equal windows that hold one are two equal names.
  static bool Ends(uint32_t w) { return ((w - 0x01010101u) & ~w & 0x80808080u) != 0; }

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
    link[0] = {n.child0, kNoBucket};
    for (uint32_t i = 0; i < n.count; ++i) {
      window[i] = Ordered(WindowOf(n.entries[i].name, s));
      link[i + 1] = {n.entries[i].child, kNoBucket};
      value[i] = n.entries[i].value;
    }
    for (uint32_t i = n.count; i < kSlots; ++i) window[i] = INT32_MAX;
    valid = true;
  }

  // The first entry whose name is not less than the key's; names compared
  // as whole 32-byte fields, as CompareNames does.
  uint32_t LowerBound(const Mnode& n, const char* key) const {
    if (int c = std::memcmp(key, common, shared)) return c < 0 ? 0 : count;
    const uint32_t w = WindowOf(key, shared);
    const int32_t k = Ordered(w);
    uint32_t below = 0;
    for (uint32_t i = 0; i < kSlots; ++i) below += window[i] < k;  // windows ascend with the names
    if (below < count && window[below] == k && !Ends(w)) {
      // Names that share the key's window too: the rest of the name decides.
      const uint32_t from = shared + kWindow;
      while (below < count && window[below] == k &&
             std::memcmp(key + from, n.entries[below].name + from, Mnode::kNameSize - from) > 0)
        ++below;
    }
    return below;
  }

  // True when entry i holds the key's name (its first `shared` bytes being
  // those of the node, as after LowerBound found i < count).
  bool Holds(const Mnode& n, const char* key, uint32_t i) const {
    if (i >= count || std::memcmp(key, common, shared) != 0) return false;
    const uint32_t w = WindowOf(key, shared);
    if (window[i] != Ordered(w)) return false;
    const uint32_t from = shared + kWindow;
    return Ends(w) || std::memcmp(key + from, n.entries[i].name + from, Mnode::kNameSize - from) == 0;
  }
};
static_assert(sizeof(MnodeDigest) == 9 * 64 && offsetof(MnodeDigest, window) == 64);
