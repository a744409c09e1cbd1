// A logical event of another process (WM_COPYDATA) of arbitrary contents
// and size, sent to a shown panel that has logical events: only a payload
// naming an active event of the panel runs it (once), and the sender is
// told TRUE exactly then. Nothing may read outside the payload.
#include <cstdint>
#include <cstring>
#include <vector>

#include <internal/user/testinput.h>

#include "panelhost.h"

namespace {

constexpr int16_t kRefreshText = 20032;  // "Refresh" in the test panel library
constexpr ULONG_PTR kEventTag = 0x0041455A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed, as the host is not.
  static panelhost::Host::Panel& p = *[] {
    auto* made = new panelhost::Host::Panel(panelhost::Host::get().open());
    made->panel->RegisterLogicalEvent(kRefreshText, 601);
    made->panel->StartPanel();
    win32::input::pumpMessages();
    return made;
  }();
  if (size < 1) return 0;
  // The first byte picks the tag (the panel's own, or another one); the
  // rest is the payload, in an allocation of exactly its size.
  const ULONG_PTR tag = data[0] & 1 ? kEventTag : kEventTag ^ data[0];
  std::vector<uint8_t> payload(data + 1, data + size);
  COPYDATASTRUCT copy{tag, static_cast<DWORD>(payload.size()), payload.empty() ? nullptr : payload.data()};
  p.panel->ran.clear();
  const LRESULT answer = SendMessageA(p.panel->hHandle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  panelhost::require(answer == FALSE || answer == TRUE);
  panelhost::require(answer == FALSE || p.panel->ran == std::vector<int>{601});
  return 0;
}
