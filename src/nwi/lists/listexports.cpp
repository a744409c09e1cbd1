// The HL* exports: the list's programming interface. Each works on a list of
// this library, or - for a window without a record whose class name is
// exactly "ListBox" (and, for the getting and inserting functions,
// "ComboBox") - through the private messages that the native list box and
// combo box answer. Any other window gets the failure result.
#include <cstring>
#include <string>
#include <vector>

#include "datatypes.h"
#include "formatdata.h"
#include "library.h"
#include "listcontrol.h"

namespace {

enum class Native { none, listBox, comboBox };

// Answers which native class a window has, if either: the class name is read into a zeroed 16-byte
// buffer and compared exactly and case-sensitively, so "listbox" or a longer name that starts with
// "ListBox" gives none, as do a null window and a failed class lookup.
Native nativeKind(HWND window) {
  char name[16] = {};
  if (window == nullptr || GetClassNameA(window, name, sizeof name) == 0) return Native::none;
  if (std::strcmp(name, "ListBox") == 0) return Native::listBox;
  if (std::strcmp(name, "ComboBox") == 0) return Native::comboBox;
  return Native::none;
}

// The native window for an operation: list boxes always, combo boxes for
// the getting and inserting functions.
bool nativeFor(HWND window, bool comboToo) {
  const Native kind = nativeKind(window);
  return kind == Native::listBox || (comboToo && kind == Native::comboBox);
}

// Every message goes through SendMessageA, so the window has handled it and produced its answer
// before the call returns.
LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}
LPARAM ptr(const void* p) { return reinterpret_cast<LPARAM>(p); }

// A native window's items as the walker sees them.
struct NativeItems {
  // The adapter through which HLWalk reaches a native window: count, selection test, search and
  // value size are each asked of `window` by message, so walking needs no list record.
  HWND window;
  int count() const { return static_cast<int>(send(window, KYM_LISTGETCOUNT, 0, 0)); }
  bool selected(int index) const { return send(window, KYM_LISTISSELECTED, index, 0) > 0; }
  // Searches always start at index 0, which wParam 0 asks for; any negative answer becomes -1.
  int find(bool byCode, const void* value) const {
    const LRESULT found = send(window, byCode ? KYM_LISTFINDCODE : KYM_LISTFINDDATA, 0, ptr(value));
    return found < 0 ? -1 : static_cast<int>(found);
  }
  // Codes are reported as present without asking the window, so a walk by code is never refused up
  // front for a native window.
  bool hasCodes() const { return true; }
  // The fixed byte size of one value from the type and storage the window reports; a negative size
  // is clamped to 0, which arrayValue reads as the pointer-per-value layout of texts.
  int valueBytes(bool byCode) const {
    const char type = static_cast<char>(send(window, byCode ? KYM_LISTGETCODETYPE : KYM_LISTGETDATATYPE, 0, 0));
    const char storage = static_cast<char>(send(window, byCode ? KYM_LISTGETCODESTORAGE : KYM_LISTGETDATASTORAGE, 0, 0));
    return std::max(HCtlStorageSize(type, storage), 0);
  }
};

// Redraws what an insertion moved: the new item and everything after it.
void repaintFrom(HLRecord* r, int index) {
  // With HLF_NOREDRAW set nothing is invalidated, and the insertion stays unpainted until
  // something else repaints the list.
  if (r->head.flags & HLF_NOREDRAW) return;
  RECT rect;
  HLItemRect(r, index, &rect);
  RECT below = r->client;
  // Only a single-column list whose new item is at or below the top row narrows the area. Example:
  // client 0..200 and an item rect starting at 60 invalidates 60..200. Multi-column lists and
  // items above the top invalidate the whole client area.
  if (!(r->head.style & HLS_MULTICOLUMN) && index >= r->top) below.top = std::max(rect.top, r->client.top);
  // An item that starts at or below the client bottom leaves an empty rectangle, and nothing is
  // invalidated.
  if (below.top < below.bottom) InvalidateRect(r->head.window, &below, TRUE);
}

// The store chooses the final place, and a sorted store may move the item away from `index`, so
// repainting starts at the returned place. Batch callers pass `layout` false and lay out once
// after their loop.
int insertOwn(HLRecord* r, int index, const void* data, const void* code, bool layout) {
  const int place = HLStoreInsert(r, index, data, code);
  if (place < 0) return -1;
  if (layout) HLLayout(r);
  repaintFrom(r, place);
  return place;
}

// The code is sent only after the insertion succeeded, to the place the window answered; the code
// message's own answer is not checked, so the item counts as inserted even if the code is refused.
int insertNative(HWND window, int index, const void* data, const void* code) {
  const LRESULT place = send(window, KYM_LISTINSERTITEM, static_cast<WPARAM>(index), ptr(data));
  if (place < 0) return -1;
  if (code != nullptr) send(window, KYM_LISTSETCODE, static_cast<WPARAM>(place), ptr(code));
  return static_cast<int>(place);
}

// Value k of an array laid out as the HL functions take it: fixed-size
// values one after another (bytes per value), texts as pointers (bytes 0).
const void* arrayValue(const void* array, int k, int bytes) {
  // A null array yields a null value for every k; own-list batch inserts skip a null data value.
  if (array == nullptr) return nullptr;
  if (bytes == 0) return static_cast<const void* const*>(array)[k];
  // Example: with 8-byte values, k = 3 starts at byte offset 24.
  return static_cast<const BYTE*>(array) + static_cast<size_t>(k) * bytes;
}

int valueBytes(char type, char storage) { return std::max(HCtlStorageSize(type, storage), 0); }

// An own list copies straight from its store in the store's form. A native window is first asked
// for type, storage and the item's length. Without a buffer the answer is the bytes needed: a text
// of length 5 answers 6, a fixed value its length.
int getValue(HWND window, int index, void* buffer, int size, bool code) {
  if (HLRecord* r = HLRecordOf(window)) {
    HLItemStore* s = r->store;
    const void* value = code ? HLCodeAt(r, index) : HLDataAt(r, index);
    return HLCopyValue(buffer, size, value, code ? s->codeType : s->dataType, code ? s->codeStorage : s->dataStorage);
  }
  if (!nativeFor(window, true)) return 0;
  const UINT lengthMessage = code ? KYM_LISTGETCODELENGTH : KYM_LISTGETDATALENGTH;
  const UINT storageMessage = code ? KYM_LISTGETCODESTORAGE : KYM_LISTGETDATASTORAGE;
  const UINT getMessage = code ? KYM_LISTGETCODE : KYM_LISTGETDATA;
  const UINT typeMessage = code ? KYM_LISTGETCODETYPE : KYM_LISTGETDATATYPE;
  const bool text = HLIsText(static_cast<char>(send(window, typeMessage, 0, 0)),
                             static_cast<char>(send(window, storageMessage, 0, 0)));
  const LRESULT length = send(window, lengthMessage, static_cast<WPARAM>(index), 0);
  // A negative length means the window knows no such index, so nothing is copied.
  if (length < 0) return 0;
  if (buffer == nullptr) return static_cast<int>(length) + (text ? 1 : 0);
  if (!text) {
    // A fixed-size value is refused only for a positive size below its length; a size of 0 or less
    // skips the check.
    if (size > 0 && size < length) return 0;
    return send(window, getMessage, static_cast<WPARAM>(index), ptr(buffer)) < 0 ? 0 : 1;
  }
  if (size < 1) return 0;
  // The data message takes the buffer's size with the index and copies
  // what fits.
  if (!code) return send(window, getMessage, HLIndexAndSize(index, size), ptr(buffer)) < 0 ? 0 : 1;
  // The code message is the standard item-data message there: it writes
  // nothing, and the caller gets an empty text.
  std::vector<char> whole(static_cast<size_t>(length) + 1, '\0');
  // The buffer is one byte longer than the reported length, and its last byte is forced to zero so
  // that HCtlCopyText stops there while cutting the text to the caller's size.
  if (send(window, getMessage, static_cast<WPARAM>(index), ptr(whole.data())) < 0) return 0;
  whole.back() = '\0';
  HCtlCopyText(static_cast<char*>(buffer), whole.data(), size);
  return 1;
}

// An own list gets the search even with a null value; a native target must be a list box and needs
// a value, otherwise the answer is -1.
int findValue(HWND window, int start, const void* value, bool code) {
  if (HLRecord* r = HLRecordOf(window)) return HLStoreFind(r, code, start, value);
  if (!nativeFor(window, false) || value == nullptr) return -1;
  const LRESULT found = send(window, code ? KYM_LISTFINDCODE : KYM_LISTFINDDATA, static_cast<WPARAM>(start), ptr(value));
  return found < 0 ? -1 : static_cast<int>(found);
}

// In an own single-selection list the found item is made current without notification and `select`
// is ignored; the answer is 1 only when the value was found. Other own lists pass the found index,
// -1 included, to HLSelectOne.
int selectByValue(HWND window, const void* value, int select, bool code) {
  if (HLRecord* r = HLRecordOf(window)) {
    const int index = HLStoreFind(r, code, 0, value);
    if (r->head.flags & HLF_SINGLESEL) {
      HLSetCurrent(r, index, FALSE, FALSE);
      return index >= 0 ? 1 : 0;
    }
    return HLSelectOne(r, index, select);
  }
  if (!nativeFor(window, false)) return 0;
  const int index = findValue(window, 0, value, code);
  if (index < 0) return 0;
  // The select flag goes in wParam and the index in lParam, the reverse of the other item messages
  // here.
  return send(window, KYM_LISTSELECTITEM, static_cast<WPARAM>(select), index) > 0 ? 1 : 0;
}

// Stores the buffer (nullptr unlinks), optionally selects the item whose value equals the buffer's
// contents, then fills the buffer from the current item with size -1, meaning a buffer able to
// hold any value. The copy comes after the selection step, so it holds whatever item is current
// then; a code link is filled only when the store has codes.
int setLink(HWND window, void* buffer, int select, bool code) {
  if (HLRecord* r = HLRecordOf(window)) {
    (code ? r->codeLink : r->dataLink) = buffer;
    if (select && buffer != nullptr) selectByValue(window, buffer, 1, code);
    HLItemStore* s = r->store;
    if (buffer != nullptr && r->current >= 0 && (!code || s->codes != nullptr))
      HLCopyValue(buffer, -1, code ? HLCodeAt(r, r->current) : HLDataAt(r, r->current),
                  code ? s->codeType : s->dataType, code ? s->codeStorage : s->dataStorage);
    return 1;
  }
  if (!nativeFor(window, false)) return 0;
  // The window's answer is not checked, so linking a native list box always answers 1.
  send(window, code ? KYM_LISTSETCODELINK : KYM_LISTSETDATALINK, 0, ptr(buffer));
  return 1;
}

}  // namespace

extern "C" {

// Null data is refused with -1 before the window is examined; the Add forms pass index -1.
int WINAPI HLInsertItemEx(HWND window, int index, const void* data, const void* code) {
  if (data == nullptr) return -1;
  if (HLRecord* r = HLRecordOf(window)) return insertOwn(r, index, data, code, true);
  if (!nativeFor(window, true)) return -1;
  return insertNative(window, index, data, code);
}

int WINAPI HLInsertItem(HWND window, int index, const void* data) { return HLInsertItemEx(window, index, data, nullptr); }
int WINAPI HLAddItem(HWND window, const void* data) { return HLInsertItemEx(window, -1, data, nullptr); }
int WINAPI HLAddItemEx(HWND window, const void* data, const void* code) { return HLInsertItemEx(window, -1, data, code); }

// An own list answers how many values went in; null values and refused insertions are skipped, and
// layout and repaint happen once after the loop. A native window answers count or -1.
int WINAPI HLInsertItemsEx(HWND window, int index, int count, const void* data, const void* codes) {
  if (data == nullptr) return -1;
  if (count < 1) return 0;
  // Example: index 4 places values at 4, 5, 6; index -1 gives -1 for every value. A sorting store
  // may still place them elsewhere.
  auto at = [index](int k) { return index < 0 ? -1 : index + k; };
  if (HLRecord* r = HLRecordOf(window)) {
    HLItemStore* s = r->store;
    const int dataBytes = valueBytes(s->dataType, s->dataStorage);
    // The `codes` array is read only when the store keeps codes; otherwise it is ignored.
    const int codeBytes = s->codes ? valueBytes(s->codeType, s->codeStorage) : 0;
    int added = 0;
    for (int k = 0; k < count; ++k) {
      const void* code = s->codes ? arrayValue(codes, k, codeBytes) : nullptr;
      const void* value = arrayValue(data, k, dataBytes);
      if (value != nullptr && insertOwn(r, at(k), value, code, false) >= 0) ++added;
    }
    HLLayout(r);
    HLRepaint(r);
    return added;
  }
  if (!nativeFor(window, true)) return -1;
  // The native window tells its value forms, so every value is inserted;
  // when one fails, those already in are taken out again.
  NativeItems items{window};
  const char dataType = static_cast<char>(send(window, KYM_LISTGETDATATYPE, 0, 0));
  const char dataStorage = static_cast<char>(send(window, KYM_LISTGETDATASTORAGE, 0, 0));
  // Only a storage size of exactly 0 is refused; a negative size passes and is clamped to 0,
  // giving the pointer layout.
  if (HCtlStorageSize(dataType, dataStorage) == 0) return -1;
  const int dataBytes = valueBytes(dataType, dataStorage);
  const int codeBytes = codes ? items.valueBytes(true) : 0;
  std::vector<int> placed;
  for (int k = 0; k < count; ++k) {
    const int place = insertNative(window, at(k), arrayValue(data, k, dataBytes), arrayValue(codes, k, codeBytes));
    if (place < 0) {
      // Deleting in reverse order undoes each insertion in turn, so every recorded place still
      // names its item when its turn comes, even after later insertions shifted it.
      for (auto it = placed.rbegin(); it != placed.rend(); ++it) send(window, KYM_LISTDELETEITEM, *it, 0);
      return -1;
    }
    placed.push_back(place);
  }
  return count;
}

int WINAPI HLInsertItems(HWND window, int index, int count, const void* data) {
  return HLInsertItemsEx(window, index, count, data, nullptr);
}
int WINAPI HLAddItems(HWND window, int count, const void* data) { return HLInsertItemsEx(window, -1, count, data, nullptr); }
int WINAPI HLAddItemsEx(HWND window, int count, const void* data, const void* codes) {
  return HLInsertItemsEx(window, -1, count, data, codes);
}

// A native window gets both texts as they are; an own list first reads each into its storage's
// form.
int WINAPI HLInsertStringEx(HWND window, int index, LPCSTR dataText, LPCSTR codeText) {
  if (dataText == nullptr) return -1;
  HLRecord* r = HLRecordOf(window);
  if (r == nullptr) {
    if (!nativeFor(window, true)) return -1;
    return insertNative(window, index, dataText, codeText);
  }
  HLItemStore* s = r->store;
  // Read into the storage's form; a text that does not read is refused.
  auto read = [](std::vector<BYTE>* value, const char* text, char type, char storage, const char* picture) {
    // Text-typed ('s') values need no reading and are used straight from the caller's string.
    if (type == 's') return true;
    // The zeroed buffer is the text's length plus 64 bytes; an answer of 0 from HCtlTextToValue
    // counts as a successful read.
    value->assign(std::strlen(text) + 64, 0);
    return HCtlTextToValue(value->data(), static_cast<int>(value->size()), type, storage, picture, text, 0) == 0;
  };
  std::vector<BYTE> data, code;
  if (!read(&data, dataText, s->dataType, s->dataStorage, s->picture)) return -1;
  // Codes are read without a picture; a code text given to a store without codes is ignored rather
  // than refused.
  if (s->codes != nullptr && codeText != nullptr && !read(&code, codeText, s->codeType, s->codeStorage, nullptr))
    return -1;
  const void* dataValue = s->dataType == 's' ? static_cast<const void*>(dataText) : data.data();
  const void* codeValue = nullptr;
  if (s->codes != nullptr && codeText != nullptr)
    codeValue = s->codeType == 's' ? static_cast<const void*>(codeText) : code.data();
  return insertOwn(r, index, dataValue, codeValue, true);
}

// Only own lists are handled, so a native window answers 0. HLStoreDelete may let the owner run
// code that destroys the list, hence the record check before layout.
int WINAPI HLDeleteItem(HWND window, int index) {
  HLRecord* r = HLRecordOf(window);
  if (r == nullptr || HLStoreDelete(r, index) == 0) return 0;
  if (HLRecordOf(window) != r) return 1;  // the owner destroyed the list meanwhile
  HLLayout(r);
  HLRepaint(r);
  return 1;
}

// Before each deletion the window must still carry the same record, since an owner answering
// WM_DELETEITEM may destroy it. The answer is the walker's count of items handled, and layout and
// repaint happen once, only when something was deleted and the list remains.
int WINAPI HLDeleteItems(HWND window, int which, int count, const void* values) {
  if (HLRecord* r = HLRecordOf(window)) {
    int deleted = 0;
    const int handled = HLForItems(r, which, count, values, [&](int index) {
      const int removed = HLRecordOf(window) == r ? HLStoreDelete(r, index) : 0;
      deleted += removed;
      return removed;
    }, false);
    if (deleted > 0 && HLRecordOf(window) == r) {
      HLLayout(r);
      HLRepaint(r);
    }
    return handled;
  }
  if (!nativeFor(window, false)) return 0;
  NativeItems items{window};
  // A delete message answered with 0 or more tells the walker the item was removed.
  return HLWalk(items, which, count, values, [&](int index) {
    return send(window, KYM_LISTDELETEITEM, static_cast<WPARAM>(index), 0) >= 0 ? 1 : 0;
  }, false);
}

int WINAPI HLEmptyList(HWND window) {
  if (HLRecord* r = HLRecordOf(window)) {
    HLStoreClear(r);
    HLLayout(r);
    HLRepaint(r);
    return 1;
  }
  if (!nativeFor(window, false)) return 0;
  send(window, KYM_LISTCLEAR, 0, 0);
  return 1;
}

int WINAPI HLFindData(HWND window, int start, const void* data) { return findValue(window, start, data, false); }
int WINAPI HLFindCode(HWND window, int start, const void* code) { return findValue(window, start, code, true); }

int WINAPI HLGetData(HWND window, int index, void* buffer, int size) { return getValue(window, index, buffer, size, false); }
int WINAPI HLGetCode(HWND window, int index, void* buffer, int size) { return getValue(window, index, buffer, size, true); }

// `what` 2 asks for codes, 3 or 4 for indices, any other value for data; `values` and `out` must
// both be given even when `which` is 0.
int WINAPI HLGetItems(HWND window, int count, int what, void* out, int which, const void* values, int bufferSize) {
  if (values == nullptr || out == nullptr || count < 1) return 0;
  HLRecord* r = HLRecordOf(window);
  if (r == nullptr && !nativeFor(window, true)) return 0;
  const bool code = what == 2;
  char type = 0, storage = 0;
  if (r != nullptr) {
    type = code ? r->store->codeType : r->store->dataType;
    storage = code ? r->store->codeStorage : r->store->dataStorage;
  } else {
    type = static_cast<char>(send(window, code ? KYM_LISTGETCODETYPE : KYM_LISTGETDATATYPE, 0, 0));
    storage = static_cast<char>(send(window, code ? KYM_LISTGETCODESTORAGE : KYM_LISTGETDATASTORAGE, 0, 0));
  }
  const int bytes = what == 3 || what == 4 ? static_cast<int>(sizeof(int)) : valueBytes(type, storage);
  // A size of 0 is accepted only for text storages: `out` is then an array of pointers, each to a
  // caller buffer of bufferSize bytes.
  if (bytes == 0 && !HLIsText(type, storage)) return 0;
  // `count` is also the room of `out`: no item is written beyond it.
  int written = 0;
  auto action = [&](int index) {
    if (written >= count) return 0;
    if (what == 3 || what == 4) {
      static_cast<int*>(out)[written++] = index;
      return 0;
    }
    void* slot = bytes == 0 ? static_cast<void**>(out)[written] : static_cast<BYTE*>(out) + static_cast<size_t>(written) * bytes;
    // A value that fails to copy is not counted, and its slot is reused by the next item the walk
    // yields.
    if (getValue(window, index, slot, bytes == 0 ? bufferSize : bytes, code) != 0) ++written;
    return 0;
  };
  // The action never removes anything, so the walk always advances.
  if (r != nullptr) HLForItems(r, which, count, values, action, true);
  else {
    NativeItems items{window};
    HLWalk(items, which, count, values, action, true);
  }
  return written;
}

// An own list passes even a null code to the store; a native list box needs one.
int WINAPI HLSetCode(HWND window, int index, const void* code) {
  if (HLRecord* r = HLRecordOf(window)) return HLStoreSetCode(r, index, code);
  if (!nativeFor(window, false) || code == nullptr) return 0;
  return send(window, KYM_LISTSETCODE, static_cast<WPARAM>(index), ptr(code)) < 0 ? 0 : 1;
}

int WINAPI HLSelectItem(HWND window, int index, int select) {
  if (HLRecord* r = HLRecordOf(window)) return HLSelectOne(r, index, select);
  if (!nativeFor(window, false)) return 0;
  return send(window, KYM_LISTSELECTITEM, static_cast<WPARAM>(select), index) > 0 ? 1 : 0;
}

// When the list allows one selection, only the first item the walk yields is selected; the answer
// counts items passed to the select call, not confirmed selections.
int WINAPI HLSelectItems(HWND window, int select, int which, int count, const void* values) {
  if (HLRecord* r = HLRecordOf(window)) {
    const bool single = (r->head.flags & HLF_SINGLESEL) != 0;
    int handled = 0;
    HLForItems(r, which, count, values, [&](int index) {
      if (single && handled > 0) return 0;
      HLSelectOne(r, index, select);
      ++handled;
      return 0;
    }, true);
    return handled;
  }
  if (!nativeFor(window, false)) return 0;
  const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  // A native list box counts as single-selection when neither LBS_MULTIPLESEL nor LBS_EXTENDEDSEL
  // is in its style.
  const bool single = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) == 0;
  NativeItems items{window};
  int handled = 0;
  HLWalk(items, which, count, values, [&](int index) {
    if (single && handled > 0) return 0;
    send(window, KYM_LISTSELECTITEM, static_cast<WPARAM>(select), index);
    ++handled;
    return 0;
  }, true);
  return handled;
}

int WINAPI HLSelectData(HWND window, const void* data, int select) { return selectByValue(window, data, select, false); }
int WINAPI HLSelectCode(HWND window, const void* code, int select) { return selectByValue(window, code, select, true); }

int WINAPI HLIsSelected(HWND window, int index) {
  if (HLRecord* r = HLRecordOf(window)) return HLIsItemSelected(r, index) ? 1 : 0;
  if (!nativeFor(window, false)) return 0;
  return send(window, KYM_LISTISSELECTED, static_cast<WPARAM>(index), 0) > 0 ? 1 : 0;
}

// The select flag, when non-zero, also selects the item whose data equals the buffer's current
// contents; an own list then fills the buffer from the current item.
int WINAPI HLSetDataLink(HWND window, void* buffer, int select) { return setLink(window, buffer, select, false); }
int WINAPI HLSetCodeLink(HWND window, void* buffer, int select) { return setLink(window, buffer, select, true); }

}  // extern "C"
