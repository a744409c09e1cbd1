// The standard images a tool bar loads from the control library
// (IDB_STD_*, IDB_VIEW_*, IDB_HIST_*), drawn by the library itself.
#pragma once

#include <commctrl.h>

namespace win32::comctl {

// A strip of the set's images side by side on `background`, with the size
// of one image and their number; null for an unknown set.
HBITMAP drawStandardImages(UINT_PTR set, COLORREF background, SIZE* imageSize, int* count);

}  // namespace win32::comctl
