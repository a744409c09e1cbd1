// fontMeasures: a font's metrics and single-byte advances without a DC.
#include <internal/gdi/fontmeasures.h>

#include "font.h"

#include <climits>

namespace win32::gdi {

std::shared_ptr<const FontMeasures> fontMeasures(HFONT handle) {
  GdiLock lock(gdiMutex());
  auto font = findAs<FontObject>(handle);
  if (!font) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!font->measures) {
    // What a DC in MM_TEXT asks for: the font's own height in pixels, INT_MIN
    // (which has no magnitude in an int) kept at the largest one.
    const int h = font->logfont.lfHeight;
    font->measures = RealizedFont::get(font->logfont, h == INT_MIN ? -INT_MAX : h)->measures();
  }
  return font->measures;
}

}  // namespace win32::gdi
