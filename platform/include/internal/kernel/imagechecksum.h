// The checksum an image carries after its last byte, as a Windows image
// carries one in its optional header: the build stamps every library it
// makes, and LoadLibrary refuses a stamped file whose bytes no longer agree
// (a copy damaged in transfer or on disk) before the dynamic loader maps it
// and runs code that may no longer be code. A file without the stamp (one
// built elsewhere) is loaded unchecked.
//
// The stamp: "KYIMGSUM", the CRC-32 (IEEE 802.3) of the bytes before it,
// four zero bytes, and the number of those bytes, little-endian.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace win32 {

constexpr char kImageStampMagic[8] = {'K', 'Y', 'I', 'M', 'G', 'S', 'U', 'M'};
constexpr size_t kImageStampSize = 24;

namespace detail {
// Eight tables of 256 entries: eight bytes per step (a library is read whole
// at every load, so the byte-at-a-time loop would cost a millisecond).
constexpr std::array<std::array<uint32_t, 256>, 8> crcTables() {
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int s = 1; s < 8; ++s) t[s][i] = t[0][t[s - 1][i] & 0xFF] ^ (t[s - 1][i] >> 8);
  return t;
}
inline constexpr auto kCrcTables = crcTables();
}  // namespace detail

// The running CRC-32 of `bytes` after `crc` (0 to start).
inline uint32_t imageCrc32(uint32_t crc, std::span<const uint8_t> bytes) {
  const auto& t = detail::kCrcTables;
  crc = ~crc;
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 8; p += 8, n -= 8) {
    const uint32_t lo = crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    crc = t[7][lo & 0xFF] ^ t[6][lo >> 8 & 0xFF] ^ t[5][lo >> 16 & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n; ++p, --n) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

struct ImageStamp {
  uint32_t crc = 0;
  uint64_t length = 0;  // the bytes the CRC covers: the file before the stamp
};

enum class StampKind { None, Whole, Damaged };

// What ends a file of `fileSize` bytes whose last kImageStampSize bytes are
// `tail`: no stamp, a stamp covering the rest of the file (read into
// `stamp`), or a damaged one: its name a few bits off (no other file ends
// so near it by chance) or its length not the file's.
inline StampKind readImageStamp(std::span<const uint8_t> tail, uint64_t fileSize, ImageStamp& stamp) {
  constexpr int kDamagedStampBits = 8;
  if (tail.size() != kImageStampSize || fileSize < kImageStampSize) return StampKind::None;
  int distance = 0;
  for (size_t i = 0; i < sizeof kImageStampMagic; ++i)
    distance += std::popcount(static_cast<uint8_t>(tail[i] ^ static_cast<uint8_t>(kImageStampMagic[i])));
  if (distance > kDamagedStampBits) return StampKind::None;
  if (distance != 0) return StampKind::Damaged;
  uint64_t length = 0;
  uint32_t crc = 0;
  for (int i = 3; i >= 0; --i) crc = crc << 8 | tail[8 + i];
  for (int i = 7; i >= 0; --i) length = length << 8 | tail[16 + i];
  stamp = {crc, length};
  return length == fileSize - kImageStampSize ? StampKind::Whole : StampKind::Damaged;
}

inline std::array<uint8_t, kImageStampSize> makeImageStamp(const ImageStamp& stamp) {
  std::array<uint8_t, kImageStampSize> out{};
  std::memcpy(out.data(), kImageStampMagic, 8);
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<uint8_t>(stamp.crc >> (8 * i));
  for (int i = 0; i < 8; ++i) out[16 + i] = static_cast<uint8_t>(stamp.length >> (8 * i));
  return out;
}

// Whether a file read whole agrees with the stamp it ends with (true when
// it carries none).
inline bool imageStampAgrees(std::span<const uint8_t> file) {
  if (file.size() < kImageStampSize) return true;
  ImageStamp stamp;
  switch (readImageStamp(file.last(kImageStampSize), file.size(), stamp)) {
    case StampKind::None: return true;
    case StampKind::Damaged: return false;
    case StampKind::Whole: return imageCrc32(0, file.first(stamp.length)) == stamp.crc;
  }
  return false;
}

}  // namespace win32
