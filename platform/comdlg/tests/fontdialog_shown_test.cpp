// The shown font dialog, driven headless by the idle script: a face, style
// and size picked, a typed size refused outside the limit, the effects and
// their colour (seen in the sample), the caller's font as the start, the
// fixed-pitch faces only, cancel.
#include <commdlg.h>
#include <dlgs.h>
#include <internal/user/idlescript.h>
#include <internal/user/snapshot.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace script = win32::script;

namespace {

// g_seen is filled by the hook during one dialog and read by the test after ChooseFontA returns.
struct Seen {
  std::vector<std::string> faces;
  // This is only counted when OK is pressed.
  int samplePixels = 0;  // pixels of the sample in the chosen colour
};
Seen g_seen;
// This is the colour the sample pixels are compared with. It matches the red chosen in the effects
// test, so a dialog drawn in any other colour counts 0.
COLORREF g_sampleColor = RGB(255, 0, 0);

UINT_PTR CALLBACK recordingHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // The record is reset at each dialog start so a test sees only the faces and pixels of its own
    // call.
    g_seen = {};
    HWND faces = GetDlgItem(dialog, cmb1);
    int count = (int)SendMessageA(faces, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      char face[LF_FACESIZE] = {};
      // The buffer is LF_FACESIZE chars, the longest face name a LOGFONTA holds.
      SendMessageA(faces, CB_GETLBTEXT, i, (LPARAM)face);
      g_seen.faces.push_back(face);
    }
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    RECT window, sample;
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, stc5), &sample);
    // The sample rectangle comes in screen coordinates, and subtracting the dialog's window origin
    // turns each point into the window-relative coordinates windowPixel takes.
    for (int y = sample.top; y < sample.bottom; ++y)
      for (int x = sample.left; x < sample.right; ++x)
        if (win32::snapshot::windowPixel(dialog, x - window.left, y - window.top) == g_sampleColor)
          ++g_seen.samplePixels;
  }
  // Returning 0 leaves every message to the dialog's own handling, so recording never changes what
  // the dialog does.
  return 0;
}

class ShownFontDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KY_MESSAGEBOX_QUIET", "1", 1);
    script::clearCommonDialogAnswers();
    script::clearMessageBoxLog();
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.lpszStyle = style;
    cf.lpfnHook = recordingHook;
  }
  void TearDown() override { script::setIdleScript(""); }
  BOOL choose(DWORD flags, const std::string& actions) {
    // CF_ENABLEHOOK is needed for recordingHook to be called. CF_USESTYLE makes the style buffer
    // an input as well as the place the chosen style is written.
    cf.Flags = flags | CF_SCREENFONTS | CF_USESTYLE | CF_ENABLEHOOK;
    script::setIdleScript(actions);
    return ChooseFontA(&cf);
  }
  LOGFONTA lf{};
  char style[LF_FACESIZE] = {};
  CHOOSEFONTA cf{};
};

TEST_F(ShownFontDialog, AFaceStyleAndSizePicked) {
  ASSERT_TRUE(choose(0, "click:1136:Courier New;click:1137:Bold;click:1138:12;click:OK"));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_FALSE(lf.lfItalic);
  // iPointSize is in tenths of a point, so 12 gives 120. A negative lfHeight asks for character
  // height rather than cell height.
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_LT(lf.lfHeight, 0);
  EXPECT_STREQ(style, "Bold");
  EXPECT_EQ(cf.nFontType & (BOLD_FONTTYPE | ITALIC_FONTTYPE), BOLD_FONTTYPE);
  EXPECT_NE(std::find(g_seen.faces.begin(), g_seen.faces.end(), "Arial"), g_seen.faces.end());
}

TEST_F(ShownFontDialog, ATypedSizeOutsideTheLimitIsRefused) {
  cf.nSizeMin = 8;
  cf.nSizeMax = 14;
  // Pressing End and then Backspace four times clears up to four characters of the size edit
  // before the new text is typed.
  const std::string replaceSize = "key:End;key:Back;key:Back;key:Back;key:Back;text:";
  // The 20 is outside the 8 to 14 limit and raises one message box while the dialog stays open.
  // The 13 is then accepted, giving 130.
  ASSERT_TRUE(choose(CF_LIMITSIZE, "click:1137:Italic;key:Tab;" + replaceSize + "20;key:Return;" + replaceSize +
                                       "13;key:Return"));
  EXPECT_EQ(cf.iPointSize, 130);
  EXPECT_TRUE(lf.lfItalic);
  auto boxes = script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Size must be between 8 and 14 points.");
}

TEST_F(ShownFontDialog, EffectsAndTheirColourShowInTheSample) {
  ASSERT_TRUE(choose(CF_EFFECTS, "click:1136:Arial;click:1138:28;click:1040;click:1041;click:1139:Red;click:OK"));
  EXPECT_TRUE(lf.lfStrikeOut);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
  EXPECT_GT(g_seen.samplePixels, 20);  // the sample is drawn in red
  // Without CF_EFFECTS there are no effects to choose.
  lf = LOGFONTA{};
  // Without CF_EFFECTS this odd colour is expected back unchanged. No red sample appears either,
  // so samplePixels stays 0.
  cf.rgbColors = RGB(1, 2, 3);
  ASSERT_TRUE(choose(0, "click:1136:Arial;click:OK"));
  EXPECT_FALSE(lf.lfStrikeOut);
  EXPECT_EQ(cf.rgbColors, RGB(1, 2, 3));
  EXPECT_EQ(g_seen.samplePixels, 0);
}

TEST_F(ShownFontDialog, StartsFromTheCallersFont) {
  lstrcpynA(lf.lfFaceName, "Times New Roman", LF_FACESIZE);
  // Eighteen points at the screen's dots per inch, negated for character height; at 96 dpi this is
  // -24, which the dialog reads back as iPointSize 180.
  lf.lfHeight = -MulDiv(18, GetDeviceCaps(GetDC(nullptr), LOGPIXELSY), 72);
  lf.lfItalic = TRUE;
  lf.lfUnderline = TRUE;
  ASSERT_TRUE(choose(CF_INITTOLOGFONTSTRUCT | CF_EFFECTS, "click:OK"));
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  EXPECT_EQ(cf.iPointSize, 180);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_TRUE(lf.lfUnderline);
  // Italic without bold is reported as the style "Italic".
  EXPECT_STREQ(style, "Italic");
}

TEST_F(ShownFontDialog, FixedPitchOnlyAndCancel) {
  LOGFONTA before = lf;
  EXPECT_FALSE(choose(CF_FIXEDPITCHONLY, "click:Cancel"));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // Cancel must leave the caller's font byte for byte as it was.
  EXPECT_EQ(memcmp(&before, &lf, sizeof lf), 0);
  EXPECT_NE(std::find(g_seen.faces.begin(), g_seen.faces.end(), "Courier New"), g_seen.faces.end());
  // The fixed-pitch filter keeps Courier New in the face list and drops the proportional Arial.
  EXPECT_EQ(std::find(g_seen.faces.begin(), g_seen.faces.end(), "Arial"), g_seen.faces.end());
}

}  // namespace
