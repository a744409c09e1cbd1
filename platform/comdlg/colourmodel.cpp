// RGB to hue/luminance/saturation and back on the 0..240 scale (the
// usual hexcone model, rounded to the nearest step).
#include "colourmodel.h"

#include <wingdi.h>

#include <algorithm>
#include <cmath>

namespace win32::comdlg {

// Luminance is the mean of the highest and lowest channel. For RGB(255, 128, 0): lum 0.5 gives
// 120, sat 1/(1+0) gives 240, and red being highest gives hue (0.502/1)/6 * 240, about 20.
Hls toHls(COLORREF color) {
  const double r = GetRValue(color) / 255.0, g = GetGValue(color) / 255.0, b = GetBValue(color) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  const double lum = (high + low) / 2;
  Hls hls;
  hls.luminance = static_cast<int>(std::lround(lum * kHlsMax));
  if (high == low) {
    hls.hue = 160;  // grey: the hue Windows shows for it
    return hls;
  }
  const double delta = high - low;
  const double sat = lum <= 0.5 ? delta / (high + low) : delta / (2 - high - low);
  double hue;
  if (high == r)
    hue = (g - b) / delta;
  else if (high == g)
    hue = 2 + (b - r) / delta;
  else
    hue = 4 + (r - g) / delta;
  hue /= 6;
  if (hue < 0) hue += 1;
  // The modulo folds a hue that rounds up to 240 back to 0.
  hls.hue = static_cast<int>(std::lround(hue * kHlsMax)) % kHlsMax;
  hls.saturation = static_cast<int>(std::lround(sat * kHlsMax));
  return hls;
}

namespace {

// t is the channel's hue offset, wrapped into 0..1. It climbs from p to q, holds q, falls back to
// p, and then stays at p.
double channel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// Clamped so rounding can never leave 0..255.
BYTE toByte(double v) { return static_cast<BYTE>(std::clamp(std::lround(v * 255), 0L, 255L)); }

}  // namespace

COLORREF fromHls(const Hls& hls) {
  const double lum = std::clamp(hls.luminance, 0, kHlsMax) / static_cast<double>(kHlsMax);
  const double sat = std::clamp(hls.saturation, 0, kHlsMax) / static_cast<double>(kHlsMax);
  // With no saturation, every channel is the luminance and the hue plays no part.
  if (sat == 0) return RGB(toByte(lum), toByte(lum), toByte(lum));
  // Negative hues wrap as well; for example, -10 becomes 230.
  const double hue = (((hls.hue % kHlsMax) + kHlsMax) % kHlsMax) / static_cast<double>(kHlsMax);
  const double q = lum < 0.5 ? lum * (1 + sat) : lum + sat - lum * sat;
  const double p = 2 * lum - q;
  return RGB(toByte(channel(p, q, hue + 1.0 / 3)), toByte(channel(p, q, hue)), toByte(channel(p, q, hue - 1.0 / 3)));
}

}  // namespace win32::comdlg
