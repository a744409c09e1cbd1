// CPropertySheet and CPropertyPage: modal sheets whose pages exchange their
// data when they become current and when they are left, OK and Apply going
// through OnApply, Cancel through OnReset, a page with invalid data keeping
// the focus, Enter in a page closing the sheet, and pages changed while the
// sheet is shown. The owner answers at idle time, as a person would.
#include <afxdlgs.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <internal/user/testinput.h>
#include <internal/user/userscript.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Resource ids: the two page templates, the sheet's caption string ("Widget"), and a tab caption
// given to the size page that replaces its template's caption.
constexpr UINT kNamePage = 300, kSizePage = 301, kCaption = 302, kSizeTab = 303;
// Edit controls inside the name and size page templates.
constexpr int kNameEdit = 310, kWidthEdit = 311;

// A function-local static, so the log exists before any fixture object touches it; SetUp empties
// it for each test.
std::vector<std::string>& calls() {
  static std::vector<std::string> list;
  return list;
}

// Supplies the application object; SetUp points its main window at the owner, so the sheet's owner
// is the main window.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("Property sheet test") {}
};

// The sheet's owner runs one step each time the sheet's loop goes idle.
class OwnerWnd : public CWnd {
 public:
  // A visible top-level popup with no parent or owner, so it can own the sheet.
  BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr, nullptr); }
  // Each step runs once, in order, on successive idle notifications.
  std::vector<std::function<void(HWND)>> m_steps;

 protected:
  // A modal loop sends WM_ENTERIDLE to its owner with the dialog's handle in lParam; the step is
  // taken off the queue before it runs, so a step that causes a nested idle (a message box, for
  // instance) lets the next step run instead of itself again. With no steps left the message gets
  // the default handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENTERIDLE && !m_steps.empty()) {
      auto step = m_steps.front();
      m_steps.erase(m_steps.begin());
      step(reinterpret_cast<HWND>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Each hook logs and then defers to the base, so the base still decides whether leaving or
// applying succeeds.
class NamePage : public CPropertyPage {
 public:
  NamePage() : CPropertyPage(kNamePage) {}
  CString m_name = "Anna";
  BOOL OnSetActive() override {
    calls().push_back("name active");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    calls().push_back("name left");
    return CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    calls().push_back("name applied");
    return CPropertyPage::OnApply();
  }
  // Logs only and does no data exchange, which is why Cancel leaves m_name at its last stored
  // value.
  void OnReset() override { calls().push_back("name reset"); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kNameEdit, m_name); }
};

// Its tab shows the kSizeTab string instead of the template caption, and its width must stay
// within 1 to 100, which the invalid-data test relies on.
class SizePage : public CPropertyPage {
 public:
  SizePage() : CPropertyPage(kSizePage, kSizeTab) {}
  int m_width = 10;
  BOOL OnSetActive() override {
    calls().push_back("size active");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    calls().push_back("size left");
    return CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    calls().push_back("size applied");
    return CPropertyPage::OnApply();
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kWidthEdit, m_width);
    DDV_MinMaxInt(pDX, m_width, 1, 100);
  }
};

class PropertySheets : public ::testing::Test {
 protected:
  // Message box answers and log are reset so answers queued by one test cannot answer another; the
  // owner is made before Construct names it, and the name page is added first, so it is index 0.
  void SetUp() override {
    calls().clear();
    win32::script::clearMessageBoxAnswers();
    win32::script::clearMessageBoxLog();
    ASSERT_TRUE(owner.Make());
    app.m_pMainWnd = &owner;
    sheet.Construct(kCaption, &owner);
    sheet.AddPage(&name);
    sheet.AddPage(&size);
  }
  // Destroying the owner and pumping handles leftover messages before the next test builds its
  // windows.
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    owner.DestroyWindow();
    win32::input::pumpMessages();
  }
  // BM_CLICK makes the button notify its parent as a real click would, and SendMessage returns
  // only after that handling is done.
  static void press(HWND window, int id) { ::SendMessageA(::GetDlgItem(window, id), BM_CLICK, 0, 0); }
  // Sets the edit's text directly, with no key events, so only a data exchange moves it into the
  // page's member.
  static void type(HWND page, int id, const char* text) { ::SetDlgItemTextA(page, id, text); }
  // Reads a tab's caption through TCM_GETITEMA into a 64-byte buffer.
  static std::string tabText(HWND tabs, int index) {
    char buffer[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    ::SendMessageA(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
    return buffer;
  }

  TestApp app;
  OwnerWnd owner;
  CPropertySheet sheet;
  NamePage name;
  SizePage size;
};

}  // namespace

// Expected order: leaving the name page for the size page, then OK leaving the size page, then
// each shown page's OnApply in page order.
TEST_F(PropertySheets, OkTakesEveryShownPagesData) {
  std::string caption, firstTab, secondTab;
  BOOL ownerEnabled = TRUE;
  owner.m_steps = {[&](HWND shown) {
    char text[64] = "";
    ::GetWindowTextA(shown, text, sizeof text);
    caption = text;
    firstTab = tabText(sheet.GetTabControl(), 0);
    secondTab = tabText(sheet.GetTabControl(), 1);
    ownerEnabled = owner.IsWindowEnabled();
    EXPECT_EQ(sheet.GetActivePage(), &name);
    type(name.m_hWnd, kNameEdit, "Berta");
    EXPECT_TRUE(sheet.SetActivePage(&size));
    type(size.m_hWnd, kWidthEdit, "42");
    press(shown, IDOK);
  }};
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(caption, "Widget");
  EXPECT_EQ(firstTab, "Name");        // the template's caption
  EXPECT_EQ(secondTab, "Dimensions");  // the page's own caption
  // Captured while the sheet was open: the owner is disabled during the modal loop and enabled
  // again once it ends.
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(name.m_name, "Berta");
  EXPECT_EQ(size.m_width, 42);
  EXPECT_EQ(name.m_hWnd, nullptr);  // the windows went with the sheet
  EXPECT_EQ(calls(), (std::vector<std::string>{"name active", "name left", "size active", "size left",
                                               "name applied", "size applied"}));
}

// Only the name page was ever shown, so only it is reset; the typed "Carla" never reaches m_name
// because no exchange into the member took place.
TEST_F(PropertySheets, CancelResetsThePagesAndKeepsTheirData) {
  owner.m_steps = {[&](HWND shown) {
    type(name.m_hWnd, kNameEdit, "Carla");
    press(shown, IDCANCEL);
  }};
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(name.m_name, "Anna");
  EXPECT_EQ(calls(), (std::vector<std::string>{"name active", "name reset"}));
}

TEST_F(PropertySheets, InvalidDataKeepsThePageCurrent) {
  // Two answers for two range prompts: one when switching back to page 0 fails, one when the first
  // OK fails; the log count at the end checks both appeared.
  win32::script::pushMessageBoxAnswer(IDOK);  // the range prompt
  win32::script::pushMessageBoxAnswer(IDOK);
  int activeAfterTab = -1;
  bool openAfterOk = false;
  owner.m_steps = {[&](HWND shown) {
    EXPECT_TRUE(sheet.SetActivePage(1));
    type(size.m_hWnd, kWidthEdit, "500");
    EXPECT_FALSE(sheet.SetActivePage(0));  // the width is out of range
    activeAfterTab = sheet.GetActiveIndex();
    press(shown, IDOK);
    // The failed OK left the sheet open with the size page still current.
    openAfterOk = ::IsWindow(shown) && sheet.GetActivePage() == &size;
    type(size.m_hWnd, kWidthEdit, "50");
    press(shown, IDOK);
  }};
  // Chooses the page shown first when the sheet opens.
  sheet.SetActivePage(0);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(activeAfterTab, 1);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(size.m_width, 50);
  EXPECT_EQ(win32::script::messageBoxLog().size(), 2u);
}

// VK_END puts the caret after "Anna", so the typed X is appended; Enter in the edit then acts as
// the sheet's OK.
TEST_F(PropertySheets, EnterInAPageClosesTheSheetWithOk) {
  owner.m_steps = {[&](HWND) {
    ::SetFocus(::GetDlgItem(name.m_hWnd, kNameEdit));
    win32::input::keyPress(VK_END);
    win32::input::typeText("X");
    win32::input::keyPress(VK_RETURN);
  }};
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(name.m_name, "AnnaX");
}

// SetModified enables Apply; pressing it exchanges data and clears the modified flag, which
// disables Apply again, and the later Cancel does not undo the applied value.
TEST_F(PropertySheets, ApplyAndModifiedState) {
  bool applyEnabled = false, applyAfter = true;
  owner.m_steps = {[&](HWND shown) {
    name.SetModified();
    applyEnabled = ::IsWindowEnabled(::GetDlgItem(shown, ID_APPLY_NOW));
    type(name.m_hWnd, kNameEdit, "Dora");
    press(shown, ID_APPLY_NOW);
    applyAfter = ::IsWindowEnabled(::GetDlgItem(shown, ID_APPLY_NOW));
    EXPECT_EQ(name.m_name, "Dora");  // applied, still open
    EXPECT_FALSE(name.IsModified());
    press(shown, IDCANCEL);
  }};
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(applyEnabled);
  EXPECT_FALSE(applyAfter);
  EXPECT_EQ(name.m_name, "Dora");
}

// A page added while shown gets a tab and can be made current; removing that current page leaves
// another page active rather than none.
TEST_F(PropertySheets, PagesAddedAndRemovedWhileShown) {
  NamePage extra;
  owner.m_steps = {[&](HWND shown) {
    sheet.AddPage(&extra);
    EXPECT_EQ(TabCtrl_GetItemCount(sheet.GetTabControl()), 3);
    EXPECT_TRUE(sheet.SetActivePage(&extra));
    EXPECT_EQ(sheet.GetActivePage(), &extra);
    sheet.RemovePage(&extra);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(TabCtrl_GetItemCount(sheet.GetTabControl()), 2);
    EXPECT_NE(sheet.GetActivePage(), nullptr);
    press(shown, IDCANCEL);
  }};
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
