// Hue, luminance and saturation as the colour dialog shows them: each on
// Windows' 0..240 scale (hue 0..239, wrapping), converted to and from RGB.
#pragma once

#include <windef.h>

namespace win32::comdlg {

constexpr int kHlsMax = 240;

struct Hls {
  int hue = 0;
  int luminance = 0;
  int saturation = 0;
};

Hls toHls(COLORREF color);
COLORREF fromHls(const Hls& hls);

}  // namespace win32::comdlg
