// What the X server says of its screen beyond its size: the work area a
// window manager leaves free of panels and docks (_NET_WORKAREA, for the
// current desktop) and the user's logical dpi (Xft.dpi in the root
// window's RESOURCE_MANAGER). Both are read at connect and again whenever
// the root window's property changes; a new work area reaches every
// top-level window as WM_SETTINGCHANGE(SPI_SETWORKAREA), as on Windows.
#include "x11_server.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace win32::user::x11 {
namespace {

// "Xft.dpi:\t120" among the resource lines; 0 when not there or not sane.
int dpiResource(const std::string& resources) {
  static constexpr char kName[] = "Xft.dpi:";
  for (size_t at = 0; at < resources.size();) {
    size_t end = resources.find('\n', at);
    if (end == std::string::npos) end = resources.size();
    const std::string line = resources.substr(at, end - at);
    at = end + 1;
    if (line.compare(0, sizeof kName - 1, kName) != 0) continue;
    const double value = std::strtod(line.c_str() + sizeof kName - 1, nullptr);
    const long dpi = std::lround(value);
    return dpi >= 48 && dpi <= 480 ? (int)dpi : 0;
  }
  return 0;
}

}  // namespace

void Server::watchScreen() {
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(conn_, screen_->root, XCB_CW_EVENT_MASK, &events);
  readWorkArea();
  readDpi();
}

void Server::readWorkArea() {
  const xcb_window_t root = screen_->root;
  RECT area{};
  bool known = false;
  // Only a running manager's work area counts: one that went leaves a stale property.
  const xcb_window_t check = windowProperty(conn_, root, atoms_.netSupportingWmCheck);
  if (check && windowProperty(conn_, check, atoms_.netSupportingWmCheck) == check) {
    const std::vector<uint32_t> desktop = property32(conn_, root, atoms_.netCurrentDesktop, XCB_ATOM_CARDINAL, 1);
    const std::vector<uint32_t> areas = property32(conn_, root, atoms_.netWorkarea, XCB_ATOM_CARDINAL, 4 * 64);
    size_t index = desktop.empty() ? 0 : desktop[0];
    if ((index + 1) * 4 > areas.size()) index = 0;
    if (areas.size() >= 4) {
      const uint32_t* v = &areas[index * 4];
      const RECT screen{0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
      // Widths beyond any screen are no work area; what lies off the screen is cut.
      if (v[0] < 0x8000 && v[1] < 0x8000 && v[2] < 0x8000 && v[3] < 0x8000) {
        const RECT said{(LONG)v[0], (LONG)v[1], (LONG)(v[0] + v[2]), (LONG)(v[1] + v[3])};
        known = IntersectRect(&area, &said, &screen) != FALSE;
      }
    }
  }
  std::vector<HWND> told;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (known == workAreaKnown_ && (!known || EqualRect(&area, &workArea_))) return;
    workAreaKnown_ = known;
    workArea_ = area;
    for (const auto& [hwnd, shown] : windows_)
      if (!shown.overrideRedirect) told.push_back(hwnd);
  }
  for (HWND hwnd : told) PostMessageA(hwnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
}

void Server::readDpi() {
  auto* r = xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, screen_->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
  std::string resources;
  if (r && r->format == 8) resources.assign((const char*)xcb_get_property_value(r), (size_t)xcb_get_property_value_length(r));
  free(r);
  dpi_.store(dpiResource(resources));
}

bool Server::workArea(RECT& area) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!workAreaKnown_) return false;
  area = workArea_;
  return true;
}

void Server::rootPropertyChanged(const xcb_property_notify_event_t& event) {
  if (event.atom == atoms_.netWorkarea || event.atom == atoms_.netCurrentDesktop ||
      event.atom == atoms_.netSupportingWmCheck)
    readWorkArea();
  else if (event.atom == XCB_ATOM_RESOURCE_MANAGER)
    readDpi();
}

}  // namespace win32::user::x11
