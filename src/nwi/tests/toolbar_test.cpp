// Tool bars from dialog templates: docked on each edge and following the
// parent, floating with a caption, their children's commands reaching the
// target, thickness, brush and font; the library's own template of fixed
// class names. A PNG of docked bars is written beside the test programs.
#include <gtest/gtest.h>
#include <internal/user/snapshot.h>
#include <internal/user/testinput.h>

#include <string>
#include <vector>

#include "nwibutton.h"
#include "library.h"
#include "notifyparent.h"
#include "nwiresource.h"
#include "ravlets.h"
#include "toolbar.h"

namespace {

using nwitest::Notification;
using nwitest::notifyLog;
namespace input = win32::input;

// The parent starts at 400 by 300; the docking test shrinks it to 300 wide and (400 - 300) / 2 =
// 50 lower, so 300 by 250, then restores it.
constexpr int kParentWidth = 400, kParentHeight = 300;

// Each test gets a hidden pop-up target and a visible parent that clips its children. Every bar is
// created in the parent with the target passed beside it. TearDown destroys the parent (and its
// bars) before the target, then pumps what the destruction queued.
class ToolBars : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RavletsInit("KYWA721")); }
  void SetUp() override {
    target = nwitest::makePanel(100, 100, WS_POPUP);
    parent = nwitest::makePanel(kParentWidth, kParentHeight, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent);
    DestroyWindow(target);
    input::pumpMessages();
  }
  // Creates a bar from dialog template templateId in this module with the given style and id. A
  // failed creation is only an EXPECT, so the caller gets null and the test goes on.
  HWND bar(int templateId, LONG style, int id = 5) {
    HWND b = HToolCreate(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), parent, target, style, id, 0, 0);
    EXPECT_NE(b, nullptr);
    return b;
  }
  // Converts the bar's screen rectangle into its parent's client coordinates; mapping two points
  // converts both corners. A bar docked at the top left gives left = top = 0.
  static RECT placeIn(HWND b) {
    RECT r;
    GetWindowRect(b, &r);
    MapWindowPoints(nullptr, GetParent(b), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  HWND parent = nullptr, target = nullptr;
};

TEST_F(ToolBars, DockedBarsLieAlongTheirEdgeAndFollowTheParent) {
  struct Case {
    LONG style;
    int templateId;
    const char* edge;
  } cases[] = {
      {WS_VISIBLE, 300, "top"},
      {WS_VISIBLE | HTS_BOTTOM, 300, "bottom"},
      {WS_VISIBLE | HTS_LEFT, 301, "left"},
      {WS_VISIBLE | HTS_RIGHT, 301, "right"},
      {WS_VISIBLE | HTS_BOTTOM | HTS_OWNLENGTH, 300, "bottom, own length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    HWND b = bar(c.templateId, c.style);
    // The thickness is read back rather than assumed, and every placement check below is measured
    // against it.
    const int thickness = static_cast<int>(SendMessageA(b, KYM_TOOLGETTHICKNESS, 0, 0));
    ASSERT_GT(thickness, 0);
    EXPECT_EQ(GetDlgCtrlID(b), 5);
    // Two sizes per case, 400 by 300 and then 300 by 250. HToolUpdate is called after each resize,
    // before the bar's place is read.
    for (int width : {kParentWidth, 300}) {
      SetWindowPos(parent, nullptr, 0, 0, width, kParentHeight - (kParentWidth - width) / 2, SWP_NOMOVE | SWP_NOZORDER);
      HToolUpdate(b);
      RECT area;
      GetClientRect(parent, &area);
      const RECT r = placeIn(b);
      // A side bar's thickness is its width and its length is the client height. A top or bottom
      // bar's thickness is its height and its length is the client width, unless HTS_OWNLENGTH
      // makes it narrower.
      const bool side = c.style & (HTS_LEFT | HTS_RIGHT);
      EXPECT_EQ(side ? r.right - r.left : r.bottom - r.top, thickness);
      if (c.style & HTS_OWNLENGTH) EXPECT_LT(r.right - r.left, area.right);
      else if (side) EXPECT_EQ(r.bottom - r.top, area.bottom);
      else EXPECT_EQ(r.right - r.left, area.right);
      // A right bar sits at area.right - thickness and a bottom bar at area.bottom - thickness.
      // After the shrink, a bottom bar's top is 250 - thickness; every other bar sits at 0.
      EXPECT_EQ(r.left, (c.style & HTS_RIGHT) ? area.right - thickness : 0);
      EXPECT_EQ(r.top, (c.style & HTS_BOTTOM) ? area.bottom - thickness : 0);
    }
    // Restored so that the next case starts from 400 by 300 again.
    SetWindowPos(parent, nullptr, 0, 0, kParentWidth, kParentHeight, SWP_NOMOVE | SWP_NOZORDER);
    DestroyWindow(b);
  }
}

TEST_F(ToolBars, ANegativeStyleFloatsWithACaption) {
  // Setting the sign bit makes the style negative as a LONG. The bar then comes up as a pop-up
  // with a caption and system menu, and with id 0 although 9 was passed.
  HWND b = bar(300, static_cast<LONG>(0x80000000u | WS_VISIBLE), 9);
  const DWORD style = GetWindowLongA(b, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(GetDlgCtrlID(b), 0) << "a pop-up has no id";
  // Its client area is the template's size.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(b, WM_GETFONT, 0, 0));
  // The low word is scaled by 4 and the high word by 8, as for dialog units. An average width of 6
  // gives 160 * 6 / 4 = 240 pixels of client width.
  const DWORD units = HCtlAvgCharSize(font);
  RECT client;
  GetClientRect(b, &client);
  EXPECT_EQ(client.right, 160 * LOWORD(units) / 4);
  EXPECT_EQ(client.bottom, 20 * HIWORD(units) / 8);
  HToolUpdate(b);  // a pop-up is not docked
  RECT after;
  GetClientRect(b, &after);
  EXPECT_EQ(after.right, client.right);
}

TEST_F(ToolBars, ChildCommandsReachTheTarget) {
  HWND b = bar(300, WS_VISIBLE);
  // Template 300 gives the bar the children 31, 32 and 33. Child 33 uses the template class
  // ordinal 0x80, which the dialog template format maps to BUTTON.
  for (int id : {31, 32, 33}) ASSERT_NE(GetDlgItem(b, id), nullptr) << id;
  char name[32] = {};
  GetClassNameA(GetDlgItem(b, 33), name, sizeof name);
  EXPECT_EQ(lstrcmpiA(name, "BUTTON"), 0) << "ordinal 0x80: " << name;
  input::pumpMessages();
  // Each child is clicked at 5,5 and the queue is pumped before the next click. The log is
  // filtered to BN_CLICKED, so only their order 31, 32, 33 matters.
  for (int id : {31, 32, 33}) {
    input::click(GetDlgItem(b, id), 5, 5);
    input::pumpMessages();
  }
  std::vector<int> clicked;
  for (const Notification& n : notifyLog().received)
    if (n.code == BN_CLICKED) clicked.push_back(n.id);
  EXPECT_EQ(clicked, (std::vector<int>{31, 32, 33}));
  notifyLog().received.clear();
  // With wParam 1, a later click must leave the cleared log empty.
  SendMessageA(b, KYM_SETNONOTIFY, 1, 0);
  input::click(GetDlgItem(b, 33), 5, 5);
  input::pumpMessages();
  EXPECT_TRUE(notifyLog().received.empty()) << "notifications off";
  const std::string path = std::string(KY_BIN_DIR) + "/../nwi_toolbar.png";
  ASSERT_TRUE(win32::snapshot::saveWindowPng(parent, path.c_str())) << path;
}

TEST_F(ToolBars, ThicknessBrushStyleAndFont) {
  HWND b = bar(300, WS_VISIBLE | HTS_BOTTOM);
  // A negative thickness is accepted (the result is 1) but stored as 0.
  EXPECT_EQ(SendMessageA(b, KYM_TOOLSETTHICKNESS, static_cast<WPARAM>(-5), 0), 1);
  EXPECT_EQ(SendMessageA(b, KYM_TOOLGETTHICKNESS, 0, 0), 0) << "negative gives 0";
  // With lParam 1 the bar is 40 high straight away, with no HToolUpdate call.
  SendMessageA(b, KYM_TOOLSETTHICKNESS, 40, 1);
  EXPECT_EQ(placeIn(b).bottom - placeIn(b).top, 40);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Each set returns the brush it replaces. The test deletes both the first brush and, after the
  // second set, red itself.
  HBRUSH first = reinterpret_cast<HBRUSH>(SendMessageA(b, KYM_TOOLSETBRUSH, reinterpret_cast<WPARAM>(red), 0));
  EXPECT_NE(first, nullptr);
  DeleteObject(first);
  EXPECT_EQ(SendMessageA(b, KYM_TOOLGETBRUSH, 0, 0), reinterpret_cast<LRESULT>(red));
  EXPECT_EQ(SendMessageA(b, KYM_TOOLSETBRUSH, 0, 0), reinterpret_cast<LRESULT>(red));
  DeleteObject(red);
  SendMessageA(b, KYM_SETSTYLE, 0, WS_CHILD | WS_VISIBLE | HTS_BOTTOM | HTS_3DBORDER);
  EXPECT_EQ(SendMessageA(b, KYM_GETSTYLE, 0, 0), WS_CHILD | WS_VISIBLE | HTS_BOTTOM | HTS_3DBORDER);
  // A bigger font rescales the thickness and the children.
  HFONT big = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  HWND open = GetDlgItem(b, 31);
  RECT before;
  GetWindowRect(open, &before);
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_GT(SendMessageA(b, KYM_TOOLGETTHICKNESS, 0, 0), 40);
  RECT after;
  GetWindowRect(open, &after);
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_EQ(SendMessageA(open, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_TRUE(SendMessageA(b, KYM_GETSTYLE, 0, 0) & HTS_FONTGIVEN);
  // The bar is destroyed before the font it and child 31 still hold is deleted.
  DestroyWindow(b);
  DeleteObject(big);
}

TEST_F(ToolBars, TheLibrarysOwnTemplateCreatesUnderAnyPrefix) {
  SIZE size{};
  HFONT font = nullptr;
  // The library's template creates its children directly in the parent, which is why the field is
  // found through GetDlgItem(parent). It also fills in the size and a font, which the caller
  // deletes. The field's class is HStat even though the suite was set up with the prefix KYWA721.
  HWND first = HCtlCreateFromTemplate(HCtlLibraryModule(), MAKEINTRESOURCEA(IDD_HGRIDEDITBAR), parent, &size, &font);
  ASSERT_NE(first, nullptr);
  HWND field = GetDlgItem(parent, IDC_HGRIDEDITFIELD);
  ASSERT_NE(field, nullptr);
  char name[32] = {};
  GetClassNameA(field, name, sizeof name);
  EXPECT_STREQ(name, "HStat");
  EXPECT_GT(size.cx, 0);
  EXPECT_NE(font, nullptr) << "DS_SETFONT";
  DeleteObject(font);
  // A template id that is not in the module gives null.
  EXPECT_EQ(HCtlCreateFromTemplate(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999), parent, &size, &font), nullptr);
  // With a null target, the bar's own class name is HTool.
  HWND fixed = HToolCreate(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(301), parent, nullptr, WS_VISIBLE, 6, 0, 0);
  ASSERT_NE(fixed, nullptr);
  GetClassNameA(fixed, name, sizeof name);
  EXPECT_STREQ(name, "HTool");
}

}  // namespace
