// The native spin field: steps within the limits that are set (none when
// none are), the status text, dates stepped by days or seconds, the
// increment as a number text, and the arrow stepping its buddy.
#include <cstring>

#include "datetime.h"
#include "natfixture.h"
#include "natspin.h"

using namespace nattest;

namespace {

class SpinTest : public NativeTest {
 protected:
  // Makes the spin through the fixture, so the fixture owns it and destroys it at tear-down, then
  // downcasts the permanent CWnd behind the native handle; dynamic_cast gives null if that window
  // is some other class, which is why the callers check it.
  KyGUICSpinButtonCtrlImp* spin(const char* picture, HWND* window) {
    *window = make<KyGUICSpinButtonCtrl>(picture);
    return dynamic_cast<KyGUICSpinButtonCtrlImp*>(CWnd::FromHandlePermanent(*window));
  }
  static double value(HWND w) {
    // Preset so that a read that writes nothing shows up as -999 in the checks.
    double v = -999;
    SendMessageA(w, KYM_GETDATA, sizeof v, ptr(&v));
    return v;
  }
};

// A case with this value sends no KYM_SETMIN or KYM_SETMAX, so the spin keeps no limit on that
// side.
constexpr double kNone = -1e300;  // no limit set

TEST_F(SpinTest, NumberStepsStopAtTheLimitsThatAreSet) {
  const struct {
    double start, minimum, maximum;
    UINT step;
    double expected;
    const char* status;
  } cases[] = {
      {10, 1, 10, NKM_STEPUP, 10, "maximum"},
      {1, 1, 10, NKM_STEPDOWN, 1, "minimum"},
      {5, 1, 10, NKM_STEPUP, 6, "6"},
      {9, 1, 10, NKM_STEPUP, 10, "10"},   // reaching the limit is a step like any other
      {2, 1, 10, NKM_STEPDOWN, 1, "1"},
      {0, kNone, kNone, NKM_STEPDOWN, -1, "-1"},  // no limits: past 0
      {0, kNone, kNone, NKM_STEPUP, 1, "1"},
      {-3, kNone, 10, NKM_STEPDOWN, -4, "-4"},
  };
  // A fresh spin for each case. Limits go in before the start value so that KYM_SETDATA is already
  // held by them. For example, start 10 with maximum 10 stepped up stays at 10 and reports
  // "maximum" rather than "10".
  for (const auto& c : cases) {
    HWND w;
    KyGUICSpinButtonCtrlImp* imp = spin("%nd*0", &w);
    ASSERT_NE(imp, nullptr);
    if (c.minimum != kNone) SendMessageA(w, KYM_SETMIN, 0, ptr(&c.minimum));
    if (c.maximum != kNone) SendMessageA(w, KYM_SETMAX, 0, ptr(&c.maximum));
    SendMessageA(w, KYM_SETDATA, 0, ptr(&c.start));
    // The step answers 1 even when a limit holds the value where it was.
    EXPECT_EQ(SendMessageA(w, c.step, 0, 0), 1);
    EXPECT_DOUBLE_EQ(value(w), c.expected) << c.start;
    EXPECT_EQ(imp->status, c.status) << c.start;
    // Preset so the check proves the status was written. The answer is the status length, e.g. 7
    // for "maximum".
    char text[16] = "stale";
    EXPECT_EQ(SendMessageA(w, NKM_GETSTEPSTATUS, sizeof text, ptr(text)), static_cast<LRESULT>(std::strlen(c.status)));
    EXPECT_STREQ(text, c.status) << c.start;
  }
}

TEST_F(SpinTest, StepStatusIsCopiedCutToFit) {
  HWND w;
  ASSERT_NE(spin("%nd*0", &w), nullptr);
  // Before any step the status is empty, so its length is 0 even with no buffer.
  EXPECT_EQ(SendMessageA(w, NKM_GETSTEPSTATUS, 0, 0), 0);  // no step yet
  const double maximum = 3;
  SendMessageA(w, KYM_SETMAX, 0, ptr(&maximum));
  // The value starts at the maximum, so the step up leaves the status "maximum".
  SendMessageA(w, KYM_SETDATA, 0, ptr(&maximum));
  SendMessageA(w, NKM_STEPUP, 0, 0);
  const struct {
    WPARAM size;
    const char* expected;
  } cases[] = {{0, "untouched"}, {1, ""}, {4, "max"}, {8, "maximum"}, {64, "maximum"}};
  for (const auto& c : cases) {
    char text[64] = "untouched";
    // The answer is always the full length, 7, whatever the size. Size 0 writes nothing, and size
    // 4 gets "max" plus the terminator.
    EXPECT_EQ(SendMessageA(w, NKM_GETSTEPSTATUS, c.size, ptr(text)), 7) << c.size;
    EXPECT_STREQ(text, c.expected) << c.size;
  }
}

TEST_F(SpinTest, SetValueIsHeldWithinOrderedLimitsOnly) {
  const struct {
    double minimum, maximum, given, expected;
  } cases[] = {{1, 10, 50, 10}, {1, 10, -5, 1}, {1, 10, 7, 7}, {10, 1, 50, 50}};
  for (const auto& c : cases) {
    HWND w;
    spin("%nd*0", &w);
    SendMessageA(w, KYM_SETMIN, 0, ptr(&c.minimum));
    SendMessageA(w, KYM_SETMAX, 0, ptr(&c.maximum));
    SendMessageA(w, KYM_SETDATA, 0, ptr(&c.given));
    EXPECT_DOUBLE_EQ(value(w), c.expected) << c.minimum << ".." << c.maximum << " " << c.given;
  }
}

TEST_F(SpinTest, IncrementIsANumberText) {
  HWND w;
  KyGUICSpinButtonCtrlImp* imp = spin("%nd*0.0", &w);
  EXPECT_EQ(SendMessageA(w, NKM_SETINCREMENT, 0, ptr("2.5")), 1);
  EXPECT_DOUBLE_EQ(imp->increment, 2.5);
  // Text that is not a number is refused with 0, and the earlier increment stays.
  EXPECT_EQ(SendMessageA(w, NKM_SETINCREMENT, 0, ptr("fast")), 0);
  EXPECT_DOUBLE_EQ(imp->increment, 2.5);
  double start = 1;
  SendMessageA(w, KYM_SETDATA, 0, ptr(&start));
  // The step adds the parsed increment: 1 + 2.5 = 3.5.
  SendMessageA(w, NKM_STEPUP, 0, 0);
  EXPECT_DOUBLE_EQ(value(w), 3.5);
  UDACCEL steps[5] = {};
  // The arrow's acceleration table is read back with five entries, at seconds 0 to 4, and compared
  // entry by entry.
  ASSERT_EQ(imp->arrow->SendMessage(UDM_GETACCEL, 5, reinterpret_cast<LPARAM>(steps)), 5);
  const UINT expected[5] = {2, 4, 20, 100, 200};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(steps[i].nSec, static_cast<UINT>(i));
    EXPECT_EQ(steps[i].nInc, expected[i]);
  }
}

TEST_F(SpinTest, DatesStepByDaysAndTimesBySeconds) {
  // The year, month and day layout that the date spin is handed through KYM_SETDATA.
  struct StoredDate {
    int16_t year;
    uint16_t month, day;
  };
  HWND date;
  spin("%ddyyyy-mm-dd", &date);
  StoredDate day{2017, 2, 28};
  SendMessageA(date, KYM_SETDATA, 0, ptr(&day));
  // A day step from the last day of February in a non-leap year reaches the first of March.
  SendMessageA(date, NKM_STEPUP, 0, 0);
  EXPECT_EQ(text(date), "2017-03-01");
  HWND time;
  spin("%tthh:mm:ss", &time);
  // Hours, minutes and seconds. One second up wraps to midnight, and one second down wraps back.
  uint16_t clock[3] = {23, 59, 59};
  SendMessageA(time, KYM_SETDATA, 0, ptr(clock));
  SendMessageA(time, NKM_STEPUP, 0, 0);
  EXPECT_EQ(text(time), "00:00:00");
  SendMessageA(time, NKM_STEPDOWN, 0, 0);
  EXPECT_EQ(text(time), "23:59:59");
}

TEST_F(SpinTest, ArrowStepsItsBuddy) {
  HWND w;
  KyGUICSpinButtonCtrlImp* imp = spin("%nd*0", &w);
  double start = 4;
  SendMessageA(w, KYM_SETDATA, 0, ptr(&start));
  RECT r;
  imp->arrow->GetClientRect(&r);
  // A click near the top steps the buddy up (4 to 5), and a click near the bottom steps it down
  // again.
  input::click(imp->arrow->m_hWnd, r.right / 2, 2);  // the upper half
  input::pumpMessages();
  EXPECT_DOUBLE_EQ(value(w), 5);
  input::click(imp->arrow->m_hWnd, r.right / 2, r.bottom - 2);
  input::pumpMessages();
  EXPECT_DOUBLE_EQ(value(w), 4);
}

// Leaving a spin keeps its text as it stands and tells nothing: the spin's
// change code would read as a step down. The mouse window hears of it, and
// the focus colours go back.
TEST_F(SpinTest, FocusLossKeepsTheTextAndNotifiesNothing) {
  IntlScope intl;
  HWND w = make<KyGUICSpinButtonCtrl>("%nd#,##0.00", WS_BORDER | 0x400);
  // make pushed the new facade last.
  KyGUIControl* facade = controls.back().get();
  CWnd mouse;
  ASSERT_TRUE(mouse.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 1, 1, panel->m_hWnd, nullptr));
  facade->SetMouseWnd(&mouse);
  auto* imp = dynamic_cast<KyGUICSpinButtonCtrlImp*>(CWnd::FromHandlePermanent(w));
  ASSERT_NE(imp, nullptr);
  double start = 1234.5;
  SendMessageA(w, KYM_SETDATA, 0, ptr(&start));
  EXPECT_EQ(text(w), "1,234.50");
  focus(w);
  // Focus shows the editing form, without thousands separators.
  EXPECT_EQ(text(w), "1234.50") << "the editing form";
  EXPECT_EQ(imp->background, 0xC0C0C0u) << "the focus colour";
  // Selecting everything makes the typed "77" replace the whole text.
  SendMessageA(w, EM_SETSEL, 0, -1);
  type("77");
  leave();
  EXPECT_EQ(text(w), "77") << "not formatted again";
  EXPECT_TRUE(notified({NKN_CHANGED}).empty());
  EXPECT_EQ(imp->background, 0x80000005u) << "its own background again";
  EXPECT_DOUBLE_EQ(value(w), 77);
  // Clears the facade's pointer before the local mouse window is destroyed at the end of scope.
  facade->SetMouseWnd(nullptr);
}

}  // namespace
