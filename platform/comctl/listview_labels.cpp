// Editing a list view label in place: asked by the program (LVM_EDITLABEL)
// or by a second click on the focused selected label of an LVS_EDITLABELS
// list, the parent told at the start (it may refuse) and at the end (its
// answer keeps the text).
#include "listview.h"

#include <cstring>

namespace win32::comctl::listview {
namespace {

// The end of a label's editing: the parent hears the text (null when
// cancelled) and a TRUE answer makes it the label.
void endOfEditing(HWND hwnd, const char* text) {
  ListView* lv = stateOfList(hwnd);
  if (!lv) return;
  const int index = lv->editItem;
  lv->edit = nullptr;
  lv->editItem = -1;
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = index;
  info.item.lParam = itemParam(*lv, index);
  info.item.pszText = const_cast<char*>(text);
  info.item.cchTextMax = text ? static_cast<int>(std::strlen(text)) + 1 : 0;
  const LRESULT keep = notify(hwnd, LVN_ENDLABELEDITA, &info.hdr);
  lv = stateOfList(hwnd);
  if (!lv || !text || !keep || !validItem(*lv, index) || lv->ownerData || lv->items[index].textCallback) return;
  LVITEMA label{};
  label.mask = LVIF_TEXT;
  label.iItem = index;
  label.pszText = const_cast<char*>(text);
  setItem(*lv, &label);
}

// LVM_EDITLABEL (LVS_EDITLABELS lists only): any editing in progress is
// cancelled; -1 stops there. The parent may refuse (a TRUE answer to
// LVN_BEGINLABELEDIT); otherwise the item is selected and focused and an
// edit over its label takes the focus.
HWND editLabel(ListView& lv, int index) {
  const HWND hwnd = lv.self;
  endLabelEdit(lv.edit, true);
  ListView* list = stateOfList(hwnd);
  if (!list || index < 0 || !(styleOf(*list) & LVS_EDITLABELS) || !validItem(*list, index)) return nullptr;
  const std::string text = textOf(*list, index, 0);
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  info.item.iItem = index;
  info.item.state = itemState(*list, index);
  info.item.lParam = itemParam(*list, index);
  info.item.pszText = const_cast<char*>(text.c_str());
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  if (notify(hwnd, LVN_BEGINLABELEDITA, &info.hdr)) return nullptr;
  list = stateOfList(hwnd);
  if (!list || !validItem(*list, index)) return nullptr;
  if (!singleSelection(*list)) deselectAllBut(*list, index);
  setState(*list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ensureVisible(*list, index, false);
  RECT area{};
  itemPart(*list, index, 0, LVIR_LABEL, area);
  list->editItem = index;
  list->edit = beginLabelEdit(hwnd, area, text, fontOf(*list), [hwnd](const char* edited) { endOfEditing(hwnd, edited); });
  if (!list->edit) list->editItem = -1;
  return list->edit;
}

}  // namespace

// The double-click time after a click on a label is over: its editing starts.
LRESULT onEditTimer(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam != kEditTimer) return DefWindowProcA(lv.self, msg, wParam, lParam);
  KillTimer(lv.self, kEditTimer);
  const int index = lv.clickedLabel;
  lv.clickedLabel = -1;
  if (validItem(lv, index) && GetFocus() == lv.self) editLabel(lv, index);
  return 0;
}

LRESULT onEditLabel(ListView& lv, UINT, WPARAM wParam, LPARAM) {
  return reinterpret_cast<LRESULT>(editLabel(lv, static_cast<int>(wParam)));
}

LRESULT onGetEditControl(ListView& lv, UINT, WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(IsWindow(lv.edit) ? lv.edit : nullptr);
}

LRESULT onCancelEditLabel(ListView& lv, UINT, WPARAM, LPARAM) {
  endLabelEdit(lv.edit, true);
  return 0;
}

}  // namespace win32::comctl::listview
