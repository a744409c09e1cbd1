// The grid field resource on arbitrary bytes. The reader never reads past
// them, answers only whole records with their magic, and no more than the
// header claims. Then a grid control on a real panel loads its columns from
// the bytes as the runner loads them (titles and pictures from the panel's
// strings, the display and storage kinds the records name, sizes in dialog
// units), takes rows, is painted, and each cell reads back as text inside
// its buffer.
#include <cstdint>
#include <cstring>

#include <internal/user/testinput.h>

#include "HGrid.h"
#include "KyGridFields.h"
#include "KyRecords.h"
#include "grid.h"
#include "../panels/panelhost.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr int kGridId = 40;

void loadIntoGrid(const uint8_t* data, size_t size, size_t records) {
  panelhost::Host::Panel p = panelhost::Host::get().open();
  KyCreateCtrl r{};
  r.magic = kKyRecordMagic;
  r.id = kGridId;
  r.kind = HGrid::kKind;
  r.x = r.y = 8;
  r.width = 600;
  r.height = 240;
  r.style = WS_VISIBLE;
  r.borderStyle = 10;  // row height in dialog units
  r.dropRows = -1;
  p.panel->CreateControls(&r, 1);
  auto* grid = dynamic_cast<HGrid*>(p.panel->pGetCtrl(kGridId));
  require(grid != nullptr);
  grid->LoadFieldsFrom(data, static_cast<DWORD>(size));
  HWND window = grid->GetWindowHandle();
  const int columns = static_cast<int>(SendMessageA(window, KYM_GRIDCOLUMNCOUNT, 0, 0));
  require(columns >= 0 && static_cast<size_t>(columns) <= records);
  for (int row = 0; row < 2; ++row) SendMessageA(window, KYM_GRIDAPPENDROW, 0, 0);
  p.panel->StartPanel();
  win32::input::pumpMessages();
  UpdateWindow(window);
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < columns; ++c) {
      char text[300];
      std::memset(text, 0x7F, sizeof text);
      const int length = HGGetCellText(window, c, row, text, 258);
      require(length >= 0 && length < 258 && text[length] == '\0');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<KyGridFieldRecord> records = KyReadGridFields(data, size);
  if (!records.empty()) {
    int16_t count = 0;
    std::memcpy(&count, data + 4, sizeof count);
    require(static_cast<int>(records.size()) <= count && 6 + records.size() * sizeof(KyGridFieldRecord) <= size);
    require(std::memcmp(records.data(), data + 6, records.size() * sizeof(KyGridFieldRecord)) == 0);
    for (const KyGridFieldRecord& r : records) require(r.magic == kKyGridFieldMagic);
  }
  if (records.size() <= 32) loadIntoGrid(data, size, records.size());
  return 0;
}
