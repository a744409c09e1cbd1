// A panel's control table of arbitrary bytes: the reader never reads past
// them and answers only whole records, no more than the header counts; then
// a panel is made from the records as the runner makes it (controls
// created, laid out and shown, the focus given) and each control's window
// is asked for its text. Nothing may crash.
#include <cstdint>
#include <cstring>

#include <internal/user/testinput.h>

#include "KyControlTable.h"
#include "KyCtrl.h"
#include "panelhost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<KyCreateCtrl> records = KyReadControlTable(data, size);
  if (records.empty()) return 0;
  uint32_t count = 0;
  std::memcpy(&count, data + 4, 4);
  if (records.size() > count || 14 + records.size() * sizeof(KyCreateCtrl) > size) __builtin_trap();
  if (std::memcmp(records.data(), data + 14, records.size() * sizeof(KyCreateCtrl)) != 0) __builtin_trap();
  if (records.size() > 32) return 0;

  panelhost::Host::Panel p = panelhost::Host::get().open();
  p.panel->CreateControls(records.data(), static_cast<int>(records.size()));
  p.panel->StartPanel();
  win32::input::pumpMessages();
  for (const KyCreateCtrl& r : records) {
    KyCtrl* control = p.panel->pGetCtrl(r.id);
    if (!control || !control->GetWindowHandle()) continue;
    char text[64];
    const int got = GetWindowTextA(control->GetWindowHandle(), text, sizeof text);
    panelhost::require(got >= 0 && got < static_cast<int>(sizeof text) && text[got] == 0);
  }
  return 0;
}
