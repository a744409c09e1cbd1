// The list view's item states: selection, focus and check boxes, each
// change offered to the parent and reported, for stored items and for the
// ranges an owner-data list keeps; the selection mark.
#include "listview.h"

#include <algorithm>

namespace win32::comctl::listview {
namespace {

// The next selected item after `after`, -1 when there is none.
int nextSelected(const ListView& lv, int after) {
  if (lv.ownerData) return lv.virtualSelected.next(after);
  for (int i = std::max(-1, after) + 1; i < countOf(lv); ++i)
    if (lv.items[i].state & LVIS_SELECTED) return i;
  return -1;
}

// An owner-data list reports a change of many items at once: one
// LVN_ITEMCHANGED for item -1 (every item) or one LVN_ODSTATECHANGED for a
// range.
void notifyRange(ListView& lv, int from, int to, UINT newState, UINT oldState) {
  if (from < 0) {
    notifyList(lv, LVN_ITEMCHANGED, -1, 0, newState, oldState, LVIF_STATE);
    return;
  }
  NMLVODSTATECHANGE info{};
  info.iFrom = from;
  info.iTo = to;
  info.uNewState = newState;
  info.uOldState = oldState;
  notify(lv.self, LVN_ODSTATECHANGED, &info.hdr);
}

// Selects exactly the items from `from` to `to` (a Shift selection).
void selectRange(ListView& lv, int from, int to) {
  if (!lv.ownerData) {
    for (int i = 0; i < countOf(lv); ++i) changeState(lv, i, (i >= from && i <= to) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    return;
  }
  deselectAllBut(lv, -1);
  lv.virtualSelected.set(from, to, true);
  invalidateAll(lv);
  notifyRange(lv, from, to, LVIS_SELECTED, 0);
}

// LVM_SETITEMSTATE for every item of an owner-data list: one report for
// all of them (item -1) per state that changed.
void setAllVirtual(ListView& lv, UINT state, UINT mask) {
  if ((mask & LVIS_SELECTED) && countOf(lv) > 0) {
    const bool on = state & LVIS_SELECTED;
    if (lv.virtualSelected.count() != (on ? countOf(lv) : 0)) {
      lv.virtualSelected.clear();
      if (on) lv.virtualSelected.set(0, countOf(lv) - 1, true);
      invalidateAll(lv);
      notifyRange(lv, -1, -1, on ? LVIS_SELECTED : 0, on ? 0 : LVIS_SELECTED);
    }
  }
  if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED) && lv.virtualFocus >= 0)
    changeState(lv, lv.virtualFocus, 0, LVIS_FOCUSED);
}

}  // namespace

bool changeState(ListView& lv, int index, UINT state, UINT mask) {
  if (lv.ownerData) mask &= LVIS_SELECTED | LVIS_FOCUSED;  // all an owner-data list keeps
  const UINT old = itemState(lv, index);
  const UINT next = (old & ~mask) | (state & mask);
  if (next == old) return false;
  if (notifyList(lv, LVN_ITEMCHANGING, index, 0, next, old, LVIF_STATE)) return false;
  if (!validItem(lv, index)) return false;  // the parent deleted it meanwhile
  if (lv.ownerData) {
    lv.virtualSelected.set(index, index, next & LVIS_SELECTED);
    if (next & LVIS_FOCUSED) lv.virtualFocus = index;
    else if (lv.virtualFocus == index) lv.virtualFocus = -1;
  } else {
    lv.items[index].state = next;
  }
  invalidateItem(lv, index);
  notifyList(lv, LVN_ITEMCHANGED, index, 0, next, old, LVIF_STATE);
  return true;
}

int focusedItem(const ListView& lv) {
  if (lv.ownerData) return lv.virtualFocus;
  for (int i = 0; i < countOf(lv); ++i)
    if (lv.items[i].state & LVIS_FOCUSED) return i;
  return -1;
}

void setState(ListView& lv, int index, UINT state, UINT mask) {
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    const int previous = focusedItem(lv);
    if (previous >= 0 && previous != index) changeState(lv, previous, 0, LVIS_FOCUSED);
  }
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && singleSelection(lv))
    for (int i = nextSelected(lv, -1); i >= 0; i = nextSelected(lv, i))
      if (i != index) changeState(lv, i, 0, LVIS_SELECTED);
  if (validItem(lv, index)) changeState(lv, index, state, mask);
}

void deselectAllBut(ListView& lv, int keep) {
  if (lv.ownerData) {
    // Every other item at once, reported as a change of all items.
    const bool kept = lv.virtualSelected.contains(keep);
    if (lv.virtualSelected.count() == (kept ? 1 : 0)) return;
    lv.virtualSelected.clear();
    if (kept) lv.virtualSelected.set(keep, keep, true);
    invalidateAll(lv);
    notifyRange(lv, -1, -1, 0, LVIS_SELECTED);
    return;
  }
  for (int i = nextSelected(lv, -1); i >= 0; i = nextSelected(lv, i))
    if (i != keep) changeState(lv, i, 0, LVIS_SELECTED);
}

bool checkBoxes(const ListView& lv) { return (lv.extended & LVS_EX_CHECKBOXES) && lv.images[LVSIL_STATE]; }

void toggleCheck(ListView& lv, int index) {
  if (!validItem(lv, index)) return;
  const UINT image = (itemState(lv, index) & LVIS_STATEIMAGEMASK) >> 12;
  changeState(lv, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void selectByUser(ListView& lv, int index, bool extend, bool toggle) {
  if (singleSelection(lv)) extend = toggle = false;
  if (!validItem(lv, index)) {
    if (!toggle && !extend) deselectAllBut(lv, -1);
    return;
  }
  if (extend && validItem(lv, lv.mark)) {
    selectRange(lv, std::min(lv.mark, index), std::max(lv.mark, index));
    setState(lv, index, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (toggle) {
    setState(lv, index, LVIS_FOCUSED | (itemState(lv, index) & LVIS_SELECTED ? 0 : LVIS_SELECTED),
             LVIS_FOCUSED | LVIS_SELECTED);
    lv.mark = index;
  } else {
    deselectAllBut(lv, index);
    setState(lv, index, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    lv.mark = index;
  }
  ensureVisible(lv, index, false);
}

void setCheckBoxes(ListView& lv, bool on) {
  if (on) {
    HIMAGELIST made = makeCheckBoxImages(lv.self, false);
    if (!made) return;
    if (lv.checkBoxes) ImageList_Destroy(lv.checkBoxes);
    lv.images[LVSIL_STATE] = lv.checkBoxes = made;
    for (Item& item : lv.items) item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(1);
  } else if (lv.checkBoxes) {
    if (lv.images[LVSIL_STATE] == lv.checkBoxes) lv.images[LVSIL_STATE] = nullptr;
    ImageList_Destroy(lv.checkBoxes);
    lv.checkBoxes = nullptr;
  }
  updateScrollBars(lv);
}

// Item -1 is every item: an owner-data list reports the change once; the
// focus is only ever taken from every item, never given to all.
LRESULT onSetItemState(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  const auto* from = reinterpret_cast<const LVITEMA*>(lParam);
  const int index = static_cast<int>(wParam);
  if (!from) return FALSE;
  if (index == -1 && lv.ownerData) {
    setAllVirtual(lv, from->state, from->stateMask);
    return TRUE;
  }
  if (index == -1) {
    for (int i = 0; i < countOf(lv); ++i) changeState(lv, i, from->state, from->stateMask & ~LVIS_FOCUSED);
    if ((from->stateMask & LVIS_FOCUSED) && !(from->state & LVIS_FOCUSED))
      for (int i = 0; i < countOf(lv); ++i) changeState(lv, i, 0, LVIS_FOCUSED);
    return TRUE;
  }
  if (!validItem(lv, index)) return FALSE;
  setState(lv, index, from->state, from->stateMask);
  if ((from->stateMask & LVIS_SELECTED) && (from->state & LVIS_SELECTED)) lv.mark = index;
  return TRUE;
}

LRESULT onGetItemState(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return itemState(lv, static_cast<int>(wParam)) & static_cast<UINT>(lParam);
}

LRESULT onGetSelectedCount(ListView& lv, UINT, WPARAM, LPARAM) {
  if (lv.ownerData) return static_cast<LRESULT>(lv.virtualSelected.count());
  return std::count_if(lv.items.begin(), lv.items.end(), [](const Item& i) { return i.state & LVIS_SELECTED; });
}

LRESULT onGetSelectionMark(ListView& lv, UINT, WPARAM, LPARAM) { return lv.mark; }

LRESULT onSetSelectionMark(ListView& lv, UINT, WPARAM, LPARAM lParam) {
  const int old = lv.mark;
  lv.mark = validItem(lv, static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
  return old;
}

}  // namespace win32::comctl::listview
