/*
 * Turns a GDI logical font, or the stock GUI font, into an OLE font object through
 * OleCreateFontIndirect. It keeps the face and style flags and converts the pixel height to points
 * using the screen's vertical DPI.
 */
#include "KyOLEFont.h"

#include <cstring>
#include <string>

BOOL KyGetOLEFont(const LOGFONTA* font, IFontDisp** out) {
  if (!out) return FALSE;
  *out = nullptr;
  LOGFONTA stock{};
  if (!font) {
    HGDIOBJ object = GetStockObject(DEFAULT_GUI_FONT);
    if (!object) object = GetStockObject(SYSTEM_FONT);
    if (!object || !GetObjectA(object, sizeof stock, &stock)) return FALSE;
    font = &stock;
  }
  const size_t n = strnlen(font->lfFaceName, LF_FACESIZE);
  std::u16string face(font->lfFaceName, font->lfFaceName + n);
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  // desc points into face, so face must stay alive until the create call.
  desc.lpstrName = reinterpret_cast<LPOLESTR>(face.data());
  const LONGLONG height = font->lfHeight < 0 ? -static_cast<LONGLONG>(font->lfHeight) : font->lfHeight;
  // cySize is a CURRENCY in ten-thousandths of a point. A 16-pixel height at 96 dpi gives 16 ×
  // 720000 / 96 = 120000, which is 12 points.
  desc.cySize.int64 = dpi > 0 ? height * 720000 / dpi : 0;
  desc.sWeight = static_cast<SHORT>(font->lfWeight);
  desc.sCharset = font->lfCharSet;
  desc.fItalic = font->lfItalic != 0;
  desc.fUnderline = font->lfUnderline != 0;
  desc.fStrikethrough = font->lfStrikeOut != 0;
  return SUCCEEDED(OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(out))) ? TRUE : FALSE;
}
