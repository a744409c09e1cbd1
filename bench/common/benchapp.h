// The application of a benchmark: a client application whose INI file is a
// file of the given text in a scratch folder of its own (removed at the
// end), with the thread's context made and ended, and the directory of the
// built libraries.
#pragma once

#include <mscrt.h>

#include <filesystem>
#include <string>

#include "KyWinClientApp.h"
#include "scratch.h"

namespace kybench {

// The libraries lie in bin/ beside bench/.
inline std::string binDirectory() {
  return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

class BenchApp : public KyWinClientApp {
 public:
  BenchApp(const char* pszName, const std::string& iniText) : KyWinClientApp(pszName), folder_(pszName) {
    m_pszProfileName = _strdup(folder_.write(std::string(pszName) + ".ini", iniText).c_str());
    m_iStartMode = 5;  // no command line to read
    CreateContext();
  }
  // The context ends (and saves what it saves into the INI file) before the
  // folder goes.
  ~BenchApp() override { EndContext(); }

 private:
  ScratchFolder folder_;
};

}  // namespace kybench
