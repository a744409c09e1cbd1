// Item texts of the native list box and combo box.
#include "listcommon.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "datatypes.h"
#include "textcopy.h"
#include "natformat.h"
#include "natctlmessages.h"

// For type 's' the LPARAM is the text itself, read up to `limit` characters with strnlen, so no
// terminator is needed within that length. For every other type it points at a stored value, which
// the picture formats into a 1024-byte buffer.
std::string ItemText(const KyGUIControlImp& control, LPARAM value, size_t limit) {
  const auto* v = reinterpret_cast<const char*>(value);
  if (!v) return {};
  if (control.type == 's') return std::string(v, strnlen(v, limit));
  char out[1024];
  NatCtl::FormatData(v, control.type, control.storage, control.picture.c_str(), out, sizeof out, nullptr, 0);
  return out;
}

// A null buffer or a size that is not positive once cast to int writes nothing and answers LB_ERR.
LRESULT ItemToBuffer(const KyGUIControlImp& control, const std::string& text, WPARAM size, LPARAM buffer) {
  auto* target = reinterpret_cast<char*>(buffer);
  const int room = static_cast<int>(size);
  if (!target || room <= 0) return LB_ERR;
  if (control.type == 's') return HCtlCopyText(target, text.c_str(), room);
  const int valueSize = HCtlStorageSize(control.type, control.storage);
  // A typed value needs its whole storage size, so a smaller buffer is refused before the
  // conversion writes into it.
  if (valueSize > 0 && room < valueSize) return LB_ERR;
  if (NatCtl::TextToValue(target, room, control.type, control.storage, control.picture.c_str(), text.c_str(), 0) != 0)
    return LB_ERR;
  // The answer is the text's length, not the number of bytes the value took.
  return static_cast<LRESULT>(text.size());
}

BOOL HandleItemMessage(KyGUIControlImp& control, const ItemMessages& kind, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT* result) {
  switch (message) {
    // Only a text control copies an item out here; for other types the answer is 0.
    case KYM_LISTGETDATA:
      if (control.type == 's') {
        *result = CopyItemText(control, kind, wParam, reinterpret_cast<char*>(lParam));
      } else {
        control.GetItemData(static_cast<int>(wParam));  // what a caller expects here is not settled
        *result = 0;
      }
      return TRUE;
    case KYM_LISTADDITEM: case KYM_LISTINSERTITEM: {
      // An add cuts a text item at kind.addLimit characters, while an insert allows 32000.
      std::string text = ItemText(control, lParam, message == KYM_LISTADDITEM ? kind.addLimit : 32000);
      // The case change works in place on the string's own copy, so the caller's value is left as
      // it was.
      control.ApplyTextCase(text.data());
      const LPARAM shown = reinterpret_cast<LPARAM>(text.c_str());
      if (message == KYM_LISTADDITEM) {
        *result = control.Standard(kind.addString, 0, shown);
        return TRUE;
      }
      *result = control.Standard(kind.insertString, wParam, shown);
      // The original LPARAM becomes the item data only for an insert of a typed item that
      // succeeded. A negative result (LB_ERR or CB_ERR) sets nothing, and an add never sets item
      // data here.
      if (*result >= 0 && control.type != 's') control.Standard(kind.setItemData, *result, lParam);
      return TRUE;
    }
    case KYM_LISTFINDDATA: case KYM_LISTFINDCODE:
      *result = control.Standard(kind.findExact, wParam, reinterpret_cast<LPARAM>(ItemText(control, lParam).c_str()));
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CopyItemText(KyGUIControlImp& control, const ItemMessages& kind, WPARAM wParam, char* buffer) {
  // wParam 0x0000004000000003 gives index 3 and a buffer of 64 bytes.
  const int index = static_cast<int>(static_cast<DWORD>(wParam));
  const WPARAM size = wParam >> 32;
  // The length check comes first, so a missing item answers LB_ERR instead of copying an empty
  // text.
  if (control.Standard(kind.getTextLength, index, 0) < 0) return LB_ERR;  // LB_ERR and CB_ERR are one value
  const std::string text = ItemTextAt(control, kind, index);
  // The size is clamped to INT_MAX because HCtlCopyText takes an int.
  if (buffer && size > 0) HCtlCopyText(buffer, text.c_str(), static_cast<int>(std::min<WPARAM>(size, INT_MAX)));
  return static_cast<LRESULT>(text.size());
}

std::string ItemTextAt(KyGUIControlImp& control, const ItemMessages& kind, int index) {
  const LRESULT length = control.Standard(kind.getTextLength, index, 0);
  if (length < 0) return {};  // LB_ERR, CB_ERR: no such item
  // One byte more than the reported length, for the terminator.
  std::vector<char> text(static_cast<size_t>(length) + 1);
  control.Standard(kind.getText, index, reinterpret_cast<LPARAM>(text.data()));
  // The string is built up to the first NUL, so a text shorter than its reported length is not
  // padded.
  return text.data();
}

void FocusText::track(KyGUIControlImp& control, UINT message, const std::string& selected) {
  // The text is stored for any message. WM_SETFOCUS therefore records the baseline that the next
  // WM_KILLFOCUS compares against, and the baseline is refreshed after each comparison.
  if (message == WM_KILLFOCUS && selected != text) control.Notify(NKN_LISTCHANGED);
  text = selected;
}
