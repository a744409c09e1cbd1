// Library files whose bytes agreed with their checksum, remembered so that
// a file is read whole once instead of at every first load of every
// process: in this process, and across runs in the cache file
// "imagepasses" (keptanswers.h).
//
// A pass is keyed by what a change to the file moves on: its device and
// inode (a file replaced by rename or copied anew is another), its size,
// and its change and modification times with nanoseconds. The change time
// is the guard: every write, truncation or time setting moves it to the
// present, and nothing can set it back. A pass is kept only for a file
// whose times lie a clock tick or more in the past when its check began
// (recentchange.h), so that a later change cannot leave the times as they
// were; and only when the file's status after the check is the one before.
// What the key cannot see: bytes changed without the kernel's writing them
// (the disk's own decay, a write to the raw device, another machine writing
// a network file without moving its times), a write through a shared
// writable mapping to a page already dirty (the times move with the first
// write after the page was last written back), and changes after the
// system clock was set back by more than a tick.
#pragma once

#include <sys/stat.h>

namespace win32 {

// What a pass covers: the checksum alone (the start check of the libraries
// a program links), or the whole check of a library before it is mapped,
// which includes the checksum.
enum class ImagePass { checksum, wholeImage };

// Whether the file `st` describes passed `what` before (in this process, or
// in an earlier run).
bool imagePassedBefore(const struct stat& st, ImagePass what);
// Remembers that the file passed `what`; `before` is its status when the
// check began (the pass is not kept when the file changed meanwhile or just
// before: `settledBefore` says whether its times then lay a tick back).
void rememberImagePass(const struct stat& before, const struct stat& after, bool settledBefore, ImagePass what);
// Whether a check that begins now on a file of status `st` may keep its pass.
bool settledForPass(const struct stat& st);

}  // namespace win32
