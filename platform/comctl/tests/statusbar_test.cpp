// The "msctls_statusbar32" control: placement at the parent's bottom,
// parts and their rectangles, texts with their types, owner drawing,
// simple mode, the size grip and the tips over cut parts.
#include "comctl_fixture.h"

#include <string>
#include <vector>

namespace {

// Fixture for the status bar tests, with helpers that create a bar, read where it sits in the
// frame and read a part's text back as a std::string.
class StatusBar : public test::CommonControlTest {
 protected:
  // The bar is a child of frame with control id 7, which the WM_DRAWITEM and notification checks
  // below expect; settle() runs before the handle is returned.
  HWND make(DWORD style = 0, const char* text = "Ready") {
    HWND sb = CreateStatusWindowA((LONG)(WS_CHILD | WS_VISIBLE | style), text, frame, 7);
    settle();
    return sb;
  }
  // GetWindowRect gives screen coordinates; MapWindowPoints from the screen (nullptr) into frame
  // converts both corners of the RECT at once, so the result is in the frame's client coordinates.
  RECT placed(HWND sb) {
    RECT wr{};
    GetWindowRect(sb, &wr);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&wr), 2);
    return wr;
  }
  // The length is asked for first: its low word is the character count and its high word the
  // text's type, as TextsKeepTheirTypes checks.
  std::string text(HWND sb, int part) {
    LRESULT len = SendMessageA(sb, SB_GETTEXTLENGTHA, (WPARAM)part, 0);
    // One more character than the text, for the terminating zero that SB_GETTEXTA writes.
    std::string s((size_t)LOWORD(len) + 1, '\0');
    SendMessageA(sb, SB_GETTEXTA, (WPARAM)part, reinterpret_cast<LPARAM>(s.data()));
    // Drops that terminator: for "Ready" the low word is 5, the buffer holds 6 and the string is
    // cut back to 5, so it compares equal to a plain literal.
    s.resize(LOWORD(len));
    return s;
  }
};

TEST_F(StatusBar, SitsAtTheParentsBottomAndFollowsItsSize) {
  HWND sb = make();
  ASSERT_NE(sb, nullptr);
  RECT client{};
  GetClientRect(frame, &client);
  RECT r = placed(sb);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_GT(r.bottom - r.top, 10);
  int height = r.bottom - r.top;
  // The frame grows to 500 by 400, but the bar keeps its old place until it gets a WM_SIZE.
  SetWindowPos(frame, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(frame, &client);
  SendMessageA(sb, WM_SIZE, 0, 0);  // what a parent does on its own WM_SIZE
  r = placed(sb);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.bottom - r.top, height);
  // SB_SETMINHEIGHT makes it taller at the next placement: the height
  // asked for and the vertical border (SB_GETBORDERS) above and below.
  int borders[3] = {};
  // borders[1] is the vertical border; the height check at the end uses it twice, above and below.
  ASSERT_TRUE(SendMessageA(sb, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  SendMessageA(sb, SB_SETMINHEIGHT, 40, 0);
  // Both calls read the same rectangle: the minimum height waits for the next placement.
  EXPECT_EQ(placed(sb).bottom - placed(sb).top, height) << "not before WM_SIZE";
  SendMessageA(sb, WM_SIZE, 0, 0);
  r = placed(sb);
  // If borders[1] were 2, the expected height would be 40 + 2 * 2 = 44.
  EXPECT_EQ(r.bottom - r.top, 40 + 2 * borders[1]);
}

TEST_F(StatusBar, PartsAndTheirRectangles) {
  HWND sb = make();
  // A new bar has a single part; with a count of 0 and no array, SB_GETPARTS still answers the
  // number of parts.
  EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 0, 0), 1);
  // The last edge of -1 stretches the last part to the bar's right side.
  const int edges[] = {100, 200, -1};
  EXPECT_TRUE(SendMessageA(sb, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  int got[4] = {};
  // Room for 4 edges is given but only 3 parts exist, so the answer is 3 and the fourth entry
  // stays 0.
  EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(got)), 3);
  EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(edges, edges + 3));
  int borders[3] = {};
  ASSERT_TRUE(SendMessageA(sb, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  RECT client{};
  GetClientRect(sb, &client);
  struct Case {
    int part;
    int left, right;
  } cases[] = {{0, borders[0], 100}, {1, 100 + borders[2], 200}, {2, 200 + borders[2], client.right - borders[0]}};
  for (const Case& c : cases) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(sb, SB_GETRECT, (WPARAM)c.part, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, c.left) << c.part;
    EXPECT_EQ(r.right, c.right) << c.part;
    EXPECT_EQ(r.top, borders[1]) << c.part;
  }
  RECT r{};
  // Index 3 is one past the last of the three parts.
  EXPECT_FALSE(SendMessageA(sb, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&r)));
  // A count of 0, a count of 300 and a null array of edges are each refused.
  EXPECT_FALSE(SendMessageA(sb, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
  EXPECT_FALSE(SendMessageA(sb, SB_SETPARTS, 300, reinterpret_cast<LPARAM>(edges)));
  EXPECT_FALSE(SendMessageA(sb, SB_SETPARTS, 2, 0));
}

TEST_F(StatusBar, TextsKeepTheirTypes) {
  HWND sb = make();
  EXPECT_EQ(text(sb, 0), "Ready");  // the window text is the first part's
  const int edges[] = {100, -1};
  SendMessageA(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  struct Case {
    int part;
    WORD type;
    const char* text;
  } cases[] = {{0, 0, "Left"}, {1, SBT_POPOUT, "Raised"}, {1, SBT_NOBORDERS, "Plain\tcentre\tright"}};
  for (const Case& c : cases) {
    // The type goes in wParam beside the part index, for example 1 | SBT_POPOUT; the third case
    // gives part 1 a new text and a new type.
    EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, (WPARAM)(c.part | c.type), reinterpret_cast<LPARAM>(c.text)));
    LRESULT len = SendMessageA(sb, SB_GETTEXTLENGTHA, (WPARAM)c.part, 0);
    EXPECT_EQ(LOWORD(len), strlen(c.text));
    // The high word of the length gives back the type set with the text.
    EXPECT_EQ(HIWORD(len), c.type);
    EXPECT_EQ(text(sb, c.part), c.text);
  }
  // Only parts 0 and 1 exist.
  EXPECT_FALSE(SendMessageA(sb, SB_SETTEXTA, 5, reinterpret_cast<LPARAM>("nowhere")));
  // WM_SETTEXT lands in part 0, the same text that make's "Ready" set.
  SetWindowTextA(sb, "Through WM_SETTEXT");
  EXPECT_EQ(text(sb, 0), "Through WM_SETTEXT");
}

TEST_F(StatusBar, OwnerDrawnPartsAreDrawnByTheParent) {
  HWND sb = make();
  const int edges[] = {100, -1};
  ASSERT_TRUE(SendMessageA(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
  // With SBT_OWNERDRAW the lParam is kept as the part's item data and is not read as a string.
  EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 1 | SBT_OWNERDRAW, 0x1234));
  EXPECT_EQ(SendMessageA(sb, SB_GETTEXTA, 1, 0), 0x1234);  // the data, not a length
  // The parent gets WM_DRAWITEM for the part and draws it into the bar.
  std::vector<DRAWITEMSTRUCT> drawn;
  // Each WM_DRAWITEM is copied and its rectangle is filled red, so the pixel checks below show
  // where the parent's drawing landed.
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg != WM_DRAWITEM) return false;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // wParam carries the control id given in make.
    EXPECT_EQ(wParam, 7u);
    drawn.push_back(*dis);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dis->hDC, &dis->rcItem, red);
    DeleteObject(red);
    result = TRUE;
    return true;
  };
  // Printing the bar into printed.dc must produce exactly one WM_DRAWITEM, for the owner-drawn
  // part 1, drawn with that DC.
  test::Printed printed(sb);
  ASSERT_EQ(drawn.size(), 1u);
  const DRAWITEMSTRUCT& d = drawn[0];
  EXPECT_EQ(d.CtlID, 7u);
  EXPECT_EQ(d.itemID, 1u);
  EXPECT_EQ(d.itemData, 0x1234u);
  EXPECT_EQ(d.hwndItem, sb);
  EXPECT_EQ(d.hDC, printed.dc);
  RECT part{};
  ASSERT_TRUE(SendMessageA(sb, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
  RECT inside{};
  // The intersection equals rcItem only when rcItem lies wholly inside the part's rectangle.
  EXPECT_TRUE(IntersectRect(&inside, &part, &d.rcItem));
  EXPECT_TRUE(EqualRect(&inside, &d.rcItem)) << "within the part";
  EXPECT_EQ(GetPixel(printed.dc, (d.rcItem.left + d.rcItem.right) / 2, (d.rcItem.top + d.rcItem.bottom) / 2),
            RGB(255, 0, 0));
  // x = 50 lies in part 0, which spans 0 to 100, and the bar draws that part itself.
  EXPECT_NE(GetPixel(printed.dc, 50, (part.top + part.bottom) / 2), RGB(255, 0, 0)) << "the other part is the bar's";
  // Painting on screen asks the parent too.
  drawn.clear();
  // RDW_UPDATENOW paints before returning, so drawn is filled by the time it is checked.
  RedrawWindow(sb, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(drawn.size(), 1u);
  test::answer() = nullptr;  // it holds this test's locals
}

TEST_F(StatusBar, SimpleModeShowsItsOwnTextAndTellsTheParent) {
  HWND sb = make();
  // The simple-mode text is kept apart from part 0, which still holds "Ready".
  SendMessageA(sb, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("Menu help"));
  EXPECT_FALSE(SendMessageA(sb, SB_ISSIMPLE, 0, 0));
  SendMessageA(sb, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageA(sb, SB_ISSIMPLE, 0, 0));
  char buffer[32] = {};
  // The window text follows the mode on show: the simple text now, part 0's text after the mode is
  // left.
  GetWindowTextA(sb, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Menu help");
  SendMessageA(sb, SB_SIMPLE, FALSE, 0);
  GetWindowTextA(sb, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Ready");
  // Switching on and switching off each send one SBN_SIMPLEMODECHANGE from id 7.
  EXPECT_EQ(test::notified(), (std::vector<test::Notified>{{7, (UINT)SBN_SIMPLEMODECHANGE},
                                                           {7, (UINT)SBN_SIMPLEMODECHANGE}}));
}

// The grip is drawn in the bottom-right corner; there the bar answers
// HTBOTTOMRIGHT and hands a press to its parent, whose frame sizes it.
// While the parent is maximised there is no grip.
TEST_F(StatusBar, SizeGripSizesTheParent) {
  HWND sb = make(SBARS_SIZEGRIP);
  RECT wr{};
  GetWindowRect(sb, &wr);
  // WM_NCHITTEST takes screen coordinates: two pixels in from the bottom-right corner is the grip,
  // while the same row near the left edge is ordinary client area.
  EXPECT_EQ(SendMessageA(sb, WM_NCHITTEST, 0, MAKELPARAM(wr.right - 2, wr.bottom - 2)), HTBOTTOMRIGHT);
  EXPECT_EQ(SendMessageA(sb, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 5, wr.bottom - 2)), HTCLIENT);

  // Counts pixels in the system's 3D shadow colour within the 12 by 12 square at the bottom-right
  // of a printed image; a bar without a grip gives 0.
  auto gripShadows = [&](HWND bar) {
    test::Printed printed(bar);
    RECT corner{printed.client.right - 12, printed.client.bottom - 12, printed.client.right, printed.client.bottom};
    int n = 0;
    for (int y = corner.top; y < corner.bottom; ++y)
      for (int x = corner.left; x < corner.right; ++x) n += GetPixel(printed.dc, x, y) == GetSysColor(COLOR_3DSHADOW);
    return n;
  };
  EXPECT_GT(gripShadows(sb), 4);
  HWND plain = make();
  EXPECT_EQ(gripShadows(plain), 0);
  DestroyWindow(plain);

  // Records the hit-test codes of the presses that reach the parent.
  std::vector<WPARAM> pressed;
  test::answer() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    if (msg != WM_NCLBUTTONDOWN) return false;
    pressed.push_back(wParam);
    result = 0;
    return true;  // no sizing loop in the test
  };
  SendMessageA(sb, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(wr.right - 2, wr.bottom - 2));
  // Lets any posted message reach the parent before the check.
  win32::input::pumpMessages();
  EXPECT_EQ(pressed, std::vector<WPARAM>{HTBOTTOMRIGHT});

  ShowWindow(frame, SW_MAXIMIZE);
  // The bar is laid out again for the maximised frame; its rectangle is then read afresh, because
  // the bar has moved.
  SendMessageA(sb, WM_SIZE, 0, 0);
  GetWindowRect(sb, &wr);
  EXPECT_EQ(SendMessageA(sb, WM_NCHITTEST, 0, MAKELPARAM(wr.right - 2, wr.bottom - 2)), HTCLIENT);
  EXPECT_EQ(gripShadows(sb), 0);
  test::answer() = nullptr;  // it holds this test's locals
}

}  // namespace

namespace {

TEST_F(StatusBar, BackgroundColourAndIconsOfParts) {
  HWND sb = make();
  // Each answer is the colour before; CLR_DEFAULT is the system's button face.
  struct Colour {
    COLORREF set, previous;
  } colours[] = {{RGB(0, 128, 0), CLR_DEFAULT}, {RGB(0, 0, 128), RGB(0, 128, 0)}};
  // Each SB_SETBKCOLOR answers the colour before: first CLR_DEFAULT, then the green set by the
  // first call.
  for (const Colour& c : colours) EXPECT_EQ((COLORREF)SendMessageA(sb, SB_SETBKCOLOR, 0, c.set), c.previous);
  // Repaints so that the blue just set is what windowPixel reads.
  RedrawWindow(sb, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT wr{}, fr{};
  GetWindowRect(sb, &wr);
  GetWindowRect(frame, &fr);
  // Subtracting the frame's screen corner gives a point relative to the frame's window: 3 pixels
  // in from the bar's right, on its bottom row.
  const int x = wr.right - fr.left - 3, y = wr.bottom - fr.top - 1;  // below the parts, right of the text
  EXPECT_EQ(win32::snapshot::windowPixel(frame, x, y), RGB(0, 0, 128));

  const int edges[] = {100, -1};
  ASSERT_TRUE(SendMessageA(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_NE(icon, nullptr);
  struct Part {
    WPARAM part;
    BOOL set;
  } parts[] = {{1, TRUE}, {(WPARAM)-1, TRUE}, {2, FALSE}, {SB_SIMPLEID, FALSE}};
  for (const Part& p : parts) {
    // Part 1 and -1 take the icon; part 2, past the two parts, and SB_SIMPLEID are refused, and
    // SB_GETICON then answers null for them.
    EXPECT_EQ(SendMessageA(sb, SB_SETICON, p.part, reinterpret_cast<LPARAM>(icon)), p.set) << (int)p.part;
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(sb, SB_GETICON, p.part, 0)), p.set ? icon : nullptr) << (int)p.part;
  }
  EXPECT_EQ(SendMessageA(sb, SB_GETICON, 0, 0), 0);  // the other parts have none
  // A null icon removes part 1's icon.
  EXPECT_TRUE(SendMessageA(sb, SB_SETICON, 1, 0));  // removed again
  EXPECT_EQ(SendMessageA(sb, SB_GETICON, 1, 0), 0);
}

}  // namespace

namespace {

// The tip window whose tools are the status bar's parts, or null.
HWND ownTips(HWND sb) {
  // Carries the bar and the result through the callback's LPARAM.
  struct Search {
    HWND owner, found;
  } search{sb, nullptr};
  // The tip window is looked for among the top-level windows of this thread.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        // Class names are compared without regard to case; any other window is skipped.
        if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0) return TRUE;
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        // TTM_ENUMTOOLSA with index 0 fills in the first tool; its hwnd is the bar only when the
        // tips belong to it.
        if (SendMessageA(w, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti)) && ti.hwnd == s->owner) s->found = w;
        // FALSE stops the enumeration once a match is found.
        return s->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// SBARS_TOOLTIPS: SB_SETTIPTEXT/SB_GETTIPTEXT keep a tip per part; the tip
// shows over a part whose text is cut (its tip text, else the whole text)
// or that shows only an icon, and not over a part whose text is seen whole.
TEST_F(StatusBar, TipsShowForCutTextAndIconOnlyParts) {
  // SBARS_TOOLTIPS makes the bar create its own tip window, which ownTips finds.
  HWND sb = make(SBARS_TOOLTIPS, "");
  HWND tips = ownTips(sb);
  ASSERT_NE(tips, nullptr);
  // An initial delay of 10 ms lets the wait(60) below cover it.
  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  // The parts are 40 pixels wide, except the last, which runs from 120 to 300, wide enough for
  // "Fits".
  const int edges[] = {40, 80, 120, 300};
  SendMessageA(sb, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
  SendMessageA(sb, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("A much too long text for the part"));
  SendMessageA(sb, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Another long text cut"));
  SendMessageA(sb, SB_SETTIPTEXTA, 1, reinterpret_cast<LPARAM>("Tip of one"));
  SendMessageA(sb, SB_SETICON, 2, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_APPLICATION)));
  SendMessageA(sb, SB_SETTIPTEXTA, 2, reinterpret_cast<LPARAM>("Icon tip"));
  SendMessageA(sb, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>("Fits"));
  SendMessageA(sb, SB_SETTIPTEXTA, 3, reinterpret_cast<LPARAM>("Never shown"));
  char got[32] = {};
  // MAKEWPARAM packs the part index and the buffer size.
  SendMessageA(sb, SB_GETTIPTEXTA, MAKEWPARAM(1, sizeof got), reinterpret_cast<LPARAM>(got));
  EXPECT_STREQ(got, "Tip of one");
  char small[5] = {};
  // Five characters hold four letters and the terminator, so "Icon tip" comes back as "Icon".
  SendMessageA(sb, SB_GETTIPTEXTA, MAKEWPARAM(2, sizeof small), reinterpret_cast<LPARAM>(small));
  EXPECT_STREQ(small, "Icon") << "cut to the buffer";
  settle();
  struct Case {
    int part;
    const char* tip;  // null: no tip shows
  } cases[] = {{0, "A much too long text for the part"}, {1, "Tip of one"}, {2, "Icon tip"}, {3, nullptr}};
  for (const Case& c : cases) {
    // Hides any tip left from the case before, so visibility reflects this part only.
    SendMessageA(tips, TTM_POP, 0, 0);
    RECT r{};
    SendMessageA(sb, SB_GETRECT, (WPARAM)c.part, reinterpret_cast<LPARAM>(&r));
    win32::input::mouseMove(sb, (r.left + r.right) / 2 + c.part, (r.top + r.bottom) / 2);
    win32::input::pumpMessages();
    wait(60);
    EXPECT_EQ(IsWindowVisible(tips) != 0, c.tip != nullptr) << c.part;
    if (c.tip) {
      char text[64] = {};
      GetWindowTextA(tips, text, sizeof text);
      EXPECT_STREQ(text, c.tip) << c.part;
    }
  }
  // The tip window goes away together with its bar.
  DestroyWindow(sb);
  EXPECT_FALSE(IsWindow(tips));
}

}  // namespace
