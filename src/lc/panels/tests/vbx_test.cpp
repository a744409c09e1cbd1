// VBX controls on a panel through the emulation library: created by name
// from a VBX file, given properties from a property text (strings, numbers,
// floats, pictures shared by file), their list methods, their events raised
// as the panel's logical events, and the library missing.
#include <gtest/gtest.h>

#include <internal/user/testinput.h>
#include <internal/user/userscript.h>

#include <memory>
#include <string>
#include <vector>

#include "../../app/tests/testapp.h"
#include "KyAppContext.h"
#include "KyBIVBXControl.h"
#include "KyFunctionData.h"
#include "KyPanel.h"
#include "KyVBXAPI.h"
#include "KyVBXCtrlManager.h"
#include "KyVBXPropertyParser.h"
#include "bitmapfile.h"

namespace {

// A panel that records the logical ids its handler receives, so a test can see which logical
// events a VBX event raised.
class EventPanel : public KyPanel {
 public:
  using KyPanel::KyPanel;
  void PanelHandler(int iLogicalId) override { ran.push_back(iLogicalId); }
  std::vector<int> ran;
};

// The texts of the message boxes recorded by the script hook; they show whether the manager told
// the user about a failure.
std::vector<std::string> vbxBoxTexts() {
  std::vector<std::string> texts;
  for (const auto& box : win32::script::messageBoxLog()) texts.push_back(box.text);
  return texts;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets a fresh application, a top-level panel with two logical events and that panel's
// VBX manager.
class Vbx : public ::testing::Test {
 protected:
  void SetUp() override {
    // CONTROLS.VBX is plain text listing the classes Gauge and Switch; the tests show that the
    // emulation library can create only the classes a file lists.
    kytest::writeFile(ini_, "[International Settings]\nPNL directory path=" KY_BIN_DIR "\n");
    kytest::writeFile(dir_.path() / "CONTROLS.VBX", "class=Gauge\nclass=Switch\n");
    // Lets the emulation library be loaded from the build directory when the first control binds
    // it.
    SetDllDirectoryA(KY_BIN_DIR);
    app_ = std::make_unique<kytest::TestClientApp>("Vbx", ini_);
    context_ = app_->CreateContext();
    language_ = std::make_unique<kytest::LanguageLibrary>();
    function_ = std::make_unique<KyFunctionData>(nullptr, "KYPNLTST", "VBXFN", "VBXFN", 721, 0);
    panel_ = std::make_unique<EventPanel>(function_.get());
    ASSERT_TRUE(panel_->Init(KyTopWindow, 0x00CF0000, 65, 0x100008, 1, 0));
    // Ids 600 and 601 are what PanelHandler receives when a VBX event is mapped to GaugeClicked or
    // GaugeChanged through RegisterEvents.
    panel_->AddEvent(new KyLogEvent(-1, 0, 600, "", "GaugeClicked", 0));
    panel_->AddEvent(new KyLogEvent(-1, 0, 601, "", "GaugeChanged", 0));
    panel_->StartPanel();
    manager_ = panel_->GetVBXCtrlManager();
    ASSERT_NE(manager_, nullptr);
    // Panel start-up may show boxes of its own, so the log is cleared to leave only the boxes a
    // test causes.
    win32::script::clearMessageBoxLog();
  }
  void TearDown() override {
    // The panel goes before its function data, and VBTerm32 unloads the library so the next test
    // binds it again from the start.
    panel_.reset();
    function_.reset();
    KyBIVBXControl::VBTerm32();
    language_.reset();
    app_->EndContext();
    app_.reset();
    SetDllDirectoryA(nullptr);
  }
  std::string file() const { return (dir_.path() / "CONTROLS.VBX").string(); }
  // Creates the Fuel gauge on first use and afterwards returns the same control, so a test may
  // call it more than once.
  KyBIVBXControl* gauge() {
    if (!manager_->GetControl("Fuel"))
      EXPECT_EQ(manager_->CreateVBXCtrl(file().c_str(), "Gauge", "Tank", 10, 10, 100, 20, "Fuel"), 1);
    return manager_->GetControl("Fuel");
  }

  kytest::ScratchDir dir_;
  std::filesystem::path ini_ = dir_.path() / "APP.INI";
  std::unique_ptr<kytest::TestClientApp> app_;
  KyAppContext* context_ = nullptr;
  std::unique_ptr<kytest::LanguageLibrary> language_;
  std::unique_ptr<KyFunctionData> function_;
  std::unique_ptr<EventPanel> panel_;
  KyVBXCtrlManager* manager_ = nullptr;
};

TEST_F(Vbx, ControlsAreCreatedOncePerName) {
  KyBIVBXControl* control = gauge();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(GetParent(control->GetHwnd()), panel_->ViewHandle());
  EXPECT_EQ(control->GetStrProperty("Caption"), KyString("Tank"));
  // Names compare without regard to case: FUEL is refused as taken, and fuel finds the Fuel
  // control.
  EXPECT_EQ(manager_->CreateVBXCtrl(file().c_str(), "Switch", "", 0, 0, 10, 10, "FUEL"), 0);  // the name is taken
  EXPECT_EQ(manager_->GetControl("fuel"), control);
  EXPECT_TRUE(vbxBoxTexts().empty());
  EXPECT_EQ(manager_->GetControl("Other"), nullptr);
}

// An unknown class and a missing file both give 0, no control under the name, and exactly one box
// naming the file and the class.
TEST_F(Vbx, AControlTheLibraryCannotMakeIsTold) {
  struct Case {
    std::string file;
    const char* cls;
  } cases[] = {{file(), "Dial"}, {(dir_.path() / "MISSING.VBX").string(), "Gauge"}};
  for (const Case& c : cases) {
    win32::script::clearMessageBoxLog();
    EXPECT_EQ(manager_->CreateVBXCtrl(c.file.c_str(), c.cls, "", 0, 0, 10, 10, "X"), 0) << c.cls;
    EXPECT_EQ(manager_->GetControl("X"), nullptr);
    ASSERT_EQ(vbxBoxTexts().size(), 1u) << c.cls;
    EXPECT_TRUE(contains(vbxBoxTexts()[0], c.file) && contains(vbxBoxTexts()[0], c.cls)) << vbxBoxTexts()[0];
  }
}

// The given path does not exist, yet creation succeeds because a file of the same name is in the
// current directory.
TEST_F(Vbx, AFileNotWhereGivenIsTakenByItsNameAlone) {
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.path().c_str()));
  EXPECT_EQ(manager_->CreateVBXCtrl("C:\\nowhere\\controls.vbx", "Switch", "On", 0, 0, 40, 20, "Power"), 1);
}

TEST_F(Vbx, PropertyAccessKeepsItsError) {
  KyBIVBXControl* g = gauge();
  // One text mixes a quoted string, plain numbers with and without spaces around '=' and a float
  // written quoted; property names match without regard to case, as max shows.
  ASSERT_EQ(manager_->SetProperty("Fuel", "Caption = \"Half full\" Value=50 Max= 100 Ratio=\"0.5\""), 1);
  EXPECT_EQ(g->GetStrProperty("Caption"), KyString("Half full"));
  // After a successful access the error reads LibraryCall, the value prepare leaves once every
  // check before the library call has passed.
  EXPECT_EQ(g->GetError(), KyBIVBXControl::LibraryCall);
  EXPECT_EQ(g->GetNumProperty("Value"), 50);
  EXPECT_EQ(g->GetNumProperty("max"), 100);
  EXPECT_FLOAT_EQ(g->GetFloatProperty("Ratio"), 0.5f);
  // Each access answers 0 and leaves its error.
  const std::vector<std::pair<int (*)(KyBIVBXControl*), KyBIVBXControl::VBXError>> runs = {
      {[](KyBIVBXControl* c) { return static_cast<int>(c->GetNumProperty("Ratio")); }, KyBIVBXControl::NumberExpected},
      {[](KyBIVBXControl* c) { return c->GetStrProperty("Value").GetLength(); }, KyBIVBXControl::StringExpected},
      {[](KyBIVBXControl* c) { return static_cast<int>(c->GetFloatProperty("Caption")); },
       KyBIVBXControl::FloatExpected},
      {[](KyBIVBXControl* c) { return c->SetPictureProperty("Value", "a.bmp"); }, KyBIVBXControl::PictureExpected},
      {[](KyBIVBXControl* c) { return static_cast<int>(c->GetNumProperty("Nope")); }, KyBIVBXControl::NoProperty},
      {[](KyBIVBXControl* c) { return c->SetNumProperty("Value", 9, 2); }, KyBIVBXControl::NoProperty},
  };
  // Each access fails and returns 0, so only GetError tells the cases apart: Ratio is a float
  // asked as a number, and Value with element 2 fails as NoProperty because Value is not an array.
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].first(g), 0) << i;
    EXPECT_EQ(g->GetError(), runs[i].second) << i;
  }
  EXPECT_EQ(g->GetNumProperty("Value"), 50);  // nothing above changed it
}

TEST_F(Vbx, ABadPropertyTextSetsNothing) {
  KyBIVBXControl* g = gauge();
  ASSERT_EQ(manager_->SetProperty("Fuel", "Value=7"), 1);
  struct Case {
    const char* text;
    int result;
  } cases[] = {{"Value=8 Caption=\"open", 0}, {"Value=8 =9", 0}, {"Value 8", 0}, {"Value=8 Nope=1", 0}};
  for (const Case& c : cases) EXPECT_EQ(manager_->SetProperty("Fuel", c.text), c.result) << c.text;
  // The malformed texts set nothing; the last one is well formed and sets
  // what it can.
  EXPECT_EQ(g->GetNumProperty("Value"), 8);
  EXPECT_EQ(manager_->SetProperty("NoSuchControl", "Value=1"), 0);
}

TEST_F(Vbx, PropertyTextsParseIntoPairs) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::pair<std::string, std::string>> pairs;
  } cases[] = {
      {"", true, {}},
      {"  A=1  b_2 = x_y\tC=\"two words\" ", true, {{"A", "1"}, {"b_2", "x_y"}, {"C", "two words"}}},
      {"Empty=\"\"", true, {{"Empty", ""}}},
      {"A=1 B", false, {{"A", "1"}}},
      {"A=\"open", false, {}},
      {"A=1,B=2", false, {}},
      {"Ratio=0.5", false, {}},  // a number with a point is quoted
      {"=1", false, {}},
      {"A=\"x\"y", false, {}},
  };
  // A fresh parser per case; on failure the pairs read before the error stay in the vector, as
  // "A=1 B" shows.
  for (const Case& c : cases) {
    std::vector<KyVBXPropertyPair> pairs;
    EXPECT_EQ(KyVBXPropertyParser().Parse(c.text, pairs), c.ok) << c.text;
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& p : pairs) got.emplace_back(p.name.GetString(), p.value.GetString());
    EXPECT_EQ(got, c.pairs) << c.text;
  }
}

// Index -1 appends and 1 inserts before the second item, so the list reads one, two, three;
// inserting at 9 or removing item 5 lies beyond the list and fails with 0.
TEST_F(Vbx, ListMethodsAndMove) {
  KyBIVBXControl* g = gauge();
  EXPECT_EQ(g->AddItem("one", -1), 1);
  EXPECT_EQ(g->AddItem("three", -1), 1);
  EXPECT_EQ(g->AddItem("two", 1), 1);
  EXPECT_EQ(g->AddItem("far", 9), 0);
  std::vector<std::string> items;
  for (int i = 0; i < 3; ++i) items.push_back(g->GetStrProperty("List", i).GetString());
  EXPECT_EQ(items, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(g->SetStrProperty("List", "TWO", 1), 1);
  EXPECT_EQ(g->GetStrProperty("List", 1), KyString("TWO"));
  EXPECT_EQ(g->RemoveItem(0), 1);
  EXPECT_EQ(g->GetStrProperty("List", 0), KyString("TWO"));
  EXPECT_EQ(g->RemoveItem(5), 0);
  EXPECT_EQ(g->ClearList(), 1);
  EXPECT_EQ(g->GetStrProperty("List", 0), KyString(""));
  EXPECT_EQ(g->GetStrProperty("List"), KyString(""));  // an array needs an element
  EXPECT_EQ(g->Move(30, 40, 50, 12), 1);
  RECT r;
  GetWindowRect(g->GetHwnd(), &r);
  // The window rectangle is in screen coordinates; mapping it to the panel's view lets it be
  // compared with the Move arguments.
  MapWindowPoints(HWND_DESKTOP, panel_->ViewHandle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 50);
  EXPECT_EQ(g->Refresh(), 1);
  // The event index is looked up without regard to case, while the name comes back as the library
  // spells it.
  EXPECT_EQ(g->GetEventName(g->GetEventIndex("change")), KyString("Change"));
}

// The same file set through two controls, once directly and once through a property text, leaves a
// single picture in the manager.
TEST_F(Vbx, APictureFileIsLoadedOnceAndItsHandleGoesWhole) {
  const std::string bmp = (dir_.path() / "DOT.BMP").string();
  kytest::writeFile(bmp, kytest::bitmap24(4, 4, [](int, int) { return RGB(200, 10, 10); }));
  ASSERT_EQ(manager_->CreateVBXCtrl(file().c_str(), "Switch", "", 0, 40, 40, 20, "Power"), 1);
  KyBIVBXControl* g = gauge();
  KyBIVBXControl* s = manager_->GetControl("Power");
  EXPECT_EQ(g->SetPictureProperty("Picture", bmp.c_str()), 1);
  EXPECT_EQ(manager_->SetProperty("Power", ("Picture=\"" + bmp + "\"").c_str()), 1);
  EXPECT_EQ(manager_->GetPictures().GetCount(), 1u);
  KyVBXPic* picture = manager_->GetPictures().GetPicture(bmp.c_str());
  ASSERT_NE(picture, nullptr);
  // The control holds the library's handle itself, not a part of it.
  using GetProp = BOOL(WINAPI*)(HCTL, int, LONG_PTR*);
  // The library's own getter is called so the test checks the value the control really stores, not
  // what KyBIVBXControl reports.
  auto getProp = reinterpret_cast<GetProp>(GetProcAddress(GetModuleHandleA("BIVBX30.32N"), "VBXGetProp"));
  ASSERT_NE(getProp, nullptr);
  for (KyBIVBXControl* c : {g, s}) {
    LONG_PTR value = 0;
    ASSERT_TRUE(getProp(c->GetVBXHandle(), c->GetPropIndex("Picture"), &value));
    EXPECT_EQ(value, reinterpret_cast<LONG_PTR>(picture->GetVBXHandle()));
  }
  const std::string gif = (dir_.path() / "DOT.GIF").string();
  kytest::writeFile(gif, "GIF89a");
  // A file that is not a bitmap is refused with 0 and no picture is kept for it, so the count
  // stays at 1.
  EXPECT_EQ(g->SetPictureProperty("Picture", gif.c_str()), 0);
  EXPECT_EQ(manager_->GetPictures().GetCount(), 1u);
}

TEST_F(Vbx, EventsRaiseTheirLogicalEvents) {
  KyBIVBXControl* g = gauge();
  // Events map by name to logical event names; the unknown event Explode makes the call fail with
  // one box naming the event and the control.
  EXPECT_EQ(manager_->RegisterEvents("Fuel", "Click=GaugeClicked Change=GaugeChanged"), 1);
  EXPECT_EQ(manager_->RegisterEvents("Fuel", "Explode=Boom"), 0);
  ASSERT_EQ(vbxBoxTexts().size(), 1u);
  EXPECT_TRUE(contains(vbxBoxTexts()[0], "Explode") && contains(vbxBoxTexts()[0], "Fuel")) << vbxBoxTexts()[0];

  // The click raises the gauge's Click event, so logical event 600 runs, and the manager remembers
  // Fuel as the source.
  win32::input::click(g->GetHwnd(), 5, 5);
  win32::input::pumpMessages();
  EXPECT_EQ(panel_->ran, std::vector<int>{600});
  ASSERT_NE(manager_->GetEventSource(), nullptr);
  EXPECT_EQ(manager_->GetEventSource()->GetName(), KyString("Fuel"));
  // Changing the value raises Change and so 601; setting the same value again raises nothing.
  EXPECT_EQ(g->SetNumProperty("Value", 70), 1);
  EXPECT_EQ(panel_->ran, (std::vector<int>{600, 601}));
  EXPECT_EQ(g->SetNumProperty("Value", 70), 1);  // no change, no event
  EXPECT_EQ(panel_->ran, (std::vector<int>{600, 601}));

  // A control whose events are not mapped raises nothing.
  ASSERT_EQ(manager_->CreateVBXCtrl(file().c_str(), "Switch", "", 0, 40, 40, 20, "Power"), 1);
  KyBIVBXControl* s = manager_->GetControl("Power");
  win32::input::click(s->GetHwnd(), 5, 5);
  win32::input::pumpMessages();
  EXPECT_EQ(s->GetNumProperty("On"), 1);  // the click turned it on
  EXPECT_EQ(panel_->ran, (std::vector<int>{600, 601}));
}

// KyVBXAPI finds controls only through the context's current function and that function's panel,
// so it answers null until both are set.
TEST_F(Vbx, TheApiFindsTheCurrentPanelsControls) {
  KyBIVBXControl* g = gauge();
  EXPECT_EQ(KyVBXAPI::GetControl("Fuel"), nullptr);  // no current function
  context_->m_pCurrentFunction = function_.get();
  function_->SetPanel(panel_.get());
  EXPECT_EQ(KyVBXAPI::GetControl("Fuel"), g);
  EXPECT_EQ(KyVBXAPI::GetControl("Other"), nullptr);
  EXPECT_EQ(KyVBXAPI::PixelsToTwips(10, KyVBXAPI::VBXConversionX), -1);
  EXPECT_EQ(KyVBXAPI::TwipsToPixels(150, KyVBXAPI::VBXConversionY), -1);
  // The current function is cleared again before TearDown destroys the function data.
  context_->m_pCurrentFunction = nullptr;
}

TEST_F(Vbx, WithoutTheLibraryEverythingFailsCleanly) {
  // Unbinds the library and points the DLL search at an empty directory, so every later bind
  // attempt fails.
  KyBIVBXControl::VBTerm32();
  kytest::ScratchDir empty;
  SetDllDirectoryA(empty.path().c_str());
  EXPECT_EQ(KyBIVBXControl::VBInit32(nullptr, ""), 0);
  EXPECT_EQ(manager_->CreateVBXCtrl(file().c_str(), "Gauge", "", 0, 0, 10, 10, "Fuel"), 0);
  ASSERT_EQ(vbxBoxTexts().size(), 1u);
  EXPECT_TRUE(contains(vbxBoxTexts()[0], "Gauge")) << vbxBoxTexts()[0];
  // This control's constructor also tries to bind and fails, so every call on it returns 0, -1 or
  // an empty string.
  KyBIVBXControl loose;
  EXPECT_EQ(loose.SetNumProperty("Value", 1), 0);
  EXPECT_EQ(loose.GetStrProperty("Caption"), KyString(""));
  EXPECT_EQ(loose.AddItem("x", -1), 0);
  EXPECT_EQ(loose.Move(0, 0, 1, 1), 0);
  EXPECT_EQ(loose.GetPropIndex("Value"), -1);
  EXPECT_EQ(manager_->SetProperty("Fuel", "Value=1"), 0);
}

// A dialog panel: its manager uses the dialog's view as the panel window, and events come to that
// view as messages.
TEST_F(Vbx, ADialogPanelTakesItsControlsEvents) {
  KyFunctionData dialogFunction(nullptr, "KYPNLTST", "VBXDLG", "VBXDLG", 721, 0);
  EventPanel dialog(&dialogFunction);
  ASSERT_TRUE(dialog.Init(KyDialog, 0x00CF0000, 65, 0x100008, 1, 0));
  dialog.AddEvent(new KyLogEvent(-1, 0, 700, "", "Switched", 0));
  KyVBXCtrlManager* manager = dialog.GetVBXCtrlManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetPanelWnd(), dialog.ViewHandle());
  ASSERT_EQ(manager->CreateVBXCtrl(file().c_str(), "Switch", "", 0, 0, 40, 20, "Power"), 1);
  ASSERT_EQ(manager->RegisterEvents("Power", "Change=Switched"), 1);
  KyBIVBXControl* power = manager->GetControl("Power");
  // The control reports to the dialog itself, which maps the event.
  EXPECT_EQ(power->SetNumProperty("On", 1), 1);
  ASSERT_NE(manager->GetEventSource(), nullptr);
  EXPECT_EQ(manager->GetEventSource()->GetName(), KyString("Power"));
  const UINT id = static_cast<UINT>(GetDlgCtrlID(power->GetHwnd()));
  // The event message carries the control id in wParam and the event index in lParam; the view
  // answers 1 for a mapped event and 0 otherwise.
  EXPECT_EQ(SendMessageA(dialog.ViewHandle(), KyVBXCtrlManager::EventMessage(), id, power->GetEventIndex("Change")),
            1);
  EXPECT_EQ(SendMessageA(dialog.ViewHandle(), KyVBXCtrlManager::EventMessage(), id, power->GetEventIndex("Click")),
            0);  // not mapped
}

}  // namespace
