// GetOpenFileNameA and GetSaveFileNameA answered from the script: the
// result forms, the checks a choice must pass (a refused answer leaves the
// dialog open for the next one), a buffer too small, and bad records.
#include "filedialog_fixture.h"

#include <commdlg.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
namespace script = win32::script;

namespace {

// Every test here starts from a record whose filter list has three pairs and whose starting index
// points at the third pair.
class FileDialog : public comdlgtest::FileDialogFixture {
 protected:
  void SetUp() override {
    FileDialogFixture::SetUp();
    // Each pair is a label and then its patterns, separated by NULs, with one more NUL closing the
    // list. Index 3 is "All files", because the index counts pairs from 1.
    ofn.lpstrFilter = "Text files\0*.txt\0Logs\0*.log;*.out\0All files\0*.*\0";
    ofn.nFilterIndex = 3;
  }
};

TEST_F(FileDialog, OpenAnswersTheFullPathWithItsOffsetsAndFilter) {
  script::pushFileDialogAnswer(dir + "/notes.log");
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  std::string path = dir + "/notes.log";
  EXPECT_STREQ(buffer, path.c_str());
  // The offset is the index just past the last slash. If dir is "/tmp/d" (6 chars), the path is
  // "/tmp/d/notes.log", so the offset is 7 and the extension index is 16 - 3 = 13, pointing at
  // "log" after the dot.
  EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);
  EXPECT_EQ(ofn.nFileExtension, path.size() - 3);
  EXPECT_STREQ(title, "notes.log");
  EXPECT_EQ(ofn.nFilterIndex, 2u);  // "Logs" holds *.log
}

// A cancel is told apart from a failure by CommDlgExtendedError staying 0. Both an empty queue and
// the "cancel" answer end this way.
TEST_F(FileDialog, WithoutAnAnswerTheDialogIsCancelled) {
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  script::pushFileDialogAnswer("cancel");
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialog, RefusedAnswersLeaveTheDialogOpen) {
  struct Case {
    const char* name;
    DWORD flags;
    bool save;
    std::string first;  // refused
    bool refused;
  } cases[] = {
      {"missing file", OFN_FILEMUSTEXIST, false, dir + "/absent.txt", true},
      {"missing folder", OFN_PATHMUSTEXIST, true, dir + "/nowhere/new.txt", true},
      {"missing file allowed", 0, false, dir + "/absent.txt", false},
      {"two files, one allowed", OFN_FILEMUSTEXIST, false, dir + "/report.txt|" + dir + "/notes.log", true},
      {"overwrite refused by the default No", OFN_OVERWRITEPROMPT, true, dir + "/report.txt", true},
  };
  // Each case queues its first answer and then report.txt as a fallback. A refused first answer
  // keeps the dialog open, so the fallback is consumed and becomes the result.
  for (const Case& c : cases) {
    // Clearing first stops an unused fallback from the previous case being taken as this case's
    // first answer.
    script::clearCommonDialogAnswers();
    script::pushFileDialogAnswer(c.first);
    script::pushFileDialogAnswer(dir + "/report.txt");
    ofn.Flags = c.flags;
    // nMaxFile is set back to the full buffer on every pass.
    ofn.nMaxFile = sizeof buffer;
    BOOL ok = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (c.name == std::string("overwrite refused by the default No")) {
      EXPECT_FALSE(ok) << c.name;  // the second answer is the same file: refused again
      continue;
    }
    ASSERT_TRUE(ok) << c.name;
    // When the first answer is accepted, the fallback is never reached.
    std::string expected = c.refused ? dir + "/report.txt" : c.first;
    EXPECT_EQ(std::string(buffer), expected) << c.name;
  }
}

TEST_F(FileDialog, OverwriteConfirmedByTheMessageBox) {
  script::pushFileDialogAnswer(dir + "/report.txt");
  // The queued IDYES answers the overwrite prompt, so the existing report.txt is accepted. The
  // message box log then shows that the prompt was raised.
  script::pushMessageBoxAnswer(IDYES);
  ofn.Flags = OFN_OVERWRITEPROMPT;
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(std::string(buffer), dir + "/report.txt");
  auto boxes = script::messageBoxLog();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().caption, "Confirm Save As");
}

// A bare name is joined to lpstrInitialDir and given lpstrDefExt. OFN_EXTENSIONDIFFERENT is set
// only when the answer brings an extension other than that default, as "other.log" does.
TEST_F(FileDialog, DefaultExtensionAndInitialFolder) {
  script::pushFileDialogAnswer("draft");
  ofn.lpstrInitialDir = dir.c_str();
  ofn.lpstrDefExt = "txt";
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(std::string(buffer), dir + "/draft.txt");
  EXPECT_FALSE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
  script::pushFileDialogAnswer("other.log");
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(std::string(buffer), dir + "/other.log");
  EXPECT_TRUE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(FileDialog, MultipleSelectionIsTheFolderThenNamesNulSeparated) {
  script::pushFileDialogAnswer(dir + "/report.txt|" + dir + "/notes.log");
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST;
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  // The length 23 must be passed explicitly because the literal holds NULs: 1 + "report.txt" 10 +
  // 1 + "notes.log" 9 + 1 + 1. A plain const char* constructor would stop at the first NUL.
  std::string expected = dir + std::string("\0report.txt\0notes.log\0\0", 23);
  EXPECT_EQ(std::string(buffer, expected.size()), expected);
  // In this form nFileOffset points at the first name, just past the NUL that ends the folder.
  EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);
  // Files from two folders cannot be picked together.
  script::pushFileDialogAnswer(dir + "/report.txt|" + dir + "/sub/x.txt");
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
}

TEST_F(FileDialog, TooSmallABufferAnswersTheSizeNeeded) {
  script::pushFileDialogAnswer(dir + "/report.txt");
  // With a buffer too small, the call fails and the first two bytes of the buffer hold the size
  // needed as a WORD, counting the closing NUL. memcpy reads the value without assuming the char
  // buffer is aligned for a WORD.
  ofn.nMaxFile = 8;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  WORD needed = 0;
  memcpy(&needed, buffer, sizeof needed);
  EXPECT_EQ(needed, dir.size() + strlen("/report.txt") + 1);
}

// A null record and a null lpstrFile both give CDERR_INITIALIZATION, while a wrong lStructSize
// gives CDERR_STRUCTSIZE.
TEST_F(FileDialog, BadRecordsFailWithTheirCodes) {
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_INITIALIZATION);
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;  // older callers' record is accepted
  script::pushFileDialogAnswer(dir + "/report.txt");
  EXPECT_TRUE(GetOpenFileNameA(&ofn));
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_INITIALIZATION);
}

// GetFileTitleA returns 0 on success. When the buffer is short it returns the size needed:
// "long_name.txt" is 13 chars, so 14 with the NUL against a buffer of 4. It returns -1 for a path
// ending in a separator and for a null path.
TEST_F(FileDialog, FileTitle) {
  char t[16];
  EXPECT_EQ(GetFileTitleA("C:\\data\\report.txt", t, sizeof t), 0);
  EXPECT_STREQ(t, "report.txt");
  EXPECT_EQ(GetFileTitleA("/a/long_name.txt", t, 4), (short)strlen("long_name.txt") + 1);
  EXPECT_EQ(GetFileTitleA("/a/", t, sizeof t), -1);
  EXPECT_EQ(GetFileTitleA(nullptr, t, sizeof t), -1);
}

}  // namespace
