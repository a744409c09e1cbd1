// Symbols an object mapped by the dynamic loader defines itself, read from
// its dynamic symbol table in memory.
#pragma once

#include <link.h>

namespace win32 {

// Finds `name` as the object `info` (from dl_iterate_phdr) defines it:
// *address is its address, or nullptr when the object does not define it.
// False when the object has no GNU hash table to find it by. Called inside
// dl_iterate_phdr's callback, where the loader keeps the object mapped.
bool definedSymbol(const dl_phdr_info* info, const char* name, const void** address);

}  // namespace win32
