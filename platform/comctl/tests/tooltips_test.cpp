// The "tooltips_class32" control: the tip appearing after the initial delay
// over a tool, its text from the tool, from TTN_GETDISPINFO or from a
// string resource, hiding on leaving, clicking, TTM_POP and the auto-pop
// delay, and the tool list messages.
#include "comctl_fixture.h"

#include <string>
#include <vector>

namespace input = win32::input;
using test::Notified;

namespace {

constexpr UINT_PTR kToolId = 5;
constexpr RECT kToolRect{20, 20, 120, 60};

class ToolTips : public test::CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(tips, nullptr);
    SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, 30);
  }
  TOOLINFOA info(UINT flags = TTF_SUBCLASS, LPSTR text = const_cast<LPSTR>("Save the file")) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = frame;
    ti.uId = kToolId;
    ti.rect = kToolRect;
    ti.lpszText = text;
    return ti;
  }
  bool add(TOOLINFOA ti) { return SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != 0; }
  std::string shown() {
    char text[128] = {};
    GetWindowTextA(tips, text, sizeof text);
    return IsWindowVisible(tips) ? text : "";
  }
  // Pumps until the tip's visibility is `visible`, for at most `limitMs`: the
  // delays run on timers, and a loaded machine may be late by far more than them.
  bool waitVisible(bool visible, int limitMs = 2000) {
    for (int waited = 0; waited < limitMs && (IsWindowVisible(tips) != FALSE) != visible; waited += 5) wait(5);
    return (IsWindowVisible(tips) != FALSE) == visible;
  }
  // Rests the mouse over the tool long enough for the tip.
  void hoverTool() {
    input::mouseMove(frame, 50, 40);
    input::pumpMessages();
    wait(100);
    waitVisible(true, 500);
  }
  HWND tips = nullptr;
};

TEST_F(ToolTips, AppearsAfterTheDelayBelowThePointerAndHidesOnLeaving) {
  ASSERT_TRUE(add(info()));
  input::mouseMove(frame, 50, 40);
  input::pumpMessages();
  EXPECT_FALSE(IsWindowVisible(tips));
  EXPECT_TRUE(waitVisible(true));
  EXPECT_EQ(shown(), "Save the file");
  RECT tip{};
  GetWindowRect(tips, &tip);
  POINT pointer{50, 40};
  ClientToScreen(frame, &pointer);
  EXPECT_GT(tip.top, pointer.y);
  EXPECT_GT(tip.right - tip.left, 30);
  input::mouseMove(frame, 200, 150);
  input::pumpMessages();
  EXPECT_FALSE(IsWindowVisible(tips));
  // The tool's window hears the tip shown and hidden (and drawn, in between).
  std::vector<Notified> heard;
  for (const Notified& n : test::notified())
    if (n.code != (UINT)NM_CUSTOMDRAW) heard.push_back(n);
  EXPECT_EQ(heard, (std::vector<Notified>{{kToolId, (UINT)TTN_SHOW}, {kToolId, (UINT)TTN_POP}}));
}

TEST_F(ToolTips, CallbackTextComesFromTheToolsWindow) {
  struct Case {
    const char* name;
    std::function<LRESULT(NMHDR*)> answer;
    std::string expected;
  } cases[] = {
      {"buffer",
       [](NMHDR* hdr) -> LRESULT {
         auto* di = reinterpret_cast<NMTTDISPINFOA*>(hdr);
         if (hdr->code == TTN_GETDISPINFOA) lstrcpynA(di->szText, "From the buffer", sizeof di->szText);
         return 0;
       },
       "From the buffer"},
      {"pointer",
       [](NMHDR* hdr) -> LRESULT {
         if (hdr->code == TTN_GETDISPINFOA)
           reinterpret_cast<NMTTDISPINFOA*>(hdr)->lpszText = const_cast<LPSTR>("From a pointer");
         return 0;
       },
       "From a pointer"},
      {"resource",
       [](NMHDR* hdr) -> LRESULT {
         auto* di = reinterpret_cast<NMTTDISPINFOA*>(hdr);
         if (hdr->code == TTN_GETDISPINFOA) {
           di->hinst = GetModuleHandleA(nullptr);
           di->lpszText = MAKEINTRESOURCEA(200);
         }
         return 0;
       },
       "Tip from a resource"},
      {"nothing", nullptr, ""},  // no text: no tip
  };
  ASSERT_TRUE(add(info(TTF_SUBCLASS, LPSTR_TEXTCALLBACKA)));
  for (const Case& c : cases) {
    test::notifyAnswer() = c.answer;
    test::notified().clear();
    hoverTool();
    EXPECT_EQ(shown(), c.expected) << c.name;
    ASSERT_FALSE(test::notified().empty()) << c.name;
    EXPECT_EQ(test::notified().front(), (Notified{kToolId, (UINT)TTN_GETDISPINFOA})) << c.name;
    input::mouseMove(frame, 300, 200);  // leave, so the next hover starts afresh
    input::pumpMessages();
  }
}

TEST_F(ToolTips, RelayedMessagesShowAWindowTool) {
  HWND button = child("Button", "OK", BS_PUSHBUTTON, 9, 150, 150, 80, 24);
  TOOLINFOA ti = info(TTF_IDISHWND | TTF_CENTERTIP, const_cast<LPSTR>("Accept"));
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  ASSERT_TRUE(add(ti));
  POINT pt{10, 10};
  ClientToScreen(button, &pt);
  MSG m{button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, pt};
  SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  wait(100);
  EXPECT_EQ(shown(), "Accept");
  RECT tip{}, b{};
  GetWindowRect(tips, &tip);
  GetWindowRect(button, &b);
  EXPECT_NEAR((tip.left + tip.right) / 2, (b.left + b.right) / 2, 1);  // centred below the tool
  EXPECT_GE(tip.top, b.bottom);
  MSG click{button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), 0, pt};
  SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_FALSE(IsWindowVisible(tips));
  SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  wait(100);
  EXPECT_FALSE(IsWindowVisible(tips));  // not again until the mouse reaches another tool
}

TEST_F(ToolTips, InactiveTipsStayHiddenAndPopOrAutoPopHides) {
  ASSERT_TRUE(add(info()));
  SendMessageA(tips, TTM_ACTIVATE, FALSE, 0);
  hoverTool();
  EXPECT_FALSE(IsWindowVisible(tips));
  SendMessageA(tips, TTM_ACTIVATE, TRUE, 0);
  input::mouseMove(frame, 300, 200);
  input::pumpMessages();
  hoverTool();
  EXPECT_TRUE(IsWindowVisible(tips));
  SendMessageA(tips, TTM_POP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tips));

  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, 300);
  EXPECT_EQ(SendMessageA(tips, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 300);
  input::mouseMove(frame, 300, 200);
  input::pumpMessages();
  input::mouseMove(frame, 50, 40);
  input::pumpMessages();
  ASSERT_TRUE(waitVisible(true));
  const DWORD shownAt = GetTickCount();
  EXPECT_TRUE(waitVisible(false));  // the mouse rests on the tool: only the auto-pop hides it
  EXPECT_GE(GetTickCount() - shownAt, 250u);
}

TEST_F(ToolTips, ToolListMessages) {
  ASSERT_TRUE(add(info()));
  TOOLINFOA second = info(TTF_SUBCLASS, MAKEINTRESOURCEA(200));
  second.uId = 6;
  second.hinst = GetModuleHandleA(nullptr);
  second.rect = RECT{200, 20, 260, 60};
  ASSERT_TRUE(add(second));
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 2);

  TOOLINFOA got{};
  got.cbSize = sizeof got;
  EXPECT_TRUE(SendMessageA(tips, TTM_ENUMTOOLSA, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.uId, 6u);
  EXPECT_FALSE(SendMessageA(tips, TTM_ENUMTOOLSA, 2, reinterpret_cast<LPARAM>(&got)));

  char buffer[80] = {};
  TOOLINFOA query = info();
  query.uId = 6;
  query.lpszText = buffer;
  SendMessageA(tips, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&query));
  EXPECT_STREQ(buffer, "Tip from a resource");
  TOOLINFOA update = info(0, const_cast<LPSTR>("Renamed"));
  SendMessageA(tips, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&update));
  query.uId = kToolId;
  SendMessageA(tips, TTM_GETTEXTA, 4, reinterpret_cast<LPARAM>(&query));
  EXPECT_STREQ(buffer, "Ren");  // cut to the buffer's size

  update.rect = RECT{0, 100, 50, 150};
  SendMessageA(tips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&update));
  TTHITTESTINFOA hit{};
  hit.hwnd = frame;
  hit.pt = POINT{10, 120};
  EXPECT_TRUE(SendMessageA(tips, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(hit.ti.uId, kToolId);
  hit.pt = POINT{10, 40};
  EXPECT_FALSE(SendMessageA(tips, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));

  TOOLINFOA missing = info();
  missing.uId = 99;
  EXPECT_FALSE(SendMessageA(tips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&missing)));
  TOOLINFOA tooSmall = info();
  tooSmall.cbSize = 8;
  EXPECT_FALSE(SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tooSmall)));
  EXPECT_FALSE(SendMessageA(tips, TTM_ADDTOOLA, 0, 0));
  SendMessageA(tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&update));
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, 150), -1);
  EXPECT_EQ(SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, 200), 150);
}

TEST_F(ToolTips, ColoursMarginsAndTheBubbleSize) {
  // Colours: the system's until set; each answer is the one in use.
  struct Colour {
    UINT set, get;
    int system;
  } colours[] = {{TTM_SETTIPBKCOLOR, TTM_GETTIPBKCOLOR, COLOR_INFOBK},
                 {TTM_SETTIPTEXTCOLOR, TTM_GETTIPTEXTCOLOR, COLOR_INFOTEXT}};
  for (const Colour& c : colours) {
    EXPECT_EQ((COLORREF)SendMessageA(tips, c.get, 0, 0), GetSysColor(c.system)) << c.get;
    SendMessageA(tips, c.set, RGB(10, 20, 30), 0);
    EXPECT_EQ((COLORREF)SendMessageA(tips, c.get, 0, 0), RGB(10, 20, 30)) << c.get;
  }
  EXPECT_NE(SendMessageA(tips, WM_GETFONT, 0, 0), 0);

  TOOLINFOA ti = info();
  ASSERT_TRUE(add(ti));
  RECT margin{1, 1, 1, 1};
  SendMessageA(tips, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
  const RECT none{};
  EXPECT_TRUE(EqualRect(&margin, &none));
  const RECT text{100, 100, 160, 116};
  RECT plainWindow = text;
  EXPECT_TRUE(SendMessageA(tips, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&plainWindow)));
  EXPECT_TRUE(plainWindow.left < text.left && plainWindow.bottom > text.bottom);
  const LRESULT plain = SendMessageA(tips, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_GT(LOWORD(plain), 30);

  // Margins add to the bubble and to TTM_ADJUSTRECT's answer alike.
  margin = RECT{2, 3, 4, 5};
  SendMessageA(tips, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
  RECT got{};
  SendMessageA(tips, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(EqualRect(&got, &margin));
  const LRESULT wider = SendMessageA(tips, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(LOWORD(wider), LOWORD(plain) + 6);
  EXPECT_EQ(HIWORD(wider), HIWORD(plain) + 8);
  RECT window = text;
  EXPECT_TRUE(SendMessageA(tips, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&window)));
  const RECT withMargins{plainWindow.left - 2, plainWindow.top - 3, plainWindow.right + 4, plainWindow.bottom + 5};
  EXPECT_TRUE(EqualRect(&window, &withMargins));
  EXPECT_TRUE(SendMessageA(tips, TTM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&window)));
  EXPECT_TRUE(EqualRect(&window, &text));
  EXPECT_FALSE(SendMessageA(tips, TTM_ADJUSTRECT, TRUE, 0));
  TOOLINFOA unknown = info();
  unknown.uId = 99;
  EXPECT_EQ(SendMessageA(tips, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&unknown)), 0);

  // The tip shown has the bubble's size.
  hoverTool();
  ASSERT_TRUE(IsWindowVisible(tips));
  RECT shownRect{};
  GetWindowRect(tips, &shownRect);
  EXPECT_EQ(MAKELONG(shownRect.right - shownRect.left, shownRect.bottom - shownRect.top), wider);
}

TEST_F(ToolTips, DestroyingTheTipLeavesTheSubclassedWindowWorking) {
  ASSERT_TRUE(add(info()));
  DestroyWindow(tips);
  tips = nullptr;
  input::mouseMove(frame, 50, 40);
  input::pumpMessages();
  wait(60);
  EXPECT_TRUE(IsWindow(frame));
  SetWindowTextA(frame, "still answering");
  char text[32] = {};
  GetWindowTextA(frame, text, sizeof text);
  EXPECT_STREQ(text, "still answering");
}

}  // namespace

namespace {

// The bubble TTM_GETBUBBLESIZE answers for the tool's current text.
SIZE bubble(HWND tips, TOOLINFOA ti, const char* text) {
  ti.lpszText = const_cast<LPSTR>(text);
  SendMessageA(tips, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  const LRESULT size = SendMessageA(tips, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&ti));
  return SIZE{LOWORD(size), HIWORD(size)};
}

// TTM_SETMAXTIPWIDTH: text wider than the maximum breaks into lines at its
// spaces; a word that cannot be broken stays on one line, wider than the
// maximum; -1 allows any width again. Each answer is the width before.
TEST_F(ToolTips, MaximumWidthBreaksLongTextAtSpaces) {
  TOOLINFOA ti = info(0);
  ASSERT_TRUE(add(ti));
  const char* sentence = "alpha beta gamma delta epsilon zeta eta theta";
  const SIZE oneLine = bubble(tips, ti, sentence);
  EXPECT_EQ(SendMessageA(tips, TTM_GETMAXTIPWIDTH, 0, 0), -1);
  EXPECT_EQ(SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, 80), -1);
  EXPECT_EQ(SendMessageA(tips, TTM_GETMAXTIPWIDTH, 0, 0), 80);
  RECT allowed{0, 0, 80, 0};
  SendMessageA(tips, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&allowed));
  const SIZE wrapped = bubble(tips, ti, sentence);
  EXPECT_LE(wrapped.cx, allowed.right - allowed.left);
  EXPECT_GE(wrapped.cy, oneLine.cy + 2 * (oneLine.cy - (allowed.bottom - allowed.top))) << "three lines at least";
  const SIZE word = bubble(tips, ti, "Supercalifragilisticexpialidocious");
  EXPECT_GT(word.cx, allowed.right - allowed.left);
  EXPECT_EQ(word.cy, oneLine.cy);
  EXPECT_EQ(SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, -1), 80);
  EXPECT_EQ(bubble(tips, ti, sentence).cx, oneLine.cx);
}

// TTM_SETTITLE: a title (up to 99 characters) with an icon above the text;
// TTM_GETTITLE answers both; an empty title removes it.
TEST_F(ToolTips, TitleStandsAboveTheText) {
  TOOLINFOA ti = info(0);
  ASSERT_TRUE(add(ti));
  const SIZE plain = bubble(tips, ti, "Body");
  EXPECT_TRUE(SendMessageA(tips, TTM_SETTITLEA, TTI_WARNING, reinterpret_cast<LPARAM>("Careful now")));
  const SIZE titled = bubble(tips, ti, "Body");
  EXPECT_GT(titled.cy, plain.cy + 8);
  EXPECT_GT(titled.cx, plain.cx) << "as wide as the title";
  const std::string tooLong(100, 'x');
  EXPECT_FALSE(SendMessageA(tips, TTM_SETTITLEA, TTI_INFO, reinterpret_cast<LPARAM>(tooLong.c_str())));
  EXPECT_FALSE(SendMessageA(tips, TTM_SETTITLEA, TTI_INFO, 0));
  WCHAR title[32] = {};
  TTGETTITLE got{sizeof got, 0, 32, title};
  SendMessageA(tips, TTM_GETTITLE, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.uTitleBitmap, (UINT)TTI_WARNING);
  EXPECT_EQ(std::u16string(title), u"Careful now") << "the refused titles left it as it was";
  EXPECT_TRUE(SendMessageA(tips, TTM_SETTITLEA, TTI_NONE, reinterpret_cast<LPARAM>("")));
  EXPECT_EQ(bubble(tips, ti, "Body").cy, plain.cy);
}

// A TTF_TRACK tool's tip shows at once when tracking is activated, where
// TTM_TRACKPOSITION says (exactly, with TTF_ABSOLUTE), follows new
// positions, ignores the mouse, and hides when tracking ends. Other tools
// cannot be tracked.
TEST_F(ToolTips, TrackedTipsShowWhereTheProgramPutsThem) {
  TOOLINFOA tracked = info(TTF_TRACK | TTF_ABSOLUTE);
  tracked.uId = 9;
  ASSERT_TRUE(add(tracked));
  TOOLINFOA hovered = info();
  ASSERT_TRUE(add(hovered));
  SendMessageA(tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&hovered));
  EXPECT_FALSE(IsWindowVisible(tips));

  SendMessageA(tips, TTM_TRACKPOSITION, 0, MAKELPARAM(123, 145));
  SendMessageA(tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tracked));
  EXPECT_TRUE(IsWindowVisible(tips));
  RECT r{};
  GetWindowRect(tips, &r);
  EXPECT_EQ(r.left, 123);
  EXPECT_EQ(r.top, 145);
  SendMessageA(tips, TTM_TRACKPOSITION, 0, MAKELPARAM(200, 210));
  GetWindowRect(tips, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 210);
  input::mouseMove(frame, 300, 200);  // off every tool
  input::pumpMessages();
  EXPECT_TRUE(IsWindowVisible(tips));
  TOOLINFOA current{};
  current.cbSize = sizeof current;
  EXPECT_TRUE(SendMessageA(tips, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current)));
  EXPECT_EQ(current.uId, 9u);
  SendMessageA(tips, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tracked));
  EXPECT_FALSE(IsWindowVisible(tips));
  std::vector<Notified> heard;  // moving the tip shows it no second time
  for (const Notified& n : test::notified())
    if (n.code == (UINT)TTN_SHOW || n.code == (UINT)TTN_POP) heard.push_back(n);
  EXPECT_EQ(heard, (std::vector<Notified>{{9, (UINT)TTN_SHOW}, {9, (UINT)TTN_POP}}));
}

// TTN_SHOW: a receiver that answers TRUE has placed the tip itself; an
// answer of 0 leaves the tip where it goes by itself.
TEST_F(ToolTips, ShowAnswerTrueKeepsTheReceiversPlacement) {
  ASSERT_TRUE(add(info()));
  for (LRESULT placed : {TRUE, FALSE}) {
    test::notifyAnswer() = [placed](NMHDR* hdr) -> LRESULT {
      if (hdr->code != TTN_SHOW) return 0;
      SetWindowPos(hdr->hwndFrom, nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return placed;
    };
    hoverTool();
    ASSERT_TRUE(IsWindowVisible(tips)) << placed;
    RECT r{};
    GetWindowRect(tips, &r);
    POINT pointer{50, 40};
    ClientToScreen(frame, &pointer);
    if (placed) {
      EXPECT_EQ(r.left, 7);
      EXPECT_EQ(r.top, 9);
    } else {
      EXPECT_GT(r.top, pointer.y);
    }
    input::mouseMove(frame, 300, 200);
    input::pumpMessages();
  }
}

// TTM_POPUP shows the tip of the tool under the mouse without waiting.
TEST_F(ToolTips, PopupShowsAtOnce) {
  ASSERT_TRUE(add(info()));
  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, 10000);
  input::mouseMove(frame, 50, 40);
  input::pumpMessages();
  EXPECT_FALSE(IsWindowVisible(tips));
  SendMessageA(tips, TTM_POPUP, 0, 0);
  EXPECT_TRUE(IsWindowVisible(tips));
  EXPECT_EQ(shown(), "Save the file");
}

// Without TTS_NOPREFIX a tip shows its text up to the first tab and
// without its ampersands ("&&" keeps one); with it, the text as it is.
TEST_F(ToolTips, AmpersandsAndTabsAreStrippedWithoutNoPrefix) {
  HWND raw = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(raw, nullptr);
  TOOLINFOA ti = info();
  for (HWND tip : {tips, raw}) ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  input::mouseMove(frame, 50, 40);
  input::pumpMessages();
  struct Case {
    const char* text;
    const char* stripped;
  } cases[] = {
      {"&Save the file", "Save the file"}, {"Cut && paste", "Cut & paste"},
      {"Open\tCtrl+O", "Open"},            {"Trailing&", "Trailing"},
  };
  for (const Case& c : cases) {
    ti.lpszText = const_cast<LPSTR>(c.text);
    for (HWND tip : {tips, raw}) {
      SendMessageA(tip, TTM_POP, 0, 0);
      SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
      SendMessageA(tip, TTM_POPUP, 0, 0);
      ASSERT_TRUE(IsWindowVisible(tip)) << c.text;
    }
    char text[64] = {};
    GetWindowTextA(tips, text, sizeof text);
    EXPECT_STREQ(text, c.stripped);
    GetWindowTextA(raw, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    // TTM_GETTEXT answers the tool's text as it was given.
    char given[64] = {};
    TOOLINFOA query = info();
    query.lpszText = given;
    SendMessageA(tips, TTM_GETTEXTA, sizeof given, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(given, c.text);
  }
  DestroyWindow(raw);
}

// NM_CUSTOMDRAW from the tip to the tool's window: at CDDS_PREPAINT the
// device context is the tip's, ready to draw, and the receiver may change
// it (a colour) or draw the text itself (CDRF_SKIPDEFAULT); it hears
// CDDS_POSTPAINT when it asks.
TEST_F(ToolTips, CustomDrawLetsTheToolsWindowColourOrDrawTheText) {
  TOOLINFOA ti = info(TTF_TRACK | TTF_ABSOLUTE, const_cast<LPSTR>("Coloured text"));
  ASSERT_TRUE(add(ti));
  SendMessageA(tips, TTM_TRACKPOSITION, 0, MAKELPARAM(10, 10));
  SendMessageA(tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  ASSERT_TRUE(IsWindowVisible(tips));
  const COLORREF red = RGB(255, 0, 0);
  struct Case {
    LRESULT answer;
    std::vector<DWORD> stages;
    bool redText;
    bool anyText;
  } cases[] = {
      {CDRF_DODEFAULT, {CDDS_PREPAINT}, true, true},
      {CDRF_NOTIFYPOSTPAINT, {CDDS_PREPAINT, CDDS_POSTPAINT}, true, true},
      {CDRF_SKIPDEFAULT, {CDDS_PREPAINT}, false, false},
  };
  for (const Case& c : cases) {
    std::vector<DWORD> stages;
    UINT flags = 0;
    test::notifyAnswer() = [&](NMHDR* hdr) -> LRESULT {
      if (hdr->code != (UINT)NM_CUSTOMDRAW) return 0;
      auto* cd = reinterpret_cast<NMTTCUSTOMDRAW*>(hdr);
      stages.push_back(cd->nmcd.dwDrawStage);
      if (cd->nmcd.dwDrawStage != CDDS_PREPAINT) return 0;
      EXPECT_EQ(hdr->idFrom, kToolId);
      flags = cd->uDrawFlags;
      SetTextColor(cd->nmcd.hdc, red);
      return c.answer;
    };
    test::Printed printed(tips);
    test::notifyAnswer() = nullptr;
    EXPECT_EQ(stages, c.stages) << c.answer;
    EXPECT_TRUE(flags & DT_SINGLELINE) << c.answer;
    RECT inside = printed.client;
    InflateRect(&inside, -1, -1);  // within the border
    int redPixels = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) redPixels += GetPixel(printed.dc, x, y) == red;
    EXPECT_EQ(redPixels > 0, c.redText) << c.answer;
    const COLORREF background = (COLORREF)SendMessageA(tips, TTM_GETTIPBKCOLOR, 0, 0);
    EXPECT_EQ(printed.inked(inside, background) > 0, c.anyText) << c.answer;
  }
}

}  // namespace
