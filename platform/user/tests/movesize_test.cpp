// Moving and sizing a window by its frame, and its caption buttons, where
// the layer draws the frame itself: the drag follows the pointer between
// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, Escape puts the window back, the
// tracking sizes hold, and a caption button acts when released over itself.
#include "message_log.h"

#include <internal/user/testinput.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace input = win32::input;

namespace {

class MoveSize : public ::testing::Test {
 protected:
  void SetUp() override {
    test::answer() = nullptr;
    frame = CreateWindowExA(0, test::recorderClass(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    input::pumpMessages();
    test::log().clear();
  }
  void TearDown() override {
    test::answer() = nullptr;
    if (IsWindow(frame)) DestroyWindow(frame);
    input::pumpMessages();
    test::log().clear();
  }
  // A screen point as the frame's client coordinates (the input functions take those).
  POINT client(POINT screen) const {
    ScreenToClient(frame, &screen);
    return screen;
  }
  RECT place() const {
    RECT r{};
    GetWindowRect(frame, &r);
    return r;
  }
  size_t count(UINT msg) const {
    return (size_t)std::count_if(test::log().begin(), test::log().end(), [&](const test::Logged& l) { return l.msg == msg; });
  }
  // Presses at `from` (screen), moves to `to` in steps, then releases there
  // or presses Escape first.
  void drag(POINT from, POINT to, bool escape = false) {
    POINT a = client(from), b = client(to);
    input::mouseDown(frame, a.x, a.y);
    for (int step = 1; step <= 4; ++step)
      input::mouseMove(frame, a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4);
    if (escape) input::keyPress(VK_ESCAPE);
    input::mouseUp(frame, b.x, b.y);
    input::pumpMessages();
  }
  HWND frame = nullptr;
};

TEST_F(MoveSize, DraggingTheCaptionOrAnEdgeMovesOrSizesTheWindow) {
  const RECT start{100, 100, 500, 400};
  const struct Case {
    const char* what;
    POINT from;  // screen, on the frame
    POINT by;
    bool escape;
    RECT expected;
    UINT stepMessage;
  } cases[] = {
      {"the caption moves", {200, 110}, {60, 40}, false, {160, 140, 560, 440}, WM_MOVING},
      {"the bottom-right corner sizes", {499, 399}, {50, 20}, false, {100, 100, 550, 420}, WM_SIZING},
      {"the left edge sizes, the right stays", {101, 250}, {-30, 90}, false, {70, 100, 500, 400}, WM_SIZING},
      {"the top edge sizes", {300, 101}, {0, 40}, false, {100, 140, 500, 400}, WM_SIZING},
      {"not below the smallest tracking size", {499, 399}, {-390, -290}, false,
       {100, 100, 100 + GetSystemMetrics(SM_CXMINTRACK), 100 + GetSystemMetrics(SM_CYMINTRACK)}, WM_SIZING},
      {"Escape puts it back", {200, 110}, {60, 40}, true, start, WM_MOVING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowPos(frame, nullptr, start.left, start.top, start.right - start.left, start.bottom - start.top,
                 SWP_NOZORDER);
    input::pumpMessages();
    test::log().clear();
    drag(c.from, POINT{c.from.x + c.by.x, c.from.y + c.by.y}, c.escape);
    RECT got = place();
    EXPECT_TRUE(EqualRect(&got, &c.expected))
        << got.left << "," << got.top << " - " << got.right << "," << got.bottom;
    EXPECT_EQ(count(WM_ENTERSIZEMOVE), 1u);
    EXPECT_EQ(count(WM_EXITSIZEMOVE), 1u);
    EXPECT_GE(count(c.stepMessage), 1u);
    // Between the two every change of place is announced.
    auto enter = std::find_if(test::log().begin(), test::log().end(),
                              [](const test::Logged& l) { return l.msg == WM_ENTERSIZEMOVE; });
    auto exit = std::find_if(test::log().begin(), test::log().end(),
                             [](const test::Logged& l) { return l.msg == WM_EXITSIZEMOVE; });
    EXPECT_LT(enter - test::log().begin(), exit - test::log().begin());
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// The window may change the rectangle of each step (WM_MOVING, WM_SIZING).
TEST_F(MoveSize, TheWindowMayChangeEachStep) {
  test::answer() = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
    if (msg != WM_MOVING) return false;
    auto* r = (RECT*)lParam;
    OffsetRect(r, 0, 100 - r->top);  // along the top only
    result = TRUE;
    return true;
  };
  drag(POINT{200, 110}, POINT{260, 170});
  RECT got = place();
  EXPECT_EQ(got.left, 160);
  EXPECT_EQ(got.top, 100);
}

TEST_F(MoveSize, CaptionButtonsActWhenReleasedOverThemselves) {
  RECT wr = place();
  const int button = GetSystemMetrics(SM_CXSIZE), frameWidth = GetSystemMetrics(SM_CXFRAME);
  const int y = wr.top + frameWidth + GetSystemMetrics(SM_CYCAPTION) / 2;
  const POINT closeButton{wr.right - frameWidth - button / 2, y};
  const POINT maxButton{closeButton.x - button - 2, y};
  const POINT minButton{maxButton.x - button, y};
  auto clickAt = [&](POINT screen, POINT releaseAt) {
    POINT a = client(screen), b = client(releaseAt);
    input::mouseDown(frame, a.x, a.y);
    input::mouseMove(frame, b.x, b.y);
    input::mouseUp(frame, b.x, b.y);
    input::pumpMessages();
  };
  clickAt(maxButton, maxButton);
  EXPECT_TRUE(IsZoomed(frame));
  // Maximised, the button restores (it stands elsewhere now).
  wr = place();
  const int maxX = wr.right - frameWidth - button / 2 - button - 2;
  const POINT restore{maxX, wr.top + frameWidth + GetSystemMetrics(SM_CYCAPTION) / 2};
  clickAt(restore, restore);
  EXPECT_FALSE(IsZoomed(frame));
  const RECT restored = place(), before{100, 100, 500, 400};
  EXPECT_TRUE(EqualRect(&restored, &before));
  test::log().clear();
  clickAt(closeButton, POINT{closeButton.x - 3 * button, closeButton.y + 60});  // released elsewhere
  EXPECT_EQ(count(WM_CLOSE), 0u);
  EXPECT_TRUE(IsWindow(frame));
  clickAt(minButton, minButton);
  EXPECT_TRUE(IsIconic(frame));
  ShowWindow(frame, SW_RESTORE);
  input::pumpMessages();
  test::log().clear();
  clickAt(closeButton, closeButton);
  EXPECT_EQ(count(WM_CLOSE), 1u);
  EXPECT_FALSE(IsWindow(frame));
}

// From the system menu (no point): the arrow keys move it, Enter ends.
TEST_F(MoveSize, TheKeyboardMovesThroughTheSystemCommand) {
  SetFocus(frame);
  input::keyPress(VK_RIGHT);
  input::keyPress(VK_RIGHT);
  input::keyPress(VK_DOWN);
  input::keyPress(VK_RETURN);
  SendMessageA(frame, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT got = place();
  EXPECT_EQ(got.left, 116);
  EXPECT_EQ(got.top, 108);
  input::keyPress(VK_RIGHT);
  input::keyPress(VK_ESCAPE);
  SendMessageA(frame, WM_SYSCOMMAND, SC_SIZE, 0);
  RECT after = place();
  EXPECT_TRUE(EqualRect(&after, &got)) << "Escape puts it back";
  input::pumpMessages();
}

}  // namespace
