// A check of a library file before the dynamic loader maps it.
#pragma once

#include <windef.h>

#include <string>

namespace win32 {

// ERROR_SUCCESS when the file at `path` is a whole ELF object of this
// machine: its header consistent, every table and loadable segment it names
// inside the file, and its dynamic section sound (the tables the loader
// walks inside the file, relocations inside the image and naming symbols
// that exist, initialisers and finalisers in code). The loader trusts all
// of it: it maps segments past the end of a cut file (SIGBUS on first
// touch) and follows a shifted file's tables into garbage, so a damaged
// file must be refused before dlopen: ERROR_BAD_EXE_FORMAT, or the error of
// opening it. Damage to code or names cannot be seen here.
DWORD checkElfImage(const std::string& path);

}  // namespace win32
