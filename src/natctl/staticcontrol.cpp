// The native static and picture field: creation by kind, private messages,
// owner-drawn lines, frames and captions, and pictures from files.
#include "staticcontrol.h"

#include <commdlg.h>
#include <enhmetafile.h>
#include <pvw32cnv.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "natbutton.h"
#include "drawing.h"
#include "markup.h"
#include "editcommon.h"
#include "natctlmessages.h"
#include "imageconvert.h"

namespace {

// Mask for the static's type in its low five style bits; every change of type clears these bits
// before setting the new type, so the other style bits survive.
constexpr DWORD kTypeMask = 0x1F;
// Notification sent on WM_KILLFOCUS when imagePath differs from the folder recorded on
// WM_SETFOCUS.
constexpr int kPathChanged = 0x606;
// Compared with the first four bytes of a .wmf file; a match means that loadWindowsMetafile passes
// over the first kPlaceableHeader bytes.
constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeader = 22;
// Upper limit for a .wmf read into memory (64 << 20 bytes); a larger file leaves the buffer empty,
// and the load then fails.
constexpr DWORD kLargestMetafile = 64u << 20;

// What the chooser offers is exactly what a picture field can show.
constexpr const char* kSupported[] = {".iff", ".gif", ".cdr", ".lbm", ".img", ".ico", ".pic", ".png", ".ras",
                                      ".tif", ".tiff", ".emf", ".wmf", ".bmp", ".dib", ".wpg", ".pcx"};
// Description and pattern pairs separated by '|'. ChoosePicture turns each '|' into a NUL, so the
// closing "||" and the array's own terminator end the list with the double NUL the open-file
// dialog expects.
constexpr char kChooserFilter[] =
    "All files (*.*)|*.*|Amiga (*.iff)|*.iff|CompuServe Graphics Interchange (*.gif)|*.gif|CorelDraw Drawing "
    "(*.cdr)|*.cdr|Delux Paint (*.lbm)|*.lbm|GEM Paint (*.img)|*.img|Icon Files(*.ico)|*.ico|PC Paint "
    "(*.pic)|*.pic|Portable Network Graphics (*.png)|*.png|Sun Raster Image (*.ras)|*.ras|Tagged Image File Format "
    "(*.tif;*.tiff)|*.tif;*.tiff|Windows Enhanced Meta File (*.emf)|*.emf|Windows Meta File (*.wmf)|*.wmf|Windows or "
    "OS/2 Bitmap (*.bmp)|*.bmp|Windows or OS/2 DIB (*.dib)|*.dib|WordPerfect bitmap (*.wpg)|*.wpg|ZSoft Paintbrush "
    "(*.pcx)|*.pcx||";

// The chooser's filter index is kept in a function-local static, so every control reopens the
// dialog on the last filter chosen; 1 is the first pair, All files.
int& chooserFilterIndex() {
  static int index = 1;
  return index;
}

// Returns the last dot and what follows it, or empty when there is no dot or the last backslash
// comes after it. For example, "pic.PNG" gives ".PNG" and "C:\\a.b\\pic" gives empty. Forward
// slashes are not checked.
std::string extensionOf(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '\\');
  if (!dot || (slash && slash > dot)) return {};
  return dot;
}

// Case-insensitive comparison, so ".BMP" matches ".bmp".
bool is(const std::string& extension, const char* wanted) { return lstrcmpiA(extension.c_str(), wanted) == 0; }

// The text static types that carry an alignment, and the kind of each
// (0 left, 1 centre, 2 right).
bool isAlignmentType(DWORD type) { return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT; }
// Any type other than SS_LEFT or SS_RIGHT gives 1, so unexpected types read as centred.
int alignmentOfType(DWORD type) { return type == SS_LEFT ? 0 : type == SS_RIGHT ? 2 : 1; }

// The folder of a path (without its last separator).
std::string folderOf(const std::string& path) {
  // Either kind of slash counts as a separator: "C:\\pics\\a.bmp" gives "C:\\pics", and a bare
  // name gives empty.
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

// True only when the extension matches an entry of kSupported, ignoring case. A null name, a name
// without an extension, or a dot that sits only in a folder name all give false.
bool SupportedImageFile(const char* name) {
  if (!name) return false;
  const std::string extension = extensionOf(name);
  for (const char* supported : kSupported)
    if (is(extension, supported)) return true;
  return false;
}

// The window's image, if any, is released with the object, not only on WM_DESTROY.
KyGUICStaticControlImp::~KyGUICStaticControlImp() { releaseImage(); }

// The generic style and creation geometry are stored first: setImage later sizes metafiles to
// creationRect, and the image loaders use both instances.
BOOL KyGUICStaticControlImp::CreateControl(const KyNativeCreate& args) {
  genericStyle = args.style;
  creationRect = RECT{args.x, args.y, args.x + args.width, args.y + args.height};
  firstInstance = args.instance;
  secondInstance = args.secondInstance;
  DWORD style = args.style, exStyle = args.exStyle;
  std::string name = args.windowName ? args.windowName : "";
  // Class names containing "Stat" take the text, frame and line path; any other class becomes a
  // picture field, which is kind 3.
  const bool staticClass = args.className && std::strstr(args.className, "Stat");
  if (staticClass) {
    // Tests run from the widest pattern down. Both 0x5 bits give kind 5 before the lone 0x4 test
    // can claim it, and both 0x3 bits give kind 3 before the 0x2 and 0x1 tests.
    if (HasAllBits(style, 0x5)) staticKind = 5;
    else if (style & 0x4) staticKind = 4;
    else if (HasAllBits(style, 0x3)) staticKind = 3;
    else {
      // Kinds 0 to 2 clip their siblings. Kind 2 loses its name, and WM_SETTEXT later refuses it a
      // caption too.
      style |= WS_CLIPSIBLINGS;
      staticKind = (style & 0x2) ? 2 : (style & 0x1) ? 1 : 0;
      if (staticKind == 2) name.clear();
    }
    // Generic 0x200 is kept out of the native style but remembered. It makes KYM_SETBKCOLOR on a
    // kind-1 static take the colour from NKM_PARENTCOLOR.
    if (style & 0x200) {
      style &= ~0x200u;
      parentColorFlag = true;
    }
    // Alignment is centred unless generic 0x40 asks for left or 0x80 for right. When both are set,
    // 0x40 wins, and 0x80 then stays in the style.
    DWORD alignment = SS_CENTER;
    if (style & 0x40) style &= ~0x40u, alignment = SS_LEFT;
    else if (style & 0x80) style &= ~0x80u, alignment = SS_RIGHT;
    alignmentKind = alignmentOfType(alignment);
    // Kinds 4 and 5 are the lines.
    const bool line = staticKind >= 4;
    // Border patterns in priority order: the first entry whose bits are all present is cleared and
    // wins. Lines and other statics read some bits differently; for example, 0x20 gives border 2
    // on a line but 4 on a text static, and 4 on a text static makes drawItem draw an etched
    // frame. 0x800010 is tried before its parts 0x10 and 0x800000.
    static constexpr struct {
      DWORD bits;
      int lineKind, otherKind;
    } kBorders[] = {{0x100, 2, 2}, {0x800010, 3, 3}, {0x20, 2, 4}, {0x10, 4, 2}, {0x800000, 1, 1}};
    for (const auto& border : kBorders)
      if (HasAllBits(style, border.bits)) {
        style &= ~border.bits;
        borderKind = line ? border.lineKind : border.otherKind;
        break;
      }
    // The low three type bits are replaced by the alignment type, plus owner-draw for lines or the
    // bitmap type for kind 3; lines get their type forced again further down.
    style &= ~0x7u;
    style |= alignment | (line ? SS_OWNERDRAW : staticKind == 3 ? SS_BITMAP : 0);
  } else {
    alignmentKind = 1;  // an image is centred
    // Generic 0x4000 makes setImage resize the window to each bitmap or icon. 0x400 is stored in
    // focusColors. Both are then stripped from the native style with 0x80 and 0x8000.
    sizeToImage = (style & 0x4000) != 0;
    focusColors = (style & 0x400) != 0;
    style &= ~(0x80u | 0x8000u | 0x4000u | 0x400u);
    // SS_NOTIFY lets the static receive mouse input, which the click and double-click handling in
    // ownMessage needs. WS_TABSTOP lets the field take the focus.
    style |= WS_TABSTOP | SS_BITMAP | SS_CENTERIMAGE | SS_NOTIFY;
    if (exStyle & WS_EX_CLIENTEDGE) exStyle |= WS_EX_STATICEDGE;
    // Only when both bits of 0x800200 are present is a dialog frame added.
    if (HasAllBits(exStyle, 0x800200)) exStyle |= WS_EX_DLGMODALFRAME;
    staticKind = 3;
  }
  // For bitmap types the picture file comes from the window name: take the part after the last ']'
  // and drop its first character. For example, "[x];face.ico" gives "face.ico". A file ending in
  // "ICO" (any case) makes the static an icon type.
  if ((style & kTypeMask) == SS_BITMAP) {
    const size_t bracket = name.rfind(']');
    const std::string after = bracket == std::string::npos ? name : name.substr(bracket + 1);
    pictureFile = after.empty() ? after : after.substr(1);
    if (pictureFile.size() >= 3 && lstrcmpiA(pictureFile.c_str() + pictureFile.size() - 3, "ICO") == 0)
      style = (style & ~kTypeMask) | SS_ICON;
  }
  // Lines drop frames and WS_BORDER because drawItem paints them; kind 1 is owner-drawn so
  // drawItem draws its caption.
  if (staticKind >= 4) {
    exStyle &= ~(WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME);
    style = (style & ~(kTypeMask | WS_BORDER)) | SS_OWNERDRAW;
  } else if (staticKind == 1) {
    style = (style & ~kTypeMask) | SS_OWNERDRAW;
  }
  // A dialog frame together with a client edge removes both and makes the static owner-drawn,
  // whatever its kind.
  if (HasAllBits(exStyle, WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE)) {
    exStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE);
    style = (style & ~kTypeMask) | SS_OWNERDRAW;
  }
  // Picture types are created with empty text, so the file name never shows as a caption.
  const char* text = (style & kTypeMask) == SS_BITMAP || (style & kTypeMask) == SS_ICON ? "" : name.c_str();
  if (!CreateEx(exStyle, "STATIC", text, style, args.x, args.y, args.width, args.height, args.parent, args.id,
                args.param))
    return FALSE;
  // Known only after creation. A kind-1 static inside a popup parent does not draw its caption
  // during WM_ERASEBKGND.
  if (staticKind == 1) popupParent = args.parent && (::GetWindowLongA(args.parent, GWL_STYLE) & WS_POPUP) != 0;
  // The picture loads only after the window exists, because setImage sends its messages to m_hWnd.
  if (!pictureFile.empty()) LoadPicture(pictureFile.c_str());
  return TRUE;
}

// Unlike CreateControl, one mapping serves every kind: 0x800010 gives 3, 0x20 gives 4, 0x100 or a
// lone 0x10 gives 2, and a lone 0x800000 gives 1. The window always becomes owner-drawn without
// WS_BORDER, and its extended style loses the bits in 0x20201 before the repaint.
void KyGUICStaticControlImp::ApplyBorderStyle(DWORD generic) {
  borderKind = HasAllBits(generic, 0x800010) ? 3 : (generic & 0x20) ? 4 : (generic & (0x100 | 0x10)) ? 2
             : (generic & 0x800000) ? 1 : 0;
  SetWindowLongA(m_hWnd, GWL_STYLE, (GetStyle() & ~(WS_BORDER | kTypeMask)) | SS_OWNERDRAW);
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, GetWindowLongA(m_hWnd, GWL_EXSTYLE) & ~0x20201);
  Repaint();
}

void KyGUICStaticControlImp::setType(DWORD type) {
  // Only the type bits change; for example, switching to SS_ICON keeps WS_BORDER and the
  // alignment-independent bits.
  SetWindowLongA(m_hWnd, GWL_STYLE, (GetStyle() & ~kTypeMask) | type);
}

// A handle that ReleaseImage does not take back is deleted by kind. Resetting image makes a second
// call, as from WM_DESTROY and then the destructor, do nothing.
void KyGUICStaticControlImp::releaseImage() {
  if (!image.handle) return;
  if (!ReleaseImage(image.handle)) DeleteImage(image.kind, image.handle);
  image = NativeImage{};
}

// Takes over loaded after the previous image is freed. The type is set before the handle is sent,
// because a static accepts STM_SETIMAGE only for the matching type.
void KyGUICStaticControlImp::setImage(const NativeImage& loaded) {
  releaseImage();
  image = loaded;
  if (loaded.kind == kNativeMetafile) {
    // A metafile is drawn over the whole control: it takes the creation
    // rectangle whatever its own size.
    setType(SS_ENHMETAFILE);
    SetWindowPos(nullptr, 0, 0, creationRect.right - creationRect.left, creationRect.bottom - creationRect.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Standard(STM_SETIMAGE, IMAGE_ENHMETAFILE, reinterpret_cast<LPARAM>(loaded.handle));
    return;
  }
  const bool icon = loaded.kind == kNativeIcon;
  setType(icon ? SS_ICON : SS_BITMAP);
  // Only bitmaps are centred within the control; icons keep the icon type's own placement.
  if (!icon) SetWindowLongA(m_hWnd, GWL_STYLE, GetStyle() | SS_CENTERIMAGE);
  // With generic 0x4000, the window is sized to the bitmap or icon reported by the loader.
  if (sizeToImage) SetWindowPos(nullptr, 0, 0, loaded.width, loaded.height, SWP_NOMOVE | SWP_NOZORDER);
  // Icons go by STM_SETICON with the handle in wParam; bitmaps go by STM_SETIMAGE with
  // IMAGE_BITMAP in wParam and the handle in lParam.
  Standard(icon ? STM_SETICON : STM_SETIMAGE, icon ? reinterpret_cast<WPARAM>(loaded.handle) : IMAGE_BITMAP,
           icon ? 0 : reinterpret_cast<LPARAM>(loaded.handle));
}

// Returns TRUE only after the new image is set and pictureFile updated; on any failure the current
// image stays.
BOOL KyGUICStaticControlImp::LoadPicture(const char* file) {
  if (!file || !*file) return FALSE;
  std::string name = file;
  std::string extension = extensionOf(file);
  const bool known = is(extension, ".bmp") || is(extension, ".ico") || is(extension, ".wmf") ||
                     is(extension, ".dib") || is(extension, ".emf");
  // Every name in the known list is also supported, so only unsupported names are rewritten, e.g.
  // "photo.jpg" or "photo" to "photo.bmp".
  if (!SupportedImageFile(file) && !known) {
    // A name without a known extension is a bitmap of that base name.
    name = (extension.empty() ? name : name.substr(0, name.size() - extension.size())) + ".bmp";
    extension = ".bmp";
  }
  // Windows metafiles bypass the loaders entirely.
  if (is(extension, ".wmf")) return loadWindowsMetafile(name.c_str());
  const int kind = is(extension, ".ico") ? kNativeIcon : is(extension, ".emf") ? kNativeMetafile : kNativeBitmap;
  NativeImage loaded;
  // Bitmaps and icons are read by the layer's loader; other formats are
  // converted into a bitmap file first.
  const bool readable = kind != kNativeBitmap || is(extension, ".bmp") || is(extension, ".dib");
  if (readable ? AcquireImage(kind, firstInstance, secondInstance, name.c_str(), &loaded)
               : convertImage(name.c_str(), &loaded)) {
    setImage(loaded);
    pictureFile = name;
    return TRUE;
  }
  if (!readable || kind == kNativeMetafile) return FALSE;  // the conversion has told the user
  // A failed bitmap or icon load writes its message at (100,100) on the control's own window DC,
  // not in a message box.
  if (HDC dc = ::GetDC(m_hWnd)) {
    const char* failure = kind == kNativeIcon ? "LoadIcon Failed" : "LoadBitmap Failed";
    TextOutA(dc, 100, 100, failure, static_cast<int>(std::strlen(failure)));
    ::ReleaseDC(m_hWnd, dc);
  }
  return FALSE;
}

// The file's records made an enhanced metafile of the control's own (not
// cached). Most .wmf files begin with a 22-byte placeable header that the
// conversion refuses: it is passed over here, so such files show too.
BOOL KyGUICStaticControlImp::loadWindowsMetafile(const char* file) {
  // Read-only open, shared with other readers; a missing or locked file fails at once.
  HANDLE opened = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return FALSE;
  std::vector<BYTE> bytes;
  const DWORD size = GetFileSize(opened, nullptr);
  DWORD done = 0;
  // An unknown size, or one over kLargestMetafile, leaves bytes empty. A short or failed read
  // empties it, and empty bytes fail below.
  if (size != INVALID_FILE_SIZE && size <= kLargestMetafile) {
    bytes.resize(size);
    if (size && (!ReadFile(opened, bytes.data(), size, &done, nullptr) || done != size)) bytes.clear();
  }
  CloseHandle(opened);
  size_t skip = 0;
  DWORD key = 0;
  // key stays 0 for files under four bytes. The header is passed over only when it fits; for
  // example, a 1000-byte placeable file hands 978 bytes to the conversion.
  if (bytes.size() >= 4) std::memcpy(&key, bytes.data(), 4);
  if (key == kPlaceableKey && bytes.size() >= kPlaceableHeader) skip = kPlaceableHeader;
  const METAFILEPICT picture{MM_TEXT, 0, 0, nullptr};
  // bytes.size() > skip keeps an empty or header-only file from reaching SetWinMetaFileBits.
  HENHMETAFILE metafile =
      bytes.size() > skip ? SetWinMetaFileBits(static_cast<UINT>(bytes.size() - skip), bytes.data() + skip, nullptr,
                                               &picture)
                          : nullptr;
  if (!metafile) return FALSE;
  NativeImage loaded;
  loaded.kind = kNativeMetafile;
  loaded.handle = metafile;
  setImage(loaded);
  pictureFile = file;
  return TRUE;
}

BOOL KyGUICStaticControlImp::convertImage(const char* file, NativeImage* image) {
  // A temporary name of this conversion's own (GetTempFileNameA makes the
  // file), so that controls and processes converting files of one base
  // name at once never read each other's bitmap.
  char folder[MAX_PATH] = {}, target[MAX_PATH] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  // GetTempPathA returns the needed length when the buffer is too small, so a length at or over
  // the buffer size counts as failure, as does no unique name.
  if (length == 0 || length >= sizeof folder || !GetTempFileNameA(folder, "kyn", 0, target)) return FALSE;
  // A result of 0 is success. Only positive results are shown with the viewer library's own text
  // below.
  const int result = HCtlConvertImage(file, target, "PVW32.DLL");
  if (result == 0) {
    image->kind = kNativeBitmap;
    // The bitmap is read from the converted file before the file is deleted. Width and height stay
    // 0 if the load failed.
    image->handle = LoadImageA(nullptr, target, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    BITMAP info{};
    if (image->handle) GetObjectA(image->handle, sizeof info, &info);
    image->width = info.bmWidth;
    image->height = info.bmHeight;
  }
  // The temporary file is removed on success and failure alike.
  DeleteFileA(target);
  if (result == 0 && image->handle) return TRUE;
  // The viewer library tells what went wrong; without it, this control.
  HMODULE viewer = result > 0 ? LoadLibraryA("PVW32.DLL") : nullptr;
  auto message = viewer ? reinterpret_cast<PVW32_MESSAGEPROC>(reinterpret_cast<void*>(
                              GetProcAddress(viewer, MAKEINTRESOURCEA(PVW32_ORDINAL_MESSAGE))))
                        : nullptr;
  if (message) {
    message(result, "Warning", MB_ICONEXCLAMATION);
  } else {
    char text[MAX_PATH + 64];
    // The fallback message names the file and the numeric result, truncated to fit the buffer.
    std::snprintf(text, sizeof text, "'%s' could not be converted (error %d).", file, result);
    ::MessageBoxA(m_hWnd, text, "Warning", MB_ICONEXCLAMATION);
  }
  if (viewer) FreeLibrary(viewer);
  return FALSE;
}

BOOL KyGUICStaticControlImp::ChoosePicture() {
  // The copy includes the array's terminating NUL, so the converted list ends with two NULs.
  std::vector<char> filter(kChooserFilter, kChooserFilter + sizeof kChooserFilter);
  for (char& c : filter)
    if (c == '|') c = '\0';
  for (;;) {
    char file[MAX_PATH] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = filter.data();
    dialog.nFilterIndex = static_cast<DWORD>(chooserFilterIndex());
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    // The dialog opens in the folder of the last picture loaded through it or KYM_SETDATA; an
    // empty imagePath leaves the choice to the dialog.
    dialog.lpstrInitialDir = imagePath.c_str();
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOLONGNAMES;
    const BOOL chosen = GetOpenFileNameA(&dialog);
    // The filter index is saved even on cancel, so the next dialog reopens on it.
    chooserFilterIndex() = static_cast<int>(dialog.nFilterIndex);
    if (!chosen) return FALSE;
    // An unsupported choice reopens the dialog after the warning instead of failing.
    if (!SupportedImageFile(file)) {
      ::MessageBoxA(m_hWnd, "Unsupported file format", "Warning", MB_ICONEXCLAMATION);
      continue;
    }
    // The folder is recorded only after a successful load; WM_KILLFOCUS compares it with the one
    // saved on WM_SETFOCUS.
    if (!LoadPicture(file)) return FALSE;
    imagePath = folderOf(file);
    return TRUE;
  }
}

BOOL KyGUICStaticControlImp::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Every WM_DRAWITEM that carries a DRAWITEMSTRUCT is drawn here and reported handled; all other
  // notifications go to the base class.
  if (message == WM_DRAWITEM && lParam) {
    drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return KyNativeWindow<CStatic>::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT KyGUICStaticControlImp::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  // Three raw message numbers are renamed before dispatch, so everything below sees only the named
  // messages.
  static constexpr struct {
    UINT from, to;
  } kAliases[] = {{1427, KYM_SETBKCOLOR}, {1428, KYM_GETTEXTCOLOR}, {1429, NKM_SETTEXTCOLOR}};
  for (const auto& alias : kAliases)
    if (message == alias.from) message = alias.to;
  // The context menu is swallowed, so right-clicking shows nothing.
  if (message == WM_CONTEXTMENU) return 0;
  if (message == KYM_SETBKCOLOR) {
    // A group with the parent's colour keeps it; the static's own otherwise.
    background = staticKind == 1 && parentColorFlag ? parentColor
                 : lParam == -1                    ? 0x80000000u | COLOR_WINDOW
                                                   : static_cast<COLORREF>(lParam);
    // The brush is rebuilt so that drawItem, drawCaption and paintTransparent fill with the new
    // colour.
    RebuildBrush();
    return Standard(message, wParam, lParam);
  }
  LRESULT result = 0;
  // Messages the common handler accepts never reach ownMessage.
  if (HandleCommonMessage(message, wParam, lParam, &result)) return result;
  return ownMessage(message, wParam, lParam);
}

LRESULT KyGUICStaticControlImp::ownMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A null or empty name goes to the default handling. An unsupported name warns and returns 0.
    // A failed load returns 0 without changing imagePath, and success returns 1.
    case KYM_SETDATA: {
      const char* name = reinterpret_cast<const char*>(lParam);
      if (!name || !*name) return Standard(message, wParam, lParam);
      if (!SupportedImageFile(name)) {
        const std::string text = std::string("'") + name + "' is an invalid image file name or image file format.";
        ::MessageBoxA(m_hWnd, text.c_str(), "Warning: Unable to load image file into picture field.", MB_OK);
        return 0;
      }
      if (!LoadPicture(name)) return 0;
      imagePath = folderOf(name);
      return 1;
    }
    // The edit-style requests are passed on as their EM_ and WM_SETFOCUS counterparts.
    case KYM_EDITGETRECT: return Standard(EM_GETRECT, wParam, lParam);
    case KYM_EDITSETRECT: return Standard(EM_SETRECT, wParam, lParam);
    case KYM_EDITINSERTTEXT: return Standard(EM_REPLACESEL, wParam, lParam);
    case KYM_EDITREFOCUS: return Standard(WM_SETFOCUS, wParam, lParam);
    // 1076 sets the colour that WM_PAINT leaves transparent. A value of 0 turns transparent
    // painting off, so pure black cannot be chosen.
    case 1076: transparent = static_cast<COLORREF>(lParam); return Standard(message, wParam, lParam);
    case NKM_PARENTCOLOR:
      // Stored only for statics created with generic 0x200; -1 stores COLOR_MENU with the high bit
      // set.
      if (parentColorFlag) parentColor = lParam == -1 ? 0x80000000u | COLOR_MENU : static_cast<COLORREF>(lParam);
      return 0;
    case KYM_STATGETALIGN: return alignmentKind;
    case KYM_STATSETALIGN: {
      // wParam 0 means left and 2 means right; anything else is centred. For example, wParam 7
      // gives SS_CENTER and kind 1.
      const DWORD alignment = wParam == 0 ? SS_LEFT : wParam == 2 ? SS_RIGHT : SS_CENTER;
      alignmentKind = alignmentOfType(alignment);
      // A static that draws itself (group, bordered text, line) keeps its
      // type: its drawing reads the alignment kind.
      if (isAlignmentType(GetStyle() & kTypeMask)) setType(alignment);
      Repaint();
      return 1;
    }
    case KYM_STATGETBKCOLOR: return static_cast<LRESULT>(background);
    case KYM_STATGETPICTURE: {
      // Answers by the current type; statics of other types return 0.
      const DWORD type = GetStyle() & kTypeMask;
      if (type == SS_BITMAP) return Standard(STM_GETIMAGE, IMAGE_BITMAP, 0);
      if (type == SS_ICON) return Standard(STM_GETICON, 0, 0);
      if (type == SS_ENHMETAFILE) return Standard(STM_GETIMAGE, IMAGE_ENHMETAFILE, 0);
      return 0;
    }
    case KYM_STATSETPICTURE: {
      // The handle travels whole in wParam (a handle is pointer-sized); the
      // kind in lParam's high word, as the custom static takes it.
      NativeImage given;
      given.kind = HIWORD(lParam) == 2 ? kNativeIcon : kNativeBitmap;
      given.handle = reinterpret_cast<HANDLE>(wParam);
      // A null handle is refused. The handle is not stored in image, so releaseImage never frees
      // it and paintTransparent never draws it.
      if (!given.handle) return 0;
      const bool icon = given.kind == kNativeIcon;
      setType(icon ? SS_ICON : SS_BITMAP);
      Standard(icon ? STM_SETICON : STM_SETIMAGE, icon ? wParam : IMAGE_BITMAP, icon ? 0 : static_cast<LPARAM>(wParam));
      return 1;
    }
    case KYM_GETSTATICTYPE: return staticKind;
    case KYM_SETSTATICTYPE:
      // Any number is stored as the kind, but only kinds 1, 5 and 3 change the native type; a
      // nonzero lParam repaints.
      staticKind = static_cast<int>(wParam);
      if (staticKind == 1 || staticKind == 5) setType(SS_OWNERDRAW);
      else if (staticKind == 3) setType(SS_BITMAP);
      if (lParam) Repaint();
      return 1;
    case KYM_STATSETBITMAPFILE: {
      const char* file = reinterpret_cast<const char*>(lParam);
      const DWORD type = GetStyle() & kTypeMask;
      // Files load only into statics that already have a picture type.
      if (!file || (type != SS_BITMAP && type != SS_ICON && type != SS_ENHMETAFILE)) return 0;
      return LoadPicture(file);
    }
    case WM_SETTEXT: {
      std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // A picture field takes new text only as a path, and only when it contains a backslash. Any
      // other text is ignored, but the call still reports TRUE.
      if (staticKind == 3) {
        if (!text.empty() && text.find('\\') != std::string::npos) return LoadPicture(text.c_str());
        return TRUE;
      }
      // Kind 2 and the lines keep no caption.
      if (staticKind == 2 || staticKind >= 4) return TRUE;
      // Text containing '^' is replaced by the first output of SplitCaptionTokens before it is
      // stored.
      if (text.find('^') != std::string::npos) {
        std::string split;
        SplitCaptionTokens(text.c_str(), &split, nullptr, nullptr);
        text = split;
      }
      // A bordered kind-0 static that the native static draws gets a leading space, so "Name" is
      // stored as " Name".
      if (staticKind == 0 && borderKind != 0 && (GetStyle() & kTypeMask) != SS_OWNERDRAW) text = " " + text;
      return Standard(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The folder at focus time is remembered for comparison when the focus leaves.
    case WM_SETFOCUS: focusPath = imagePath; return Standard(message, wParam, lParam);
    case WM_KILLFOCUS:
      // A picture chosen during the focus from another folder (by F2 or double-click) sends
      // kPathChanged.
      if (imagePath != focusPath) Notify(kPathChanged);
      return Standard(message, wParam, lParam);
    case WM_KEYUP:
      // F2 opens the chooser on key release; every key-up is swallowed.
      if (wParam == VK_F2) ChoosePicture();
      return 0;
    // A click takes the focus before default handling, which starts the focus-path tracking above.
    case WM_LBUTTONUP: SetFocus(); return Standard(message, wParam, lParam);
    case WM_LBUTTONDBLCLK: ChoosePicture(); return 0;
    case WM_PAINT:
      // Transparent painting applies only to a bitmap-type static showing a loaded bitmap; icons,
      // metafiles and handles from KYM_STATSETPICTURE paint normally.
      if (transparent && (GetStyle() & kTypeMask) == SS_BITMAP && image.handle && image.kind == kNativeBitmap) {
        paintTransparent();
        return 0;
      }
      return Standard(message, wParam, lParam);
    case WM_ERASEBKGND:
      // A kind-1 static in a non-popup parent draws its caption on the erase DC, when one is
      // given, before the default erase.
      if (staticKind == 1 && !popupParent && wParam) {
        RECT client;
        GetClientRect(&client);
        drawCaption(reinterpret_cast<HDC>(wParam), client);
      }
      return Standard(message, wParam, lParam);
    case WM_DESTROY: releaseImage(); return Standard(message, wParam, lParam);
    default: return Standard(message, wParam, lParam);
  }
}

void KyGUICStaticControlImp::paintTransparent() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client;
  GetClientRect(&client);
  FillRect(dc, &client, brush);
  // The bitmap is centred and clamped to the top-left. For example, a 40x20 bitmap in a 100x60
  // client lands at (30,20), and one wider than the client starts at x 0.
  const int x = (client.right - image.width) / 2, y = (client.bottom - image.height) / 2;
  HCtlDrawTransparent(dc, static_cast<HBITMAP>(image.handle), x > 0 ? x : 0, y > 0 ? y : 0, transparent);
  ::EndPaint(m_hWnd, &paint);
}

void KyGUICStaticControlImp::drawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  // Both pens are made on every draw and deleted at the end, on every path.
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
  if (staticKind >= 4) {
    // One etched line along the top (horizontal) or left (vertical) edge.
    HPEN first = borderKind == 4 ? light : shadow, second = borderKind == 4 ? shadow : light;
    const bool horizontal = staticKind == 4;
    HGDIOBJ old = SelectObject(dc, first);
    MoveToEx(dc, rect.left, rect.top, nullptr);
    LineTo(dc, horizontal ? rect.right : rect.left, horizontal ? rect.top : rect.bottom);
    SelectObject(dc, second);
    // The second line sits one pixel below (horizontal) or right (vertical) of the first, which
    // gives the etched look.
    MoveToEx(dc, rect.left + (horizontal ? 0 : 1), rect.top + (horizontal ? 1 : 0), nullptr);
    LineTo(dc, horizontal ? rect.right : rect.left + 1, horizontal ? rect.top + 1 : rect.bottom);
    SelectObject(dc, old);
  } else {
    // Non-line statics fill with the background brush, add the etched frame for border 4, and then
    // draw the caption.
    FillRect(dc, &rect, brush);
    if (borderKind == 4) {
      DrawBorderLines(dc, &rect, shadow, light, FALSE, FALSE);
      DrawBorderLines(dc, &rect, light, shadow, FALSE, FALSE);
    }
    drawCaption(dc, rect);
  }
  DeleteObject(shadow);
  DeleteObject(light);
}

void KyGUICStaticControlImp::drawCaption(HDC dc, const RECT& rect) {
  const std::string text = WindowText(m_hWnd);
  // An empty caption draws nothing, not even the band.
  if (text.empty()) return;
  // Uses the control's font; without one, the DC's current font stays selected.
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, HCtlResolveColor(textColor, COLOR_WINDOWTEXT));
  static constexpr UINT kAlignments[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  // An alignmentKind outside 0 to 2 falls back to centred.
  const UINT alignment = kAlignments[alignmentKind >= 0 && alignmentKind <= 2 ? alignmentKind : 1];
  RECT place = rect;
  // A group fills a band as tall as one text line behind its caption and indents the text 6
  // pixels; other statics indent 2.
  if (staticKind == 1) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT band{rect.left, rect.top, rect.right, rect.top + size.cy};
    FillRect(dc, &band, brush);
    place.left += 6;
  } else {
    place.left += 2;
  }
  DrawTextA(dc, text.c_str(), -1, &place, alignment | DT_WORDBREAK);
  // The text colour, background mode and font are restored, so the caller's DC is left as it was.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}
