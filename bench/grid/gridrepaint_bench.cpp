// Repainting a panel's grid control (HGrid::Repaint, then the paint) with
// 100 rows against 100,000 rows. Rows come from the grid's owner (virtual
// mode: a grid holds at most 32,760 rows of its own), standing in the
// middle of the rows, the current cell on the first row (off the page), the
// cells of the page the same texts in both. The larger grid should cost at
// most 1.1 times as much.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "grid.h"
#include "gridpanel.h"
#include "../common/paintprobe.h"

namespace {

// The top row of the page, set before a grid is scrolled there.
LONG pageTop = 0;

// Each cell of a row is made from the row's place on the page, so that both
// grids show the same texts (what is measured is the count of rows, not
// the glyphs the numbers of far rows would add).
LONG CALLBACK rowsByPlace(HWND, int operation, LONG argument, void* values) {
  if (operation != HGV_FETCH) return 1;
  BYTE* row = static_cast<BYTE*>(values);
  const LONG place = argument - pageTop;
  std::snprintf(reinterpret_cast<char*>(row), 21, "row %06ld", static_cast<long>(place + 500));
  const int32_t number = place + 500;
  std::memcpy(row + 21, &number, sizeof number);
  return 1;
}

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

void RepaintPanelGrid(benchmark::State& state) {
  kybench::GridPanel panel(false);
  HWND grid = panel.grid()->GetWindowHandle();
  const auto rows = static_cast<LONG>(state.range(0));
  pageTop = rows / 2;
  SendMessageA(grid, KYM_GRIDSETCALLBACK, 0, reinterpret_cast<LPARAM>(&rowsByPlace));
  SendMessageA(grid, KYM_GRIDSETVROWCOUNT, 0, rows);
  SendMessageA(grid, KYM_GRIDSETTOPROW, static_cast<WPARAM>(rows / 2), 0);
  pump();
  for (auto _ : state) {
    panel.grid()->Repaint();
    UpdateWindow(grid);
  }
  if (!repaintsItsArea(grid)) state.SkipWithError("the repaint painted nothing");
}
BENCHMARK(RepaintPanelGrid)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
