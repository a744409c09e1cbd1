// The X11 display under its own Xvfb.
// - Repaint800x600: an 800x600 window invalidated, painted and its pixels
//   on the server (a round trip after the upload), against
//   BareCairoPaintAndShmPut800x600: a plain client that paints the same
//   scene (the bands and their text) with cairo into a shared segment and
//   puts it by xcb_shm_put_image, with a round trip, as the layer sends it
//   (MIT-SHM). The repaint should cost at most 1.5 times it.
// - BareShmPutImage800x600: the same put without the painting, the floor
//   of any repaint (no limit: a repaint paints its scene, which the put
//   alone does not).
// - KeyToCharOnServer: a key pressed on the server (XTest from a second
//   client) until WM_CHAR reaches the window procedure, against
//   KeyToCharThroughTestInput: the same key from the layer's test-input API.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <internal/user/screen.h>
#include <internal/user/testinput.h>
#include <internal/user/xserver.h>
#include <windows.h>

#include "../common/minimum.h"
#include "../common/paintprobe.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

kytest::XServer server;  // before the first window: the display is chosen then

constexpr int kWidth = 800, kHeight = 600;
int charsSeen = 0;

LRESULT CALLBACK paintingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHAR) ++charsSeen;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Something over the whole area, as a panel's repaint would be.
    RECT band{0, 0, kWidth, 40};
    for (int i = 0; i < kHeight / 40; ++i) {
      FillRect(dc, &band, GetSysColorBrush(i % 2 ? COLOR_BTNFACE : COLOR_WINDOW));
      TextOutA(dc, 10, band.top + 10, "A row of the panel", 18);
      OffsetRect(&band, 0, 40);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND makeWindow() {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = paintingProc;
    wc.lpszClassName = "KyBenchPainted";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  HWND hwnd = CreateWindowExA(0, "KyBenchPainted", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, nullptr, nullptr);
  win32::input::pumpMessages();
  win32::screen::flushAndWait();
  return hwnd;
}

void Repaint800x600(benchmark::State& state) {
  if (!server.running() || !win32::screen::onServer()) return state.SkipWithError("no X server");
  HWND hwnd = makeWindow();
  if (!repaintsItsArea(hwnd)) {
    DestroyWindow(hwnd);
    return state.SkipWithError("the repaint painted nothing");
  }
  for (auto _ : state) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    win32::screen::flushAndWait();
  }
  DestroyWindow(hwnd);
}
BENCHMARK(Repaint800x600)->Unit(benchmark::kMicrosecond)->Apply(ReportMinimum);

// `paint`: the scene is painted with cairo before each put.
void shmPut(benchmark::State& state, bool paint) {
  xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
  if (xcb_connection_has_error(c)) return state.SkipWithError("no X server");
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!shm || !shm->present) {
    xcb_disconnect(c);
    return state.SkipWithError("the server has no MIT-SHM");
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, kWidth, kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_map_window(c, w);
  xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, w, 0, nullptr);
  const size_t bytes = (size_t)kWidth * kHeight * 4;
  const int shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* memory = shmId < 0 ? (void*)-1 : shmat(shmId, nullptr, 0);
  xcb_shm_seg_t segment = xcb_generate_id(c);
  xcb_generic_error_t* error =
      memory == (void*)-1 ? nullptr : xcb_request_check(c, xcb_shm_attach_checked(c, segment, (uint32_t)shmId, 0));
  if (shmId >= 0) shmctl(shmId, IPC_RMID, nullptr);  // gone once both sides detach
  if (memory == (void*)-1 || error) {
    free(error);
    if (memory != (void*)-1) shmdt(memory);
    xcb_disconnect(c);
    return state.SkipWithError("no shared segment");
  }
  std::fill_n(static_cast<uint32_t*>(memory), (size_t)kWidth * kHeight, 0x00D4D0C8u);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(memory), CAIRO_FORMAT_RGB24,
                                                                 kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  for (auto _ : state) {
    if (paint) {
      for (int i = 0; i < kHeight / 40; ++i) {
        const double grey = i % 2 ? 0xD4 / 255.0 : 1.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, 0, i * 40, kWidth, 40);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 10, i * 40 + 22);
        cairo_show_text(cr, "A row of the panel");
      }
      cairo_surface_flush(surface);
    }
    xcb_shm_put_image(c, w, gc, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment,
                      0);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  xcb_shm_detach(c, segment);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  shmdt(memory);
  xcb_disconnect(c);
}
void BareShmPutImage800x600(benchmark::State& state) { shmPut(state, false); }
BENCHMARK(BareShmPutImage800x600)->Unit(benchmark::kMicrosecond)->Apply(ReportMinimum);
void BareCairoPaintAndShmPut800x600(benchmark::State& state) { shmPut(state, true); }
BENCHMARK(BareCairoPaintAndShmPut800x600)->Unit(benchmark::kMicrosecond)->Apply(ReportMinimum);

// Pumps until the window procedure has seen `count` characters.
void pumpUntilChars(int count) {
  while (charsSeen < count) {
    MSG m;
    if (GetMessageA(&m, nullptr, 0, 0) <= 0) return;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void KeyToCharOnServer(benchmark::State& state) {
  if (!server.running() || !win32::screen::onServer()) return state.SkipWithError("no X server");
  HWND hwnd = makeWindow();
  SetFocus(hwnd);
  xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint8_t keycode = (uint8_t)(MapVirtualKeyA('A', 0) + 8);
  for (auto _ : state) {
    const int want = charsSeen + 1;
    xcb_test_fake_input(c, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(c);
    pumpUntilChars(want);
  }
  xcb_disconnect(c);
  DestroyWindow(hwnd);
}
BENCHMARK(KeyToCharOnServer)->Unit(benchmark::kMicrosecond);

void KeyToCharThroughTestInput(benchmark::State& state) {
  HWND hwnd = makeWindow();
  SetFocus(hwnd);
  for (auto _ : state) {
    const int want = charsSeen + 1;
    win32::input::keyPress('A');
    pumpUntilChars(want);
  }
  DestroyWindow(hwnd);
}
BENCHMARK(KeyToCharThroughTestInput)->Unit(benchmark::kMicrosecond);

}  // namespace
