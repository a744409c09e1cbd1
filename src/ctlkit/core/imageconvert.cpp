// Image conversion through PVW32Cnv.DLL (see imageconvert.h).
#include "imageconvert.h"

#include <pvw32cnv.h>

// Ordinal 6, then 51, of the conversion library.
int HCtlConvertImage(LPCSTR source, LPCSTR target, LPCSTR openLibrary) {
  // Null paths return before any library is loaded, so nothing has to be freed.
  if (!source || !target) return PVCNV_ERR_ARGUMENT;
  HMODULE library = LoadLibraryA("PVW32Cnv.DLL");
  // Without `openLibrary` the opener is the same module handle as `library`, which the cleanup
  // below relies on to free it only once.
  HMODULE opener = openLibrary ? LoadLibraryA(openLibrary) : library;
  // Stays -1 when either library fails to load or either ordinal is not exported.
  int result = -1;
  if (library != nullptr && opener != nullptr) {
    auto open = reinterpret_cast<PVCNV_OPENPROC>(
        reinterpret_cast<void*>(GetProcAddress(opener, MAKEINTRESOURCEA(PVCNV_ORDINAL_OPEN))));
    auto write = reinterpret_cast<PVCNV_WRITEPROC>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(PVCNV_ORDINAL_WRITE))));
    if (open != nullptr && write != nullptr) {
      PVCNV_IMAGEINFO info{};
      HANDLE image = nullptr;
      result = open(&image, source, &info, PVCNV_INFO_SIZE);
      if (result == PVCNV_OK) {
        PVCNV_WRITEOPTIONS options{};
        options.size = PVCNV_OPTIONS_SIZE;
        options.target = PVCNV_OPTIONS_BITMAP;
        // Runs only after a successful open; `result` then carries the write's own code.
        result = write(image, target, &options, 0, 0, 0);
      }
    }
  }
  // Freed only when it is a separate module, since a shared handle is released just below.
  if (opener != nullptr && opener != library) FreeLibrary(opener);
  if (library != nullptr) FreeLibrary(library);
  return result;
}
