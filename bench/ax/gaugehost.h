// The gauge control hosted for a benchmark: a class registry and a registry
// of its own in a scratch folder, OLE on the thread, the gauge (and any
// other server named) registered, and one gauge on a host window that is its
// container. Everything ends with the object, in order: the control, its
// host, OLE, then the folder with both registries.
#pragma once

#include <afxwin.h>
#include <ole2.h>

#include <initializer_list>
#include <string>

#include "KyActiveXContainer.h"
#include "KyActiveXControl.h"
#include "controls/kygauge.h"
#include "../common/scratch.h"

namespace kybench {

class GaugeHost : public CWnd, public KyActiveXContainer {};

// The registries of the folder, named before anything reads them.
struct HostRegistries {
  explicit HostRegistries(ScratchFolder& folder) {
    folder.setEnvironment("KY_COM_REGISTRY", folder / "COMCLASSES.INI");
    folder.setEnvironment("KY_REGISTRY", folder / "REGISTRY.DAT");
  }
};

struct OleOnThread {
  OleOnThread() { ok = SUCCEEDED(OleInitialize(nullptr)); }
  ~OleOnThread() {
    if (ok) OleUninitialize();
  }
  bool ok = false;
};

// The members end in reverse order: the control (its site lets it go),
// the host window, OLE, the registries' names, the folder.
struct HostedGauge {
  explicit HostedGauge(std::initializer_list<const char*> otherServers = {}) {
    KyActiveXControl::RegisterOCX((std::string(KY_BIN_DIR) + "/" KYGAUGE_LIBRARY).c_str(), nullptr);
    for (const char* server : otherServers)
      KyActiveXControl::RegisterOCX((std::string(KY_BIN_DIR) + "/" + server).c_str(), nullptr);
    host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr);
    control.Create(KYGAUGE_PROGID, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &host, 1, "", "", nullptr, &host);
  }
  ScratchFolder folder{"gauge"};
  HostRegistries registries{folder};
  OleOnThread ole;
  GaugeHost host;
  KyActiveXControl control;
};

}  // namespace kybench
