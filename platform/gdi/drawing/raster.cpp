// Spans, pixels and lines with clipping and raster operations.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace win32::gdi {

uint32_t applyRop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x0F: return ~p;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    case 0xA0: return p & d;
    case 0xFA: return p | d;
    default: break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

uint8_t rop3FromRop2(int rop2) {
  // ROP2 code - 1 is a truth table over (P, D) with bit index P*2+D.
  const int table = std::clamp(rop2, R2_BLACK, R2_WHITE) - 1;
  uint8_t rop = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((table >> (p * 2 + d)) & 1) rop |= uint8_t(1 << i);
  }
  return rop;
}

Ink Ink::solid(uint32_t raw) {
  Ink ink;
  ink.null = false;
  ink.raw = {raw};
  return ink;
}

bool Ink::sample(int x, int y, uint32_t& value) const {
  if (null) return false;
  if (width == 1 && height == 1 && opaque.empty()) {
    value = raw[0];
    return true;
  }
  int px = ((x - origin.x) % width + width) % width;
  int py = ((y - origin.y) % height + height) % height;
  size_t i = size_t(py) * width + px;
  if (!opaque.empty() && !opaque[i]) return false;
  value = raw[i];
  return true;
}

Painter::Painter(DCObject& dc) : dc_(dc) {
  buffer_ = dc.target(&offset_);
  if (buffer_.valid()) clip_ = dc.visibleRegion();
}

Painter::~Painter() {
  if (buffer_.valid()) dc_.touched();
}

namespace {

// Rows of the 8x8 hatch patterns, bit 7 leftmost.
constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL "/"
    {0x10, 0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

}  // namespace

Ink Painter::brushInk(bool patBlt) const { return inkOf(dc_.state.brush.get().get(), patBlt); }

Ink Painter::inkOf(const BrushObject* brush, bool patBlt) const {
  Ink ink;
  if (!brush) return ink;
  ink.origin = dc_.state.brushOrg;
  switch (brush->style) {
    case BS_SOLID:
      return Ink::solid(rawOf(isDCColorObject(brush) ? dc_.state.dcBrushColor : brush->color));
    case BS_HATCHED: {
      ink.null = false;
      ink.width = ink.height = 8;
      const uint32_t fg = rawOf(brush->color), bg = rawOf(dc_.state.bkColor);
      const bool opaqueBack = patBlt || dc_.state.bkMode == OPAQUE;
      const auto& rows = kHatches[std::min<ULONG_PTR>(brush->hatch, 5)];
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          bool on = (rows[y] >> (7 - x)) & 1;
          ink.raw.push_back(on ? fg : bg);
          if (!opaqueBack) ink.opaque.push_back(on);
        }
      }
      if (opaqueBack) ink.opaque.clear();
      return ink;
    }
    case BS_PATTERN:
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN:
    case BS_PATTERN8X8:
    case BS_DIBPATTERN8X8: {
      if (!brush->pattern) return ink;
      const auto& p = brush->pattern->pixels;
      ink.null = false;
      ink.width = p.width;
      ink.height = p.height;
      // Monochrome patterns: 0 bits in the text colour, 1 bits in the background colour.
      const uint32_t fg = rawOf(dc_.state.textColor), bg = rawOf(dc_.state.bkColor);
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
          ink.raw.push_back(brush->pattern->monochrome() ? (p.raw(x, y) ? bg : fg) : buffer_.rawOfRgb(p.rgb(x, y)));
        }
      }
      return ink;
    }
    default:
      return ink;  // BS_NULL
  }
}

COLORREF Painter::penColor() const {
  const PenObject* pen = dc_.state.pen.get().get();
  if (!pen) return 0;
  return isDCColorObject(pen) ? dc_.state.dcPenColor : pen->color;
}

void Painter::span(int y, int x0, int x1, const Ink& ink, uint8_t rop) {
  if (ink.null || x0 >= x1) return;
  const auto* spans = clip_.rowSpans(y);
  if (!spans) return;
  const int by = y + offset_.y;
  const uint32_t mask = buffer_.rawMask();
  for (const auto& s : *spans) {
    int a = std::max(x0, s.left), b = std::min(x1, s.right);
    if (a >= b) continue;
    if (rop == kPatCopy && ink.isSolid() && buffer_.isPlain32()) {
      uint32_t* row = buffer_.row32(by);
      uint32_t v = (ink.raw[0] & 0xFFFFFF) | (buffer_.opaqueAlpha ? 0xFF000000u : 0u);
      fillPixels(row + a + offset_.x, static_cast<size_t>(b - a), v);
      continue;
    }
    for (int x = a; x < b; ++x) {
      uint32_t p;
      if (!ink.sample(x, y, p)) continue;
      const int bx = x + offset_.x;
      uint32_t d = rop == kPatCopy ? 0 : buffer_.raw(bx, by);
      buffer_.setRaw(bx, by, applyRop3(rop, p, 0, d) & mask);
    }
  }
}

void Painter::pixel(int x, int y, uint32_t raw, uint8_t rop) {
  if (!clip_.contains(x, y)) return;
  const int bx = x + offset_.x, by = y + offset_.y;
  buffer_.setRaw(bx, by, applyRop3(rop, raw, 0, buffer_.raw(bx, by)) & buffer_.rawMask());
}

void Painter::rows(int top, const std::vector<std::vector<Span>>& rows, const Ink& ink, uint8_t rop) {
  for (size_t i = 0; i < rows.size(); ++i) {
    for (const auto& s : rows[i]) span(top + static_cast<int>(i), s.left, s.right, ink, rop);
  }
}

void Painter::region(const Region& r, const Ink& ink, uint8_t rop) {
  for (const auto& band : r.bands()) {
    for (int y = band.top; y < band.bottom; ++y) {
      for (const auto& s : band.spans) span(y, s.left, s.right, ink, rop);
    }
  }
}

namespace {

#if defined(__SSE2__)
// The four-pixel arithmetic of RowBlender below, eight pixels at a time on
// processors with AVX2: blends whole groups of eight from the row's start
// and answers how many pixels it did.
__attribute__((target("avx2"))) __m256i mixEight(__m256i dst, __m256i c, __m256i source) {
  const __m256i t = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), c)),
                       _mm256_mullo_epi16(source, c)),
      _mm256_set1_epi16(128));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) int blendEights(uint32_t* row, const uint8_t* cov, int count, uint32_t rgb,
                                                uint32_t alpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i source = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(rgb)), zero);
  const __m256i solids = _mm256_set1_epi32(static_cast<int>(rgb | alpha));
  const __m256i colour = _mm256_set1_epi32(0xFFFFFF), opaque = _mm256_set1_epi32(static_cast<int>(alpha));
  // A pixel's coverage (the low byte of its 32-bit lane) into the four
  // 16-bit channel lanes of the pixels the unpacks below take: 0, 1 (4, 5)
  // and 2, 3 (6, 7) of each half.
  const __m256i spreadLow = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1,  //
                                             0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
  const __m256i spreadHigh = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1,  //
                                              8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, cov + i, 8);
    if (eight == 0) continue;
    auto* at = reinterpret_cast<__m256i*>(row + i);
    if (eight == ~uint64_t{0}) {
      _mm256_storeu_si256(at, solids);
      continue;
    }
    const __m256i c = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight)));
    const __m256i d = _mm256_loadu_si256(at);
    const __m256i lo = mixEight(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(c, spreadLow), source);
    const __m256i hi = mixEight(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(c, spreadHigh), source);
    const __m256i out = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), colour), opaque);
    // Pixels of no coverage keep all they had, their fourth byte too.
    _mm256_storeu_si256(at, _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(c, zero)));
  }
  return i;
}

// The same sixteen pixels at a time on processors with AVX-512 (byte and
// word instructions): a glyph's row of ink is one step.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i mixSixteen(__m512i dst, __m512i c, __m512i source) {
  const __m512i t = _mm512_add_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(dst, _mm512_sub_epi16(_mm512_set1_epi16(255), c)),
                       _mm512_mullo_epi16(source, c)),
      _mm512_set1_epi16(128));
  return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

// The constants of a sixteen-pixel blend in `rgb`, made once per mask.
struct SixteenBlend {
  __m512i zero, source, solids, colour, opaque, spreadLow, spreadHigh;

  __attribute__((target("avx512f,avx512bw"))) SixteenBlend(uint32_t rgb, uint32_t alpha)
      : zero(_mm512_setzero_si512()),
        source(_mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(rgb)), zero)),
        solids(_mm512_set1_epi32(static_cast<int>(rgb | alpha))),
        colour(_mm512_set1_epi32(0xFFFFFF)),
        opaque(_mm512_set1_epi32(static_cast<int>(alpha))),
        // As in blendEights, within each 128-bit lane.
        spreadLow(_mm512_broadcast_i32x4(_mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1))),
        spreadHigh(
            _mm512_broadcast_i32x4(_mm_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1))) {}

  // Sixteen pixels at `at` under sixteen coverage bytes at `cov`.
  __attribute__((target("avx512f,avx512bw"), always_inline)) inline void step(uint32_t* at, const uint8_t* cov) const {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cov));
    if (_mm_testz_si128(bytes, bytes)) return;
    if (_mm_test_all_ones(bytes)) {
      _mm512_storeu_si512(at, solids);
      return;
    }
    const __m512i c = _mm512_cvtepu8_epi32(bytes);
    const __m512i d = _mm512_loadu_si512(at);
    const __m512i lo = mixSixteen(_mm512_unpacklo_epi8(d, zero), _mm512_shuffle_epi8(c, spreadLow), source);
    const __m512i hi = mixSixteen(_mm512_unpackhi_epi8(d, zero), _mm512_shuffle_epi8(c, spreadHigh), source);
    const __m512i out = _mm512_or_si512(_mm512_and_si512(_mm512_packus_epi16(lo, hi), colour), opaque);
    // Pixels of no coverage keep all they had, their fourth byte too.
    _mm512_storeu_si512(at, _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(c, zero), out, d));
  }
};

__attribute__((target("avx512f,avx512bw"))) int blendSixteens(uint32_t* row, const uint8_t* cov, int count,
                                                              uint32_t rgb, uint32_t alpha) {
  const SixteenBlend blend(rgb, alpha);
  int i = 0;
  for (; i + 16 <= count; i += 16) blend.step(row + i, cov + i);
  return i;
}
#endif

// Rows of a plain 32-bit target covered by `rgb` at each coverage (0..255).
// Eight or four pixels at a time where the vector unit has it: the same arithmetic
// in 16-bit lanes (d * k + s * c + 128 stays below 65536, and
// (t + (t >> 8)) >> 8 is the high half of t * 257), so the result is bit
// for bit the one-pixel one; runs of four pixels left alone or fully
// covered cost a compare.
class RowBlender {
 public:
  RowBlender(uint32_t rgb, uint32_t alpha)
      : srb_(rgb & 0xFF00FF), sg_((rgb >> 8) & 0xFF), alpha_(alpha), solid_(rgb | alpha) {}

  void blend(uint32_t* row, const uint8_t* cov, int count) const {
    int i = 0;
#if defined(__SSE2__)
    if (sixteens_) i = blendSixteens(row, cov, count, solid_ & 0xFFFFFF, alpha_);
    if (eights_) i += blendEights(row + i, cov + i, count - i, solid_ & 0xFFFFFF, alpha_);
    for (; i + 4 <= count; i += 4) {
      uint32_t four;
      std::memcpy(&four, cov + i, 4);
      if (four == 0) continue;
      auto* at = reinterpret_cast<__m128i*>(row + i);
      if (four == 0xFFFFFFFFu) {
        _mm_storeu_si128(at, solids_);
        continue;
      }
      // Each pixel's coverage in its four 16-bit lanes.
      const __m128i c8 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero_);
      const __m128i c = _mm_unpacklo_epi16(c8, c8);
      const __m128i d = _mm_loadu_si128(at);
      const __m128i lo = mix(_mm_unpacklo_epi8(d, zero_), _mm_unpacklo_epi32(c, c));
      const __m128i hi = mix(_mm_unpackhi_epi8(d, zero_), _mm_unpackhi_epi32(c, c));
      const __m128i out = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), colour_), opaque_);
      // Pixels of no coverage keep all they had, their fourth byte too.
      const __m128i untouched = _mm_cmpeq_epi32(_mm_unpacklo_epi16(c8, zero_), zero_);
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(untouched, d), _mm_andnot_si128(untouched, out)));
    }
#endif
    for (; i < count; ++i) {
      const uint32_t c = cov[i];
      if (!c) continue;
      row[i] = c == 255 ? solid_ : pixel(row[i], c);
    }
  }

 private:
  // Every channel becomes (d * (255 - c) + s * c + 127) / 255, red and blue
  // side by side in one word (each lane stays below 65536, since the two
  // weights add up to 255) and the division by 255 done as
  // (t + (t >> 8)) >> 8 of t + 128, which rounds exactly as the division does.
  uint32_t pixel(uint32_t d, uint32_t c) const {
    const uint32_t k = 255 - c;
    uint32_t rb = (d & 0xFF00FF) * k + srb_ * c + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t g = ((d >> 8) & 0xFF) * k + sg_ * c + 0x80;
    g = ((g + (g >> 8)) >> 8) & 0xFF;
    return rb | (g << 8) | alpha_;
  }

  uint32_t srb_, sg_, alpha_, solid_;
#if defined(__SSE2__)
  const bool eights_ = __builtin_cpu_supports("avx2");
  const bool sixteens_ = __builtin_cpu_supports("avx512bw");
  __m128i mix(__m128i dst, __m128i c) const {
    const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(full_, c)), _mm_mullo_epi16(source_, c)), half_);
    return _mm_mulhi_epu16(t, by257_);
  }
  const __m128i zero_ = _mm_setzero_si128();
  const __m128i source_ = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(srb_ | sg_ << 8)), _mm_setzero_si128());
  const __m128i solids_ = _mm_set1_epi32(static_cast<int>(solid_));
  const __m128i full_ = _mm_set1_epi16(255), half_ = _mm_set1_epi16(128), by257_ = _mm_set1_epi16(257);
  const __m128i colour_ = _mm_set1_epi32(0xFFFFFF), opaque_ = _mm_set1_epi32(static_cast<int>(alpha_));
#endif
};

// The clip's bands walked down with a mask's rows, not searched for each:
// the band that holds row `dy`, or nullptr when none does; `done` once the
// bands end above it.
struct BandWalk {
  std::vector<Band>::const_iterator band, end;
  BandWalk(const std::vector<Band>& bands, int top)
      : band(std::upper_bound(bands.begin(), bands.end(), top, [](int v, const Band& b) { return v < b.bottom; })),
        end(bands.end()) {}
  bool done() const { return band == end; }
  const Band* at(int dy) {
    while (band != end && band->bottom <= dy) ++band;
    return band != end && band->top <= dy ? &*band : nullptr;
  }
};

// The pixels [a, b) of a row that a blend takes: whole sixteens (or eights)
// where the span, ending at `right`, has room, since the mask's zeros after
// the ink leave those pixels as they are; so no short tail is blended.
int blendCount(int a, int b, int right) {
  const int count = b - a;
  if (const int sixteens = (count + 15) & ~15; a + sixteens <= right) return sixteens;
  if (const int eights = (count + 7) & ~7; a + eights <= right) return eights;
  return count;
}

// The rows of a mask to blend sixteen pixels at a time, each from the
// left of the mask's ink box: `rows` rows from `cov` and `pixels` on, each
// `covStride` and `pixelStride` bytes below the one before.
struct SixteenRows {
  const uint8_t* cov = nullptr;
  uint8_t* pixels = nullptr;
  ptrdiff_t covStride = 0, pixelStride = 0;
  int rows = 0;
};

// Most glyphs have ink at most sixteen columns wide, and most text lies
// inside one rectangle of the clip: such a mask is one step a row, with no
// clip walk or ink run per row (what the step leaves alone, coverage 0,
// is the same either way). False for any other mask, which takes the walk.
bool sixteensInOneRect(const PixelBuffer& buffer, POINT offset, const std::vector<Band>& bands, int x, int y,
                       const CoverageMask& m, SixteenRows& out) {
  const InkBox& box = m.box;
  if (box.top >= box.bottom) {
    out.rows = 0;  // no ink
    return true;
  }
  if (box.right - box.left > 16) return false;
  const int left = x + box.left, top = y + box.top, bottom = y + box.bottom;
  auto band = std::upper_bound(bands.begin(), bands.end(), top, [](int v, const Band& b) { return v < b.bottom; });
  if (band == bands.end() || band->top > top || band->bottom < bottom) return false;
  for (const Span& s : band->spans) {
    if (s.left > left) return false;  // spans are sorted and disjoint
    if (left + 16 > s.right) continue;
    out.cov = m.bytes + size_t(box.top) * m.stride + box.left;
    out.pixels = reinterpret_cast<uint8_t*>(buffer.row32(top + offset.y) + offset.x + left);
    out.covStride = m.stride;
    out.pixelStride = buffer.stride;
    out.rows = box.bottom - box.top;
    return true;
  }
  return false;
}

#if defined(__SSE2__)
// A mask on a plain 32-bit target with AVX-512: a row's ink of up to
// sixteen pixels (any glyph's at text sizes) is one step, inline.
__attribute__((target("avx512f,avx512bw"))) void maskSixteens(const PixelBuffer& buffer, POINT offset,
                                                              const std::vector<Band>& bands, int x, int y,
                                                              const CoverageMask& m, const RowBlender& blender,
                                                              uint32_t rgb, uint32_t alpha) {
  const SixteenBlend sixteen(rgb, alpha);
  if (SixteenRows r; sixteensInOneRect(buffer, offset, bands, x, y, m, r)) {
    for (int j = 0; j < r.rows; ++j, r.cov += r.covStride, r.pixels += r.pixelStride)
      sixteen.step(reinterpret_cast<uint32_t*>(r.pixels), r.cov);
    return;
  }
  BandWalk walk(bands, y);
  for (int j = 0; j < m.height && !walk.done(); ++j) {
    const InkRun ink = m.ink[j];
    if (ink.first >= ink.end) continue;
    const Band* band = walk.at(y + j);
    if (!band) continue;
    const uint8_t* cov = m.bytes + size_t(j) * m.stride;
    uint32_t* row = buffer.row32(y + j + offset.y) + offset.x;
    for (const auto& s : band->spans) {
      const int a = std::max(x + ink.first, s.left), b = std::min(x + ink.end, s.right);
      if (a >= b) continue;
      const int count = blendCount(a, b, s.right);
      if (count == 16) sixteen.step(row + a, cov + (a - x));
      else blender.blend(row + a, cov + (a - x), count);
    }
  }
}
#endif

}  // namespace

void Painter::mask(int x, int y, const CoverageMask& m, uint32_t rgb) {
  const bool blend = buffer_.bpp > 8;
  const uint32_t solid = buffer_.rawOfRgb(rgb);
  const int cr = (rgb >> 16) & 0xFF, cg = (rgb >> 8) & 0xFF, cb = rgb & 0xFF;
  const bool plain = buffer_.isPlain32();
  rgb &= 0xFFFFFF;
  const uint32_t alpha = buffer_.opaqueAlpha ? 0xFF000000u : 0u;
  const RowBlender blender(rgb, alpha);
#if defined(__SSE2__)
  static const bool sixteens = __builtin_cpu_supports("avx512bw");
  if (plain && sixteens) return maskSixteens(buffer_, offset_, clip_.bands(), x, y, m, blender, rgb, alpha);
#endif
  if (SixteenRows r; plain && sixteensInOneRect(buffer_, offset_, clip_.bands(), x, y, m, r)) {
    for (int j = 0; j < r.rows; ++j, r.cov += r.covStride, r.pixels += r.pixelStride)
      blender.blend(reinterpret_cast<uint32_t*>(r.pixels), r.cov, 16);
    return;
  }
  BandWalk walk(clip_.bands(), y);
  for (int j = 0; j < m.height && !walk.done(); ++j) {
    const InkRun ink = m.ink[j];
    if (ink.first >= ink.end) continue;
    const int dy = y + j;
    const Band* band = walk.at(dy);
    if (!band) continue;
    const uint8_t* cov = m.bytes + size_t(j) * m.stride;
    for (const auto& s : band->spans) {
      const int a = std::max(x + ink.first, s.left), b = std::min(x + ink.end, s.right);
      if (a >= b) continue;
      if (plain) {
        blender.blend(buffer_.row32(dy + offset_.y) + a + offset_.x, cov + (a - x), blendCount(a, b, s.right));
        continue;
      }
      for (int dx = a; dx < b; ++dx) {
        unsigned c = cov[dx - x];
        if (!c) continue;
        const int bx = dx + offset_.x, by = dy + offset_.y;
        if (!blend || c == 255) {
          if (blend || c >= 128) buffer_.setRaw(bx, by, solid);
          continue;
        }
        uint32_t d = buffer_.rgb(bx, by);
        auto mix = [c](int from, int to) { return (from * (255 - int(c)) + to * int(c) + 127) / 255; };
        uint32_t out = (mix((d >> 16) & 0xFF, cr) << 16) | (mix((d >> 8) & 0xFF, cg) << 8) | mix(d & 0xFF, cb);
        buffer_.setRgb(bx, by, out);
      }
    }
  }
}

// Bresenham from a towards b, b excluded. `dashes` alternates on/off run
// lengths (empty = solid); gaps use `gapInk` when given (opaque background).
void Painter::cosmeticLine(POINT a, POINT b, const Ink& ink, uint8_t rop, const std::vector<int>& dashes,
                           const Ink* gapInk, int& dashPhase) {
  // Bresenham's walk, in 64 bits (the ends may lie anywhere in the 32-bit
  // plane). The major axis moves every step, so only the steps whose major
  // coordinate lies in the view are walked: the state at the first of them
  // is computed, not stepped to, and a line far longer than the surface
  // costs what its visible part costs.
  const int64_t dx = std::abs(int64_t{b.x} - a.x), dy = std::abs(int64_t{b.y} - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  const int64_t steps = std::max(dx, dy);
  if (steps == 0) return;
  const bool xMajor = dx > dy;
  const int64_t err0 = (xMajor ? dx : -dy) / 2;
  // Minor-axis offset after n steps, as the walk below would reach it.
  auto minorAfter = [&](int64_t n) {
    return xMajor ? (n * dy + dx - 1 - err0) / dx : (n * dx + dy - 1 + err0) / dy;
  };
  const RECT v = view();
  const int64_t start = xMajor ? a.x : a.y, dir = xMajor ? sx : sy;
  const int64_t low = xMajor ? v.left : v.top, high = xMajor ? v.right : v.bottom;
  int64_t first = dir > 0 ? low - start : start - high + 1, end = dir > 0 ? high - start : start - low + 1;
  first = std::clamp<int64_t>(first, 0, steps);
  end = std::clamp<int64_t>(end, first, steps);

  int period = 0;
  for (int d : dashes) period += d;
  auto advancePhase = [&](int64_t by) {
    if (period > 0) dashPhase = static_cast<int>((int64_t{dashPhase} + by) % period);
  };
  advancePhase(first);
  const int64_t minor = minorAfter(first);
  int64_t x = a.x + sx * (xMajor ? first : minor), y = a.y + sy * (xMajor ? minor : first);
  int64_t err = err0 - (xMajor ? first : minor) * dy + (xMajor ? minor : first) * dx;
  for (int64_t i = first; i < end; ++i) {
    bool on = true;
    if (period > 0) {
      int pos = dashPhase % period, k = 0;
      while (pos >= dashes[k]) pos -= dashes[k++];
      on = (k % 2) == 0;
      advancePhase(1);
    }
    const Ink* use = on ? &ink : gapInk;
    uint32_t value;
    if (use && use->sample(static_cast<int>(x), static_cast<int>(y), value))
      pixel(static_cast<int>(x), static_cast<int>(y), value, rop);
    const int64_t e2 = err;
    if (e2 > -dx) {
      err -= dy;
      x += sx;
    }
    if (e2 < dy) {
      err += dx;
      y += sy;
    }
  }
  advancePhase(steps - end);
}

RECT Painter::view() const {
  const RECT box = clip_.box();
  auto widen = [](LONG v, int by) {
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
  };
  return {widen(box.left, -1), widen(box.top, -1), widen(box.right, 1), widen(box.bottom, 1)};
}

Region wideSegment(POINT a, POINT b, int width, const RECT& within) {
  // The segment's outline as a polygon, plus round ends (a dot when the
  // ends coincide).
  const int r0 = width / 2, r1 = width - width / 2;
  Region shape;
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len = std::hypot(dx, dy);
  if (len > 0) {
    const double half = width / 2.0;
    const double nx = -dy / len * half, ny = dx / len * half;
    auto at = [](double v) { return static_cast<LONG>(std::clamp<double>(std::lround(v), INT32_MIN, INT32_MAX)); };
    POINT quad[4] = {{at(a.x + nx), at(a.y + ny)},
                     {at(b.x + nx), at(b.y + ny)},
                     {at(b.x - nx), at(b.y - ny)},
                     {at(a.x - nx), at(a.y - ny)}};
    int four = 4;
    const ShapeRows poly = polygonRows(quad, &four, 1, WINDING, within);
    shape = Region::fromRows(poly.top, poly.rows);
  }
  for (POINT c : len > 0 ? std::vector<POINT>{a, b} : std::vector<POINT>{a}) {
    auto clamped = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const ShapeRows end = ellipseRows(clamped(int64_t{c.x} - r0), clamped(int64_t{c.y} - r0),
                                      clamped(int64_t{c.x} + r1), clamped(int64_t{c.y} + r1), within);
    shape = shape.unite(Region::fromRows(end.top, end.rows));
  }
  return shape;
}

void Painter::wideLine(POINT a, POINT b, int width, const Ink& ink, uint8_t rop) {
  region(wideSegment(a, b, width, view()), ink, rop);
}

}  // namespace win32::gdi
