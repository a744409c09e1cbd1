// The font a font dialog ends with, and how it goes into the caller's
// record (fontdialog.cpp; the shown dialog, fontdialog_window.cpp).
#pragma once

#include <commdlg.h>

#include <optional>
#include <string>

namespace win32::comdlg {

struct FontChoice {
  std::string face;
  int points = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  COLORREF color = 0;
};

// Writes the choice into the record: the LOGFONT for the screen (or the
// record's DC), the point size in tenths, the font type and the style text.
void deliverFont(CHOOSEFONTA& cf, const FontChoice& choice);

// Why a size is refused under CF_LIMITSIZE (the text a person is shown), or nullopt.
std::optional<std::string> sizeRefusal(const CHOOSEFONTA& cf, int points);

// The vertical pixels per inch of `given`, or of the screen when it is null
// (96 when the device does not say).
int pixelsPerInch(HDC given);

// The shown dialog: TRUE when a font was chosen.
BOOL showFontDialog(CHOOSEFONTA& cf);

}  // namespace win32::comdlg
