// The shown Open and Save As dialog: a file name edit, the files of the
// folder that match the chosen file type and its subfolders, the file
// types of the filter. The classic layout lists files and folders apart
// (".." goes up; a double click or Return opens a folder) with the drives
// the layer has; the Explorer layout (OFN_EXPLORER) shows both in one list
// view (explorerview.h) under a "Look in" combo of the folder chain and the
// up, new-folder and view buttons. OK (or a double click on a file) takes
// the typed or picked name(s); a typed folder or wildcard browses instead.
// A file another opener keeps others from (a sharing violation) is refused
// unless the caller is share-aware or its hook takes it. The checks and
// the record's result are filename.h's, shared with the answer script.
//
// An Explorer-style caller (OFN_EXPLORER) with a hook or a template gets a
// child dialog of ours: its template (or an empty one) with the hook as
// its dialog procedure, placed below the standard controls or, when it has
// an stc32 control, around them. The hook is told what happens through
// WM_NOTIFY (CDN_*) and asks through CDM_* messages sent to its parent;
// an old-style hook is the dialog's own hook and gets the registered
// messages instead. Folders and files are told to the hook by the shell's
// item lists (shlobj.h): the folder's for CDM_GETFOLDERIDLIST, a file's,
// relative to its folder, for CDN_INCLUDEITEM.
#include "commondialog.h"
#include "explorerids.h"
#include "explorerview.h"
#include "filename.h"

#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace win32::comdlg {
namespace {

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool isFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string fullPath(const std::string& path) {
  char full[MAX_PATH] = {};
  DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full) : path;
}

// True when another opener of the file (in this process or another) keeps
// us from the access the dialog's kind needs: a sharing violation.
bool sharingViolation(const std::string& path, FileDialogKind kind) {
  const DWORD access = kind == FileDialogKind::open ? GENERIC_READ : GENERIC_WRITE;
  HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The shell's item list of a place, freed with its owner.
struct ItemList {
  explicit ItemList(const std::string& path) : list(ILCreateFromPathA(path.c_str())) {}
  ~ItemList() { ILFree(list); }
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  LPITEMIDLIST list;
};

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

bool isExplorer(const OPENFILENAMEA& ofn) { return (ofn.Flags & OFN_EXPLORER) != 0; }

bool oldStyleHook(const OPENFILENAMEA& ofn) {
  return !isExplorer(ofn) && (ofn.Flags & OFN_ENABLEHOOK) && ofn.lpfnHook;
}

// The child dialog of an Explorer-style caller that passes a hook but no template.
alignas(4) constexpr WORD kEmptyChildTemplate[] = {
    LOWORD(WS_CHILD | DS_CONTROL), HIWORD(WS_CHILD | DS_CONTROL), 0, 0,  // style, extended style
    0, 0, 0, 0, 0,                                                       // no items, at 0,0, no size
    0, 0, 0};                                                            // no menu, class or title

// The dialog procedure of a child from a template without a hook.
INT_PTR CALLBACK plainChild(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class FileDialog : public CommonDialog {
 public:
  FileDialog(OPENFILENAMEA& ofn, FileDialogKind kind)
      : CommonDialog(oldStyleHook(ofn) ? reinterpret_cast<HookProc>(ofn.lpfnHook) : nullptr,
                     reinterpret_cast<LPARAM>(&ofn)),
        ofn_(ofn),
        kind_(kind),
        explorer_(isExplorer(ofn)),
        types_(fileTypes(ofn)) {}

  BOOL result() const { return result_; }
  // Whether the Explorer-style child could be made (when one was asked for).
  bool childFailed() const { return childFailed_; }

 protected:
  void onInit() override {
    SetWindowTextA(dialog_, title().c_str());
    showItem(chx1, !(ofn_.Flags & OFN_HIDEREADONLY));
    CheckDlgButton(dialog_, chx1, (ofn_.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    showItem(pshHelp, (ofn_.Flags & OFN_SHOWHELP) != 0);
    fillTypes();
    if (explorer_)
      prepareExplorerLayout();
    else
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
    focusSet_ = true;  // the name edit, wherever it stands in the tab order
    if (isExplorer(ofn_) && (ofn_.Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE))) {
      if (!makeChild()) {
        childFailed_ = true;
        EndDialog(dialog_, -1);
        return;
      }
      SetFocus(item(edt1));  // the name edit keeps the focus a child's initialisation may take
      // From now on the hook chooses the files listed, the first folder's too.
      if (ofn_.Flags & OFN_ENABLEINCLUDENOTIFY) browse(folder_);
      notify(CDN_INITDONE);
      notify(CDN_FOLDERCHANGE);
    }
  }

  bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
    if (message == WM_NOTIFY && explorer_ && reinterpret_cast<const NMHDR*>(lParam)->idFrom == lst1) {
      viewNotification(*reinterpret_cast<const NMHDR*>(lParam));
      return false;
    }
    if (!child_ || message < CDM_FIRST || message > CDM_LAST) return false;
    SetWindowLongPtrA(dialog_, DWLP_MSGRESULT, answerRequest(message, wParam, lParam));
    result = TRUE;
    return true;
  }

  bool onCommand(WORD id, WORD code, HWND) override {
    switch (id) {
      case IDOK:
        if (!explorer_ && GetFocus() == item(lst2)) {
          openPickedFolder();
        } else if (explorer_ && GetFocus() == item(lst1) && openPickedViewFolder()) {
        } else {
          accept();
        }
        return true;
      case IDCANCEL:
        finish(FALSE);
        return true;
      case pshHelp:
        notify(CDN_HELP);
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
        if (code == CBN_SELCHANGE) explorer_ ? lookInChanged() : driveChanged();
        return true;
      case IDC_UPFOLDER:
        if (explorer_ && code == BN_CLICKED && !isRoot(folder_)) browse(parentOf(folder_));
        return explorer_;
      case IDC_NEWFOLDER:
        if (explorer_ && code == BN_CLICKED) newFolder();
        return explorer_;
      case IDC_VIEWSTYLE:
        if (explorer_ && code == BN_CLICKED) toggleDetails(item(lst1));
        return explorer_;
      default: return false;
    }
  }

 private:
  std::string title() const {
    if (ofn_.lpstrTitle && *ofn_.lpstrTitle) return ofn_.lpstrTitle;
    return kind_ == FileDialogKind::open ? "Open" : "Save As";
  }

  // The record's nFilterIndex of the chosen file type: 0 for the custom
  // filter (listed first), else the filter's place in lpstrFilter.
  DWORD chosenFilterIndex() const {
    LRESULT at = SendMessageA(item(cmb1), CB_GETCURSEL, 0, 0);
    if (at < 0) return ofn_.nFilterIndex;
    return static_cast<DWORD>(at) + (customListed_ ? 0 : 1);
  }

  // The patterns of the chosen file type ("*.*" without a filter).
  std::string patterns() const {
    LRESULT at = SendMessageA(item(cmb1), CB_GETCURSEL, 0, 0);
    DWORD index = chosenFilterIndex();
    if (at >= 0 && index == 0 && customListed_) return customPattern_;
    if (at >= 0 && index >= 1 && index <= types_.size()) return types_[index - 1].patterns;
    return shownPattern_.empty() ? "*.*" : shownPattern_;
  }

  // The custom filter (lpstrCustomFilter: a description and the pattern
  // last used) comes first when it holds both; nFilterIndex 0 picks it.
  void fillTypes() {
    HWND combo = item(cmb1);
    const CustomFilter custom = customFilter(ofn_);
    customPattern_ = custom.patterns;
    customListed_ = !custom.description.empty() && !custom.patterns.empty();
    if (customListed_)
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(custom.description.c_str()));
    for (const FileType& type : types_) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.description.c_str()));
    DWORD index = ofn_.nFilterIndex;
    if (index > types_.size() || (index == 0 && !customListed_)) index = 1;
    if (customListed_ || !types_.empty()) SendMessageA(combo, CB_SETCURSEL, index - (customListed_ ? 0 : 1), 0);
    shownPattern_ = patterns();
  }

  // A pattern typed into the name edit becomes the custom filter, where the
  // caller keeps one.
  void typedPattern(const std::string& pattern) {
    if (!ofn_.lpstrCustomFilter || ofn_.nMaxCustFilter == 0) return;
    const CustomFilter custom = customFilter(ofn_);
    if (custom.description.empty()) return;
    HWND combo = item(cmb1);
    customPattern_ = pattern;
    if (!customListed_) {
      SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(custom.description.c_str()));
      customListed_ = true;
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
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
  void browse(std::string folder) {
    // One spelling per folder (a typed "dir/" is "dir"), a root's separator kept.
    while (folder.size() > 1 && !isRoot(folder) && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const bool moved = folder != folder_;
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
        else if (matchesPatterns(shownPattern_, name) && hookIncludes(joinPath(folder, name)))
          files.push_back(name);
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
    std::sort(files.begin(), files.end(), lessIgnoringCase);
    std::sort(folders.begin(), folders.end(), lessIgnoringCase);
    if (explorer_) {
      fillFolderView(item(lst1), folder, folders, files);
      lookIn_ = fillLookIn(item(cmb2), folder);
      EnableWindow(item(IDC_UPFOLDER), !isRoot(folder));
    } else {
      if (!isRoot(folder)) folders.insert(folders.begin(), "..");
      fillList(lst1, files);
      fillList(lst2, folders);
      setItemText(stc1, folder);
      selectDriveOf(folder);
    }
    if (moved) notify(CDN_FOLDERCHANGE);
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
    if (!showPicked(names)) return;
    if (oldStyleHook(ofn_))
      callHook(RegisterWindowMessageA(LBSELCHSTRINGA), lst1,
               MAKELPARAM(static_cast<WORD>(SendMessageA(list, LB_GETCARETINDEX, 0, 0)), CD_LBSELCHANGE));
  }

  // Picked names into the name edit: one as it is, several quoted; false
  // when none is picked.
  bool showPicked(const std::vector<std::string>& names) {
    if (names.empty()) return false;
    std::string text;
    if (names.size() == 1) {
      text = names[0];
    } else {
      for (const std::string& name : names) text += (text.empty() ? "\"" : " \"") + name + "\"";
    }
    setItemText(edt1, text);
    notify(CDN_SELCHANGE);
    return true;
  }

  // The Explorer layout's texts for saving, its list's selection kind.
  void prepareExplorerLayout() {
    if (kind_ == FileDialogKind::save) {
      setItemText(stc4, "Save &in:");
      setItemText(stc2, "Save as &type:");
      setItemText(IDOK, "&Save");
    }
    HWND list = item(lst1);
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    if (!(ofn_.Flags & OFN_ALLOWMULTISELECT)) SetWindowLongA(list, GWL_STYLE, style | LVS_SINGLESEL);
  }

  // What the list view tells: a new selection shows the picked files'
  // names; an activated item opens a folder or takes a file; Backspace
  // goes up.
  void viewNotification(const NMHDR& header) {
    switch (header.code) {
      case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) &&
            (change.uNewState & LVIS_SELECTED)) {
          std::vector<std::string> names;
          for (const ListedItem& picked : pickedItems(item(lst1)))
            if (!picked.folder) names.push_back(picked.name);
          showPicked(names);
        }
        break;
      }
      case LVN_ITEMACTIVATE:
        if (!openPickedViewFolder()) accept();
        break;
      case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_BACK && !isRoot(folder_))
          browse(parentOf(folder_));
        break;
      default: break;
    }
  }

  // Opens the folder picked alone in the list view; false when none is.
  bool openPickedViewFolder() {
    std::vector<ListedItem> picked = pickedItems(item(lst1));
    if (picked.size() != 1 || !picked[0].folder) return false;
    browse(joinPath(folder_, picked[0].name));
    return true;
  }

  void lookInChanged() {
    LRESULT at = SendMessageA(item(cmb2), CB_GETCURSEL, 0, 0);
    if (at >= 0 && static_cast<size_t>(at) < lookIn_.size() && lookIn_[at] != folder_) browse(lookIn_[at]);
  }

  // A new folder here, shown picked; a failure told as Windows tells it.
  void newFolder() {
    std::optional<std::string> made = makeNewFolder(folder_);
    if (!made) {
      char reason[256] = {};
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, reason,
                     sizeof reason, nullptr);
      const std::string text = "Unable to create folder 'New Folder': " + std::string(reason);
      MessageBoxA(dialog_, text.c_str(), "Error Creating Folder", MB_OK | MB_ICONERROR);
      return;
    }
    browse(folder_);
    HWND list = item(lst1);
    LVFINDINFOA find{};
    find.flags = LVFI_STRING;
    find.psz = made->c_str();
    const LRESULT at = SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
    if (at < 0) return;
    LVITEMA state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, at, reinterpret_cast<LPARAM>(&state));
    SendMessageA(list, LVM_ENSUREVISIBLE, at, FALSE);
    SetFocus(list);
  }

  void typeChanged() {
    shownPattern_ = patterns();
    std::string typed = itemText(edt1);
    if (typed.empty() || hasWildcard(typed)) setItemText(edt1, shownPattern_);
    browse(folder_);
    if (child_) {
      ofn_.nFilterIndex = chosenFilterIndex();  // the new type, as the hook is told
      notify(CDN_TYPECHANGE);
    }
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
        typedPattern(shownPattern_);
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
    std::vector<std::string> paths = completedPaths(names);
    if (std::optional<std::string> why = refusal(ofn_, kind_, paths, dialog_)) {
      if (!why->empty()) MessageBoxA(dialog_, why->c_str(), title().c_str(), MB_OK | MB_ICONEXCLAMATION);
      stayOnName();
      return;
    }
    for (const std::string& path : paths) {
      if (!sharedAsTheHookSays(path)) {
        stayOnName();
        return;
      }
    }
    // The record holds the choice while the hook looks at it; a hook that
    // refuses keeps the dialog open (the record is written again on the next OK).
    const bool readOnly = IsDlgButtonChecked(dialog_, chx1) == BST_CHECKED;
    const DWORD type = chosenFilterIndex();
    result_ = deliverFiles(ofn_, paths);
    if (result_) {
      if (customListed_ || !types_.empty()) ofn_.nFilterIndex = type;
      keepCustomFilter(ofn_, shownPattern_);
      ofn_.Flags = readOnly ? (ofn_.Flags | OFN_READONLY) : (ofn_.Flags & ~(DWORD)OFN_READONLY);
      if (hookRefuses()) {
        result_ = FALSE;
        stayOnName();
        return;
      }
      if (!(ofn_.Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(folder_.c_str());
    }
    EndDialog(dialog_, result_);
  }

  void stayOnName() {
    SetFocus(item(edt1));
    selectTypedText();
  }

  // Typed names made whole, with the default extension a hook may have set.
  std::vector<std::string> completedPaths(const std::vector<std::string>& names) const {
    OPENFILENAMEA completion = ofn_;
    if (defaultExtensionSet_) completion.lpstrDefExt = defaultExtension_.c_str();
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(completeName(completion, folder_, name));
    return paths;
  }

  bool hookRefuses() {
    if (child_) return notify(CDN_FILEOK) != 0;
    return oldStyleHook(ofn_) && callHook(RegisterWindowMessageA(FILEOKSTRINGA), 0, reinterpret_cast<LPARAM>(&ofn_));
  }

  // Tells the Explorer-style child what happened; its answer (DWLP_MSGRESULT).
  LRESULT notify(UINT code, LPSTR file = nullptr) {
    if (!child_) return 0;
    OFNOTIFYA note{};
    note.hdr.hwndFrom = dialog_;
    note.hdr.idFrom = 0;
    note.hdr.code = code;
    note.lpOFN = &ofn_;
    note.pszFile = file;
    return SendMessageA(child_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
  }

  // With OFN_ENABLEINCLUDENOTIFY the Explorer-style hook chooses the files
  // listed (CDN_INCLUDEITEM, 0 leaves one out), each told by its item list
  // relative to the folder. Folders are listed whatever it says, as Windows
  // lists file system folders.
  bool hookIncludes(const std::string& file) {
    if (!child_ || !(ofn_.Flags & OFN_ENABLEINCLUDENOTIFY)) return true;
    ItemList whole(file);
    if (!whole.list) return true;
    OFNOTIFYEXA note{};
    note.hdr.hwndFrom = dialog_;
    note.hdr.code = CDN_INCLUDEITEM;
    note.lpOFN = &ofn_;
    note.psf = nullptr;
    note.pidl = ILFindLastID(whole.list);
    return SendMessageA(child_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note)) != 0;
  }

  // A file another opener keeps from us is refused with the standard
  // warning, unless the caller is share-aware (it deals with sharing
  // itself) or its hook answers otherwise: OFN_SHAREFALLTHROUGH takes it,
  // OFN_SHARENOWARN refuses it silently. True when the name is taken.
  bool sharedAsTheHookSays(const std::string& path) {
    if ((ofn_.Flags & OFN_SHAREAWARE) || !sharingViolation(path, kind_)) return true;
    std::string name = path;
    LRESULT answer = OFN_SHAREWARN;
    if (child_)
      answer = notify(CDN_SHAREVIOLATION, name.data());
    else if (oldStyleHook(ofn_))
      answer = static_cast<LRESULT>(
          callHook(RegisterWindowMessageA(SHAREVISTRINGA), 0, reinterpret_cast<LPARAM>(name.data())));
    if (answer == OFN_SHAREFALLTHROUGH) return true;
    if (answer != OFN_SHARENOWARN) {
      const std::string text = path.substr(nameStart(path)) +
                               "\nThis file is in use.\nEnter a new name or close the file that's open in another "
                               "program.";
      MessageBoxA(dialog_, text.c_str(), title().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
  }

  // The child dialog from the caller's template (or an empty one), the hook
  // its procedure, fitted to the standard controls.
  bool makeChild() {
    const bool hooked = (ofn_.Flags & OFN_ENABLEHOOK) && ofn_.lpfnHook;
    DLGPROC procedure = hooked ? reinterpret_cast<DLGPROC>(ofn_.lpfnHook) : plainChild;
    const LPARAM parameter = reinterpret_cast<LPARAM>(&ofn_);
    if ((ofn_.Flags & OFN_ENABLETEMPLATEHANDLE) && ofn_.hInstance)
      child_ = CreateDialogIndirectParamA(ownInstance(), reinterpret_cast<LPCDLGTEMPLATEA>(ofn_.hInstance), dialog_,
                                          procedure, parameter);
    else if ((ofn_.Flags & OFN_ENABLETEMPLATE) && ofn_.lpTemplateName)
      child_ = CreateDialogParamA(ofn_.hInstance, ofn_.lpTemplateName, dialog_, procedure, parameter);
    else
      child_ = CreateDialogIndirectParamA(ownInstance(), reinterpret_cast<LPCDLGTEMPLATEA>(kEmptyChildTemplate),
                                          dialog_, procedure, parameter);
    if (!child_) return false;
    fitChild();
    ShowWindow(child_, SW_SHOWNA);
    return true;
  }

  // Without an stc32 control the child goes below the standard controls;
  // with one, the standard controls move to where it stands and the child
  // lies behind them. The dialog grows to hold both.
  void fitChild() {
    RECT standard{}, child{};
    GetClientRect(dialog_, &standard);
    GetWindowRect(child_, &child);
    const int childWidth = child.right - child.left, childHeight = child.bottom - child.top;
    int width = std::max<int>(standard.right, childWidth), height = standard.bottom + childHeight;
    POINT at{0, standard.bottom};
    if (HWND marker = GetDlgItem(child_, stc32)) {
      RECT place{};
      GetWindowRect(marker, &place);
      MapWindowPoints(nullptr, child_, reinterpret_cast<POINT*>(&place), 2);
      for (HWND control = GetWindow(dialog_, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (control == child_) continue;
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(control, nullptr, r.left + place.left, r.top + place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      at = POINT{0, 0};
      width = std::max<int>(childWidth, place.left + standard.right);
      height = std::max<int>(childHeight, place.top + standard.bottom);
    }
    SetWindowPos(child_, HWND_BOTTOM, at.x, at.y, width, at.y ? childHeight : height, SWP_NOACTIVATE);
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog_, GWL_EXSTYLE)));
    SetWindowPos(dialog_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // A text answered as CDM_GET* answer it: copied (cut to the buffer),
  // the length needed with its NUL returned.
  static LRESULT answerText(const std::string& text, WPARAM size, LPARAM buffer) {
    if (buffer && size > 0) lstrcpynA(reinterpret_cast<LPSTR>(buffer), text.c_str(), static_cast<int>(size));
    return static_cast<LRESULT>(text.size() + 1);
  }

  LRESULT answerRequest(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case CDM_GETSPEC: return answerText(itemText(edt1), wParam, lParam);
      case CDM_GETFILEPATH: {
        std::vector<std::string> names = typedNames(itemText(edt1));
        std::string path = folder_;
        if (names.size() == 1) path = completedPaths(names)[0];
        return answerText(path, wParam, lParam);
      }
      case CDM_GETFOLDERPATH: return answerText(folder_, wParam, lParam);
      case CDM_SETCONTROLTEXT:
        if (!item(static_cast<int>(wParam))) return 0;
        setItemText(static_cast<int>(wParam), lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return 1;
      case CDM_HIDECONTROL:
        if (!item(static_cast<int>(wParam))) return 0;
        showItem(static_cast<int>(wParam), false);
        return 1;
      case CDM_SETDEFEXT:
        defaultExtension_ = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        defaultExtensionSet_ = true;
        return 1;
      case CDM_GETFOLDERIDLIST: {
        // The folder's item list copied when the buffer holds it; its size
        // in bytes either way, below 0 when the folder has none.
        ItemList folder(folder_);
        if (!folder.list) return -1;
        const UINT size = ILGetSize(folder.list);
        if (lParam && wParam >= size) std::memcpy(reinterpret_cast<void*>(lParam), folder.list, size);
        return static_cast<LRESULT>(size);
      }
      default: return -1;
    }
  }

  OPENFILENAMEA& ofn_;
  FileDialogKind kind_;
  bool explorer_;  // the Explorer layout (else the classic one)
  std::vector<std::string> lookIn_;  // the path of each "Look in" entry
  std::vector<FileType> types_;
  std::string folder_;
  std::string shownPattern_;
  std::string customPattern_;
  bool customListed_ = false;
  HWND child_ = nullptr;
  bool childFailed_ = false;
  std::string defaultExtension_;
  bool defaultExtensionSet_ = false;
  BOOL result_ = FALSE;
};

}  // namespace

BOOL showFileDialog(OPENFILENAMEA& ofn, FileDialogKind kind) {
  setExtendedError(0);
  FileDialog dialog(ofn, kind);
  // An Explorer-style template is the child's: the dialog itself is ours.
  const bool explorer = isExplorer(ofn);
  const WORD own = explorer ? NEWFILEOPENORD : (ofn.Flags & OFN_ALLOWMULTISELECT) ? MULTIFILEOPENORD : FILEOPENORD;
  if (explorer && (ofn.Flags & OFN_ENABLETEMPLATE) && !(ofn.Flags & OFN_ENABLETEMPLATEHANDLE) &&
      (!ofn.lpTemplateName || !FindResourceA(ofn.hInstance, ofn.lpTemplateName, MAKEINTRESOURCEA(5)))) {
    setExtendedError(CDERR_FINDRESFAILURE);
    return FALSE;
  }
  TemplateChoice choice = chooseTemplate(!explorer && (ofn.Flags & OFN_ENABLETEMPLATE),
                                         !explorer && (ofn.Flags & OFN_ENABLETEMPLATEHANDLE), ofn.hInstance,
                                         ofn.lpTemplateName, own);
  INT_PTR ended = dialog.run(choice, ofn.hwndOwner);
  if (dialog.childFailed()) setExtendedError(CDERR_DIALOGFAILURE);
  if (ended == -1) return FALSE;
  if (ended == FALSE && !dialog.result()) return FALSE;  // cancelled, or the buffer was too small
  return dialog.result();
}

}  // namespace win32::comdlg
