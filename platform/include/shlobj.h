// Shell item identifier lists: a place of the name space as a chain of
// items from the desktop down, each item a counted run of bytes (SHITEMID),
// the chain ended by an item of count 0. The empty list is the desktop.
// Lists the shell hands out come from the task allocator (CoTaskMemAlloc)
// and are freed with ILFree or CoTaskMemFree. What an item's bytes hold is
// the shell's business: callers compare, copy and combine lists, and turn
// them back into paths, through these functions.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
typedef struct _SHITEMID {
  USHORT cb;  // the item's bytes, this count included
  BYTE abID[1];
} SHITEMID, *LPSHITEMID;
typedef const SHITEMID* LPCSHITEMID;

typedef struct _ITEMIDLIST {
  SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
#pragma pack(pop)

typedef ITEMIDLIST ITEMIDLIST_ABSOLUTE;
typedef ITEMIDLIST ITEMIDLIST_RELATIVE;
typedef ITEMIDLIST ITEMID_CHILD;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef ITEMIDLIST* PIDLIST_RELATIVE;
typedef const ITEMIDLIST* PCUIDLIST_RELATIVE;
typedef ITEMIDLIST* PITEMID_CHILD;
typedef const ITEMIDLIST* PCUITEMID_CHILD;

// Bytes of the list, its ending count included; 0 for a null list.
UINT WINAPI ILGetSize(LPCITEMIDLIST pidl);
// The item after the first one; null at the end or for a null list.
LPITEMIDLIST WINAPI ILGetNext(LPCITEMIDLIST pidl);
// The last item (the list itself when it is empty).
LPITEMIDLIST WINAPI ILFindLastID(LPCITEMIDLIST pidl);
// Drops the last item in place; FALSE when the list is empty or null.
BOOL WINAPI ILRemoveLastID(LPITEMIDLIST pidl);
// A copy, the first item alone, or the two lists one after the other; null
// for a null list or when memory runs out.
LPITEMIDLIST WINAPI ILClone(LPCITEMIDLIST pidl);
LPITEMIDLIST WINAPI ILCloneFirst(LPCITEMIDLIST pidl);
LPITEMIDLIST WINAPI ILCombine(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2);
// Whether two lists name the same place.
BOOL WINAPI ILIsEqual(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2);
// Whether `parent` is above `child`; with `immediate`, directly above it.
BOOL WINAPI ILIsParent(LPCITEMIDLIST parent, LPCITEMIDLIST child, BOOL immediate);
void WINAPI ILFree(LPITEMIDLIST pidl);
// The list of an existing file or folder (a relative path is taken from
// the current folder); null, with the last error set, when there is none.
LPITEMIDLIST WINAPI ILCreateFromPathA(LPCSTR pszPath);
// The file system path of a list into `pszPath` (MAX_PATH characters);
// FALSE, with an empty text, for the desktop or a list that names no path.
BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath);
#define ILCreateFromPath ILCreateFromPathA
#define SHGetPathFromIDList SHGetPathFromIDListA

#define ILIsEmpty(pidl) ((pidl) == NULL || (pidl)->mkid.cb == 0)

#ifdef __cplusplus
}
#endif
