// Choosing the display and forwarding the window system's changes to it.
#include "display.h"

#include "x11_server.h"

#include <internal/gdi/gdi_surface.h>
#include <internal/user/screen.h>

#include <cstdlib>

namespace win32::user::display {

// Every function below asks for the same instance; a null instance means headless, so each call
// does nothing or returns false or nullptr.
bool onServer() { return x11::Server::instance() != nullptr; }

void placeChanged(HWND top) {
  if (auto* s = x11::Server::instance()) s->place(top);
}

void destroyed(HWND top) {
  if (auto* s = x11::Server::instance()) s->forget(top);
}

void damaged(HWND top, const RECT& rect) {
  if (auto* s = x11::Server::instance()) s->damage(top, rect);
}

cairo_surface_t* makeSurface(int width, int height) {
  auto* s = x11::Server::instance();
  // A nullptr here tells the caller to make an ordinary surface itself.
  return s ? s->makeSurface(width, height) : nullptr;
}

void textChanged(HWND top) {
  if (auto* s = x11::Server::instance()) s->retitle(top);
}

void activated(HWND top) {
  if (auto* s = x11::Server::instance()) s->focus(top);
}

void captureChanged(HWND hwnd) {
  if (auto* s = x11::Server::instance()) s->grab(hwnd);
}

void iconChanged(HWND top) {
  if (auto* s = x11::Server::instance()) s->showIcon(top);
}

void caretChanged() {
  if (auto* s = x11::Server::instance()) s->placeCaret();
}

void cursorChanged(HCURSOR cursor) {
  if (auto* s = x11::Server::instance()) s->showCursor(cursor);
}

void clipboardChanged() {
  if (auto* s = x11::Server::instance()) s->claimClipboard();
}

bool foreignClipboardText(std::u16string& text) {
  auto* s = x11::Server::instance();
  // Headless, this returns false without touching `text`.
  return s && s->foreignClipboardText(text);
}

bool screenSize(SIZE* size) {
  auto* s = x11::Server::instance();
  // Headless leaves `*size` unwritten; otherwise it is the X screen's width and height in pixels.
  if (!s) return false;
  *size = SIZE{s->screen()->width_in_pixels, s->screen()->height_in_pixels};
  return true;
}

bool workArea(RECT* area) {
  auto* s = x11::Server::instance();
  return s && s->workArea(*area);
}

bool managerFrame(DWORD style, DWORD exStyle, RECT* insets, HWND top) {
  auto* s = x11::Server::instance();
  RECT r{};
  // False when headless or when the server reports no manager frame for these styles; `insets` is
  // then left unwritten.
  if (!s || !s->managerFrame(style, exStyle, r)) return false;
  // `r` already holds the widths for a new window of these styles; with `top`, the server's
  // windowFrame is then given that window and `r`.
  if (top) s->windowFrame(top, r);
  if (insets) *insets = r;
  return true;
}

bool minimizedOnScreen() {
  auto* s = x11::Server::instance();
  // With a server, true only while no window manager runs on it.
  return s && !s->managerRuns();
}

void flush() {
  // Only the calling thread's drawing is sent, keyed by its thread id.
  if (auto* s = x11::Server::instance()) s->flushThread(GetCurrentThreadId());
}

namespace {

// The screen behind GDI's display DCs: the display's, in pixels, millimetres and the user's dpi.
bool displayScreen(gdi::ScreenInfo* info) {
  auto* s = x11::Server::instance();
  if (!s) return false;
  const xcb_screen_t* screen = s->screen();
  info->width = screen->width_in_pixels;
  info->height = screen->height_in_pixels;
  info->widthMm = screen->width_in_millimeters;
  info->heightMm = screen->height_in_millimeters;
  // A dpi of zero leaves `info->dpi` as the caller had it.
  if (const int dpi = s->dpi()) info->dpi = dpi;
  return true;
}

// GDI asks the window system for the screen from the moment the library is loaded.
[[maybe_unused]] const bool screenSourceSet = (gdi::setScreenSource(&displayScreen), true);

}  // namespace

}  // namespace win32::user::display

namespace win32::screen {

bool onServer() { return user::display::onServer(); }

void flushAndWait() {
  auto* s = user::x11::Server::instance();
  if (!s) return;
  s->flushThread(GetCurrentThreadId());
  xcb_connection_t* c = s->connection();
  // The server replies to GetInputFocus only after it has handled every earlier request, so the
  // flushed drawing has reached it once this returns; the reply itself is freed unread.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace win32::screen
