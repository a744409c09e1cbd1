// A dialog of 200 controls made from an in-memory template against the same
// 200 windows made one by one with CreateWindowExA: what the dialog manager
// and the machine-wide handle registry add to plain window creation.
// BM_200WindowsOneByOne places plain windows on a grid of its own;
// BM_SameWindowsOneByOne makes exactly the windows the dialog made (classes,
// styles with WS_EX_NOPARENTNOTIFY, ids, places and sizes in pixels of the
// dialog font's units), so that only the dialog manager's own work differs.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kControls = 200;
// Button, Edit and Static by their template atoms, and their class names.
constexpr WORD kAtoms[] = {0x0080, 0x0081, 0x0082};
constexpr const char* kClasses[] = {"Button", "Edit", "Static"};

void put(std::vector<BYTE>& bytes, const void* data, size_t size) {
  const auto* p = static_cast<const BYTE*>(data);
  bytes.insert(bytes.end(), p, p + size);
}
void putWord(std::vector<BYTE>& bytes, WORD w) { put(bytes, &w, sizeof w); }
void alignDword(std::vector<BYTE>& bytes) {
  while (bytes.size() % 4) bytes.push_back(0);
}

std::vector<BYTE> dialogTemplate() {
  std::vector<BYTE> bytes;
  DLGTEMPLATE dialog{};
  dialog.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
  dialog.cdit = kControls;
  dialog.cx = 400;
  dialog.cy = 300;
  put(bytes, &dialog, sizeof dialog);
  putWord(bytes, 0);  // no menu
  putWord(bytes, 0);  // the dialog class
  putWord(bytes, 0);  // no title
  putWord(bytes, 8);  // point size, then the face
  for (char c : std::string("MS Sans Serif")) putWord(bytes, (WORD)c);
  putWord(bytes, 0);
  for (int i = 0; i < kControls; ++i) {
    alignDword(bytes);
    DLGITEMTEMPLATE item{};
    item.style = WS_CHILD | WS_VISIBLE;
    item.x = (short)(i % 10 * 38);
    item.y = (short)(i / 10 * 14);
    item.cx = 36;
    item.cy = 12;
    item.id = (WORD)(100 + i);
    put(bytes, &item, sizeof item);
    putWord(bytes, 0xFFFF);
    putWord(bytes, kAtoms[i % 3]);
    for (char c : std::string("Item")) putWord(bytes, (WORD)c);
    putWord(bytes, 0);
    putWord(bytes, 0);  // no creation data
  }
  return bytes;
}

INT_PTR CALLBACK dialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

void BM_DialogOf200Controls(benchmark::State& state) {
  const std::vector<BYTE> bytes = dialogTemplate();
  for (auto _ : state) {
    HWND dialog = CreateDialogIndirectParamA(nullptr, (LPCDLGTEMPLATEA)bytes.data(), nullptr, dialogProc, 0);
    if (!dialog) {
      state.SkipWithError("the dialog was not made");
      break;
    }
    state.PauseTiming();
    DestroyWindow(dialog);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DialogOf200Controls)->Unit(benchmark::kMillisecond);

void BM_200WindowsOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    HWND frame = CreateWindowExA(0, "Static", "", WS_POPUP | WS_CAPTION, 0, 0, 600, 500, nullptr, nullptr, nullptr,
                                 nullptr);
    for (int i = 0; i < kControls; ++i)
      CreateWindowExA(0, kClasses[i % 3], "Item", WS_CHILD | WS_VISIBLE, i % 10 * 57, i / 10 * 23, 54, 20, frame,
                      (HMENU)(INT_PTR)(100 + i), nullptr, nullptr);
    state.PauseTiming();
    DestroyWindow(frame);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_200WindowsOneByOne)->Unit(benchmark::kMillisecond);

// The windows the dialog makes, as it makes them: each control's class,
// styles, id and rectangle in the dialog's client area, and the dialog's
// outer size. Read once from a dialog made outside the timing, so that the
// baseline makes the same windows (sizes in dialog units depend on the
// dialog font's measures) with CreateWindowExA.
struct SameWindows {
  struct Control {
    char cls[32];
    DWORD style, exStyle;
    RECT rect;
    INT_PTR id;
  };
  DWORD style = 0;
  SIZE outer{};
  std::vector<Control> controls;
};

SameWindows windowsOfTheDialog(const std::vector<BYTE>& bytes) {
  SameWindows same;
  HWND dialog = CreateDialogIndirectParamA(nullptr, (LPCDLGTEMPLATEA)bytes.data(), nullptr, dialogProc, 0);
  if (!dialog) return same;
  RECT outer;
  GetWindowRect(dialog, &outer);
  same.outer = SIZE{outer.right - outer.left, outer.bottom - outer.top};
  same.style = (DWORD)GetWindowLongA(dialog, GWL_STYLE) & (WS_POPUP | WS_CAPTION);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    SameWindows::Control k{};
    GetClassNameA(c, k.cls, sizeof k.cls);
    k.style = (DWORD)GetWindowLongA(c, GWL_STYLE);
    k.exStyle = (DWORD)GetWindowLongA(c, GWL_EXSTYLE);
    GetWindowRect(c, &k.rect);
    MapWindowPoints(nullptr, dialog, (LPPOINT)&k.rect, 2);
    k.id = GetDlgCtrlID(c);
    same.controls.push_back(k);
  }
  DestroyWindow(dialog);
  return same;
}

void BM_SameWindowsOneByOne(benchmark::State& state) {
  const SameWindows same = windowsOfTheDialog(dialogTemplate());
  if (same.controls.size() != kControls) {
    state.SkipWithError("the dialog's windows could not be read");
    return;
  }
  for (auto _ : state) {
    HWND frame = CreateWindowExA(0, "Static", "", same.style, 0, 0, same.outer.cx, same.outer.cy, nullptr, nullptr,
                                 nullptr, nullptr);
    for (const SameWindows::Control& k : same.controls)
      CreateWindowExA(k.exStyle, k.cls, "Item", k.style, k.rect.left, k.rect.top, k.rect.right - k.rect.left,
                      k.rect.bottom - k.rect.top, frame, (HMENU)k.id, nullptr, nullptr);
    state.PauseTiming();
    DestroyWindow(frame);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SameWindowsOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
