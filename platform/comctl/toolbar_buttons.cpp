// The tool bar's buttons: adding, removing and finding them, their states
// (the TB_* state messages, check buttons and groups), their information
// and their texts (TB_ADDSTRING strings or their own).
#include "toolbar.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace win32::comctl::toolbar {
namespace {

// The check group of a button: the run of adjacent TBSTYLE_CHECKGROUP
// buttons around it (separators end it).
std::pair<size_t, size_t> groupOf(const Toolbar& tb, size_t index) {
  // Both bits of TBSTYLE_CHECKGROUP must be set, so a plain TBSTYLE_CHECK button does not join a
  // group.
  auto inGroup = [&](size_t i) {
    return (tb.buttons[i].data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
  };
  // The run always includes `index` itself. Example: buttons 1, 2 and 3 are check-group buttons, 0
  // and 4 are not; groupOf(2) answers {1, 3}.
  size_t first = index, last = index;
  while (first > 0 && inGroup(first - 1)) --first;
  while (last + 1 < tb.buttons.size() && inGroup(last + 1)) ++last;
  return {first, last};
}

// A zero structSize is replaced by sizeof(TBBUTTON) and kept from then on. A size is accepted when
// a record reaches at least to the end of dwData; iString lies past dwData, so a record that stops
// there leaves iString zero.
bool structSizeKnown(Toolbar& tb) {
  if (tb.structSize == 0) tb.structSize = sizeof(TBBUTTON);  // callers that never said use today's size
  return tb.structSize >= offsetof(TBBUTTON, dwData) + sizeof(DWORD_PTR);
}

// iString is an index into the strings of TB_ADDSTRING or a pointer to the
// button's own text, which the tool bar copies.
Button fromTBBUTTON(const TBBUTTON& in) {
  Button b;
  b.data = in;
  // Values above 0xFFFF are taken as a pointer, and the text is copied now, so the caller's buffer
  // may go away after the call. Smaller values stay in iString as an index for textOf.
  if (in.iString > 0xFFFF) b.text = reinterpret_cast<const char*>(in.iString);
  return b;
}

// `records` holds `count` records, each tb.structSize bytes apart. Nothing changes and FALSE is
// answered for a null array, a count of zero or less, or too small a struct size.
LRESULT insertButtons(HWND hwnd, Toolbar& tb, size_t at, const BYTE* records, int count) {
  if (!records || count <= 0 || !structSizeKnown(tb)) return FALSE;
  at = std::min(at, tb.buttons.size());
  for (int i = 0; i < count; ++i) {
    TBBUTTON in{};
    // The stride is the program's struct size. Bytes past sizeof(TBBUTTON) are skipped, and fields
    // past a shorter record stay zero from in{}.
    memcpy(&in, records + (size_t)i * tb.structSize, std::min<size_t>(tb.structSize, sizeof in));
    // Each record goes after the one before it, so their order is kept: at 2 with three records
    // fills positions 2, 3 and 4.
    tb.buttons.insert(tb.buttons.begin() + (ptrdiff_t)(at + (size_t)i), fromTBBUTTON(in));
  }
  tb.hot = -1;  // indexes moved
  relayout(hwnd, tb);
  return TRUE;
}

LRESULT deleteButton(HWND hwnd, Toolbar& tb, size_t index) {
  if (index >= tb.buttons.size()) return FALSE;
  // The parent hears TBN_DELETINGBUTTON, and the tool tip tool goes by the command id, while the
  // button is still in the vector.
  sendToolbarNotify(hwnd, tb, TBN_DELETINGBUTTON, (int)index);
  removeTool(tb, hwnd, tb.buttons[index].data.idCommand);
  tb.buttons.erase(tb.buttons.begin() + (ptrdiff_t)index);
  // Erasing shifts every later index down by one, so the hot item is dropped whatever it was.
  if (tb.pressed == (int)index) tb.pressed = -1;
  tb.hot = -1;
  relayout(hwnd, tb);
  return TRUE;
}

int buttonInfoIndex(const Toolbar& tb, WPARAM wParam, const TBBUTTONINFOA* info) {
  // With TBIF_BYINDEX, wParam is an index checked against the count. Otherwise it is a command id,
  // and the first button with that id is chosen.
  if (info->dwMask & TBIF_BYINDEX) return wParam < tb.buttons.size() ? (int)wParam : -1;
  return indexOfCommand(tb, (int)wParam);
}

LRESULT getButtonInfo(const Toolbar& tb, WPARAM wParam, TBBUTTONINFOA* info) {
  // Answers the button's index, or -1 for a short or null structure or no such button. Only the
  // fields named in dwMask are written.
  if (!info || info->cbSize < sizeof(TBBUTTONINFOA)) return -1;
  int index = buttonInfoIndex(tb, wParam, info);
  if (index < 0) return -1;
  const Button& b = tb.buttons[(size_t)index];
  if (info->dwMask & TBIF_COMMAND) info->idCommand = b.data.idCommand;
  if (info->dwMask & TBIF_IMAGE) info->iImage = b.data.iBitmap;
  if (info->dwMask & TBIF_STATE) info->fsState = b.data.fsState;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = b.data.fsStyle;
  if (info->dwMask & TBIF_LPARAM) info->lParam = b.data.dwData;
  // This is the laid-out width, 0 for a hidden button since its rect is empty.
  if (info->dwMask & TBIF_SIZE) info->cx = (WORD)(b.rect.right - b.rect.left);
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0)
    lstrcpynA(info->pszText, textOf(tb, b).c_str(), info->cchText);
  return index;
}

LRESULT setButtonInfo(HWND hwnd, Toolbar& tb, WPARAM wParam, const TBBUTTONINFOA* info) {
  if (!info || info->cbSize < sizeof(TBBUTTONINFOA)) return FALSE;
  int index = buttonInfoIndex(tb, wParam, info);
  if (index < 0) return FALSE;
  Button& b = tb.buttons[(size_t)index];
  // Each masked field is replaced in this order, so a style that makes the button a separator
  // already counts for the TBIF_SIZE test below.
  if (info->dwMask & TBIF_COMMAND) b.data.idCommand = info->idCommand;
  if (info->dwMask & TBIF_IMAGE) b.data.iBitmap = info->iImage;
  if (info->dwMask & TBIF_STATE) b.data.fsState = info->fsState;
  if (info->dwMask & TBIF_STYLE) b.data.fsStyle = info->fsStyle;
  if (info->dwMask & TBIF_LPARAM) b.data.dwData = info->lParam;
  // For separators the width lives in iBitmap, where separatorWidth reads it; TBIF_SIZE on other
  // buttons changes nothing.
  if ((info->dwMask & TBIF_SIZE) && isSeparator(b)) b.data.iBitmap = info->cx;
  // LPSTR_TEXTCALLBACKA leaves the text as it was. An empty string clears the own text, so textOf
  // falls back to the iString string.
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->pszText != LPSTR_TEXTCALLBACKA) b.text = info->pszText;
  // Laid out again even when dwMask names nothing.
  relayout(hwnd, tb);
  return TRUE;
}

// TB_ADDSTRING: with an instance and a number in lParam, a string resource;
// else strings in memory, ending with an empty one. A number without an
// instance names nothing to read: -1, as on Windows.
LRESULT addStrings(HINSTANCE instance, Toolbar& tb, LPARAM lParam) {
  // The index the first new string will get; this is the answer on success.
  int first = (int)tb.strings.size();
  const bool resourceId = IS_INTRESOURCE(lParam);
  if (resourceId && !instance) return -1;
  if (resourceId) {
    char text[512];
    // n is the length without the terminator; a resource longer than the buffer is cut.
    int n = LoadStringA(instance, (UINT)lParam, text, sizeof text);
    if (n <= 0) return -1;
    // A string resource lists several strings separated by its first character.
    char separator = text[n - 1];
    std::string all(text, (size_t)n);
    size_t start = 0;
    // Two adjacent separators add an empty string between them.
    for (size_t pos; (pos = all.find(separator, start)) != std::string::npos; start = pos + 1)
      tb.strings.push_back(all.substr(start, pos - start));
    return first;
  }
  const char* p = reinterpret_cast<const char*>(lParam);
  // Strings follow one another, each ending with its NUL, until an empty one. When the first
  // string is empty, nothing is added and the current count is answered.
  while (*p) {
    tb.strings.emplace_back(p);
    p += strlen(p) + 1;
  }
  return first;
}

// Button-state messages that take a command id and a flag in lParam's low
// word: which state bit they set or clear.
struct StateMessage {
  UINT msg;
  BYTE bit;
};
// A message missing from its table gets bit 0 from stateBitOf: onStateBit then changes no state
// but still redraws, and onStateQuery answers FALSE. TB_CHECKBUTTON is absent here because
// onCheckButton must uncheck the rest of a group.
constexpr StateMessage kStateMessages[] = {
    {TB_ENABLEBUTTON, TBSTATE_ENABLED},  {TB_PRESSBUTTON, TBSTATE_PRESSED}, {TB_HIDEBUTTON, TBSTATE_HIDDEN},
    {TB_INDETERMINATE, TBSTATE_INDETERMINATE}, {TB_MARKBUTTON, TBSTATE_MARKED},
};
// The state queries: which state bit they answer.
constexpr StateMessage kStateQueries[] = {
    {TB_ISBUTTONENABLED, TBSTATE_ENABLED},  {TB_ISBUTTONCHECKED, TBSTATE_CHECKED},
    {TB_ISBUTTONPRESSED, TBSTATE_PRESSED},  {TB_ISBUTTONHIDDEN, TBSTATE_HIDDEN},
    {TB_ISBUTTONINDETERMINATE, TBSTATE_INDETERMINATE},
};

template <size_t N>
BYTE stateBitOf(const StateMessage (&table)[N], UINT msg) {
  for (const StateMessage& m : table)
    if (m.msg == msg) return m.bit;
  return 0;
}

}  // namespace

std::string textOf(const Toolbar& tb, const Button& b) {
  // The button's own text wins over iString. An iString outside the TB_ADDSTRING strings gives an
  // empty text.
  if (!b.text.empty()) return b.text;
  if (b.data.iString >= 0 && (size_t)b.data.iString < tb.strings.size()) return tb.strings[(size_t)b.data.iString];
  return {};
}

bool showsText(HWND hwnd, const Toolbar& tb, const Button& b) {
  // A TBSTYLE_MIXEDBUTTONS tool bar that is not TBSTYLE_LIST shows every text.
  if (tb.textRows == 0 || isSeparator(b) || textOf(tb, b).empty()) return false;
  const bool mixed = (tb.extendedStyle & TBSTYLE_EX_MIXEDBUTTONS) && listStyle(hwnd);
  return !mixed || (b.data.fsStyle & BTNS_SHOWTEXT);
}

bool hasArrow(const Toolbar& tb, const Button& b) {
  if (isSeparator(b)) return false;
  // BTNS_WHOLEDROPDOWN has its arrow without TBSTYLE_EX_DRAWDDARROWS; BTNS_DROPDOWN needs that
  // extended style.
  if (b.data.fsStyle & BTNS_WHOLEDROPDOWN) return true;
  return (b.data.fsStyle & BTNS_DROPDOWN) && (tb.extendedStyle & TBSTYLE_EX_DRAWDDARROWS);
}

bool hasArrowSection(const Toolbar& tb, const Button& b) {
  return hasArrow(tb, b) && !(b.data.fsStyle & BTNS_WHOLEDROPDOWN);
}

int indexOfCommand(const Toolbar& tb, int id) {
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (tb.buttons[i].data.idCommand == id) return (int)i;
  return -1;
}

void setState(HWND hwnd, Toolbar& tb, int index, BYTE state) {
  Button& b = tb.buttons[(size_t)index];
  // Only the hidden and wrap bits move buttons. Example: 0x04 becoming 0x0C flips TBSTATE_HIDDEN
  // and lays the bar out again, while other changes only repaint this button's rect. `index` must
  // be valid, since it is not checked here.
  bool relayoutNeeded = ((b.data.fsState ^ state) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
  b.data.fsState = state;
  if (relayoutNeeded)
    relayout(hwnd, tb);
  else
    invalidateButton(hwnd, b);
}

void setChecked(HWND hwnd, Toolbar& tb, size_t index, bool checked) {
  Button& b = tb.buttons[index];
  // The other group members are unchecked first and only repainted, because checking never moves a
  // button. Unchecking a group button leaves the rest alone.
  if (checked && (b.data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
    auto [first, last] = groupOf(tb, index);
    for (size_t i = first; i <= last; ++i)
      if (i != index && (tb.buttons[i].data.fsState & TBSTATE_CHECKED)) {
        tb.buttons[i].data.fsState &= (BYTE)~TBSTATE_CHECKED;
        invalidateButton(hwnd, tb.buttons[i]);
      }
  }
  BYTE state = checked ? (BYTE)(b.data.fsState | TBSTATE_CHECKED) : (BYTE)(b.data.fsState & ~TBSTATE_CHECKED);
  setState(hwnd, tb, (int)index, state);
}

void sendToolbarNotify(HWND hwnd, const Toolbar& tb, UINT code, int index) {
  NMTOOLBARA nm{};
  // iItem carries the command id, not the index. Out of range, it is -1 and the button fields stay
  // zero.
  if (index >= 0 && (size_t)index < tb.buttons.size()) {
    nm.iItem = tb.buttons[(size_t)index].data.idCommand;
    nm.tbButton = tb.buttons[(size_t)index].data;
    nm.rcButton = tb.buttons[(size_t)index].rect;
  } else {
    nm.iItem = -1;
  }
  notify(hwnd, code, &nm.hdr, targetOf(hwnd, tb));
}

LRESULT onAddButtons(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  return insertButtons(hwnd, tb, tb.buttons.size(), reinterpret_cast<const BYTE*>(lParam), (int)wParam);
}

LRESULT onInsertButton(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  // A wParam that is negative as an int appends; an index past the end is clamped by
  // insertButtons.
  const size_t at = (int)wParam < 0 ? tb.buttons.size() : (size_t)wParam;
  return insertButtons(hwnd, tb, at, reinterpret_cast<const BYTE*>(lParam), 1);
}

LRESULT onDeleteButton(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  return deleteButton(hwnd, tb, (size_t)wParam);
}

LRESULT onButtonCount(HWND, Toolbar& tb, UINT, WPARAM, LPARAM) { return (LRESULT)tb.buttons.size(); }

LRESULT onGetButton(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<TBBUTTON*>(lParam);
  if (!out || wParam >= tb.buttons.size()) return FALSE;
  *out = tb.buttons[wParam].data;
  return TRUE;
}

LRESULT onCommandToIndex(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM) { return indexOfCommand(tb, (int)wParam); }

LRESULT onSetCommandId(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  if (wParam >= tb.buttons.size()) return FALSE;
  tb.buttons[wParam].data.idCommand = (int)lParam;
  // The tool tip tools are keyed by command id, so they are synced after the id changes.
  syncTooltips(hwnd, tb);
  return TRUE;
}

// TB_ENABLEBUTTON, TB_PRESSBUTTON ...: the command's state bit set when
// lParam's low word is TRUE, cleared otherwise.
LRESULT onStateBit(HWND hwnd, Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int index = indexOfCommand(tb, (int)wParam);
  if (index < 0) return FALSE;
  const BYTE bit = stateBitOf(kStateMessages, msg);
  BYTE state = tb.buttons[(size_t)index].data.fsState;
  // Only the low word counts; any non-zero value sets the bit.
  state = LOWORD(lParam) ? (BYTE)(state | bit) : (BYTE)(state & ~bit);
  setState(hwnd, tb, index, state);
  return TRUE;
}

// TB_ISBUTTONENABLED ...: whether the command's state bit is set; -1 for no such command.
LRESULT onStateQuery(HWND, Toolbar& tb, UINT msg, WPARAM wParam, LPARAM) {
  const int index = indexOfCommand(tb, (int)wParam);
  if (index < 0) return -1;
  return (tb.buttons[(size_t)index].data.fsState & stateBitOf(kStateQueries, msg)) ? TRUE : FALSE;
}

LRESULT onSetState(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  const int index = indexOfCommand(tb, (int)wParam);
  if (index < 0) return FALSE;
  // The whole state is replaced by the low byte of lParam, so bits the program leaves out are
  // cleared.
  setState(hwnd, tb, index, (BYTE)LOWORD(lParam));
  return TRUE;
}

LRESULT onGetState(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM) {
  const int index = indexOfCommand(tb, (int)wParam);
  return index < 0 ? -1 : tb.buttons[(size_t)index].data.fsState;
}

LRESULT onCheckButton(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  const int index = indexOfCommand(tb, (int)wParam);
  if (index < 0) return FALSE;
  // A non-zero low word checks the button and goes through the group rule of setChecked.
  setChecked(hwnd, tb, (size_t)index, LOWORD(lParam) != 0);
  return TRUE;
}

LRESULT onGetButtonInfo(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  return getButtonInfo(tb, wParam, reinterpret_cast<TBBUTTONINFOA*>(lParam));
}

LRESULT onSetButtonInfo(HWND hwnd, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  return setButtonInfo(hwnd, tb, wParam, reinterpret_cast<const TBBUTTONINFOA*>(lParam));
}

LRESULT onAddString(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  return addStrings(reinterpret_cast<HINSTANCE>(wParam), tb, lParam);
}

// The button's text (TBBUTTONINFO) or its string (iString); its length.
LRESULT onGetButtonText(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  const int index = indexOfCommand(tb, (int)wParam);
  if (index < 0) return -1;
  const std::string text = textOf(tb, tb.buttons[(size_t)index]);
  // The whole text and its terminator are copied, so the buffer must hold text.size() + 1 bytes.
  // With a null lParam only the length is answered, always without the terminator.
  if (auto* out = reinterpret_cast<char*>(lParam)) memcpy(out, text.c_str(), text.size() + 1);
  return (LRESULT)text.size();
}

// String HIWORD(wParam) of TB_ADDSTRING into a buffer of LOWORD(wParam)
// characters (cut and terminated when longer); its length, or -1 for no
// such string.
LRESULT onGetString(HWND, Toolbar& tb, UINT, WPARAM wParam, LPARAM lParam) {
  // Example: MAKEWPARAM(5, 2) with string 2 being ten characters long copies four characters and a
  // NUL, and answers 4.
  const size_t index = HIWORD(wParam), room = LOWORD(wParam);
  if (index >= tb.strings.size()) return -1;
  const std::string& text = tb.strings[index];
  if (auto* out = reinterpret_cast<char*>(lParam); out && room > 0) {
    const size_t n = std::min(text.size(), room - 1);
    memcpy(out, text.data(), n);
    out[n] = '\0';
    return (LRESULT)n;
  }
  // With no buffer or no room, the full length is answered.
  return (LRESULT)text.size();
}

}  // namespace win32::comctl::toolbar
