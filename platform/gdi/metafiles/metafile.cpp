// Enhanced metafile objects: the records of a .emf file, or the records of
// a Windows metafile taken by SetWinMetaFileBits, kept whole and played on
// demand (metafileplayer.h). The handle is a GDI handle of kind
// OBJ_ENHMETAFILE, released by DeleteEnhMetaFile.
#include <enhmetafile.h>
#include <internal/kernel/hostpath.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "gdiobject.h"
#include "metafileplayer.h"

namespace win32::gdi {
namespace {

// Leading key of placeable Windows metafile data. SetWinMetaFileBits refuses any data that begins
// with it and takes only bare records.
constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
// 64 MiB is the cap on the bytes either loader keeps. GetEnhMetaFileA checks it after reading the
// file; SetWinMetaFileBits checks it before copying.
constexpr size_t kLargestMetafile = 64u << 20;
// The reference screen of metafiles made here: 96 pixels an inch.
constexpr double kScreenPixelsPerMm = 96 / 25.4;

// The object behind an HENHMETAFILE: the raw records, a header (read from the file or built for
// Windows records), and the frame and resolution that PlayEnhMetaFile hands to the player.
class EnhMetafile : public GdiObject {
 public:
  EnhMetafile() : GdiObject(OBJ_ENHMETAFILE) {}
  // True for records from SetWinMetaFileBits. At playback it selects the Windows-record reader and
  // a frame in logical units.
  bool windowsRecords = false;
  std::vector<BYTE> bytes;
  ENHMETAHEADER header{};
  MetafileFrame frame;  // reference device pixels, or logical units of Windows records
  // These stay at 96 dpi unless the header gives both device and millimetre sizes. The player uses
  // them for the metric mapping modes.
  double pixelsPerMmX = kScreenPixelsPerMm, pixelsPerMmY = kScreenPixelsPerMm;
};

// Registration happens with the GDI mutex held; both callers take it just before this call.
HENHMETAFILE enter(std::shared_ptr<EnhMetafile> metafile) {
  return static_cast<HENHMETAFILE>(registerObject(std::move(metafile)));
}

// The extent of [from, to] (plus `inclusive`), when a 32-bit size can hold
// it: a header whose rectangle spans more than the 32-bit plane is damaged.
bool extentOf(LONG from, LONG to, int inclusive, double& extent) {
  // The arithmetic is done in 64 bits, so left INT32_MIN with right INT32_MAX gives 4294967295
  // instead of overflowing; that exceeds INT32_MAX and is rejected.
  const int64_t size = int64_t{to} - from + inclusive;
  if (size < INT32_MIN || size > INT32_MAX) return false;
  extent = static_cast<double>(size);
  return true;
}

// The frame (.01 mm) in reference device pixels; the bounds when the header
// gives no device size. False for a header whose rectangle cannot be.
bool frameOfHeader(EnhMetafile& metafile) {
  const ENHMETAHEADER& h = metafile.header;
  MetafileFrame& f = metafile.frame;
  // All four sizes must be positive, or the division would be by zero or give a negative
  // resolution. For example, 1920 pixels over 508 mm gives 3.78 pixels per mm.
  if (h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0 && h.szlDevice.cx > 0 && h.szlDevice.cy > 0) {
    metafile.pixelsPerMmX = static_cast<double>(h.szlDevice.cx) / h.szlMillimeters.cx;
    metafile.pixelsPerMmY = static_cast<double>(h.szlDevice.cy) / h.szlMillimeters.cy;
    double width = 0, height = 0;
    if (!extentOf(h.rclFrame.left, h.rclFrame.right, 0, width) ||
        !extentOf(h.rclFrame.top, h.rclFrame.bottom, 0, height))
      return false;
    // Frame units are .01 mm, hence the /100: a right edge of 2540 (25.4 mm) at 3.78 pixels per mm
    // becomes 96 pixels. The frame rectangle is taken as exclusive (inclusive 0).
    f = {h.rclFrame.left * metafile.pixelsPerMmX / 100, h.rclFrame.top * metafile.pixelsPerMmY / 100,
         width * metafile.pixelsPerMmX / 100, height * metafile.pixelsPerMmY / 100};
    return true;
  }
  // Without device sizes, the bounds are used as the frame: they are already in device pixels and
  // inclusive, so left 0 and right 99 give width 100, and the resolution stays at 96 dpi.
  double width = 0, height = 0;
  if (!extentOf(h.rclBounds.left, h.rclBounds.right, 1, width) ||
      !extentOf(h.rclBounds.top, h.rclBounds.bottom, 1, height))
    return false;
  f = {static_cast<double>(h.rclBounds.left), static_cast<double>(h.rclBounds.top), width, height};
  return true;
}

}  // namespace
}  // namespace win32::gdi

using namespace win32::gdi;

// Reads the whole file, keeps exactly nBytes of it and registers the result. Every failure sets
// the last error and returns null with nothing registered.
extern "C" HENHMETAFILE WINAPI GetEnhMetaFileA(LPCSTR lpName) {
  if (!lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::ifstream in(win32::resolveHostPath(lpName), std::ios::binary);
  if (!in) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto metafile = std::make_shared<EnhMetafile>();
  // The file is read whole before its size is checked, so the 64 MiB cap limits what is kept, not
  // what is read.
  metafile->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::vector<BYTE>& bytes = metafile->bytes;
  ENHMETAHEADER& h = metafile->header;
  if (bytes.size() < sizeof h || bytes.size() > kLargestMetafile) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::memcpy(&h, bytes.data(), sizeof h);
  // nSize and nBytes must both fit within the bytes read, and nBytes must cover the header record;
  // the resize below then drops anything past nBytes.
  if (h.iType != EMR_HEADER || h.dSignature != ENHMETA_SIGNATURE || h.nSize < sizeof h || h.nSize > bytes.size() ||
      h.nBytes < h.nSize || h.nBytes > bytes.size()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  bytes.resize(h.nBytes);
  if (!frameOfHeader(*metafile)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // The lock is taken only for registration; parsing runs before the object is reachable through
  // any handle.
  GdiLock lock(gdiMutex());
  return enter(std::move(metafile));
}

// The HDC is unused. The Windows records are kept unchanged, a pass with a DC-less player measures
// their picture, and an enhanced header is built for GetEnhMetaFileHeader.
extern "C" HENHMETAFILE WINAPI SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC, const METAFILEPICT* lpMFP) {
  DWORD key = 0;
  WORD type = 0, headerWords = 0;
  if (lpMeta16Data && nSize >= 18) {
    // Key and type are read from the same first bytes. The key test rejects placeable data, while
    // type 1 or 2 with a 9-word header describes bare records.
    std::memcpy(&key, lpMeta16Data, 4);
    std::memcpy(&type, lpMeta16Data, 2);
    std::memcpy(&headerWords, lpMeta16Data + 2, 2);
  }
  if (!lpMeta16Data || nSize < 18 || nSize > kLargestMetafile || key == kPlaceableKey || (type != 1 && type != 2) ||
      headerWords != 9) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto metafile = std::make_shared<EnhMetafile>();
  metafile->windowsRecords = true;
  metafile->bytes.assign(lpMeta16Data, lpMeta16Data + nSize);
  // The picture is the window the records set, else what they draw.
  MetafilePlayer measure(nullptr, RECT{}, MetafileFrame{}, kScreenPixelsPerMm, kScreenPixelsPerMm, true);
  if (!playWindowsRecords(metafile->bytes.data(), nSize, measure)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // A recorded window wins, then the drawn bounds, and a picture with neither is 1x1. For example,
  // window origin 0,0 with extent 1000,500 gives frame 0,0,1000,500.
  RECT picture = measure.firstWindow().value_or(measure.bounds().value_or(RECT{0, 0, 1, 1}));
  // A zero extent is widened to 1 so that the frame width and height are never zero.
  if (picture.right == picture.left) ++picture.right;
  if (picture.bottom == picture.top) ++picture.bottom;
  metafile->frame = {static_cast<double>(picture.left), static_cast<double>(picture.top),
                     static_cast<double>(picture.right - picture.left), static_cast<double>(picture.bottom - picture.top)};
  ENHMETAHEADER& h = metafile->header;
  h.iType = EMR_HEADER;
  h.nSize = sizeof h;
  h.dSignature = ENHMETA_SIGNATURE;
  h.nVersion = 0x10000;
  h.nBytes = nSize;
  // abs is used because a window extent can be negative; the bounds are inclusive, hence the -1.
  const LONG width = std::abs(picture.right - picture.left), height = std::abs(picture.bottom - picture.top);
  h.rclBounds = {0, 0, width - 1, height - 1};
  const bool sized = lpMFP && (lpMFP->mm == MM_ISOTROPIC || lpMFP->mm == MM_ANISOTROPIC) && lpMFP->xExt > 0 &&
                     lpMFP->yExt > 0;
  // An isotropic or anisotropic METAFILEPICT supplies its extents (in .01 mm) as the frame.
  // Otherwise the pixel size is converted at 96 dpi: 1000 pixels give 1000*100/3.78 = 26458, i.e.
  // 264.58 mm.
  h.rclFrame = sized ? RECT{0, 0, lpMFP->xExt, lpMFP->yExt}
                     : RECT{0, 0, static_cast<LONG>(width * 100 / kScreenPixelsPerMm),
                            static_cast<LONG>(height * 100 / kScreenPixelsPerMm)};
  // A fixed reference device of 1920x1080 at 96 dpi, so szlMillimeters is 508 x 285 after
  // truncation.
  h.szlDevice = {1920, 1080};
  h.szlMillimeters = {static_cast<LONG>(1920 / kScreenPixelsPerMm), static_cast<LONG>(1080 / kScreenPixelsPerMm)};
  GdiLock lock(gdiMutex());
  return enter(std::move(metafile));
}

extern "C" BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hemf) {
  GdiLock lock(gdiMutex());
  if (!findAs<EnhMetafile>(hemf)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  unregisterObject(hemf);
  return TRUE;
}

extern "C" UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, LPENHMETAHEADER lpemh) {
  GdiLock lock(gdiMutex());
  auto metafile = findAs<EnhMetafile>(hemf);
  if (!metafile) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A null buffer gets the full header size, so the caller can size one. Otherwise at most nSize
  // bytes are copied and that count is returned.
  if (!lpemh) return sizeof(ENHMETAHEADER);
  const UINT copied = std::min<UINT>(nSize, sizeof(ENHMETAHEADER));
  std::memcpy(lpemh, &metafile->header, copied);
  return copied;
}

extern "C" BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, const RECT* lprect) {
  std::shared_ptr<EnhMetafile> metafile;
  {
    GdiLock lock(gdiMutex());
    // The lock covers only the lookup; the local shared_ptr keeps the records alive while they
    // play unlocked.
    metafile = findAs<EnhMetafile>(hemf);
  }
  if (!metafile || !hdc || !lprect) {
    // An unknown handle takes precedence over a null DC or rectangle.
    SetLastError(metafile ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  MetafilePlayer player(hdc, *lprect, metafile->frame, metafile->pixelsPerMmX, metafile->pixelsPerMmY,
                        metafile->windowsRecords);
  const bool whole = metafile->windowsRecords
                         ? playWindowsRecords(metafile->bytes.data(), metafile->bytes.size(), player)
                         : playEnhancedRecords(metafile->bytes.data(), metafile->bytes.size(), player);
  // Fails both on damaged records and on any record the player skipped, even though what came
  // before has already been drawn.
  if (!whole || !player.complete()) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  return TRUE;
}
