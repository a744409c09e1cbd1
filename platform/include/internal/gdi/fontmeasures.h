// The measures of a font as a memory DC in MM_TEXT sees them (one logical
// unit a device pixel): its text metrics and the advances of the 256 single
// bytes. A control that lays text out with a font asks here instead of
// selecting the font into a DC of its own and asking three times.
#pragma once

#include <windef.h>
#include <wingdi.h>

namespace win32::gdi {

struct FontMeasures {
  TEXTMETRICA metrics{};
  // Each byte read on its own (a lead byte of a double-byte code page alone
  // is the code page's default character, as GetCharWidth32A answers).
  int advances[256] = {};
};

// Fills `out` with the measures of `font`; the face is realised once per
// font object and kept with it (a font's description never changes after it
// is made), so a second call for the same font only copies. FALSE with
// ERROR_INVALID_HANDLE when `font` is no font.
BOOL fontMeasures(HFONT font, FontMeasures& out);

}  // namespace win32::gdi
