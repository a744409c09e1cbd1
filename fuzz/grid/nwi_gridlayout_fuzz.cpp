// The grid layout reader on arbitrary bytes. Beyond "no crash, no sanitizer
// report" it checks what holds for any layout it accepts: a known version,
// one display position per column, value offsets that follow the display
// order without overlap, and a row size that is their sum plus the states.
// Then the bytes are a .GRS file that a grid window named after it loads
// when it is made: the layout is merged with the window's style, scaled to
// the font, given rows, painted and read cell by cell; a layout refused
// leaves the grid with the default set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "grid.h"
#include "ravlets.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string* layoutFile;

// The grid window made from the bytes as its .GRS file (the window's name
// names the file).
void gridFromFile(const uint8_t* data, size_t size) {
  std::ofstream(*layoutFile, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  HWND grid = CreateWindowExA(0, "FUZZGrid", layoutFile->c_str(), WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
  require(grid != nullptr);
  const int columns = static_cast<int>(SendMessageA(grid, KYM_GRIDCOLUMNCOUNT, 0, 0));
  require(columns >= 0);
  for (int r = 0; r < 3; ++r) SendMessageA(grid, KYM_GRIDAPPENDROW, 0, 0);
  UpdateWindow(grid);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < columns; ++c) {
      char text[300];
      std::memset(text, 0x7F, sizeof text);
      const int length = HGGetCellText(grid, c, r, text, 258);
      require(length >= 0 && length < 258 && text[length] == '\0');
    }
  DestroyWindow(grid);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The layout file lies in a folder of the target's own.
  char pattern[] = "/tmp/nwi_gridlayout_fuzz.XXXXXX";
  require(::mkdtemp(pattern) != nullptr);
  static const std::string folder = pattern;
  layoutFile = new std::string(folder + "/FUZZLAYOUT.GRS");
  std::atexit([] { std::filesystem::remove_all(folder); });
  require(RavletsInit("FUZZ"));  // without the control library no grid is made
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  gridFromFile(data, size);
  HGridData* set = HGReadLayout(data, size);
  if (set == nullptr) return 0;
  require(set->version >= 18503 && set->version <= 18506);
  require(set->order.size() == set->columns.size());
  DWORD offset = 0;
  for (short column : set->order) {
    const HGField* field = set->columns[static_cast<size_t>(column)];
    require(field->offset == offset);
    require(field->valueWidth >= 1 && field->width >= 2);
    offset += static_cast<DWORD>(field->valueWidth);
  }
  require(HGRowSize(set) == static_cast<int>(offset) + kHGStateSize * static_cast<int>(set->columns.size()));
  HGDataDestroy(set);
  return 0;
}
