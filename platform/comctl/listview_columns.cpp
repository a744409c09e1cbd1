// The list view's columns: their titles, formats and widths (a width set
// to fit the texts or the title), added and removed with the subitems they hold.
#include "listview.h"

#include <algorithm>

namespace win32::comctl::listview {
namespace {

void storeColumn(Column& column, const LVCOLUMNA& from) {
  // Only the fields named by the mask change; a null text is ignored and a negative width is
  // stored as 0.
  if ((from.mask & LVCF_TEXT) && from.pszText) column.text = from.pszText;
  if (from.mask & LVCF_FMT) column.format = from.fmt;
  if (from.mask & LVCF_WIDTH) column.width = std::max(0, from.cx);
  if (from.mask & LVCF_SUBITEM) column.subItem = from.iSubItem;
  if (from.mask & LVCF_IMAGE) column.image = from.iImage;
}

LRESULT insertColumn(ListView& lv, int index, const LVCOLUMNA* from) {
  if (!from || index < 0) return -1;
  // An index past the end appends: with 3 columns, index 10 inserts at 3, which is the answer.
  const int at = std::min(index, static_cast<int>(lv.columns.size()));
  Column column;
  // Unless LVCF_SUBITEM says otherwise, the column shows the subitem of its own position.
  column.subItem = at;
  storeColumn(column, *from);
  lv.columns.insert(lv.columns.begin() + at, column);
  // The subitems move with their columns; column 0 stays the label.
  if (at > 0)
    for (Item& item : lv.items) {
      // Only items whose texts or subitems reach beyond `at` get an empty slot there; shorter
      // vectors have nothing to shift.
      if (item.texts.size() > static_cast<size_t>(at)) item.texts.insert(item.texts.begin() + at, std::string());
      if (item.subs.size() > static_cast<size_t>(at)) item.subs.insert(item.subs.begin() + at, SubItem{});
    }
  updateScrollBars(lv);
  invalidateAll(lv);
  return at;
}

LRESULT getColumn(const ListView& lv, int index, LVCOLUMNA* into) {
  if (!into || index < 0 || index >= static_cast<int>(lv.columns.size())) return FALSE;
  const Column& column = lv.columns[index];
  if (into->mask & LVCF_TEXT) copyText(column.text, into->pszText, into->cchTextMax);
  if (into->mask & LVCF_FMT) into->fmt = column.format;
  if (into->mask & LVCF_WIDTH) into->cx = column.width;
  if (into->mask & LVCF_SUBITEM) into->iSubItem = column.subItem;
  if (into->mask & LVCF_IMAGE) into->iImage = column.image;
  // Columns have no order apart from their position, so LVCF_ORDER answers the index.
  if (into->mask & LVCF_ORDER) into->iOrder = index;
  return TRUE;
}

int textWidth(const ListView& lv, const std::string& text) { return comctl::textWidth(lv.self, fontOf(lv), text); }

LRESULT setColumnWidth(ListView& lv, int index, int width) {
  // Outside the report view no width is set and the answer is FALSE.
  if (!report(lv)) return FALSE;  // the one column of the list view is as wide as the client
  if (index < 0 || index >= static_cast<int>(lv.columns.size())) return FALSE;
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    // An automatic width is the widest text of the column plus 12 pixels, the title counted only
    // for LVSCW_AUTOSIZE_USEHEADER: with a title 70 wide and texts 30 and 55 wide, that gives 82,
    // or 67 without the title.
    int widest = width == LVSCW_AUTOSIZE_USEHEADER ? textWidth(lv, lv.columns[index].text) + 12 : 0;
    // Every item's text in this column is measured, callback labels included, since textOf asks
    // the parent for them.
    for (int i = 0; i < countOf(lv); ++i) widest = std::max(widest, textWidth(lv, textOf(lv, i, index)) + 12);
    width = widest;
  }
  lv.columns[index].width = std::max(0, width);
  updateScrollBars(lv);
  invalidateAll(lv);
  return TRUE;
}

bool validColumn(const ListView& lv, int index) { return index >= 0 && index < static_cast<int>(lv.columns.size()); }

}  // namespace

LRESULT onGetColumn(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return getColumn(lv, static_cast<int>(wParam), reinterpret_cast<LVCOLUMNA*>(lParam));
}

LRESULT onSetColumn(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  const auto* from = reinterpret_cast<const LVCOLUMNA*>(lParam);
  const int index = static_cast<int>(wParam);
  if (!from || !validColumn(lv, index)) return FALSE;
  storeColumn(lv.columns[index], *from);
  updateScrollBars(lv);
  invalidateAll(lv);
  return TRUE;
}

LRESULT onInsertColumn(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  return insertColumn(lv, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam));
}

// The column goes with the subitem texts and images it held.
LRESULT onDeleteColumn(ListView& lv, UINT, WPARAM wParam, LPARAM) {
  const int index = static_cast<int>(wParam);
  if (!validColumn(lv, index)) return FALSE;
  lv.columns.erase(lv.columns.begin() + index);
  // Column 0 leaves the items' texts alone, so their labels stay.
  if (index > 0)
    for (Item& item : lv.items) {
      if (item.texts.size() > static_cast<size_t>(index)) item.texts.erase(item.texts.begin() + index);
      if (item.subs.size() > static_cast<size_t>(index)) item.subs.erase(item.subs.begin() + index);
    }
  updateScrollBars(lv);
  invalidateAll(lv);
  return TRUE;
}

// Outside the report view the one column is the client's width.
LRESULT onGetColumnWidth(ListView& lv, UINT, WPARAM wParam, LPARAM) {
  const int index = static_cast<int>(wParam);
  // Every index answers the client width here, as the list is one column that wide.
  if (!report(lv)) return clientOf(lv).right;
  return validColumn(lv, index) ? lv.columns[index].width : 0;
}

LRESULT onSetColumnWidth(ListView& lv, UINT, WPARAM wParam, LPARAM lParam) {
  // The low word is read as signed so that LVSCW_AUTOSIZE (-1) and LVSCW_AUTOSIZE_USEHEADER (-2)
  // arrive negative.
  return setColumnWidth(lv, static_cast<int>(wParam), static_cast<short>(LOWORD(lParam)));
}

LRESULT onGetStringWidth(ListView& lv, UINT, WPARAM, LPARAM lParam) {
  // A null string measures 0.
  return lParam ? textWidth(lv, reinterpret_cast<LPCSTR>(lParam)) : 0;
}

}  // namespace win32::comctl::listview
