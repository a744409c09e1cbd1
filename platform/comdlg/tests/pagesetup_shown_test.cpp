// The shown Page Setup dialog, driven headless by the idle script: paper,
// orientation and margins chosen (in inches and in millimetres), margins
// refused, the printer changed through Print Setup, the flags that disable
// parts, the page-paint hook, and the sample page checked by pixel probes.
#include <commdlg.h>
#include <dlgs.h>
#include <internal/user/idlescript.h>
#include <internal/user/snapshot.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace script = win32::script;

namespace {

// Replaces the text of an edit, as a person would.
std::string typeInto(int edit, const std::string& value) {
  return "click:" + std::to_string(edit) + ";key:End;key:Back;key:Back;key:Back;key:Back;key:Back;text:" + value;
}

DEVMODEA modeOf(HGLOBAL block) {
  DEVMODEA mode{};
  if (auto* locked = static_cast<const DEVMODEA*>(GlobalLock(block))) {
    mode = *locked;
    GlobalUnlock(block);
  }
  return mode;
}

// The sample page as the dialog shows it when idle: the size of its white
// area, one entry per idle turn.
std::vector<SIZE> g_pages;

SIZE whitePage(HWND dialog) {
  HWND sample = GetDlgItem(dialog, rct1);
  RECT client, window;
  GetClientRect(sample, &client);
  GetWindowRect(dialog, &window);
  POINT at{0, 0};
  ClientToScreen(sample, &at);
  int left = client.right, right = -1, top = client.bottom, bottom = -1;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x)
      if (win32::snapshot::windowPixel(dialog, at.x - window.left + x, at.y - window.top + y) == RGB(255, 255, 255)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? SIZE{0, 0} : SIZE{right - left + 1, bottom - top + 1};
}

// The sample's pixels of one colour inside `area` (sample client pixels).
int pixelsOf(HWND dialog, COLORREF colour, const RECT& area) {
  HWND sample = GetDlgItem(dialog, rct1);
  RECT window;
  GetWindowRect(dialog, &window);
  POINT at{0, 0};
  ClientToScreen(sample, &at);
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      count += win32::snapshot::windowPixel(dialog, at.x - window.left + x, at.y - window.top + y) == colour;
  return count;
}

// What the page-paint hook was asked (each message with its rectangle, or
// the paper and its kind for the first), the part it takes (draws red
// itself), and the sample as it showed when the dialog went idle.
struct PaintSeen {
  UINT takes = 0;
  std::vector<UINT> messages;
  std::vector<RECT> parts;
  WPARAM paper = 0;
  LPARAM record = 0;
  int white = -1, red = -1, textInk = -1;
};
PaintSeen g_paint;

UINT_PTR CALLBACK pagePainter(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message < WM_PSD_PAGESETUPDLG || message > WM_PSD_YAFULLPAGERECT) return FALSE;
  g_paint.messages.push_back(message);
  if (message == WM_PSD_PAGESETUPDLG) {
    g_paint.paper = wParam;
    g_paint.record = lParam;
  } else {
    RECT part = *(const RECT*)lParam;
    g_paint.parts.push_back(part);
    if (message == g_paint.takes) {
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect((HDC)wParam, &part, red);
      DeleteObject(red);
    }
  }
  return message == g_paint.takes;
}

LRESULT CALLBACK probingOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && GetDlgItem((HWND)lParam, rct1)) {
    HWND dialog = (HWND)lParam;
    g_pages.push_back(whitePage(dialog));
    RECT sample;
    GetClientRect(GetDlgItem(dialog, rct1), &sample);
    g_paint.white = pixelsOf(dialog, RGB(255, 255, 255), sample);
    g_paint.red = pixelsOf(dialog, RGB(255, 0, 0), sample);
    // The text lines lie inside the last part the hook was told of.
    if (g_paint.parts.size() == 4) g_paint.textInk = pixelsOf(dialog, GetSysColor(COLOR_GRAYTEXT), g_paint.parts[3]);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ShownPageSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KY_MESSAGEBOX_QUIET", "1", 1);
    script::clearCommonDialogAnswers();
    script::clearMessageBoxLog();
    psd.lStructSize = sizeof psd;
  }
  void TearDown() override {
    script::setIdleScript("");
    if (psd.hDevMode) GlobalFree(psd.hDevMode);
    if (psd.hDevNames) GlobalFree(psd.hDevNames);
  }
  BOOL setUp(DWORD flags, const std::string& actions) {
    psd.Flags = flags;
    script::setIdleScript(actions);
    return PageSetupDlgA(&psd);
  }
  PAGESETUPDLGA psd{};
};

TEST_F(ShownPageSetup, PaperOrientationAndMarginsChosen) {
  ASSERT_TRUE(setUp(PSD_INTHOUSANDTHSOFINCHES,
                    "click:1137:A4;click:Landscape;" + typeInto(edt4, "0.5") + ";" + typeInto(edt7, "1,25") + ";click:OK"));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  DEVMODEA mode = modeOf(psd.hDevMode);
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(psd.rtMargin.left, 500);
  EXPECT_EQ(psd.rtMargin.top, 1000);
  EXPECT_EQ(psd.rtMargin.right, 1000);
  EXPECT_EQ(psd.rtMargin.bottom, 1250);
  // A4 lying down: 297 by 210 mm.
  EXPECT_NEAR(psd.ptPaperSize.x, 11693, 4);
  EXPECT_NEAR(psd.ptPaperSize.y, 8268, 4);
}

TEST_F(ShownPageSetup, MarginsInMillimetresAsTheRecordKeepsThem) {
  psd.rtMargin = {1000, 1000, 1500, 1000};
  ASSERT_TRUE(setUp(PSD_INHUNDREDTHSOFMILLIMETERS | PSD_MARGINS, typeInto(edt5, "25.4") + ";click:OK"));
  EXPECT_EQ(psd.rtMargin.left, 1000);
  EXPECT_EQ(psd.rtMargin.top, 2540);
  EXPECT_EQ(psd.rtMargin.right, 1500);
  EXPECT_TRUE(psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS);
  EXPECT_EQ(psd.ptPaperSize.x, 21590);  // Letter, 8.5 inches
}

TEST_F(ShownPageSetup, UnsoundMarginsAreRefusedAndTheOldOnesKept) {
  psd.rtMinMargin = {250, 250, 250, 250};
  psd.rtMargin = {750, 750, 750, 750};
  // Not a number, then below the least margin: each put back on leaving the edit.
  ASSERT_TRUE(setUp(PSD_MINMARGINS | PSD_MARGINS,
                    typeInto(edt4, "abc") + ";" + typeInto(edt6, "0.1") + ";click:OK"));
  EXPECT_EQ(psd.rtMargin.left, 750);
  EXPECT_EQ(psd.rtMargin.right, 750);
  EXPECT_TRUE(script::messageBoxLog().empty());
  // Margins that meet across the paper, taken with Return: told, and the dialog stays.
  EXPECT_FALSE(setUp(PSD_MARGINS, typeInto(edt4, "8") + ";key:Return;click:Cancel"));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(psd.rtMargin.left, 750);
  auto boxes = script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Page Setup");
  EXPECT_NE(boxes[0].text.find("The margins overlap"), std::string::npos) << boxes[0].text;
}

TEST_F(ShownPageSetup, ThePrinterButtonOpensPrintSetupOnTheSameSetUp) {
  ASSERT_TRUE(setUp(0, "click:1137:Legal;click:1026;click:Landscape;click:OK;click:OK"));
  DEVMODEA mode = modeOf(psd.hDevMode);
  EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);  // chosen in Print Setup
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_LEGAL);         // chosen here before, shown there
}

TEST_F(ShownPageSetup, FlagsDisablePartsAndTheHookSeesTheRecord) {
  static LPARAM initParameter;
  static std::vector<bool> enabled;
  initParameter = 0;
  enabled.clear();
  psd.lpfnPageSetupHook = [](HWND dialog, UINT message, WPARAM, LPARAM lParam) -> UINT_PTR {
    if (message != WM_INITDIALOG) return 0;
    initParameter = lParam;
    for (int id : {edt4, rad1, cmb2, psh3}) enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)));
    return TRUE;
  };
  ASSERT_TRUE(setUp(PSD_ENABLEPAGESETUPHOOK | PSD_DISABLEMARGINS | PSD_DISABLEPRINTER, "click:OK"));
  EXPECT_EQ(initParameter, (LPARAM)&psd);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, false}));
  ASSERT_TRUE(setUp(PSD_ENABLEPAGESETUPHOOK | PSD_DISABLEORIENTATION | PSD_DISABLEPAPER, "click:OK"));
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, false, true, false, false, true}));
}

HWND probingOwnerWindow() {
  WNDCLASSA kind{};
  kind.lpfnWndProc = probingOwner;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "PageProbingOwner";
  RegisterClassA(&kind);
  return CreateWindowExA(0, "PageProbingOwner", "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                         kind.hInstance, nullptr);
}

TEST_F(ShownPageSetup, TheSamplePageLiesAsThePaperDoes) {
  HWND owner = probingOwnerWindow();
  ASSERT_NE(owner, nullptr);
  psd.hwndOwner = owner;
  g_pages.clear();
  // The snapshot is for people to look at, beside the built programs.
  const std::string shot = std::string(KY_BIN_DIR) + "/../pagesetup_landscape.png";
  ASSERT_TRUE(setUp(0, "click:Landscape;snapshot:" + shot + ";click:Cancel") == FALSE);
  DestroyWindow(owner);
  ASSERT_GE(g_pages.size(), 2u);
  const SIZE upright = g_pages.front(), lying = g_pages.back();
  EXPECT_GT(upright.cy, upright.cx);  // Letter standing
  EXPECT_GT(lying.cx, lying.cy);      // and lying down
  EXPECT_NEAR(upright.cx * 11.0 / 8.5, upright.cy, 2.0);
  EXPECT_NEAR(lying.cy * 11.0 / 8.5, lying.cx, 2.0);
}

TEST_F(ShownPageSetup, ThePagePaintHookIsAskedAboutEachPartAndMayDrawItItself) {
  const std::vector<UINT> everyPart = {WM_PSD_PAGESETUPDLG, WM_PSD_FULLPAGERECT, WM_PSD_MINMARGINRECT,
                                       WM_PSD_MARGINRECT, WM_PSD_GREEKTEXTRECT};
  struct Case {
    UINT takes;  // the part the hook draws itself (0: none)
    std::vector<UINT> asked;
    bool white, red, textInk;  // what the sample then shows
  };
  const Case cases[] = {
      {0, everyPart, true, false, true},
      {WM_PSD_PAGESETUPDLG, {WM_PSD_PAGESETUPDLG}, false, false, false},  // no sample at all
      {WM_PSD_FULLPAGERECT, everyPart, false, true, true},
      {WM_PSD_GREEKTEXTRECT, everyPart, true, true, false},
  };
  HWND owner = probingOwnerWindow();
  ASSERT_NE(owner, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takes);
    g_paint = PaintSeen{};
    g_paint.takes = c.takes;
    psd.hwndOwner = owner;
    psd.lpfnPagePaintHook = pagePainter;
    psd.rtMinMargin = {250, 250, 250, 250};
    psd.rtMargin = {1000, 1000, 1000, 1000};
    ASSERT_FALSE(setUp(PSD_ENABLEPAGEPAINTHOOK | PSD_MINMARGINS | PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES,
                       "click:Cancel"));
    ASSERT_GE(g_paint.messages.size(), c.asked.size());
    EXPECT_EQ(std::vector<UINT>(g_paint.messages.begin(), g_paint.messages.begin() + c.asked.size()), c.asked);
    EXPECT_EQ(LOWORD(g_paint.paper), DMPAPER_LETTER);
    EXPECT_EQ(HIWORD(g_paint.paper) & 0x4, 0x4u);  // standing
    EXPECT_EQ(g_paint.record, (LPARAM)&psd);
    EXPECT_EQ(g_paint.white > 0, c.white);
    EXPECT_EQ(g_paint.red > 0, c.red);
    if (c.asked.size() == everyPart.size()) {
      EXPECT_EQ(g_paint.textInk > 0, c.textInk);
      // Each part lies inside the one before; the page is Letter to scale.
      const RECT page = g_paint.parts[0], least = g_paint.parts[1], margins = g_paint.parts[2];
      EXPECT_NEAR((page.right - page.left) * 11.0 / 8.5, page.bottom - page.top, 2.0);
      for (size_t i = 1; i < 4; ++i) {
        const RECT outer = g_paint.parts[i - 1], inner = g_paint.parts[i];
        EXPECT_TRUE(inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                    inner.bottom <= outer.bottom)
            << i;
      }
      EXPECT_LT(least.left - page.left, margins.left - page.left);
      EXPECT_NEAR((margins.left - page.left) * 8.5, page.right - page.left, 8.5);  // an inch of 8.5
    }
  }
  // Landscape paper is told as lying.
  g_paint = PaintSeen{};
  ASSERT_FALSE(setUp(PSD_ENABLEPAGEPAINTHOOK, "click:Landscape;click:Cancel"));
  EXPECT_EQ(HIWORD(g_paint.paper) & 0x4, 0u);
  DestroyWindow(owner);
}

}  // namespace
