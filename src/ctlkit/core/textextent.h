// Measures of texts in a font that the control libraries lay out with.
#pragma once

#include <windows.h>

// Height in the high word and average letter width in the low word of the
// font (the system font when none).
DWORD HCtlAvgCharSize(HFONT font);
// Size of a multi-line text with '&' mnemonic prefixes: summed line heights
// in the high word, widest line in the low word.
DWORD HCtlTextExtent(HDC dc, LPCSTR text);
