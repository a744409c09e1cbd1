// What the list and combo tests share: a panel that records the WM_COMMAND
// notifications of its children (and can run a handler on WM_DELETEITEM),
// synthetic input pumped through the window system, and typed values.
#pragma once

#include <gtest/gtest.h>
#include <internal/user/snapshot.h>
#include <internal/user/testinput.h>

#include <functional>
#include <string>
#include <vector>

#include "listcontrol.h"
#include "ravlets.h"

namespace listtest {

namespace input = win32::input;

// One WM_COMMAND notification from a child control: the control id from the low word of wParam and
// the notification code from the high word; operator== lets gtest compare whole vectors of them.
struct Notice {
  int id;
  int code;
  bool operator==(const Notice& other) const { return id == other.id && code == other.code; }
};

// Everything panelProc records. SetUp resets it, so each test starts with no notices, no deletions
// and no handler.
struct Panel {
  std::vector<Notice> notices;
  std::vector<UINT> deleted;                     // itemID of each WM_DELETEITEM
  // Runs after the item id is recorded, from inside the WM_DELETEITEM the list sends. It lets a
  // test call back into the list while the list is deleting.
  std::function<void(const DELETEITEMSTRUCT*)> onDelete;
};
// The window procedure gets no pointer to the fixture, so it and the fixture share this one
// function-local Panel.
inline Panel& panelState() {
  static Panel p;
  return p;
}

inline LRESULT CALLBACK panelProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Only notifications from controls carry a window in lParam; commands with lParam 0 fall through
  // to DefWindowProcA and are not recorded.
  if (m == WM_COMMAND && lp != 0) {
    panelState().notices.push_back({LOWORD(wp), HIWORD(wp)});
    return 0;
  }
  if (m == WM_DELETEITEM) {
    const auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lp);
    panelState().deleted.push_back(item->itemID);
    // The handler sees the same DELETEITEMSTRUCT the list sent, so item->hwndItem is the list
    // being changed.
    if (panelState().onDelete) panelState().onDelete(item);
    return 1;
  }
  return DefWindowProcA(w, m, wp, lp);
}

class ListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registers the library's classes under the prefix "KYWA721", which makeList relies on through
    // the class name "KYWA721List".
    ASSERT_TRUE(RavletsInit("KYWA721"));
    WNDCLASSA wc{};
    wc.lpfnWndProc = panelProc;
    wc.lpszClassName = "NwiListPanel";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassA(&wc);
  }
  void SetUp() override {
    // Cleared before the panel exists, so a handler left by an earlier test cannot run on this
    // test's deletions.
    panelState() = {};
    panel = CreateWindowExA(0, "NwiListPanel", "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480,
                            360, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    // Lets creation and first painting finish before a test sends input.
    input::pumpMessages();
  }
  void TearDown() override {
    DestroyWindow(panel);
    // Destroying the panel also destroys its child lists. The keyboard state is then zeroed so a
    // modifier left down by a failed test cannot reach the next.
    input::pumpMessages();
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
  // A list of the library's class with the type definition as its text.
  HWND makeList(const char* definition, DWORD style = 0, int id = 1, int x = 10, int y = 10, int w = 150,
                int h = 120) {
    // For a child window the hMenu argument is its control id, so the panel's notices carry `id`.
    HWND list = CreateWindowExA(0, "KYWA721List", definition, WS_CHILD | WS_VISIBLE | WS_BORDER | style, x, y, w, h,
                                panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(list, nullptr) << definition;
    return list;
  }
  static void addTexts(HWND list, const std::vector<const char*>& texts) {
    for (const char* t : texts) ASSERT_GE(HLAddItem(list, t), 0) << t;
  }
  static std::string dataText(HWND list, int index) {
    char buffer[256] = {};
    if (HLGetData(list, index, buffer, sizeof buffer) == 0) return "<none>";
    return buffer;
  }
  static std::vector<std::string> texts(HWND list) {
    std::vector<std::string> all;
    // Reads the count first, then each item's text into a 256-byte buffer, in list order.
    const int n = static_cast<int>(SendMessageA(list, KYM_LISTGETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[256] = {};
      SendMessageA(list, KYM_LISTGETTEXT, i, reinterpret_cast<LPARAM>(buffer));
      all.push_back(buffer);
    }
    return all;
  }
  static int current(HWND list) { return static_cast<int>(SendMessageA(list, KYM_LISTGETCURRENT, 0, 0)); }
  void key(UINT vk, bool shift = false, bool ctrl = false) {
    input::chord(vk, shift, ctrl);
    input::pumpMessages();
  }
  // A click on item `index` of a list whose items are `itemHeight` high.
  void clickItem(HWND list, int index, int itemHeight, WPARAM modifiers = 0) {
    // Modifier keys are pressed before the click and released in reverse order. The click lands at
    // x 20 and the middle of the row: index 2 with itemHeight 16 gives y 2*16+8 = 40, counted from
    // the top of the list's client area.
    const bool shift = modifiers & MK_SHIFT, ctrl = modifiers & MK_CONTROL;
    if (shift) input::keyDown(VK_SHIFT);
    if (ctrl) input::keyDown(VK_CONTROL);
    input::click(list, 20, index * itemHeight + itemHeight / 2);
    if (ctrl) input::keyUp(VK_CONTROL);
    if (shift) input::keyUp(VK_SHIFT);
    input::pumpMessages();
  }
  // Keeps the codes of one control in the order they arrived.
  std::vector<int> codesOf(int id) const {
    std::vector<int> codes;
    for (const Notice& n : panelState().notices)
      if (n.id == id) codes.push_back(n.code);
    return codes;
  }
  HWND panel = nullptr;
};

}  // namespace listtest
