// The application of a benchmark: a client application whose INI file is a
// temporary file of the given text (removed at the end, or when the program
// ends), with the thread's context made and ended, and the directory of the
// built libraries.
#pragma once

#include <mscrt.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "KyMsgWin.h"
#include "KyWinClientApp.h"

namespace kybench {

// The libraries lie in bin/ beside bench/.
inline std::string binDirectory() {
  return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// The INI files of the applications still alive, removed when the program
// ends: a fuzz target's application lives as long as the fuzzer and is
// never destroyed, yet its file must not stay behind.
class IniFilesLeft {
 public:
  static IniFilesLeft& instance() {
    static IniFilesLeft files;
    return files;
  }
  void add(const std::filesystem::path& file) { files_.insert(file); }
  void remove(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    files_.erase(file);
  }
  ~IniFilesLeft() {
    for (const auto& file : std::set<std::filesystem::path>(files_)) remove(file);
  }

 private:
  std::set<std::filesystem::path> files_;
};

class BenchApp : public KyWinClientApp {
 public:
  BenchApp(const char* pszName, const std::string& iniText) : KyWinClientApp(pszName) {
    ini_ = std::filesystem::temp_directory_path() /
           (std::string(pszName) + "_" + std::to_string(::getpid()) + ".ini");
    std::ofstream(ini_) << iniText;
    IniFilesLeft::instance().add(ini_);
    m_pszProfileName = _strdup(ini_.c_str());
    m_iStartMode = 5;  // no command line to read
    CreateContext();
  }
  ~BenchApp() override {
    ExitUserInterface();  // the message log a call opened goes with it
    // A fuzz target's application ends at the program's exit, after the
    // window system has let its windows go: the log's object is left.
    delete m_pMsgWin;
    m_pMsgWin = nullptr;
    EndContext();
    IniFilesLeft::instance().remove(ini_);
  }

 private:
  std::filesystem::path ini_;
};

}  // namespace kybench
