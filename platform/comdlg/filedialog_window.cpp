// The shown Open and Save As dialog: a file name edit, the files of the
// folder that match the chosen file type, the folder's subfolders (".."
// goes up; a double click or Return opens one), the file types of the
// filter and the drives the layer has. OK (or a double click on a file)
// takes the typed or picked name(s); a typed folder or wildcard browses
// instead. The checks and the record's result are filename.h's, shared
// with the answer script.
#include "commondialog.h"
#include "filename.h"

#include <dlgs.h>

#include <algorithm>
#include <string>
#include <vector>

namespace win32::comdlg {
namespace {

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool isFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isRoot(const std::string& folder) {
  return folder == "/" || folder == "\\" || (folder.size() <= 3 && folder.size() >= 2 && folder[1] == ':');
}

std::string parentOf(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  size_t cut = folder.find_last_of("/\\");
  if (cut == std::string::npos) return folder;
  if (cut == 0) return folder.substr(0, 1);
  if (cut == 2 && folder[1] == ':') return folder.substr(0, 3);
  return folder.substr(0, cut);
}

std::string fullPath(const std::string& path) {
  char full[MAX_PATH] = {};
  DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full) : path;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; }

// The names of a quoted list ("a.txt" "b.txt"), or the whole text as one name.
std::vector<std::string> typedNames(const std::string& text) {
  std::vector<std::string> names;
  if (text.find('"') == std::string::npos) {
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    if (first != std::string::npos) names.push_back(text.substr(first, last - first + 1));
    return names;
  }
  for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at)) {
    size_t end = text.find('"', at + 1);
    if (end == std::string::npos) end = text.size();
    if (end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
    at = end == text.size() ? std::string::npos : end + 1;
    if (at == std::string::npos) break;
  }
  return names;
}

class FileDialog : public CommonDialog {
 public:
  FileDialog(OPENFILENAMEA& ofn, FileDialogKind kind)
      : CommonDialog((ofn.Flags & OFN_ENABLEHOOK) ? reinterpret_cast<HookProc>(ofn.lpfnHook) : nullptr,
                     reinterpret_cast<LPARAM>(&ofn)),
        ofn_(ofn),
        kind_(kind),
        types_(fileTypes(ofn)) {}

  BOOL result() const { return result_; }

 protected:
  void onInit() override {
    SetWindowTextA(dialog_, title().c_str());
    showItem(chx1, !(ofn_.Flags & OFN_HIDEREADONLY));
    CheckDlgButton(dialog_, chx1, (ofn_.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    showItem(pshHelp, (ofn_.Flags & OFN_SHOWHELP) != 0);
    fillTypes();
    fillDrives();
    std::string initial = ofn_.lpstrFile ? ofn_.lpstrFile : "";
    if (hasWildcard(initial)) initial.clear();
    std::string start = ofn_.lpstrInitialDir && *ofn_.lpstrInitialDir ? ofn_.lpstrInitialDir : ".";
    if (size_t name = nameStart(initial); name > 0) {
      start = initial.substr(0, name);  // a path in the file name is where the dialog starts
      initial.erase(0, name);
    }
    browse(fullPath(start));
    setItemText(edt1, initial.empty() ? patterns() : initial);
    selectTypedText();
    SetFocus(item(edt1));
  }

  bool onCommand(WORD id, WORD code, HWND) override {
    switch (id) {
      case IDOK:
        if (GetFocus() == item(lst2)) {
          openPickedFolder();
        } else {
          accept();
        }
        return true;
      case IDCANCEL:
        setExtendedError(0);
        EndDialog(dialog_, FALSE);
        return true;
      case pshHelp:
        if (ofn_.hwndOwner)
          SendMessageA(ofn_.hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA), 0, reinterpret_cast<LPARAM>(&ofn_));
        return true;
      case lst1:
        if (code == LBN_SELCHANGE) namesFromList();
        if (code == LBN_DBLCLK) accept();
        return true;
      case lst2:
        if (code == LBN_DBLCLK) openPickedFolder();
        return true;
      case cmb1:
        if (code == CBN_SELCHANGE) typeChanged();
        return true;
      case cmb2:
        if (code == CBN_SELCHANGE) driveChanged();
        return true;
      default: return false;
    }
  }

 private:
  std::string title() const {
    if (ofn_.lpstrTitle && *ofn_.lpstrTitle) return ofn_.lpstrTitle;
    return kind_ == FileDialogKind::open ? "Open" : "Save As";
  }

  // The patterns of the chosen file type ("*.*" without a filter).
  std::string patterns() const {
    LRESULT at = SendMessageA(item(cmb1), CB_GETCURSEL, 0, 0);
    if (at >= 0 && static_cast<size_t>(at) < types_.size()) return types_[static_cast<size_t>(at)].patterns;
    return shownPattern_.empty() ? "*.*" : shownPattern_;
  }

  void fillTypes() {
    HWND combo = item(cmb1);
    for (const FileType& type : types_) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.description.c_str()));
    DWORD index = ofn_.nFilterIndex;
    if (index == 0 || index > types_.size()) index = 1;
    if (!types_.empty()) SendMessageA(combo, CB_SETCURSEL, index - 1, 0);
    shownPattern_ = patterns();
  }

  void fillDrives() {
    HWND combo = item(cmb2);
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
      if (!(drives & (1u << i))) continue;
      std::string name = std::string(1, static_cast<char>('a' + i)) + ":";
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  }

  void selectDriveOf(const std::string& folder) {
    char letter = folder.size() > 1 && folder[1] == ':' ? static_cast<char>(folder[0] | 0x20) : 'c';
    std::string name = std::string(1, letter) + ":";
    SendMessageA(item(cmb2), CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
  }

  // Shows `folder`: its files of the chosen type and its subfolders.
  void browse(const std::string& folder) {
    folder_ = folder;
    std::vector<std::string> files, folders;
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA(joinPath(folder, "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        bool hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) || name[0] == '.';
        if (hidden && !(ofn_.Flags & OFN_FORCESHOWHIDDEN)) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          folders.push_back(name);
        else if (matchesPatterns(shownPattern_, name))
          files.push_back(name);
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
    std::sort(files.begin(), files.end(), lessIgnoringCase);
    std::sort(folders.begin(), folders.end(), lessIgnoringCase);
    if (!isRoot(folder)) folders.insert(folders.begin(), "..");
    fillList(lst1, files);
    fillList(lst2, folders);
    setItemText(stc1, folder);
    selectDriveOf(folder);
  }

  void fillList(int id, const std::vector<std::string>& names) {
    HWND list = item(id);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }

  std::string listText(HWND list, LRESULT index) const {
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (length < 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
  }

  void openPickedFolder() {
    HWND list = item(lst2);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    std::string name = listText(list, at);
    browse(name == ".." ? parentOf(folder_) : joinPath(folder_, name));
  }

  // The picked files into the name edit: one name as it is, several quoted.
  void namesFromList() {
    HWND list = item(lst1);
    std::vector<std::string> names;
    if (GetWindowLongA(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
      LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
      std::vector<int> picked(count > 0 ? static_cast<size_t>(count) : 0);
      if (count > 0) SendMessageA(list, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(picked.data()));
      for (int index : picked) names.push_back(listText(list, index));
    } else if (LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0); at >= 0) {
      names.push_back(listText(list, at));
    }
    if (names.empty()) return;
    std::string text;
    if (names.size() == 1) {
      text = names[0];
    } else {
      for (const std::string& name : names) text += (text.empty() ? "\"" : " \"") + name + "\"";
    }
    setItemText(edt1, text);
    if (ofn_.lpfnHook && (ofn_.Flags & OFN_ENABLEHOOK))
      callHook(RegisterWindowMessageA(LBSELCHSTRINGA), lst1,
               MAKELPARAM(static_cast<WORD>(SendMessageA(list, LB_GETCARETINDEX, 0, 0)), CD_LBSELCHANGE));
  }

  void typeChanged() {
    shownPattern_ = patterns();
    std::string typed = itemText(edt1);
    if (typed.empty() || hasWildcard(typed)) setItemText(edt1, shownPattern_);
    browse(folder_);
  }

  void driveChanged() {
    HWND combo = item(cmb2);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    char name[8] = {};
    SendMessageA(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(name));
    browse(name[0] == 'c' ? "/" : std::string(1, static_cast<char>(name[0] & ~0x20)) + ":\\");
  }

  // What a person types next replaces the name edit's text.
  void selectTypedText() { SendMessageA(item(edt1), EM_SETSEL, 0, -1); }

  // OK: browse to a typed folder or wildcard, else check and take the names.
  void accept() {
    std::vector<std::string> names = typedNames(itemText(edt1));
    if (names.empty()) return;
    if (names.size() == 1) {
      const std::string& name = names[0];
      std::string path = isAbsolutePath(name) ? name : joinPath(folder_, name);
      if (hasWildcard(name)) {
        size_t cut = nameStart(path);
        shownPattern_ = path.substr(cut);
        browse(cut > 0 ? fullPath(path.substr(0, cut)) : folder_);
        setItemText(edt1, shownPattern_);
        selectTypedText();
        return;
      }
      if (isFolder(path)) {
        browse(fullPath(path));
        setItemText(edt1, shownPattern_);
        selectTypedText();
        return;
      }
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(completeName(ofn_, folder_, name));
    HWND edit = item(edt1);
    if (std::optional<std::string> why = refusal(ofn_, kind_, paths, dialog_)) {
      if (!why->empty()) MessageBoxA(dialog_, why->c_str(), title().c_str(), MB_OK | MB_ICONEXCLAMATION);
      SetFocus(edit);
      selectTypedText();
      return;
    }
    if (ofn_.lpfnHook && (ofn_.Flags & OFN_ENABLEHOOK) &&
        callHook(RegisterWindowMessageA(FILEOKSTRINGA), 0, reinterpret_cast<LPARAM>(&ofn_)))
      return;  // the hook keeps the dialog open
    const bool readOnly = IsDlgButtonChecked(dialog_, chx1) == BST_CHECKED;
    LRESULT type = SendMessageA(item(cmb1), CB_GETCURSEL, 0, 0);
    result_ = deliverFiles(ofn_, paths);
    if (result_) {
      if (type >= 0) ofn_.nFilterIndex = static_cast<DWORD>(type + 1);
      ofn_.Flags = readOnly ? (ofn_.Flags | OFN_READONLY) : (ofn_.Flags & ~(DWORD)OFN_READONLY);
      if (!(ofn_.Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(folder_.c_str());
    }
    EndDialog(dialog_, result_);
  }

  OPENFILENAMEA& ofn_;
  FileDialogKind kind_;
  std::vector<FileType> types_;
  std::string folder_;
  std::string shownPattern_;
  BOOL result_ = FALSE;
};

}  // namespace

BOOL showFileDialog(OPENFILENAMEA& ofn, FileDialogKind kind) {
  setExtendedError(0);
  FileDialog dialog(ofn, kind);
  const WORD own = (ofn.Flags & OFN_ALLOWMULTISELECT) ? MULTIFILEOPENORD : FILEOPENORD;
  TemplateChoice choice = chooseTemplate(ofn.Flags & OFN_ENABLETEMPLATE, ofn.Flags & OFN_ENABLETEMPLATEHANDLE,
                                         ofn.hInstance, ofn.lpTemplateName, own);
  INT_PTR ended = dialog.run(choice, ofn.hwndOwner);
  if (ended == -1) return FALSE;
  if (ended == FALSE && !dialog.result()) return FALSE;  // cancelled, or the buffer was too small
  return dialog.result();
}

}  // namespace win32::comdlg
