// What the panel targets share: a client application with its INI file, the
// English language library and native control classes, made once per
// process, and panels of the test panel library (KYPNLTST.PNL beside the
// program, as the runner finds a function's library).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KyAppContext.h"
#include "KyFunctionData.h"
#include "KyNativeSettings.h"
#include "KyPanel.h"
#include "KyWinClientApp.h"
#include "ravlets.h"

namespace panelhost {

inline void require(bool condition) {
  if (!condition) std::abort();
}

// The generated dispatch of a panel: records the logical events it ran.
class RecordingPanel : public KyPanel {
 public:
  using KyPanel::KyPanel;
  void PanelHandler(int iLogicalId) override { ran.push_back(iLogicalId); }
  std::vector<int> ran;
};

class Host {
 public:
  // Made once and never destroyed: the application's context belongs to
  // the thread and is gone before static objects are. Its folder goes at
  // exit.
  static Host& get() {
    static Host* host = [] {
      auto* made = new Host;
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(get().folder_, ignored);
      });
      return made;
    }();
    return *host;
  }

  // A top-window panel of a function of its own (the panel registry is
  // shared with every program of the user), its frame made.
  struct Panel {
    std::unique_ptr<KyFunctionData> function;
    std::unique_ptr<RecordingPanel> panel;  // gone before its function
  };
  Panel open() {
    const std::string name = "PNLFUZZ" + std::to_string(::getpid());
    Panel p;
    p.function = std::make_unique<KyFunctionData>(nullptr, "KYPNLTST", name.c_str(), name.c_str(), 721, 0);
    p.panel = std::make_unique<RecordingPanel>(p.function.get());
    require(p.panel->Init(KyTopWindow, 0x00CF0000, 65, 0x100008, 1, 0) != 0);
    return p;
  }

 private:
  Host() {
    char pattern[] = "/tmp/ky_panelfuzz_XXXXXX";
    require(::mkdtemp(pattern) != nullptr);
    folder_ = pattern;
    const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    std::ofstream(folder_ + "/APP.INI") << "[International Settings]\nPNL directory path=" << bin << "\n";
    KyNativeSettings::Reset();
    app_ = std::make_unique<KyWinClientApp>("PanelFuzz");
    app_->m_pszProfileName = strdup((folder_ + "/APP.INI").c_str());
    context_ = app_->CreateContext();  // kept here too: LeakSanitizer does not see the thread's slot
    language_ = LoadLibraryA((bin + "/KY721LNC.ENG").c_str());
    require(language_ != nullptr);
    AfxSetResourceHandle(language_);
    require(RavletsInit("KYWA721"));
  }

  std::string folder_;
  std::unique_ptr<KyWinClientApp> app_;
  KyAppContext* context_ = nullptr;
  HMODULE language_ = nullptr;
};

}  // namespace panelhost
