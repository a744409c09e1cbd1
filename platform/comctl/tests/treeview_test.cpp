// The "SysTreeView32" control: items inserted first, last, after a sibling
// and sorted; the navigation codes; expansion by the program (notified
// until first expanded) and the user (always notified), vetoes; the caret
// offered, refused and reported with how it moved; clicks on labels,
// buttons and empty rows, double clicks, right clicks and the context
// menu, the right button held until it comes up or drags; keys; deletion
// told children first with the caret moving on, also when the parent
// deletes items while it is being told; stale handles; sorting;
// item data and callback texts; hit tests; scrolling; and a picture.
#include "comctl_fixture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace input = win32::input;

namespace {

// The id the tree is created with; the notification hook below compares idFrom against it, so
// notifications from any other child are answered 0 and never reach react.
constexpr int kTreeId = 52;

// Fixture for the tree: SetUp installs a notification handler that records into the members below.
// Each test calls make() before add() or sample(), since both work on `tree`.
class TreeView : public test::CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    // The handler records selection, expansion and deletion notifications into `told` and answers
    // callback texts. Whatever it returns is the answer to the notification, and that answer is
    // react's once react is set.
    test::notifyAnswer() = [this](NMHDR* header) -> LRESULT {
      if (header->idFrom != kTreeId) return 0;
      const auto* info = reinterpret_cast<NMTREEVIEWA*>(header);
      switch (header->code) {
        case TVN_SELCHANGINGA:
        case TVN_SELCHANGEDA:
          // A selection change keeps its action (TVC_BYMOUSE, TVC_UNKNOWN and so on) and both
          // handles, so an expectation can tell a mouse move from a program's move, and tell which
          // item the caret left.
          told.push_back({header->code, info->action, info->itemOld.hItem, info->itemNew.hItem});
          break;
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDEDA:
          // For expansion only the item matters: oldItem is recorded as null, so expectations
          // write nullptr in that place.
          told.push_back({header->code, info->action, nullptr, info->itemNew.hItem});
          break;
        case TVN_DELETEITEMA:
          // For a deletion only the old handle goes into told. Its lParam and mask go to their own
          // vectors, so tests can check the order of deletion by data and what the control fills
          // in.
          told.push_back({header->code, 0, info->itemOld.hItem, nullptr});
          deletedParams.push_back(info->itemOld.lParam);
          deletedMasks.push_back(info->itemOld.mask);
          break;
        case TVN_GETDISPINFOA: {
          // A callback text is answered with "called " and the item's lParam, so lParam 42 reads
          // back as "called 42". lstrcpynA cuts it to cchTextMax and always ends it with a
          // terminator.
          auto* disp = reinterpret_cast<NMTVDISPINFOA*>(header);
          if (disp->item.mask & TVIF_TEXT)
            lstrcpynA(disp->item.pszText, ("called " + std::to_string(disp->item.lParam)).c_str(),
                      disp->item.cchTextMax);
          break;
        }
        default: break;
      }
      // react runs after the recording, so a react that deletes items or reads told already finds
      // this notification in told.
      if (react) return react(header);
      return 0;
    };
  }
  // Creates the tree as a child of the fixture's frame at (10,10), 200 wide. The default style
  // gives lines, buttons, lines at the root and a selection shown without focus. The height
  // matters to the scrolling test.
  void make(DWORD style = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, int height = 200) {
    tree = child(WC_TREEVIEWA, nullptr, WS_BORDER | style, kTreeId, 10, 10, 200, height);
    ASSERT_NE(tree, nullptr);
  }
  // Inserts an item with a label and lParam, by default as the last top-level item. It returns
  // null when the tree refuses, which several tests expect.
  HTREEITEM add(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST, LPARAM param = 0) {
    TVINSERTSTRUCTA is{};
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = TVIF_TEXT | TVIF_PARAM;
    is.item.pszText = const_cast<char*>(text);
    is.item.lParam = param;
    return TreeView_InsertItem(tree, &is);
  }
  // Reads the label through a 64-byte buffer. It returns "<fails>" when the tree rejects the
  // handle, which is how tests detect a deleted item.
  std::string text(HTREEITEM item) {
    char buffer[64] = "<none>";
    TVITEMA get{};
    get.mask = TVIF_TEXT | TVIF_HANDLE;
    get.hItem = item;
    get.pszText = buffer;
    get.cchTextMax = sizeof buffer;
    if (!TreeView_GetItem(tree, &get)) return "<fails>";
    return buffer;
  }
  // Walks the first child, then each next sibling. Given TVI_ROOT it lists the top-level items.
  // Only one level is listed, never grandchildren.
  std::vector<std::string> childrenOf(HTREEITEM parent) {
    std::vector<std::string> got;
    for (HTREEITEM i = TreeView_GetChild(tree, parent); i; i = TreeView_GetNextSibling(tree, i)) got.push_back(text(i));
    return got;
  }
  // Lists the rows a user would see, starting from the first visible row. Items inside collapsed
  // parents are skipped, and so are rows scrolled off above the top.
  std::vector<std::string> rows() {
    std::vector<std::string> got;
    for (HTREEITEM i = TreeView_GetFirstVisible(tree); i; i = TreeView_GetNextVisible(tree, i)) got.push_back(text(i));
    return got;
  }
  // A small tree: Control > (Properties > (Color, Value), Methods > (Step), Events).
  void sample() {
    // Data values 1 to 7 follow insertion order. The deletion tests read them back: deleting
    // Properties reports 4, 3, 2.
    root = add("Control", TVI_ROOT, TVI_LAST, 1);
    props = add("Properties", root, TVI_LAST, 2);
    color = add("Color", props, TVI_LAST, 3);
    value = add("Value", props, TVI_LAST, 4);
    methods = add("Methods", root, TVI_LAST, 5);
    step = add("Step", methods, TVI_LAST, 6);
    events = add("Events", root, TVI_LAST, 7);
  }
  // Centre of the label only (TRUE asks for the text rectangle), in the tree's client coordinates.
  // It uses EXPECT, so a failure leaves the test running with a point computed from an empty
  // rectangle.
  POINT middleOf(HTREEITEM item) {
    RECT r{};
    EXPECT_TRUE(TreeView_GetItemRect(tree, item, &r, TRUE));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Empties the fixture's own records so that later expectations see only what follows. The shared
  // log read by codes() is not touched here.
  void clear() {
    told.clear();
    deletedParams.clear();
    deletedMasks.clear();
    settle();
  }
  // One recorded notification. The defaulted == compares all four fields, so vectors of Told can
  // be checked in one expectation.
  struct Told {
    UINT code;
    UINT action;
    HTREEITEM oldItem;
    HTREEITEM newItem;
    bool operator==(const Told&) const = default;
  };
  // Takes the tree's codes from the shared notification log. Focus changes, display-info requests
  // and custom draw are dropped, because those come with focus moves and repaints and would make
  // the sequences depend on painting.
  std::vector<UINT> codes() {
    std::vector<UINT> got;
    for (const test::Notified& n : test::notified())
      if (n.id == kTreeId && n.code != NM_SETFOCUS && n.code != NM_KILLFOCUS && n.code != TVN_GETDISPINFOA &&
          n.code != NM_CUSTOMDRAW)  // every paint tells it
        got.push_back(n.code);
    return got;
  }
  HWND tree = nullptr;
  HTREEITEM root{}, props{}, color{}, value{}, methods{}, step{}, events{};
  std::vector<Told> told;
  std::vector<LPARAM> deletedParams;
  std::vector<UINT> deletedMasks;  // itemOld.mask of each TVN_DELETEITEM
  // Optional per-test answer, consulted after the recording. Lambdas here capture test locals by
  // reference, so a test clears react before those locals go out of scope.
  std::function<LRESULT(NMHDR*)> react;
};

// Each case inserts under a fresh parent. "first" reverses the order. In "sorted among unsorted",
// k is compared with the existing children: it belongs before m, so it goes first, even though the
// unsorted a stays after m.
TEST_F(TreeView, InsertsFirstLastAfterASiblingAndSorted) {
  struct Step {
    const char* text;
    int after;  // 0 last, 1 first, 2 sorted, 3 after the item inserted first
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> order;
  } cases[] = {
      {"last", {{"b", 0}, {"a", 0}, {"c", 0}}, {"b", "a", "c"}},
      {"first", {{"b", 1}, {"a", 1}, {"c", 1}}, {"c", "a", "b"}},
      {"sorted ignoring case", {{"delta", 2}, {"Alpha", 2}, {"charlie", 2}, {"Bravo", 2}}, {"Alpha", "Bravo", "charlie", "delta"}},
      {"after a sibling", {{"x", 0}, {"z", 0}, {"y", 3}}, {"x", "y", "z"}},
      {"sorted among unsorted", {{"m", 0}, {"a", 0}, {"k", 2}}, {"k", "m", "a"}},
  };
  make();
  for (const auto& c : cases) {
    // Clearing between cases makes each case start from an empty tree, with its own "parent".
    TreeView_DeleteAllItems(tree);
    HTREEITEM parent = add("parent");
    HTREEITEM firstInserted = nullptr;
    for (const Step& s : c.steps) {
      // Code 3 inserts after the item the case inserted first. In "after a sibling", y goes after
      // x, giving x, y, z. On a first step code 3 would pass null, and no case does that.
      HTREEITEM after = s.after == 1 ? TVI_FIRST : s.after == 2 ? TVI_SORT : s.after == 3 ? firstInserted : TVI_LAST;
      HTREEITEM made = add(s.text, parent, after);
      ASSERT_NE(made, nullptr) << c.name << " " << s.text;
      // Kept only once, so later steps still refer to the first item inserted.
      if (!firstInserted) firstInserted = made;
    }
    EXPECT_EQ(childrenOf(parent), c.order) << c.name;
  }
}

TEST_F(TreeView, RefusesInsertionUnderOrAfterItemsItDoesNotHold) {
  make();
  sample();
  // The count before the refused inserts, compared at the end to show that none of them added an
  // item.
  const UINT count = TreeView_GetCount(tree);
  HTREEITEM stale = add("gone", root);
  // A handle made stale by deleting its item. Using it as a parent must fail.
  ASSERT_TRUE(TreeView_DeleteItem(tree, stale));
  EXPECT_EQ(add("orphan", stale), nullptr);
  EXPECT_EQ(add("orphan", reinterpret_cast<HTREEITEM>(0x7777)), nullptr);
  // hInsertAfter must be one of the parent's children.
  EXPECT_EQ(add("misplaced", props, step), nullptr);
  EXPECT_EQ(TreeView_GetCount(tree), count);
  EXPECT_EQ(childrenOf(props), (std::vector<std::string>{"Color", "Value"}));
}

TEST_F(TreeView, NavigationCodesFollowTheTreeAndTheRowsShown) {
  make();
  sample();
  // Control and Properties are expanded, Methods is left collapsed. This decides the visible-row
  // answers below.
  TreeView_Expand(tree, root, TVE_EXPAND);
  TreeView_Expand(tree, props, TVE_EXPAND);
  const struct {
    HTREEITEM from;
    UINT code;
    HTREEITEM want;
  } cases[] = {
      {nullptr, TVGN_ROOT, root},          {root, TVGN_CHILD, props},           {nullptr, TVGN_CHILD, root},
      {props, TVGN_NEXT, methods},         {events, TVGN_NEXT, nullptr},        {methods, TVGN_PREVIOUS, props},
      {props, TVGN_PREVIOUS, nullptr},     {color, TVGN_PARENT, props},         {root, TVGN_PARENT, nullptr},
      {value, TVGN_NEXTVISIBLE, methods},  {methods, TVGN_PREVIOUSVISIBLE, value},
      {step, TVGN_NEXTVISIBLE, nullptr},   // hidden in the collapsed Methods
      {nullptr, TVGN_FIRSTVISIBLE, root},  {nullptr, TVGN_LASTVISIBLE, events}, {nullptr, TVGN_CARET, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TreeView_GetNextItem(tree, c.from, c.code), c.want) << text(c.from) << " code " << c.code;
  // Six rows: Step stays hidden under the collapsed Methods.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Control", "Properties", "Color", "Value", "Methods", "Events"}));
}

TEST_F(TreeView, ProgramExpansionNotifiesUntilTheItemWasExpandedOnce) {
  make();
  sample();
  clear();
  // Only this first expansion is told. After it the item carries TVIS_EXPANDEDONCE, so the
  // collapse and the toggle that follow do the work silently, as told shows below.
  EXPECT_TRUE(TreeView_Expand(tree, root, TVE_EXPAND));
  EXPECT_TRUE(TreeView_Expand(tree, root, TVE_COLLAPSE));
  EXPECT_TRUE(TreeView_Expand(tree, root, TVE_TOGGLE));
  EXPECT_EQ(told, (std::vector<Told>{{TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, root},
                                     {TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, root}}));
  EXPECT_EQ(TreeView_GetItemState(tree, root, TVIS_EXPANDED | TVIS_EXPANDEDONCE), UINT(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
  // Already expanded, and an item without children: nothing to do.
  EXPECT_FALSE(TreeView_Expand(tree, root, TVE_EXPAND));
  EXPECT_FALSE(TreeView_Expand(tree, events, TVE_EXPAND));
  EXPECT_FALSE(TreeView_Expand(tree, reinterpret_cast<HTREEITEM>(0x5555), TVE_EXPAND));
}

// The react answers TRUE (the comparison yields 1) only to TVN_ITEMEXPANDINGA, which vetoes the
// expansion. There is then no TVN_ITEMEXPANDED, and only Control remains as a row.
TEST_F(TreeView, ARefusedExpansionLeavesTheItemCollapsed) {
  make();
  sample();
  react = [this](NMHDR* h) -> LRESULT { return h->code == TVN_ITEMEXPANDINGA; };
  clear();
  EXPECT_FALSE(TreeView_Expand(tree, root, TVE_EXPAND));
  EXPECT_EQ(TreeView_GetItemState(tree, root, TVIS_EXPANDED), 0u);
  EXPECT_EQ(codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Control"}));
}

TEST_F(TreeView, CollapsingAroundTheCaretMovesItToTheCollapsedItem) {
  make();
  sample();
  // Six rows then: Control, Properties, Color, Value, Methods and Events.
  ASSERT_TRUE(TreeView_SelectItem(tree, color));  // expands Control and Properties
  EXPECT_EQ(rows().size(), 6u);
  clear();
  // TVE_COLLAPSERESET deletes the children. The recorded order is Events, Step, Methods, Value,
  // Color, Properties: siblings from last to first, each item's children before the item.
  EXPECT_TRUE(TreeView_Expand(tree, root, TVE_COLLAPSE | TVE_COLLAPSERESET));
  EXPECT_EQ(TreeView_GetSelection(tree), root);
  // Control was expanded once already (to show Color): the program's
  // collapse is not told, the caret's move and the reset's deletions are.
  const std::vector<Told> want = {{TVN_SELCHANGINGA, TVC_UNKNOWN, color, root},
                                  {TVN_SELCHANGEDA, TVC_UNKNOWN, color, root},
                                  {TVN_DELETEITEMA, 0, events, nullptr},
                                  {TVN_DELETEITEMA, 0, step, nullptr},
                                  {TVN_DELETEITEMA, 0, methods, nullptr},
                                  {TVN_DELETEITEMA, 0, value, nullptr},
                                  {TVN_DELETEITEMA, 0, color, nullptr},
                                  {TVN_DELETEITEMA, 0, props, nullptr}};
  EXPECT_EQ(told, want);
  // The reset dropped the children and the once-expanded mark.
  EXPECT_EQ(TreeView_GetChild(tree, root), nullptr);
  EXPECT_EQ(TreeView_GetItemState(tree, root, TVIS_EXPANDEDONCE), 0u);
  // Only Control is left.
  EXPECT_EQ(TreeView_GetCount(tree), 1u);
}

TEST_F(TreeView, TheCaretIsOfferedRefusedAndReported) {
  make();
  sample();
  HTREEITEM refuse = nullptr;
  // refuse is captured by reference, so setting it later changes which item the parent vetoes.
  // Every other selection change is allowed.
  react = [&](NMHDR* h) -> LRESULT {
    return h->code == TVN_SELCHANGINGA && reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.hItem == refuse;
  };
  clear();
  ASSERT_TRUE(TreeView_SelectItem(tree, step));
  EXPECT_EQ(TreeView_GetSelection(tree), step);
  EXPECT_EQ(TreeView_GetItemState(tree, step, TVIS_SELECTED), UINT(TVIS_SELECTED));
  // The old item is null because nothing had the caret before.
  EXPECT_EQ(told.back(), (Told{TVN_SELCHANGEDA, TVC_UNKNOWN, nullptr, step}));
  // Selecting showed the item: its ancestors were expanded.
  EXPECT_NE(TreeView_GetItemState(tree, methods, TVIS_EXPANDED), 0u);
  refuse = events;
  // The veto makes the call fail and leaves the caret on Step.
  EXPECT_FALSE(TreeView_SelectItem(tree, events));
  EXPECT_EQ(TreeView_GetSelection(tree), step);
  EXPECT_EQ(TreeView_GetItemState(tree, events, TVIS_SELECTED), 0u);
  // TVM_SETITEM does not move the caret.
  TVITEMA set{};
  set.mask = TVIF_STATE | TVIF_HANDLE;
  set.hItem = events;
  // Setting TVIS_SELECTED through TVM_SETITEM is ignored, while TVIS_BOLD in the same call is
  // applied, as the next check shows.
  set.state = TVIS_SELECTED | TVIS_BOLD;
  set.stateMask = TVIS_SELECTED | TVIS_BOLD;
  EXPECT_TRUE(TreeView_SetItem(tree, &set));
  EXPECT_EQ(TreeView_GetItemState(tree, events, TVIS_SELECTED | TVIS_BOLD), UINT(TVIS_BOLD));
  EXPECT_EQ(TreeView_GetSelection(tree), step);
}

TEST_F(TreeView, ClicksSelectToggleAndReport) {
  make();
  sample();
  TreeView_Expand(tree, root, TVE_EXPAND);
  clear();
  POINT at = middleOf(methods);
  // Clicking the middle of Methods' label selects it with TVC_BYMOUSE. The selection notifications
  // come before NM_CLICK.
  input::click(tree, at.x, at.y);
  input::pumpMessages();
  EXPECT_EQ(TreeView_GetSelection(tree), methods);
  EXPECT_EQ(told.back(), (Told{TVN_SELCHANGEDA, TVC_BYMOUSE, nullptr, methods}));
  EXPECT_EQ(codes(), (std::vector<UINT>{TVN_SELCHANGINGA, TVN_SELCHANGEDA, NM_CLICK}));
  // The button slot before Properties toggles it without moving the caret.
  RECT r{};
  ASSERT_TRUE(TreeView_GetItemRect(tree, props, &r, TRUE));
  TVHITTESTINFO hit{};
  // Half an indent left of the label lands in the button slot. Properties has children, so the hit
  // test names the button there.
  hit.pt = POINT{r.left - TreeView_GetIndent(tree) / 2, (r.top + r.bottom) / 2};
  ASSERT_EQ(TreeView_HitTest(tree, &hit), props);
  ASSERT_EQ(hit.flags, UINT(TVHT_ONITEMBUTTON));
  clear();
  input::click(tree, hit.pt.x, hit.pt.y);
  input::pumpMessages();
  EXPECT_NE(TreeView_GetItemState(tree, props, TVIS_EXPANDED), 0u);
  EXPECT_EQ(TreeView_GetSelection(tree), methods);
  // A button click only expands: there is no selection change and no NM_CLICK in the codes.
  EXPECT_EQ(codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  // A click below the last row changes nothing but is reported.
  clear();
  // The test takes (20,180) to be below the last row of the 200-high tree.
  input::click(tree, 20, 180);
  input::pumpMessages();
  EXPECT_EQ(TreeView_GetSelection(tree), methods);
  EXPECT_EQ(codes(), (std::vector<UINT>{NM_CLICK}));
}

TEST_F(TreeView, ADoubleClickTogglesTheItemUnlessTheParentAnswers) {
  make();
  sample();
  TreeView_Expand(tree, root, TVE_EXPAND);
  // The same double click is tried unanswered and then answered. Methods is collapsed again before
  // each round, so expanded afterwards means toggled.
  for (const bool answered : {false, true}) {
    TreeView_Expand(tree, methods, TVE_COLLAPSE);
    react = [answered](NMHDR* h) -> LRESULT { return answered && h->code == NM_DBLCLK; };
    clear();
    const POINT at = middleOf(methods);
    input::doubleClick(tree, at.x, at.y);
    input::pumpMessages();
    const std::vector<UINT> got = codes();
    EXPECT_NE(std::find(got.begin(), got.end(), UINT(NM_DBLCLK)), got.end()) << answered;
    // Methods ends expanded exactly when the parent did not answer NM_DBLCLK.
    EXPECT_EQ(TreeView_GetItemState(tree, methods, TVIS_EXPANDED) != 0, !answered) << answered;
  }
}

TEST_F(TreeView, ARightClickReportsAndAsksForTheContextMenuWithoutSelecting) {
  make();
  sample();
  TreeView_Expand(tree, root, TVE_EXPAND);
  TreeView_SelectItem(tree, props);
  for (const bool answered : {false, true}) {
    // A nonzero answer to NM_RCLICK means the parent handled it, and then no WM_CONTEXTMENU is
    // sent.
    react = [answered](NMHDR* h) -> LRESULT { return answered && h->code == NM_RCLICK; };
    clear();
    const POINT at = middleOf(events);
    input::click(tree, at.x, at.y, input::Button::right);
    input::pumpMessages();
    // A right click never moves the caret: Properties keeps it.
    EXPECT_EQ(TreeView_GetSelection(tree), props);
    EXPECT_EQ(codes(), (std::vector<UINT>{NM_RCLICK}));
    int menus = 0;
    POINT where{};
    for (const test::Logged& l : test::log())
      if (l.msg == WM_CONTEXTMENU && reinterpret_cast<HWND>(l.wParam) == tree)
        ++menus, where = POINT{(short)LOWORD(l.lParam), (short)HIWORD(l.lParam)};
    EXPECT_EQ(menus, answered ? 0 : 1);
    if (!answered) {
      // The menu is asked for at the clicked point, converted to screen coordinates.
      POINT screen = at;
      ClientToScreen(tree, &screen);
      EXPECT_EQ(where.x, screen.x);
      EXPECT_EQ(where.y, screen.y);
    }
  }
}

TEST_F(TreeView, KeysMoveTheCaretAndExpand) {
  make();
  sample();
  TreeView_SelectItem(tree, root);
  SetFocus(tree);
  const struct {
    UINT key;
    HTREEITEM* caret;
    bool rootExpanded;
  } steps[] = {
      {VK_RIGHT, &root, true},      // expands
      {VK_RIGHT, &props, true},     // to the first child
      {VK_DOWN, &methods, true},    {VK_END, &events, true},   {VK_UP, &methods, true},
      {VK_LEFT, &root, true},       // no expansion to undo: to the parent
      {VK_LEFT, &root, false},      // collapses
      {VK_ADD, &root, true},        {VK_HOME, &root, true},    {VK_NEXT, &events, true},
  };
  // Each key is checked for both the caret it leaves and whether Control is expanded after it.
  for (const auto& s : steps) {
    input::keyPress(s.key);
    input::pumpMessages();
    EXPECT_EQ(TreeView_GetSelection(tree), *s.caret) << "key " << s.key << " at " << text(TreeView_GetSelection(tree));
    EXPECT_EQ(TreeView_GetItemState(tree, root, TVIS_EXPANDED) != 0, s.rootExpanded) << "key " << s.key;
  }
  clear();
  input::keyPress(VK_RETURN);
  input::pumpMessages();
  // Enter is reported as TVN_KEYDOWN first, then NM_RETURN.
  EXPECT_EQ(codes(), (std::vector<UINT>{TVN_KEYDOWN, NM_RETURN}));
}

TEST_F(TreeView, DeletionTellsChildrenFirstAndMovesTheCaretOn) {
  make();
  sample();
  TreeView_SelectItem(tree, value);
  clear();
  // Value had the caret, inside Properties.
  ASSERT_TRUE(TreeView_DeleteItem(tree, props));
  // 4, 3, 2 is Value, Color, then Properties: the last child first, and the parent after its
  // children.
  EXPECT_EQ(deletedParams, (std::vector<LPARAM>{4, 3, 2}));
  // Each deleted item is told by its handle and its data only.
  EXPECT_EQ(deletedMasks, (std::vector<UINT>(3, TVIF_HANDLE | TVIF_PARAM)));
  // The caret was inside: it moves to the next sibling of the deleted item.
  EXPECT_EQ(TreeView_GetSelection(tree), methods);
  // The report has no old item, because the item that had the caret is already gone.
  EXPECT_EQ(told.back(), (Told{TVN_SELCHANGEDA, TVC_UNKNOWN, nullptr, methods}));
  EXPECT_EQ(childrenOf(root), (std::vector<std::string>{"Methods", "Events"}));
  // Its handles are gone for good.
  for (HTREEITEM gone : {props, color, value}) {
    EXPECT_EQ(text(gone), "<fails>");
    EXPECT_FALSE(TreeView_DeleteItem(tree, gone));
    EXPECT_FALSE(TreeView_SelectItem(tree, gone));
    EXPECT_EQ(TreeView_GetNextItem(tree, gone, TVGN_NEXT), nullptr);
  }
  clear();
  ASSERT_TRUE(TreeView_DeleteAllItems(tree));
  // 7, 6, 5, 1 is Events, Step, Methods, Control. Siblings go from last to first, and Step goes
  // before its parent Methods.
  EXPECT_EQ(deletedParams, (std::vector<LPARAM>{7, 6, 5, 1}));
  EXPECT_EQ(TreeView_GetCount(tree), 0u);
  EXPECT_EQ(TreeView_GetSelection(tree), nullptr);
}

TEST_F(TreeView, LineColourIsTheDefaultUntilSet) {
  make();
  // Each answer is the colour before; CLR_DEFAULT stands for the system's.
  struct Case {
    COLORREF set;
    COLORREF previous;
  } cases[] = {{RGB(1, 2, 3), CLR_DEFAULT}, {RGB(4, 5, 6), RGB(1, 2, 3)}, {CLR_DEFAULT, RGB(4, 5, 6)}};
  // Before any set, TVM_GETLINECOLOR answers CLR_DEFAULT.
  EXPECT_EQ((COLORREF)SendMessageA(tree, TVM_GETLINECOLOR, 0, 0), CLR_DEFAULT);
  for (const Case& c : cases) {
    // Each set answers the colour the previous case set, and CLR_DEFAULT can be set back.
    EXPECT_EQ((COLORREF)SendMessageA(tree, TVM_SETLINECOLOR, 0, c.set), c.previous);
    EXPECT_EQ((COLORREF)SendMessageA(tree, TVM_GETLINECOLOR, 0, 0), c.set);
  }
}

// Compares only the items' lParam values, larger first; the third argument is unused.
int CALLBACK byDataDescending(LPARAM a, LPARAM b, LPARAM) { return a > b ? -1 : a < b ? 1 : 0; }

// The same comparison, smaller first.
int CALLBACK byDataAscending(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }

TEST_F(TreeView, SortingOrdersChildrenAndAnswersZeroWhenThereAreNone) {
  make();
  // Nothing to sort on an empty tree, whether it is asked with TVI_ROOT or a null parent, and
  // recursive or not.
  EXPECT_FALSE(TreeView_SortChildren(tree, TVI_ROOT, FALSE));  // an empty tree
  EXPECT_FALSE(TreeView_SortChildren(tree, nullptr, TRUE));
  sample();
  EXPECT_FALSE(TreeView_SortChildren(tree, events, FALSE));  // an item without children
  HTREEITEM stale = add("gone", root);
  ASSERT_TRUE(TreeView_DeleteItem(tree, stale));
  EXPECT_FALSE(TreeView_SortChildren(tree, stale, FALSE));

  // The program's comparison of the items' data, children only.
  TVSORTCB by{props, byDataDescending, 0};
  EXPECT_TRUE(TreeView_SortChildrenCB(tree, &by, FALSE));
  EXPECT_EQ(childrenOf(props), (std::vector<std::string>{"Value", "Color"}));
  // By label, the children alone: the grandchildren keep their order.
  EXPECT_TRUE(TreeView_SortChildren(tree, root, FALSE));
  // By label: Events, Methods, Properties. Properties' children keep the order the callback sort
  // gave them.
  EXPECT_EQ(childrenOf(root), (std::vector<std::string>{"Events", "Methods", "Properties"}));
  EXPECT_EQ(childrenOf(props), (std::vector<std::string>{"Value", "Color"}));
  // fRecurse sorts every level below the item.
  EXPECT_TRUE(TreeView_SortChildren(tree, root, TRUE));
  EXPECT_EQ(childrenOf(props), (std::vector<std::string>{"Color", "Value"}));
  // TVM_SORTCHILDRENCB's wParam is reserved: never a recursive sort.
  by = TVSORTCB{props, byDataDescending, 0};
  EXPECT_TRUE(TreeView_SortChildrenCB(tree, &by, FALSE));
  by = TVSORTCB{root, byDataAscending, 0};
  // Ascending by data, Control's children become Properties (2), Methods (5), Events (7).
  // Properties keeps Value before Color even though TRUE was passed, which shows there was no
  // recursion.
  EXPECT_TRUE(TreeView_SortChildrenCB(tree, &by, TRUE));
  EXPECT_EQ(childrenOf(root), (std::vector<std::string>{"Properties", "Methods", "Events"}));
  EXPECT_EQ(childrenOf(props), (std::vector<std::string>{"Value", "Color"}));
  // From the root, every level of the tree.
  HTREEITEM other = add("Another", TVI_ROOT, TVI_LAST, 8);
  add("b", other, TVI_LAST, 9);
  add("a", other, TVI_LAST, 10);
  // A recursive sort from TVI_ROOT orders the top level and both subtrees. It undoes the callback
  // orders at every level.
  EXPECT_TRUE(TreeView_SortChildren(tree, TVI_ROOT, TRUE));
  EXPECT_EQ(childrenOf(TVI_ROOT), (std::vector<std::string>{"Another", "Control"}));
  EXPECT_EQ(childrenOf(other), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(childrenOf(root), (std::vector<std::string>{"Events", "Methods", "Properties"}));
  EXPECT_EQ(childrenOf(props), (std::vector<std::string>{"Color", "Value"}));
  by.lpfnCompare = nullptr;
  // With no comparison function the sort is refused.
  EXPECT_FALSE(TreeView_SortChildrenCB(tree, &by, FALSE));
}

// What a timer saw while the right button was held on the tree.
struct HeldRight {
  HWND tree = nullptr;
  POINT at{};
  bool fired = false;
  HWND captureWhileHeld = nullptr;
  bool clickedWhileHeld = false;
};
// Returns the one instance; the test assigns it fresh before starting the timer.
HeldRight& heldRight() {
  static HeldRight held;
  return held;
}

// Runs from the message pump while the right button is still down. It kills its own timer so that
// it runs once, records the capture and whether NM_RCLICK was already heard, and then releases the
// button at the press point.
void CALLBACK releaseRightButton(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  HeldRight& held = heldRight();
  held.fired = true;
  held.captureWhileHeld = GetCapture();
  for (const test::Notified& n : test::notified()) held.clickedWhileHeld |= n.code == UINT(NM_RCLICK);
  input::mouseUp(held.tree, held.at.x, held.at.y, input::Button::right);
}

TEST_F(TreeView, TheRightButtonIsCapturedUntilItComesUpOrDrags) {
  make();
  sample();
  TreeView_Expand(tree, root, TVE_EXPAND);
  TreeView_SelectItem(tree, props);
  // The press holds the capture: NM_RCLICK only once the button is up.
  const POINT at = middleOf(methods);
  // Aggregate assignment: the tree and the point are set, and the recorded results are reset to
  // their defaults.
  heldRight() = HeldRight{tree, at};
  clear();
  input::mouseDown(tree, at.x, at.y, input::Button::right);
  // The timer is set on the frame after the press, so it fires during the pump, while the press is
  // still pending.
  SetTimer(frame, 7, 20, releaseRightButton);
  input::pumpMessages();
  EXPECT_TRUE(heldRight().fired);
  EXPECT_EQ(heldRight().captureWhileHeld, tree);
  // NM_RCLICK had not been sent while the button was down; it comes only with the release.
  EXPECT_FALSE(heldRight().clickedWhileHeld);
  EXPECT_EQ(codes(), (std::vector<UINT>{NM_RCLICK}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(TreeView_GetSelection(tree), props);

  // A drag from an item: TVN_BEGINRDRAG with the item and the press point,
  // no click and no context menu; TVS_DISABLEDRAGDROP: nothing at all.
  for (const bool disabled : {false, true}) {
    // Toggles TVS_DISABLEDRAGDROP on the live window and keeps all the other style bits.
    SetWindowLongA(tree, GWL_STYLE, (GetWindowLongA(tree, GWL_STYLE) & ~TVS_DISABLEDRAGDROP) | (disabled ? TVS_DISABLEDRAGDROP : 0));
    HTREEITEM dragged = nullptr;
    POINT dragPoint{};
    react = [&](NMHDR* h) -> LRESULT {
      if (h->code == TVN_BEGINRDRAGA) {
        const auto* info = reinterpret_cast<NMTREEVIEWA*>(h);
        dragged = info->itemNew.hItem;
        dragPoint = info->ptDrag;
        // 5 is Methods' data: the drag report carries the item's lParam.
        EXPECT_EQ(info->itemNew.lParam, 5);
      }
      return 0;
    };
    clear();
    input::mouseDown(tree, at.x, at.y, input::Button::right);
    // The test takes a move of 12 pixels right to be enough to start a drag.
    input::mouseMove(tree, at.x + 12, at.y + 1);
    input::mouseUp(tree, at.x + 12, at.y + 1, input::Button::right);
    input::pumpMessages();
    // When drag and drop is disabled nothing is reported, not even a click.
    EXPECT_EQ(codes(), disabled ? std::vector<UINT>{} : std::vector<UINT>{TVN_BEGINRDRAGA}) << disabled;
    if (!disabled) {
      EXPECT_EQ(dragged, methods);
      EXPECT_EQ(dragPoint.x, at.x);
      EXPECT_EQ(dragPoint.y, at.y);
    }
    for (const test::Logged& l : test::log()) EXPECT_NE(l.msg, UINT(WM_CONTEXTMENU)) << disabled;
    EXPECT_EQ(GetCapture(), nullptr);
    // Cleared inside the loop because this react refers to the loop's locals.
    react = nullptr;
  }
  // Escape while the button is held ends the press without a click.
  clear();
  input::mouseDown(tree, at.x, at.y, input::Button::right);
  // Escape comes between press and release, so the release that follows reports nothing.
  input::keyPress(VK_ESCAPE);
  input::mouseUp(tree, at.x, at.y, input::Button::right);
  input::pumpMessages();
  EXPECT_EQ(codes(), std::vector<UINT>{});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TreeView, CheckBoxesAreStateImagesThatClicksAndSpaceToggle) {
  make(TVS_CHECKBOXES | TVS_HASLINES | TVS_LINESATROOT);
  // With TVS_CHECKBOXES the tree makes its own state image list.
  HIMAGELIST boxes = TreeView_GetImageList(tree, TVSIL_STATE);
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(boxes), 3);  // none, unchecked, checked
  sample();
  // The state image index sits in bits 12 to 15 of the state, so shifting by 12 gives 1 for
  // unchecked and 2 for checked.
  const auto checkState = [&](HTREEITEM item) { return TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) >> 12; };
  for (HTREEITEM item : {root, props, events}) EXPECT_EQ(checkState(item), 1u);  // unchecked from the start
  RECT label{};
  ASSERT_TRUE(TreeView_GetItemRect(tree, root, &label, TRUE));
  // The test takes 8 pixels left of the label to fall on the check box, and the hit test confirms
  // that.
  const POINT box{label.left - 8, (label.top + label.bottom) / 2};
  TVHITTESTINFO hit{};
  hit.pt = box;
  ASSERT_EQ(TreeView_HitTest(tree, &hit), root);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));
  // The parent hears of the click while the box still shows the old state.
  UINT seenAtClick = 0;
  react = [&](NMHDR* header) -> LRESULT {
    if (header->code == NM_CLICK) seenAtClick = checkState(root);
    return 0;
  };
  struct Step {
    const char* how;
    UINT after;
  } steps[] = {{"click", 2}, {"click", 1}, {"space", 2}, {"space", 1}};
  TreeView_SelectItem(tree, root);
  for (const Step& step : steps) {
    // The state before the toggle, compared with what the NM_CLICK handler saw.
    const UINT before = checkState(root);
    if (std::string(step.how) == "click") {
      input::click(tree, 150, 190);  // away first: two clicks on the box would make a double click
      input::click(tree, box.x, box.y);
    } else {
      SetFocus(tree);
      input::keyPress(VK_SPACE);
    }
    input::pumpMessages();
    EXPECT_EQ(checkState(root), step.after) << step.how;
    if (std::string(step.how) == "click") EXPECT_EQ(seenAtClick, before);
  }
  // A parent answering NM_CLICK keeps the box as it is.
  react = [&](NMHDR* header) -> LRESULT { return header->code == NM_CLICK; };
  input::click(tree, 150, 190);
  input::click(tree, box.x, box.y);
  input::pumpMessages();
  EXPECT_EQ(checkState(root), 1u);
  react = nullptr;
  EXPECT_EQ(checkState(props), 1u);  // the others stay as they were
}

TEST_F(TreeView, MakesItsOwnToolTipsUnlessToldNotTo) {
  struct Case {
    DWORD style;
    bool tips;
  } cases[] = {{TVS_HASLINES, true}, {TVS_HASLINES | TVS_NOTOOLTIPS, false}};
  for (const Case& c : cases) {
    make(c.style);
    HWND tips = reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0));
    EXPECT_EQ(tips != nullptr, c.tips) << std::hex << c.style;
    if (tips) {
      char name[64] = {};
      GetClassNameA(tips, name, sizeof name);
      EXPECT_STREQ(name, TOOLTIPS_CLASSA);
      // Destroying the tree also destroys the tip window it made.
      DestroyWindow(tree);
      EXPECT_FALSE(IsWindow(tips));  // gone with the tree that made it
    } else {
      DestroyWindow(tree);
    }
  }
  // TVM_SETTOOLTIPS answers the one before; a tip given by the program stays the program's.
  make();
  HWND made = reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0));
  HWND mine = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(mine, nullptr);
  // TVM_SETTOOLTIPS answers the tip window the tree had before, here the one it made itself.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(tree, TVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(mine), 0)), made);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0)), mine);
  DestroyWindow(tree);
  // A tip window handed over by the program survives the tree.
  EXPECT_TRUE(IsWindow(mine));
  DestroyWindow(mine);
  // The tree's own tip window is destroyed here if it still exists.
  if (IsWindow(made)) DestroyWindow(made);
}

TEST_F(TreeView, TheParentMayDeleteItemsWhileItIsTold) {
  make();
  sample();
  // Told of a selection change or a deletion, the parent deletes other items.
  bool deleteOnExpand = false;
  react = [&](NMHDR* h) -> LRESULT {
    // Told of the caret moving to Events, the parent deletes Methods. Only Properties and Events
    // remain.
    if (h->code == TVN_SELCHANGEDA) TreeView_DeleteItem(tree, methods);
    // Told of Color's deletion, the parent deletes Value, which leaves Properties without
    // children.
    if (h->code == TVN_DELETEITEMA && reinterpret_cast<NMTREEVIEWA*>(h)->itemOld.hItem == color)
      TreeView_DeleteItem(tree, value);
    if (h->code == TVN_ITEMEXPANDINGA && deleteOnExpand) TreeView_DeleteItem(tree, reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.hItem);
    return 0;
  };
  EXPECT_TRUE(TreeView_SelectItem(tree, events));
  EXPECT_EQ(childrenOf(root), (std::vector<std::string>{"Properties", "Events"}));
  EXPECT_TRUE(TreeView_DeleteItem(tree, color));
  EXPECT_EQ(childrenOf(props), std::vector<std::string>{});
  // An item deleted by the parent as it is offered for expansion is not expanded.
  EXPECT_FALSE(TreeView_Expand(tree, props, TVE_COLLAPSE));  // no children left
  HTREEITEM more = add("more", props);
  ASSERT_NE(more, nullptr);
  deleteOnExpand = true;
  // The parent deletes Properties itself while it is offered for expansion. The call fails, and
  // Properties' handle is stale afterwards.
  EXPECT_FALSE(TreeView_Expand(tree, props, TVE_EXPAND));
  EXPECT_EQ(text(props), "<fails>");
  // Control and Events are left.
  EXPECT_EQ(TreeView_GetCount(tree), 2u);
}

TEST_F(TreeView, KeepsItemDataAndAsksForCallbackTexts) {
  make();
  TVINSERTSTRUCTA is{};
  is.hParent = TVI_ROOT;
  is.hInsertAfter = TVI_LAST;
  is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  // LPSTR_TEXTCALLBACKA makes the tree ask the parent for the text. The fixture answers "called
  // 42" from the lParam.
  is.item.pszText = LPSTR_TEXTCALLBACKA;
  is.item.lParam = 42;
  is.item.iImage = 6;
  is.item.iSelectedImage = 7;
  is.item.cChildren = 1;
  HTREEITEM item = TreeView_InsertItem(tree, &is);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(text(item), "called 42");
  TVITEMA get{};
  get.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  get.hItem = item;
  ASSERT_TRUE(TreeView_GetItem(tree, &get));
  EXPECT_EQ(get.lParam, 42);
  EXPECT_EQ(get.iImage, 6);
  EXPECT_EQ(get.iSelectedImage, 7);
  EXPECT_EQ(get.cChildren, 1);
  // Texts are cut to the caller's buffer.
  TVITEMA set{};
  set.mask = TVIF_TEXT;
  set.hItem = item;
  set.pszText = const_cast<char*>("Dispatch Interfaces");
  ASSERT_TRUE(TreeView_SetItem(tree, &set));
  // Nine bytes hold eight characters and the terminator, so the label comes back cut to
  // "Dispatch".
  char small[9] = "xxxxxxxx";
  get.mask = TVIF_TEXT;
  get.pszText = small;
  get.cchTextMax = sizeof small;
  ASSERT_TRUE(TreeView_GetItem(tree, &get));
  EXPECT_STREQ(small, "Dispatch");
}

TEST_F(TreeView, HitTestsNameThePartsOfARow) {
  make();
  sample();
  TreeView_Expand(tree, root, TVE_EXPAND);
  RECT label{};
  ASSERT_TRUE(TreeView_GetItemRect(tree, props, &label, TRUE));
  // Rows are tested at the vertical middle of Properties; indent is the width of one level.
  const int y = (label.top + label.bottom) / 2, indent = TreeView_GetIndent(tree);
  const struct {
    POINT pt;
    UINT flags;
    HTREEITEM item;
  } cases[] = {
      {{label.left + 2, y}, TVHT_ONITEMLABEL, props},
      {{label.right + 5, y}, TVHT_ONITEMRIGHT, props},
      {{label.left - indent / 2, y}, TVHT_ONITEMBUTTON, props},
      {{label.left - indent - 2, y}, TVHT_ONITEMINDENT, props},
      {{20, 190}, TVHT_NOWHERE, nullptr},
      {{20, -4}, TVHT_ABOVE, nullptr},
      {{-3, y}, TVHT_TOLEFT, nullptr},
      {{20, 500}, TVHT_BELOW, nullptr},
  };
  for (const auto& c : cases) {
    TVHITTESTINFO hit{};
    hit.pt = c.pt;
    EXPECT_EQ(TreeView_HitTest(tree, &hit), c.item) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(hit.flags, c.flags) << c.pt.x << "," << c.pt.y;
  }
  // Events has no children: its slot is indent, not a button.
  ASSERT_TRUE(TreeView_GetItemRect(tree, events, &label, TRUE));
  TVHITTESTINFO hit{};
  hit.pt = POINT{label.left - indent / 2, (label.top + label.bottom) / 2};
  EXPECT_EQ(TreeView_HitTest(tree, &hit), events);
  EXPECT_EQ(hit.flags, UINT(TVHT_ONITEMINDENT));
}

TEST_F(TreeView, ScrollsToShowTheCaret) {
  // At 100 pixels high only part of the 30 items fit, and the page must be between 1 and 30 rows.
  make(TVS_HASLINES, 100);
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 30; ++i) items.push_back(add(("item " + std::to_string(i)).c_str()));
  const int page = static_cast<int>(TreeView_GetVisibleCount(tree));
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 30);
  TreeView_SelectItem(tree, items[20]);
  // Selecting item 20 scrolls until it is the last full row. With a page of 5, for example, the
  // first visible row is item 16.
  EXPECT_EQ(TreeView_GetFirstVisible(tree), items[20 - page + 1]);
  TreeView_SelectItem(tree, items[2]);
  // Selecting an item above the top scrolls it up to be the first row.
  EXPECT_EQ(TreeView_GetFirstVisible(tree), items[2]);
  SendMessageA(tree, WM_VSCROLL, SB_BOTTOM, 0);
  // SB_BOTTOM leaves the last page showing: the first row is item 30 minus the page size.
  EXPECT_EQ(TreeView_GetFirstVisible(tree), items[30 - page]);
  // Items shrinking below a page bring the top back.
  while (TreeView_GetCount(tree) > 3) TreeView_DeleteItem(tree, TreeView_GetChild(tree, TVI_ROOT));
  EXPECT_EQ(TreeView_GetFirstVisible(tree), TreeView_GetRoot(tree));
}

TEST_F(TreeView, PaintsLinesButtonsImagesAndTheSelection) {
  make(TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 200);
  // Four 16-pixel images: red, green, blue, yellow.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 4, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP strip = CreateCompatibleBitmap(screen, 64, 16);
  HGDIOBJ old = SelectObject(dc, strip);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  for (int i = 0; i < 4; ++i) {
    RECT r{i * 16, 0, i * 16 + 16, 16};
    HBRUSH b = CreateSolidBrush(colours[i]);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ImageList_Add(images, strip, nullptr);
  DeleteObject(strip);
  // The tree had no normal image list, so the previous one is null.
  EXPECT_EQ(TreeView_SetImageList(tree, images, TVSIL_NORMAL), nullptr);
  sample();
  for (HTREEITEM item : {root, props, color, value, methods, step, events}) {
    TVITEMA set{};
    set.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    set.hItem = item;
    // Control shows image 0 (red) and every other item image 1 (green). Every item shows image 2
    // (blue) when selected.
    set.iImage = item == root ? 0 : 1;
    set.iSelectedImage = 2;
    TreeView_SetItem(tree, &set);
  }
  TreeView_Expand(tree, root, TVE_EXPAND);
  TreeView_SelectItem(tree, methods);
  SetFocus(tree);
  input::pumpMessages();
  ASSERT_TRUE(win32::snapshot::saveWindowPng(frame, test::snapshotPath("comctl_treeview.png").c_str()));
  // Takes a point dx from the label's left edge, at mid-height. It maps the point from the tree to
  // the frame's client area, then shifts it by the client origin's offset within the window
  // rectangle, since the snapshot covers the whole window.
  auto pixel = [&](HTREEITEM item, int dx) {
    RECT r{};
    TreeView_GetItemRect(tree, item, &r, TRUE);
    POINT p{dx < 0 ? r.left + dx : r.left + dx, (r.top + r.bottom) / 2};
    MapWindowPoints(tree, frame, &p, 1);
    RECT wr{};
    GetWindowRect(frame, &wr);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    return win32::snapshot::windowPixel(frame, p.x + origin.x - wr.left, p.y + origin.y - wr.top);
  };
  // 8 pixels left of the label falls on the item's image.
  EXPECT_EQ(pixel(root, -8), colours[0]);     // the root's image
  EXPECT_EQ(pixel(props, -8), colours[1]);    // an image
  EXPECT_EQ(pixel(methods, -8), colours[2]);  // the caret's selected image
  // Methods has the caret and the tree has focus, so its label starts in the highlight colour.
  EXPECT_EQ(pixel(methods, 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(pixel(events, 1), GetSysColor(COLOR_WINDOW));
  TreeView_SetImageList(tree, nullptr, TVSIL_NORMAL);
  ImageList_Destroy(images);
}

}  // namespace

TEST_F(TreeView, CustomDrawOffersTheRowsTheParentAsksFor) {
  make();
  sample();
  TreeView_Expand(tree, root, TVE_EXPAND);
  TreeView_SelectItem(tree, props);
  clear();
  const COLORREF background = GetSysColor(COLOR_WINDOW), yellow = RGB(255, 255, 0);
  std::vector<test::Drawn> drawn;
  std::vector<int> levels;
  std::vector<UINT> states;
  std::vector<LPARAM> params;
  // The answer to the whole-paint stage: it asks for each item's stage and for a final post-paint.
  LRESULT wholeAnswer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
  react = [&](NMHDR* header) -> LRESULT {
    if (header->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    drawn.push_back(test::Drawn{cd->nmcd.dwDrawStage, cd->nmcd.dwItemSpec, 0});
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return wholeAnswer;
    // Only item prepaint stages go on to record the level, state and data. Other stages are
    // answered with the default.
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    levels.push_back(cd->iLevel);
    states.push_back(cd->nmcd.uItemState);
    params.push_back(cd->nmcd.lItemlParam);
    EXPECT_EQ(cd->clrText, GetSysColor(COLOR_WINDOWTEXT));
    const auto item = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
    if (item == methods) {
      cd->clrTextBk = yellow;
      // Methods' label is given a yellow background, and its post-paint stage is asked for.
      return CDRF_NOTIFYPOSTPAINT;
    }
    // CDRF_SKIPDEFAULT leaves Events undrawn.
    return item == events ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
  };
  const auto itemKey = [](HTREEITEM item) { return reinterpret_cast<DWORD_PTR>(item); };
  {
    test::Printed printed(tree);
    // Only the four rows shown are offered: Color, Value and Step sit in collapsed parents. The
    // item post-paint comes only for Methods, which asked for it.
    const std::vector<test::Drawn> expected = {
        {CDDS_PREPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, itemKey(root), 0},
        {CDDS_ITEMPREPAINT, itemKey(props), 0},
        {CDDS_ITEMPREPAINT, itemKey(methods), 0},
        {CDDS_ITEMPOSTPAINT, itemKey(methods), 0},
        {CDDS_ITEMPREPAINT, itemKey(events), 0},
        {CDDS_POSTPAINT, 0, 0},
    };
    EXPECT_EQ(drawn, expected);
    // Control is level 0 and its children are level 1.
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 1}));
    // Only Properties has the caret, and it is reported as CDIS_SELECTED alone.
    EXPECT_EQ(states, (std::vector<UINT>{0, CDIS_SELECTED, 0, 0}));  // the tree has no focus
    EXPECT_EQ(params, (std::vector<LPARAM>{1, 2, 5, 7}));
    // The methods label on the colour the parent gave; the events row left undrawn.
    RECT label{}, skipped{};
    TreeView_GetItemRect(tree, methods, &label, TRUE);
    TreeView_GetItemRect(tree, events, &skipped, TRUE);
    // The last pixel of Methods' label shows the yellow the parent gave.
    EXPECT_EQ(GetPixel(printed.dc, label.right - 1, (label.top + label.bottom) / 2), yellow);
    EXPECT_EQ(printed.inked(skipped, background), 0);
  }
  drawn.clear();
  // Answering the default to the whole-paint stage stops every later stage, so only the prepaint
  // is told.
  wholeAnswer = CDRF_DODEFAULT;
  { test::Printed printed(tree); }
  EXPECT_EQ(drawn, (std::vector<test::Drawn>{{CDDS_PREPAINT, 0, 0}}));
}

TEST_F(TreeView, LabelsAreEditedInPlaceAndTheParentDecides) {
  // How the edit ends, what the parent answers, what it is told, the label after.
  enum class Ending { enter, escape, focusLeaves, endNowCancel, endNowKeep };
  struct Case {
    Ending ending;
    LRESULT parentKeeps;
    bool toldText;
    const char* label;
  } cases[] = {
      {Ending::enter, TRUE, true, "Renamed"},       {Ending::enter, FALSE, true, "Methods"},
      {Ending::focusLeaves, TRUE, true, "Renamed"}, {Ending::escape, TRUE, false, "Methods"},
      {Ending::endNowCancel, TRUE, false, "Methods"}, {Ending::endNowKeep, TRUE, true, "Renamed"},
  };
  make(TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS);
  sample();
  for (const Case& c : cases) {
    TVITEMA name{};
    name.mask = TVIF_TEXT | TVIF_HANDLE;
    name.hItem = methods;
    name.pszText = const_cast<char*>("Methods");
    // The label is set back to "Methods" before each case, so every case starts from the same
    // text.
    TreeView_SetItem(tree, &name);
    std::vector<UINT> heard;
    std::string endText = "<none>";
    bool refuse = false;
    react = [&](NMHDR* header) -> LRESULT {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
      if (header->code == TVN_BEGINLABELEDITA) {
        heard.push_back(header->code);
        EXPECT_EQ(info->item.hItem, methods);
        EXPECT_STREQ(info->item.pszText, "Methods");
        EXPECT_EQ(info->item.lParam, 5);
        // Answering TRUE to TVN_BEGINLABELEDIT refuses the edit, so no edit control is made.
        return refuse;
      }
      if (header->code == TVN_ENDLABELEDITA) {
        heard.push_back(header->code);
        EXPECT_EQ(info->item.hItem, methods);
        endText = info->item.pszText ? info->item.pszText : "<null>";
        // The parent's answer decides whether the edited text becomes the label: FALSE after Enter
        // keeps "Methods".
        return c.parentKeeps;
      }
      return 0;
    };
    refuse = true;
    EXPECT_EQ(TreeView_EditLabel(tree, methods), nullptr);
    refuse = false;
    // The item is shown (its parent expanded) and becomes the caret.
    HWND edit = TreeView_EditLabel(tree, methods);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TreeView_GetEditControl(tree), edit);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(TreeView_GetSelection(tree), methods);
    char inside[32] = "";
    GetWindowTextA(edit, inside, sizeof inside);
    EXPECT_STREQ(inside, "Methods");
    SetWindowTextA(edit, "Renamed");
    switch (c.ending) {
      case Ending::enter: input::keyPress(VK_RETURN); break;
      case Ending::escape: input::keyPress(VK_ESCAPE); break;
      case Ending::focusLeaves: SetFocus(frame); break;
      case Ending::endNowCancel: EXPECT_TRUE(TreeView_EndEditLabelNow(tree, TRUE)); break;
      case Ending::endNowKeep: EXPECT_TRUE(TreeView_EndEditLabelNow(tree, FALSE)); break;
    }
    input::pumpMessages();
    // The case index, added to each message so a failure shows which case it came from.
    const int n = static_cast<int>(c.ending);
    EXPECT_FALSE(IsWindow(edit)) << n;
    EXPECT_EQ(TreeView_GetEditControl(tree), nullptr) << n;
    EXPECT_FALSE(TreeView_EndEditLabelNow(tree, TRUE)) << n;  // nothing left to end
    // Two begins, the refused one and the accepted one, and a single end.
    EXPECT_EQ(heard, (std::vector<UINT>{TVN_BEGINLABELEDITA, TVN_BEGINLABELEDITA, TVN_ENDLABELEDITA})) << n;
    EXPECT_EQ(endText, c.toldText ? "Renamed" : "<null>") << n;
    EXPECT_EQ(text(methods), c.label) << n;
    react = nullptr;  // it refers to this case's locals
  }
  react = nullptr;
  // Without TVS_EDITLABELS, asking for an edit gives no edit control and nothing is recorded in
  // told.
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) & ~TVS_EDITLABELS);
  clear();
  EXPECT_EQ(TreeView_EditLabel(tree, methods), nullptr);
  EXPECT_TRUE(told.empty());
}
