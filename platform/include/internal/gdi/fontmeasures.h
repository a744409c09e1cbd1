// The measures of a font as a memory DC in MM_TEXT sees them (one logical
// unit a device pixel): its text metrics and the advances of the 256 single
// bytes. A control that lays text out with a font shares them instead of
// selecting the font into a DC of its own and asking three times.
#pragma once

#include <windef.h>
#include <wingdi.h>

#include <memory>

namespace win32::gdi {

struct FontMeasures {
  TEXTMETRICA metrics{};
  // Each byte read on its own (a lead byte of a double-byte code page alone
  // is the code page's default character, as GetCharWidth32A answers).
  int advances[256] = {};
};

// The measures of `font`, made when first asked for and kept with the font
// object (a font's description never changes after it is made): every later
// call for the same font answers the same record. nullptr with
// ERROR_INVALID_HANDLE when `font` is no font.
std::shared_ptr<const FontMeasures> fontMeasures(HFONT font);

}  // namespace win32::gdi
