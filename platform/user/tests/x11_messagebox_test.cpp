// Message boxes on a display (the test's own Xvfb): a modal window with
// its icon, text and buttons, answered by a person's click or keys (XTest);
// scripted answers still answer without showing.
#include "x11_client.h"

#include <internal/user/userscript.h>
#include <internal/user/xserver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

kytest::XServer server;

constexpr int kIconId = 0x14, kTextId = 0xFFFF;

// A box shown on the server: its handle and X window, waited for from the
// person's thread while the program's thread runs the box.
struct ShownBox {
  HWND hwnd = nullptr;
  xcb_window_t id = 0;
  RECT rect{};
};

bool waitForBox(test::XClient& x, const char* caption, ShownBox& box) {
  for (int i = 0; i < 500; ++i) {
    box.hwnd = FindWindowA(nullptr, caption);
    box.id = box.hwnd ? x.byTitle(caption) : 0;
    RECT onServer{};
    bool mapped = false;
    if (box.id && GetWindowRect(box.hwnd, &box.rect) && x.geometry(box.id, onServer, mapped) && mapped &&
        EqualRect(&onServer, &box.rect))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A part of the box in its own coordinates.
RECT partOf(const ShownBox& box, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(box.hwnd, id), &r);
  OffsetRect(&r, -box.rect.left, -box.rect.top);
  return r;
}

// Runs MessageBoxA on this thread while `person` acts on the shown box from another.
int boxAnsweredBy(const char* caption, const char* text, UINT style,
                  const std::function<void(test::XClient&, const ShownBox&)>& person) {
  // Connected before the box connects the layer: libXau, under both
  // connections, keeps the name of the authority file in a buffer that two
  // threads connecting at once can both allocate, losing one.
  test::XClient x(server.display().c_str());
  std::thread hand([&] {
    ShownBox box;
    if (waitForBox(x, caption, box)) person(x, box);
    else ADD_FAILURE() << "the box \"" << caption << "\" never showed";
  });
  int answer = MessageBoxA(nullptr, text, caption, style);
  hand.join();
  return answer;
}

class X11MessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.error();
    win32::script::clearMessageBoxAnswers();
    win32::script::clearMessageBoxLog();
  }
};

// Counts the pixels of `image` (width `w`) inside `r` that `want` accepts.
int count(const std::vector<uint32_t>& image, int w, const RECT& r, const std::function<bool(uint32_t)>& want) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (y >= 0 && x >= 0 && x < w && (size_t)(y * w + x) < image.size() && want(image[(size_t)y * w + x])) ++n;
  return n;
}

bool dark(uint32_t px) { return ((px >> 16) & 0xFF) < 0x60 && ((px >> 8) & 0xFF) < 0x60 && (px & 0xFF) < 0x60; }
bool blue(uint32_t px) { return ((px >> 16) & 0xFF) < 0x40 && ((px >> 8) & 0xFF) < 0x40 && (px & 0xFF) > 0xC0; }

// The server shows the question icon, the text and both buttons with their
// labels; the click on "No" answers IDNO.
TEST_F(X11MessageBox, ShowsIconTextAndButtonsAndAnswersTheClick) {
  std::vector<uint32_t> image;
  RECT icon{}, text{}, yes{}, no{}, caption{};
  int width = 0;
  const int answer = boxAnsweredBy("Question box", "Keep the changes you made?", MB_YESNO | MB_ICONQUESTION,
                                   [&](test::XClient& x, const ShownBox& box) {
                                     width = box.rect.right - box.rect.left;
                                     const int height = box.rect.bottom - box.rect.top;
                                     // Drawn once the thread has flushed: wait for the icon's blue.
                                     icon = partOf(box, kIconId);
                                     for (int i = 0; i < 300; ++i) {
                                       image = x.image(box.id, width, height);
                                       if (count(image, width, icon, blue) > 0) break;
                                       std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     }
                                     text = partOf(box, kTextId);
                                     yes = partOf(box, IDYES);
                                     no = partOf(box, IDNO);
                                     caption = RECT{0, 0, width, GetSystemMetrics(SM_CYCAPTION)};
                                     x.clickAt(box.rect.left + (no.left + no.right) / 2,
                                               box.rect.top + (no.top + no.bottom) / 2);
                                   });
  EXPECT_EQ(answer, IDNO);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(count(image, width, icon, blue), (icon.right - icon.left) * (icon.bottom - icon.top) / 4) << "the icon";
  EXPECT_GT(count(image, width, text, dark), 20) << "the text";
  for (const RECT* b : {&yes, &no}) {
    ASSERT_FALSE(IsRectEmpty(b));
    RECT inside = *b;
    InflateRect(&inside, -4, -4);
    EXPECT_GT(count(image, width, inside, dark), 5) << "a button's label";
  }
  EXPECT_LT(yes.right, no.left) << "side by side";
  EXPECT_GT(yes.top, text.bottom) << "below the text";
  // Its caption bar, in the caption's colour across the top.
  EXPECT_GT(count(image, width, caption, [](uint32_t px) { return !dark(px) && px != 0xFFFFFF; }), width);
  auto log = win32::script::messageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].answer, IDNO);
}

// The keys a person uses on a box, and what each answers.
TEST_F(X11MessageBox, KeysAnswerAsOnWindows) {
  const struct Case {
    const char* what;
    UINT style;
    std::vector<UINT> keys;
    int answer;
  } cases[] = {
      {"Enter presses the default button", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {"Escape is Cancel", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {"Escape ends a box with only OK", MB_OK | MB_ICONHAND, {VK_ESCAPE}, IDOK},
      {"Escape does nothing without Cancel", MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},
      {"a mnemonic presses its button", MB_ABORTRETRYIGNORE, {'I'}, IDIGNORE},
      {"Tab moves to the next button", MB_YESNOCANCEL, {VK_TAB, VK_SPACE}, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int answer = boxAnsweredBy("Keys box", "A box answered by keys.", c.style,
                                     [&](test::XClient& x, const ShownBox& box) {
                                       // The box has the server's focus before the keys come.
                                       for (int i = 0; i < 300 && GetForegroundWindow() != box.hwnd; ++i)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                       for (UINT key : c.keys) {
                                         x.press(key);
                                         std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                       }
                                     });
    EXPECT_EQ(answer, c.answer);
  }
}

// A scripted answer answers on a display too, without a window.
TEST_F(X11MessageBox, ScriptedAnswersStillAnswerWithoutShowing) {
  win32::script::pushMessageBoxAnswer(IDRETRY);
  EXPECT_EQ(MessageBoxA(nullptr, "Scripted", "Scripted box", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(FindWindowA(nullptr, "Scripted box"), nullptr);
}

}  // namespace
