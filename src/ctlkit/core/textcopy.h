// Copies of texts and the small text helpers the control libraries share:
// copies on the sub-allocator, bounded copies, inserting a run of one
// character, wide lengths and the lead-byte test.
#pragma once

#include <windows.h>

// Copies of texts on the sub-allocator.
LPSTR HCtlStrDup(LPCSTR text);                  // nullptr for nullptr
LPSTR HCtlReplaceDup(LPSTR* holder, LPCSTR text);  // frees the held copy, stores a new one
LPSTR HCtlFillDup(LPCSTR text, char c);         // same length, every character c
// Copies at most size - 1 characters (all when size is negative) and
// terminates; 0 and nothing copied for size 0 or no source. The count copied.
int HCtlCopyText(LPSTR target, LPCSTR source, int size);
int HCtlWideLength(const WCHAR* text);
BOOL HCtlIsLeadByte(char c);

extern "C" {
// Moves the tail of `text` from `position` on by `count` characters (the
// terminator included) and fills the gap with `count` copies of `c`. The
// caller provides the room. Answers `text`.
LPSTR WINAPI _fstrcins(LPSTR text, char c, int count, int position);
}
