// The test bench with our registered controls, used as a person would:
// opened from a control and from the browse dialog, its tree of the
// control's type information, the information line, stubs copied into the
// script, scripts run and restarted, members executed from the context
// menu, user mode told to the control as an ambient property, the
// property sheets re-creating the control (or not), the state saved by the
// control's own pages, events in the tracer, menu states, the window
// placement in the profile, and a picture of it. Modal windows are
// answered from a timer, as a person at the screen would.
#include <internal/user/snapshot.h>
#include <internal/user/testinput.h>
#include <internal/user/userscript.h>
#include <prsht.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "AxModule.h"
#include "KyActXTester.h"
#include "KyActXTesterViews.h"
#include "KyActiveXBrowseDlg.h"
#include "KyActiveXControl.h"
#include "KyActiveXEventLog.h"
#include "KyComInfo.h"
#include "KyPropSheet.h"
#include "KyScriptStub.h"
#include "axhostfixture.h"
#include "axres.h"

namespace input = win32::input;

namespace {

// Steps run from a timer while a modal window is up: each answers whether
// it found its window and acted.
std::deque<std::function<bool()>>& steps() {
  // A function-local static, so the timer callback can reach the queue without a fixture; the
  // fixture empties it at set-up and tear-down.
  static std::deque<std::function<bool()>> pending;
  return pending;
}

// Timer callback: it kills its own timer once the queue is empty; otherwise it runs the front
// step.
void CALLBACK runSteps(HWND, UINT, UINT_PTR id, DWORD) {
  if (steps().empty()) {
    KillTimer(nullptr, id);
    return;
  }
  // Taken off before it runs: a step that opens a modal window lets the
  // next steps run from the same timer inside it.
  std::function<bool()> step = std::move(steps().front());
  steps().pop_front();
  // A step that did not find its window yet goes back to the front and is tried on the next tick;
  // a step that returns true is dropped.
  if (!step()) steps().push_front(std::move(step));
}

// Matches the caption exactly and treats a hidden window as not found, so steps wait until their
// window is actually shown.
HWND visibleWindow(const std::string& caption) {
  HWND found = FindWindowA(nullptr, caption.c_str());
  return found && IsWindowVisible(found) ? found : nullptr;
}

// BM_CLICK makes the button send its command, as a mouse click would.
void press(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Window text truncated to at most 511 characters.
std::string text(HWND window) {
  char buffer[512] = "";
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

// A CCmdUI that records what an update handler set instead of changing a menu; checked stays -1
// when the handler never set it.
struct RecordingCmdUI : CCmdUI {
  BOOL enabled = TRUE;
  int checked = -1;
  std::string shown;
  void Enable(BOOL bOn) override {
    enabled = bOn;
    // Marks that a handler answered; DoUpdate checks this flag before disabling commands that have
    // no handler.
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck) override { checked = nCheck; }
  // A radio mark is recorded as checked 1 or 0, like a check mark.
  void SetRadio(BOOL bOn) override { checked = bOn ? 1 : 0; }
  void SetText(LPCSTR lpszText) override { shown = lpszText; }
};

class App : public CWinApp {
 public:
  App() : CWinApp("Bench test") {}
};

// Fixture for the test bench. The profile file lies in the scratch directory, so each test starts
// with an empty profile, and the step queue is emptied at both ends.
class Bench : public AxHostFixture {
 protected:
  void SetUp() override {
    AxHostFixture::SetUp();
    profile_ = dir_ / "BENCH.INI";
    // The application reads and writes window placement and the script language through this
    // profile.
    app_.m_pszProfileName = strdup(profile_.c_str());
    win32::script::clearMessageBoxLog();
    steps().clear();
  }
  void TearDown() override {
    while (!KyActXTester::Benches().empty()) KyActXTester::Benches().back()->DestroyWindow();
    // Handles messages posted while the windows closed, before the host goes.
    input::pumpMessages();
    steps().clear();
    AxHostFixture::TearDown();
  }
  // Opens a bench the way the browse list does, from a row of display name and ProgID. Messages
  // are pumped so the bench's windows are laid out before the test reads them.
  KyActXTester* open(const char* progId = KYGAUGE_PROGID, const char* scriptName = "Gauge1",
                     const char* displayName = "Ky Gauge") {
    const KyActiveXInfoImpl row(displayName, progId, TRUE);
    KyActXTester* bench = KyActXTester::Open(row, scriptName);
    input::pumpMessages();
    return bench;
  }
  // Sends the command straight to the bench and pumps, so effects of any posted messages are in
  // place on return.
  static void command(KyActXTester* bench, UINT id) {
    bench->SendMessage(WM_COMMAND, id);
    input::pumpMessages();
  }
  // Runs the bench's update handler for one command into a recording CCmdUI. TRUE makes DoUpdate
  // disable a command that has no handler, and a menu lets handlers set texts.
  static RecordingCmdUI update(KyActXTester* bench, UINT id, CMenu* menu = nullptr) {
    RecordingCmdUI ui;
    ui.m_nID = id;
    ui.m_pMenu = menu;
    ui.DoUpdate(bench, TRUE);
    return ui;
  }
  // The tree item of a path of labels below the root ("Methods", "Step").
  static HTREEITEM item(KyActXTester* bench, std::vector<std::string> path) {
    CTreeCtrl& tree = bench->GetTreeView()->GetTreeCtrl();
    HTREEITEM at = tree.GetRootItem();
    for (const std::string& label : path) {
      HTREEITEM child = tree.GetChildItem(at);
      while (child && std::string(tree.GetItemText(child)) != label) child = tree.GetNextSiblingItem(child);
      if (!child) return nullptr;
      at = child;
    }
    return at;
  }
  // Labels of the direct children only, in tree order.
  static std::vector<std::string> labels(KyActXTester* bench, HTREEITEM parent) {
    CTreeCtrl& tree = bench->GetTreeView()->GetTreeCtrl();
    std::vector<std::string> got;
    for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i))
      got.push_back(static_cast<const char*>(tree.GetItemText(i)));
    return got;
  }
  static std::string script(KyActXTester* bench) { return text(bench->GetScriptView()->m_hWnd); }
  static void setScript(KyActXTester* bench, const char* code) { bench->GetScriptView()->SetWindowText(code); }
  // Also returns "<refused>" when the bench has no control loaded.
  static std::string property(KyActXTester* bench, const char* name) {
    CString value;
    return bench->GetControl() && bench->GetControl()->GetProperty(name, value) ? std::string(value) : "<refused>";
  }
  static std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const auto& record : win32::script::messageBoxLog()) texts.push_back(record.text);
    return texts;
  }
  // Runs the steps while `modal` shows its window.
  static void whileModal(std::deque<std::function<bool()>> pending, const std::function<void()>& modal) {
    steps() = std::move(pending);
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, runSteps);
    modal();
    KillTimer(nullptr, timer);
  }
  // Reads an ambient property the way the control does: through its client site.
  static VARIANT ambient(KyActXTester* bench, DISPID dispid) {
    VARIANT value;
    VariantInit(&value);
    IOleObject* object = nullptr;
    // Follows the control's IOleObject to its client site and that site's IDispatch, then reads
    // the ambient DISPID as a property get with no arguments; each interface is released before
    // the value is returned.
    IUnknown* control = bench->GetControl()->GetControlUnknown();
    EXPECT_EQ(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
    IOleClientSite* site = nullptr;
    EXPECT_EQ(object->GetClientSite(&site), S_OK);
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(site->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    DISPPARAMS none{};
    EXPECT_EQ(dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
    dispatch->Release();
    site->Release();
    object->Release();
    return value;
  }

  App app_;
  std::string profile_;
};

TEST_F(Bench, OpensOnTheControlWithItsTreeAndTitle) {
  // Opened without a script name.
  KyActXTester* bench = open(KYGAUGE_PROGID, nullptr);
  ASSERT_NE(bench, nullptr);
  ASSERT_NE(bench->GetControl(), nullptr);
  EXPECT_EQ(KyActXTester::Benches(), std::vector<KyActXTester*>{bench});
  const std::string name = bench->GetControl()->GetName();
  ASSERT_FALSE(name.empty());
  // The title is "Testing - " followed by the control's name.
  EXPECT_EQ(text(bench->m_hWnd), "Testing - " + name);
  // Without a script name the control is its name followed by "1".
  EXPECT_EQ(std::string(bench->GetScriptName()), name + "1");
  // VBScript is the language when the profile names none, as in this fresh profile.
  EXPECT_EQ(std::string(bench->GetLanguage()), "VBScript");
  CTreeCtrl& tree = bench->GetTreeView()->GetTreeCtrl();
  HTREEITEM root = tree.GetRootItem();
  EXPECT_EQ(std::string(tree.GetItemText(root)), "Ky Gauge");
  // The root is shown expanded, with its three groups below it.
  EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(labels(bench, root), (std::vector<std::string>{"Properties", "Methods", "Events"}));
  // Each group sorted by name; a property that is read and written once.
  EXPECT_EQ(labels(bench, item(bench, {"Properties"})),
            (std::vector<std::string>{"BackColor", "Caption", "Count", "Enabled", "Font", "Shape", "Value"}));
  EXPECT_EQ(labels(bench, item(bench, {"Methods"})), (std::vector<std::string>{"AboutBox", "Step"}));
  // A method's parameters are its children in the tree, and an event's parameters likewise.
  EXPECT_EQ(labels(bench, item(bench, {"Methods", "Step"})), std::vector<std::string>{"By"});
  EXPECT_EQ(labels(bench, item(bench, {"Events"})), (std::vector<std::string>{"Changed", "Click", "Reset"}));
  EXPECT_EQ(labels(bench, item(bench, {"Events", "Changed"})), std::vector<std::string>{"Value"});
  const struct {
    std::vector<std::string> path;
    int image, selected;
  } images[] = {{{}, 8, 8},
                {{"Properties"}, 0, 0},
                {{"Properties", "Caption"}, 4, 5},
                {{"Methods", "Step"}, 6, 7},
                {{"Methods", "Step", "By"}, 12, 12},
                {{"Events", "Click"}, 2, 3}};
  // Each kind has its own normal and selected image: groups 0, events 2 and 3, properties 4 and 5,
  // methods 6 and 7, the root 8, and parameters 12.
  for (const auto& c : images) {
    int image = -1, selected = -1;
    // item() with an empty path gives the root.
    ASSERT_TRUE(tree.GetItemImage(item(bench, c.path), image, selected)) << c.path.size();
    EXPECT_EQ(image, c.image) << (c.path.empty() ? "root" : c.path.back());
    EXPECT_EQ(selected, c.selected) << (c.path.empty() ? "root" : c.path.back());
  }
  // The image list holds 13 images, indices 0 to 12.
  EXPECT_EQ(ImageList_GetImageCount(tree.GetImageList(TVSIL_NORMAL)), 13);
}

TEST_F(Bench, TheControlStaysTwentyPixelsInsideItsViewWhenResized) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  // The bench is resized to three sizes, growing and then shrinking.
  for (const SIZE size : {SIZE{640, 480}, SIZE{800, 700}, SIZE{500, 420}}) {
    bench->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    input::pumpMessages();
    CRect view, control;
    bench->GetControlView()->GetClientRect(&view);
    bench->GetControl()->GetWindowRect(&control);
    // Converts the control's screen rectangle to the view's client coordinates, the space of the
    // view rectangle it is compared with.
    bench->GetControlView()->ScreenToClient(&control);
    // The control must fill the view's client area less kMargin on every side.
    view.DeflateRect(KyActiveXControlView::kMargin, KyActiveXControlView::kMargin);
    EXPECT_EQ(control, view) << size.cx << "x" << size.cy;
    // The script keeps at least 20 pixels below it.
    CRect script;
    bench->GetScriptView()->GetWindowRect(&script);
    // The script view stays at least 20 pixels high at every size.
    EXPECT_GE(script.Height(), 20) << size.cx << "x" << size.cy;
  }
}

TEST_F(Bench, ASelectedMemberShowsItsNameAndDescription) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  const struct {
    std::vector<std::string> path;
    const char* line;
  } cases[] = {
      {{"Methods", "Step"}, "Step - Moves the value"},
      {{"Properties", "Caption"}, "Caption - The text shown"},
      {{"Properties", "Value"}, "Value"},  // no description of its own
      {{"Events"}, "Events"},
  };
  for (const auto& c : cases) {
    // Selecting an item sets the information line to the name, " - " and the description, or to
    // the name alone when there is no description.
    ASSERT_TRUE(bench->GetTreeView()->GetTreeCtrl().SelectItem(item(bench, c.path)));
    EXPECT_EQ(text(bench->GetInfoView()->m_hWnd), c.line);
  }
}

TEST_F(Bench, CopyToScriptAppendsTheStubOfTheSelectedMember) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  const struct {
    UINT language;
    std::vector<std::string> path;
    const char* stub;
  } cases[] = {
      {ID_AX_JSCRIPT, {"Properties", "Caption"}, "Gauge1.Caption = \"Value\"\r\n"},
      {ID_AX_JSCRIPT, {"Properties", "Value"}, "Gauge1.Value = nValue\r\n"},
      {ID_AX_JSCRIPT, {"Methods", "Step"}, "Gauge1.Step( By)\r\n"},
      {ID_AX_VBSCRIPT, {"Methods", "Step"}, "Gauge1.Step By\r\n"},
      {ID_AX_JSCRIPT, {"Methods", "AboutBox"}, "Gauge1.AboutBox()\r\n"},
      {ID_AX_VBSCRIPT, {"Methods", "AboutBox"}, "Gauge1.AboutBox\r\n"},
      {ID_AX_JSCRIPT, {"Events", "Changed"}, "function Gauge1_Changed(Value) {\r\n// Changed\r\n}\r\n"},
      {ID_AX_VBSCRIPT, {"Events", "Click"}, "Sub Gauge1_Click()\r\n'Click\r\nEnd Sub\r\n"},
      {ID_AX_JSCRIPT, {"Events"}, ""},             // a group has no stub
      {ID_AX_JSCRIPT, {"Methods", "Step", "By"}, ""},  // nor has a parameter
  };
  for (const auto& c : cases) {
    // Each case starts from the same marker line, so the check sees the marker followed by exactly
    // one stub, which shows the stub is appended.
    setScript(bench, "// mine\r\n");
    // The language is chosen first, because stubs differ: Step gives "Gauge1.Step( By)" in JScript
    // and "Gauge1.Step By" in VBScript.
    command(bench, c.language);
    ASSERT_TRUE(bench->GetTreeView()->GetTreeCtrl().SelectItem(item(bench, c.path)));
    command(bench, ID_AX_COPY_TO_SCRIPT);
    // Caption's stub gets a quoted "Value" and Value's stub gets nValue. Events become handler
    // functions with their parameters and a comment line; groups and parameters add nothing.
    EXPECT_EQ(script(bench), std::string("// mine\r\n") + c.stub) << c.path.back();
  }
  // A double click on a member does the same.
  setScript(bench, "");
  const HTREEITEM value = item(bench, {"Properties", "Value"});
  CTreeCtrl& tree = bench->GetTreeView()->GetTreeCtrl();
  // Scrolled into view, so the item's rectangle lies on screen.
  tree.EnsureVisible(value);
  RECT r{};
  // TRUE asks for the rectangle of the item's text only.
  ASSERT_TRUE(tree.GetItemRect(value, &r, TRUE));
  // A double click on the Value property appends its stub, just as Copy to Script does.
  input::doubleClick(tree.m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  input::pumpMessages();
  EXPECT_EQ(script(bench), "Gauge1.Value = nValue\r\n");
}

TEST_F(Bench, TheRunTextAndTheGlobalDirective) {
  const struct {
    const char* script;
    const char* run;
    bool global;
  } cases[] = {
      {"", "", false},
      {"x = 1", "x = 1\r\n", false},
      {"@set @x = 1", "@set @x = 1", false},  // no CR LF after a text that begins with "@"
      {"#Global\r\nvar g;", "#Global\r\nvar g;\r\n", true},
      {"#gLOBAL", "#gLOBAL\r\n", true},
      {"#Glob", "#Glob\r\n", false},
  };
  for (const auto& c : cases) {
    // Non-empty text gets CR LF added unless it begins with "@"; empty text stays empty.
    EXPECT_EQ(std::string(ax::ScriptRunText(c.script)), c.run) << c.script;
    // A first line of "#Global" in any case makes a script global; a shorter word such as "#Glob"
    // does not.
    EXPECT_EQ(ax::IsGlobalScript(ax::ScriptRunText(c.script)) != FALSE, c.global) << c.script;
  }
}

TEST_F(Bench, RunNamesTheControlAndRestartBeginsAgain) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  // With JScript chosen, the two language items report checked 1 and 0.
  command(bench, ID_AX_JSCRIPT);
  EXPECT_EQ(std::string(bench->GetLanguage()), "JScript");
  EXPECT_EQ(update(bench, ID_AX_JSCRIPT).checked, 1);
  EXPECT_EQ(update(bench, ID_AX_VBSCRIPT).checked, 0);
  // The engine keeps its variables between runs until it is restarted.
  setScript(bench, "var n = (typeof n == 'undefined') ? 1 : n + 1; Gauge1.Value = n * 10;");
  // The first run finds n undefined, so n is 1 and Value is 10; the second gives n = 2 and Value
  // 20. Restart drops the engine and runs the script again, so n starts at 1 and Value is 10
  // again.
  command(bench, ID_AX_RUN);
  EXPECT_EQ(property(bench, "Value"), "10");
  command(bench, ID_AX_RUN);
  EXPECT_EQ(property(bench, "Value"), "20");
  command(bench, ID_AX_RESTART);
  EXPECT_EQ(property(bench, "Value"), "10");
  EXPECT_TRUE(messages().empty());
}

TEST_F(Bench, TheContextMenuActsOnTheItemUnderThePointer) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  command(bench, ID_AX_JSCRIPT);
  CTreeCtrl& tree = bench->GetTreeView()->GetTreeCtrl();
  const HTREEITEM about = item(bench, {"Methods", "AboutBox"});
  ASSERT_TRUE(tree.SelectItem(item(bench, {"Events", "Click"})));
  // An event cannot be executed; a method can.
  EXPECT_FALSE(update(bench, ID_AX_EXECUTE).enabled);
  tree.EnsureVisible(about);
  RECT r{};
  ASSERT_TRUE(tree.GetItemRect(about, &r, TRUE));
  // Queues the choice the next popup menu returns, so the right click both selects AboutBox and
  // runs Execute on it.
  input::pushMenuChoice(ID_AX_EXECUTE);
  input::click(tree.m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2, input::Button::right);
  input::pumpMessages();
  // The right click moved the selection to the item under the pointer.
  EXPECT_EQ(tree.GetSelectedItem(), about);
  EXPECT_TRUE(update(bench, ID_AX_EXECUTE).enabled);
  // "AboutBox()" ran: the control's About box was shown.
  ASSERT_EQ(messages().size(), 1u);
  // The About box's text names the control.
  EXPECT_NE(messages()[0].find(bench->GetControl()->GetName()), std::string::npos) << messages()[0];
  // A right click on no item keeps the selection and still opens the menu.
  // (Where a menu opens is told on stderr unless the run is quiet.)
  const char* quiet = std::getenv("KY_MESSAGEBOX_QUIET");
  // Saved, so the variable can be put back after stderr is captured.
  const std::string wasQuiet = quiet ? quiet : "";
  ::unsetenv("KY_MESSAGEBOX_QUIET");
  testing::internal::CaptureStderr();
  input::pushMenuChoice(ID_AX_COPY_TO_SCRIPT);
  setScript(bench, "");
  RECT client{};
  tree.GetClientRect(&client);
  input::click(tree.m_hWnd, 10, client.bottom - 5, input::Button::right);
  input::pumpMessages();
  EXPECT_EQ(tree.GetSelectedItem(), about);
  // Copy acted on the kept selection, AboutBox, as a JScript stub.
  EXPECT_EQ(script(bench), "Gauge1.AboutBox()\r\n");
  // From the keyboard the menu opens 5 pixels inside the tree's corner.
  tree.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.m_hWnd), MAKELPARAM(-1, -1));
  input::pumpMessages();
  const std::string told = testing::internal::GetCapturedStderr();
  // Restored only when it was set before.
  if (quiet) ::setenv("KY_MESSAGEBOX_QUIET", wasQuiet.c_str(), 1);
  // The expected point is 5,5 in the tree's client area, converted to screen coordinates as the
  // log line prints them.
  POINT corner{5, 5};
  ClientToScreen(tree.m_hWnd, &corner);
  EXPECT_NE(told.find("popup at " + std::to_string(corner.x) + "," + std::to_string(corner.y)), std::string::npos)
      << told;
}

TEST_F(Bench, UserModeIsTheAmbientPropertyTheControlReads) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  // Checked three times with a toggle after each: true, false, true shows that each
  // ID_AX_USER_MODE command flips both the ambient value and the menu check.
  const bool expected[] = {true, false, true};
  for (bool userMode : expected) {
    VARIANT value = ambient(bench, DISPID_AMBIENT_USERMODE);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal == VARIANT_TRUE, userMode);
    EXPECT_EQ(update(bench, ID_AX_USER_MODE).checked, userMode ? 1 : 0);
    command(bench, ID_AX_USER_MODE);
  }
  // The view answers the colours after the frame.
  const struct {
    DISPID dispid;
    int color;
  } colors[] = {{DISPID_AMBIENT_BACKCOLOR, COLOR_BTNFACE}, {DISPID_AMBIENT_FORECOLOR, COLOR_WINDOWTEXT}};
  for (const auto& c : colors) {
    // Colours come back as VT_I4 equal to the system colours COLOR_BTNFACE and COLOR_WINDOWTEXT.
    VARIANT value = ambient(bench, c.dispid);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(static_cast<COLORREF>(value.lVal), GetSysColor(c.color)) << c.dispid;
  }
}

TEST_F(Bench, PropertiesRecreateTheControlOnlyWhenSomethingChanged) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  // Caption of the bench's property sheet.
  const std::string caption = "ActiveX Control - " + std::string(bench->GetControl()->GetName());
  KyActiveXControl* before = bench->GetControl();
  // The first round cancels the sheet; the step returns false until the sheet is shown, so it
  // retries on later ticks.
  whileModal({[&] {
               HWND sheet = visibleWindow(caption);
               if (sheet) press(sheet, IDCANCEL);
               return sheet != nullptr;
             }},
             [&] { command(bench, ID_AX_PROPERTIES); });
  // An empty queue shows the step ran before the sheet closed.
  EXPECT_TRUE(steps().empty());
  // After Cancel, the same control object remains: it was not re-created.
  EXPECT_EQ(bench->GetControl(), before);
  whileModal({[&] {
               HWND sheet = visibleWindow(caption);
               if (!sheet) return false;
               HWND page = PropSheet_GetCurrentPageHwnd(sheet);
               // The property list is found by its control ID on the current page and cast from
               // its permanent CWnd.
               auto* list = dynamic_cast<KyPropSheet*>(CWnd::FromHandlePermanent(GetDlgItem(page, IDC_AX_PROP_LIST)));
               EXPECT_NE(list, nullptr);
               // Returns true even when the list was not found, so the step is not retried
               // forever.
               if (!list) return true;
               RECT r{};
               // Clicks 10 pixels into the Caption row to start editing; Enter commits the typed
               // text and OK confirms the sheet.
               list->GetItemRect(list->FindRow("Caption"), &r);
               input::click(list->m_hWnd, 10, (r.top + r.bottom) / 2);
               input::pumpMessages();
               input::typeText("Made again");
               input::keyPress(VK_RETURN);
               input::pumpMessages();
               press(sheet, IDOK);
               return true;
             }},
             [&] { command(bench, ID_AX_PROPERTIES); });
  ASSERT_NE(bench->GetControl(), nullptr);
  // A changed property makes the bench create a new control object.
  EXPECT_NE(bench->GetControl(), before);
  // The property string holds only the changed property, quoted because of its space.
  EXPECT_STREQ(bench->GetControl()->GetPropertyString(), "Caption=\"Made again\"");
  EXPECT_EQ(property(bench, "Caption"), "Made again");
  // 18 items: the root, 3 groups, 7 properties, 2 methods with Step's parameter, and 3 events with
  // Changed's parameter (1+3+7+2+1+3+1).
  EXPECT_EQ(bench->GetTreeView()->GetTreeCtrl().GetCount(), 18u);  // the tree filled again
}

TEST_F(Bench, CustomPagesSaveTheStateThatLaterLoadingsStartFrom) {
  KyActXTester* bench = open(KYPICT_PROGID, "Picture1", "Ky Picture");
  ASSERT_NE(bench, nullptr);
  ASSERT_NE(bench->GetControl(), nullptr);
  // No state file exists before the control's own pages have been used.
  EXPECT_TRUE(bench->GetStateFile().IsEmpty());
  // In the picture box's own frame, the title is typed and OK saves the state to a file whose path
  // the bench keeps.
  whileModal({[&] {
               HWND frame = visibleWindow("KyPicture Properties");
               if (!frame) return false;
               HWND edit = pictureTitleEdit(frame);
               EXPECT_NE(edit, nullptr);
               SetFocus(edit);
               SendMessageA(edit, EM_SETSEL, 0, -1);
               input::typeText("Kept");
               input::pumpMessages();
               press(frame, IDOK);
               return true;
             }},
             [&] { command(bench, ID_AX_CUSTOM); });
  const std::string state = static_cast<const char*>(bench->GetStateFile());
  ASSERT_FALSE(state.empty());
  EXPECT_TRUE(std::filesystem::exists(state));
  // Every later loading starts from the saved state, whatever the string says.
  ASSERT_TRUE(bench->LoadControl("", ""));
  EXPECT_EQ(property(bench, "Title"), "Kept");
  bench->DestroyWindow();
  input::pumpMessages();
  // Destroying the bench deletes its state file.
  EXPECT_FALSE(std::filesystem::exists(state));
  // A control without pages of its own says so.
  KyActXTester* gauge = open();
  ASSERT_NE(gauge, nullptr);
  // The gauge has no pages of its own: one box, and no state file.
  command(gauge, ID_AX_CUSTOM);
  EXPECT_EQ(messages(), std::vector<std::string>{"This control does not have a property sheet"});
  EXPECT_TRUE(gauge->GetStateFile().IsEmpty());
}

TEST_F(Bench, MappedEventsShowInTheTracerWithTheirLogicalNames) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  // Reloads the control with no properties and the mapping Changed=ValueMoved.
  ASSERT_TRUE(bench->LoadControl("", "Changed=ValueMoved"));
  command(bench, ID_AX_JSCRIPT);
  command(bench, ID_AX_EVENT_TRACER);
  KyActiveXEventLog* tracer = bench->GetEventTracer();
  ASSERT_NE(tracer, nullptr);
  ASSERT_TRUE(IsWindow(tracer->m_hWnd));
  setScript(bench, "Gauge1.Step(3);");
  command(bench, ID_AX_RUN);
  HWND list = tracer->GetList();
  // Step(3) fires Changed once, giving one row in the tracer.
  ASSERT_EQ(ListView_GetItemCount(list), 1);
  char physical[64] = "", logical[64] = "";
  ListView_GetItemText(list, 0, 0, physical, sizeof physical);
  // Column 0 holds the physical name and column 2 the logical name.
  ListView_GetItemText(list, 0, 2, logical, sizeof logical);
  EXPECT_STREQ(physical, "Changed");
  EXPECT_STREQ(logical, "ValueMoved");
  EXPECT_TRUE(messages().empty());  // nothing else happened
  // A second tracer starts empty; the first is gone.
  const HWND first = tracer->m_hWnd;
  // Opening the tracer again closes the old window and starts a new, empty one.
  command(bench, ID_AX_EVENT_TRACER);
  EXPECT_FALSE(IsWindow(first));
  ASSERT_NE(bench->GetEventTracer(), nullptr);
  EXPECT_EQ(ListView_GetItemCount(bench->GetEventTracer()->GetList()), 0);
}

TEST_F(Bench, ScriptsAndControlStatesGoToFilesAndBack) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  const std::string scriptFile = dir_ / "script.txt", stateFile = dir_ / "gauge.dat";
  setScript(bench, "Gauge1.Value = 3;\r\n");
  // Each file command takes one queued dialog answer.
  win32::script::pushFileDialogAnswer(scriptFile);
  command(bench, ID_AX_SAVE_SCRIPT);
  setScript(bench, "lost");
  win32::script::pushFileDialogAnswer(scriptFile);
  command(bench, ID_AX_LOAD_SCRIPT);
  EXPECT_EQ(script(bench), "Gauge1.Value = 3;\r\n");
  // A cancelled dialog changes nothing.
  win32::script::pushFileDialogAnswer("cancel");
  command(bench, ID_AX_LOAD_SCRIPT);
  EXPECT_EQ(script(bench), "Gauge1.Value = 3;\r\n");
  ASSERT_TRUE(bench->GetControl()->SetProperty("Value", "42"));
  // Saves Value 42, sets Value to 1, and loading the file brings back 42.
  win32::script::pushFileDialogAnswer(stateFile);
  command(bench, ID_AX_SAVE_PROPERTIES);
  ASSERT_TRUE(std::filesystem::exists(stateFile));
  ASSERT_TRUE(bench->GetControl()->SetProperty("Value", "1"));
  win32::script::pushFileDialogAnswer(stateFile);
  command(bench, ID_AX_LOAD_PROPERTIES);
  EXPECT_EQ(property(bench, "Value"), "42");
  EXPECT_TRUE(messages().empty());
}

TEST_F(Bench, EventMappingsOpenOnTheirPageWithoutReloadingTheControl) {
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  KyActiveXControl* before = bench->GetControl();
  const std::string caption = "ActiveX Control - " + std::string(before->GetName());
  std::string page;
  whileModal({[&] {
               HWND sheet = visibleWindow(caption);
               if (!sheet) return false;
               // Records which page the sheet opened on before cancelling it.
               page = text(PropSheet_GetCurrentPageHwnd(sheet));
               press(sheet, IDCANCEL);
               return true;
             }},
             [&] { command(bench, ID_AX_EVENT_MAPPINGS); });
  EXPECT_EQ(page, "Event Mappings");
  // Cancel leaves the same control object.
  EXPECT_EQ(bench->GetControl(), before);
}

TEST_F(Bench, CommandsOnTheControlNeedOne) {
  KyActXTester* loaded = open();
  ASSERT_NE(loaded, nullptr);
  // An unknown ProgID still opens a bench, but with no control, a "Could not load" box, the
  // display name in the title and an empty tree.
  KyActXTester* missing = open("KyTest.NoSuchControl", "X1", "Nothing Here");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->GetControl(), nullptr);
  const std::vector<std::string> told = messages();
  EXPECT_NE(std::find(told.begin(), told.end(), "Could not load ActiveX control"), told.end());
  EXPECT_EQ(text(missing->m_hWnd), "Testing - Nothing Here");
  EXPECT_EQ(missing->GetTreeView()->GetTreeCtrl().GetCount(), 0u);
  // Commands that act on the control are enabled only when a control is loaded.
  for (UINT id : {ID_AX_LOAD_PROPERTIES, ID_AX_SAVE_PROPERTIES, ID_AX_CUSTOM, ID_AX_PROPERTIES, ID_AX_USER_MODE,
                  ID_AX_EVENT_MAPPINGS, ID_AX_VENDOR_HELP_FILE, ID_AX_ABOUT_BOX}) {
    EXPECT_TRUE(update(loaded, id).enabled) << id;
    EXPECT_FALSE(update(missing, id).enabled) << id;
  }
  // Commands that do not need a control stay enabled without one.
  for (UINT id : {ID_AX_EVENT_TRACER, ID_AX_RUN, ID_AX_RESTART, ID_AX_LOAD_SCRIPT})
    EXPECT_TRUE(update(missing, id).enabled) << id;
  // With a menu given, the update handlers set texts that name the control.
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  const std::string name = loaded->GetControl()->GetName();
  EXPECT_EQ(update(loaded, ID_AX_ABOUT_BOX, &menu).shown, "About " + name);
  EXPECT_EQ(update(loaded, ID_AX_VENDOR_HELP_FILE, &menu).shown, "Vendor's Help on " + name);
  // The menu's commands reach the bench from its menu bar.
  ASSERT_NE(loaded->GetMenu(), nullptr);
  // The bench's title still begins with "Testing - " after the updates.
  EXPECT_EQ(text(missing->m_hWnd).rfind("Testing - ", 0), 0u);
}

TEST_F(Bench, TheScriptLanguageAndThePlacementComeFromTheProfile) {
  // The language is read from key Script in section "ActiveX Tester". Placement is read from
  // "Position:ActiveX Tester" as Left, Top, Right, Bottom and Max.
  WritePrivateProfileStringA("ActiveX Tester", "Script", "JScript", profile_.c_str());
  const struct {
    const char* key;
    int value;
  } placement[] = {{"Left", 30}, {"Top", 40}, {"Right", 530}, {"Bottom", 440}, {"Max", 0}};
  for (const auto& p : placement)
    WritePrivateProfileStringA("Position:ActiveX Tester", p.key, std::to_string(p.value).c_str(), profile_.c_str());
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  EXPECT_EQ(std::string(bench->GetLanguage()), "JScript");
  CRect shown;
  bench->GetWindowRect(&shown);
  // Right and Bottom are edges, not sizes: 530 - 30 gives a window 500 wide.
  EXPECT_EQ(shown, CRect(30, 40, 530, 440));
  EXPECT_FALSE(bench->IsZoomed());
  // Moved to 60,70 with a size of 400×300; destroying the bench saves Right = 60 + 400 = 460 and
  // Bottom = 70 + 300 = 370.
  bench->SetWindowPos(nullptr, 60, 70, 400, 300, SWP_NOZORDER);
  bench->DestroyWindow();
  input::pumpMessages();
  const struct {
    const char* key;
    int value;
  } saved[] = {{"Left", 60}, {"Top", 70}, {"Right", 460}, {"Bottom", 370}, {"Max", 0}};
  for (const auto& s : saved)
    EXPECT_EQ(GetPrivateProfileIntA("Position:ActiveX Tester", s.key, -1, profile_.c_str()), UINT(s.value)) << s.key;
  // Max set to 1 makes the next bench open maximised.
  WritePrivateProfileStringA("Position:ActiveX Tester", "Max", "1", profile_.c_str());
  bench = open();
  ASSERT_NE(bench, nullptr);
  EXPECT_TRUE(bench->IsZoomed());
}

TEST_F(Bench, OpenedByTheControlAndByTheBrowseDialog) {
  KyActiveXControl gauge;
  ASSERT_TRUE(gauge.Create(KYGAUGE_PROGID, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &host_, 101, "", "",
                           nullptr, &host_));
  // Test opens a bench on the control's CLSID under the given script name.
  ASSERT_TRUE(gauge.Test("MyGauge"));
  ASSERT_EQ(KyActXTester::Benches().size(), 1u);
  KyActXTester* bench = KyActXTester::Benches().front();
  EXPECT_EQ(std::string(bench->GetScriptName()), "MyGauge");
  ASSERT_NE(bench->GetControl(), nullptr);
  EXPECT_TRUE(IsEqualCLSID(bench->GetControl()->m_clsid, CLSID_KyGauge));
  // More items than the root and its three groups, so the tree holds members.
  EXPECT_GT(bench->GetTreeView()->GetTreeCtrl().GetCount(), 3u);
  bench->DestroyWindow();
  input::pumpMessages();
  // "&Test" is there for a selected row and opens a bench on it.
  bool disabledAtFirst = false;
  CString name, progId;
  whileModal({[&] {
               HWND dialog = visibleWindow("Registered ActiveX Controls");
               if (!dialog) return false;
               // Test is disabled until a row is selected.
               disabledAtFirst = !IsWindowEnabled(GetDlgItem(dialog, IDC_AX_BROWSE_TEST));
               HWND list = GetDlgItem(dialog, IDC_AX_BROWSE_LIST);
               LVFINDINFOA find{};
               find.flags = LVFI_STRING;
               find.psz = "KyGauge Control";
               int row = ListView_FindItem(list, -1, &find);
               // Falls back to the first row when that name is not listed.
               if (row < 0) row = 0;
               ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
               EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_AX_BROWSE_TEST)));
               press(dialog, IDC_AX_BROWSE_TEST);
               // Cancel closes the browse dialog; the bench opened by Test stays open.
               press(dialog, IDCANCEL);
               return true;
             }},
             [&] { KyActiveXInfo::BrowseForActiveXControl(&host_, name, progId); });
  EXPECT_TRUE(disabledAtFirst);
  ASSERT_EQ(KyActXTester::Benches().size(), 1u);
  EXPECT_NE(KyActXTester::Benches().front()->GetControl(), nullptr);
}

TEST_F(Bench, CarriesItsTextsInJapaneseToo) {
  const WORD japanese = MAKELANGID(0x11, 0x01);
  const struct {
    LPCSTR type;
    UINT id;
  } resources[] = {{RT_MENU, IDR_AX_TESTER}, {RT_MENU, IDR_AX_TESTER_CONTEXT},
                   {RT_STRING, IDS_AX_TESTING / 16 + 1}, {RT_STRING, IDS_AX_ABOUT_CONTROL / 16 + 1}};
  // String IDs are looked up by block: ID n lies in block n / 16 + 1, since each RT_STRING
  // resource holds 16 strings.
  for (const auto& r : resources) {
    EXPECT_NE(FindResourceExA(ax::Module(), r.type, MAKEINTRESOURCE(r.id), japanese), nullptr) << r.id;
    // The neutral look-up still finds the English texts.
    EXPECT_NE(FindResourceA(ax::Module(), MAKEINTRESOURCE(r.id), r.type), nullptr) << r.id;
  }
  // The text loaded without a language is the English one.
  EXPECT_EQ(std::string(ax::LoadText(IDS_AX_TESTING)), "Testing - ");
}

TEST_F(Bench, Snapshot) {
  const struct {
    const char* key;
    const char* value;
  } placement[] = {{"Left", "0"}, {"Top", "0"}, {"Right", "760"}, {"Bottom", "560"}};
  // Fixed placement without Max, so the picture always has the same 760×560 size.
  for (const auto& p : placement) WritePrivateProfileStringA("Position:ActiveX Tester", p.key, p.value, profile_.c_str());
  KyActXTester* bench = open();
  ASSERT_NE(bench, nullptr);
  command(bench, ID_AX_JSCRIPT);
  ASSERT_TRUE(bench->GetTreeView()->GetTreeCtrl().SelectItem(item(bench, {"Methods", "Step"})));
  // Shows the JScript stub of Step in the script for the picture.
  command(bench, ID_AX_COPY_TO_SCRIPT);
  input::pumpMessages();
  // Written one directory above KY_BIN_DIR.
  const std::string path = std::string(KY_BIN_DIR) + "/../ax_tester.png";
  ASSERT_TRUE(win32::snapshot::saveWindowPng(bench->m_hWnd, path.c_str()));
  // The control view's margin is the button face.
  CRect view;
  bench->GetControlView()->GetWindowRect(&view);
  CRect frame;
  bench->GetWindowRect(&frame);
  // A point 8 pixels into the control view, moved from screen coordinates to the bench window's
  // own, lies in the margin and must be the button face colour.
  EXPECT_EQ(win32::snapshot::windowPixel(bench->m_hWnd, view.left - frame.left + 8, view.top - frame.top + 8),
            GetSysColor(COLOR_BTNFACE));
}

}  // namespace
