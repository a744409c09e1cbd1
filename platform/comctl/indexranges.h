// A set of item indices kept as ranges of consecutive indices: the
// selection of an owner-data list view, which may span millions of items
// that exist only as numbers.
#pragma once

#include <map>

namespace win32::comctl {

class IndexRanges {
 public:
  bool contains(int index) const;
  // Adds (on) or removes every index from `first` to `last`, both included.
  void set(int first, int last, bool on);
  void clear() { ranges_.clear(); }
  bool empty() const { return ranges_.empty(); }
  // How many indices are held.
  long long count() const;
  // The first index held above `after` (-1: from the start), or -1.
  int next(int after) const;
  // The last index held below `before`, or -1.
  int previous(int before) const;
  // Drops every index from `count` on (the items are gone).
  void truncate(int count);
  // Item `index` is gone: it leaves the set and the indices above move down by one.
  void removeAt(int index);

 private:
  std::map<int, int> ranges_;  // first -> last, disjoint and never adjacent
};

}  // namespace win32::comctl
