// The shown colour dialog, driven headless by the idle script: a basic
// colour clicked, numbers typed (and refused out of range), a custom colour
// added, cancel; the swatch checked by a pixel probe when OK is pressed.
#include <commdlg.h>
#include <dlgs.h>
#include <internal/user/idlescript.h>
#include <internal/user/snapshot.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace script = win32::script;

namespace {

struct Seen {
  COLORREF swatch = CLR_INVALID;  // the middle of the chosen colour's swatch
  bool mixEnabled = false;        // "Define Custom Colors >>"
  bool mixingShown = false;       // the right part is open
};
Seen g_seen;

UINT_PTR CALLBACK probingHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != RegisterWindowMessageA(COLOROKSTRINGA)) return 0;
  HWND swatch = GetDlgItem(dialog, COLOR_CURRENT);
  RECT window, box;
  GetWindowRect(dialog, &window);
  GetWindowRect(swatch, &box);
  g_seen.swatch = win32::snapshot::windowPixel(dialog, (box.left + box.right) / 2 - window.left,
                                               (box.top + box.bottom) / 2 - window.top);
  g_seen.mixEnabled = IsWindowEnabled(GetDlgItem(dialog, COLOR_MIX));
  g_seen.mixingShown = box.right <= window.right && IsWindowEnabled(swatch);
  return 0;
}

class ShownColorDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KY_MESSAGEBOX_QUIET", "1", 1);
    script::clearCommonDialogAnswers();
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    cc.lpfnHook = probingHook;
    g_seen = {};
  }
  void TearDown() override { script::setIdleScript(""); }
  BOOL choose(DWORD flags, const std::string& actions) {
    cc.Flags = flags | CC_ENABLEHOOK;
    script::setIdleScript(actions);
    return ChooseColorA(&cc);
  }
  // Replaces the number in one of the edits, as a person would.
  static std::string type(int edit, const std::string& value) {
    return "click:" + std::to_string(edit) + ";key:End;key:Back;key:Back;key:Back;text:" + value;
  }
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
};

TEST_F(ShownColorDialog, ABasicColourClicked) {
  // The middle of the basic colours is the blue of row four; the swatch
  // shows it where the dialog is fully open.
  struct Case {
    DWORD flags;
    COLORREF swatch;
    bool mixEnabled;
  } cases[] = {{0, CLR_INVALID, true}, {CC_FULLOPEN, RGB(0, 0, 255), false}};
  for (const Case& c : cases) {
    const std::string shot = std::string(KY_BIN_DIR) + "/../colordialog_" + std::to_string(c.flags) + ".png";
    ASSERT_TRUE(choose(c.flags, "click:720;snapshot:" + shot + ";click:OK")) << c.flags;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(cc.rgbResult, RGB(0, 0, 255)) << c.flags;
    EXPECT_EQ(g_seen.swatch, c.swatch) << c.flags;
    EXPECT_EQ(g_seen.mixEnabled, c.mixEnabled) << c.flags;
    EXPECT_EQ(CommDlgExtendedError(), 0u);
  }
}

TEST_F(ShownColorDialog, ColoursTypedAsNumbers) {
  struct Case {
    const char* what;
    DWORD flags;
    COLORREF start;
    std::string actions;
    COLORREF expected;
  } cases[] = {
      {"red, green, blue", CC_FULLOPEN | CC_RGBINIT, RGB(0, 0, 0),
       type(COLOR_RED, "18") + ";" + type(COLOR_GREEN, "52") + ";" + type(COLOR_BLUE, "86") + ";click:OK",
       RGB(18, 52, 86)},
      {"out of range refused", CC_FULLOPEN | CC_RGBINIT, RGB(10, 20, 30),
       type(COLOR_RED, "300") + ";" + type(COLOR_GREEN, "40") + ";click:OK", RGB(10, 40, 30)},
      {"hue, saturation, luminance", CC_FULLOPEN | CC_RGBINIT, RGB(0, 0, 0),
       type(COLOR_SAT, "240") + ";" + type(COLOR_LUM, "120") + ";" + type(COLOR_HUE, "80") + ";click:OK",
       RGB(0, 255, 0)},
      {"opened by the button", CC_RGBINIT, RGB(1, 2, 3),
       "click:719;" + type(COLOR_BLUE, "200") + ";click:OK", RGB(1, 2, 200)},
  };
  for (const Case& c : cases) {
    cc.rgbResult = c.start;
    ASSERT_TRUE(choose(c.flags, c.actions)) << c.what;
    EXPECT_EQ(cc.rgbResult, c.expected) << c.what;
    EXPECT_EQ(g_seen.swatch, c.expected) << c.what;
    EXPECT_TRUE(g_seen.mixingShown) << c.what;
  }
}

TEST_F(ShownColorDialog, CustomColoursAreKeptInTheCallersArray) {
  custom[5] = RGB(7, 8, 9);
  ASSERT_TRUE(choose(CC_FULLOPEN, "click:720;click:712;click:OK"));
  EXPECT_EQ(custom[0], RGB(0, 0, 255));
  EXPECT_EQ(custom[5], RGB(7, 8, 9));
}

TEST_F(ShownColorDialog, PreventFullOpenAndCancel) {
  cc.rgbResult = RGB(4, 5, 6);
  EXPECT_FALSE(choose(CC_PREVENTFULLOPEN | CC_RGBINIT, "click:719;click:720;click:Cancel"));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cc.rgbResult, RGB(4, 5, 6));
  ASSERT_TRUE(choose(CC_PREVENTFULLOPEN | CC_RGBINIT, "click:719;click:OK"));
  EXPECT_FALSE(g_seen.mixEnabled);
  EXPECT_FALSE(g_seen.mixingShown);  // the button could not open it
  EXPECT_EQ(g_seen.swatch, CLR_INVALID);  // the swatch is outside the shown dialog
}

}  // namespace
