// CFileDialog: the framework's filter form, the owner, the path accessors
// and multiple selection, with the answers a person would give.
#include <afxdlgs.h>

#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class App : public CWinApp {
 public:
  App() : CWinApp("File dialog test") {}
};

class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers left queued by an earlier test would otherwise be taken by this test's dialogs.
    win32::script::clearCommonDialogAnswers();
    // A directory named after the process id, so separate runs never share files; TearDown removes
    // it with everything in it.
    dir = std::filesystem::temp_directory_path() / ("filedialog_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A dialog takes its owner from this window, so the owner check has a known handle to compare
    // with.
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    app.m_pMainWnd = &main;
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so main goes before app; clearing the pointer first
    // means the application never points at a destroyed window.
    app.m_pMainWnd = nullptr;
    std::filesystem::remove_all(dir);
  }
  std::string Path(const char* name) { return (dir / name).string(); }

  App app;
  CWnd main;
  std::filesystem::path dir;
};

TEST_F(FileDialog, OpenGivesTheChosenPathAndItsParts) {
  // The file has to exist because the dialog is built with OFN_FILEMUSTEXIST.
  std::ofstream(Path("Report.Final.txt")) << "x";
  // The queued answer stands for the path a person would pick; DoModal takes the first answer in
  // the queue.
  win32::script::pushFileDialogAnswer(Path("Report.Final.txt"));
  CFileDialog dlg(TRUE, "txt", nullptr, OFN_FILEMUSTEXIST, "Text (*.txt)|*.txt|All files (*.*)|*.*||");
  // The framework's filter form reaches the dialog as pairs.
  EXPECT_STREQ(dlg.m_ofn.lpstrFilter, "Text (*.txt)");
  // "Text (*.txt)" is 12 characters plus its terminator, so the pattern starts at offset 13; this
  // only holds if each '|' was turned into a NUL.
  EXPECT_STREQ(dlg.m_ofn.lpstrFilter + 13, "*.txt");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // The owner is the window set as the application's main window in SetUp.
  EXPECT_EQ(dlg.m_ofn.hwndOwner, main.m_hWnd);
  EXPECT_EQ(std::string(dlg.GetPathName()), Path("Report.Final.txt"));
  // With two dots in the name, the extension is what follows the last dot and the title is
  // everything before it, so "Report.Final" keeps its inner dot.
  EXPECT_STREQ(dlg.GetFileName(), "Report.Final.txt");
  EXPECT_STREQ(dlg.GetFileExt(), "txt");
  EXPECT_STREQ(dlg.GetFileTitle(), "Report.Final");
  // The owner is enabled again once the modal loop ends.
  EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(FileDialog, CancelAndRefusedAnswersGiveCancel) {
  // The word "cancel" is the scripted form of pressing Cancel.
  win32::script::pushFileDialogAnswer("cancel");
  CFileDialog cancelled(TRUE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_STREQ(cancelled.GetPathName(), "");
  // A file that must exist and does not: refused, then nothing left.
  win32::script::pushFileDialogAnswer(Path("missing.txt"));
  CFileDialog mustExist(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
  // missing.txt is never created, so OFN_FILEMUSTEXIST refuses it and the dialog ends with
  // IDCANCEL.
  EXPECT_EQ(mustExist.DoModal(), IDCANCEL);
}

TEST_F(FileDialog, SaveStartsFromTheGivenNameAndAddsTheDefaultExtension) {
  win32::script::pushFileDialogAnswer(Path("Out"));
  // The start name is copied into the file buffer, and "csv" is the extension added to a chosen
  // name that has none.
  CFileDialog dlg(FALSE, "csv", "start.csv");
  EXPECT_STREQ(dlg.m_ofn.lpstrFile, "start.csv");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // "Out" has no extension, so the default one is added: the extension is "csv" and the title
  // stays "Out".
  EXPECT_STREQ(dlg.GetFileExt(), "csv");
  EXPECT_STREQ(dlg.GetFileTitle(), "Out");
  // A start name longer than the buffer is cut, not overrun.
  std::string huge(100000, 'a');
  CFileDialog big(FALSE, nullptr, huge.c_str());
  // nMaxFile - 1 characters leave exactly one slot for the terminator.
  EXPECT_EQ(std::strlen(big.m_ofn.lpstrFile), (size_t)big.m_ofn.nMaxFile - 1);
}

TEST_F(FileDialog, MultipleSelectionWalksEveryPath) {
  std::ofstream(Path("a.txt")) << "a";
  std::ofstream(Path("b.txt")) << "b";
  // Paths joined by '|' are the scripted form of several files picked at once.
  win32::script::pushFileDialogAnswer(Path("a.txt") + "|" + Path("b.txt"));
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  std::vector<std::string> paths;
  // GetNextPathName returns the path at pos and moves pos on; it sets pos to null after the last
  // path, which ends the loop.
  for (POSITION pos = dlg.GetStartPosition(); pos;) paths.emplace_back(dlg.GetNextPathName(pos));
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(std::filesystem::path(paths[0]).filename(), "a.txt");
  EXPECT_EQ(std::filesystem::path(paths[1]).filename(), "b.txt");
  // A position that GetStartPosition never handed out.
  POSITION bad = reinterpret_cast<POSITION>((uintptr_t)99);
  // An unknown position gives an empty name and a null position, so a walking loop stops.
  EXPECT_STREQ(dlg.GetNextPathName(bad), "");
  EXPECT_EQ(bad, nullptr);
}

}  // namespace
