/*
 * Wraps GDI helpers for packed device-independent bitmaps held in global memory handles. A file is
 * read into such a handle, which can then yield a palette or a device bitmap, and PaintDIB blits a
 * device bitmap through an optional palette. The handle-based calls lock the memory only for the
 * one helper call they make.
 */
#include "KyDIB.h"

#include <internal/gdi/dib.h>

HDIB ReadDIB(HFILE hFile) { return win32::gdi::readBitmapFile(hFile); }

HDIB ReadDIBFile(LPCSTR pszPath) {
  if (!pszPath) return nullptr;
  OFSTRUCT of{};
  HFILE hFile = OpenFile(pszPath, &of, OF_READ);
  if (hFile == HFILE_ERROR) {
    // OpenFile's own error code becomes the last error, or file-not-found when it gives none.
    SetLastError(of.nErrCode ? of.nErrCode : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // The wait cursor shows during the read, and the arrow is set afterwards whatever cursor was
  // showing before.
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  HDIB hDIB = ReadDIB(hFile);
  _lclose(hFile);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // A file that opens but does not read as a bitmap reports invalid data.
  if (!hDIB) SetLastError(ERROR_INVALID_DATA);
  return hDIB;
}

WORD DIBNumColors(LPCSTR lpbi) { return win32::gdi::packedDibColours(lpbi); }

WORD DIBPaletteSize(LPCSTR lpbi) { return static_cast<WORD>(win32::gdi::packedDibPaletteBytes(lpbi)); }

LPSTR FindDIBBits(LPSTR lpbi) { return win32::gdi::packedDibBits(lpbi); }

HPALETTE CreateDIBPaletteHandle(HDIB hDIB) {
  if (!hDIB) return nullptr;
  const void* lpbi = GlobalLock(hDIB);
  if (!lpbi) return nullptr;
  HPALETTE hPal = win32::gdi::createPackedDibPalette(lpbi);
  // The palette is built from the locked bytes before the memory is unlocked.
  GlobalUnlock(hDIB);
  return hPal;
}

HPALETTE CreateSystemPaletteHandle() {
  [[maybe_unused]] static HPALETTE s_hSystemPalette = nullptr;  // the last one made, kept process-wide
  HPALETTE hPal = win32::gdi::createSystemPalette();
  if (hPal) s_hSystemPalette = hPal;
  return hPal;
}

HBITMAP DIBToDeviceBitmap(HDIB hDIB, HPALETTE hPal) {
  if (!hDIB) return nullptr;
  const void* lpbi = GlobalLock(hDIB);
  if (!lpbi) return nullptr;
  HBITMAP hBitmap = win32::gdi::packedDibToBitmap(lpbi, hPal);
  GlobalUnlock(hDIB);
  return hBitmap;
}

BOOL PaintDIB(HDC hDC, LPRECT lpDCRect, HBITMAP hBitmap, LPRECT lpDIBRect, HPALETTE hPal) {
  if (!hDC || !lpDCRect || !hBitmap || !lpDIBRect) return FALSE;
  HDC hMemDC = CreateCompatibleDC(hDC);
  if (!hMemDC) return FALSE;
  HPALETTE hOldPal = nullptr, hOldMemPal = nullptr;
  if (hPal) {
    // Both device contexts select the palette as a background palette, and only the destination
    // realizes it.
    hOldPal = SelectPalette(hDC, hPal, TRUE);
    hOldMemPal = SelectPalette(hMemDC, hPal, TRUE);
    RealizePalette(hDC);
  }
  HGDIOBJ hOldBitmap = SelectObject(hMemDC, hBitmap);
  SetStretchBltMode(hDC, COLORONCOLOR);
  int dw = lpDCRect->right - lpDCRect->left, dh = lpDCRect->bottom - lpDCRect->top;
  int sw = lpDIBRect->right - lpDIBRect->left, sh = lpDIBRect->bottom - lpDIBRect->top;
  // Equal sizes copy pixel for pixel; otherwise the source is stretched. Example: a 100x50 source
  // into a 200x100 rectangle is scaled by two in each direction.
  BOOL ok = (dw == sw && dh == sh)
                ? BitBlt(hDC, lpDCRect->left, lpDCRect->top, dw, dh, hMemDC, lpDIBRect->left, lpDIBRect->top, SRCCOPY)
                : StretchBlt(hDC, lpDCRect->left, lpDCRect->top, dw, dh, hMemDC, lpDIBRect->left, lpDIBRect->top, sw,
                             sh, SRCCOPY);
  // Old selections go back before DeleteDC, in reverse order of selection.
  SelectObject(hMemDC, hOldBitmap);
  if (hOldMemPal) SelectPalette(hMemDC, hOldMemPal, TRUE);
  if (hOldPal) SelectPalette(hDC, hOldPal, TRUE);
  DeleteDC(hMemDC);
  return ok;
}

HDIB FreeDIBHandle(HDIB hDIB) {
  if (hDIB) GlobalFree(hDIB);
  // Always returns null, so a caller can write h = FreeDIBHandle(h) to clear its handle.
  return nullptr;
}
