// The shown Open and Save As dialogs, driven headless by the idle script as
// a person would: typing a name, picking it in the files list, moving
// through folders, answering the questions, choosing a file type; and what
// the dialog shows, checked through a hook procedure and pixel probes.
#include "filedialog_fixture.h"

#include <commdlg.h>
#include <dlgs.h>
#include <internal/user/idlescript.h>
#include <internal/user/snapshot.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace script = win32::script;

namespace {

// What the hook saw when OK was pressed: the files list and, for each of
// its first rows, whether the row shows text.
struct Seen {
  // Each list box row's text in row order, as read when OK was pressed; it is reset on every OK,
  // so after a test it holds the last dialog's rows.
  std::vector<std::string> files;
  // One entry for each listed row and one for the row just past the last, so a row drawn where
  // none should be shows up as a trailing true.
  std::vector<bool> rowInk;
  std::string folderShown;
};
Seen g_seen;

// Says whether any pixel in the row's rectangle differs from the window colour, reading the
// top-level window's snapshot. When LB_GETITEMRECT answers LB_ERR, as for the row past the end, it
// builds a 60-pixel-wide rectangle from the item height: row 2 at height 16 spans y 32 to 48.
bool rowHasInk(HWND list, int row) {
  RECT item{};
  if (SendMessageA(list, LB_GETITEMRECT, row, (LPARAM)&item) == LB_ERR) {
    int height = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    item = RECT{0, row * height, 60, (row + 1) * height};
  }
  // windowPixel takes coordinates from the top-level window's corner, so list client points are
  // shifted by the list's screen origin less the window's left and top.
  HWND top = GetAncestor(list, GA_ROOT);
  RECT window;
  GetWindowRect(top, &window);
  POINT origin{0, 0};
  ClientToScreen(list, &origin);
  COLORREF background = GetSysColor(COLOR_WINDOW);
  // One pixel is left out at the top and bottom and two at the left, so the row's own edges are
  // not taken for text; only the first 60 columns are looked at.
  for (int y = item.top + 1; y < item.bottom - 1; ++y)
    for (int x = item.left + 2; x < item.left + 60; ++x)
      if (win32::snapshot::windowPixel(top, origin.x - window.left + x, origin.y - window.top + y) != background)
        return true;
  return false;
}

// Acts only on the registered FILEOK message, which this test's dialog sends because OFN_EXPLORER
// is not set.
UINT_PTR CALLBACK recordingHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != RegisterWindowMessageA(FILEOKSTRINGA)) return 0;
  HWND list = GetDlgItem(dialog, lst1);
  g_seen = {};
  int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
    g_seen.files.push_back(text);
  }
  // The loop runs to count inclusive so that the empty row below the list is probed too.
  for (int row = 0; row <= count; ++row) g_seen.rowInk.push_back(rowHasInk(list, row));
  char folder[MAX_PATH] = {};
  GetDlgItemTextA(dialog, stc1, folder, sizeof folder);
  g_seen.folderShown = folder;
  // Zero lets the dialog accept the name and close.
  return 0;  // the name is taken
}

class ShownFileDialog : public comdlgtest::FileDialogFixture {
 protected:
  void SetUp() override {
    FileDialogFixture::SetUp();
    // Every shown dialog starts in the test's own scratch folder.
    ofn.lpstrInitialDir = dir.c_str();
  }
};

TEST_F(ShownFileDialog, OpensAFileChosenAsAPersonWould) {
  struct Case {
    const char* how;
    std::string actions;
    std::string expected;
  } cases[] = {
      {"typed", "text:report.txt;key:Return", dir + "/report.txt"},
      {"typed with its folder", "text:sub/deep.txt;click:OK", dir + "/sub/deep.txt"},
      {"picked in the list", "click:1120:notes.log;click:OK", dir + "/notes.log"},
      {"double-clicked", "dblclick:1120:report.txt", dir + "/report.txt"},
      {"through a folder", "dblclick:1121:sub;dblclick:1120:deep.txt", dir + "/sub/deep.txt"},
      {"down and up again", "dblclick:1121:sub;dblclick:1121:..;click:1120:report.txt;key:Return",
       dir + "/report.txt"},
      {"a typed folder first", "text:sub;key:Return;text:deep.txt;key:Return", dir + "/sub/deep.txt"},
  };
  // Each case opens its own dialog. nFileOffset is the index just after the last '/' and
  // nFileExtension the index just after the last '.': for dir + "/report.txt" they are
  // dir.size()+1 and dir.size()+8.
  for (const Case& c : cases) {
    // The buffer is also the dialog's starting name, so it is emptied to keep the last case's
    // answer from showing up in the next one.
    buffer[0] = '\0';
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    ASSERT_TRUE(open(c.actions)) << c.how;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << c.how;
    EXPECT_EQ(std::string(buffer), c.expected) << c.how;
    EXPECT_EQ(ofn.nFileOffset, c.expected.find_last_of('/') + 1) << c.how;
    EXPECT_EQ(ofn.nFileExtension, c.expected.find_last_of('.') + 1) << c.how;
    EXPECT_EQ(std::string(title), c.expected.substr(c.expected.find_last_of('/') + 1)) << c.how;
  }
}

TEST_F(ShownFileDialog, CancelAnswersFalseWithoutAnError) {
  // The three ways out of the dialog: the button, the Escape key and closing the window.
  for (const char* actions : {"click:Cancel", "key:Escape", "close"}) {
    // A known text is put in first, so the test can see that cancelling leaves the buffer as it
    // was.
    strcpy(buffer, "untouched");
    EXPECT_FALSE(open(actions)) << actions;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << actions;
    EXPECT_STREQ(buffer, "untouched") << actions;
  }
}

TEST_F(ShownFileDialog, AMissingFileIsRefusedAndTheDialogStays) {
  ofn.Flags = OFN_FILEMUSTEXIST;
  // The refused name stays selected: what is typed next replaces it.
  ASSERT_TRUE(open("text:absent.txt;key:Return;text:report.txt;key:Return"));
  EXPECT_EQ(std::string(buffer), dir + "/report.txt");
  // Only the refusal of absent.txt opens a box; report.txt is accepted without one.
  auto boxes = script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("File not found."), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].caption, "Open");
}

TEST_F(ShownFileDialog, OverwritePromptAnsweredBothWays) {
  ofn.Flags = OFN_OVERWRITEPROMPT;
  // Answers are taken in the order they were pushed, so the first prompt gets IDNO and the second
  // gets IDYES.
  script::pushMessageBoxAnswer(IDNO);
  script::pushMessageBoxAnswer(IDYES);
  // The first Return is answered No (the dialog stays), the second Yes.
  ASSERT_TRUE(save("text:report.txt;key:Return;key:Return"));
  EXPECT_EQ(std::string(buffer), dir + "/report.txt");
  auto boxes = script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, "Confirm Save As");
    EXPECT_EQ(box.text, "report.txt already exists.\nDo you want to replace it?");
  }
  EXPECT_EQ(boxes[0].answer, IDNO);
  EXPECT_EQ(boxes[1].answer, IDYES);
}

TEST_F(ShownFileDialog, CreatePromptForANewFile) {
  ofn.Flags = OFN_CREATEPROMPT;
  script::pushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(open("text:fresh.txt;key:Return"));
  EXPECT_EQ(std::string(buffer), dir + "/fresh.txt");
  auto boxes = script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("This file does not exist."), std::string::npos);
}

TEST_F(ShownFileDialog, MultipleSelectionAnswersTheWindowsBuffer) {
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST;
  ASSERT_TRUE(open("text:\"report.txt\" \"notes.log\";key:Return"));
  // The buffer holds the folder, a NUL, each name followed by a NUL, and one more NUL:
  // 1+10+1+9+1+1 is 23 bytes after dir. The explicit length keeps the embedded NULs.
  std::string expected = dir + std::string("\0report.txt\0notes.log\0\0", 23);
  EXPECT_EQ(std::string(buffer, expected.size()), expected);
  // With more than one name, the offset points at the first name just past the folder's NUL, and
  // the extension offset is zero.
  EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);
  EXPECT_EQ(ofn.nFileExtension, 0u);
}

TEST_F(ShownFileDialog, TheFilterChoosesTheListedFilesAndTheDefaultExtensionCompletes) {
  // The pattern text for "Logs" holds two patterns. nFilterIndex counts pairs from 1.
  ofn.lpstrFilter = "Text files\0*.txt\0Logs\0*.log;*.out\0All files\0*.*\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrDefExt = "txt";
  ofn.Flags = OFN_ENABLEHOOK;
  ofn.lpfnHook = recordingHook;
  // The snapshot is for people to look at, beside the built programs.
  const std::string shot = std::string(KY_BIN_DIR) + "/../filedialog_save.png";
  // The typed "draft" has no extension, so lpstrDefExt completes it. Because the extension
  // matches, OFN_EXTENSIONDIFFERENT stays clear.
  ASSERT_TRUE(save("snapshot:" + shot + ";text:draft;key:Return"));
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(std::string(buffer), dir + "/draft.txt");
  EXPECT_FALSE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
  EXPECT_EQ(g_seen.files, (std::vector<std::string>{"report.txt"}));
  EXPECT_EQ(g_seen.rowInk, (std::vector<bool>{true, false}));  // the listed file shows, no row below it
  EXPECT_EQ(g_seen.folderShown, dir);
  EXPECT_EQ(ofn.nFilterIndex, 1u);

  // Under "Logs" only notes.log is listed, since no .out file exists, and "other" still gets the
  // default extension, not the filter's.
  ASSERT_TRUE(save("click:1136:Logs;text:other;key:Return"));
  EXPECT_EQ(g_seen.files, (std::vector<std::string>{"notes.log"}));
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  EXPECT_EQ(std::string(buffer), dir + "/other.txt");

  // A typed "log" extension differs from lpstrDefExt, so the flag is set. "All files" lists both
  // files, hence the three probed rows.
  ASSERT_TRUE(save("click:1136:All files;text:notes.log;key:Return"));
  EXPECT_EQ(g_seen.files, (std::vector<std::string>{"notes.log", "report.txt"}));
  EXPECT_EQ(g_seen.rowInk, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(ofn.nFilterIndex, 3u);
  EXPECT_TRUE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

// The name edit as the Save dialog first shows it: the pattern, selected
// whole, so that what is typed replaces it. Probed by the dialog's owner
// when the shown dialog first goes idle, before anything is typed.
struct NameProbe {
  std::string text;
  int left = 0, right = 0;         // the selected text's cells, in edit client pixels
  bool highlightOverText = false;  // the line's top row is the highlight colour over the text
  bool lightInkOverText = false;   // the selected glyphs are drawn in the light colour
  bool cleanBeside = false;        // nothing but the background outside the text's cells
};
NameProbe g_probe;

// Records the edit's text and, only when the selection covers all of it, where the text's cells
// lie and what colours the snapshot shows there.
void probeName(HWND dialog) {
  HWND edit = GetDlgItem(dialog, edt1);
  char text[64] = {};
  GetWindowTextA(edit, text, sizeof text);
  g_probe.text = text;
  DWORD from = 0, to = 0;
  SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
  // If the selection is not whole, the return leaves the pixel checks false and left equal to
  // right, so the test fails on them. The text is still set, which stops further probes.
  if (from != 0 || to != strlen(text)) return;
  LRESULT origin = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
  HDC dc = GetDC(edit);
  // The edit's own font is selected so that the measured extent matches the drawn text. The old
  // font is put back before the DC is released.
  HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(edit, WM_GETFONT, 0, 0));
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, (int)strlen(text), &extent);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  // EM_POSFROMCHAR packs x and y into one value; the casts through short keep negative
  // coordinates.
  const int top = (short)HIWORD(origin);
  g_probe.left = (short)LOWORD(origin);
  g_probe.right = g_probe.left + extent.cx;
  RECT client, window;
  GetClientRect(edit, &client);
  GetWindowRect(dialog, &window);
  POINT at{0, 0};
  ClientToScreen(edit, &at);
  // Maps edit client coordinates to the dialog window's snapshot.
  auto pixel = [&](int x, int y) {
    return win32::snapshot::windowPixel(dialog, at.x - window.left + x, at.y - window.top + y);
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), background = GetSysColor(COLOR_WINDOW);
  // Starts true and stays true only if every pixel on the text's top row is the highlight colour.
  g_probe.highlightOverText = true;
  for (int x = g_probe.left; x < g_probe.right; ++x)
    g_probe.highlightOverText = g_probe.highlightOverText && pixel(x, top) == highlight;
  for (int y = top; y < top + metrics.tmHeight; ++y)
    for (int x = g_probe.left; x < g_probe.right; ++x)
      if (GetRValue(pixel(x, y)) > 0xC0) g_probe.lightInkOverText = true;
  g_probe.cleanBeside = true;
  // Every pixel on the text's line, left or right of its cells, must equal the window colour.
  for (int y = top; y < top + metrics.tmHeight; ++y)
    for (int x = 0; x < client.right; ++x)
      if ((x < g_probe.left || x >= g_probe.right) && pixel(x, y) != background) g_probe.cleanBeside = false;
}

LRESULT CALLBACK probingOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // For a dialog, WM_ENTERIDLE carries the dialog's handle in lParam. The empty-text check runs
  // the probe only on the first idle, before the script types.
  if (message == WM_ENTERIDLE && g_probe.text.empty()) probeName((HWND)lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(ShownFileDialog, TheNameEditShowsThePatternSelectedWhole) {
  WNDCLASSA kind{};
  kind.lpfnWndProc = probingOwner;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "NameProbingOwner";
  RegisterClassA(&kind);
  HWND owner = CreateWindowExA(0, "NameProbingOwner", "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                               kind.hInstance, nullptr);
  ASSERT_NE(owner, nullptr);
  // The owner gets WM_ENTERIDLE while the modal dialog is waiting, which is when the probe runs.
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "Text files\0*.txt\0";
  g_probe = {};
  ASSERT_TRUE(save("text:draft.txt;key:Return"));
  DestroyWindow(owner);
  EXPECT_EQ(g_probe.text, "*.txt");
  EXPECT_GT(g_probe.right, g_probe.left);
  EXPECT_TRUE(g_probe.highlightOverText);
  EXPECT_TRUE(g_probe.lightInkOverText);
  EXPECT_TRUE(g_probe.cleanBeside);
  EXPECT_EQ(std::string(buffer), dir + "/draft.txt");
}

TEST_F(ShownFileDialog, TooSmallABufferAnswersTheSizeNeeded) {
  // Eight characters cannot hold the full path. The dialog fails and writes the size it needs into
  // the buffer's first WORD: for a 20-character dir that is 20+11+1, which is 32.
  ofn.nMaxFile = 8;
  EXPECT_FALSE(open("text:report.txt;key:Return"));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  WORD needed = 0;
  memcpy(&needed, buffer, sizeof needed);
  EXPECT_EQ(needed, dir.size() + strlen("/report.txt") + 1);
}

TEST_F(ShownFileDialog, ScriptedAnswersStillAnswerWithoutShowing) {
  // A queued answer is returned without showing the dialog, so the idle script's Cancel is never
  // used and stays pending.
  script::pushFileDialogAnswer(dir + "/notes.log");
  script::setIdleScript("click:Cancel");  // would cancel a shown dialog
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(buffer), dir + "/notes.log");
  EXPECT_TRUE(script::idleScriptPending());  // nothing was shown to act on
}

TEST_F(ShownFileDialog, ChangesTheCurrentFolderUnlessAskedNotTo) {
  char before[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(sizeof before, before), 0u);
  ofn.Flags = OFN_NOCHANGEDIR;
  ASSERT_TRUE(open("dblclick:1121:sub;dblclick:1120:deep.txt"));
  char now[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(sizeof now, now), 0u);
  EXPECT_STREQ(now, before);
  // Without OFN_NOCHANGEDIR, the process's current folder becomes the chosen file's folder. It is
  // put back right away so the rest of this test starts where it began.
  ofn.Flags = 0;
  ASSERT_TRUE(open("dblclick:1121:sub;dblclick:1120:deep.txt"));
  ASSERT_NE(GetCurrentDirectoryA(sizeof now, now), 0u);
  EXPECT_EQ(std::string(now), dir + "/sub");
  SetCurrentDirectoryA(before);
}

}  // namespace
