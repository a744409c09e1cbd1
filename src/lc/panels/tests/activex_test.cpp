// ActiveX controls on a panel: the gauge control made from a control
// record, its events running the panel's logical events with their
// arguments readable during the call, the static ActiveX API, and scripts
// of the panel's host calling the control and the panel.
#include <gtest/gtest.h>

#include <internal/user/userscript.h>
#include <ole2.h>
#include <winreg.h>

#include <memory>
#include <string>
#include <vector>

#include "../../app/tests/testapp.h"
#include "KyAXControl.h"
#include "KyActiveXAPI.h"
#include "KyActiveXControl.h"
#include "KyAppContext.h"
#include "KyCharFld.h"
#include "KyComFld.h"
#include "KyControlFactory.h"
#include "KyFunctionData.h"
#include "KyLogEvent.h"
#include "KyPanel.h"
#include "controls/kygauge.h"

namespace {

// These are the ids of the three panel-wide logical events added in SetUp, and the tests compare
// the recorded ids against them.
enum LogicalId { kGaugeChanged = 600, kGaugeClicked = 601, kScriptRan = 602 };

// A generated COM field's shape, showing whether it counts as attached.
class AttachedField : public KyComFldOf<IDispatch> {
 public:
  using KyComFldOf::KyComFldOf;
  // The failure test expects this flag to be cleared after a failed attach, even when an earlier
  // attach of the same field succeeded.
  bool attached() const { return m_fControlAttached != 0; }
};

// The identity of a COM object, without keeping a reference.
IUnknown* identity(IUnknown* object) {
  IUnknown* unknown = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)))) return nullptr;
  // Releasing at once leaves the count unchanged; the pointer stays comparable because the caller
  // still holds its own reference to the object.
  unknown->Release();
  return unknown;
}

// What a logical event saw of the control event that ran it.
struct Ran {
  // These are the logical id passed to PanelHandler, the running control event's argument count,
  // and its first argument as text.
  int id;
  int count;
  std::string first;
};

class AxPanel : public KyPanel {
 public:
  using KyPanel::KyPanel;
  // Arguments are read inside the handler, while the event runs. Index 1 is the first argument.
  // For a logical event run by a script the count is 0.
  void PanelHandler(int iLogicalId) override {
    KyCharFld first("");
    const int count = KyActiveXAPI::GetEventParamCount();
    KyActiveXAPI::GetEventParam(1, first);
    ran.push_back(Ran{iLogicalId, count, std::string(first.strGetText())});
  }
  std::vector<Ran> ran;
};

// For this kind, the four words after secondTextId carry resource ids rather than their usual
// meanings. A persisted value of 0 means no persisted state is asked for.
KyCreateCtrl axRecord(int id, int16_t classId, int16_t nameId, int16_t persisted = 0) {
  KyCreateCtrl r{};
  r.magic = kKyRecordMagic;
  r.id = static_cast<uint16_t>(id);
  r.kind = KyAXControl::kKind;
  r.x = 10;
  r.y = 10;
  r.width = 120;
  r.height = 40;
  r.style = WS_CHILD | WS_TABSTOP;
  r.nameId = nameId;
  r.borderStyle = classId;  // offset 40: the class
  r.dropRows = 20041;       // offset 42: the property string
  r.word44 = 20042;         // the event mappings
  r.word46 = persisted;
  return r;
}

// Loads the server from KY_BIN_DIR and calls its DllRegisterServer, leaving the module loaded. A
// failed ASSERT in a void helper returns only from the helper, so SetUp continues.
void registerServer(const std::string& file) {
  HMODULE module = LoadLibraryA((std::string(KY_BIN_DIR) + "/" + file).c_str());
  ASSERT_NE(module, nullptr) << file;
  // GetProcAddress returns a FARPROC, so it goes through a plain function pointer type before the
  // cast to the register entry's type.
  auto entry = reinterpret_cast<LPFNREGISTERSERVER>(reinterpret_cast<void (*)()>(GetProcAddress(module, "DllRegisterServer")));
  ASSERT_NE(entry, nullptr) << file;
  ASSERT_EQ(entry(), S_OK) << file;
}

class ActiveX : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KY_COM_REGISTRY", (dir_.path() / "COMCLASSES.INI").c_str(), 1);
    ::setenv("KY_REGISTRY", (dir_.path() / "REGISTRY.DAT").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    registerServer("KYGAUGE.OCX");  // the script engine needs no registration
    // The INI tells the application where the panel libraries live. The application must exist
    // before the context, language library, function and panel are made.
    kytest::writeFile(ini_, "[International Settings]\nPNL directory path=" KY_BIN_DIR "\n");
    app_ = std::make_unique<kytest::TestClientApp>("ActiveX", ini_);
    context_ = app_->CreateContext();
    language_ = std::make_unique<kytest::LanguageLibrary>();
    function_ = std::make_unique<KyFunctionData>(nullptr, "KYPNLTST", "AXFN", "AXFN", 721, 0);
    panel_ = std::make_unique<AxPanel>(function_.get());
    ASSERT_TRUE(panel_->Init(KyTopWindow, 0x00CF0000, 65, 0x100008, 1, 0));
    // Control id -1 ties these events to no control. They are added before the gauge is made, so
    // its mapped events have targets.
    panel_->AddEvent(new KyLogEvent(-1, 0, kGaugeChanged, "", "GaugeChanged", 0));
    panel_->AddEvent(new KyLogEvent(-1, 0, kGaugeClicked, "", "GaugeClicked", 0));
    panel_->AddEvent(new KyLogEvent(-1, 0, kScriptRan, "", "ScriptRan", 0));
    // The gauge is made before StartPanel, which leaves it visible, as the first test checks.
    gauge_ = make(axRecord(300, 20040, 20043));
    ASSERT_NE(gauge_, nullptr);
    panel_->StartPanel();
    // The static API and scripts find the panel through the current function.
    // GlobalScriptsRunWithoutACurrentPanel clears it to test the other path.
    function_->SetPanel(panel_.get());
    context_->m_pCurrentFunction = function_.get();
    // Scripts' message boxes are logged; clearing the log here lets tests check that nothing was
    // shown.
    win32::script::clearMessageBoxLog();
  }
  // Teardown runs in reverse order: the current function is cleared before the panel goes, and OLE
  // is uninitialized only after the controls holding COM objects are destroyed.
  void TearDown() override {
    context_->m_pCurrentFunction = nullptr;
    panel_.reset();
    function_.reset();
    language_.reset();
    app_->EndContext();
    app_.reset();
    OleUninitialize();
    ::unsetenv("KY_COM_REGISTRY");
    ::unsetenv("KY_REGISTRY");
  }
  // A control of the record, made by the factory and given to the panel.
  KyCtrl* make(const KyCreateCtrl& record) {
    // The raw pointer is taken before release() hands ownership to the panel. A null control is
    // returned without adding anything.
    KyMadeControl made = KyMakeControl(panel_.get(), record);
    KyCtrl* control = made.control.get();
    if (control) panel_->AddControl(made.control.release());
    return control;
  }
  std::string property(KyCtrl* control, const char* name) {
    KyCharFld value("");
    // A zero answer gives "<failed>", so a failed read cannot pass as an empty value.
    return KyActiveXAPI::GetProperty(control, KyCharFld(name), value) ? std::string(value.strGetText()) : "<failed>";
  }

  kytest::ScratchDir dir_;
  std::filesystem::path ini_ = dir_.path() / "APP.INI";
  std::unique_ptr<kytest::TestClientApp> app_;
  KyAppContext* context_ = nullptr;
  std::unique_ptr<kytest::LanguageLibrary> language_;
  std::unique_ptr<KyFunctionData> function_;
  std::unique_ptr<AxPanel> panel_;
  KyCtrl* gauge_ = nullptr;
};

}  // namespace

TEST_F(ActiveX, ARecordOfKindSixteenHostsTheControlInThePanelWindow) {
  auto* control = dynamic_cast<KyActiveXControl*>(gauge_->GetActiveXControl());
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control->GetControlSite(), nullptr);
  EXPECT_EQ(gauge_->GetWindowHandle(), control->m_hWnd);
  EXPECT_EQ(GetParent(gauge_->GetWindowHandle()), panel_->ViewHandle());
  EXPECT_TRUE(IsWindowVisible(gauge_->GetWindowHandle()));
  // These starting values are the baseline other tests compare against; the refusal test checks
  // that Value is still 30.
  EXPECT_EQ(property(gauge_, "Caption"), "Fuel");
  EXPECT_EQ(property(gauge_, "Value"), "30");
  // The record's rectangle as stored, and moves through the panel's batch.
  RECT rc{};
  GetWindowRect(gauge_->GetWindowHandle(), &rc);
  EXPECT_EQ(rc.right - rc.left, 120);
  // With a null batch the move has already happened when the rectangle is read: 55 - 5 gives a
  // width of 50, and 36 - 6 gives a height of 30.
  gauge_->DeferMove(nullptr, RECT{5, 6, 55, 36}, 0);
  GetWindowRect(gauge_->GetWindowHandle(), &rc);
  EXPECT_EQ(rc.right - rc.left, 50);
  EXPECT_EQ(rc.bottom - rc.top, 30);
}

TEST_F(ActiveX, MappedEventsRunLogicalEventsWithTheirArguments) {
  KyCharFld by("5"), result("");
  // Step with the one argument 5 takes Value from 30 to 35 and fires the mapped change event,
  // whose first argument reads back as "35". An answer of 1 means success.
  ASSERT_EQ(KyActiveXAPI::CallMethod8(gauge_, KyCharFld("Step"), &result, 1, &by, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr),
            1);
  HWND window = gauge_->GetWindowHandle();
  // The click is sent straight to the control's window and runs the second logical event.
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // Reset (fired when the value becomes 0) is not mapped: nothing runs.
  KyCharFld zero("0");
  ASSERT_EQ(KyActiveXAPI::SetProperty(gauge_, KyCharFld("Value"), zero), 1);
  // The size is checked after the zero write, so an unmapped event that ran anything would show as
  // a third entry.
  ASSERT_EQ(panel_->ran.size(), 2u);
  EXPECT_EQ(panel_->ran[0].id, kGaugeChanged);
  EXPECT_EQ(panel_->ran[0].count, 1);
  EXPECT_EQ(panel_->ran[0].first, "35");
  EXPECT_EQ(panel_->ran[1].id, kGaugeClicked);
  // Outside an event there are no arguments.
  EXPECT_EQ(KyActiveXAPI::GetEventParamCount(), 0);
  KyCharFld first("kept");
  EXPECT_EQ(KyActiveXAPI::GetEventParam(1, first), 0);
  EXPECT_EQ(first.strGetText(), CString("kept"));
}

TEST_F(ActiveX, TheStaticApiRefusesWhatItCannotCall) {
  // This plain KyCtrl, made from the same record shape without the factory, is the non-ActiveX
  // control the cases call.
  auto* plain = new KyCtrl(panel_.get(), "Stat", axRecord(301, 0, 0), 1);
  panel_->AddControl(plain);
  KyCharFld arg("1"), result("unchanged"), value("");
  const struct {
    const char* what;
    int answer;
  } cases[] = {
      {"nine arguments", KyActiveXAPI::CallMethod8(gauge_, KyCharFld("Step"), &result, 9, &arg, &arg, &arg, &arg,
                                                   &arg, &arg, &arg, &arg)},
      {"no arguments for Step", KyActiveXAPI::CallMethod8(gauge_, KyCharFld("Step"), &result, 0, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)},
      {"unknown method", KyActiveXAPI::CallMethod(gauge_, KyCharFld("Explode"))},
      {"unknown property", KyActiveXAPI::GetProperty(gauge_, KyCharFld("Colour"), value)},
      {"read-only property", KyActiveXAPI::SetProperty(gauge_, KyCharFld("Count"), arg)},
      {"a plain control", KyActiveXAPI::CallMethod(plain, KyCharFld("Step"))},
      {"no control", KyActiveXAPI::GetProperty(nullptr, KyCharFld("Value"), value)},
      {"an indexed read of a plain control", KyActiveXAPI::GetIxProperty(plain, 1, KyCharFld("Value"), value)},
      {"an indexed write of no control", KyActiveXAPI::SetIxProperty(nullptr, 1, KyCharFld("Value"), arg)},
  };
  // Each answer was taken when the array was built, and every one must be 0. Nine arguments exceed
  // the eight slots of CallMethod8.
  for (const auto& c : cases) EXPECT_EQ(c.answer, 0) << c.what;
  // Refused calls leave the result untouched and Value at 30, and no refusal surfaces as a message
  // box.
  EXPECT_EQ(result.strGetText(), CString("unchanged"));
  EXPECT_EQ(property(gauge_, "Value"), "30");
  EXPECT_TRUE(win32::script::messageBoxLog().empty());
}

TEST_F(ActiveX, PanelScriptsCallControlsFieldsAndLogicalEvents) {
  // Running resource 20045 leaves Value at 35 and the recorded events in this order: the change
  // that Step fires, then ScriptRan. ScriptRan has no control event behind it, so its count is 0.
  ASSERT_EQ(KyActiveXAPI::RunScript(20045, KyCharFld("JScript")), 1);
  EXPECT_EQ(property(gauge_, "Value"), "35");
  ASSERT_EQ(panel_->ran.size(), 2u);
  EXPECT_EQ(panel_->ran[0].id, kGaugeChanged);  // Step fired Changed
  EXPECT_EQ(panel_->ran[1].id, kScriptRan);
  EXPECT_EQ(panel_->ran[1].count, 0);

  KyCharFld total("old");
  // The script reads Total as "old", appends ':' and Fuel.Value (35), and writes back "old:35"
  // into the local field.
  KyActiveXAPI::NameField(&total, KyCharFld("Total"));
  ASSERT_EQ(KyActiveXAPI::RunScript(KyCharFld("AD.Field('Total', AD.Field('Total') + ':' + Fuel.Value);"),
                                    KyCharFld(""), KyCharFld("JScript")),
            1);
  EXPECT_EQ(total.strGetText(), CString("old:35"));
}

TEST_F(ActiveX, GlobalScriptsRunWithoutACurrentPanel) {
  ASSERT_EQ(KyActiveXAPI::RunScript(20046, KyCharFld("JScript")), 1);
  // With no current function there is no panel. A #global script still runs, but one naming the
  // control or a panel library resource answers 0, and Value stays at 30.
  context_->m_pCurrentFunction = nullptr;
  EXPECT_EQ(KyActiveXAPI::RunScript(KyCharFld("#global\r\nfromPanelLibrary = fromPanelLibrary + 1;"), KyCharFld(""),
                                    KyCharFld("JScript")),
            1);
  EXPECT_EQ(KyActiveXAPI::RunScript(KyCharFld("Fuel.Step(1);"), KyCharFld(""), KyCharFld("JScript")), 0);
  EXPECT_EQ(KyActiveXAPI::RunScript(20045, KyCharFld("JScript")), 0);
  EXPECT_EQ(property(gauge_, "Value"), "30");
}

// When the focus comes back to the panel, the controls of one named class
// paint at once; the others wait for the queue's paint as usual.
TEST_F(ActiveX, ControlsOfTheNamedClassPaintWhenTheFocusComesBack) {
  HKEY key = nullptr;  // known, though no server makes it: a placeholder stands in
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "CLSID\\{7677E74E-5831-4C9E-A2DD-9B1EF9DF2DB4}", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // Class resource 20048 names the class whose key was just created, and IsOfClass confirms the
  // control was made for it.
  KyCtrl* named = make(axRecord(320, 20048, 0));
  ASSERT_NE(named, nullptr);
  ASSERT_TRUE(dynamic_cast<KyAXControl*>(named)->IsOfClass(
      CLSID{0x7677E74E, 0x5831, 0x4C9E, {0xA2, 0xDD, 0x9B, 0x1E, 0xF9, 0xDF, 0x2D, 0xB4}}));
  const HWND hNamed = named->GetWindowHandle();
  const HWND hGauge = gauge_->GetWindowHandle();
  // SW_SHOWNA shows the control without activating it, so focus does not move before the test sets
  // it.
  ShowWindow(hNamed, SW_SHOWNA);
  RECT pending{};
  for (HWND h : {hNamed, hGauge}) {
    InvalidateRect(h, nullptr, TRUE);
    ASSERT_TRUE(GetUpdateRect(h, &pending, FALSE));
  }
  // Focus goes back to the gauge, so the named control's paint cannot come from it taking focus.
  panel_->SetFocusWindow(hGauge);
  panel_->RestoreFocus();
  EXPECT_FALSE(GetUpdateRect(hNamed, &pending, FALSE));
  EXPECT_TRUE(GetUpdateRect(hGauge, &pending, FALSE));
}

TEST_F(ActiveX, PersistedStateWithoutItsResourceAndClassesThatCannotBeMade) {
  // Persisted state is asked for, but the persist file is empty and the control keeps the same
  // Caption as the gauge.
  KyCtrl* noState = make(axRecord(310, 20040, 20044, 1));
  ASSERT_NE(noState, nullptr);
  EXPECT_TRUE(dynamic_cast<KyAXControl*>(noState)->GetPersistFile().IsEmpty());
  EXPECT_EQ(property(noState, "Caption"), "Fuel");
  // The second control is named for scripts too.
  ASSERT_EQ(KyActiveXAPI::RunScript(KyCharFld("Oil.Value = 12;"), KyCharFld(""), KyCharFld("JScript")), 1);
  EXPECT_EQ(property(noState, "Value"), "12");

  win32::script::clearMessageBoxLog();
  // The factory still makes a control for a class that cannot be created, but it has no control
  // site, and calls on it answer 0.
  KyCtrl* missing = make(axRecord(311, 20047, 0));
  ASSERT_NE(missing, nullptr);
  auto* control = dynamic_cast<KyActiveXControl*>(missing->GetActiveXControl());
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetControlSite(), nullptr);
  EXPECT_EQ(KyActiveXAPI::CallMethod(missing, KyCharFld("Step")), 0);
}

TEST_F(ActiveX, AComFieldAttachedToAControlHoldsTheControlsObject) {
  auto* gauge = dynamic_cast<KyAXControl*>(gauge_);
  ASSERT_NE(gauge, nullptr);
  ASSERT_NE(gauge->GetControlUnknown(), nullptr);

  // A field holding another object lets it go when it is attached.
  IUnknown* other = nullptr;
  // This is a separate object from the same server, held by the field, so the test can see
  // attaching release it.
  ASSERT_EQ(CoCreateInstance(CLSID_KyGauge, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&other)),
            S_OK);
  AttachedField field(DIID_KyGauge);
  ASSERT_EQ(field.CastFrom(other), S_OK);
  // AddRef returns the new count, so heldByField counts this probe, the test's reference and the
  // field's; the Release undoes the probe.
  const ULONG heldByField = other->AddRef();
  other->Release();

  ASSERT_EQ(field.KyAttachControl(gauge, function_.get()), S_OK);
  // The same probe now gives one less, because attaching released the field's reference.
  EXPECT_EQ(other->AddRef(), heldByField - 1);
  other->Release();
  // This second Release drops the reference CoCreateInstance gave the test.
  other->Release();
  EXPECT_TRUE(field.attached());
  EXPECT_EQ(field.GetFunctionData(), function_.get());
  ASSERT_NE(field.Get(), nullptr);
  // Get() returns another interface of the same object, so the objects are compared by their
  // IUnknown identities.
  EXPECT_EQ(identity(field.Get()), identity(gauge->GetControlUnknown()));
  // Calls through the field reach the control on the panel.
  DISPID value = DISPID_UNKNOWN;
  OLECHAR name[] = {'V', 'a', 'l', 'u', 'e', 0};
  LPOLESTR names[] = {name};
  // The DISPID of Value is looked up by name. A property put then needs DISPID_PROPERTYPUT as its
  // single named argument.
  ASSERT_EQ(field->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &value), S_OK);
  VARIANT twelve;
  VariantInit(&twelve);
  twelve.vt = VT_I4;
  twelve.lVal = 12;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&twelve, &named, 1, 1};
  EXPECT_EQ(field->Invoke(value, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(property(gauge_, "Value"), "12");
}

TEST_F(ActiveX, AttachingFailsWithoutTheInterfaceOrTheControl) {
  auto* gauge = dynamic_cast<KyAXControl*>(gauge_);
  ASSERT_NE(gauge, nullptr);
  auto* missing = dynamic_cast<KyAXControl*>(make(axRecord(311, 20047, 0)));  // a class that cannot be made
  ASSERT_NE(missing, nullptr);
  const struct {
    const char* what;
    KyAXControl* control;
    IID iid;
    HRESULT answer;
  } cases[] = {
      {"an interface the control lacks", gauge, IID_IClassFactory, E_NOINTERFACE},
      {"a placeholder for a control", missing, IID_IDispatch, OLE_E_NOTRUNNING},
      {"no control", nullptr, IID_IDispatch, E_POINTER},
  };
  for (const auto& c : cases) {
    AttachedField field(c.iid);
    // Whatever the field held before, it holds nothing after a failure.
    if (c.iid == IID_IDispatch) ASSERT_EQ(field.KyAttachControl(gauge, function_.get()), S_OK) << c.what;
    // The expected answers are E_NOINTERFACE for an interface the control lacks, OLE_E_NOTRUNNING
    // for a control with no running object, and E_POINTER for null.
    EXPECT_EQ(field.KyAttachControl(c.control, function_.get()), c.answer) << c.what;
    EXPECT_FALSE(field.attached()) << c.what;
    EXPECT_EQ(field.GetInterface(), nullptr) << c.what;
    // The function data passed in is still set after the failure.
    EXPECT_EQ(field.GetFunctionData(), function_.get()) << c.what;
  }
}
