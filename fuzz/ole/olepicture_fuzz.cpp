// A picture stream of arbitrary bitmap or icon file bytes loaded by
// OleLoadPicture, drawn and saved again. Other bytes go to the image
// library, which has a target of its own, and are left out here. A picture
// that loads gives back exactly the bytes it came from and a size it can be
// drawn at.
#include <olectl.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The bytes of an HGLOBAL-backed stream, as written.
bool streamHolds(IStream* stream, const uint8_t* data, size_t size) {
  HGLOBAL memory = nullptr;
  STATSTG stat{};
  if (FAILED(GetHGlobalFromStream(stream, &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
  if (stat.cbSize.QuadPart != size) return false;
  const void* bytes = GlobalLock(memory);
  const bool same = size == 0 || (bytes && std::memcmp(bytes, data, size) == 0);
  GlobalUnlock(memory);
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool bitmap = size >= 2 && data[0] == 'B' && data[1] == 'M';
  const bool icon = size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0;
  if ((!bitmap && !icon) || size > 256 * 1024) return 0;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  require(memory != nullptr);
  std::memcpy(GlobalLock(memory), data, size);
  GlobalUnlock(memory);
  IStream* input = nullptr;
  require(SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &input)));
  IPicture* picture = nullptr;
  const HRESULT loaded = OleLoadPicture(input, static_cast<LONG>(size), FALSE, IID_IPicture,
                                        reinterpret_cast<void**>(&picture));
  input->Release();
  if (FAILED(loaded)) {
    require(picture == nullptr);
    return 0;
  }
  SHORT type = 0;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  OLE_HANDLE handle = 0;
  require(SUCCEEDED(picture->get_Type(&type)) && type == (bitmap ? PICTYPE_BITMAP : PICTYPE_ICON));
  require(SUCCEEDED(picture->get_Handle(&handle)) && handle != 0);
  require(SUCCEEDED(picture->get_Width(&width)) && SUCCEEDED(picture->get_Height(&height)));
  require(width >= 0 && height >= 0);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 24, 24);
  HGDIOBJ old = SelectObject(dc, surface);
  picture->Render(dc, 0, 0, 24, 24, 0, height, width, -height, nullptr);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);

  IStream* output = nullptr;
  require(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &output)));
  LONG written = 0;
  require(SUCCEEDED(picture->SaveAsFile(output, TRUE, &written)) && written == static_cast<LONG>(size));
  require(streamHolds(output, data, size));
  output->Release();
  picture->Release();
  return 0;
}
