// A check of a library file before the dynamic loader maps it.
#pragma once

#include <windef.h>

#include <cstdint>
#include <optional>
#include <span>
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
// opening it. Damage to code or names is seen only in a file that carries
// the build's checksum (imagechecksum.h).
// A file that passes is remembered (platform/kernel/modules/imagepasses.h
// says what "unchanged" can see); the checksum of an unchanged file is not
// read again.
DWORD checkElfImage(const std::string& path);

// Whether the file at `path` passed checkElfImage before and is unchanged:
// one stat, no read. A loader asks this first and checks only when it answers no.
bool elfImagePassedBefore(const std::string& path);

// The checksum alone: ERROR_SUCCESS when the file at `path` carries no
// stamp or one its bytes agree with, ERROR_BAD_EXE_FORMAT when they do not,
// or the error of opening it. Remembered as above.
DWORD checkImageStamp(const std::string& path);

// Where the bytes of a defined symbol lie in an ELF file read whole into
// `file` (nothing mapped, nothing run): the symbol is found through the
// section headers' dynamic symbol table and placed through the loadable
// segments. nullopt when the file is no ELF object of this machine, has no
// such symbol, or any table on the way lies outside the file.
// Whether `file` starts with the header of an ELF shared object of this machine.
bool isElfObjectOfThisMachine(std::span<const uint8_t> file);

struct ElfSymbolBytes {
  uint64_t offset = 0;  // into the file
  uint64_t size = 0;    // the symbol's size, as much of it as the file holds
};
std::optional<ElfSymbolBytes> findElfSymbolInFile(std::span<const uint8_t> file, const char* name);

}  // namespace win32
