// Services of the application object: busy nesting, the application name,
// the owner window, window placement in the INI file, RTF picture names.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <internal/user/userscript.h>
#include <windows.h>

#include <filesystem>

#include "KyAppContext.h"
#include "KyAppServices.h"
#include "KyFunctionData.h"
#include "KyPanel.h"
#include "KyRTFFileNames.h"
#include "KyWinClientApp.h"
#include "KyWindowPlacement.h"
#include "testapp.h"

namespace {

namespace fs = std::filesystem;

// Gives a panel a window, a kind and dialog base units without any function data, for the owner
// and placement tests.
struct TestPanel : KyPanel {
  TestPanel(HWND hWnd, int kind, int unitX, int unitY) : KyPanel(nullptr) {
    m_hWnd = hWnd;
    m_iKind = kind;
    m_iBaseUnitX = unitX;
    m_iBaseUnitY = unitY;
  }
};

class AppServices : public ::testing::Test {
 protected:
  // Each test gets a fresh INI file holding a Settings section, an application that reads it, an
  // application context and an unparented main window.
  void SetUp() override {
    kytest::writeFile(ini_, "[Settings]\n");
    app_ = std::make_unique<kytest::TestClientApp>("Services", ini_);
    app_->CreateContext();
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr,
                               nullptr));
  }
  // The window is destroyed before the context ends, and the context ends before the application
  // goes.
  void TearDown() override {
    main_.DestroyWindow();
    app_->EndContext();
    app_.reset();
  }
  kytest::ScratchDir dir_;
  // ini_ is declared after dir_, so the scratch directory exists when the path is built from it.
  fs::path ini_ = dir_.path() / "APP.INI";
  std::unique_ptr<kytest::TestClientApp> app_;
  CWnd main_;
};

// Disabling nests: two disables need two enables before the window accepts input again.
TEST_F(AppServices, NestedDisablingEnablesWithTheLastUndo) {
  app_->m_pMainWnd = &main_;
  app_->DisableMainWnd();
  app_->DisableMainWnd();
  app_->EnableMainWnd();
  EXPECT_FALSE(main_.IsWindowEnabled());
  app_->EnableMainWnd();
  EXPECT_TRUE(main_.IsWindowEnabled());
  EXPECT_EQ(hKyGetMainHandle(), main_.m_hWnd);
  app_->m_pMainWnd = nullptr;
  app_->DisableMainWnd();  // no main window: only the count changes
  app_->EnableMainWnd();
}

// Overwriting the source after SetAppName shows that the application keeps its own copy of the
// name.
TEST_F(AppServices, AppNameIsACopyAndOwnerFallsBackInOrder) {
  {
    std::string temporary = "Payroll";
    app_->SetAppName(temporary.c_str());
    temporary = "overwritten";
  }
  EXPECT_STREQ(app_->m_pszAppName, "Payroll");

  // The owner falls back in order. With nothing set it is null. Then comes the main window, then
  // m_pOwnerWindow ahead of the main window, then the active panel's window ahead of both.
  EXPECT_EQ(app_->GetOwnerWindow(), nullptr);
  app_->m_pMainWnd = &main_;
  EXPECT_EQ(app_->GetOwnerWindow(), &main_);
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
  app_->m_pOwnerWindow = &other;
  EXPECT_EQ(app_->GetOwnerWindow(), &other);
  TestPanel panel(main_.m_hWnd, 0, 0, 0);
  app_->m_pActivePanel = &panel;
  // The result is compared by handle, because the panel supplies only its window handle.
  EXPECT_EQ(app_->GetOwnerWindow()->m_hWnd, main_.m_hWnd);
  app_->m_pActivePanel = nullptr;
  app_->m_pOwnerWindow = nullptr;
  app_->m_pMainWnd = nullptr;
  other.DestroyWindow();
}

TEST_F(AppServices, PlacementRoundTripsThroughTheIniFile) {
  // A section that was never written restores nothing and answers 0.
  EXPECT_EQ(KyRestoreWindowPos(main_.m_hWnd, "Window Placement", "NEVERSAVED", nullptr), 0);
  main_.MoveWindow(30, 40, 300, 200);
  KySaveWindowPos(main_.m_hWnd, "Window Placement", "ORDERS", nullptr);
  // The section name is the key, a colon and the placement name. Right is 30 + 300 = 330, and a
  // window that is not maximised stores "False".
  EXPECT_EQ(GetPrivateProfileIntA("ORDERS:Window Placement", "Right", -1, ini_.c_str()), 330);
  char maximized[16] = {};
  GetPrivateProfileStringA("ORDERS:Window Placement", "Maximized", "", maximized, sizeof maximized, ini_.c_str());
  EXPECT_STREQ(maximized, "False");

  main_.MoveWindow(0, 0, 100, 100);
  // Restoring answers 1 and brings back left 30, top 40, right 330 and bottom 40 + 200 = 240.
  EXPECT_EQ(KyRestoreWindowPos(main_.m_hWnd, "Window Placement", "ORDERS", nullptr), 1);
  CRect r;
  main_.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(30, 40, 330, 240));
}

TEST_F(AppServices, PanelsKeepTheirOwnDialogUnits) {
  int sx = LOWORD(GetDialogBaseUnits()), sy = HIWORD(GetDialogBaseUnits());
  // Stored by a panel laid out with twice the system's units: restored at half.
  WritePrivateProfileStringA("P:Window Placement", "Left", "0", ini_.c_str());
  WritePrivateProfileStringA("P:Window Placement", "Top", "80", ini_.c_str());
  WritePrivateProfileStringA("P:Window Placement", "Right", "400", ini_.c_str());
  WritePrivateProfileStringA("P:Window Placement", "Bottom", "320", ini_.c_str());
  // Stored values are scaled by the system's units over the panel's units: top 80 becomes 40,
  // right 400 becomes 200 and bottom 320 becomes 160.
  TestPanel panel(main_.m_hWnd, 0, 2 * sx, 2 * sy);
  ASSERT_EQ(KyRestoreWindowPos(main_.m_hWnd, "Window Placement", "P", &panel), 1);
  CRect r;
  main_.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 40, 200, 160));  // 0 stays 0

  // An MDI-child panel writes no "Maximized".
  TestPanel child(main_.m_hWnd, 1, 0, 0);
  KySaveWindowPos(main_.m_hWnd, "Window Placement", "CHILD", &child);
  char value[16] = {};
  GetPrivateProfileStringA("CHILD:Window Placement", "Maximized", "none", value, sizeof value, ini_.c_str());
  EXPECT_STREQ(value, "none");
}

TEST_F(AppServices, FixedSizeWindowsIgnoreAStoredOtherSize) {
  CWnd fixed;
  // The style has no sizing border, so the window counts as fixed-size. The stored right and
  // bottom of 500 describe another size than 120 by 80, so restore answers 0.
  ASSERT_TRUE(fixed.CreateEx(0, AfxRegisterWndClass(0), "Fixed", WS_OVERLAPPED | WS_CAPTION, 0, 0, 120, 80, nullptr,
                             nullptr));
  WritePrivateProfileStringA("F:Window Placement", "Right", "500", ini_.c_str());
  WritePrivateProfileStringA("F:Window Placement", "Bottom", "500", ini_.c_str());
  EXPECT_EQ(KyRestoreWindowPos(fixed.m_hWnd, "Window Placement", "F", nullptr), 0);
  fixed.DestroyWindow();
}

// A panel of a function that keeps its placement (or not).
struct PlacedPanel : KyPanel {
  // m_fRestore decides whether saving the maximised state writes to this panel's section.
  PlacedPanel(KyFunctionData* pFunction, int kind, int fKeeps) : KyPanel(pFunction) {
    m_iKind = kind;
    m_fRestore = fKeeps;
  }
};

TEST_F(AppServices, TheMainWindowsMdiPartsAndTheMaximisedStateOfItsChildren) {
  BOOL fMaximized = TRUE;
  // A plain CWnd as the main window is no MDI frame, so each MDI query answers null and the
  // maximised flag is cleared.
  app_->m_pMainWnd = &main_;  // no MDI frame
  EXPECT_EQ(KyGetMDIFrame(), nullptr);
  EXPECT_EQ(KyGetMDIClient(), nullptr);
  EXPECT_EQ(KyGetActiveMDIChild(&fMaximized), nullptr);
  EXPECT_FALSE(fMaximized);

  // MFC frame windows delete themselves when destroyed, so neither the frame nor its child is
  // deleted here.
  auto* pFrame = new CMDIFrameWnd;
  ASSERT_TRUE(pFrame->Create(nullptr, "Frame"));
  app_->m_pMainWnd = pFrame;
  EXPECT_EQ(KyGetMDIFrame(), pFrame);
  ASSERT_NE(KyGetMDIClient(), nullptr);
  EXPECT_EQ(KyGetMDIClient()->m_hWnd, pFrame->m_hWndMDIClient);
  auto* pChild = new CMDIChildWnd;
  ASSERT_TRUE(pChild->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                             pFrame));
  EXPECT_EQ(KyGetActiveMDIChild(&fMaximized), pChild);
  EXPECT_FALSE(fMaximized);

  KyFunctionData orders(nullptr, "", "ORDERS", "Orders", 721, 0), items(nullptr, "", "ITEMS", "Items", 721, 0),
      notes(nullptr, "", "NOTES", "Notes", 721, 0);
  PlacedPanel child(&orders, 1, 1), keeps(&items, 0, 1), forgets(&notes, 0, 0);
  // Saving the maximised state reaches the open panels through m_OpenPanels, so the three panels
  // are listed there.
  for (KyPanel* pPanel : {&child, &keeps, &forgets}) app_->m_OpenPanels.AddTail(pPanel);
  auto stored = [&](const char* pszSection) {
    char value[16] = {};
    GetPrivateProfileStringA(pszSection, "Maximized", "none", value, sizeof value, ini_.c_str());
    return std::string(value);
  };

  KySaveWindowMaximized(&child, 2);  // not maximised: mode 2 does nothing
  KySaveWindowMaximized(&child, 0);  // "False" is what an absent key means: nothing to write
  EXPECT_EQ(stored("ORDERS:Window Placement"), "none");

  pFrame->MDIMaximize(pChild);
  EXPECT_EQ(KyGetActiveMDIChild(&fMaximized), pChild);
  EXPECT_TRUE(fMaximized);
  KySaveWindowMaximized(&keeps, 2);  // not an MDI child
  KySaveWindowMaximized(&child, 1);  // no such mode
  KySaveWindowMaximized(&child, 0);  // maximised: mode 0 does nothing
  EXPECT_EQ(stored("ITEMS:Window Placement"), "none");
  // Mode 2 writes "True" only when it is called for an MDI-child panel whose child is maximised.
  // It writes to ORDERS and ITEMS, which keep their placement, and not to NOTES.
  KySaveWindowMaximized(&child, 2);
  EXPECT_EQ(stored("ORDERS:Window Placement"), "True");
  EXPECT_EQ(stored("ITEMS:Window Placement"), "True");
  EXPECT_EQ(stored("NOTES:Window Placement"), "none");

  pFrame->MDIRestore(pChild);
  // With "True" stored and the child restored, mode 0 writes "False" to the same two sections.
  KySaveWindowMaximized(&child, 0);
  EXPECT_EQ(stored("ORDERS:Window Placement"), "False");
  EXPECT_EQ(stored("ITEMS:Window Placement"), "False");
  EXPECT_EQ(stored("NOTES:Window Placement"), "none");

  // The list is emptied before the stack panels it points to go out of scope.
  app_->m_OpenPanels.RemoveAll();
  app_->m_pMainWnd = nullptr;
  pFrame->DestroyWindow();
}

TEST_F(AppServices, PrinterOrientationGoesIntoTheChosenPrintersSettings) {
  // Nothing chosen yet: the default printer is taken, then turned.
  KySetPrinterOrientation(DMORIENT_LANDSCAPE);
  ASSERT_NE(app_->m_hDevMode, nullptr);
  auto* pDefault = static_cast<DEVMODEA*>(GlobalLock(app_->m_hDevMode));
  // Expects the default printer of the test environment to be named "PDF".
  EXPECT_STREQ(reinterpret_cast<const char*>(pDefault->dmDeviceName), "PDF");
  EXPECT_EQ(pDefault->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(app_->m_hDevMode);
  // The blocks made for the default printer are freed before the test installs its own.
  GlobalFree(app_->m_hDevMode);
  GlobalFree(app_->m_hDevNames);

  // A printer chosen earlier (its blocks belong to the application).
  app_->m_hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  // Only DM_COPIES is set, with 2 copies, so the checks below show that orientation is added to
  // the fields and leaves the copies alone.
  app_->m_hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  auto* pMode = static_cast<DEVMODEA*>(GlobalLock(app_->m_hDevMode));
  pMode->dmSize = sizeof(DEVMODEA);
  pMode->dmFields = DM_COPIES;
  pMode->dmCopies = 2;
  GlobalUnlock(app_->m_hDevMode);

  KySetPrinterOrientation(DMORIENT_LANDSCAPE);
  pMode = static_cast<DEVMODEA*>(GlobalLock(app_->m_hDevMode));
  EXPECT_EQ(pMode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(pMode->dmFields, static_cast<DWORD>(DM_COPIES | DM_ORIENTATION));
  EXPECT_EQ(pMode->dmCopies, 2);
  GlobalUnlock(app_->m_hDevMode);
}

TEST(RTFFileNames, PicturesGetTheirExtensionBesideTheReport) {
  struct Case {
    const char* picture;
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\pics\\logo.ico", "C:/out", "C:\\out\\logo.ICO"},
      {"logo.Ico", "", "logo.ICO"},
      {"photo.jpeg", "out", "out\\photo.BMP"},
      {"C:\\my.pics\\photo", "out", "out\\photo.BMP"},  // a dot in a directory is no extension
      {"", "C:/out", "C:/out"},                        // nothing to add: unchanged
  };
  // The extension check ignores case ("logo.Ico" gives ".ICO"). Slashes become backslashes only
  // when a name is added, so the empty picture leaves "C:/out" as it was.
  for (const auto& c : cases) {
    KyString path(c.path);
    KyRTFFileNames::Complete(c.picture, path);
    EXPECT_STREQ(path, c.expected) << c.picture;
  }
}

// 2 is VER_PLATFORM_WIN32_NT.
TEST(Platform, IsWindowsNT) { EXPECT_EQ(KyGetPlatformId(), 2); }

}  // namespace
