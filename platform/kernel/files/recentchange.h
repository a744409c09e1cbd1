// Whether a change time is too recent to key an answer kept for later: the
// file system stamps changes with a coarse clock, so another change within
// the same tick may leave the time as it is, and an answer keyed by it
// would outlive the change. Past the tick, every change moves the time on
// (unless the system clock is set back).
#pragma once

#include <time.h>

namespace win32 {

// A time of whole seconds comes from a file system that keeps no finer
// ones (FAT's are even of two seconds): its tick is that long.
inline bool changedJustNow(const timespec& time) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long ago = (now.tv_sec - time.tv_sec) * 1000000000LL + (now.tv_nsec - time.tv_nsec);
  if (time.tv_nsec == 0) return ago < 2'100'000'000LL;
  return ago < 50'000'000LL;  // 50 ms: several ticks of the coarse file clock
}

}  // namespace win32
