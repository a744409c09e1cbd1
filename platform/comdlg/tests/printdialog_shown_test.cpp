// The shown Print and Print Setup dialogs, driven headless by the idle
// script: a printer and copies chosen with a DC returned, a page range
// (refused out of range), orientation and paper, cancel.
#include <commdlg.h>
#include <dlgs.h>
#include <internal/user/idlescript.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace script = win32::script;

namespace {

std::string shownDeviceOf(HGLOBAL names) {
  auto* header = static_cast<const DEVNAMES*>(GlobalLock(names));
  std::string device = reinterpret_cast<const char*>(header) + header->wDeviceOffset;
  GlobalUnlock(names);
  return device;
}

// Replaces the number in an edit, as a person would.
std::string type(int edit, const std::string& value) {
  return "click:" + std::to_string(edit) + ";key:End;key:Back;key:Back;key:Back;key:Back;text:" + value;
}

class ShownPrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KY_MESSAGEBOX_QUIET", "1", 1);
    script::clearCommonDialogAnswers();
    script::clearMessageBoxLog();
    pd.lStructSize = sizeof pd;
    pd.nCopies = 1;
    pd.nMinPage = 1;
    pd.nMaxPage = 10;
    pd.nFromPage = 1;
    pd.nToPage = 10;
  }
  void TearDown() override {
    script::setIdleScript("");
    if (pd.hDC) DeleteDC(pd.hDC);
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
  }
  BOOL print(DWORD flags, const std::string& actions) {
    pd.Flags = flags;
    script::setIdleScript(actions);
    return PrintDlgA(&pd);
  }
  PRINTDLGA pd{};
};

TEST_F(ShownPrintDialog, APrinterAndCopiesChosenAndADcReturned) {
  ASSERT_TRUE(print(PD_RETURNDC, "click:1139:PDF;" + type(edt3, "3") + ";click:1041;click:OK"));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(shownDeviceOf(pd.hDevNames), "PDF");
  EXPECT_EQ(pd.nCopies, 3);
  EXPECT_TRUE(pd.Flags & PD_COLLATE);
  EXPECT_FALSE(pd.Flags & PD_PAGENUMS);
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2550);  // portrait Letter at 300 dpi
}

TEST_F(ShownPrintDialog, CopiesAndCollationInTheSetUpWhenAsked) {
  ASSERT_TRUE(print(PD_USEDEVMODECOPIES, type(edt3, "2") + ";click:1041;click:OK"));
  EXPECT_EQ(pd.nCopies, 1);
  EXPECT_FALSE(pd.Flags & PD_COLLATE);
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(mode->dmCopies, 2);
  EXPECT_EQ(mode->dmCollate, 1);
  GlobalUnlock(pd.hDevMode);
}

TEST_F(ShownPrintDialog, APageRangeAndNumbersOutOfRangeRefused) {
  // Typing the pages picks "Pages"; 12 is past the last page and 0 copies
  // is none: each is refused and the dialog stays for the next try.
  ASSERT_TRUE(print(0, type(edt1, "2") + ";" + type(edt2, "12") + ";click:OK;" + type(edt2, "5") + ";" +
                           type(edt3, "0") + ";click:OK;" + type(edt3, "1") + ";click:OK"));
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 5);
  auto boxes = script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "This value is not within the page range.\nEnter a number between 1 and 10.");
  EXPECT_EQ(boxes[1].text, "The number of copies must be between 1 and 9999.");
}

TEST_F(ShownPrintDialog, OrientationAndPaper) {
  struct Case {
    DWORD flags;
    const char* what;
  } cases[] = {{0, "print"}, {PD_PRINTSETUP, "print setup"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(print(c.flags | PD_RETURNIC, "click:1060;click:1137:A4;click:OK")) << c.what;
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE) << c.what;
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4) << c.what;
    GlobalUnlock(pd.hDevMode);
    ASSERT_NE(pd.hDC, nullptr) << c.what;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 3508) << c.what;  // landscape A4 (297 mm) at 300 dpi
    DeleteDC(pd.hDC);
    pd.hDC = nullptr;
    // Shown again over the caller's blocks, the dialog starts from them.
    ASSERT_TRUE(print(c.flags, "click:OK")) << c.what;
    mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE) << c.what;
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4) << c.what;
    mode->dmOrientation = DMORIENT_PORTRAIT;
    mode->dmPaperSize = DMPAPER_LETTER;
    GlobalUnlock(pd.hDevMode);
  }
}

TEST_F(ShownPrintDialog, CancelLeavesNoDc) {
  EXPECT_FALSE(print(PD_RETURNDC, "click:Cancel"));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDC, nullptr);
}

}  // namespace
