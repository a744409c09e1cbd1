// Memory in mappings of its own at a huge page's boundary (2 MB), advised
// for huge pages: a large block filled at once then costs one fault per
// 2 MB where the kernel grants huge pages on request, instead of one per
// 4 KB page (and works in 4 KB pages where it does not). The heap's large
// blocks and the window surfaces take their memory here.
#pragma once

#include <cstddef>

namespace win32 {

inline constexpr size_t kHugePage = size_t{2} << 20;

// A zero-filled mapping of at least `bytes`, whole huge pages long (its
// length in *length); nullptr when none can be made.
void* mapHugePages(size_t bytes, size_t* length);
void unmapHugePages(void* base, size_t length);

}  // namespace win32
