// The native list box and combo box answer the list protocol: typed items
// shown through the picture and read back, finding, selecting in single
// and multiple mode, item data, text case, the change notification, and
// the combo box's edit text when nothing is selected; the custom library's
// list exports driving a native list box as a custom list.
#include <cstring>
#include <string>
#include <vector>

#include "listcontrol.h"
#include "natfixture.h"

using namespace nattest;

namespace {

class ListTest : public NativeTest {
 protected:
  HWND list(const char* picture, DWORD style = 0) { return make<KyGUIListBoxControl>(picture, style, 1, 10, 150); }
  HWND combo(const char* picture, DWORD style = 0) { return make<KyGUIComboBoxControl>(picture, style, 2, 170, 120); }
  static std::string item(HWND w, int index, UINT getText = LB_GETTEXT) {
    char buffer[256] = {};
    SendMessageA(w, getText, index, ptr(buffer));
    return buffer;
  }
};

// Both kinds answer the same private numbers for the same items.
struct Kind {
  const char* name;
  bool isCombo;
  UINT getText;
};
const Kind kKinds[] = {{"list box", false, LB_GETTEXT}, {"combo box", true, CB_GETLBTEXT}};

TEST_F(ListTest, TypedItemsAreShownFoundAndReadBack) {
  IntlScope intl;
  for (const Kind& kind : kKinds) {
    HWND w = kind.isCombo ? combo("%nd*0.00", 0x1) : list("%nd*0.00");
    const double items[] = {2.5, 10, -1};
    for (const double& v : items) SendMessageA(w, KYM_LISTADDITEM, 0, ptr(&v));
    EXPECT_EQ(SendMessageA(w, KYM_LISTGETCOUNT, 0, 0), 3) << kind.name;
    EXPECT_EQ(item(w, 0, kind.getText), "2.50") << kind.name;
    EXPECT_EQ(item(w, 2, kind.getText), "-1.00") << kind.name;
    const double ten = 10, missing = 3;
    EXPECT_EQ(SendMessageA(w, KYM_LISTFINDDATA, static_cast<WPARAM>(-1), ptr(&ten)), 1) << kind.name;
    EXPECT_EQ(SendMessageA(w, KYM_LISTFINDDATA, static_cast<WPARAM>(-1), ptr(&missing)), LB_ERR) << kind.name;
    EXPECT_EQ(SendMessageA(w, KYM_LISTSELECTDATA, static_cast<WPARAM>(kind.isCombo ? -1 : 1), ptr(&ten)), 1);
    double current = 0;
    EXPECT_GT(SendMessageA(w, KYM_LISTGETCURDATA, sizeof current, ptr(&current)), 0) << kind.name;
    EXPECT_DOUBLE_EQ(current, 10) << kind.name;
    char small[4];
    EXPECT_EQ(SendMessageA(w, KYM_LISTGETCURDATA, sizeof small, ptr(small)), LB_ERR) << "a double does not fit";
    // Insert at -1 appends; a typed item keeps the caller's value as its data.
    const double last = 7;
    const LRESULT index = SendMessageA(w, KYM_LISTINSERTITEM, static_cast<WPARAM>(-1), ptr(&last));
    EXPECT_EQ(index, 3) << kind.name;
    EXPECT_EQ(SendMessageA(w, KYM_LISTGETCODE, index, 0), ptr(&last)) << kind.name;
    EXPECT_EQ(SendMessageA(w, KYM_LISTDELETEITEM, 0, 0), 3) << kind.name;
    SendMessageA(w, KYM_LISTCLEAR, 0, 0);
    EXPECT_EQ(SendMessageA(w, KYM_LISTGETCOUNT, 0, 0), 0) << kind.name;
  }
}

TEST_F(ListTest, TextItemsTakeTheTextCase) {
  for (const Kind& kind : kKinds) {
    HWND w = kind.isCombo ? combo("%ss", 0x1) : list("%ss");
    SendMessageA(w, NKM_TEXTCASE, 2, 0);
    SendMessageA(w, KYM_LISTADDITEM, 0, ptr("alpha"));
    SendMessageA(w, NKM_TEXTCASE, 1, 0);
    SendMessageA(w, KYM_LISTINSERTITEM, 0, ptr("BETA"));
    EXPECT_EQ(item(w, 0, kind.getText), "beta") << kind.name;
    EXPECT_EQ(item(w, 1, kind.getText), "ALPHA") << kind.name;
    EXPECT_EQ(SendMessageA(w, KYM_EDITGETVALUELENGTH, 1, 0), 5) << kind.name;
    char buffer[16] = {};
    EXPECT_EQ(SendMessageA(w, KYM_LISTGETDATA, HLIndexAndSize(1, sizeof buffer), ptr(buffer)), 5) << kind.name;
    EXPECT_STREQ(buffer, "ALPHA");
  }
}

TEST_F(ListTest, MultipleSelectionTogglesAndMovesTheCaret) {
  HWND w = list("%ss", LBS_EXTENDEDSEL);
  for (const char* s : {"a", "b", "c"}) SendMessageA(w, KYM_LISTADDITEM, 0, ptr(s));
  const struct {
    int index, mode, selectedAfter;
  } steps[] = {{1, 1, 1}, {1, 2, 0}, {2, 2, 1}, {2, 0, 0}};
  for (const auto& s : steps) {
    SendMessageA(w, KYM_LISTSELECTITEM, s.mode, s.index);
    EXPECT_EQ(SendMessageA(w, LB_GETSEL, s.index, 0) > 0 ? 1 : 0, s.selectedAfter) << s.index << " mode " << s.mode;
    EXPECT_EQ(SendMessageA(w, LB_GETCARETINDEX, 0, 0), s.index);
  }
}

TEST_F(ListTest, SingleSelectionClearsWithStateZero) {
  HWND w = list("%ss");
  for (const char* s : {"a", "b"}) SendMessageA(w, KYM_LISTADDITEM, 0, ptr(s));
  SendMessageA(w, KYM_LISTSETCURRENT, 0, 1);
  EXPECT_EQ(SendMessageA(w, KYM_LISTGETCURRENT, 0, 0), 1);
  SendMessageA(w, KYM_LISTSELECTITEM, 0, 1);
  EXPECT_EQ(SendMessageA(w, KYM_LISTGETCURRENT, 0, 0), LB_ERR);
  char buffer[8] = "kept";
  EXPECT_EQ(SendMessageA(w, KYM_LISTGETCURDATA, sizeof buffer, ptr(buffer)), LB_ERR);
  EXPECT_STREQ(buffer, "kept");
}

TEST_F(ListTest, ChangedSelectionNotifiesOnceWhenTheFocusLeaves) {
  HWND w = list("%ss");
  for (const char* s : {"a", "b"}) SendMessageA(w, KYM_LISTADDITEM, 0, ptr(s));
  focus(w);
  leave();
  EXPECT_TRUE(notified({NKN_LISTCHANGED}).empty());
  focus(w);
  SendMessageA(w, KYM_LISTSETCURRENT, 0, 1);
  leave();
  focus(w);
  leave();
  EXPECT_EQ(notified({NKN_LISTCHANGED}), (std::vector<Notification>{{1, NKN_LISTCHANGED}}));
}

TEST_F(ListTest, ComboWithoutSelectionAnswersItsEditText) {
  HWND w = combo("%ss");
  SendMessageA(w, KYM_LISTADDITEM, 0, ptr("one"));
  SetWindowTextA(w, "typed");
  char buffer[32] = {};
  EXPECT_EQ(SendMessageA(w, KYM_GETDATA, sizeof buffer, ptr(buffer)), 5);
  EXPECT_STREQ(buffer, "typed");
  char small[3];
  EXPECT_EQ(SendMessageA(w, KYM_GETDATA, sizeof small, ptr(small)), 2);
  EXPECT_STREQ(small, "ty");
  EXPECT_EQ(SendMessageA(w, KYM_EDITGETVALUELENGTH, static_cast<WPARAM>(-1), 0), 5);
  // A search that finds nothing puts the text into the edit part.
  EXPECT_EQ(SendMessageA(w, KYM_LISTSELECTDATA, static_cast<WPARAM>(-1), ptr("other")), CB_ERR);
  EXPECT_EQ(text(w), "other");
  EXPECT_EQ(SendMessageA(w, KYM_LISTSELECTDATA, static_cast<WPARAM>(-1), ptr("one")), 0);
  EXPECT_EQ(SendMessageA(w, KYM_GETDATA, sizeof buffer, ptr(buffer)), 3);
  EXPECT_STREQ(buffer, "one");
}

// 1186 copies an item's text into the caller's buffer, whose size comes
// in the high half of wParam: never a byte beyond it (the terminator
// counts), and the answer is the item's whole length.
TEST_F(ListTest, ItemTextIsCopiedWithinTheCallersSize) {
  std::string longItem;
  for (int i = 0; i < 4000; ++i) longItem += static_cast<char>('a' + i % 26);
  const struct {
    int index;
    int size;
    LRESULT answer;
    const char* copied;  // null: nothing written
  } cases[] = {
      {1, 0, 4000, nullptr}, {1, 1, 4000, ""}, {1, 2, 4000, "a"}, {1, 16, 4000, "abcdefghijklmno"},
      {0, 5, 5, "shor"},     {0, 6, 5, "short"}, {2, 16, LB_ERR, nullptr}, {-1, 16, LB_ERR, nullptr},
  };
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    HWND w = kind.isCombo ? combo("%ss", 0x1) : list("%ss");
    SendMessageA(w, KYM_LISTINSERTITEM, static_cast<WPARAM>(-1), ptr("short"));
    SendMessageA(w, KYM_LISTINSERTITEM, static_cast<WPARAM>(-1), ptr(longItem.c_str()));
    ASSERT_EQ(SendMessageA(w, KYM_EDITGETVALUELENGTH, 1, 0), 4000);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.index) + " into " + std::to_string(c.size));
      std::vector<char> buffer(static_cast<size_t>(c.size) + 64, '#');
      EXPECT_EQ(SendMessageA(w, KYM_LISTGETDATA, HLIndexAndSize(c.index, c.size), ptr(buffer.data())), c.answer);
      const size_t kept = c.copied ? std::strlen(c.copied) + 1 : 0;
      if (c.copied) {
        EXPECT_STREQ(buffer.data(), c.copied);
      }
      EXPECT_EQ(std::string(buffer.begin() + static_cast<long>(kept), buffer.end()),
                std::string(buffer.size() - kept, '#'))
          << "written past what was copied";
    }
    // Room for the whole item: the whole item.
    std::vector<char> whole(4001, '#');
    EXPECT_EQ(SendMessageA(w, KYM_LISTGETDATA, HLIndexAndSize(1, 4001), ptr(whole.data())), 4000);
    EXPECT_EQ(std::string(whole.data()), longItem);
    // The custom library's export reads the native item through it.
    if (!kind.isCombo) {
      char head[8] = "#######";
      EXPECT_EQ(HLGetData(w, 1, head, sizeof head), 1);
      EXPECT_STREQ(head, "abcdefg");
    }
  }
}

// 1257 scrolls a multi-column list sideways, a column at a time, and any
// other list down by a line.
TEST_F(ListTest, ScrollMessageGoesSidewaysInAMultiColumnList) {
  const struct {
    const char* name;
    DWORD style;
  } lists[] = {{"one column", 0}, {"columns", LBS_MULTICOLUMN}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    HWND w = list("%ss", l.style);
    SendMessageA(w, KYM_LISTSETCOLUMNWIDTH, 40, 0);
    for (int i = 0; i < 100; ++i) SendMessageA(w, KYM_LISTADDITEM, 0, ptr(std::to_string(i).c_str()));
    RECT client;
    GetClientRect(w, &client);
    const int height = static_cast<int>(SendMessageA(w, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(height, 0);
    const int perColumn = client.bottom / height;
    ASSERT_GT(perColumn, 1);
    SendMessageA(w, KYM_LISTSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageA(w, KYM_LISTGETTOP, 0, 0), l.style ? perColumn : 1);
    EXPECT_EQ(GetScrollPos(w, l.style ? SB_HORZ : SB_VERT), 1);
    DestroyWindow(w);
  }
}

TEST_F(ListTest, ListBoxStyleIsTranslated) {
  HWND w = list("%ss", 0x40 | 0x4 | 0x1000);
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_TRUE(style & LBS_NOTIFY);
  EXPECT_TRUE(style & LBS_SORT);
  EXPECT_FALSE(style & 0x1000);
  EXPECT_EQ(SendMessageA(w, KYM_GETSTYLE, 0, 0), WS_CHILD | WS_VISIBLE | 0x1044) << "the generic style given";
}

// The combo box's generic style becomes the native one pair by pair, in
// order: 0x100 asks for no integral height (0x400), while a generic 0x400
// is taken out before and means nothing; 0x4 and 0x2 sort; a drop-down list
// (0x1) has no edit, anything else is a drop-down with a scrolling edit.
TEST_F(ListTest, ComboBoxStyleIsTranslatedPairByPair) {
  const struct {
    DWORD generic, native;
  } cases[] = {
      {0x100, CBS_NOINTEGRALHEIGHT | CBS_DROPDOWN | CBS_AUTOHSCROLL},
      {0x400, CBS_DROPDOWN | CBS_AUTOHSCROLL},
      {0x400 | 0x100, CBS_NOINTEGRALHEIGHT | CBS_DROPDOWN | CBS_AUTOHSCROLL},
      {0x1 | 0x100, CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT},
      {0x4, CBS_SORT | CBS_DROPDOWN | CBS_AUTOHSCROLL},
      {0x2 | 0x10, CBS_SORT | CBS_DROPDOWN | CBS_AUTOHSCROLL},
  };
  for (const auto& c : cases) {
    HWND w = combo("%ss", c.generic);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & 0xFFFF, static_cast<LONG>(c.native)) << std::hex << c.generic;
    DestroyWindow(w);
  }
}

}  // namespace


namespace {

// The custom library's list exports drive a native list box as they drive
// a custom list: one table, both windows, the same answers.
class ListExports : public ListTest, public ::testing::WithParamInterface<bool> {
 protected:
  HWND window(const char* definition) {
    if (GetParam()) return list(definition);
    HWND w = CreateWindowExA(0, "KYWA721List", definition, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 150,
                             panel->m_hWnd, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    return w;
  }
};

TEST_P(ListExports, ItemsAddFindSelectAndGo) {
  IntlScope intl;
  HWND w = window("%ss");
  const char* names[] = {"one", "two", "three"};
  EXPECT_EQ(HLAddItems(w, 3, names), 3);
  EXPECT_EQ(SendMessageA(w, KYM_LISTGETCOUNT, 0, 0), 3);
  EXPECT_EQ(HLAddItem(w, "four"), 3);
  const struct {
    const char* text;
    int index;
  } finds[] = {{"two", 1}, {"four", 3}, {"five", -1}};
  for (const auto& f : finds) EXPECT_EQ(HLFindData(w, -1, f.text), f.index) << f.text;
  HLSelectItem(w, 2, 1);
  EXPECT_EQ(SendMessageA(w, KYM_LISTGETCURRENT, 0, 0), 2);
  EXPECT_NE(HLIsSelected(w, 2), 0);
  EXPECT_EQ(HLIsSelected(w, 1), 0);
  char current[16] = {};
  EXPECT_GT(SendMessageA(w, KYM_LISTGETCURDATA, sizeof current, ptr(current)), 0);
  EXPECT_STREQ(current, "three");
  SendMessageA(w, KYM_LISTDELETEITEM, 0, 0);  // the exports delete items of custom lists only
  EXPECT_EQ(HLFindData(w, -1, "two"), 0);
  EXPECT_NE(HLEmptyList(w), 0);
  EXPECT_EQ(SendMessageA(w, KYM_LISTGETCOUNT, 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, ListExports, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Native" : "Custom"; });

}  // namespace
