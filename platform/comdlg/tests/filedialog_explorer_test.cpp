// Explorer-style hooks of the Open and Save As dialogs (a child dialog with
// the hook as its procedure, told what happens through CDN_* notifications
// and asking through CDM_* messages), child templates, and the custom
// filter the caller keeps, item lists of folders and files, sharing
// violations; driven headless by the idle script.
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>
#include <sys/wait.h>
#include <unistd.h>
#include "filedialog_fixture.h"

#include <internal/user/idlescript.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace script = win32::script;

namespace {

// What the hook saw: each notification with the filter index and the
// name in the record at that moment, and the answers to its requests.
struct Note {
  UINT code;
  DWORD filterIndex;
  std::string file;
};
struct Seen {
  HWND child = nullptr;
  LPARAM initParameter = 0;
  bool fromParent = true;  // every notification came from the child's parent
  std::vector<Note> notes;
  int refusals = 0;  // CDN_FILEOKs still to refuse
  std::string folder, typedName, path;
  LRESULT shortPathAnswer = 0;
  std::string shortPath;
  LRESULT folderListAnswer = 0;
  std::string folderFromList;  // the path of the folder's item list, fetched whole
};
Seen g_seen;

std::string request(HWND dialog, UINT message) {
  char text[MAX_PATH] = {};
  SendMessageA(dialog, message, sizeof text, (LPARAM)text);
  return text;
}

UINT_PTR CALLBACK explorerHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_seen.child = child;
    g_seen.initParameter = lParam;
    return FALSE;
  }
  if (message != WM_NOTIFY) return FALSE;
  auto* note = (OFNOTIFYA*)lParam;
  HWND dialog = GetParent(child);
  g_seen.fromParent = g_seen.fromParent && note->hdr.hwndFrom == dialog;
  g_seen.notes.push_back({note->hdr.code, note->lpOFN->nFilterIndex, note->lpOFN->lpstrFile});
  if (note->hdr.code != CDN_FILEOK) return FALSE;
  g_seen.folder = request(dialog, CDM_GETFOLDERPATH);
  g_seen.typedName = request(dialog, CDM_GETSPEC);
  g_seen.path = request(dialog, CDM_GETFILEPATH);
  char small[4] = {};
  g_seen.shortPathAnswer = SendMessageA(dialog, CDM_GETFILEPATH, sizeof small, (LPARAM)small);
  g_seen.shortPath = small;
  g_seen.folderListAnswer = SendMessageA(dialog, CDM_GETFOLDERIDLIST, 0, 0);
  if (g_seen.folderListAnswer > 0) {
    std::vector<BYTE> list((size_t)g_seen.folderListAnswer);
    char path[MAX_PATH] = {};
    if (CommDlg_OpenSave_GetFolderIDList(dialog, list.data(), list.size()) == g_seen.folderListAnswer &&
        SHGetPathFromIDListA((LPCITEMIDLIST)list.data(), path))
      g_seen.folderFromList = path;
  }
  if (g_seen.refusals > 0) {
    --g_seen.refusals;
    SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  return FALSE;
}

std::vector<UINT> codes() {
  std::vector<UINT> out;
  for (const Note& n : g_seen.notes) out.push_back(n.code);
  return out;
}

class ExplorerFileDialog : public comdlgtest::FileDialogFixture {
 protected:
  void SetUp() override {
    FileDialogFixture::SetUp();
    ofn.lpstrInitialDir = dir.c_str();
    ofn.lpstrFilter = "Text files\0*.txt\0Logs\0*.log\0All files\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    ofn.lpfnHook = explorerHook;
    g_seen = {};
  }
};

TEST_F(ExplorerFileDialog, TheHookIsToldWhatHappensInOrder) {
  ASSERT_TRUE(open("click:1136:All files;dblclick:1120:sub;click:Up;click:1120:notes.log;key:Return"));
  EXPECT_EQ(std::string(buffer), dir + "/notes.log");
  EXPECT_NE(g_seen.child, nullptr);
  EXPECT_EQ(g_seen.initParameter, (LPARAM)&ofn);
  EXPECT_TRUE(g_seen.fromParent);
  EXPECT_EQ(codes(), (std::vector<UINT>{CDN_INITDONE, CDN_FOLDERCHANGE, CDN_TYPECHANGE, CDN_FOLDERCHANGE,
                                        CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_FILEOK}));
  // The type change tells the new type in the record; the name is there when OK is checked.
  EXPECT_EQ(g_seen.notes[2].filterIndex, 3u);
  EXPECT_EQ(g_seen.notes.back().file, dir + "/notes.log");
  EXPECT_EQ(ofn.nFilterIndex, 3u);
  // What the hook asked of the dialog while OK was checked.
  EXPECT_EQ(g_seen.folder, dir);
  EXPECT_EQ(g_seen.typedName, "notes.log");
  EXPECT_EQ(g_seen.path, dir + "/notes.log");
  EXPECT_EQ(g_seen.shortPathAnswer, (LRESULT)(dir.size() + strlen("/notes.log") + 1));  // the size it needs
  EXPECT_EQ(g_seen.shortPath, dir.substr(0, 3));                                          // cut, never overrun
  // The folder's item list: its size when asked without room, then whole.
  LPITEMIDLIST folder = ILCreateFromPathA(dir.c_str());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(g_seen.folderListAnswer, (LRESULT)ILGetSize(folder));
  ILFree(folder);
  EXPECT_EQ(g_seen.folderFromList, dir);
}

TEST_F(ExplorerFileDialog, AHookRefusingTheNameKeepsTheDialogOpen) {
  g_seen.refusals = 1;
  ASSERT_TRUE(open("text:report.txt;key:Return;text:notes.log;key:Return"));
  EXPECT_EQ(std::string(buffer), dir + "/notes.log");
  std::vector<std::string> offered;
  for (const Note& n : g_seen.notes)
    if (n.code == CDN_FILEOK) offered.push_back(n.file);
  EXPECT_EQ(offered, (std::vector<std::string>{dir + "/report.txt", dir + "/notes.log"}));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(ExplorerFileDialog, NoOldStyleMessagesReachAnExplorerHook) {
  // An old-style hook gets the registered messages, an Explorer one never.
  static std::vector<UINT> registered;
  registered.clear();
  ofn.lpfnHook = [](HWND, UINT message, WPARAM, LPARAM) -> UINT_PTR {
    if (message == RegisterWindowMessageA(FILEOKSTRINGA) || message == RegisterWindowMessageA(LBSELCHSTRINGA))
      registered.push_back(message);
    return 0;
  };
  ASSERT_TRUE(open("click:1120:report.txt;key:Return"));
  EXPECT_TRUE(registered.empty());
  ofn.Flags &= ~(DWORD)OFN_EXPLORER;
  ASSERT_TRUE(open("click:1120:report.txt;key:Return"));
  EXPECT_EQ(registered, (std::vector<UINT>{RegisterWindowMessageA(LBSELCHSTRINGA), RegisterWindowMessageA(FILEOKSTRINGA)}));
}

// A child template in memory: a check box, and the standard controls'
// place (stc32) when `withPlace`.
struct ChildTemplate {
  explicit ChildTemplate(bool withPlace) {
    words = {LOWORD(WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS), HIWORD(WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS), 0, 0,
             (WORD)(withPlace ? 2 : 1), 0, 0, 300, 40, 0, 0, 0};
    addItem(BS_AUTOCHECKBOX | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 6, withPlace ? 4 : 8, 80, 10, 2001, 0x0080);
    if (withPlace) addItem(WS_CHILD, 0, 16, 10, 10, stc32, 0x0082);  // not shown: it only marks the place
  }
  void addItem(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom) {
    while (words.size() % 2) words.push_back(0);  // DWORD-aligned items
    for (WORD w : {LOWORD(style), HIWORD(style), (WORD)0, (WORD)0, (WORD)x, (WORD)y, (WORD)cx, (WORD)cy, id,
                   (WORD)0xFFFF, classAtom, (WORD)'K', (WORD)'e', (WORD)'e', (WORD)'p', (WORD)0, (WORD)0})
      words.push_back(w);
  }
  std::vector<WORD> words;
};

// Where the hook's child put things, in the dialog's client coordinates.
struct Placed {
  RECT box{}, list{}, place{}, client{};
  bool boxShown = false;
};
Placed g_placed;

UINT_PTR CALLBACK placeRecordingHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || ((OFNOTIFYA*)lParam)->hdr.code != CDN_FILEOK) return 0;
  HWND dialog = GetParent(child);
  auto inDialog = [dialog](HWND w) {
    RECT r{};
    if (!w) return r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    return r;
  };
  g_placed.box = inDialog(GetDlgItem(child, 2001));
  g_placed.list = inDialog(GetDlgItem(dialog, lst1));
  g_placed.place = inDialog(GetDlgItem(child, stc32));
  GetClientRect(dialog, &g_placed.client);
  g_placed.boxShown = IsWindowVisible(GetDlgItem(child, 2001));
  return 0;
}

TEST_F(ExplorerFileDialog, AChildTemplateLiesBelowOrAroundTheStandardControls) {
  ofn.lpfnHook = placeRecordingHook;
  ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
  ChildTemplate below(false);
  ofn.hInstance = (HINSTANCE)below.words.data();
  ASSERT_TRUE(open("text:report.txt;key:Return"));
  const Placed first = g_placed;
  EXPECT_TRUE(first.boxShown);
  EXPECT_GE(first.box.top, first.list.bottom) << "the child's box is below the standard controls";
  EXPECT_LE(first.box.bottom, first.client.bottom) << "the dialog grew to hold it";

  ChildTemplate around(true);
  ofn.hInstance = (HINSTANCE)around.words.data();
  ASSERT_TRUE(open("text:report.txt;key:Return"));
  const Placed second = g_placed;
  EXPECT_TRUE(second.boxShown);
  ASSERT_GT(second.place.top, 0);
  // The standard controls moved to where stc32 stands: the box is above them.
  EXPECT_EQ(second.list.top, first.list.top + second.place.top);
  EXPECT_LT(second.box.bottom, second.list.top);
  EXPECT_GE(second.client.bottom, second.list.bottom);
}

TEST_F(ExplorerFileDialog, AMissingChildTemplateFailsAsWindowsSays) {
  ofn.Flags |= OFN_ENABLETEMPLATE;
  ofn.hInstance = GetModuleHandleA(nullptr);
  ofn.lpTemplateName = "NoSuchTemplate";
  EXPECT_FALSE(open("key:Return"));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_FINDRESFAILURE);
}

TEST_F(ExplorerFileDialog, TheCustomFilterIsListedFirstAndKeepsThePatternUsed) {
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
  char custom[40] = "Mine\0*.log";
  ofn.lpstrCustomFilter = custom;
  ofn.nMaxCustFilter = sizeof custom;
  struct Case {
    const char* how;
    DWORD indexBefore;
    std::string actions;
    std::string chosen;
    DWORD indexAfter;
    std::string patternAfter;
  } cases[] = {
      // nFilterIndex 0: the custom filter lists the logs only.
      {"custom type", 0, "dblclick:1120:notes.log", "notes.log", 0, "*.log"},
      {"a listed type", 0, "click:1136:Text files;dblclick:1120:report.txt", "report.txt", 1, "*.txt"},
      {"a typed pattern", 1, "text:*.log;key:Return;dblclick:1120:notes.log", "notes.log", 0, "*.log"},
      {"scripted answer", 2, "", "notes.log", 2, "*.log"},
  };
  for (const Case& c : cases) {
    ofn.nFilterIndex = c.indexBefore;
    if (c.actions.empty()) script::pushFileDialogAnswer(dir + "/" + c.chosen);
    ASSERT_TRUE(open(c.actions)) << c.how;
    EXPECT_EQ(std::string(buffer), dir + "/" + c.chosen) << c.how;
    EXPECT_EQ(ofn.nFilterIndex, c.indexAfter) << c.how;
    EXPECT_STREQ(custom, "Mine") << c.how;
    EXPECT_EQ(std::string(custom + 5), c.patternAfter) << c.how;
    script::clearCommonDialogAnswers();
  }
  // A buffer without room for the pattern keeps the old one whole.
  ofn.nMaxCustFilter = 8;
  ofn.nFilterIndex = 3;
  ASSERT_TRUE(open("dblclick:1120:report.txt"));
  EXPECT_EQ(std::string(custom + 5), "*.log");
}

// CDN_INCLUDEITEM: each file of the folder told by its item list relative
// to the folder; the hook leaves out what it answers 0 for.
std::vector<std::string> g_offered;
UINT_PTR CALLBACK includingHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || ((NMHDR*)lParam)->code != CDN_INCLUDEITEM) return FALSE;
  auto* note = (OFNOTIFYEXA*)lParam;
  BYTE folderList[1024];
  char path[MAX_PATH] = {};
  LRESULT size = CommDlg_OpenSave_GetFolderIDList(GetParent(child), folderList, sizeof folderList);
  LPITEMIDLIST whole = size > 0 ? ILCombine((LPCITEMIDLIST)folderList, (LPCITEMIDLIST)note->pidl) : nullptr;
  if (whole && SHGetPathFromIDListA(whole, path)) g_offered.push_back(path);
  ILFree(whole);
  const bool keep = std::string(path).find("notes") == std::string::npos;
  SetWindowLongPtrA(child, DWLP_MSGRESULT, keep);
  return keep;
}

// The list view's item texts, read when the dialog first goes idle.
std::vector<std::string> g_listed;
LRESULT CALLBACK listReadingOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && g_listed.empty()) {
    HWND list = GetDlgItem((HWND)lParam, lst1);
    const int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      char text[MAX_PATH] = {};
      LVITEMA item{};
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, i, (LPARAM)&item);
      g_listed.push_back(text);
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND listReadingOwnerWindow() {
  WNDCLASSA kind{};
  kind.lpfnWndProc = listReadingOwner;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "ListReadingOwner";
  RegisterClassA(&kind);
  return CreateWindowExA(0, kind.lpszClassName, "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                         kind.hInstance, nullptr);
}

TEST_F(ExplorerFileDialog, TheHookChoosesTheFilesListedByTheirItemLists) {
  ofn.lpfnHook = includingHook;
  ofn.Flags |= OFN_ENABLEINCLUDENOTIFY;
  ofn.nFilterIndex = 3;  // all files
  HWND owner = listReadingOwnerWindow();
  ASSERT_NE(owner, nullptr);
  ofn.hwndOwner = owner;
  g_offered.clear();
  g_listed.clear();
  ASSERT_TRUE(open("text:report.txt;key:Return"));
  DestroyWindow(owner);
  // Every file was offered as a path of the folder; folders are listed whatever the hook says.
  std::sort(g_offered.begin(), g_offered.end());
  g_offered.erase(std::unique(g_offered.begin(), g_offered.end()), g_offered.end());
  EXPECT_EQ(g_offered, (std::vector<std::string>{dir + "/notes.log", dir + "/report.txt"}));
  EXPECT_EQ(g_listed, (std::vector<std::string>{"sub", "report.txt"}));
  // Without the flag the hook is not asked.
  g_offered.clear();
  ofn.hwndOwner = nullptr;
  ofn.Flags &= ~(DWORD)OFN_ENABLEINCLUDENOTIFY;
  ASSERT_TRUE(open("text:report.txt;key:Return"));
  EXPECT_TRUE(g_offered.empty());
}

// A sharing violation: another process holds the file open, sharing nothing.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(const std::string& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(release[1]);  // the release comes when the parent closes its end
      HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      char done = file != INVALID_HANDLE_VALUE ? 'y' : 'n';
      (void)!write(ready[1], &done, 1);
      (void)!read(release[0], &done, 1);
      _exit(0);
    }
    char answer = 'n';
    (void)!read(ready[0], &answer, 1);
    held_ = answer == 'y';
    release_ = release[1];
    close(ready[0]);
    close(ready[1]);
    close(release[0]);
  }
  ~HeldElsewhere() {
    if (child_ <= 0) return;
    close(release_);
    waitpid(child_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

std::vector<std::string> g_violations;
LRESULT g_shareAnswer = OFN_SHAREWARN;
UINT_PTR CALLBACK sharingExplorerHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || ((NMHDR*)lParam)->code != CDN_SHAREVIOLATION) return FALSE;
  g_violations.push_back(((OFNOTIFYA*)lParam)->pszFile);
  SetWindowLongPtrA(child, DWLP_MSGRESULT, g_shareAnswer);
  return TRUE;
}
UINT_PTR CALLBACK sharingOldStyleHook(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != RegisterWindowMessageA(SHAREVISTRINGA)) return FALSE;
  g_violations.push_back((LPCSTR)lParam);
  return g_shareAnswer;
}

TEST_F(ExplorerFileDialog, ASharingViolationIsRefusedUnlessTheHookOrTheFlagsSayOtherwise) {
  HeldElsewhere held(dir + "/report.txt");
  ASSERT_TRUE(held.held());
  struct Case {
    const char* how;
    DWORD flags;
    LPOFNHOOKPROC hook;
    LRESULT answer;
    std::string expected;  // the name taken ("notes.log": report.txt was refused)
    size_t violations, warnings;
  } cases[] = {
      {"explorer hook, fall through", OFN_EXPLORER | OFN_ENABLEHOOK, sharingExplorerHook, OFN_SHAREFALLTHROUGH,
       "report.txt", 1, 0},
      {"explorer hook, no warning", OFN_EXPLORER | OFN_ENABLEHOOK, sharingExplorerHook, OFN_SHARENOWARN, "notes.log",
       1, 0},
      {"explorer hook, warning", OFN_EXPLORER | OFN_ENABLEHOOK, sharingExplorerHook, OFN_SHAREWARN, "notes.log", 1, 1},
      {"old-style hook, fall through", OFN_ENABLEHOOK, sharingOldStyleHook, OFN_SHAREFALLTHROUGH, "report.txt", 1, 0},
      {"old-style hook, no warning", OFN_ENABLEHOOK, sharingOldStyleHook, OFN_SHARENOWARN, "notes.log", 1, 0},
      {"no hook", OFN_EXPLORER, nullptr, 0, "notes.log", 0, 1},
      {"share-aware", OFN_EXPLORER | OFN_SHAREAWARE | OFN_ENABLEHOOK, sharingExplorerHook, OFN_SHARENOWARN,
       "report.txt", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ofn.Flags = c.flags | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    ofn.lpfnHook = c.hook;
    ofn.nFilterIndex = 3;
    g_shareAnswer = c.answer;
    g_violations.clear();
    script::clearMessageBoxLog();
    ASSERT_TRUE(open("text:report.txt;key:Return;text:notes.log;key:Return"));
    EXPECT_EQ(std::string(buffer), dir + "/" + c.expected);
    EXPECT_EQ(g_violations.size(), c.violations);
    if (!g_violations.empty()) EXPECT_EQ(g_violations[0], dir + "/report.txt");
    auto boxes = script::messageBoxLog();
    ASSERT_EQ(boxes.size(), c.warnings);
    if (!boxes.empty()) EXPECT_NE(boxes[0].text.find("report.txt\nThis file is in use."), std::string::npos);
  }
}

// The Explorer layout's list as it stood when OK was checked: each item's
// name and type column, and whether it showed the details.
struct ListSeen {
  std::vector<std::string> names, types;
  bool details = false;
  std::string okText;
};
ListSeen g_list;
UINT_PTR CALLBACK listRecordingHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || ((NMHDR*)lParam)->code != CDN_FILEOK) return FALSE;
  HWND dialog = GetParent(child);
  HWND list = GetDlgItem(dialog, lst1);
  g_list = {};
  g_list.details = (GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT;
  const int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    for (int column : {0, 2}) {
      char text[MAX_PATH] = {};
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, i, (LPARAM)&item);
      (column == 0 ? g_list.names : g_list.types).push_back(text);
    }
  }
  char ok[32] = {};
  GetDlgItemTextA(dialog, IDOK, ok, sizeof ok);
  g_list.okText = ok;
  return FALSE;
}

TEST_F(ExplorerFileDialog, TheFolderButtonsMakeFoldersAndSwitchTheView) {
  ofn.lpfnHook = listRecordingHook;
  // Two new folders (the second numbered), then the details.
  // The name edit holds the pattern "*.txt": rubbed out before the name is typed.
  std::string typeName = "click:" + std::to_string(edt1) + ";key:End";
  for (int i = 0; i < 5; ++i) typeName += ";key:Back";
  typeName += ";text:";
  ASSERT_TRUE(open("click:New;click:New;click:View;" + typeName + "report.txt;key:Return"));
  EXPECT_TRUE(fs::is_directory(dir + "/New Folder"));
  EXPECT_TRUE(fs::is_directory(dir + "/New Folder (2)"));
  EXPECT_EQ(g_list.names, (std::vector<std::string>{"New Folder", "New Folder (2)", "sub", "report.txt"}));
  EXPECT_EQ(g_list.types, (std::vector<std::string>{"File Folder", "File Folder", "File Folder", "TXT File"}));
  EXPECT_TRUE(g_list.details);
  EXPECT_EQ(g_list.okText, "&Open");
  // View twice is the list again; Save As names its button so.
  buffer[0] = '\0';  // the name edit shows the pattern again
  script::setIdleScript("click:View;click:View;" + typeName + "draft.txt;key:Return");
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(std::string(buffer), dir + "/draft.txt");
  EXPECT_FALSE(g_list.details);
  EXPECT_EQ(g_list.okText, "&Save");
}

}  // namespace
