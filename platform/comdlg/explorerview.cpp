// The Explorer layout's folder view and "Look in" chain (explorerview.h).
// Folders and files get small icons drawn here: a yellow folder and a white
// page, so that the two are told apart in either view.
#include "explorerview.h"

#include "filename.h"

#include <commctrl.h>

#include <cstdio>

namespace win32::comdlg {
namespace {

// Both icons are square and this many pixels on a side, so the strip drawn below is two icons wide
// and one high.
constexpr int kIcon = 16;
// These are the image indexes in the image list: ImageList_Add cuts the strip into kIcon-wide
// images from the left, so the folder drawn in the left square is image 0 and the page drawn in
// the right square is image 1.
enum Icon { kFolderIcon = 0, kFileIcon = 1 };

// Both icons side by side in one bitmap, for the image list.
HBITMAP drawIcons(COLORREF background) {
  // The memory DC and the strip are made compatible with the screen, so the bitmap has the
  // display's format; the screen DC is needed only until both exist.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP strip = CreateCompatibleBitmap(screen, 2 * kIcon, kIcon);
  ReleaseDC(nullptr, screen);
  // The previous bitmap is put back before DeleteDC, so the strip is no longer selected into a DC
  // when it is returned.
  HGDIOBJ old = SelectObject(dc, strip);
  RECT all{0, 0, 2 * kIcon, kIcon};
  // The whole strip is first filled with the list's background colour: the image list gets no
  // mask, so this colour is what shows around the shapes.
  HBRUSH back = CreateSolidBrush(background);
  FillRect(dc, &all, back);
  DeleteObject(back);
  HBRUSH outline = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // The folder: a tab on a wide body.
  HBRUSH yellow = CreateSolidBrush(RGB(255, 224, 96));
  // Right and bottom edges are exclusive, so the tab covers rows 2 to 4 and the body starts at row
  // 4; their shared row makes the two outlines meet.
  RECT tab{1, 2, 7, 5}, body{1, 4, 15, 14};
  FillRect(dc, &tab, yellow);
  FillRect(dc, &body, yellow);
  FrameRect(dc, &tab, outline);
  FrameRect(dc, &body, outline);
  DeleteObject(yellow);
  // The file: an upright white page with lines of text.
  RECT page{kIcon + 3, 1, kIcon + 13, 15};
  FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(dc, &page, outline);
  // With y at 4, 7 and 10, the page gets three one-pixel text lines.
  for (int y = 4; y < 13; y += 3) {
    RECT line{kIcon + 5, y, kIcon + 11, y + 1};
    FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return strip;
}

// A list that already has a small image list keeps it, so filling the view again does not build a
// second one.
void giveIcons(HWND list) {
  if (SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) return;
  HIMAGELIST icons = ImageList_Create(kIcon, kIcon, ILC_COLOR32, 2, 0);
  if (!icons) return;
  // The image list copies the bitmap's pixels, so the strip can be deleted once it has been added.
  HBITMAP strip = drawIcons(GetSysColor(COLOR_WINDOW));
  ImageList_Add(icons, strip, nullptr);
  DeleteObject(strip);
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
}

bool details(HWND list) { return (GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT; }

// The columns' subitem indexes are 0 to 2. The size (1) and type (2) columns match the sub values
// addItem passes to setSubItem.
void addColumns(HWND list) {
  struct Column {
    const char* title;
    int width;
    int format;
  };
  const Column columns[] = {{"Name", 160, LVCFMT_LEFT}, {"Size", 70, LVCFMT_RIGHT}, {"Type", 90, LVCFMT_LEFT}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.pszText = const_cast<LPSTR>(columns[i].title);
    column.cx = columns[i].width;
    column.fmt = columns[i].format;
    column.iSubItem = i;
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

void setSubItem(HWND list, int index, int sub, const std::string& text) {
  LVITEMA item{};
  item.iSubItem = sub;
  item.pszText = const_cast<LPSTR>(text.c_str());
  SendMessageA(list, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
}

// The size column: kilobytes rounded up, as Explorer shows them.
std::string sizeText(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
  const unsigned long long bytes = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  char text[32];
  std::snprintf(text, sizeof text, "%llu KB", (bytes + 1023) / 1024);
  return text;
}

std::string typeText(const std::string& name) {
  const size_t dot = extensionStart(name);
  // extensionStart gives 0 when the name has no extension of its own, so "README" is a plain
  // "File", while "notes.txt" becomes "TXT File".
  if (dot == 0) return "File";
  std::string extension = name.substr(dot);
  CharUpperBuffA(extension.data(), static_cast<DWORD>(extension.size()));
  return extension + " File";
}

void addItem(HWND list, const std::string& folder, const std::string& name, bool isFolder) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  // Each item is inserted at the current count, so the list keeps the order of the calls: folders
  // first, then files.
  item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<LPSTR>(name.c_str());
  item.iImage = isFolder ? kFolderIcon : kFileIcon;
  // The folder flag is kept in the item's lParam, where pickedItems reads it back.
  item.lParam = isFolder;
  const int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return;
  if (!isFolder) setSubItem(list, at, 1, sizeText(joinPath(folder, name)));
  setSubItem(list, at, 2, isFolder ? "File Folder" : typeText(name));
}

}  // namespace

// Columns are added only once. LVM_GETCOLUMNA on column 0 fails only while the list has none.
// Redraw is switched off for the refill, and the list is invalidated afterwards, because turning
// redraw back on does not repaint by itself.
void fillFolderView(HWND list, const std::string& folder, const std::vector<std::string>& folders,
                    const std::vector<std::string>& files) {
  giveIcons(list);
  LVCOLUMNA first{};
  first.mask = LVCF_WIDTH;
  if (!SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&first))) addColumns(list);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (const std::string& name : folders) addItem(list, folder, name, true);
  for (const std::string& name : files) addItem(list, folder, name, false);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

std::vector<ListedItem> pickedItems(HWND list) {
  std::vector<ListedItem> picked;
  // Starting from -1 finds the first selected item; each later search starts after `at`, and -1
  // ends the loop.
  for (int at = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); at >= 0;
       at = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, at, LVNI_SELECTED))) {
    char text[MAX_PATH] = {};
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    // An item whose text cannot be read is skipped. A name longer than the buffer comes back cut
    // short.
    if (SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) picked.push_back({text, item.lParam != 0});
  }
  return picked;
}

void toggleDetails(HWND list) {
  const LONG style = GetWindowLongA(list, GWL_STYLE);
  // Only the view-type bits change: report becomes list and list becomes report. The details
  // columns already exist from fillFolderView.
  SetWindowLongA(list, GWL_STYLE, (style & ~LVS_TYPEMASK) | (details(list) ? LVS_LIST : LVS_REPORT));
  InvalidateRect(list, nullptr, TRUE);
}

std::vector<std::string> fillLookIn(HWND combo, const std::string& folder) {
  // The chain from the folder's root down to it.
  std::vector<std::string> chain{folder};
  while (!isRoot(chain.back()) && parentOf(chain.back()) != chain.back()) chain.push_back(parentOf(chain.back()));
  const std::string& root = chain.back();
  // OR-ing with 0x20 lowercases the drive letter. A root with no drive letter, such as "/", is
  // taken to lie on drive c.
  const char ownDrive = root.size() > 1 && root[1] == ':' ? static_cast<char>(root[0] | 0x20) : 'c';
  std::vector<std::string> paths;
  int selected = -1;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  auto add = [&](const std::string& shown, const std::string& path) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    paths.push_back(path);
  };
  // The chain below its root, each level indented a little more; the
  // folder itself, last, is the one selected.
  auto addChain = [&] {
    for (size_t level = 0; level < chain.size(); ++level) {
      const std::string& path = chain[chain.size() - 1 - level];
      // The root (level 0) is shown in full; each deeper folder shows only its own name, indented
      // two spaces per level. "C:\a\b" shows "C:\", "  a", "    b".
      add(std::string(level * 2, ' ') + (level == 0 ? path : path.substr(nameStart(path))), path);
    }
    selected = static_cast<int>(paths.size()) - 1;
  };
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit i of GetLogicalDrives stands for drive 'A' + i.
    if (!(drives & (1u << i))) continue;
    const char letter = static_cast<char>('a' + i);
    // Drive c is offered as the file system's root "/"; every other drive as "X:\".
    const std::string drivePath = letter == 'c' ? "/" : std::string(1, static_cast<char>('A' + i)) + ":\\";
    // The folder's own drive is replaced by its whole chain, so that root is not listed twice.
    if (letter == ownDrive)
      addChain();
    else
      add(drivePath, drivePath);
  }
  if (selected < 0) addChain();  // a folder on no drive the layer lists
  // Every add puts one string in the combo and one path in `paths`, so the returned vector maps
  // each entry to its path.
  SendMessageA(combo, CB_SETCURSEL, selected, 0);
  return paths;
}

std::optional<std::string> makeNewFolder(const std::string& folder) {
  // The names tried are "New Folder", then "New Folder (2)" up to "New Folder (999)". An existing
  // name moves on to the next; any other failure ends at once, keeping CreateDirectoryA's last
  // error. When all the names are taken, the last error is ERROR_ALREADY_EXISTS.
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? "New Folder" : "New Folder (" + std::to_string(n) + ")";
    if (CreateDirectoryA(joinPath(folder, name).c_str(), nullptr)) return name;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace win32::comdlg
