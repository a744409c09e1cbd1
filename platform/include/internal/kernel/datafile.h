// Libraries loaded as data (LoadLibraryExA with LOAD_LIBRARY_AS_DATAFILE,
// ..._EXCLUSIVE or LOAD_LIBRARY_AS_IMAGE_RESOURCE): the file is read into
// memory and only its resource image is used. No segment is mapped, no
// dynamic section followed, no code run: a damaged resource library can
// hurt nothing but its own resources. The handle has its lowest bit set, as
// Windows marks such modules, so it is never the base of a mapped module.
#pragma once

#include <windef.h>

#include <memory>
#include <string>

namespace win32 {

class ResourceIndex;

// Loads the file at `path` as data, or counts one more reference when it is
// loaded so already. nullptr with the last error set when it cannot be read
// (its open error) or is no ELF object of this machine (ERROR_BAD_EXE_FORMAT).
HMODULE loadDataFile(const std::string& path);
bool isDataFileModule(HMODULE module);
// The resources of a data-file module; nullptr with *error =
// ERROR_MOD_NOT_FOUND when `module` is none (any more).
std::shared_ptr<const ResourceIndex> dataFileResources(HMODULE module, DWORD* error);
// Drops one reference; false when `module` is no data-file module.
bool freeDataFile(HMODULE module);

}  // namespace win32
