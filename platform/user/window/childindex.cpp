// The spatial index of many children (childindex.h).
#include "childindex.h"

#include <algorithm>

#include "window.h"

namespace win32::user {

namespace {

// Removes one entry by moving the last entry into its slot, so list order is lost; a child that is
// not listed is ignored.
void eraseOne(std::vector<Window*>& list, Window* child) {
  auto it = std::find(list.begin(), list.end(), child);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

ChildIndex::Span ChildIndex::spanOf(const RECT& r) {
  // Right and bottom are exclusive, hence the minus one: a rectangle from 0 to 64 covers cell 0
  // only, one from 0 to 65 covers cells 0 and 1.
  return Span{r.left >> kCellShift, r.top >> kCellShift, (r.right - 1) >> kCellShift, (r.bottom - 1) >> kCellShift};
}

void ChildIndex::add(Window* child) {
  const RECT& r = child->windowRect;
  child->indexedRect = r;
  const Span s = spanOf(r);
  // A 600x600 child spans 10 by 10 = 100 cells, over 64, so it goes to large_ and not into cells.
  child->indexedLarge = r.right <= r.left || r.bottom <= r.top || s.count() > kMostCellsListed;
  if (child->indexedLarge) {
    large_.push_back(child);
    return;
  }
  for (int y = s.top; y <= s.bottom; ++y)
    for (int x = s.left; x <= s.right; ++x) cells_[key(x, y)].push_back(child);
}

void ChildIndex::remove(Window* child) {
  if (child->indexedLarge) {
    eraseOne(large_, child);
    return;
  }
  // Uses the rectangle saved by add, so a child that moved is still found in the cells it was
  // listed in.
  const Span s = spanOf(child->indexedRect);
  for (int y = s.top; y <= s.bottom; ++y)
    for (int x = s.left; x <= s.right; ++x) {
      auto it = cells_.find(key(x, y));
      if (it == cells_.end()) continue;
      eraseOne(it->second, child);
      if (it->second.empty()) cells_.erase(it);
    }
}

const std::vector<Window*>* ChildIndex::meeting(const RECT& box) {
  found_.clear();
  if (box.right <= box.left || box.bottom <= box.top) return &found_;
  const Span s = spanOf(box);
  // A box from 0 to 1100 each way spans 18 by 18 = 324 cells, over 256, so the caller scans
  // instead.
  if (s.count() > kMostCellsAsked) return nullptr;
  nextStamp();
  // Large children sit in no cell, so they cannot come twice and need no stamp.
  found_ = large_;
  for (int y = s.top; y <= s.bottom; ++y)
    for (int x = s.left; x <= s.right; ++x) {
      auto it = cells_.find(key(x, y));
      if (it == cells_.end()) continue;
      for (Window* c : it->second) {
        if (c->indexStamp == stamp_) continue;
        c->indexStamp = stamp_;
        found_.push_back(c);
      }
    }
  return &found_;
}

void ChildIndex::nextStamp() {
  // Stamps tell a child already visited by this query; after a wrap every
  // child's stamp is cleared so that an old one cannot match.
  if (++stamp_ != 0) return;
  for (auto& [cell, list] : cells_)
    for (Window* c : list) c->indexStamp = 0;
  for (Window* c : large_) c->indexStamp = 0;
  stamp_ = 1;
}

}  // namespace win32::user
