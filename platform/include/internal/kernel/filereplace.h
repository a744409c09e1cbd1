// Files that several processes change: each change is a read-modify-write
// under a lock that holds across processes, and the new content replaces the
// file whole, so that no writer loses another's change and a writer killed
// midway leaves the old file or the new one, never a torn one. Readers need
// no lock: a replacement is a new inode, renamed over the old name at once.
//
// The INI files (profile), the registry file and the other shared files of
// the layer are written through here.
#pragma once

#include <internal/kernel/regularfile.h>

#include <sys/stat.h>

#include <string>

namespace win32 {

// Writes `bytes` to a new file beside `path`, flushes it to the disk and
// renames it over `path` (the target of a symbolic link, which stays). A
// replaced file keeps its permissions (and owner, for root); a read-only
// file or one that is no regular file is refused. Where no file can be made
// in the directory but the file itself may be written, it is written in
// place. Answers 0 or the errno of the failing step; `written`, when given,
// receives the new file's status. Temporary files that writers killed
// midway left beside `path` are removed first (a live writer's never: it
// holds a lock on its own while it writes).
int replaceFileWhole(const std::string& path, const std::string& bytes, struct stat* written = nullptr);

// An exclusive lock over the writers of the file at `path`, across
// processes and threads: an open file description lock on "<path>.lock"
// beside it. The lock file is made when missing and stays (removing it
// would let a writer still waiting lock a file nobody else looks at). A
// symbolic link at `path` is followed, so that every name of the file meets
// the same lock.
class FileWriterLock {
 public:
  explicit FileWriterLock(const std::string& path);
  ~FileWriterLock();
  FileWriterLock(const FileWriterLock&) = delete;
  FileWriterLock& operator=(const FileWriterLock&) = delete;

  // 0 while held; else the errno of what failed (the lock file could not be
  // made or the file system keeps no such locks).
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace win32
