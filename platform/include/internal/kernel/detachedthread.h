// A thread that runs on its own and is never joined (a connection's reader,
// a child's reaper). It is created detached rather than detached after
// creation, so that the thread's bookkeeping is given back when it ends,
// by the C library and by any tool that watches pthread_create.
#pragma once

#include <functional>

namespace win32 {

// Runs `work` on a new detached thread; false when no thread could be made
// (`work` is then not run).
bool startDetachedThread(std::function<void()> work);

}  // namespace win32
