// Item identifier lists of the file system (shlobj.h). Our items: the
// count, a kind byte, then the name with its NUL. The first item of a path's
// list is its root ("/" or a mapped drive's "D:\"), each further one a
// folder or, last, a file. Lists are made with the task allocator so that
// callers may free them either way Windows allows.
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The kinds run from 1 to 3 so that readItems can refuse any other kind byte, 0 included.
enum Kind : BYTE { kRoot = 1, kFolder = 2, kFile = 3 };

// 3 bytes: the 2-byte count and the kind byte, with the name following.
constexpr size_t kHeader = sizeof(USHORT) + 1;  // the count and the kind

// Steps over an item by its count. Only a zero count stops a walk, so every list must end with
// one.
const SHITEMID* next(const SHITEMID* item) {
  return reinterpret_cast<const SHITEMID*>(reinterpret_cast<const BYTE*>(item) + item->cb);
}

// The list's items, read as ours; false when one is not.
struct Item {
  Kind kind;
  std::string name;
};
// An item is refused when it has no room for a name (count 3 or less), a kind outside 1 to 3, or a
// last byte that is not NUL. For example, {6,0,1,'/','a','b'} has room 3 and ends in 'b'. The name
// ends at its first NUL. On false, items may already hold the items read before.
bool readItems(LPCITEMIDLIST list, std::vector<Item>& items) {
  for (const SHITEMID* item = &list->mkid; item->cb != 0; item = next(item)) {
    if (item->cb <= kHeader) return false;
    const BYTE kind = item->abID[0];
    const char* name = reinterpret_cast<const char*>(item->abID + 1);
    const size_t room = item->cb - kHeader;
    if (kind < kRoot || kind > kFile || name[room - 1] != '\0') return false;
    items.push_back({static_cast<Kind>(kind), std::string(name, std::strlen(name))});
  }
  return true;
}

// The memory comes from the task allocator, so ILFree or CoTaskMemFree releases it. On failure the
// last error says why.
LPITEMIDLIST allocate(UINT bytes) {
  auto* list = static_cast<LPITEMIDLIST>(CoTaskMemAlloc(bytes));
  if (!list) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return list;
}

// The size is each item's 3 header bytes, its name and its NUL, plus the 2-byte terminator. The
// root "/" and the folder "tmp" give 5 + 7 + 2 = 14 bytes.
LPITEMIDLIST makeList(const std::vector<Item>& items) {
  UINT bytes = sizeof(USHORT);
  for (const Item& item : items) bytes += static_cast<UINT>(kHeader + item.name.size() + 1);
  LPITEMIDLIST list = allocate(bytes);
  if (!list) return nullptr;
  BYTE* at = reinterpret_cast<BYTE*>(list);
  for (const Item& item : items) {
    const USHORT count = static_cast<USHORT>(kHeader + item.name.size() + 1);
    // The count is copied bytewise, since an item following an odd-length one starts at an odd
    // address.
    std::memcpy(at, &count, sizeof count);
    at[sizeof count] = item.kind;
    std::memcpy(at + kHeader, item.name.c_str(), item.name.size() + 1);
    at += count;
  }
  // The terminating zero count is likewise copied bytewise, as it may lie at an odd address.
  const USHORT end = 0;
  std::memcpy(at, &end, sizeof end);
  return list;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

extern "C" {

// Sums the item counts and adds the 2-byte terminator, so an empty list gives 2 and a null one 0.
UINT WINAPI ILGetSize(LPCITEMIDLIST pidl) {
  if (!pidl) return 0;
  UINT bytes = sizeof(USHORT);
  for (const SHITEMID* item = &pidl->mkid; item->cb != 0; item = next(item)) bytes += item->cb;
  return bytes;
}

// Returns the following item, which may be the terminator; null for a null or empty list.
LPITEMIDLIST WINAPI ILGetNext(LPCITEMIDLIST pidl) {
  if (!pidl || pidl->mkid.cb == 0) return nullptr;
  return reinterpret_cast<LPITEMIDLIST>(const_cast<SHITEMID*>(next(&pidl->mkid)));
}

// For an empty list the result is the list itself, that is, its terminator.
LPITEMIDLIST WINAPI ILFindLastID(LPCITEMIDLIST pidl) {
  if (!pidl) return nullptr;
  const SHITEMID* last = &pidl->mkid;
  for (const SHITEMID* item = last; item->cb != 0; item = next(item)) last = item;
  return reinterpret_cast<LPITEMIDLIST>(const_cast<SHITEMID*>(last));
}

// Cuts in place by turning the last item's count into a terminator; the memory keeps its size.
// FALSE for an empty list ends a loop of removals.
BOOL WINAPI ILRemoveLastID(LPITEMIDLIST pidl) {
  if (!pidl || pidl->mkid.cb == 0) return FALSE;
  ILFindLastID(pidl)->mkid.cb = 0;
  return TRUE;
}

LPITEMIDLIST WINAPI ILClone(LPCITEMIDLIST pidl) {
  if (!pidl) return nullptr;
  const UINT bytes = ILGetSize(pidl);
  LPITEMIDLIST copy = allocate(bytes);
  if (copy) std::memcpy(copy, pidl, bytes);
  return copy;
}

// Copies only the first item and adds a new terminator after it.
LPITEMIDLIST WINAPI ILCloneFirst(LPCITEMIDLIST pidl) {
  if (!pidl) return nullptr;
  const UINT first = pidl->mkid.cb;
  LPITEMIDLIST copy = allocate(first + sizeof(USHORT));
  if (!copy) return nullptr;
  std::memcpy(copy, pidl, first);
  const USHORT end = 0;
  std::memcpy(reinterpret_cast<BYTE*>(copy) + first, &end, sizeof end);
  return copy;
}

// pidl1's terminator is dropped and pidl2 is copied with its own. A null side gives a copy of the
// other.
LPITEMIDLIST WINAPI ILCombine(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) {
  if (!pidl1 && !pidl2) return nullptr;
  if (!pidl1) return ILClone(pidl2);
  if (!pidl2) return ILClone(pidl1);
  const UINT head = ILGetSize(pidl1) - sizeof(USHORT), tail = ILGetSize(pidl2);
  LPITEMIDLIST both = allocate(head + tail);
  if (!both) return nullptr;
  std::memcpy(both, pidl1, head);
  std::memcpy(reinterpret_cast<BYTE*>(both) + head, pidl2, tail);
  return both;
}

// Equal means the same size and the same bytes, terminator included.
BOOL WINAPI ILIsEqual(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) {
  if (!pidl1 || !pidl2) return FALSE;
  const UINT bytes = ILGetSize(pidl1);
  return bytes == ILGetSize(pidl2) && std::memcmp(pidl1, pidl2, bytes) == 0;
}

// Each of the parent's items must match the child's byte for byte. The child must then have at
// least one more item, and exactly one more when immediate is set.
BOOL WINAPI ILIsParent(LPCITEMIDLIST parent, LPCITEMIDLIST child, BOOL immediate) {
  if (!parent || !child) return FALSE;
  const SHITEMID* a = &parent->mkid;
  const SHITEMID* b = &child->mkid;
  for (; a->cb != 0; a = next(a), b = next(b)) {
    if (b->cb != a->cb || std::memcmp(a, b, a->cb) != 0) return FALSE;
  }
  if (b->cb == 0) return FALSE;  // the same place is no parent
  return !immediate || next(b)->cb == 0;
}

void WINAPI ILFree(LPITEMIDLIST pidl) { CoTaskMemFree(pidl); }

// Items come from the full path: a root, one folder per component, and the last turned into a file
// when the path is not a directory. "/tmp/a.txt" gives "/", "tmp" and "a.txt". The path must
// exist.
LPITEMIDLIST WINAPI ILCreateFromPathA(LPCSTR pszPath) {
  if (!pszPath || !*pszPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  char full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameA(pszPath, sizeof full, full, nullptr);
  // A result at or beyond the buffer size is the size needed, so the path does not fit.
  if (length == 0 || length >= sizeof full) {
    if (length >= sizeof full) SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  const DWORD attributes = GetFileAttributesA(full);
  // A missing path returns null with the last error GetFileAttributesA left.
  if (attributes == INVALID_FILE_ATTRIBUTES) return nullptr;
  const std::string path = full;
  std::vector<Item> items;
  size_t at = 0;
  // The drive form "D:" becomes the root "D:\". Otherwise the leading separator becomes the root
  // "/", and the loop below skips it.
  if (path.size() >= 2 && path[1] == ':') {
    items.push_back({kRoot, path.substr(0, 2) + "\\"});
    at = 2;
  } else if (isSeparator(path[0])) {
    items.push_back({kRoot, "/"});
  } else {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Runs of separators are skipped, so empty components make no items.
  while (at < path.size()) {
    while (at < path.size() && isSeparator(path[at])) ++at;
    size_t end = at;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    if (end > at) items.push_back({kFolder, path.substr(at, end - at)});
    at = end;
  }
  // A root alone never becomes a file.
  if (items.size() > 1 && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) items.back().kind = kFile;
  return makeList(items);
}

// The output is cleared first, so every refusal after this leaves an empty string.
BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
  if (!pszPath) return FALSE;
  *pszPath = '\0';
  std::vector<Item> items;
  // Refused are a null list, items that are not ours, an empty list (the desktop) and a first item
  // that is not a root.
  if (!pidl || !readItems(pidl, items) || items.empty() || items[0].kind != kRoot) return FALSE;
  std::string path = items[0].name;
  // Components are joined with '/' under the root "/" and with '\' under a drive.
  const char separator = path == "/" ? '/' : '\\';
  for (size_t i = 1; i < items.size(); ++i) {
    // A later root, or a file that is not the last item, names no path.
    if (items[i].kind == kRoot || (items[i].kind == kFile && i + 1 < items.size())) return FALSE;
    // No separator is added after a root that already ends with one.
    if (!isSeparator(path.back())) path += separator;
    path += items[i].name;
  }
  // The path and its NUL must fit in MAX_PATH.
  if (path.size() >= MAX_PATH) return FALSE;
  std::memcpy(pszPath, path.c_str(), path.size() + 1);
  return TRUE;
}

}  // extern "C"
