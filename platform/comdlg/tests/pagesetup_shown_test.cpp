// The shown Page Setup dialog, driven headless by the idle script: paper,
// orientation and margins chosen (in inches and in millimetres), margins
// refused, the printer changed through Print Setup, the flags that disable
// parts, and the sample page checked by pixel probes.
#include <commdlg.h>
#include <dlgs.h>
#include <internal/idlescript.h>
#include <internal/snapshot.h>
#include <internal/userscript.h>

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

LRESULT CALLBACK probingOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && GetDlgItem((HWND)lParam, rct1)) g_pages.push_back(whitePage((HWND)lParam));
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

TEST_F(ShownPageSetup, TheSamplePageLiesAsThePaperDoes) {
  WNDCLASSA kind{};
  kind.lpfnWndProc = probingOwner;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "PageProbingOwner";
  RegisterClassA(&kind);
  HWND owner = CreateWindowExA(0, "PageProbingOwner", "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                               kind.hInstance, nullptr);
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

}  // namespace
