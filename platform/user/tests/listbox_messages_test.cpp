// List box messages: items, texts, data, searching, sorted insertion and
// the selection messages of the three selection modes.
#include "control_fixture.h"

#include <string>
#include <vector>

namespace {

class ListBoxMessages : public test::ControlTest {
 protected:
  // Makes a list box child window with the given style and a vertical scroll bar always added;
  // tests pass 0 for a plain single-selection list.
  HWND list(DWORD style, int height = 100) { return child("ListBox", nullptr, WS_VSCROLL | style, 100, 10, 10, 150, height); }
  static void add(HWND lb, std::initializer_list<const char*> texts) {
    for (const char* t : texts) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)t);
  }
  // Asks for the length first and allocates one extra byte for the terminator that LB_GETTEXT
  // writes, then trims it off. A bad index makes LB_GETTEXTLEN answer LB_ERR, so "<err>" comes
  // back and a comparison with a real text fails visibly.
  static std::string text(HWND lb, int index) {
    LRESULT n = SendMessageA(lb, LB_GETTEXTLEN, index, 0);
    if (n < 0) return "<err>";
    std::string s((size_t)n + 1, '\0');
    SendMessageA(lb, LB_GETTEXT, index, (LPARAM)s.data());
    s.resize((size_t)n);
    return s;
  }
  static std::vector<std::string> texts(HWND lb) {
    std::vector<std::string> all;
    // The count is read again on every pass, so the loop follows the list as it is at each step.
    for (int i = 0; i < SendMessageA(lb, LB_GETCOUNT, 0, 0); ++i) all.push_back(text(lb, i));
    return all;
  }
};

TEST_F(ListBoxMessages, AddsInsertsAndDeletesItems) {
  HWND lb = list(0);
  // LB_ADDSTRING answers the index the item got; an unsorted list appends, so the first item is 0
  // and the second 1.
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "one"), 0);
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "three"), 1);
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 1, (LPARAM) "two"), 1);
  // Index -1 means append: with three items present, "four" lands at 3.
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, (WPARAM)-1, (LPARAM) "four"), 3);
  EXPECT_EQ(texts(lb), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 0, 0), 3);  // the count left
  // Once "one" is gone, index 1 holds "three", five characters.
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 1, 0), 5);
  EXPECT_EQ(text(lb, 1), "three");
  // Index 9 lies beyond the three items left, so nothing is inserted.
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 9, (LPARAM) "x"), LB_ERR);
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 0);
}

// With one item, index 0 is the only valid one. LB_GETSELCOUNT, LB_GETSELITEMS and LB_SETSEL also
// fail here because they belong to the multiple-selection modes and this list has single
// selection.
TEST_F(ListBoxMessages, BadIndicesAnswerLbErr) {
  HWND lb = list(0);
  add(lb, {"a"});
  char buffer[16];
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {LB_GETTEXT, 1, (LPARAM)buffer}, {LB_GETTEXTLEN, 5, 0},  {LB_DELETESTRING, 1, 0},
      {LB_GETITEMDATA, 1, 0},           {LB_SETITEMDATA, 2, 7}, {LB_GETSEL, 3, 0},
      {LB_SETCURSEL, 4, 0},             {LB_SETTOPINDEX, 9, 0}, {LB_GETSELCOUNT, 0, 0},
      {LB_GETSELITEMS, 1, (LPARAM)buffer}, {LB_SETSEL, 1, 0},   {LB_GETTEXTLEN, (WPARAM)-1, 0},
  };
  // The message number is printed in hex so a failure shows which case broke.
  for (const Case& c : cases) EXPECT_EQ(SendMessageA(lb, c.msg, c.wParam, c.lParam), LB_ERR) << std::hex << c.msg;
}

TEST_F(ListBoxMessages, ItemDataStaysWithItsItem) {
  HWND lb = list(0);
  add(lb, {"a", "b"});
  // The value needs more than 32 bits, so this also checks that item data keeps the full LPARAM
  // width.
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 1, (LPARAM)0x1234567890), TRUE);
  SendMessageA(lb, LB_INSERTSTRING, 0, (LPARAM) "first");
  // Inserting "first" at 0 moved "b" from 1 to 2, and its data moved with it.
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), (LRESULT)0x1234567890);
  // A newly inserted item starts with zero data.
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 0, 0), 0);
}

TEST_F(ListBoxMessages, SortedListsOrderIgnoringCaseAndKeepEqualsInArrivalOrder) {
  HWND lb = list(LBS_SORT);
  add(lb, {"pear", "Apple", "banana", "apple", "Cherry"});
  // The order ignores case, so "Apple" and "apple" are equal; they keep the order they arrived in.
  // "Cherry" sorts after "banana" despite its capital.
  EXPECT_EQ(texts(lb), (std::vector<std::string>{"Apple", "apple", "banana", "Cherry", "pear"}));
  // "Banana split" sorts after "banana" and before "Cherry". Following "Apple" 0, "apple" 1 and
  // "banana" 2, it gets index 3.
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "Banana split"), 3);
  // Inserting at a place keeps the place even in a sorted list.
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 0, (LPARAM) "zebra"), 0);
  EXPECT_EQ(text(lb, 0), "zebra");
}

// The search starts after the given index and wraps round. "al" from 0 skips "alpha" and finds
// "Alpine" at 2, ignoring case. From 3, the last index, it wraps to "alpha" at 0. A start of 99,
// beyond the count, searches from the top and finds "beta" at 1. The exact variant needs the whole
// text: "AL" matches "al" at 3, and "alp" matches nothing.
TEST_F(ListBoxMessages, FindsByPrefixOrExactlyFromAfterTheStartWrapping) {
  HWND lb = list(0);
  add(lb, {"alpha", "beta", "Alpine", "al"});
  struct Case {
    UINT msg;
    int start;
    const char* text;
    LRESULT found;
  } cases[] = {
      {LB_FINDSTRING, -1, "al", 0},         {LB_FINDSTRING, 0, "AL", 2},       {LB_FINDSTRING, 3, "al", 0},
      {LB_FINDSTRING, -1, "gamma", LB_ERR}, {LB_FINDSTRINGEXACT, -1, "AL", 3}, {LB_FINDSTRINGEXACT, -1, "alp", LB_ERR},
      {LB_FINDSTRINGEXACT, 3, "ALPHA", 0},  {LB_FINDSTRING, 99, "b", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageA(lb, c.msg, c.start, (LPARAM)c.text), c.found) << c.text << " from " << c.start;
  // LB_SELECTSTRING searches by prefix like LB_FINDSTRING, selects what it finds and answers its
  // index.
  EXPECT_EQ(SendMessageA(lb, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "bE"), 1);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  // A failed LB_SELECTSTRING leaves the earlier selection in place.
  EXPECT_EQ(SendMessageA(lb, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "none"), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
}

// A sorted list finds by halves: the answers must be those of a search item
// by item, from after the start and wrapping, also where runs of equal
// prefixes straddle the start, and once an insertion broke the order.
TEST_F(ListBoxMessages, FindsInLongSortedListsAnswerAsTheItemByItemSearch) {
  HWND lb = list(LBS_SORT);
  // Redraw is switched off so the 300 additions do not each repaint.
  SendMessageA(lb, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < 300; ++i) {
    char key[16];
    // Odd i give "Key" with three digits and even i give "key" with at least two, from 120 values.
    // This makes duplicates and prefix runs that differ only in case or length. For example,
    // "key01" is a prefix of "Key011" and "Key012".
    snprintf(key, sizeof key, i % 2 ? "Key%03d" : "key%02d", (i * 37) % 120);
    SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)key);
  }
  // Reference answer: a plain linear search over the current texts, starting after start and
  // wrapping. Any start outside 0..n-1 is treated as -1, which begins at item 0. For example, with
  // n = 300 and start 299, the first item tried is (299 + 1) % 300 = 0.
  const auto expected = [&](int start, const std::string& sought, bool exact) -> LRESULT {
    const std::vector<std::string> all = texts(lb);
    const int n = (int)all.size();
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
      const int i = (start + k) % n;
      const std::string head = exact ? all[i] : all[i].substr(0, sought.size());
      // A prefix match needs the item to be at least as long as the sought text. Both modes
      // compare with lstrcmpiA, the same case-insensitive comparison the list sorts by.
      if ((exact || all[i].size() >= sought.size()) && lstrcmpiA(head.c_str(), sought.c_str()) == 0) return i;
    }
    return LB_ERR;
  };
  const auto checkAll = [&] {
    // "a" and "z" lie before and after every key, and "key005x" matches nothing. The others hit
    // runs of several equal prefixes.
    for (const char* sought : {"k", "KEY0", "key01", "Key011", "key11", "KEY119", "key12", "a", "z", "key005x"})
      for (int start : {-1, 0, 5, 40, 41, 150, 298, 299, 1000}) {
        EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, start, (LPARAM)sought), expected(start, sought, false))
            << sought << " from " << start;
        EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, start, (LPARAM)sought), expected(start, sought, true))
            << sought << " exactly from " << start;
      }
  };
  checkAll();
  // LB_INSERTSTRING places an item where it is told, out of order.
  SendMessageA(lb, LB_INSERTSTRING, 3, (LPARAM) "key119");
  // The out-of-order item at 3 comes before the sorted "Key119" near the end, so a search from the
  // top must find it there. A search that relied only on the sorted order would miss it.
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "KEY119"), 3);
  // Every search is checked again against the linear answer now that the order is broken.
  checkAll();
}

TEST_F(ListBoxMessages, SingleSelectionFollowsInsertionsAndDeletions) {
  HWND lb = list(0);
  add(lb, {"a", "b", "c"});
  // A new list has no current item.
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), 1);
  SendMessageA(lb, LB_INSERTSTRING, 0, (LPARAM) "z");
  // Inserting above the current item shifts it from 1 to 2.
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageA(lb, LB_GETSEL, 2, 0), 1);
  SendMessageA(lb, LB_DELETESTRING, 2, 0);
  // Deleting the current item leaves no selection at all.
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, (WPARAM)-1, 0), LB_ERR);  // clearing answers LB_ERR too
  // Selection messages of the multiple modes fail here.
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 0), LB_ERR);
  // Both are messages of the multiple-selection modes, so a single-selection list refuses them.
  EXPECT_EQ(SendMessageA(lb, LB_SELITEMRANGEEX, 0, 1), LB_ERR);
}

TEST_F(ListBoxMessages, MultipleSelectionMessages) {
  for (DWORD style : {(DWORD)LBS_MULTIPLESEL, (DWORD)LBS_EXTENDEDSEL}) {
    HWND lb = list(style);
    add(lb, {"0", "1", "2", "3", "4", "5"});
    // The multiple-selection modes refuse LB_SETCURSEL.
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), LB_ERR);
    // LB_SETSEL selects item 4 and also moves the caret there.
    EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 4), LB_OKAY);
    EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 4);
    EXPECT_EQ(SendMessageA(lb, LB_SELITEMRANGEEX, 1, 2), LB_OKAY);
    // LB_SELITEMRANGE packs the first and last index into lParam; (5, 5) selects item 5 alone. The
    // selection is now 1, 2, 4 and 5.
    EXPECT_EQ(SendMessageA(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(5, 5)), LB_OKAY);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 4);
    int items[8] = {};
    // Only three slots are offered, so only three indices are written, in ascending order, and the
    // answer is 3.
    EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 3, (LPARAM)items), 3);
    EXPECT_EQ((std::vector<int>{items[0], items[1], items[2]}), (std::vector<int>{1, 2, 4}));
    // A range given backwards deselects.
    SendMessageA(lb, LB_SELITEMRANGEEX, 2, 1);
    // Items 1 and 2 are deselected, leaving 4 and 5.
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 2);
    // Index -1 applies LB_SETSEL to every item.
    SendMessageA(lb, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 0);
    SendMessageA(lb, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 6);
    EXPECT_EQ(SendMessageA(lb, LB_SETANCHORINDEX, 3, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), 3);
    DestroyWindow(lb);
  }
}

TEST_F(ListBoxMessages, TheSelectionModeIsFixedAtCreation) {
  struct Case {
    DWORD made, changedTo;
  } cases[] = {{0, LBS_MULTIPLESEL}, {0, LBS_EXTENDEDSEL}, {LBS_MULTIPLESEL, 0}, {LBS_EXTENDEDSEL, 0}};
  for (const Case& c : cases) {
    HWND lb = list(c.made);
    add(lb, {"0", "1", "2"});
    // Both mode bits are cleared and the new mode is set after creation; the checks below show
    // that the list keeps the mode it was created with.
    SetWindowLongA(lb, GWL_STYLE, (GetWindowLongA(lb, GWL_STYLE) & ~(LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) | c.changedTo);
    // A single-selection list takes LB_SETCURSEL and refuses LB_SETSEL; a multiple one the other way round.
    bool single = c.made == 0;
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), single ? 1 : LB_ERR) << c.made << "->" << c.changedTo;
    EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 2), single ? LB_ERR : LB_OKAY) << c.made << "->" << c.changedTo;
    DestroyWindow(lb);
  }
}

TEST_F(ListBoxMessages, TheCaretAnswersZeroAndTheAnchorNoneUntilAnItemIsClicked) {
  for (DWORD style : {(DWORD)0, (DWORD)LBS_MULTIPLESEL, (DWORD)LBS_EXTENDEDSEL}) {
    HWND lb = list(style);
    add(lb, {"0", "1", "2", "3"});
    // Before any click the caret answers 0 and the anchor -1, in every mode.
    EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 0) << style;
    EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), -1) << style;
    // Choosing by LB_SETCURSEL moves no anchor.
    if (!style) SendMessageA(lb, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), -1) << style;
    RECT item;
    SendMessageA(lb, LB_GETITEMRECT, 2, (LPARAM)&item);
    // A point just inside the top-left corner of item 2's rectangle, so the click hits that item.
    LPARAM at = MAKELPARAM(item.left + 2, item.top + 1);
    SendMessageA(lb, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(lb, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 2) << style;
    EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), 2) << style;
    DestroyWindow(lb);
  }
}

TEST_F(ListBoxMessages, GeometryOfItemsAndTheTopIndex) {
  // LBS_NOINTEGRALHEIGHT keeps the window height as given, so the last visible row may be partly
  // cut off.
  HWND lb = list(LBS_NOINTEGRALHEIGHT, 100);
  for (int i = 0; i < 50; ++i) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)std::to_string(i).c_str());
  int h = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_GT(h, 0);
  RECT r{};
  ASSERT_EQ(SendMessageA(lb, LB_GETITEMRECT, 2, (LPARAM)&r), 1);
  // Item rectangles are stacked from the client top: item 2 spans 2h to 3h.
  EXPECT_EQ(r.top, 2 * h);
  EXPECT_EQ(r.bottom, 3 * h);
  EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, 10, 0), LB_OKAY);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 10);
  SendMessageA(lb, LB_GETITEMRECT, 2, (LPARAM)&r);
  // With the top index at 10, item 2 lies (2 - 10) * h above the client.
  EXPECT_EQ(r.top, -8 * h);
  // The point h + 1 is in the second visible row, so the item is the top index plus one: 10 + 1 =
  // 11.
  EXPECT_EQ(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 1)), 11);
  // For a point outside the client area, the high word of the answer is 1.
  EXPECT_EQ(HIWORD(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(500, 5))), 1);  // outside the client
  // The top index stops where the last page is full.
  RECT c;
  GetClientRect(lb, &c);
  SendMessageA(lb, LB_SETTOPINDEX, 49, 0);
  // The top index is clamped to the count minus the number of whole rows. For example, with h = 16
  // and a client height of 96, there are 6 rows and asking for 49 leaves the top at 44.
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 50 - c.bottom / h);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
  // The vertical bar's range is 0 to the count minus one, its page is the number of whole rows,
  // and its position is the top index.
  EXPECT_EQ(si.nMax, 49);
  EXPECT_EQ((int)si.nPage, c.bottom / h);
  EXPECT_EQ(si.nPos, 50 - c.bottom / h);
  // Making the current item visible scrolls back.
  SendMessageA(lb, LB_SETCURSEL, 3, 0);
  // Item 3 lies above the view, so selecting it scrolls until it is the top item.
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 3);
}

TEST_F(ListBoxMessages, ScrollMessagesMoveTheTopIndex) {
  HWND lb = list(0, 100);
  for (int i = 0; i < 40; ++i) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)std::to_string(i).c_str());
  int h = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
  RECT c;
  GetClientRect(lb, &c);
  int page = c.bottom / h;
  // Without LBS_NOINTEGRALHEIGHT the window shrinks to a whole number of rows.
  EXPECT_EQ(c.bottom % h, 0);  // whole items only without LBS_NOINTEGRALHEIGHT
  struct Case {
    int code;
    int top;
  } cases[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, page}, {SB_LINEUP, page - 1}, {SB_BOTTOM, 40 - page}, {SB_TOP, 0}};
  for (const Case& k : cases) {
    SendMessageA(lb, WM_VSCROLL, MAKEWPARAM(k.code, 0), 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), k.top) << k.code;
  }
  SetFocus(lb);  // the wheel turns the focus window
  // One wheel notch down (a delta of -120) scrolls three lines from the top, so the top index
  // becomes 3.
  win32::input::wheel(lb, 5, 5, -120);
  win32::input::pumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 3);
}

TEST_F(ListBoxMessages, MultiColumnListsLayItemsOutInColumns) {
  HWND lb = child("ListBox", nullptr, LBS_MULTICOLUMN | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 100, 10, 10, 200, 80);
  // Each column is 50 pixels wide.
  SendMessageA(lb, LB_SETCOLUMNWIDTH, 50, 0);
  for (int i = 0; i < 30; ++i) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)std::to_string(i).c_str());
  int h = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
  RECT c;
  GetClientRect(lb, &c);
  int rows = c.bottom / h;
  // In a multicolumn list, LB_GETLISTBOXINFO answers the number of items in one column.
  EXPECT_EQ(SendMessageA(lb, LB_GETLISTBOXINFO, 0, 0), rows);
  RECT r{};
  // Item rows + 1 is the second item of the second column, so it spans x 50 to 100 and starts one
  // row down.
  SendMessageA(lb, LB_GETITEMRECT, rows + 1, (LPARAM)&r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, h);
  EXPECT_EQ(r.right, 100);
  SendMessageA(lb, WM_HSCROLL, SB_LINERIGHT, 0);
  // Scrolling one column to the right makes the first item of the second column, index rows, the
  // top index.
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), rows);
}

TEST_F(ListBoxMessages, TabStopsNeedTheStyleAndHorizontalExtentScrolls) {
  HWND plain = list(0);
  int stops[] = {20, 40};
  // Tab stops are refused without LBS_USETABSTOPS.
  EXPECT_EQ(SendMessageA(plain, LB_SETTABSTOPS, 2, (LPARAM)stops), FALSE);
  HWND tabbed = child("ListBox", nullptr, WS_VSCROLL | LBS_USETABSTOPS | WS_HSCROLL, 101, 200, 10, 150, 100);
  EXPECT_EQ(SendMessageA(tabbed, LB_SETTABSTOPS, 2, (LPARAM)stops), TRUE);
  // The stops are dialog units and keep their place across a font change:
  // "a\tb" paints its "b" at the first stop with either font.
  SendMessageA(tabbed, LB_ADDSTRING, 0, (LPARAM) "a\tb");
  SendMessageA(tabbed, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
  HDC dc = GetDC(tabbed);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(tabbed, dc);
  // A horizontal dialog unit is a quarter of the font's average character width. For example, with
  // an average width of 8, the first stop of 20 units falls at 40 pixels.
  int stopPixels = 20 * tm.tmAveCharWidth / 4;
  int h = (int)SendMessageA(tabbed, LB_GETITEMHEIGHT, 0, 0);
  bool inkAfterStop = false, inkBeforeStop = false;
  // The scan covers row pixels from just inside the left edge to a little past the stop, taking 2
  // + stopPixels as the stop's column. Ink left of it is the "a", and ink at or right of it is the
  // "b".
  for (int x = 3; x < 2 + stopPixels + 12; ++x)
    for (int y = 1; y < h - 1; ++y)
      if (win32::snapshot::windowPixel(tabbed, x, y) != GetSysColor(COLOR_WINDOW))
        (x >= 2 + stopPixels ? inkAfterStop : inkBeforeStop) = true;
  EXPECT_TRUE(inkAfterStop);
  EXPECT_TRUE(inkBeforeStop);
  SendMessageA(tabbed, LB_SETHORIZONTALEXTENT, 600, 0);
  EXPECT_EQ(SendMessageA(tabbed, LB_GETHORIZONTALEXTENT, 0, 0), 600);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(tabbed, SB_HORZ, &si));
  // An extent of 600 pixels gives the horizontal bar a range of 0 to 599.
  EXPECT_EQ(si.nMax, 599);
  SendMessageA(tabbed, WM_HSCROLL, SB_PAGERIGHT, 0);
  GetScrollInfo(tabbed, SB_HORZ, &si);
  EXPECT_GT(si.nPos, 0);
}

TEST_F(ListBoxMessages, InitStorageAnswersTheRoomMade) {
  HWND lb = list(0);
  add(lb, {"a", "b"});
  // LB_INITSTORAGE answers the items the list can now hold: the 2 present plus the 1000 asked for.
  EXPECT_EQ(SendMessageA(lb, LB_INITSTORAGE, 1000, 20000), 1002);
  // A count of -5 becomes a huge unsigned request, and the answer is LB_ERRSPACE.
  EXPECT_EQ(SendMessageA(lb, LB_INITSTORAGE, (WPARAM)-5, 0), LB_ERRSPACE);
  SetLastError(0);
  // LB_SETCOUNT only works for lists that keep no item data.
  EXPECT_EQ(SendMessageA(lb, LB_SETCOUNT, 10, 0), LB_ERR);  // a list with items of its own
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SETCOUNT_ON_BAD_LB));
}

TEST_F(ListBoxMessages, ABareListTakesItsCountAndOnlyOwnerDrawnFixedListsAreBare) {
  struct Case {
    DWORD style;
    bool bare;
  } cases[] = {
      {LBS_NODATA | LBS_OWNERDRAWFIXED, true},
      {LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL, true},
      {LBS_NODATA, false},
      {LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, false},
      {LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_SORT, false},
      {LBS_NODATA | LBS_OWNERDRAWVARIABLE, false},
  };
  for (const Case& c : cases) {
    HWND lb = list(c.style);
    SetLastError(0);
    EXPECT_EQ(SendMessageA(lb, LB_SETCOUNT, 5000, 0), c.bare ? LB_OKAY : LB_ERR) << std::hex << c.style;
    EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), c.bare ? 5000 : 0) << std::hex << c.style;
    if (c.bare) {
      SendMessageA(lb, LB_SETTOPINDEX, 4990, 0);
      // The top index is clamped to the last full page, so it stays a little below 4990 but above
      // 4900.
      EXPECT_GT(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 4900) << std::hex << c.style;
      EXPECT_EQ(SendMessageA(lb, LB_SETCOUNT, 3, 0), LB_OKAY);
      EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 3);
      // After shrinking to three items, the top index falls back to 0.
      EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SETCOUNT_ON_BAD_LB)) << std::hex << c.style;
    }
    DestroyWindow(lb);
  }
}

TEST_F(ListBoxMessages, TheHorizontalBarKeepsTheWindowsRangeUntilGivenAnExtent) {
  HWND lb = child("ListBox", nullptr, WS_HSCROLL, 100, 10, 10, 150, 100);
  add(lb, {"a", "b"});
  RECT c;
  GetClientRect(lb, &c);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(lb, SB_HORZ, &si));
  EXPECT_EQ(si.nMin, 0);
  // With no extent set, the bar keeps the window's default range of 0 to 100.
  EXPECT_EQ(si.nMax, 100);
  // The bar is hidden by clearing WS_HSCROLL from the style, not by leaving the bit set.
  EXPECT_EQ(GetWindowLongA(lb, GWL_STYLE) & WS_HSCROLL, 0) << "hidden while nothing is wider";
  struct Case {
    int extent;
    int max;
    bool shown;
  } cases[] = {{64, 63, false}, {400, 399, true}, {0, 0, false}};
  for (const Case& k : cases) {
    SendMessageA(lb, LB_SETHORIZONTALEXTENT, k.extent, 0);
    si = SCROLLINFO{sizeof si, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(lb, SB_HORZ, &si)) << k.extent;
    EXPECT_EQ(si.nMax, k.max) << k.extent;
    EXPECT_EQ((GetWindowLongA(lb, GWL_STYLE) & WS_HSCROLL) != 0, k.shown) << k.extent;
  }
}

TEST_F(ListBoxMessages, ListBoxInfoIsTheItemsOfAColumn) {
  HWND lb = list(LBS_NOINTEGRALHEIGHT);
  RECT c;
  GetClientRect(lb, &c);
  int rows = c.bottom / (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
  // For a single-column list too, both GetListBoxInfo and the message answer the whole rows that
  // fit.
  EXPECT_EQ(GetListBoxInfo(lb), (DWORD)rows);
  EXPECT_EQ(SendMessageA(lb, LB_GETLISTBOXINFO, 0, 0), rows);
}

TEST_F(ListBoxMessages, AnswersWantArrowsAndCharsToTheDialogManager) {
  HWND lb = list(0);
  EXPECT_EQ(SendMessageA(lb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(ListBoxMessages, LargeListsKeepOrderThroughBlockSplits) {
  HWND lb = list(LBS_SORT);
  SendMessageA(lb, WM_SETREDRAW, FALSE, 0);
  // 3000 keys in a scrambled order: the list must come out sorted.
  for (int i = 0; i < 3000; ++i) {
    char key[16];
    // 7919 shares no factor with 3000, so (i * 7919) % 3000 yields each of 0 to 2999 exactly once,
    // in a scrambled order. Zero padding makes the text order equal to the number order.
    snprintf(key, sizeof key, "k%05d", (i * 7919) % 3000);
    ASSERT_GE(SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)key), 0);
  }
  SendMessageA(lb, WM_SETREDRAW, TRUE, 0);
  ASSERT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 3000);
  for (int i = 0; i < 3000; i += 101) {
    char key[16];
    snprintf(key, sizeof key, "k%05d", i);
    // Every 101st item is checked: index i must hold the key for i.
    EXPECT_EQ(text(lb, i), key);
  }
  // Odd indices are deleted from the bottom up, so each deletion leaves the indices below it
  // unchanged. The 1500 even keys remain, and index 1499 holds 2998.
  for (int i = 2999; i >= 0; i -= 2) SendMessageA(lb, LB_DELETESTRING, i, 0);
  ASSERT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 1500);
  EXPECT_EQ(text(lb, 1499), "k02998");
}

TEST_F(ListBoxMessages, DirectoryListingAddsFilesAndBracketedDirectories) {
  char dir[] = "/tmp/lbdirXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string base = dir;
  for (const char* name : {"b.txt", "a.txt"}) {
    FILE* f = fopen((base + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  CreateDirectoryA((base + "/sub").c_str(), nullptr);
  HWND lb = list(LBS_SORT);
  std::string pattern = base + "/*";
  // With DDL_DIRECTORY, files are listed by name and directories in brackets, including the parent
  // "[..]".
  EXPECT_GE(SendMessageA(lb, LB_DIR, DDL_DIRECTORY, (LPARAM)pattern.c_str()), 0);
  std::vector<std::string> got = texts(lb);
  EXPECT_NE(std::find(got.begin(), got.end(), "a.txt"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "[sub]"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "[..]"), got.end());
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  // DDL_EXCLUSIVE lists only the directories; sorted, "[..]" comes before "[sub]".
  EXPECT_EQ(SendMessageA(lb, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, (LPARAM)pattern.c_str()) >= 0, true);
  EXPECT_EQ(texts(lb), (std::vector<std::string>{"[..]", "[sub]"}));
  // DlgDirListA lists a directory's pattern into a dialog's list and makes it current.
  char before[MAX_PATH] = {};
  // DlgDirListA changes the current directory, so the old one is saved here and restored below.
  GetCurrentDirectoryA(sizeof before, before);
  std::string pathPattern = base + "/*.txt";
  std::vector<char> buffer(pathPattern.begin(), pathPattern.end());
  buffer.push_back(0);
  // DlgDirListA fills the dialog item with id 100, which is the list made above. It leaves only
  // the pattern in the buffer and replaces the list's contents with the matching files.
  EXPECT_TRUE(DlgDirListA(frame, buffer.data(), 100, 0, 0));
  EXPECT_STREQ(buffer.data(), "*.txt");
  EXPECT_EQ(texts(lb), (std::vector<std::string>{"a.txt", "b.txt"}));
  SetCurrentDirectoryA(before);
  char missing[] = "/no/such/dir/*.txt";
  // A directory that does not exist makes DlgDirListA fail.
  EXPECT_FALSE(DlgDirListA(frame, missing, 100, 0, 0));
  for (const char* name : {"b.txt", "a.txt"}) remove((base + "/" + name).c_str());
  RemoveDirectoryA((base + "/sub").c_str());
  RemoveDirectoryA(dir);
}

}  // namespace
