// fontMeasures: a font's metrics and single-byte advances without a DC.
#include <internal/gdi/fontmeasures.h>

#include "font.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace win32::gdi {

BOOL fontMeasures(HFONT handle, FontMeasures& out) {
  GdiLock lock(gdiMutex());
  auto font = findAs<FontObject>(handle);
  if (!font) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!font->unscaledFace) {
    // What a DC in MM_TEXT asks for: the font's own height in pixels, INT_MIN
    // (which has no magnitude in an int) kept at the largest one.
    const int h = font->logfont.lfHeight;
    const int pixelHeight = h == INT_MIN ? -INT_MAX : h;
    font->unscaledFace = RealizedFont::get(font->logfont, pixelHeight);
  }
  RealizedFont& face = *font->unscaledFace;
  out.metrics = face.metrics();
  std::memcpy(out.advances, face.advances(), sizeof out.advances);
  return TRUE;
}

}  // namespace win32::gdi
