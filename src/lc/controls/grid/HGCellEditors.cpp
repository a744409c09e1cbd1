// The grid cell editors' value operations (HGCellEditors.h).
#include "HGCellEditors.h"

#include <afxwin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datatypes.h"
#include "editcontrol.h"
#include "grid.h"
#include "listcontrol.h"

namespace {

// Stored by grHEditFixedDec::SetTypedValue when the source form has no buffer or a size below 1.
// It is laid like any text, so a column shorter than this text keeps a cut copy with its
// terminator.
constexpr char kErrorNull[] = "<Error NULL>";
// A read without a row buffer: the exchange keeps the field.
constexpr int kCannotRead = -1;

// The editors read and lay column text only through these two helpers, with the same bounds the
// slot functions keep.
std::string columnText(const BYTE* bytes, int length) { return KySlotText(bytes, length); }

void putTextBytes(BYTE* out, int length, const std::string& text) { KyPutSlotText(out, length, text.data(), text.size()); }

}  // namespace

// --- editors of text or typed bytes ------------------------------------------------------

template <class Base>
BYTE* HGColumnEditor<Base>::writeTarget(std::vector<BYTE>& scratch) { return this->ValueBytes(); }

// The base editor writes straight into the row buffer, so nothing remains to be done once the
// bytes are there. grHComb overrides this to send a scratch copy to the grid's cell.
template <class Base>
int HGColumnEditor<Base>::commit(const BYTE* bytes) { return 1; }

template <class Base>
int HGColumnEditor<Base>::GetTypedValue(const KyTypedValue& value) {
  const BYTE* bytes = this->ValueBytes();
  // Without a row buffer, or without a typed buffer, this returns -1 rather than 0, so the
  // exchange keeps the field as it is.
  if (!bytes || !value.data || value.size < 1) return kCannotRead;
  // KyReadSlot converts by the form's kind. It gives 0 when the form's buffer is too small, for
  // example a Double form of 4 bytes.
  return KyReadSlot(this->Slot(), bytes, value);
}

template <class Base>
int HGColumnEditor<Base>::SetTypedValue(const KyTypedValue& value) {
  // The scratch vector lives until commit returns, so a target that points into it stays valid.
  // The base writeTarget ignores it and returns the row-buffer bytes.
  std::vector<BYTE> scratch;
  BYTE* target = writeTarget(scratch);
  if (!target || !value.data || value.size < 1) return 0;
  // A refused value leaves the target untouched and skips commit, so neither the row buffer nor
  // the cell changes. Writes fail with 0, not -1.
  if (!KyWriteSlot(this->Slot(), target, value)) return 0;
  return commit(target);
}

template <class Base>
int HGColumnEditor<Base>::GetTextValue(KyCharFld& text) {
  const BYTE* bytes = this->ValueBytes();
  if (!bytes) return kCannotRead;
  // Straight into the field's own buffer, with the state a fresh text has.
  const KyValueSlot& slot = this->Slot();
  if (slot.IsText()) {
    // The length is taken with strnlen up to the first zero, at most 511 bytes. For example, a
    // 10-byte column holding "AB" and zeros gives a length of 2.
    text.SetBytes(static_cast<int>(KySlotTextLength(bytes, slot.length)), reinterpret_cast<const char*>(bytes));
  } else {
    // A number column is read through its storage's reader and shown with "%.15g", so a double 2.5
    // gives "2.5".
    const std::string value = KyNumberText(KySlotNumber(slot, bytes));
    text.SetBytes(static_cast<int>(value.size()), value.data());
  }
  text.SetFieldState(KyStateValue);
  return 1;
}

template <class Base>
int HGColumnEditor<Base>::SetTextValue(const char* pszText) {
  std::vector<BYTE> scratch;
  BYTE* target = writeTarget(scratch);
  if (!target) return 0;
  // A null text is taken as empty. A text column then holds only zeros, and a number column gets
  // strtod("") = 0.
  const std::string text = pszText ? pszText : "";
  const KyValueSlot& slot = this->Slot();
  // A number column takes the leading number of the text: "12abc" stores 12 and "abc" stores 0. It
  // returns 0 without commit when the storage cannot hold the number.
  if (slot.IsText())
    KyPutSlotText(target, slot.length, text.data(), text.size());
  else if (!KyPutSlotNumber(slot, target, std::strtod(text.c_str(), nullptr)))
    return 0;
  return commit(target);
}

// The member templates are defined in this file, so only these two bases can be used.
template class HGColumnEditor<HEdit>;
template class HGColumnEditor<HComb>;

// --- grHEdit --------------------------------------------------------------------------

// Its values are plain column bytes: the exchange reads and writes them
// directly through the column's slot.
grHEdit::grHEdit(KyPanel* const pPanel, const KyCreateCtrl* pRecord)
    : HGColumnEditor<HEdit>(pPanel, *pRecord, 0, "Edit") {
  m_pValueSlot = &Slot();
}

void grHEdit::ApplyColumnPicture() {
  HWND hField = hGetHandle();
  // Without an in-cell field there is nothing to put the picture on.
  if (!hField) return;
  const int length = static_cast<int>(columnMessage(KYM_GRIDGETFIELDPICTURELEN));
  // The buffer has length + 1 zeros, so the picture stays terminated; a negative length gives a
  // one-byte empty buffer.
  std::string picture(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  columnMessage(KYM_GRIDGETFIELDPICTURE, reinterpret_cast<LPARAM>(picture.data()));
  SendMessageA(hField, KYM_EDITSETPICTURE, 1, reinterpret_cast<LPARAM>(picture.c_str()));
}

// --- grHComb --------------------------------------------------------------------------

grHComb::grHComb(KyPanel* const pPanel, const KyCreateCtrl* pRecord)
    : HGColumnEditor<HComb>(pPanel, *pRecord, 0) {}

bool grHComb::straightToCell() const {
  const HGrid* pGrid = GetGrid();
  // This is true only with a grid that is not in an access and is positioned on a row. Only then
  // do writes go to a scratch copy and on to the cell.
  return pGrid && !pGrid->IsInAccess() && pGrid->IsPositioned();
}

BYTE* grHComb::writeTarget(std::vector<BYTE>& scratch) {
  if (!straightToCell()) return HGColumnEditor<HComb>::writeTarget(scratch);
  // The scratch has the column's length, at least one byte, and starts as zeros. In this case the
  // row buffer is left as it is.
  scratch.assign(static_cast<size_t>(std::max(GetValueLength(), 1)), 0);
  return scratch.data();
}

int grHComb::commit(const BYTE* bytes) {
  if (!straightToCell()) return 1;
  // The whole scratch goes to the cell at the grid's current row. The result is 0 when the grid
  // refuses it.
  return HGSetCellData(GridWindow(), GetColumn(), GetGrid()->iGetRow(), bytes) ? 1 : 0;
}

int grHComb::GetCurrentEntry() {
  HWND hList = hGetHandle();
  const BYTE* bytes = ValueBytes();
  if (!hList || !bytes) return 0;
  // The row's column text is looked up among the list's entry data.
  const std::string data = columnText(bytes, GetValueLength());
  const LRESULT index = SendMessageA(hList, KYM_LISTFINDDATA, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(data.c_str()));
  // When no entry has that data, this returns 0 and the list's current entry is not changed.
  if (index < 0) return 0;
  SendMessageA(hList, KYM_LISTSETCURRENT, static_cast<WPARAM>(index), 1);
  return 1;
}

int grHComb::SetCurrentEntry(int iEntry) {
  HWND hList = hGetHandle();
  if (!hList || !GetGrid()) return 0;
  // The buffer holds 512 bytes; its size is packed with the index by HLIndexAndSize.
  std::vector<char> data(static_cast<size_t>(kKySlotMostRead) + 1, '\0');
  if (SendMessageA(hList, KYM_LISTGETDATA, HLIndexAndSize(iEntry, static_cast<int>(data.size())),
                   reinterpret_cast<LPARAM>(data.data())) <= 0)
    return 0;
  // The terminator is forced, so a full buffer still ends within its size.
  data.back() = '\0';
  std::vector<BYTE> scratch;
  BYTE* target = writeTarget(scratch);
  if (!target) return 0;
  // The data is cut to the column with its terminator; for example, "ABCDE" in a 4-byte column
  // becomes "ABC" and a zero. It takes the same target and commit route as SetTextValue.
  putTextBytes(target, GetValueLength(), data.data());
  return commit(target);
}

// --- grHButt --------------------------------------------------------------------------

grHButt::grHButt(KyPanel* const pPanel, const KyCreateCtrl* pRecord) : HGCell<HButt>(pPanel, *pRecord, 0) {}

int grHButt::GetCheck() {
  const BYTE* bytes = ValueBytes();
  int32_t check = 0;
  // The check lies as an int32 in the first four bytes; without bytes, or in a column shorter than
  // four bytes, it reads as 0.
  if (bytes && GetValueLength() >= static_cast<int>(sizeof check)) std::memcpy(&check, bytes, sizeof check);
  return check;
}

int grHButt::SetCheck(int iCheck) {
  BYTE* bytes = ValueBytes();
  const int32_t check = iCheck;
  // Such a write is refused with 0. Bytes after the fourth are left as they are, and nothing is
  // sent to the cell.
  if (!bytes || GetValueLength() < static_cast<int>(sizeof check)) return 0;
  std::memcpy(bytes, &check, sizeof check);
  return 1;
}

int grHButt::GetTypedValue(const KyTypedValue& value) {
  // Only a Double form is answered; any other kind reads as -1, so the exchange keeps the field.
  if (!ValueBytes() || value.kind != KyTypedKind::Double || value.size < static_cast<int>(sizeof(double)))
    return kCannotRead;
  const double check = GetCheck();
  std::memcpy(value.data, &check, sizeof check);
  return 1;
}

int grHButt::SetTypedValue(const KyTypedValue& value) {
  if (value.kind != KyTypedKind::Double || value.size < static_cast<int>(sizeof(double))) return 0;
  double check;
  std::memcpy(&check, value.data, sizeof check);
  // The double is cut toward zero: 1.9 stores 1 and -0.5 stores 0.
  return SetCheck(static_cast<int>(check));
}

int grHButt::GetTextValue(KyCharFld& text) {
  if (!ValueBytes()) return kCannotRead;
  // The check is given as decimal text, for example 1 gives "1".
  text = KyCharFld(std::to_string(GetCheck()).c_str());
  return 1;
}

// atoi takes the leading digits: "2x" gives 2, and "" or null gives 0.
int grHButt::SetTextValue(const char* pszText) { return SetCheck(pszText ? std::atoi(pszText) : 0); }

// --- grHEditFixedDec -----------------------------------------------------------------

grHEditFixedDec::grHEditFixedDec(KyPanel* const pPanel, const KyCreateCtrl* pRecord)
    : HGCell<HEditFixedDec>(pPanel, pRecord, "Edit", 0) {}

int grHEditFixedDec::GetTypedValue(const KyTypedValue& value) {
  const BYTE* bytes = ValueBytes();
  if (!bytes || !value.data || value.size < 1) return kCannotRead;
  // The column text is put in program notation, cleaned, put back in the user's separators, and
  // then laid into the typed buffer, terminated within its size.
  KyPutTypedText(value, KyToIntlNumber(KyCleanDecimalText(KyFromIntlNumber(columnText(bytes, GetValueLength())).c_str())));
  return 1;
}

// The whole source text is read (no digit of a long decimal is cut); the
// laid text is cut only by the column.
int grHEditFixedDec::SetTypedValue(const KyTypedValue& value) {
  BYTE* target = ValueBytes();
  if (!target) return 0;
  std::string stored;
  // A missing source is not refused: it stores kErrorNull and still returns 1.
  if (!value.data || value.size < 1) {
    stored = kErrorNull;
  } else {
    const auto* text = static_cast<const char*>(value.data);
    // strnlen stops at value.size, so a source without a terminator is read only within its
    // buffer.
    const std::string source = KyFromIntlNumber(std::string(text, strnlen(text, static_cast<size_t>(value.size))));
    const std::string clean = KyCleanDecimalText(source.c_str());
    stored = KyToIntlNumber(m_Mask.Format(clean));
  }
  putTextBytes(target, GetValueLength(), stored);
  return 1;
}

// The current cell of this column: its row, and its text (program
// notation); false when the grid stands elsewhere.
bool grHEditFixedDec::currentCell(int& row, std::string& text) {
  HWND hGrid = GridWindow();
  if (!hGrid) return false;
  // The low word holds the cursor's column and the high word its row, each read as a signed short,
  // so 0xFFFF becomes -1.
  const LRESULT cell = SendMessageA(hGrid, KYM_GRIDGETCURSEL, 0, 0);
  if (static_cast<short>(LOWORD(cell)) != GetColumn()) return false;
  row = static_cast<short>(HIWORD(cell));
  char buffer[kKySlotMostRead + 1] = {};
  // The zeroed 512-byte buffer and its size bound the cell text read.
  HGGetCellText(hGrid, GetColumn(), row, buffer, sizeof buffer);
  text = KyFromIntlNumber(buffer);
  return true;
}

void grHEditFixedDec::showInCell(const std::string& laid) {
  // m_LastText is set even without a field, so refused typing later restores this text.
  m_LastText = laid;
  if (HWND hField = hGetHandle()) {
    // A change notification that arrives while the text is being set sees m_fShowing and passes
    // unchecked.
    m_fShowing = true;
    SendMessageA(hField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(KyToIntlNumber(laid).c_str()));
    m_fShowing = false;
  }
}

int grHEditFixedDec::MapNotification(int iCode) {
  int row = 0;
  std::string text;
  switch (iCode) {
    case NotifySetFocus:
      // On entering the cell, m_LastText becomes the cell's text laid into the picture.
      if (currentCell(row, text)) showInCell(m_Mask.Format(KyCleanDecimalText(text.c_str())));
      return EventSetFocus;
    case NotifyKillFocus:
      // What the cell holds now is laid into the picture and stored back.
      if (currentCell(row, text)) {
        const std::string laid = m_Mask.Format(KyCleanDecimalText(text.c_str()));
        // The laid text is written back in the user's separators, and it becomes the text that a
        // refused edit falls back to.
        HGSetCellString(GridWindow(), GetColumn(), row, KyToIntlNumber(laid).c_str());
        m_LastText = laid;
      }
      return EventKillFocus;
    case NotifyChange: {
      // The typed text of the in-cell field; a refused one is replaced by
      // the last good text.
      HWND hField = hGetHandle();
      // Without a field, or while showInCell is setting the text, the change passes unchecked.
      if (!hField || m_fShowing) return EventChange;
      char buffer[kKySlotMostRead + 1] = {};
      GetWindowTextA(hField, buffer, sizeof buffer);
      const std::string typed = KyFromIntlNumber(buffer);
      bool typingError = false;
      // The typed text is accepted only when it is valid decimal text and its cleaned value is
      // within limits; typingError is not looked at.
      if (KyIsValidDecimalText(typed.c_str(), &typingError) && InLimits(KyCleanDecimalText(typed.c_str())))
        return EventChange;
      MessageBeep(static_cast<UINT>(-1));
      showInCell(m_LastText);
      // A refused change is not mapped to an event.
      return 0;
    }
    // Every other notification code maps to 0.
    default: return 0;
  }
}
