// What the image list's files share: owning bitmap handles, a memory DC
// with one bitmap selected, and what a list was made with.
#pragma once

#include <commctrl.h>

#include <memory>
#include <type_traits>

namespace win32::comctl {

struct BitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// A memory DC with one bitmap selected for the DC's lifetime.
class BitmapDC {
 public:
  explicit BitmapDC(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, bitmap)) {}
  ~BitmapDC() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The ILC_* flags (ILC_MASK and the colour depth) and the growth a list was
// made with; false for a handle that is no list.
bool imageListMadeWith(HIMAGELIST himl, UINT& flags, int& grow);

}  // namespace win32::comctl
