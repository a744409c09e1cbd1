// Conversion of image files into Windows bitmaps through the picture
// conversion libraries, shared by the picture fields of both control
// libraries.
#pragma once

#include <windows.h>

// Converts the image file `source` into the bitmap file `target`: opened by
// ordinal 6 of `openLibrary` (PVW32Cnv.DLL when null; the native controls
// open through PVW32.DLL) and written by ordinal 51 of PVW32Cnv.DLL:
// PVCNV_OK (0), a PVCNV_ERR_* code of the library, or -1 when a library
// cannot be loaded.
int HCtlConvertImage(LPCSTR source, LPCSTR target, LPCSTR openLibrary = nullptr);
