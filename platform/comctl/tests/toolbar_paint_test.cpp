// How the "ToolbarWindow32" control paints: NM_CUSTOMDRAW to its parent
// (the stages, each button's state, the colours and drawing choices the
// parent answers), text over several lines, and the double-buffered paint.
#include "comctl_fixture.h"

#include <string>
#include <vector>

using test::toolbarButton;
using test::toolbarItemRect;

namespace {

POINT centreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// One NM_CUSTOMDRAW notice as recorded by the tests: its stage, its item spec (the button's
// command), its state bits and its lParam. The defaulted == lets whole vectors of notices be
// compared with EXPECT_EQ, so both order and count matter.
struct Offered {
  DWORD stage;
  DWORD_PTR item;
  UINT state;
  LPARAM param;
  bool operator==(const Offered&) const = default;
};

// Fixture for the paint tests. Toolbars are built on the fixture's frame window, and their picture
// is read back through test::Printed.
class ToolbarPaint : public test::CommonControlTest {
 protected:
  // Creates a visible child toolbar with id 1 at the frame's top-left, fills it with the given
  // buttons and lets pending messages settle. CCS_NORESIZE keeps the requested width and the
  // 60-pixel height instead of letting the bar size itself, so pixel positions stay fixed. A
  // failed creation is reported, but the null handle is still returned.
  HWND make(DWORD style, const std::vector<TBBUTTON>& buttons, int width = 200) {
    HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | CCS_NORESIZE | style, 0, 0,
                              width, 60, frame, (HMENU)1, nullptr, nullptr);
    EXPECT_NE(tb, nullptr);
    test::fillToolbar(tb, buttons);
    settle();
    return tb;
  }
  // Answers NM_CUSTOMDRAW with `whole` at the prepaint and `item(info)` per button.
  static void answerCustomDraw(LRESULT whole, std::function<LRESULT(NMTBCUSTOMDRAW&)> item) {
    // Replaces the fixture's notify hook. Other notifications answer 0, and the prepaint answers
    // `whole`. Item prepaints answer through `item` when one is given. Every other stage, and an
    // item prepaint with no callback, answers CDRF_DODEFAULT.
    test::notifyAnswer() = [whole, item](NMHDR* hdr) -> LRESULT {
      if (hdr->code != NM_CUSTOMDRAW) return 0;
      auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(hdr);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return whole;
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && item) return item(*cd);
      return CDRF_DODEFAULT;
    };
  }
  // Counts pixels of exactly `colour` in r, reading the printed DC one GetPixel at a time. Right
  // and bottom are exclusive, so an empty rectangle gives 0.
  static int count(const test::Printed& p, const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetPixel(p.dc, x, y) == colour;
    return n;
  }
  static COLORREF face() { return GetSysColor(COLOR_BTNFACE); }
};

// The parent is told of the whole paint first; when it asks, of each button
// (not the separators) with its command, state and lParam, then the end.
TEST_F(ToolbarPaint, CustomDrawOffersThePaintAndEachButtonWithItsState) {
  // Five entries: a plain button, a separator, a check, a button whose last argument gives it
  // state 0 (so it is not enabled), and another plain button.
  HWND tb = make(TBSTYLE_FLAT, {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(0, 0, BTNS_SEP), toolbarButton(1, 11, BTNS_CHECK),
                                toolbarButton(2, 12, BTNS_BUTTON, -1, 0), toolbarButton(3, 13, BTNS_BUTTON)});
  // Gives each button its own state so each CDIS bit appears once: checked 11, pressed 13
  // (CDIS_SELECTED), hot index 0 (command 10, CDIS_HOT), and 12 disabled by its zero state.
  SendMessageA(tb, TB_CHECKBUTTON, 11, TRUE);
  SendMessageA(tb, TB_PRESSBUTTON, 13, TRUE);
  SendMessageA(tb, TB_SETHOTITEM, 0, 0);
  std::vector<Offered> got;
  // Records every notice and checks each item's colours, DC and rectangle. It asks for item
  // notices plus the end of the whole paint; only button 12 also asks for its own postpaint.
  test::notifyAnswer() = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(hdr);
    got.push_back(Offered{cd->nmcd.dwDrawStage, cd->nmcd.dwItemSpec, cd->nmcd.uItemState, cd->nmcd.lItemlParam});
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      EXPECT_EQ(cd->clrText, GetSysColor(COLOR_BTNTEXT));
      EXPECT_EQ(cd->clrBtnFace, face());
      // nmcd.rc must match TB_GETITEMRECT for the button's index, which is found from its command
      // through TB_COMMANDTOINDEX.
      RECT r = toolbarItemRect(tb, (int)SendMessageA(tb, TB_COMMANDTOINDEX, cd->nmcd.dwItemSpec, 0));
      EXPECT_TRUE(EqualRect(&r, &cd->nmcd.rc)) << cd->nmcd.dwItemSpec;
      EXPECT_NE(cd->nmcd.hdc, nullptr);
      return cd->nmcd.dwItemSpec == 12 ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    }
    return cd->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
  };
  test::Printed printed(tb);
  // The expected lParams are 100 times each command (command 10 gives 1000). Button 12's item
  // postpaint comes straight after its prepaint and before button 13, and the separator never
  // appears.
  const std::vector<Offered> want = {{CDDS_PREPAINT, 0, 0, 0},
                                     {CDDS_ITEMPREPAINT, 10, CDIS_HOT, 1000},
                                     {CDDS_ITEMPREPAINT, 11, CDIS_CHECKED, 1100},
                                     {CDDS_ITEMPREPAINT, 12, CDIS_DISABLED, 1200},
                                     {CDDS_ITEMPOSTPAINT, 12, CDIS_DISABLED, 1200},
                                     {CDDS_ITEMPREPAINT, 13, CDIS_SELECTED, 1300},
                                     {CDDS_POSTPAINT, 0, 0, 0}};
  EXPECT_EQ(got, want);

  // Without CDRF_NOTIFYITEMDRAW only the whole paint is offered.
  got.clear();
  // Answering 0 (CDRF_DODEFAULT) to the prepaint asks for nothing more, so neither item stages nor
  // the final postpaint follow.
  test::notifyAnswer() = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == NM_CUSTOMDRAW)
      got.push_back(Offered{reinterpret_cast<NMCUSTOMDRAW*>(hdr)->dwDrawStage, 0, 0, 0});
    return 0;
  };
  test::Printed again(tb);
  EXPECT_EQ(got, (std::vector<Offered>{{CDDS_PREPAINT, 0, 0, 0}}));
}

// CDRF_SKIPDEFAULT leaves the button (or the whole bar) to the parent.
TEST_F(ToolbarPaint, SkipDefaultLeavesTheButtonUndrawn) {
  HWND tb = make(CCS_NODIVIDER, {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(1, 11, BTNS_BUTTON)});
  // Button 10 is left to the parent, while button 11 answers 0 and is drawn as usual.
  answerCustomDraw(CDRF_NOTIFYITEMDRAW,
                   [](NMTBCUSTOMDRAW& cd) -> LRESULT { return cd.nmcd.dwItemSpec == 10 ? CDRF_SKIPDEFAULT : 0; });
  {
    // The inner scope ends the first capture before the hook changes and a second capture is
    // taken.
    test::Printed printed(tb);
    // The skipped button's centre shows only the bar's face, while the drawn button's centre shows
    // its image colour.
    EXPECT_EQ(GetPixel(printed.dc, centreOf(toolbarItemRect(tb, 0)).x, centreOf(toolbarItemRect(tb, 0)).y), face());
    EXPECT_EQ(GetPixel(printed.dc, centreOf(toolbarItemRect(tb, 1)).x, centreOf(toolbarItemRect(tb, 1)).y), RGB(0, 128, 0));
  }
  // Here the prepaint is skipped and no item callback is given, so none of the bar is drawn. The
  // whole client area must then show no ink against the face colour.
  answerCustomDraw(CDRF_SKIPDEFAULT, nullptr);
  test::Printed printed(tb);
  EXPECT_EQ(printed.inked(printed.client, face()), 0);
}

// The colours the parent sets are drawn: clrText for the text, clrBtnFace for
// the face with TBCDRF_USECDCOLORS, clrHighlightHotTrack behind the hot
// button with TBCDRF_HILITEHOTTRACK; TBCDRF_NOEDGES draws no edges.
TEST_F(ToolbarPaint, CustomDrawColoursAndChoicesAreHonoured) {
  // CLR_NONE in a case field is a sentinel. For the colours the parent writes it means "don't
  // set", and for textSeen and cornerSeen it means "don't check".
  const COLORREF red = RGB(200, 0, 0), teal = RGB(0, 128, 128), olive = RGB(128, 128, 0);
  struct Case {
    const char* what;
    LRESULT answer;
    COLORREF text, faceColour, hotColour;
    int hot;           // index made hot, or -1
    COLORREF textSeen;  // a colour the text area must show
    COLORREF cornerSeen;  // the pixel just inside the button's top-left corner
  } cases[] = {
      {"text colour", 0, red, CLR_NONE, CLR_NONE, -1, red, CLR_NONE},
      {"face colour", TBCDRF_USECDCOLORS, CLR_NONE, teal, CLR_NONE, -1, teal, CLR_NONE},
      {"hot track", TBCDRF_HILITEHOTTRACK, CLR_NONE, CLR_NONE, olive, 0, olive, CLR_NONE},
      {"no edges", TBCDRF_NOEDGES, CLR_NONE, CLR_NONE, CLR_NONE, -1, CLR_NONE, GetSysColor(COLOR_BTNFACE)},
      {"edges", 0, CLR_NONE, CLR_NONE, CLR_NONE, -1, CLR_NONE, GetSysColor(COLOR_3DLIGHT)},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh bar, so one answer's colours or hot item cannot leak into the next;
    // the bar is destroyed at the end of the iteration.
    HWND tb = make(CCS_NODIVIDER, {});
    // One double-null-terminated string becomes string 0, which the single button shows as its
    // text through its fourth argument.
    SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Wide text\0"));
    const TBBUTTON buttons[] = {toolbarButton(0, 10, BTNS_BUTTON, 0)};
    SendMessageA(tb, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(buttons));
    // Only the hot-track case makes index 0 hot, because TBCDRF_HILITEHOTTRACK draws
    // clrHighlightHotTrack only behind a hot button.
    if (c.hot >= 0) SendMessageA(tb, TB_SETHOTITEM, (WPARAM)c.hot, 0);
    // The callback captures the case by reference. This stays valid because the bar is painted and
    // destroyed within the same iteration.
    answerCustomDraw(CDRF_NOTIFYITEMDRAW, [&](NMTBCUSTOMDRAW& cd) -> LRESULT {
      if (c.text != CLR_NONE) cd.clrText = c.text;
      if (c.faceColour != CLR_NONE) cd.clrBtnFace = c.faceColour;
      if (c.hotColour != CLR_NONE) cd.clrHighlightHotTrack = c.hotColour;
      return c.answer;
    });
    test::Printed printed(tb);
    const RECT r = toolbarItemRect(tb, 0);
    // The text area is the part of the button below a fixed offset from its top, inset by 2 on
    // every side to keep clear of the edges.
    RECT textArea = r;
    textArea.top += 3 + 15 + 1;
    InflateRect(&textArea, -2, -2);
    if (c.textSeen != CLR_NONE) {
      EXPECT_GT(count(printed, textArea, c.textSeen), 0) << c.what;
    }
    // When the parent sets clrText, no pixel of the text may remain in the default button-text
    // colour.
    if (c.text != CLR_NONE) {
      EXPECT_EQ(count(printed, textArea, GetSysColor(COLOR_BTNTEXT)), 0) << c.what << ": none in the default colour";
    }
    // Checks one pixel inside the top-left corner: it shows the light edge colour when edges are
    // drawn and the plain face with TBCDRF_NOEDGES.
    if (c.cornerSeen != CLR_NONE) {
      EXPECT_EQ(GetPixel(printed.dc, r.left + 1, r.top + 1), c.cornerSeen) << c.what;
    }
    // The image is drawn in every case.
    EXPECT_EQ(GetPixel(printed.dc, centreOf(r).x, r.top + 3 + 7), RGB(255, 0, 0)) << c.what;
    DestroyWindow(tb);
  }
}

// A parent that deletes the buttons while it is told stops the paint there.
TEST_F(ToolbarPaint, ButtonsDeletedDuringCustomDrawEndThePaintSafely) {
  // Three plain buttons; the first item notice deletes all of them.
  HWND tb = make(0, {toolbarButton(0, 10, BTNS_BUTTON), toolbarButton(1, 11, BTNS_BUTTON), toolbarButton(2, 12, BTNS_BUTTON)});
  int offered = 0;
  answerCustomDraw(CDRF_NOTIFYITEMDRAW, [&](NMTBCUSTOMDRAW&) -> LRESULT {
    ++offered;
    // Repeats TB_DELETEBUTTON at index 0 until it fails on the empty bar.
    while (SendMessageA(tb, TB_DELETEBUTTON, 0, 0)) {
    }
    return CDRF_DODEFAULT;
  });
  test::Printed printed(tb);
  // Exactly one item is offered, so the paint stops instead of going on to buttons that no longer
  // exist, and the deletions themselves take effect.
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 0);
}

// TBSTYLE_EX_DOUBLEBUFFER draws the same picture through a memory bitmap,
// printed and painted on the window alike.
TEST_F(ToolbarPaint, DoubleBufferedPaintEqualsThePlainOne) {
  // Both bars get the same set: an imaged button, a separator, a checked check, a disabled button
  // and a plain one, so several states are compared.
  const std::vector<TBBUTTON> buttons = {toolbarButton(0, 10, BTNS_BUTTON, 0), toolbarButton(0, 0, BTNS_SEP),
                                         toolbarButton(1, 11, BTNS_CHECK, 0, TBSTATE_ENABLED | TBSTATE_CHECKED),
                                         toolbarButton(2, 12, BTNS_BUTTON, 0, 0), toolbarButton(3, 13, BTNS_BUTTON)};
  // Builds one bar, setting the extended style before the buttons are added. Hot item 4 (command
  // 13) is set in both bars, so hot drawing is compared too.
  auto build = [&](bool buffered) {
    HWND tb = make(TBSTYLE_FLAT, {});
    SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Go\0"));
    if (buffered) SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DOUBLEBUFFER);
    SendMessageA(tb, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SendMessageA(tb, TB_SETHOTITEM, 4, 0);
    settle();
    return tb;
  };
  HWND plain = build(false);
  HWND buffered = build(true);
  EXPECT_EQ(SendMessageA(buffered, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_DOUBLEBUFFER, TBSTYLE_EX_DOUBLEBUFFER);
  test::Printed a(plain), b(buffered);
  ASSERT_TRUE(EqualRect(&a.client, &b.client));
  // differing counts pixels where the two prints disagree. inked counts non-face pixels in the
  // buffered print, so a pair of blank pictures cannot pass.
  int differing = 0, inked = 0;
  for (int y = 0; y < a.client.bottom; ++y)
    for (int x = 0; x < a.client.right; ++x) {
      differing += GetPixel(a.dc, x, y) != GetPixel(b.dc, x, y);
      inked += GetPixel(b.dc, x, y) != face();
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 100) << "the buttons were drawn";
  // Painted on the window (WM_PAINT): the buffered picture reaches the screen.
  ShowWindow(plain, SW_HIDE);
  // Both bars sit at the frame's top-left, so the plain one has just been hidden to leave only the
  // buffered one on screen. This forces a full WM_PAINT through the buffered path rather than a
  // print.
  InvalidateRect(buffered, nullptr, TRUE);
  UpdateWindow(buffered);
  // windowPixel reads frame-window coordinates, so the toolbar's offset inside the frame, taken
  // from the two window rects, is added to the button-relative point.
  RECT wr{}, fr{};
  GetWindowRect(buffered, &wr);
  GetWindowRect(frame, &fr);
  const POINT c = centreOf(toolbarItemRect(buffered, 0));
  const int imageY = toolbarItemRect(buffered, 0).top + 3 + 7;
  EXPECT_EQ(win32::snapshot::windowPixel(frame, wr.left - fr.left + c.x, wr.top - fr.top + imageY), RGB(255, 0, 0));
}

// TB_SETMAXTEXTROWS above 1: button text breaks at spaces onto up to that
// many lines, the buttons as high as the tallest text and no wider than
// their longest word needs; a third line is not shown.
TEST_F(ToolbarPaint, TextWrapsOntoTheLinesAllowed) {
  struct Case {
    const char* text;
    int rows;
    int linesShown;
  } cases[] = {{"Go", 2, 1}, {"Open files", 1, 1}, {"Open files", 2, 2}, {"One two three", 2, 2},
               {"One two three", 3, 3}};
  // Measured once, from the first case's bar, and reused. The test takes DEFAULT_GUI_FONT's
  // tmHeight as the height of one text line.
  int lineHeight = 0;
  for (const Case& c : cases) {
    HWND tb = make(CCS_NODIVIDER, {}, 380);
    // A height of 120 leaves room for three lines.
    SetWindowPos(tb, nullptr, 0, 0, 380, 120, SWP_NOMOVE | SWP_NOZORDER);
    if (!lineHeight) {
      HDC dc = GetDC(tb);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      TEXTMETRICA tm{};
      GetTextMetricsA(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(tb, dc);
      lineHeight = tm.tmHeight;
    }
    // TB_SETMAXTEXTROWS must succeed, and TB_GETTEXTROWS must answer the same count.
    EXPECT_TRUE(SendMessageA(tb, TB_SETMAXTEXTROWS, (WPARAM)c.rows, 0));
    EXPECT_EQ(SendMessageA(tb, TB_GETTEXTROWS, 0, 0), c.rows);
    // std::string keeps the embedded nulls and c_str adds the final one, giving the double-null
    // list of the case text followed by "Go".
    std::string strings = std::string(c.text) + '\0' + "Go" + '\0';
    SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(strings.c_str()));
    const TBBUTTON buttons[] = {toolbarButton(0, 10, BTNS_BUTTON, 0), toolbarButton(1, 11, BTNS_BUTTON, 1)};
    SendMessageA(tb, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
    settle();
    const RECT r = toolbarItemRect(tb, 0);
    const int textTop = r.top + 3 + 15 + 1;
    // The text height must be at least linesShown lines and less than one more. For example, "One
    // two three" with 2 rows must lie between 2 and 3 line heights, even though its words would
    // fill 3.
    EXPECT_GE(r.bottom - textTop, c.linesShown * lineHeight) << c.text << " " << c.rows;
    EXPECT_LT(r.bottom - textTop, (c.linesShown + 1) * lineHeight) << c.text << " " << c.rows;
    const RECT second = toolbarItemRect(tb, 1);
    // The second button, with only "Go", must be as tall as the first.
    EXPECT_EQ(second.bottom - second.top, r.bottom - r.top) << "every button as high as the tallest";
    test::Printed printed(tb);
    // Each allowed line band must report more than 5 inked pixels against the face colour.
    for (int line = 0; line < c.linesShown; ++line) {
      RECT band{r.left + 2, textTop + line * lineHeight, r.right - 2, textTop + (line + 1) * lineHeight};
      EXPECT_GT(printed.inked(band, face()), 5) << c.text << " line " << line;
    }
    // Nothing may be drawn below the last allowed line, down to 2 pixels above the button's
    // bottom, so an extra line is cut off rather than squeezed in.
    RECT past{r.left + 2, textTop + c.linesShown * lineHeight, r.right - 2, r.bottom - 2};
    EXPECT_EQ(printed.inked(past, face()), 0) << c.text << ": no line past those allowed";
    RECT below{r.left, r.bottom, r.right, printed.client.bottom};
    EXPECT_EQ(printed.inked(below, face()), 0) << c.text << ": nothing past the lines allowed";
    DestroyWindow(tb);
  }
}

}  // namespace
