// What the file dialog tests share: a scratch folder of the test's own
// (report.txt, notes.log, sub/ and sub/deep.txt), removed after it with
// the current folder put back, the
// dialogs' scripted answers and boxes cleared around it, and an
// OPENFILENAMEA whose name buffers are the fixture's.
#pragma once

#include <commdlg.h>
#include <internal/user/idlescript.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace comdlgtest {

class FileDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KY_MESSAGEBOX_QUIET", "1", 1);
    win32::script::clearCommonDialogAnswers();
    win32::script::clearMessageBoxAnswers();
    win32::script::clearMessageBoxLog();
    std::string pattern = std::filesystem::temp_directory_path() / "ky_comdlg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ofstream(dir + "/report.txt") << "x";
    std::ofstream(dir + "/notes.log") << "x";
    std::filesystem::create_directory(dir + "/sub");
    std::ofstream(dir + "/sub/deep.txt") << "x";
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
  }
  void TearDown() override {
    win32::script::setIdleScript("");
    win32::script::clearCommonDialogAnswers();
    win32::script::clearMessageBoxAnswers();
    // A dialog without OFN_NOCHANGEDIR moves the process into the folder
    // removed below: the next test must not start in a folder that is gone.
    std::error_code ignored;
    std::filesystem::current_path(startFolder, ignored);
    std::filesystem::remove_all(dir, ignored);
  }
  // The dialog shown, a person's actions scripted while it is idle.
  BOOL open(const std::string& actions) {
    win32::script::setIdleScript(actions);
    return GetOpenFileNameA(&ofn);
  }
  BOOL save(const std::string& actions) {
    win32::script::setIdleScript(actions);
    return GetSaveFileNameA(&ofn);
  }
  const std::filesystem::path startFolder = std::filesystem::current_path();
  std::string dir;
  char buffer[260] = {};
  char title[64] = {};
  OPENFILENAMEA ofn{};
};

}  // namespace comdlgtest
