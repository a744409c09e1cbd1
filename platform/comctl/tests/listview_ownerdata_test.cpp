// Owner-data list views (LVS_OWNERDATA): the parent holds the items and is
// asked for every one shown, after a hint of the rows to come; the list
// keeps only the count, the selection and the focus, by index, across
// count changes and deletions; ranges of changes are reported at once;
// searches are the parent's.
#include "comctl_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace input = win32::input;

namespace {

constexpr int kOwnerListId = 43;

struct OwnerAsked {
  int item;
  int subItem;
  UINT mask;
  bool operator==(const OwnerAsked&) const = default;
};

struct OwnerTold {
  UINT code;
  int from;  // iItem, iFrom or iStart
  int to;    // iTo of a range, else 0
  UINT newState;
  bool operator==(const OwnerTold&) const = default;
};

class OwnerData : public test::CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    test::notifyAnswer() = [this](NMHDR* header) -> LRESULT {
      if (header->idFrom != kOwnerListId) return 0;
      switch (header->code) {
        case LVN_GETDISPINFOA: {
          auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
          asked.push_back(OwnerAsked{info->item.iItem, info->item.iSubItem, info->item.mask});
          const std::string text = info->item.iSubItem == 0 ? "row " + std::to_string(info->item.iItem)
                                                            : "cell " + std::to_string(info->item.iItem) + "." +
                                                                  std::to_string(info->item.iSubItem);
          if (info->item.mask & LVIF_TEXT) lstrcpynA(info->item.pszText, text.c_str(), info->item.cchTextMax);
          if (info->item.mask & LVIF_IMAGE) info->item.iImage = info->item.iItem % 3;
          break;
        }
        case LVN_ODCACHEHINT: {
          const auto* hint = reinterpret_cast<NMLVCACHEHINT*>(header);
          told.push_back(OwnerTold{header->code, hint->iFrom, hint->iTo, 0});
          break;
        }
        case LVN_ODSTATECHANGED: {
          const auto* range = reinterpret_cast<NMLVODSTATECHANGE*>(header);
          told.push_back(OwnerTold{header->code, range->iFrom, range->iTo, range->uNewState});
          break;
        }
        case LVN_ODFINDITEMA: {
          const auto* find = reinterpret_cast<NMLVFINDITEMA*>(header);
          told.push_back(OwnerTold{header->code, find->iStart, 0, 0});
          searched = find->lvfi.psz ? find->lvfi.psz : "<null>";
          return found;
        }
        case LVN_ITEMCHANGED:
        case LVN_DELETEITEM:
        case LVN_DELETEALLITEMS: {
          const auto* info = reinterpret_cast<NMLISTVIEW*>(header);
          told.push_back(OwnerTold{header->code, info->iItem, 0, info->uNewState});
          break;
        }
        default: break;
      }
      return 0;
    };
  }
  void make(int count, DWORD style = 0) {
    list = child(WC_LISTVIEWA, nullptr, LVS_REPORT | LVS_OWNERDATA | WS_BORDER | style, kOwnerListId, 10, 10, 300, 200);
    ASSERT_NE(list, nullptr);
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<char*>(c ? "Value" : "Name");
      column.cx = 120;
      ASSERT_EQ(ListView_InsertColumn(list, c, &column), c);
    }
    ListView_SetItemCount(list, count);
    settle();
    asked.clear();
    told.clear();
  }
  std::vector<int> selected() {
    std::vector<int> got;
    for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(list, i, LVNI_SELECTED))
      got.push_back(i);
    return got;
  }
  void select(int index, bool on = true) { ListView_SetItemState(list, index, on ? LVIS_SELECTED : 0, LVIS_SELECTED); }
  POINT middleOf(int index) {
    RECT r{};
    EXPECT_TRUE(ListView_GetItemRect(list, index, &r, LVIR_LABEL));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  HWND list = nullptr;
  std::vector<OwnerAsked> asked;
  std::vector<OwnerTold> told;
  std::string searched;
  LRESULT found = -1;
};

TEST_F(OwnerData, EveryItemShownIsAskedOfTheParentAfterTheCacheHint) {
  make(100000);
  EXPECT_EQ(ListView_GetItemCount(list), 100000);
  const int page = ListView_GetCountPerPage(list);
  ASSERT_GT(page, 3);
  {
    test::Printed printed(list);
    // One hint of the rows about to be drawn, before any of them is asked for.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().code, LVN_ODCACHEHINT);
    EXPECT_EQ(told.front().from, 0);
    EXPECT_GE(told.front().to, page - 1);
    EXPECT_LT(told.front().to, 100000);
    for (int i = 0; i < page; ++i) {
      const auto label = std::find_if(asked.begin(), asked.end(), [&](const OwnerAsked& a) {
        return a.item == i && a.subItem == 0 && (a.mask & LVIF_TEXT);
      });
      const auto cell = std::find_if(asked.begin(), asked.end(), [&](const OwnerAsked& a) {
        return a.item == i && a.subItem == 1 && (a.mask & LVIF_TEXT);
      });
      EXPECT_NE(label, asked.end()) << i;
      EXPECT_NE(cell, asked.end()) << i;
    }
    for (const OwnerAsked& a : asked) EXPECT_LE(a.item, told.front().to);  // nothing outside the page
    EXPECT_GT(printed.inked(RECT{0, 30, 100, 60}, GetSysColor(COLOR_WINDOW)), 0);  // the texts drawn
  }
  // Item texts the program asks for come from the parent too.
  char buffer[32] = "";
  ListView_GetItemText(list, 76543, 1, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "cell 76543.1");
  LVITEMA item{};
  item.mask = LVIF_IMAGE | LVIF_PARAM;
  item.iItem = 5;
  item.lParam = 77;
  ASSERT_TRUE(ListView_GetItem(list, &item));
  EXPECT_EQ(item.iImage, 2);
  EXPECT_EQ(item.lParam, 0);  // the list keeps no data of its own
  // Nothing of an item can be stored in the list, nor can items be inserted or sorted.
  item.mask = LVIF_TEXT;
  item.iItem = 0;
  item.pszText = const_cast<char*>("mine");
  EXPECT_EQ(ListView_InsertItem(list, &item), -1);
  EXPECT_FALSE(ListView_SetItem(list, &item));
  EXPECT_EQ(ListView_GetItemCount(list), 100000);
}

TEST_F(OwnerData, SelectionAndFocusStayWithTheirIndicesAsTheCountChanges) {
  make(100);
  select(10);
  select(50);
  ListView_SetItemState(list, 50, LVIS_FOCUSED, LVIS_FOCUSED);
  EXPECT_EQ(selected(), (std::vector<int>{10, 50}));
  EXPECT_EQ(ListView_GetSelectedCount(list), 2u);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 50);
  EXPECT_EQ(ListView_GetItemState(list, 50, LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED));
  // Single changes are reported per item.
  EXPECT_EQ(told.front(), (OwnerTold{LVN_ITEMCHANGED, 10, 0, LVIS_SELECTED}));

  ListView_SetItemCountEx(list, 40, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  EXPECT_EQ(ListView_GetItemCount(list), 40);
  EXPECT_EQ(selected(), (std::vector<int>{10}));
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), -1);
  ListView_SetItemCount(list, 100);  // items coming back are new: nothing selected among them
  EXPECT_EQ(selected(), (std::vector<int>{10}));
  EXPECT_EQ(ListView_GetItemState(list, 50, LVIS_SELECTED), 0u);
  // Searching backwards for selected items.
  select(70);
  EXPECT_EQ(ListView_GetNextItem(list, 80, LVNI_SELECTED | LVNI_ABOVE), 70);
  EXPECT_EQ(ListView_GetNextItem(list, 70, LVNI_SELECTED | LVNI_ABOVE), 10);
  EXPECT_EQ(ListView_GetNextItem(list, 10, LVNI_SELECTED | LVNI_ABOVE), -1);
}

TEST_F(OwnerData, ChangesOfManyItemsAreReportedOnce) {
  make(1000000);
  SetFocus(list);
  input::pumpMessages();
  const POINT first = middleOf(2), last = middleOf(6);
  input::click(list, first.x, first.y);
  input::pumpMessages();
  told.clear();
  input::keyDown(VK_SHIFT);
  input::click(list, last.x, last.y);
  input::keyUp(VK_SHIFT);
  input::pumpMessages();
  EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5, 6}));
  const auto range = std::find_if(told.begin(), told.end(), [](const OwnerTold& t) { return t.code == LVN_ODSTATECHANGED; });
  ASSERT_NE(range, told.end());
  EXPECT_EQ(*range, (OwnerTold{LVN_ODSTATECHANGED, 2, 6, LVIS_SELECTED}));
  // Items inside the range are not reported one by one (the focus leaving 2
  // for 6 is).
  for (const OwnerTold& t : told)
    if (t.code == LVN_ITEMCHANGED) EXPECT_TRUE(t.from < 3 || t.from > 5) << t.from;

  // Every item at once: one LVN_ITEMCHANGED for item -1.
  told.clear();
  ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(ListView_GetSelectedCount(list), 1000000u);
  EXPECT_EQ(told, (std::vector<OwnerTold>{{LVN_ITEMCHANGED, -1, 0, LVIS_SELECTED}}));
  // One item out of the middle of the selection, then deleted and put back.
  select(500000, false);
  EXPECT_EQ(ListView_GetSelectedCount(list), 999999u);
  EXPECT_EQ(ListView_GetNextItem(list, 499999, LVNI_SELECTED), 500001);
  EXPECT_EQ(ListView_GetNextItem(list, 500001, LVNI_SELECTED | LVNI_ABOVE), 499999);
  ASSERT_TRUE(ListView_DeleteItem(list, 500000));
  EXPECT_EQ(ListView_GetSelectedCount(list), 999999u);
  EXPECT_EQ(ListView_GetNextItem(list, 499999, LVNI_SELECTED), 500000);
  ASSERT_TRUE(ListView_DeleteItem(list, 0));
  EXPECT_EQ(ListView_GetSelectedCount(list), 999998u);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
  EXPECT_EQ(ListView_GetItemState(list, 999997, LVIS_SELECTED), UINT(LVIS_SELECTED));
  EXPECT_EQ(ListView_GetItemState(list, 999998, LVIS_SELECTED), 0u) << "past the end";
  told.clear();
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  EXPECT_EQ(ListView_GetSelectedCount(list), 0u);
  EXPECT_EQ(told, (std::vector<OwnerTold>{{LVN_ITEMCHANGED, -1, 0, 0}}));
}

TEST_F(OwnerData, SearchesAreTheParents) {
  make(50);
  LVFINDINFOA find{};
  find.flags = LVFI_STRING;
  find.psz = "row 7";
  found = 7;
  EXPECT_EQ(ListView_FindItem(list, 3, &find), 7);
  EXPECT_EQ(told, (std::vector<OwnerTold>{{LVN_ODFINDITEMA, 4, 0, 0}}));  // the search starts after the item given
  EXPECT_EQ(searched, "row 7");
  told.clear();
  EXPECT_EQ(ListView_FindItem(list, -1, &find), 7);
  EXPECT_EQ(told.front().from, 0);
  found = 50;  // no item of the list
  EXPECT_EQ(ListView_FindItem(list, -1, &find), -1);
  found = -1;
  EXPECT_EQ(ListView_FindItem(list, -1, &find), -1);
}

TEST_F(OwnerData, DeletedItemsTakeTheirSelectionAlong) {
  make(10);
  select(3);
  select(7);
  ListView_SetItemState(list, 8, LVIS_FOCUSED, LVIS_FOCUSED);
  told.clear();
  ASSERT_TRUE(ListView_DeleteItem(list, 5));
  EXPECT_EQ(told, (std::vector<OwnerTold>{{LVN_DELETEITEM, 5, 0, 0}}));
  EXPECT_EQ(ListView_GetItemCount(list), 9);
  EXPECT_EQ(selected(), (std::vector<int>{3, 6}));
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 7);
  EXPECT_FALSE(ListView_DeleteItem(list, 9));
  // Deleting all tells the parent once: the items were never the list's.
  told.clear();
  ASSERT_TRUE(ListView_DeleteAllItems(list));
  EXPECT_EQ(told, (std::vector<OwnerTold>{{LVN_DELETEALLITEMS, -1, 0, 0}}));
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  EXPECT_EQ(ListView_GetSelectedCount(list), 0u);
}

}  // namespace
