// A coverage mask to blend (a glyph's): `height` rows `stride` bytes apart,
// 0..255 each. Row j holds coverage only in its columns
// [ink[j].first, ink[j].end) and zeros from its `width` to at least fifteen
// bytes past it, so that a blend may take sixteen pixels at a time past the
// last covered one without reading another row.
#pragma once

#include <cstdint>

namespace win32::gdi {

struct InkRun {
  int first = 0, end = 0;  // empty when first == end
};

// The box around all of a mask's ink: columns [left, right) and rows
// [top, bottom); empty when top == bottom.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct CoverageMask {
  int width = 0, height = 0, stride = 0;
  const uint8_t* bytes = nullptr;
  const InkRun* ink = nullptr;
  InkBox box;
};

}  // namespace win32::gdi
