// The grid, each figure beside its baseline in the same run:
// - a repaint of a virtual grid over 100 against 100,000 rows, scrolled to
//   the middle, both showing the same page (painting touches the visible
//   rows only);
// - scrolling a virtual grid of 100,000 rows from its top to its end;
// - loading 100,000 rows of ten 32-bit cells through the HG exports (four
//   grids of 25,000 rows: a grid holds at most 32,760) against building the
//   same cells in a std::vector, once cold (as a program's first load: the
//   memory filled comes fresh from the kernel) and once warm (the memory is
//   already the program's: the cost per cell alone), and against the floor
//   of the messages a grid must send for the load (one append request and
//   one SetScrollInfo per row, one change notice per cell): a load over
//   LoadFloorMessagesOnly is what it costs beyond them;
// - sorting a grid of 32,760 rows (the most it holds) by one key against
//   std::stable_sort of the same keys;
// - the file store paging 100 MB out and back in 4 KB row buffers (each
//   written out once and read back once) against plain write and read of
//   the same pieces.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "grid.h"
#include "gridstore.h"
#include "ravlets.h"
#include "../common/paintprobe.h"

namespace {

HWND frame() {
  static HWND f = [] {
    RavletsInit("KYWA721");
    return CreateWindowExA(0, "Static", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                           nullptr);
  }();
  return f;
}

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

HWND makeGrid(int columns, DWORD options = HGO_TITLES | HGO_ROWHEADER) {
  HWND grid = CreateWindowExA(0, "KYWA721Grid", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | options, 0, 0, 600, 400,
                              frame(), reinterpret_cast<HMENU>(1), nullptr, nullptr);
  for (int c = 0; c < columns; ++c) {
    const std::string title = "C" + std::to_string(c);
    HGField* field = HGFieldCreate(title.c_str(), 0, 55, 100, 'i', 'l', 'i', 'l', 0, 'e', 0, "");
    SendMessageA(grid, KYM_GRIDADDFIELD, 0, reinterpret_cast<LPARAM>(field));
  }
  return grid;
}

// The top row of the page a repaint shows, set before a grid is scrolled there.
LONG pageTop = 0;

// A row's cells are made from its place on the page, so that the page
// shows the same texts however far down it lies.
LONG CALLBACK rowsByPlace(HWND, int operation, LONG argument, void* values) {
  if (operation != HGV_FETCH) return 1;
  for (int c = 0; c < 4; ++c) {
    const int32_t value = (argument - pageTop + 500) * 10 + c;
    std::memcpy(static_cast<BYTE*>(values) + 4 * c, &value, 4);
  }
  return 1;
}

// Without the row header: it shows the rows' numbers, which are longer far
// down.
HWND makeVirtual(LONG rows) {
  HWND grid = makeGrid(4, HGO_TITLES);
  SendMessageA(grid, KYM_GRIDSETCALLBACK, 0, reinterpret_cast<LPARAM>(&rowsByPlace));
  SendMessageA(grid, KYM_GRIDSETVROWCOUNT, 0, rows);
  return grid;
}

// Both grids show the same page (the current cell, on the first row, is
// off it): they differ in the count of rows only.
void RepaintVirtualGrid(benchmark::State& state) {
  const auto rows = static_cast<LONG>(state.range(0));
  pageTop = rows / 2;
  HWND grid = makeVirtual(rows);
  SendMessageA(grid, KYM_GRIDSETTOPROW, static_cast<WPARAM>(rows / 2), 0);
  pump();
  for (auto _ : state) {
    InvalidateRect(grid, nullptr, TRUE);
    UpdateWindow(grid);
  }
  if (!repaintsItsArea(grid)) state.SkipWithError("the repaint painted nothing");
  DestroyWindow(grid);
  pump();
}
BENCHMARK(RepaintVirtualGrid)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void ScrollVirtualGridToTheEnd(benchmark::State& state) {
  pageTop = 0;
  HWND grid = makeVirtual(100000);
  for (auto _ : state) {
    SendMessageA(grid, KYM_GRIDSETTOPROW, 100000, 0);
    state.PauseTiming();
    SendMessageA(grid, KYM_GRIDSETTOPROW, 0, 0);
    state.ResumeTiming();
  }
  DestroyWindow(grid);
  pump();
}
BENCHMARK(ScrollVirtualGridToTheEnd)->Unit(benchmark::kMicrosecond);

constexpr int kLoadRows = 100000;
constexpr int kRowsPerGrid = 25000;
constexpr int kColumns = 10;

// What a load costs depends on where its memory comes from: a page fresh
// from the kernel costs tens of microseconds in a virtual machine (a
// hundred times the writes that fill it), memory the heap kept from an
// earlier load costs nothing. Left to glibc's defaults it depends on the
// order of the run: a block above the mmap threshold (the vector's last
// few) is mapped anew on every allocation, the top of the heap goes back to
// the kernel above the trim threshold, and what the benchmark before left
// in the heap is reused. So the heap keeps every freed block (both
// thresholds fixed at start, for every benchmark of this program), and each
// load case says which state it starts from:
// - cold: every iteration starts with the free heap handed back to the
//   kernel (malloc_trim), so both sides pay for the pages they fill;
// - warm: the same load has run once before the timing, so every page it
//   fills is already owned and the figure is the cost per cell.
const bool heapKeepsFreedBlocks = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

enum class Heap { cold, warm };

void handBackTheHeap(Heap heap) {
  if (heap == Heap::cold) malloc_trim(0);
}

// Page faults of the timed part, shown per load beside the time: a fresh
// page costs far more here than the writes that fill it, and the count,
// unlike the time, does not change with the load of the machine.
long faultsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

class FaultCount {
 public:
  void start() { at_ = faultsSoFar(); }
  void stop() { total_ += faultsSoFar() - at_; }
  void report(benchmark::State& state) const {
    state.counters["faults"] = benchmark::Counter(static_cast<double>(total_), benchmark::Counter::kAvgIterations);
  }

 private:
  long at_ = 0;
  long total_ = 0;
};

using LoadedCells = std::vector<std::array<int32_t, kColumns>>;

void fillVector(LoadedCells& cells) {
  for (int r = 0; r < kLoadRows; ++r) {
    cells.emplace_back();
    for (int c = 0; c < kColumns; ++c) cells.back()[static_cast<size_t>(c)] = r * kColumns + c;
  }
  benchmark::DoNotOptimize(cells.data());
}

void loadVector(benchmark::State& state, Heap heap) {
  LoadedCells cells;
  if (heap == Heap::warm) fillVector(cells);
  FaultCount faults;
  for (auto _ : state) {
    state.PauseTiming();
    LoadedCells().swap(cells);
    handBackTheHeap(heap);
    faults.start();
    state.ResumeTiming();
    fillVector(cells);
    faults.stop();
  }
  faults.report(state);
  state.SetItemsProcessed(state.iterations() * kLoadRows);
}

std::vector<HWND> loadGrids() {
  std::vector<HWND> grids;
  for (int r = 0; r < kLoadRows; ++r) {
    if (r % kRowsPerGrid == 0) grids.push_back(makeGrid(kColumns, 0));
    HWND grid = grids.back();
    const int row = static_cast<int>(SendMessageA(grid, KYM_GRIDAPPENDROW, 0, 0)) - 1;
    for (int c = 0; c < kColumns; ++c) {
      const int32_t value = r * kColumns + c;
      HGSetCellData(grid, c, row, &value);
    }
  }
  return grids;
}

void destroyGrids(std::vector<HWND>& grids) {
  for (HWND grid : grids) DestroyWindow(grid);
  grids.clear();
  pump();
}

bool loadedAll(const std::vector<HWND>& grids) {
  int32_t value = -1;
  return grids.size() == kLoadRows / kRowsPerGrid &&
         SendMessageA(grids.back(), KYM_GRIDROWCOUNT, 0, 0) == kRowsPerGrid &&
         HGGetCellData(grids.back(), kColumns - 1, kRowsPerGrid - 1, &value) == 1 &&
         value == kLoadRows * kColumns - 1;
}

void loadGrids(benchmark::State& state, Heap heap) {
  frame();  // the frame window and the library's start, outside the timing
  std::vector<HWND> grids;
  if (heap == Heap::warm) grids = loadGrids();
  FaultCount faults;
  for (auto _ : state) {
    state.PauseTiming();
    destroyGrids(grids);
    handBackTheHeap(heap);
    faults.start();
    state.ResumeTiming();
    grids = loadGrids();
    faults.stop();
  }
  if (!loadedAll(grids)) state.SkipWithError("the grids do not hold the loaded cells");
  destroyGrids(grids);
  faults.report(state);
  state.SetItemsProcessed(state.iterations() * kLoadRows);
}

void LoadBaselineVector(benchmark::State& state) { loadVector(state, Heap::cold); }
BENCHMARK(LoadBaselineVector)->Unit(benchmark::kMillisecond);

void LoadThroughTheExports(benchmark::State& state) { loadGrids(state, Heap::cold); }
BENCHMARK(LoadThroughTheExports)->Unit(benchmark::kMillisecond);

void LoadWarmBaselineVector(benchmark::State& state) { loadVector(state, Heap::warm); }
BENCHMARK(LoadWarmBaselineVector)->Unit(benchmark::kMillisecond);

void LoadWarmThroughTheExports(benchmark::State& state) { loadGrids(state, Heap::warm); }
BENCHMARK(LoadWarmThroughTheExports)->Unit(benchmark::kMillisecond);

LRESULT CALLBACK answersNothing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The floor of a load: the messages a grid must send for it, to windows
// that do nothing with them. Per row the append request to the grid and
// the vertical bar's new range (SetScrollInfo), per cell the change notice
// to the grid's parent (the same frame the grids notify).
void LoadFloorMessagesOnly(benchmark::State& state) {
  static const bool registered = [] {
    WNDCLASSA quiet{};
    quiet.lpfnWndProc = answersNothing;
    quiet.lpszClassName = "KyBenchAnswersNothing";
    return RegisterClassA(&quiet) != 0;
  }();
  HWND window = CreateWindowExA(0, "KyBenchAnswersNothing", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 600, 400,
                                frame(), reinterpret_cast<HMENU>(1), nullptr, nullptr);
  if (!registered || !window) return state.SkipWithError("no window");
  for (auto _ : state) {
    for (int r = 0; r < kLoadRows; ++r) {
      SendMessageA(window, KYM_GRIDAPPENDROW, 0, 0);
      const SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS, 0, r % kRowsPerGrid, 0, 0, 0};
      SetScrollInfo(window, SB_VERT, &info, TRUE);
      for (int c = 0; c < kColumns; ++c)
        SendMessageA(frame(), WM_COMMAND, MAKEWPARAM(1, HGN_CHANGED), reinterpret_cast<LPARAM>(window));
    }
  }
  DestroyWindow(window);
  pump();
  state.SetItemsProcessed(state.iterations() * kLoadRows);
}
BENCHMARK(LoadFloorMessagesOnly)->Unit(benchmark::kMillisecond);

int32_t scrambled(int i) { return static_cast<int32_t>((i * 7919LL) % kHGMaxRows); }

void SortBaselineStableSort(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int32_t> keys(kHGMaxRows);
    for (int i = 0; i < kHGMaxRows; ++i) keys[static_cast<size_t>(i)] = scrambled(i);
    state.ResumeTiming();
    std::stable_sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(SortBaselineStableSort)->Unit(benchmark::kMillisecond);

void SortGridByOneKey(benchmark::State& state) {
  HWND grid = makeGrid(1, 0);
  for (int i = 0; i < kHGMaxRows; ++i) SendMessageA(grid, KYM_GRIDAPPENDROW, 0, 0);
  const HGSortKey key{0, 1};
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kHGMaxRows; ++i) {
      const int32_t value = scrambled(i);
      HGSetCellData(grid, 0, i, &value);
    }
    state.ResumeTiming();
    SendMessageA(grid, KYM_GRIDSORT, 1, reinterpret_cast<LPARAM>(&key));
  }
  DestroyWindow(grid);
  pump();
}
BENCHMARK(SortGridByOneKey)->Unit(benchmark::kMillisecond);

constexpr size_t kPagedBytes = 100u << 20;
constexpr DWORD kPiece = 4096;

void PagingBaselineWriteRead(benchmark::State& state) {
  std::vector<BYTE> piece(kPiece, 0x5A);
  for (auto _ : state) {
    std::string name = (std::filesystem::temp_directory_path() / "gridbenchXXXXXX").string();
    const int fd = mkstemp(name.data());
    for (size_t at = 0; at < kPagedBytes; at += kPiece) benchmark::DoNotOptimize(write(fd, piece.data(), kPiece));
    lseek(fd, 0, SEEK_SET);
    for (size_t at = 0; at < kPagedBytes; at += kPiece) benchmark::DoNotOptimize(read(fd, piece.data(), kPiece));
    close(fd);
    unlink(name.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPagedBytes * 2));
}
BENCHMARK(PagingBaselineWriteRead)->Unit(benchmark::kMillisecond);

void PagingThroughTheStore(benchmark::State& state) {
  for (auto _ : state) {
    GridStorePtr store(GridStoreCreate(1000));  // 1 MB in memory: the rest goes out
    std::vector<GridMemoryObject*> objects;
    for (size_t at = 0; at < kPagedBytes; at += kPiece) {
      GridMemoryObject* object = GridObjectCreate(store.get(), kPiece);
      std::memset(GridObjectLock(object), 0x5A, kPiece);
      GridObjectUnlock(object);
      objects.push_back(object);
    }
    // Back in, each once: a row read back and let go.
    for (GridMemoryObject* object : objects) {
      benchmark::DoNotOptimize(GridObjectLock(object));
      GridObjectUnlock(object);
      GridObjectFree(object);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPagedBytes * 2));
}
BENCHMARK(PagingThroughTheStore)->Unit(benchmark::kMillisecond);

}  // namespace
