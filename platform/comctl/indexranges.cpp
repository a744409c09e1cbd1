/*
 * Keeps a set of ints as a map from each range's first index to its last, with no two ranges
 * overlapping or touching, so a lookup is one upper_bound and a step back. set() merges or cuts
 * ranges to keep that shape, and removeAt() shifts the ranges above a removed index down and
 * re-adds them through set() so that they merge again.
 */
#include "indexranges.h"

#include <algorithm>
#include <iterator>

namespace win32::comctl {

bool IndexRanges::contains(int index) const {
  auto it = ranges_.upper_bound(index);
  if (it == ranges_.begin()) return false;
  --it;
  return index <= it->second;
}

void IndexRanges::set(int first, int last, bool on) {
  if (first > last) return;
  // Cut every range that meets [first, last] (or touches it, when adding) out of the map.
  const int low = on && first > 0 ? first - 1 : first;
  const int high = on && last < 0x7FFFFFFF ? last + 1 : last;
  auto it = ranges_.upper_bound(low);
  // The range starting below `low` is included when it reaches `low`.
  if (it != ranges_.begin() && std::prev(it)->second >= low) --it;
  int keepLow = first, keepHigh = last;
  while (it != ranges_.end() && it->first <= high) {
    if (on) {
      keepLow = std::min(keepLow, it->first);
      keepHigh = std::max(keepHigh, it->second);
    } else {
      // What lies outside [first, last] stays.
      const int from = it->first, to = it->second;
      if (from < first) it->second = first - 1;
      // The part above `last` becomes a range of its own, starting at last + 1.
      if (to > last) ranges_[last + 1] = to;
      if (from >= first) {
        it = ranges_.erase(it);
        continue;
      }
    }
    it = on ? ranges_.erase(it) : std::next(it);
  }
  if (on) ranges_[keepLow] = keepHigh;
}

long long IndexRanges::count() const {
  long long n = 0;
  // Summed as long long, since one range of 0 to 0x7FFFFFFF alone holds 2^31 indices.
  for (const auto& [first, last] : ranges_) n += static_cast<long long>(last) - first + 1;
  return n;
}

int IndexRanges::next(int after) const {
  if (after < -1) after = -1;
  // after + 1 would overflow.
  if (after == 0x7FFFFFFF) return -1;
  // after + 1 may lie inside a range that starts at or below `after`; otherwise the answer is the
  // first range that starts above `after`.
  if (contains(after + 1)) return after + 1;
  auto it = ranges_.upper_bound(after);
  return it == ranges_.end() ? -1 : it->first;
}

int IndexRanges::previous(int before) const {
  if (before <= 0) return -1;
  auto it = ranges_.upper_bound(before - 1);
  if (it == ranges_.begin()) return -1;
  --it;
  // The range starting at or below before - 1 may reach past it, so its end is capped.
  return std::min(it->second, before - 1);
}

void IndexRanges::truncate(int count) {
  if (count <= 0) {
    ranges_.clear();
    return;
  }
  set(count, 0x7FFFFFFF, false);
}

void IndexRanges::removeAt(int index) {
  set(index, index, false);
  // Ranges past `index` are collected apart and added back through set(), so that {2->4, 6->8}
  // with 5 removed becomes {2->7}.
  std::map<int, int> moved;
  for (auto it = ranges_.begin(); it != ranges_.end();) {
    if (it->first > index) {
      moved[it->first - 1] = it->second - 1;
      it = ranges_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [first, last] : moved) set(first, last, true);
}

}  // namespace win32::comctl
