// Where a shown common dialog stands: centred over its owner, or on the
// work area when it has none, whatever its template's own place.
#include <commdlg.h>
#include <internal/user/idlescript.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace script = win32::script;

namespace {

RECT g_seen{};  // the dialog's rectangle when its hook first saw it

UINT_PTR CALLBACK placeHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) GetWindowRect(dialog, &g_seen);
  return 0;
}

enum class Kind { colour, font, print };

// Shows the dialog of `kind` for `owner` and cancels it.
void showAndCancel(Kind kind, HWND owner) {
  script::setIdleScript("click:Cancel");
  switch (kind) {
    case Kind::colour: {
      COLORREF custom[16] = {};
      CHOOSECOLORA cc{};
      cc.lStructSize = sizeof cc;
      cc.hwndOwner = owner;
      cc.lpCustColors = custom;
      cc.Flags = CC_ENABLEHOOK;
      cc.lpfnHook = placeHook;
      EXPECT_FALSE(ChooseColorA(&cc));
      break;
    }
    case Kind::font: {
      LOGFONTA font{};
      CHOOSEFONTA cf{};
      cf.lStructSize = sizeof cf;
      cf.hwndOwner = owner;
      cf.lpLogFont = &font;
      cf.Flags = CF_SCREENFONTS | CF_ENABLEHOOK;
      cf.lpfnHook = placeHook;
      EXPECT_FALSE(ChooseFontA(&cf));
      break;
    }
    case Kind::print: {
      PRINTDLGA pd{};
      pd.lStructSize = sizeof pd;
      pd.hwndOwner = owner;
      pd.Flags = PD_ENABLEPRINTHOOK;
      pd.lpfnPrintHook = placeHook;
      EXPECT_FALSE(PrintDlgA(&pd));
      GlobalFree(pd.hDevMode);
      GlobalFree(pd.hDevNames);
      break;
    }
  }
  script::setIdleScript("");
}

TEST(CommonDialogPlacement, CentredOverTheOwnerOrOnTheWorkArea) {
  setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  script::clearCommonDialogAnswers();
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, work.left + 320,
                               work.top + 240, 420, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  RECT ownerRect;
  GetWindowRect(owner, &ownerRect);
  const struct Case {
    const char* what;
    Kind kind;
    bool owned;
  } cases[] = {{"colour, owned", Kind::colour, true}, {"colour, no owner", Kind::colour, false},
               {"font, owned", Kind::font, true},     {"font, no owner", Kind::font, false},
               {"print, owned", Kind::print, true},   {"print, no owner", Kind::print, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen = RECT{};
    showAndCancel(c.kind, c.owned ? owner : nullptr);
    ASSERT_FALSE(IsRectEmpty(&g_seen));
    const RECT& around = c.owned ? ownerRect : work;
    // Centred to the pixel (halves round down), and inside the work area.
    EXPECT_LE(std::abs((g_seen.left + g_seen.right) - (around.left + around.right)), 1);
    EXPECT_LE(std::abs((g_seen.top + g_seen.bottom) - (around.top + around.bottom)), 1);
    EXPECT_GE(g_seen.left, work.left);
    EXPECT_GE(g_seen.top, work.top);
  }
  DestroyWindow(owner);
}

}  // namespace
