// Image lists written to a stream and read back (ImageList_Write,
// ImageList_Read): the system's layout (the "IL" header, then bitmap
// files), every image and mask coming back as it was, and streams that are
// short or lie about their contents refused without a list.
#include <commctrl.h>
#include <objidl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes of a stream from its start; the stream is left at its end.
std::vector<BYTE> bytesOf(IStream* stream) {
  // Seeking to the end gives the size. The read then restarts at byte 0, and the vector is cut to
  // the count actually read.
  LARGE_INTEGER zero{};
  ULARGE_INTEGER end{};
  stream->Seek(zero, STREAM_SEEK_END, &end);
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  std::vector<BYTE> bytes(static_cast<size_t>(end.QuadPart));
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  bytes.resize(read);
  return bytes;
}

// TRUE makes the stream free its memory on Release. The rewind after writing lets ImageList_Read
// start at byte 0.
IStream* streamOf(const std::vector<BYTE>& bytes) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return stream;
}

// `count` images of 3 x 2, image i in its own colour with its top-left
// pixel transparent (magenta) when `masked`.
HIMAGELIST sampleList(int count, UINT flags) {
  HIMAGELIST list = ImageList_Create(3, 2, flags, count, 2);
  HBITMAP strip = CreateBitmap(3 * count, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  // Pixel (x, y) of image i is RGB(20 * i, 100 + 10 * x, 200 - 50 * y), so every image differs;
  // image 2's pixel (1, 1), for example, is RGB(40, 110, 150).
  for (int i = 0; i < count; ++i)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        SetPixel(dc, 3 * i + x, y, x == 0 && y == 0 ? RGB(255, 0, 255) : RGB(20 * i, 100 + 10 * x, 200 - 50 * y));
  SelectObject(dc, old);
  DeleteDC(dc);
  // Only a masked list turns the magenta corner transparent; the others keep it as an ordinary
  // pixel.
  if (flags & ILC_MASK) ImageList_AddMasked(list, strip, RGB(255, 0, 255));
  else ImageList_Add(list, strip, nullptr);
  DeleteObject(strip);
  return list;
}

// Image i drawn with `style` over grey: its pixels row by row.
std::vector<COLORREF> drawnPixels(HIMAGELIST list, int i, UINT style) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(3, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  RECT all{0, 0, 3, 2};
  // A grey of 90 is none of the sample colours, so a transparent pixel shows as grey instead of
  // matching an image pixel.
  HBRUSH grey = CreateSolidBrush(RGB(90, 90, 90));
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  ImageList_Draw(list, i, dc, 0, 0, style);
  std::vector<COLORREF> got;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) got.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  return got;
}

TEST(ImageListStream, ListsComeBackAsTheyWereWritten) {
  // One masked depth and two unmasked ones, each written with no images, one image and six, so an
  // empty list must round-trip too.
  for (const UINT flags : {UINT(ILC_COLOR24 | ILC_MASK), UINT(ILC_COLOR32), UINT(ILC_COLOR24)}) {
    for (const int count : {0, 1, 6}) {
      HIMAGELIST list = sampleList(count, flags);
      ASSERT_NE(list, nullptr);
      // A background other than the default, checked after the read to show it travels in the
      // stream.
      ImageList_SetBkColor(list, RGB(1, 2, 3));
      IStream* stream = nullptr;
      ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
      ASSERT_TRUE(ImageList_Write(list, stream));
      const std::vector<BYTE> bytes = bytesOf(stream);
      // The header: "IL", version 0x101, the count, the size and the flags; a bitmap file after it.
      ASSERT_GT(bytes.size(), 28u + 14u);
      EXPECT_EQ(bytes[0], 'I');
      EXPECT_EQ(bytes[1], 'L');
      // Header fields are little-endian 16-bit values: bytes 0x01, 0x01 at offsets 2 and 3 give
      // 0x101.
      EXPECT_EQ(bytes[2] | bytes[3] << 8, 0x101);
      EXPECT_EQ(bytes[4] | bytes[5] << 8, count);
      EXPECT_EQ(bytes[10] | bytes[11] << 8, 3);
      EXPECT_EQ(bytes[12] | bytes[13] << 8, 2);
      EXPECT_EQ(UINT(bytes[18] | bytes[19] << 8) & ILC_MASK, flags & ILC_MASK);
      EXPECT_EQ(bytes[28], 'B');
      EXPECT_EQ(bytes[29], 'M');

      LARGE_INTEGER zero{};
      // bytesOf left the position at the end, so reading needs a rewind.
      stream->Seek(zero, STREAM_SEEK_SET, nullptr);
      HIMAGELIST back = ImageList_Read(stream);
      ASSERT_NE(back, nullptr) << flags << " " << count;
      ULARGE_INTEGER at{};
      stream->Seek(zero, STREAM_SEEK_CUR, &at);
      EXPECT_EQ(at.QuadPart, bytes.size()) << "the whole list is read, nothing more";
      EXPECT_EQ(ImageList_GetImageCount(back), count);
      int cx = 0, cy = 0;
      ASSERT_TRUE(ImageList_GetIconSize(back, &cx, &cy));
      EXPECT_EQ(cx, 3);
      EXPECT_EQ(cy, 2);
      EXPECT_EQ(ImageList_GetBkColor(back), RGB(1, 2, 3));
      for (int i = 0; i < count; ++i) {
        // Drawing transparently compares colours where the mask lets them through, and ILD_MASK
        // compares the masks themselves, so both bitmaps must survive.
        EXPECT_EQ(drawnPixels(back, i, ILD_TRANSPARENT), drawnPixels(list, i, ILD_TRANSPARENT)) << flags << " " << i;
        EXPECT_EQ(drawnPixels(back, i, ILD_MASK), drawnPixels(list, i, ILD_MASK)) << flags << " " << i;
      }
      // Its own output, written again, is the same bytes.
      IStream* again = nullptr;
      ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &again), S_OK);
      ASSERT_TRUE(ImageList_Write(back, again));
      EXPECT_EQ(bytesOf(again), bytes);
      again->Release();
      stream->Release();
      ImageList_Destroy(back);
      ImageList_Destroy(list);
    }
  }
  EXPECT_FALSE(ImageList_Write(nullptr, nullptr));
  EXPECT_EQ(ImageList_Read(nullptr), nullptr);
}

TEST(ImageListStream, CorruptStreamsAreRefused) {
  // Five masked images give a stream holding a colour bitmap and then a mask; the cases below
  // damage one field at a time.
  HIMAGELIST list = sampleList(5, ILC_COLOR24 | ILC_MASK);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  ASSERT_TRUE(ImageList_Write(list, stream));
  const std::vector<BYTE> good = bytesOf(stream);
  stream->Release();
  ImageList_Destroy(list);
  // The list header is 28 bytes and a bitmap file header 14, so this is where the colour bitmap's
  // info header begins.
  const size_t info = 28 + 14;  // the first BITMAPINFOHEADER
  // changed returns a copy of the good bytes with `with` written over them from offset `at`; cut
  // keeps only the first `size` bytes.
  auto changed = [&](size_t at, std::vector<BYTE> with) {
    std::vector<BYTE> bytes = good;
    std::memcpy(bytes.data() + at, with.data(), with.size());
    return bytes;
  };
  auto cut = [&](size_t size) { return std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(size)); };
  // Offsets follow the standard bitmap layouts: 28 + 10 is bfOffBits, where the bits begin. Info +
  // 4 and + 8 are the width and height, + 14 the bit count and + 16 the compression. Offset 4 of
  // the list header is the image count, raised here from 5 to 50.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"half a header", cut(10)},
      {"another magic", changed(0, {'X', 'L'})},
      {"another version", changed(2, {0x00, 0x06})},
      {"no image size", changed(10, {0, 0})},
      {"no bitmap", cut(28)},
      {"not a bitmap file", changed(28, {'X', 'X'})},
      {"bits cut short", cut(good.size() / 2)},
      {"the mask missing", cut(good.size() - 40)},
      {"a bitmap narrower than the images", changed(info + 4, {4, 0, 0, 0})},
      {"a bitmap lower than the images", changed(info + 8, {1, 0, 0, 0})},
      {"an impossible depth", changed(info + 14, {7, 0})},
      {"a compression", changed(info + 16, {1, 0, 0, 0})},
      {"bits before the headers", changed(28 + 10, {10, 0, 0, 0})},
      {"bits far past the headers", changed(28 + 10, {0, 0, 1, 0})},
      {"a huge bitmap", changed(info + 4, {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0})},
      {"more images than the bitmap holds", changed(4, {50, 0})},
  };
  for (const auto& c : cases) {
    IStream* s = streamOf(c.bytes);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ImageList_Read(s), nullptr) << c.name;
    s->Release();
  }
  // The unchanged bytes read back with all five images, so each refusal above comes from its one
  // edit.
  IStream* s = streamOf(good);
  HIMAGELIST back = ImageList_Read(s);
  EXPECT_NE(back, nullptr) << "the untouched stream reads";
  EXPECT_EQ(ImageList_GetImageCount(back), 5);
  ImageList_Destroy(back);
  s->Release();
}

}  // namespace
