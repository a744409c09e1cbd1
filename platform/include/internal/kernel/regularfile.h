// The data files of the layer (INI files, the registry file, the caches) are
// regular files. Anything else in their place (a FIFO, a device, a socket, a
// folder) is refused at once and never waited on: an open of a FIFO waits
// for its other end, a read of it for a writer, and a device may answer
// nothing for ever.
#pragma once

#include <internal/kernel/uniquefd.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace win32 {

struct RegularFile {
  UniqueFd fd;              // open when `error` is 0
  struct stat status {};    // the file's status while open
  int error = 0;            // errno of the open, or nonFileErrno's answer
  bool notRegular = false;  // something other than a regular file is there
};

// Opens `path` with `flags` (and `mode` when it creates) as a regular file.
// The open itself never blocks (O_NONBLOCK, dropped again once the file is
// known to be regular); O_CLOEXEC and O_NOCTTY are added. Plain system
// calls only: caches are read before main.
RegularFile openRegularFile(const std::string& path, int flags, mode_t mode = 0600);

// What using something other than a regular file as a data file reports:
// EISDIR for a directory, EACCES for a device or FIFO.
int nonFileErrno(const struct stat& st);

// Says on stderr that the cache file at `path` is no regular file and is
// left alone: the run goes on without what it would have kept.
void sayCacheIgnored(const std::string& path);

}  // namespace win32
