// The "SysTabControl32" control: items inserted, read back and removed,
// the selection changed by the program (silently) and by clicks and arrow
// keys (offered, vetoable, reported), hit tests and the display area.
#include "comctl_fixture.h"

#include <string>
#include <vector>

namespace input = win32::input;

namespace {

// The tab control's id; codes() keeps only notifications carrying it.
constexpr int kTabId = 40;

class TabControl : public test::CommonControlTest {
 protected:
  // Creates a 300 by 200 control at (10, 10); item i gets lParam 100 + i, so the second text
  // passed gets 101.
  void make(std::vector<std::string> texts, DWORD style = 0) {
    tabs = child(WC_TABCONTROLA, nullptr, style, kTabId, 10, 10, 300, 200);
    ASSERT_NE(tabs, nullptr);
    // Each insertion at i is expected to answer i, its new index.
    for (size_t i = 0; i < texts.size(); ++i) {
      TCITEMA item{};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = texts[i].data();
      item.lParam = static_cast<LPARAM>(100 + i);
      ASSERT_EQ(TabCtrl_InsertItem(tabs, static_cast<int>(i), &item), static_cast<int>(i));
    }
    settle();
  }
  std::string text(int index) {
    char buffer[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    return SendMessageA(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item)) ? buffer : "<none>";
  }
  POINT middleOf(int index) {
    RECT r{};
    EXPECT_TRUE(TabCtrl_GetItemRect(tabs, index, &r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Keeps the codes in the order they arrived.
  std::vector<UINT> codes() {
    std::vector<UINT> got;
    for (const test::Notified& n : test::notified())
      if (n.id == kTabId) got.push_back(n.code);
    return got;
  }
  HWND tabs = nullptr;
};

}  // namespace

TEST_F(TabControl, ItemsAreKeptInOrderWithTheirTexts) {
  make({"Palette", "System"});
  EXPECT_EQ(TabCtrl_GetItemCount(tabs), 2);
  EXPECT_EQ(TabCtrl_GetCurSel(tabs), 0);  // the first tab comes selected
  TCITEMA middle{};
  middle.mask = TCIF_TEXT;
  char name[] = "Middle";
  middle.pszText = name;
  EXPECT_EQ(TabCtrl_InsertItem(tabs, 1, &middle), 1);
  // With three items, 99 is past the end, so the item is appended at index 3.
  EXPECT_EQ(TabCtrl_InsertItem(tabs, 99, &middle), 3);  // past the end: appended
  EXPECT_EQ(text(0), "Palette");
  EXPECT_EQ(text(1), "Middle");
  EXPECT_EQ(text(2), "System");
  // Only indices 0 to 3 exist.
  EXPECT_EQ(text(4), "<none>");
  TCITEMA param{};
  param.mask = TCIF_PARAM;
  ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&param)));
  // "System" has moved to index 2 after the insertion at 1 but keeps the 101 it was given by make.
  EXPECT_EQ(param.lParam, 101);
  char tiny[4] = "";
  TCITEMA cut{};
  cut.mask = TCIF_TEXT;
  cut.pszText = tiny;
  cut.cchTextMax = sizeof tiny;
  ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&cut)));
  EXPECT_STREQ(tiny, "Pal");  // cut to the buffer, terminated
  EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 1, 0));
  // Index 7 is out of range, so only one deletion happens and 4 items become 3.
  EXPECT_FALSE(SendMessageA(tabs, TCM_DELETEITEM, 7, 0));
  EXPECT_EQ(TabCtrl_GetItemCount(tabs), 3);
  EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(TabCtrl_GetItemCount(tabs), 0);
  // With no items there is no selection.
  EXPECT_EQ(TabCtrl_GetCurSel(tabs), -1);
}

TEST_F(TabControl, TheProgramSelectsWithoutTellingTheParent) {
  make({"One", "Two", "Three"});
  struct Case {
    int index;
    int previous;  // what the message answers: -1 past the last tab
    int selected;
  } cases[] = {{2, 0, 2}, {1, 2, 1}, {3, -1, 1}, {-10, 1, -1}, {1, -1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(TabCtrl_SetCurSel(tabs, c.index), c.previous) << c.index;
    EXPECT_EQ(TabCtrl_GetCurSel(tabs), c.selected) << c.index;
    // The focus follows the selection in every case.
    EXPECT_EQ((int)SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), c.selected) << c.index;
  }
  EXPECT_TRUE(codes().empty());
}

TEST_F(TabControl, FocusMinusOneLeavesNoTabSelected) {
  make({"One", "Two", "Three"});
  // Moving the focus to a tab offers and then reports the change; moving to -1 only reports it; -1
  // again and the out-of-range 5 send nothing.
  struct Case {
    int index;
    int selected;  // and focused
    std::vector<UINT> told;
  } cases[] = {
      {2, 2, {(UINT)TCN_SELCHANGING, (UINT)TCN_SELCHANGE}},
      {-1, -1, {(UINT)TCN_SELCHANGE}},
      {-1, -1, {}},
      {5, -1, {}},
      {1, 1, {(UINT)TCN_SELCHANGING, (UINT)TCN_SELCHANGE}},
  };
  for (const Case& c : cases) {
    settle();
    // TCM_SETCURFOCUS answers 0 in every case.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURFOCUS, c.index, 0), 0) << c.index;
    EXPECT_EQ(TabCtrl_GetCurSel(tabs), c.selected) << c.index;
    EXPECT_EQ((int)SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), c.selected) << c.index;
    EXPECT_EQ(codes(), c.told) << c.index;
  }
}

TEST_F(TabControl, ClicksAndArrowKeysAreOfferedThenReported) {
  make({"One", "Two", "Three"});
  // Traced: the third is selected, clicking it again sends nothing, Left moves to 1, the vetoed
  // click keeps 1, the first Right moves to 2 and the second finds no tab beyond and only reports
  // the key.
  struct Case {
    const char* what;
    std::function<void()> act;
    LRESULT veto;
    int selected;
    std::vector<UINT> told;
  } cases[] = {
      {"click on the third", [&] { POINT p = middleOf(2); input::click(tabs, p.x, p.y); }, 0, 2,
       {(UINT)TCN_SELCHANGING, (UINT)TCN_SELCHANGE}},
      {"click on the selected one", [&] { POINT p = middleOf(2); input::click(tabs, p.x, p.y); }, 0, 2, {}},
      {"Left key", [] { input::keyPress(VK_LEFT); }, 0, 1,
       {(UINT)TCN_KEYDOWN, (UINT)TCN_SELCHANGING, (UINT)TCN_SELCHANGE}},
      {"vetoed click", [&] { POINT p = middleOf(0); input::click(tabs, p.x, p.y); }, 1, 1, {(UINT)TCN_SELCHANGING}},
      {"Right key past the last", [] { input::keyPress(VK_RIGHT), input::keyPress(VK_RIGHT); }, 0, 2,
       {(UINT)TCN_KEYDOWN, (UINT)TCN_SELCHANGING, (UINT)TCN_SELCHANGE, (UINT)TCN_KEYDOWN}},
      {"click beside the tabs", [&] { input::click(tabs, 290, 5); }, 0, 2, {}},
  };
  for (const Case& c : cases) {
    // A nonzero answer to TCN_SELCHANGING refuses the change; c is captured by reference, so each
    // case's veto is used.
    test::notifyAnswer() = [&](NMHDR* header) -> LRESULT { return header->code == (UINT)TCN_SELCHANGING ? c.veto : 0; };
    settle();
    // The pump lets the simulated input be handled before the checks.
    c.act();
    input::pumpMessages();
    EXPECT_EQ(TabCtrl_GetCurSel(tabs), c.selected) << c.what;
    EXPECT_EQ(codes(), c.told) << c.what;
  }
}

TEST_F(TabControl, HitTestsAndTheDisplayAreaFollowTheTabs) {
  make({"Palette", "System"});
  RECT first{}, second{};
  ASSERT_TRUE(TabCtrl_GetItemRect(tabs, 0, &first));
  ASSERT_TRUE(TabCtrl_GetItemRect(tabs, 1, &second));
  // Adjacent tabs share an edge.
  EXPECT_EQ(first.right, second.left);
  EXPECT_GT(first.right - first.left, 0);
  TCHITTESTINFO hit{middleOf(1), 0};
  EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  // The middle of a tab lies on its label.
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  // Fixed points, not ones found with the control's own rectangles: the
  // row of tabs starts at the control's top left corner.
  EXPECT_LE(first.left, 2);
  EXPECT_LE(first.top, 2);
  TCHITTESTINFO corner{{4, 4}, 0};
  // (4, 4) falls inside the first tab, since that tab starts within 2 pixels of the corner.
  EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&corner)), 0);
  // (250, 150) is in the display area below the tabs, which belongs to no tab.
  TCHITTESTINFO miss{{250, 150}, 0};
  EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&miss)), -1);
  EXPECT_EQ(miss.flags, static_cast<UINT>(TCHT_NOWHERE));
  RECT area{0, 0, 300, 200};
  // FALSE turns the window rectangle into the display area.
  TabCtrl_AdjustRect(tabs, FALSE, &area);
  EXPECT_GE(area.top, first.bottom);  // below the row of tabs
  EXPECT_LT(area.bottom, 200);
  RECT back = area;
  // TRUE turns the display area back into the window rectangle, so the round trip must give back
  // 0, 0, 300 and 200.
  TabCtrl_AdjustRect(tabs, TRUE, &back);
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.right, 300);
  EXPECT_EQ(back.bottom, 200);
}

TEST_F(TabControl, ThePageAreaLetsTheMouseThroughToWhatLiesThere) {
  make({"One", "Two"});
  // A page made after the tabs lies below them in the z-order.
  HWND page = child("Button", "page", BS_PUSHBUTTON, 41, 40, 80, 100, 30);
  settle();
  // The click is in the page's own coordinates and must reach the button, which reports BN_CLICKED
  // with id 41.
  input::click(page, 50, 15);
  input::pumpMessages();
  EXPECT_EQ(test::events(), (std::vector<test::Event>{{WM_COMMAND, 41, BN_CLICKED}}));
  POINT onTab = middleOf(1);
  ClientToScreen(tabs, &onTab);
  // ClientToScreen is needed because WM_NCHITTEST takes screen coordinates.
  EXPECT_EQ(SendMessageA(tabs, WM_NCHITTEST, 0, MAKELPARAM(onTab.x, onTab.y)), HTCLIENT);
}
