// Standard picture objects: IPicture and IPictureDisp over a bitmap or an
// icon. OleLoadPicture reads bitmap and icon files itself; every other
// image format goes through the image library that picture fields use
// (PVW32Cnv.DLL, loaded by name), which turns it into a bitmap file.
#include <olectl.h>
#include <pvw32cnv.h>
#include <windows.h>

#include <internal/ole/comobject.h>
#include <internal/gdi/dib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// HIMETRIC units are hundredths of a millimetre, so one inch is 2540 of them.
constexpr LONG kHimetricPerInch = 2540;

// Reads the screen's dots per inch for LOGPIXELSX or LOGPIXELSY. It falls back to 96 when no
// screen DC can be had or the device reports zero or less, so the MulDiv conversions below never
// divide by zero.
int screenDpi(int axis) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, axis) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// MulDiv rounds: at 96 dpi a 32-pixel width becomes 32*2540/96 = 846.67, stored as 847, and
// converting back gives 847*96/2540 = 32.01, which is 32 pixels again.
LONG toHimetric(LONG pixels, int axis) { return MulDiv(pixels, kHimetricPerInch, screenDpi(axis)); }
LONG toPixels(LONG himetric, int axis) { return MulDiv(himetric, screenDpi(axis), kHimetricPerInch); }

// One object answers both IPicture and IPictureDisp. The dispatch side reports the same fields as
// the IPicture getters. The constructor turns the pixel size into HIMETRIC once, with the screen
// dpi of that moment.
class Picture final : public IPicture, public IDispatch {
 public:
  // Takes the handle; deletes it with the picture when `own`.
  Picture(SHORT type, UINT handle, HPALETTE palette, LONG widthPixels, LONG heightPixels, bool own)
      : type_(type), handle_(handle), palette_(palette), own_(own),
        width_(toHimetric(widthPixels, LOGPIXELSX)), height_(toHimetric(heightPixels, LOGPIXELSY)) {}

  // Holds the bytes the picture was read from, so that SaveAsFile can write them back unchanged;
  // OleLoadPicture calls it once a picture is made.
  void keepBytes(std::vector<BYTE> bytes) { original_ = std::move(bytes); }

  // Both bases derive from IUnknown, so `this` is cast to each explicitly. IUnknown is answered
  // with the IPicture base so every query for it yields the same pointer, and IPictureDisp is
  // answered with the IDispatch base.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    IPicture* picture = this;
    IDispatch* dispatch = this;
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, picture}, {&IID_IPicture, picture},
                                               {&IID_IDispatch, dispatch}, {&IID_IPictureDisp, dispatch}});
  }
  KY_COM_REFCOUNT

  // --- IPicture ---
  HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* p) override { return p ? (*p = handle_, S_OK) : E_POINTER; }
  // The palette handle is narrowed to OLE_HANDLE through UINT_PTR, the same way the bitmap or icon
  // handle is stored.
  HRESULT STDMETHODCALLTYPE get_hPal(OLE_HANDLE* p) override {
    return p ? (*p = static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(palette_)), S_OK) : E_POINTER;
  }
  HRESULT STDMETHODCALLTYPE get_Type(SHORT* p) override { return p ? (*p = type_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* p) override { return p ? (*p = width_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* p) override { return p ? (*p = height_, S_OK) : E_POINTER; }
  // The destination is in hDC's units; the source rectangle is in HIMETRIC and converted to screen
  // pixels. Icons ignore the source rectangle, and the clip rectangle is ignored for every type.
  HRESULT STDMETHODCALLTYPE Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                   LPCRECT) override {
    if (!hDC) return E_INVALIDARG;
    if (type_ == PICTYPE_ICON)
      return DrawIconEx(hDC, x, y, handleAs<HICON>(), cx, cy, 0, nullptr, DI_NORMAL) ? S_OK : E_FAIL;
    // An empty picture draws nothing and succeeds; an uninitialized one, or any other type, gets
    // E_UNEXPECTED.
    if (type_ != PICTYPE_BITMAP) return type_ == PICTYPE_NONE ? S_OK : E_UNEXPECTED;
    // OLE measures the source from the bottom: the usual whole-picture call
    // passes ySrc = height and cySrc = -height.
    HDC memory = CreateCompatibleDC(hDC);
    if (!memory) return E_FAIL;
    HGDIOBJ old = SelectObject(memory, handleAs<HBITMAP>());
    // The source top is height_ - ySrc and its height is -cySrc. For a height_ of 847 with ySrc
    // 847 and cySrc -847, the top is 0 and the height is toPixels(847) = 32, so the bitmap is
    // copied right way up.
    const BOOL drawn = StretchBlt(hDC, x, y, cx, cy, memory, toPixels(xSrc, LOGPIXELSX),
                                  toPixels(height_ - ySrc, LOGPIXELSY), toPixels(cxSrc, LOGPIXELSX),
                                  toPixels(-cySrc, LOGPIXELSY), SRCCOPY);
    // Putting the old object back releases the picture's bitmap from the memory DC before that DC
    // is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    return drawn ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE set_hPal(OLE_HANDLE hPal) override {
    palette_ = reinterpret_cast<HPALETTE>(static_cast<UINT_PTR>(hPal));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CurDC(HDC* phDC) override { return phDC ? (*phDC = current_, S_OK) : E_POINTER; }
  // Only bitmaps can be selected. The DC recorded by the previous call and the bitmap handle are
  // handed out, and hDCIn becomes the DC that get_CurDC reports.
  HRESULT STDMETHODCALLTYPE SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) override {
    if (type_ != PICTYPE_BITMAP) return E_FAIL;
    if (!hDCIn || !SelectObject(hDCIn, handleAs<HBITMAP>())) return E_FAIL;
    if (phDCOut) *phDCOut = current_;
    if (phBmpOut) *phBmpOut = handle_;
    current_ = hDCIn;
    return S_OK;
  }
  // The flag is stored and reported only; SaveAsFile writes the kept bytes whatever its value.
  HRESULT STDMETHODCALLTYPE get_KeepOriginalFormat(BOOL* p) override { return p ? (*p = keep_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE put_KeepOriginalFormat(BOOL keep) override { return keep_ = keep, S_OK; }
  // Nothing is derived from the handle after construction, so there is nothing to refresh.
  HRESULT STDMETHODCALLTYPE PictureChanged() override { return S_OK; }
  // The bytes the picture was loaded from; a picture made from a handle has
  // none to give.
  HRESULT STDMETHODCALLTYPE SaveAsFile(LPSTREAM pStream, BOOL, LONG* pCbSize) override {
    if (!pStream) return E_POINTER;
    if (original_.empty()) return E_NOTIMPL;
    ULONG written = 0;
    const HRESULT hr = pStream->Write(original_.data(), static_cast<ULONG>(original_.size()), &written);
    if (pCbSize) *pCbSize = static_cast<LONG>(written);
    // A short write without an error still fails, with STG_E_WRITEFAULT. pCbSize receives the
    // count actually written either way.
    return FAILED(hr) ? hr : written == original_.size() ? S_OK : STG_E_WRITEFAULT;
  }
  // Only icons are marked transparent, since DrawIconEx draws them through their mask.
  HRESULT STDMETHODCALLTYPE get_Attributes(DWORD* p) override {
    return p ? (*p = type_ == PICTYPE_ICON ? PICTURE_TRANSPARENT : 0, S_OK) : E_POINTER;
  }

  // --- IDispatch (IPictureDisp) ---
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT* argErr) override;

 private:
  // The destructor is private, so the object ends only through Release. Unowned handles, and the
  // zero handle of empty and uninitialized pictures, are left alone; the palette is deleted only
  // along with an owned, nonzero handle.
  ~Picture() {
    if (!own_ || !handle_) return;
    if (type_ == PICTYPE_ICON) DestroyIcon(handleAs<HICON>());
    else DeleteObject(handleAs<HGDIOBJ>());
    if (palette_) DeleteObject(palette_);
  }
  template <class Handle>
  Handle handleAs() const {
    // handle_ is a 32-bit UINT; widening it through UINT_PTR yields the handle type asked for.
    return reinterpret_cast<Handle>(static_cast<UINT_PTR>(handle_));
  }

  win32::com::RefCount refs_;
  SHORT type_;
  UINT handle_;
  HPALETTE palette_;
  bool own_;
  // Stored in HIMETRIC, and converted back to pixels with the current screen dpi wherever Render
  // needs pixels.
  LONG width_, height_;
  BOOL keep_ = TRUE;
  // The DC that SelectPicture last put the bitmap into; null until then.
  HDC current_ = nullptr;
  // Empty for pictures made from handles, which makes SaveAsFile answer E_NOTIMPL.
  std::vector<BYTE> original_;
};

// These are the names late-bound callers can look up, with the IDs Invoke switches on. Render has
// an ID, but Invoke refuses to call it.
const struct {
  const char16_t* name;
  DISPID id;
} kPictureMembers[] = {{u"Handle", DISPID_PICT_HANDLE}, {u"hPal", DISPID_PICT_HPAL},     {u"Type", DISPID_PICT_TYPE},
                       {u"Width", DISPID_PICT_WIDTH},   {u"Height", DISPID_PICT_HEIGHT}, {u"Render", DISPID_PICT_RENDER}};

// Only ASCII letters are compared without case, so "HPAL" matches "hPal". Both strings must end
// together, so "Width2" does not match "Width".
bool sameNameIgnoringCase(const char16_t* a, const OLECHAR* b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

// Only names[0] is a member name. Later entries are argument names, and no member here takes any,
// so they get DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME while ids[0] is still filled.
HRESULT Picture::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    // Every slot is written, even for unknown names, so the caller never reads an unset ID.
    ids[i] = DISPID_UNKNOWN;
    for (const auto& member : kPictureMembers)
      if (i == 0 && names[i] && sameNameIgnoringCase(member.name, names[i])) ids[i] = member.id;
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

// A property put reaches only hPal, and gets reach the five properties. Method calls, Render
// included, fail with DISP_E_MEMBERNOTFOUND.
HRESULT Picture::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT* argErr) {
  if (flags & DISPATCH_PROPERTYPUT) {
    if (id != DISPID_PICT_HPAL) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    VariantInit(&v);
    // The argument is coerced to VT_I4, so a VT_I2 or a numeric string is accepted. On failure,
    // argument 0 is named as the culprit.
    if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, VT_I4))) {
      if (argErr) *argErr = 0;
      return DISP_E_TYPEMISMATCH;
    }
    return set_hPal(static_cast<OLE_HANDLE>(v.lVal));
  }
  // A caller that sends DISPATCH_METHOD together with DISPATCH_PROPERTYGET still gets through,
  // since only the get bit is tested.
  if (!(flags & DISPATCH_PROPERTYGET) || id == DISPID_PICT_RENDER) return DISP_E_MEMBERNOTFOUND;
  if (!result) return E_POINTER;
  VariantInit(result);
  result->vt = VT_I4;
  switch (id) {
    case DISPID_PICT_HANDLE: result->lVal = static_cast<LONG>(handle_); return S_OK;
    case DISPID_PICT_HPAL: result->lVal = static_cast<LONG>(reinterpret_cast<UINT_PTR>(palette_)); return S_OK;
    // Type alone is returned as VT_I2, matching its SHORT field; the other properties are VT_I4.
    case DISPID_PICT_TYPE: result->vt = VT_I2; result->iVal = type_; return S_OK;
    case DISPID_PICT_WIDTH: result->lVal = width_; return S_OK;
    case DISPID_PICT_HEIGHT: result->lVal = height_; return S_OK;
    // The result is reset to VT_EMPTY so a failed call leaves no VT_I4 behind.
    default: result->vt = VT_EMPTY; return DISP_E_MEMBERNOTFOUND;
  }
}

// Keeps the low 32 bits of a handle, the width of OLE_HANDLE and of Picture::handle_.
UINT handleValue(const void* handle) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(handle)); }

// A bitmap file's bytes as a picture; null when they are no bitmap file.
Picture* bitmapPicture(const std::vector<BYTE>& bytes) {
  win32::gdi::MemoryDibSource source(bytes.data(), bytes.size());
  // The bitmap file is read from memory into a packed DIB in a global block; null means the bytes
  // were not a bitmap file it accepts.
  HGLOBAL dib = win32::gdi::readBitmapFile(source, win32::gdi::kBitmapCoreHeader | win32::gdi::kBitmapBitFields);
  if (!dib) return nullptr;
  const void* header = GlobalLock(dib);
  // The palette is made first because the conversion to a bitmap is given it. The global block is
  // freed once the bitmap and its size are taken.
  HPALETTE palette = win32::gdi::createPackedDibPalette(header);
  HBITMAP bitmap = win32::gdi::packedDibToBitmap(header, palette);
  const LONG width = win32::gdi::packedDibWidth(header), height = win32::gdi::packedDibHeight(header);
  GlobalUnlock(dib);
  GlobalFree(dib);
  if (!bitmap) {
    // No Picture takes the palette on this path, so it is deleted here.
    if (palette) DeleteObject(palette);
    return nullptr;
  }
  // A negative DIB height means the rows are stored top-down; only its magnitude is the picture's
  // height. The Picture owns both the bitmap and the palette.
  return new Picture(PICTYPE_BITMAP, handleValue(bitmap), palette, width, height < 0 ? -height : height, true);
}

// An icon file (its first image) as a picture; null when it is none. Every
// entry is checked against the file's length before it is used.
Picture* iconPicture(const std::vector<BYTE>& bytes) {
  // An icon file starts with a 6-byte header (reserved 0, type 1, image count), followed by
  // 16-byte directory entries, so at least the first entry must be present.
  if (bytes.size() < 6 + 16) return nullptr;
  // Values are little-endian: the bytes 0x01 0x00 read as the word 1.
  auto word = [&](size_t at) { return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8); };
  auto dword = [&](size_t at) { return static_cast<DWORD>(word(at) | static_cast<DWORD>(word(at + 2)) << 16); };
  if (word(0) != 0 || word(2) != 1 || word(4) == 0) return nullptr;
  // In the first entry, the image's byte size sits at entry offset 8 and its file offset at entry
  // offset 12, that is, at file offsets 14 and 18.
  const DWORD size = dword(6 + 8), offset = dword(6 + 12);
  // The offset is checked first so that bytes.size() - offset cannot wrap. A 100-byte file with
  // offset 90 allows a size of at most 10.
  if (offset > bytes.size() || size > bytes.size() - offset || size == 0) return nullptr;
  // In the directory, a width or height byte of 0 stands for 256.
  const int width = bytes[6] ? bytes[6] : 256, height = bytes[7] ? bytes[7] : 256;
  // TRUE asks for an icon rather than a cursor, at the size the directory gives.
  HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(bytes.data() + offset), size, TRUE, 0x00030000, width, height,
                                        0);
  if (!icon) return nullptr;
  return new Picture(PICTYPE_ICON, handleValue(icon), nullptr, width, height, true);
}

// A temporary file that is deleted with this object.
class TemporaryFile {
 public:
  // GetTempFileNameA with a unique value of 0 creates an empty file under a new name. On any
  // failure path_ stays empty, and callers must check for that.
  TemporaryFile() {
    char folder[MAX_PATH + 1] = "";
    char name[MAX_PATH + 1] = "";
    if (GetTempPathA(sizeof folder, folder) && GetTempFileNameA(folder, "kyp", 0, name)) path_ = name;
  }
  // Copying is forbidden so that each file is deleted exactly once.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) DeleteFileA(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool writeWhole(const std::string& path, const std::vector<BYTE>& bytes) {
  // CREATE_ALWAYS overwrites the empty file GetTempFileNameA made. No sharing is allowed while
  // writing.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as a failure.
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

bool readWhole(const std::string& path, std::vector<BYTE>* bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  // INVALID_FILE_SIZE marks an error in GetFileSize; only a complete read counts as success.
  bool ok = size != INVALID_FILE_SIZE;
  if (ok) {
    bytes->resize(size);
    DWORD got = 0;
    ok = ReadFile(file, bytes->data(), size, &got, nullptr) && got == size;
  }
  CloseHandle(file);
  return ok;
}

// The image in any format the image library reads, as a bitmap file's
// bytes; false when the library is missing or does not read the data.
bool convertThroughImageLibrary(const std::vector<BYTE>& bytes, std::vector<BYTE>* bitmapFile) {
  // The library is loaded on each call and freed at the end. The inner block deletes both
  // temporary files before FreeLibrary runs.
  HMODULE library = LoadLibraryA("PVW32Cnv.DLL");
  if (!library) return false;
  // The entry points are found by ordinal; if either is missing, conversion fails.
  auto open = reinterpret_cast<PVCNV_OPENPROC>(
      reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(PVCNV_ORDINAL_OPEN))));
  auto write = reinterpret_cast<PVCNV_WRITEPROC>(
      reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(PVCNV_ORDINAL_WRITE))));
  bool converted = false;
  {
    TemporaryFile source, target;
    // The library works on file paths, so the input goes through one temporary file and the output
    // comes back through another.
    if (open && write && !source.path().empty() && !target.path().empty() && writeWhole(source.path(), bytes)) {
      PVCNV_IMAGEINFO info{};
      HANDLE image = nullptr;
      if (open(&image, source.path().c_str(), &info, PVCNV_INFO_SIZE) == PVCNV_OK) {
        PVCNV_WRITEOPTIONS options{};
        options.size = PVCNV_OPTIONS_SIZE;
        options.target = PVCNV_OPTIONS_BITMAP;
        // Success needs both the library's write and a full read of the file it wrote.
        converted = write(image, target.path().c_str(), &options, 0, 0, 0) == PVCNV_OK &&
                    readWhole(target.path(), bitmapFile);
      }
    }
  }
  FreeLibrary(library);
  return converted;
}

// lSize bytes of the stream, or all of it to the end for 0.
HRESULT readStream(IStream* stream, LONG size, std::vector<BYTE>* bytes) {
  if (size < 0) return E_INVALIDARG;
  if (size == 0) {
    STATSTG stat{};
    LARGE_INTEGER zero{};
    ULARGE_INTEGER here{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &here)))
      return E_FAIL;
    // A position past the end of the stream is a failure rather than an empty read.
    if (stat.cbSize.QuadPart < here.QuadPart || stat.cbSize.QuadPart - here.QuadPart > 0x7FFFFFFF) return E_FAIL;
    size = static_cast<LONG>(stat.cbSize.QuadPart - here.QuadPart);
  }
  bytes->resize(static_cast<size_t>(size));
  ULONG got = 0;
  // With nothing left to read, Read is not called and the result is empty.
  const HRESULT hr = size ? stream->Read(bytes->data(), static_cast<ULONG>(size), &got) : S_OK;
  if (FAILED(hr)) return hr;
  bytes->resize(got);
  return S_OK;
}

}  // namespace

// The format is chosen from the first bytes: "BM" is a bitmap file, 00 00 01 00 an icon file, and
// anything else goes through the image library and is read as the bitmap it writes. The run-mode
// argument is ignored. Any failure to make a picture gives CTL_E_INVALIDPICTURE.
extern "C" HRESULT STDAPICALLTYPE OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL, REFIID riid, LPVOID* lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  if (!lpstream) return E_POINTER;
  std::vector<BYTE> bytes;
  if (const HRESULT hr = readStream(lpstream, lSize, &bytes); FAILED(hr)) return hr;
  Picture* picture = nullptr;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    picture = bitmapPicture(bytes);
  } else if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0) {
    picture = iconPicture(bytes);
  } else {
    std::vector<BYTE> bitmapFile;
    if (convertThroughImageLibrary(bytes, &bitmapFile)) picture = bitmapPicture(bitmapFile);
  }
  if (!picture) return CTL_E_INVALIDPICTURE;
  // The bytes read from the stream are kept, not the converted bitmap, so SaveAsFile writes the
  // image in its first format.
  picture->keepBytes(std::move(bytes));
  const HRESULT hr = picture->QueryInterface(riid, lplpvObj);
  // Release drops the reference held since creation, so the picture lives on only through what
  // QueryInterface handed out; if riid is not answered, nothing keeps it.
  picture->Release();
  return hr;
}

// No description gives an uninitialized picture. cbSizeofstruct must cover at least the size and
// type fields. fOwn decides whether the handle is deleted with the picture; empty and
// uninitialized pictures own nothing.
extern "C" HRESULT STDAPICALLTYPE OleCreatePictureIndirect(LPPICTDESC lpPictDesc, REFIID riid, BOOL fOwn,
                                                           LPVOID* lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  Picture* picture = nullptr;
  if (!lpPictDesc) {
    picture = new Picture(PICTYPE_UNINITIALIZED, 0, nullptr, 0, 0, false);
  } else if (lpPictDesc->cbSizeofstruct < sizeof(UINT) * 2) {
    return E_INVALIDARG;
  } else if (lpPictDesc->picType == PICTYPE_BITMAP) {
    BITMAP info{};
    // A handle that GetObjectA cannot describe as a bitmap is rejected.
    if (!GetObjectA(lpPictDesc->bmp.hbitmap, sizeof info, &info)) return E_INVALIDARG;
    // The palette given is stored as is; with fOwn it is deleted together with the bitmap.
    picture = new Picture(PICTYPE_BITMAP, handleValue(lpPictDesc->bmp.hbitmap), lpPictDesc->bmp.hpal, info.bmWidth,
                          info.bmHeight, fOwn != FALSE);
  } else if (lpPictDesc->picType == PICTYPE_ICON) {
    ICONINFO info{};
    if (!GetIconInfo(lpPictDesc->icon.hicon, &info)) return E_INVALIDARG;
    BITMAP mask{};
    // A monochrome icon has no colour bitmap, and its mask stacks the AND and XOR masks, so a
    // 32x32 icon has a 32x64 mask and gets height 32.
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    const LONG height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    // GetIconInfo hands over these bitmaps to the caller, so they are deleted once the size is
    // read.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    picture = new Picture(PICTYPE_ICON, handleValue(lpPictDesc->icon.hicon), nullptr, mask.bmWidth, height,
                          fOwn != FALSE);
  } else if (lpPictDesc->picType == static_cast<UINT>(PICTYPE_NONE)) {
    picture = new Picture(PICTYPE_NONE, 0, nullptr, 0, 0, false);
  } else {
    return E_INVALIDARG;  // metafiles are not offered
  }
  const HRESULT hr = picture->QueryInterface(riid, lplpvObj);
  picture->Release();
  return hr;
}
