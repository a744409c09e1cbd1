// What the list view knows of its items: stored with the list, or asked of
// the parent with LVN_GETDISPINFO (every item of an owner-data list, the
// labels and subitem texts given as LPSTR_TEXTCALLBACK, the images given as I_IMAGECALLBACK
// and the state bits of the callback mask).
#include "listview.h"

#include <algorithm>
#include <cstring>

namespace win32::comctl::listview {

int itemCount(const ListView& lv) { return lv.ownerData ? lv.virtualCount : static_cast<int>(lv.items.size()); }

bool validItem(const ListView& lv, int index) { return index >= 0 && index < itemCount(lv); }

// An owner-data list keeps only its selection and focus, so its state has just these two bits,
// built from virtualSelected and virtualFocus.
UINT itemState(const ListView& lv, int index) {
  if (!validItem(lv, index)) return 0;
  if (!lv.ownerData) return lv.items[static_cast<size_t>(index)].state;
  return (lv.virtualSelected.contains(index) ? LVIS_SELECTED : 0) | (lv.virtualFocus == index ? LVIS_FOCUSED : 0);
}

LPARAM itemParam(const ListView& lv, int index) {
  // An owner-data item keeps no param, so it reads as 0, as an invalid index does.
  return validItem(lv, index) && !lv.ownerData ? lv.items[static_cast<size_t>(index)].param : 0;
}

// Starts from what the list keeps, gathers in ask the parts only the parent can give, and sends
// one LVN_GETDISPINFOA only when ask is not empty, then merges the answers.
Shown shownItem(const ListView& lv, int index, int subItem, UINT mask) {
  Shown shown;
  if (!validItem(lv, index)) return shown;
  UINT ask = 0;
  if (lv.ownerData) {
    // The parent holds every text, image and indent of an owner-data list; the state is asked only
    // for the callback-mask bits.
    ask = mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT);
    if ((mask & LVIF_STATE) && lv.callbackMask) ask |= LVIF_STATE;
    shown.state = itemState(lv, index);
  } else {
    const Item& item = lv.items[static_cast<size_t>(index)];
    shown.param = item.param;
    // The callback-mask bits are cleared here; only the parent's answer can set them.
    shown.state = item.state & ~lv.callbackMask;
    if (subItem == 0) {
      shown.image = item.image;
      shown.indent = item.indent;
      if ((mask & LVIF_TEXT) && item.textCallback) ask |= LVIF_TEXT;
      if ((mask & LVIF_IMAGE) && item.image == I_IMAGECALLBACK) ask |= LVIF_IMAGE;
      if ((mask & LVIF_STATE) && lv.callbackMask) ask |= LVIF_STATE;
    } else if (static_cast<size_t>(subItem) < item.subs.size()) {
      const SubItem& sub = item.subs[static_cast<size_t>(subItem)];
      shown.image = sub.image;
      if ((mask & LVIF_IMAGE) && shown.image == I_IMAGECALLBACK) ask |= LVIF_IMAGE;
      if ((mask & LVIF_TEXT) && sub.textCallback) ask |= LVIF_TEXT;
    }
    // The kept text is used only when the parent is not asked for it.
    if ((mask & LVIF_TEXT) && !(ask & LVIF_TEXT) && static_cast<size_t>(subItem) < item.texts.size())
      shown.text = item.texts[static_cast<size_t>(subItem)];
  }
  if (!ask) return shown;
  char buffer[260] = "";
  NMLVDISPINFOA info{};
  info.item.mask = ask;
  info.item.iItem = index;
  info.item.iSubItem = subItem;
  info.item.lParam = shown.param;
  // stateMask tells the parent which state bits it must answer.
  info.item.stateMask = lv.callbackMask;
  info.item.pszText = buffer;
  info.item.cchTextMax = sizeof buffer;
  info.item.iImage = shown.image;
  notify(lv.self, LVN_GETDISPINFOA, &info.hdr);
  // The parent may point pszText at its own text instead of filling the buffer.
  if ((ask & LVIF_TEXT) && info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKA)
    shown.text.assign(info.item.pszText, info.item.pszText == buffer ? strnlen(buffer, sizeof buffer)
                                                                      : std::strlen(info.item.pszText));
  if (ask & LVIF_IMAGE) shown.image = info.item.iImage;
  // A negative indent from the parent becomes 0, for example -2 becomes 0.
  if (ask & LVIF_INDENT) shown.indent = std::max(0, info.item.iIndent);
  // Kept bits outside the callback mask stay; inside it only the parent's bits count.
  if (ask & LVIF_STATE) shown.state = (shown.state & ~lv.callbackMask) | (info.item.state & lv.callbackMask);
  return shown;
}

std::string textOf(const ListView& lv, int index, int subItem) {
  return shownItem(lv, index, subItem, LVIF_TEXT).text;
}

bool subItemImages(const ListView& lv) {
  // Subitem images need the extended style, a small image list and the report view, all three.
  return (lv.extended & LVS_EX_SUBITEMIMAGES) && lv.images[LVSIL_SMALL] && report(lv);
}

}  // namespace win32::comctl::listview
