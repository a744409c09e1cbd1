// How much the C heap keeps of what a process frees. Left to its defaults,
// glibc serves a large block from a mapping of its own and unmaps it when
// freed, or gives the top of its heap back to the kernel once more than a
// little lies free there: a process that makes and drops large blocks over
// and over (a document's compressed streams, the values of cross-process
// calls) then faults every page of each block in again, which costs more
// than filling it. Which of the two happens even changes from run to run
// with the order the blocks came and went in.
#pragma once

#include <cstddef>

namespace win32 {

// From now on blocks up to `bytes` come from the heap, and up to twice that
// of free heap stays with the process for the next ones. Only ever raises
// what an earlier call asked for; any thread may call it.
void keepFreeHeap(size_t bytes);

}  // namespace win32
