// The list view's items: adding, changing, finding, sorting and removing
// them, their texts, and the count of an owner-data list.
#include "listview.h"

#include <algorithm>
#include <cstring>

namespace win32::comctl::listview {
namespace {

SubItem& subItemOf(Item& item, int column) {
  if (item.subs.size() <= static_cast<size_t>(column)) item.subs.resize(static_cast<size_t>(column) + 1);
  return item.subs[static_cast<size_t>(column)];
}

void storeItem(ListView& lv, Item& item, const LVITEMA& from) {
  if (from.mask & LVIF_TEXT) {
    const bool callback = from.pszText == LPSTR_TEXTCALLBACKA;
    if (from.iSubItem == 0) item.textCallback = callback;
    else subItemOf(item, from.iSubItem).textCallback = callback;
    const std::string text = from.pszText && from.pszText != LPSTR_TEXTCALLBACKA ? from.pszText : "";
    if (item.texts.size() <= static_cast<size_t>(from.iSubItem)) item.texts.resize(from.iSubItem + 1);
    item.texts[from.iSubItem] = text;
  }
  if (from.iSubItem != 0) {
    if (from.mask & LVIF_IMAGE) {
      subItemOf(item, from.iSubItem).image = from.iImage;
    }
    return;
  }
  if (from.mask & LVIF_IMAGE) item.image = from.iImage;
  if (from.mask & LVIF_PARAM) item.param = from.lParam;
  if (from.mask & LVIF_INDENT) item.indent = std::max(0, from.iIndent);
  (void)lv;
}

// Where a new item goes: at its index, or in order of its label when the
// list sorts itself.
int insertionPoint(const ListView& lv, const LVITEMA& item) {
  const DWORD style = styleOf(lv);
  const int count = countOf(lv);
  if (!(style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) || !(item.mask & LVIF_TEXT) || !item.pszText ||
      item.pszText == LPSTR_TEXTCALLBACKA)
    return std::clamp(item.iItem, 0, count);
  const bool descending = style & LVS_SORTDESCENDING;
  for (int i = 0; i < count; ++i) {
    const int order = lstrcmpiA(item.pszText, textOf(lv, i, 0).c_str());
    if (descending ? order > 0 : order < 0) return i;
  }
  return count;
}

LRESULT insertItem(ListView& lv, const LVITEMA* from) {
  // An owner-data list's items are its count (LVM_SETITEMCOUNT).
  if (!from || from->iItem < 0 || from->iSubItem != 0 || lv.ownerData) return -1;
  const int at = insertionPoint(lv, *from);
  Item item;
  item.texts.resize(1);
  storeItem(lv, item, *from);
  const bool stateImageGiven = (from->mask & LVIF_STATE) && (from->stateMask & LVIS_STATEIMAGEMASK);
  if (checkBoxes(lv) && !stateImageGiven) item.state |= INDEXTOSTATEIMAGEMASK(1);
  lv.items.insert(lv.items.begin() + at, item);
  if (lv.mark >= at) ++lv.mark;
  // The state goes through the same offer and report as any later change,
  // told before the insertion itself, as Windows tells it.
  if ((from->mask & LVIF_STATE) && (from->state & from->stateMask)) setState(lv, at, from->state, from->stateMask);
  notifyList(lv, LVN_INSERTITEM, at, 0);
  updateScrollBars(lv);
  invalidateAll(lv);
  return at;
}

LRESULT getItem(ListView& lv, LVITEMA* into) {
  if (!into || !validItem(lv, into->iItem)) return FALSE;
  if (into->iSubItem < 0 || (into->iSubItem > 0 && into->iSubItem >= std::max<int>(1, lv.columns.size())))
    return FALSE;
  if (lv.ownerData) {
    // The parent answers all but the selection and the focus.
    const Shown shown = shownItem(lv, into->iItem, into->iSubItem, into->mask);
    if (into->mask & LVIF_TEXT) copyText(shown.text, into->pszText, into->cchTextMax);
    if (into->mask & LVIF_IMAGE) into->iImage = shown.image;
    if (into->mask & LVIF_INDENT) into->iIndent = shown.indent;
    if (into->mask & LVIF_PARAM) into->lParam = 0;
    if (into->mask & LVIF_STATE) into->state = shown.state & into->stateMask;
    return TRUE;
  }
  const Item& item = lv.items[into->iItem];
  if (into->iSubItem > 0 && (into->mask & LVIF_IMAGE))
    into->iImage = static_cast<size_t>(into->iSubItem) < item.subs.size() ? item.subs[into->iSubItem].image : I_IMAGENONE;
  if (into->mask & LVIF_TEXT) {
    if (into->iSubItem == 0 && item.textCallback) into->pszText = LPSTR_TEXTCALLBACKA;
    else copyText(textOf(lv, into->iItem, into->iSubItem), into->pszText, into->cchTextMax);
  }
  if (into->iSubItem != 0) return TRUE;
  if (into->mask & LVIF_IMAGE) into->iImage = item.image;
  if (into->mask & LVIF_PARAM) into->lParam = item.param;
  if (into->mask & LVIF_INDENT) into->iIndent = item.indent;
  if (into->mask & LVIF_STATE) into->state = item.state & into->stateMask;
  return TRUE;
}

LRESULT deleteItem(ListView& lv, int index) {
  if (!validItem(lv, index)) return FALSE;
  if (index == lv.editItem) endLabelEdit(lv.edit, true);  // its label goes with it
  if (index == lv.clickedLabel) KillTimer(lv.self, kEditTimer), lv.clickedLabel = -1;
  notifyList(lv, LVN_DELETEITEM, index, 0);
  if (!validItem(lv, index)) return FALSE;
  if (lv.ownerData) {
    // The items after it move up, their selection and focus with them.
    --lv.virtualCount;
    lv.virtualSelected.removeAt(index);
    if (lv.virtualFocus == index) lv.virtualFocus = -1;
    else if (lv.virtualFocus > index) --lv.virtualFocus;
  } else {
    lv.items.erase(lv.items.begin() + index);
  }
  if (lv.mark == index) lv.mark = -1;
  else if (lv.mark > index) --lv.mark;
  lv.top = std::clamp(lv.top, 0, std::max(0, countOf(lv) - rowsPerPage(lv)));
  updateScrollBars(lv);
  invalidateAll(lv);
  return TRUE;
}

bool matchesNext(const ListView& lv, int index, UINT flags) {
  const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  return (itemState(lv, index) & wanted) == wanted;
}

// LVM_GETNEXTITEM: from `start` (not included; -1 begins before the first
// item) the next item with every state the flags name. LVNI_ABOVE and
// LVNI_TOLEFT search backwards; in the rows here below and to the right are
// the same direction.
LRESULT nextItem(const ListView& lv, int start, UINT flags) {
  const bool backwards = flags & (LVNI_ABOVE | LVNI_TOLEFT);
  const int count = countOf(lv);
  if (lv.ownerData && (flags & (LVNI_SELECTED | LVNI_FOCUSED))) {
    // Only the kept states can match: walk the selection, not every item.
    if (flags & LVNI_FOCUSED) {
      const int focus = lv.virtualFocus;
      const bool ahead = backwards ? focus < (start < 0 ? count : start) : focus > start;
      return focus >= 0 && ahead && matchesNext(lv, focus, flags) ? focus : -1;
    }
    if (flags & (LVNI_CUT | LVNI_DROPHILITED)) return -1;
    return backwards ? lv.virtualSelected.previous(start < 0 ? count : start) : lv.virtualSelected.next(start);
  }
  if (backwards) {
    for (int i = (start < 0 ? count : start) - 1; i >= 0; --i)
      if (matchesNext(lv, i, flags)) return i;
    return -1;
  }
  for (int i = std::max(-1, start) + 1; i < count; ++i)
    if (matchesNext(lv, i, flags)) return i;
  return -1;
}

LRESULT findItem(ListView& lv, int start, const LVFINDINFOA* find) {
  if (!find) return -1;
  const int count = countOf(lv);
  if (lv.ownerData) {
    // The parent searches its items: iStart is the first item to look at.
    NMLVFINDITEMA info{};
    info.iStart = std::max(-1, start) + 1;
    info.lvfi = *find;
    const LRESULT found = notify(lv.self, LVN_ODFINDITEMA, &info.hdr);
    return found >= 0 && found < countOf(lv) ? found : -1;
  }
  const int first = std::max(-1, start) + 1;
  const int span = (find->flags & LVFI_WRAP) ? count : count - first;
  for (int n = 0; n < span; ++n) {
    const int i = (first + n) % std::max(1, count);
    if (find->flags & LVFI_PARAM) {
      if (lv.items[i].param == find->lParam) return i;
      continue;
    }
    if (!(find->flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->psz) return -1;
    const std::string label = textOf(lv, i, 0);
    const size_t length = std::strlen(find->psz);
    const bool found = (find->flags & LVFI_PARTIAL)
                           ? CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, label.c_str(),
                                            static_cast<int>(std::min(length, label.size())), find->psz,
                                            static_cast<int>(length)) == CSTR_EQUAL
                           : lstrcmpiA(label.c_str(), find->psz) == 0;
    if (found) return i;
  }
  return -1;
}

LRESULT sortItems(ListView& lv, LPARAM data, PFNLVCOMPARE compare) {
  if (!compare || lv.ownerData) return FALSE;
  std::stable_sort(lv.items.begin(), lv.items.end(),
                   [&](const Item& a, const Item& b) { return compare(a.param, b.param, data) < 0; });
  lv.mark = -1;
  invalidateAll(lv);
  return TRUE;
}

// LVM_SETITEMCOUNT: an owner-data list now has `count` items; the
// selection and the focus stay with their indices (those past the end go).
// LVSICF_NOSCROLL keeps the first row shown, LVSICF_NOINVALIDATEALL
// repaints only the rows that came or went. Other lists only make room.
LRESULT setItemCount(ListView& lv, int count, DWORD flags) {
  if (count < 0) return FALSE;
  if (!lv.ownerData) {
    lv.items.reserve(static_cast<size_t>(std::min(count, 1 << 20)));
    return TRUE;
  }
  const int old = lv.virtualCount;
  lv.virtualCount = count;
  lv.virtualSelected.truncate(count);
  if (lv.virtualFocus >= count) lv.virtualFocus = -1;
  if (lv.mark >= count) lv.mark = -1;
  if (lv.clickedLabel >= count) KillTimer(lv.self, kEditTimer), lv.clickedLabel = -1;
  if (lv.editItem >= count) endLabelEdit(lv.edit, true);
  if (!(flags & LVSICF_NOSCROLL)) lv.top = std::clamp(lv.top, 0, std::max(0, count - rowsPerPage(lv)));
  updateScrollBars(lv);
  if (!(flags & LVSICF_NOINVALIDATEALL)) {
    invalidateAll(lv);
  } else if (lv.redraw) {
    RECT rows = clientOf(lv);
    rows.top = std::max(static_cast<int>(rows.top), static_cast<int>(rowRect(lv, std::min(old, count)).top));
    if (rows.top < rows.bottom) InvalidateRect(lv.self, &rows, TRUE);
  }
  return TRUE;
}

LRESULT itemRect(ListView& lv, int index, RECT* rect, bool subItem) {
  if (!rect) return FALSE;
  return itemPart(lv, index, subItem ? rect->top : 0, rect->left, *rect) ? TRUE : FALSE;
}

}  // namespace

LRESULT setItem(ListView& lv, const LVITEMA* from) {
  if (!from || !validItem(lv, from->iItem) || from->iSubItem < 0) return FALSE;
  if (from->iSubItem > 0 && from->iSubItem >= static_cast<int>(lv.columns.size())) return FALSE;
  const UINT dataMask = from->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
  if (lv.ownerData) {
    // Nothing but the state can be kept of an item the parent holds.
    if (dataMask) return FALSE;
    if ((from->mask & LVIF_STATE) && from->iSubItem == 0) setState(lv, from->iItem, from->state, from->stateMask);
    return TRUE;
  }
  if (dataMask) {
    const UINT changed = dataMask & (from->iSubItem ? LVIF_TEXT | LVIF_IMAGE : ~0u);
    if (from->iSubItem == 0 && notifyList(lv, LVN_ITEMCHANGING, from->iItem, 0, 0, 0, changed)) return FALSE;
    storeItem(lv, lv.items[from->iItem], *from);
    if (from->iSubItem == 0) notifyList(lv, LVN_ITEMCHANGED, from->iItem, 0, 0, 0, changed);
    invalidateItem(lv, from->iItem);
  }
  if ((from->mask & LVIF_STATE) && from->iSubItem == 0) setState(lv, from->iItem, from->state, from->stateMask);
  return TRUE;
}

// LVN_DELETEALLITEMS comes first; unless the parent answers TRUE, each item
// is told then, the last first, while all of them are still there. An
// owner-data list tells the first only: its items are the parent's.
LRESULT deleteAllItems(ListView& lv) {
  const HWND hwnd = lv.self;
  endLabelEdit(lv.edit, true);
  KillTimer(hwnd, kEditTimer);
  lv.clickedLabel = -1;
  if (!notifyList(lv, LVN_DELETEALLITEMS, -1, 0) && !lv.ownerData)
    for (int i = countOf(lv) - 1; i >= 0; --i) {
      if (!stateOfList(hwnd)) return FALSE;
      if (i < countOf(lv)) notifyList(lv, LVN_DELETEITEM, i, 0);
    }
  if (!stateOfList(hwnd)) return FALSE;
  lv.items.clear();
  lv.virtualCount = 0;
  lv.virtualSelected.clear();
  lv.virtualFocus = -1;
  lv.mark = -1;
  lv.top = 0;
  updateScrollBars(lv);
  invalidateAll(lv);
  return TRUE;
}

LRESULT onGetItemCount(ListView& lv, UINT, WPARAM, LPARAM) { return countOf(lv); }
LRESULT onGetItem(ListView& lv, UINT, WPARAM, LPARAM lParam) { return getItem(lv, reinterpret_cast<LVITEMA*>(lParam)); }
LRESULT onSetItem(ListView& lv, UINT, WPARAM, LPARAM lParam) {
  return setItem(lv, reinterpret_cast<const LVITEMA*>(lParam));
}
LRESULT onInsertItem(ListView& lv, UINT, WPARAM, LPARAM lParam) {
  return insertItem(lv, reinterpret_cast<const LVITEMA*>(lParam));
}
LRESULT onDeleteItem(ListView& lv, UINT, WPARAM wParam, LPARAM) { return deleteItem(lv, static_cast<int>(wParam)); }
LRESULT onDeleteAllItems(ListView& lv, UINT, WPARAM, LPARAM) { return deleteAllItems(lv); }
LRESULT onGetNextItem(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return nextItem(lv, static_cast<int>(wParam), LOWORD(lParam));
}
LRESULT onFindItem(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return findItem(lv, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFOA*>(lParam));
}

LRESULT onGetItemText(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  auto* into = reinterpret_cast<LVITEMA*>(lParam);
  const int index = static_cast<int>(wParam);
  if (!into || !validItem(lv, index)) return 0;
  return copyText(textOf(lv, index, into->iSubItem), into->pszText, into->cchTextMax);
}

LRESULT onSetItemText(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  const auto* from = reinterpret_cast<const LVITEMA*>(lParam);
  if (!from) return FALSE;
  LVITEMA item = *from;
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(wParam);
  return setItem(lv, &item);
}

LRESULT onSortItems(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return sortItems(lv, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
}

LRESULT onSetItemCount(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return setItemCount(lv, static_cast<int>(wParam), static_cast<DWORD>(lParam));
}

// LVM_GETITEMRECT, or LVM_GETSUBITEMRECT with the subitem in the rectangle's top.
LRESULT onGetItemRect(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam) {
  return itemRect(lv, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam), msg == LVM_GETSUBITEMRECT);
}

}  // namespace win32::comctl::listview
