// File share modes between every opener of a file, in this process and in
// others: each handle holds open file description locks on marker bytes at
// the far end of the file's lock space, which no data lock reaches.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win32 {

// The first marker byte; byte-range locks of handles stop short of it.
constexpr uint64_t kShareMarkerBase = 0x7FFFFFFFFFFFFF00ull;

// Records that the handle about to be made on `fd` (a regular file, open
// for reading when `fdReadable`) has `access` and lets others share
// `shareMode`. Answers ERROR_SHARING_VIOLATION when an opener already
// there, or this one, refuses the other, ERROR_SUCCESS otherwise (also
// where the markers cannot be held: a file system that keeps no such
// locks, or a write-only file its writer cannot read; the process says so
// once on stderr). `lockFd` is -1, or a second
// descriptor holding the markers that the handle closes with itself.
DWORD reserveShareMode(int fd, bool fdReadable, DWORD access, DWORD shareMode, int& lockFd);

}  // namespace win32
