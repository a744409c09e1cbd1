// The two tables every process of the user shares, filled with arbitrary
// bytes as any program of the user could leave them: the window-handle
// table (slots of handles and the processes that own them) and the panel
// registry's table (slots of panel names, window handles and thread ids).
// The target runs in a session of its own (KY_SESSION), so the tables it
// writes are its own, never the user's. Then the real code reads them: a
// window of this process is made (a free slot is searched for), a panel is
// registered under a name found in the table, an event is raised on that
// name and the panel deregistered, every handle in the tables is looked up,
// and the window is destroyed.
//
// Input: u8 flags, u32 cursor of the window table, u8 count, `count` window
// table records (u32 slot index, 24 slot bytes), then the panel table's
// bytes (at most 5600; the rest of the table is zero).
#include <windows.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "paneltable.h"
#include "windowtable.h"

namespace {

namespace table = win32::user::windowtable;

void require(bool condition) {
  if (!condition) std::abort();
}

using RegisterFn = bool (*)(const char*, HWND);
using DeregisterFn = bool (*)(const char*);
using TriggerFn = bool (*)(const char*, const char*);
RegisterFn registerPanel;
DeregisterFn deregisterPanel;
TriggerFn trigger;

table::Table* windows;
zuntext::PanelSlot* panels;

// What the panel window was sent by the event.
int events;
bool eventWellFormed;

LRESULT CALLBACK panelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    ++events;
    eventWellFormed = eventWellFormed && data && data->dwData == 0x0041455A && data->cbData == 56 &&
                      std::strcmp(static_cast<const char*>(data->lpData) + 4, "FuzzEvent") == 0;
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

template <class T>
T entry(HMODULE library, const char* name) {
  return reinterpret_cast<T>(GetProcAddress(library, name));
}

uint32_t readU32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

HWND handleValue(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  // Before any named object or window: everything shared lives in a session
  // of this process alone.
  const std::string session = "shared-tables-fuzz-" + std::to_string(getpid());
  ::setenv("KY_SESSION", session.c_str(), 1);

  WNDCLASSA type{};
  type.lpfnWndProc = panelProc;
  type.lpszClassName = "KyTablesPanel";
  require(RegisterClassA(&type) != 0);
  HWND first = CreateWindowExA(0, "KyTablesPanel", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  require(first != nullptr);
  DestroyWindow(first);

  // The window table, mapped as a writer that holds none of the locks that
  // keep it alive (so the layer still removes it when this process ends).
  // Its name says the session is this process's own.
  const std::string name = "/ky." + std::to_string(getuid()) + "@" + session + ".windows.table";
  const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  require(fd >= 0);
  void* view = mmap(nullptr, sizeof(table::Table), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  require(view != MAP_FAILED);
  windows = static_cast<table::Table*>(view);

  // Loaded once for the fuzzer's life (its coverage counters stay), after
  // the session is set: the library attaches to the panel table as it loads.
  HMODULE library = LoadLibraryA("libky721ZuntExt.so");
  require(library != nullptr);
  registerPanel = entry<RegisterFn>(library, "_Z20ZEARegisterZuntPanelPKcP6HWND__");
  deregisterPanel = entry<DeregisterFn>(library, "_Z22ZEADeregisterZuntPanelPKc");
  trigger = entry<TriggerFn>(library, "ZEATriggerLogicalEvent");
  require(registerPanel && deregisterPanel && trigger);
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, zuntext::kMappingName);
  require(mapping != nullptr);
  panels = static_cast<zuntext::PanelSlot*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, zuntext::kTableBytes));
  require(panels != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRecord = 4 + sizeof(table::Slot);
  if (size < 6) return 0;
  const uint8_t flags = data[0];
  const uint32_t cursor = readU32(data + 1);
  const size_t count = std::min<size_t>(data[5] % 17, (size - 6) / kRecord);
  const uint8_t* at = data + 6;

  // The bytes go in as they came (this process is the session's only one).
  std::vector<uint32_t> written;
  std::memcpy(&windows->cursor, &cursor, sizeof cursor);
  for (size_t i = 0; i < count; ++i, at += kRecord) {
    const uint32_t index = readU32(at) % table::kSlots;
    std::memcpy(&windows->slots[index], at + 4, sizeof(table::Slot));
    written.push_back(index);
  }
  const size_t panelBytes = std::min<size_t>(data + size - at, zuntext::kTableBytes);
  auto* panelTable = reinterpret_cast<uint8_t*>(panels);
  std::memset(panelTable, 0, zuntext::kTableBytes);
  std::memcpy(panelTable, at, panelBytes);

  HWND panel = CreateWindowExA(0, "KyTablesPanel", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  require(panel != nullptr);  // a handful of taken slots leaves plenty free

  // A name the table holds (cut to what a panel name may be), or one of
  // its own.
  const size_t from = (flags >> 2) % zuntext::kSlotCount;
  std::string name(panels[from].name, ::strnlen(panels[from].name, zuntext::kLongestPanelName));
  if (name.empty() || (flags & 1)) name = "FuzzPanel";

  events = 0;
  eventWellFormed = true;
  const bool registered = registerPanel(name.c_str(), panel);
  trigger(name.c_str(), "FuzzEvent");
  // A registered panel hears the event on its name as sent (more than once
  // when the bytes also list its handle under the name).
  if (registered) require(events >= 1 && eventWellFormed);
  const bool deregistered = deregisterPanel(name.c_str());
  if (registered) require(deregistered);

  // Every handle the tables name is looked up.
  for (uint32_t index : written) IsWindow(handleValue(table::handleOf(index, windows->slots[index].generation)));
  for (size_t i = 0; i < zuntext::kSlotCount; ++i) IsWindow(handleValue(panels[i].window));

  const auto mine = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(panel));
  require(DestroyWindow(panel));
  // The window's slot is given back.
  require(windows->slots[(mine >> 1) % table::kSlots].used == 0);

  for (uint32_t index : written) std::memset(&windows->slots[index], 0, sizeof(table::Slot));
  windows->cursor = 0;
  return 0;
}
