// The scripting host with the JScript engine: scripts call the gauge's
// methods and properties by name, read and write named fields through
// "AD", trigger logical events, obey the directives, and fail through the
// error dialog (answered here as a person would).
#include <internal/user/snapshot.h>
#include <internal/user/userscript.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "KyActiveXControl.h"
#include "KyActiveXControlImpl.h"
#include "KyActiveXScript.h"
#include "KyActiveXScripter.h"
#include "KyScriptText.h"
#include "axhostfixture.h"
#include "axres.h"

namespace {

// Fields of the test: plain texts reached through the callback.
void fieldAccess(void* field, CString& text, int direction) {
  // Direction 1 writes the script's text into the field; any other direction reads the field into
  // text.
  auto* value = static_cast<std::string*>(field);
  if (direction == 1) {
    *value = static_cast<const char*>(text);
  } else {
    text = value->c_str();
  }
}

// Texts read from the three fields of the script error dialog.
struct SeenError {
  std::string source, description, statement;
};

// Fixture with one visible gauge, named Gauge1 for scripts, and two fields reached through
// AD.Field: Name, starting as "Anna", and Note, starting empty.
class Scripter : public AxHostFixture {
 protected:
  void SetUp() override {
    AxHostFixture::SetUp();
    ASSERT_TRUE(gauge_.Create(KYGAUGE_PROGID, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &host_, 101, "",
                              "", nullptr, &host_));
    scripter_ = std::make_unique<KyActiveXScripter>(&host_, &host_);
    scripter_->NameControl(&gauge_, "Gauge1");
    scripter_->NameField(&name_, "Name", fieldAccess);
    scripter_->NameField(&note_, "Note", fieldAccess);
    // Cleared after set-up, so only boxes shown during the test are counted.
    win32::script::clearMessageBoxLog();
  }
  void TearDown() override {
    // The scripter holds the gauge by pointer, so it is destroyed before the gauge's window.
    scripter_.reset();
    gauge_.DestroyWindow();
    AxHostFixture::TearDown();
  }
  // JScript is the default language; a test passes another language to check the error for a
  // missing engine.
  BOOL run(const char* code, const char* language = "JScript") { return scripter_->RunScript(code, nullptr, language); }
  std::string property(const char* name) {
    CString text;
    return gauge_.GetProperty(name, text) ? std::string(text) : "<refused>";
  }
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const auto& record : win32::script::messageBoxLog()) texts.push_back(record.text);
    return texts;
  }
  // Answers the script error dialog with the button and keeps its texts.
  void answerErrorsWith(int button, const char* snapshot = nullptr) {
    // Installed as the host's dialog-idle hook. When the error dialog is idle, the hook reads its
    // source, description, statement and caption, notes whether Debug is enabled, saves a PNG if
    // asked, and clicks the given button. Which button it clicks decides how the run ends.
    host_.m_onDialogIdle = [this, button, snapshot](HWND dialog) {
      char text[512];
      SeenError seen;
      GetDlgItemTextA(dialog, IDC_AX_ERROR_SOURCE, text, sizeof text);
      seen.source = text;
      GetDlgItemTextA(dialog, IDC_AX_ERROR_DESCRIPTION, text, sizeof text);
      seen.description = text;
      GetDlgItemTextA(dialog, IDC_AX_ERROR_STATEMENT, text, sizeof text);
      seen.statement = text;
      GetWindowTextA(dialog, text, sizeof text);
      caption_ = text;
      debugEnabled_ = IsWindowEnabled(GetDlgItem(dialog, IDC_AX_ERROR_DEBUG));
      errors_.push_back(seen);
      if (snapshot) win32::snapshot::saveWindowPng(dialog, snapshot);
      // BM_CLICK makes the button send its command, as a mouse click would.
      SendMessageA(GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    };
  }

  KyActiveXControl gauge_;
  std::unique_ptr<KyActiveXScripter> scripter_;
  std::string name_ = "Anna";
  std::string note_;
  std::vector<SeenError> errors_;
  std::string caption_;
  // Starts as TRUE, so a disabled Debug button is seen only if the hook ran.
  BOOL debugEnabled_ = TRUE;
};

}  // namespace

TEST_F(Scripter, ScriptsCallControlMethodsAndPropertiesByName) {
  // The statements are separated by CR LF. The third reads Value after Step(2) has moved it from
  // 40 to 42.
  ASSERT_TRUE(run("Gauge1.Value = 40;\r\nGauge1.Step(2);\r\nGauge1.Caption = 'at ' + Gauge1.Value;"));
  EXPECT_EQ(property("Value"), "42");
  EXPECT_EQ(property("Caption"), "at 42");
  // The control's members are global names as well.
  ASSERT_TRUE(run("Step(8); Caption = Caption + '!';"));
  EXPECT_EQ(property("Value"), "50");
  EXPECT_EQ(property("Caption"), "at 42!");
  EXPECT_TRUE(messages().empty());
}

TEST_F(Scripter, ScriptsReadAndWriteNamedFields) {
  const struct {
    const char* script;
    std::string name;
    std::string note;
  } cases[] = {
      {"AD.Field('Note', AD.Field('Name') + ' Smith');", "Anna", "Anna Smith"},
      {"AD.Field('Name', 'Berta');", "Berta", ""},
      // A name that is no named field reads as itself and is not written.
      {"AD.Field('Note', AD.Field('Unknown')); AD.Field('Unknown', 'x');", "Anna", "Unknown"},
      {"AD.Field('Note', null);", "Anna", ""},
  };
  // Both fields are reset before each case, so every expectation starts from "Anna" and an empty
  // note. Passing null writes an empty text.
  for (const auto& c : cases) {
    name_ = "Anna";
    note_.clear();
    EXPECT_TRUE(run(c.script)) << c.script;
    EXPECT_EQ(name_, c.name) << c.script;
    EXPECT_EQ(note_, c.note) << c.script;
  }
}

TEST_F(Scripter, ScriptsTriggerLogicalEventsAndConvertPixels) {
  // TransformCood turns pixels into twips, 1440 per inch: 96 * 1440 / pixels per inch, which is
  // 1440 at 96 pixels per inch.
  ASSERT_TRUE(run("AD.LogicalEvent('OK_Pressed'); AD.Field('Note', AD.TransformCood(96));"));
  ASSERT_EQ(host_.m_heard.size(), 1u);
  EXPECT_EQ(host_.m_heard[0].logical, "OK_Pressed");
  HDC screen = GetDC(nullptr);
  // The expected value uses the screen's horizontal pixels per inch.
  const int perInch = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(note_, std::to_string(96 * 1440 / perInch));
}

TEST_F(Scripter, DirectivesUnloadAndRunExternalFiles) {
  const std::string full = (dir_ / "full.js");
  std::ofstream(full) << "Gauge1.Value = 7;";
  std::ofstream((dir_ / "bare.js")) << "Gauge1.Value = 9;";
  std::ofstream((dir_ / "empty.js")) << "";
  ASSERT_TRUE(run("Gauge1.Value = 1;"));
  // After a run, the engine stays running.
  EXPECT_TRUE(scripter_->GetScript()->IsRunning());
  // "#unload" stops the engine, and the run returns FALSE.
  EXPECT_FALSE(run("#unload"));
  EXPECT_FALSE(scripter_->GetScript()->IsRunning());

  // The named file's code runs and sets Value to 7; the text on the lines after the directive is
  // ignored.
  EXPECT_TRUE(run(("#External " + full + "\r\nignored").c_str()));
  EXPECT_EQ(property("Value"), "7");
  const std::string here = std::filesystem::current_path().string();
  // Bare file names are looked up in the current directory, so the test moves into the scratch
  // directory and back.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  EXPECT_TRUE(run("#EXTERNAL bare.js"));
  // The empty file fails without a box. The missing file fails with the single "Cannot open" box
  // checked below.
  EXPECT_FALSE(run("#External empty.js"));
  EXPECT_FALSE(run("#External missing.js"));
  ASSERT_EQ(chdir(here.c_str()), 0);
  // The 9 from bare.js is still there after the two failed runs.
  EXPECT_EQ(property("Value"), "9");
  EXPECT_EQ(messages(), std::vector<std::string>{"Cannot open 'missing.js'"});
}

TEST_F(Scripter, AnEngineThatIsNotThereIsReported) {
  // An engine that is not installed makes the run fail with one box. rfind(..., 0) == 0 checks
  // only that the text begins with the fixed notice; the rest is not checked.
  EXPECT_FALSE(run("Gauge1.Value = 3", "VBScript"));
  const std::vector<std::string> texts = messages();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("The ActiveX Scripting Engine 'VBScript'could not be found\n\n"
                           "The latest version of this scripting engine can be obtained from\n\t",
                           0),
            0u);
  // Back to JScript: a new engine with the named control again.
  EXPECT_TRUE(run("Gauge1.Value = 5;"));
  // Going back to JScript builds a new engine, and Gauge1 is named to it again.
  EXPECT_EQ(property("Value"), "5");
  // Empty and null scripts both return FALSE.
  EXPECT_FALSE(run(""));
  EXPECT_FALSE(run(nullptr));
}

TEST_F(Scripter, NamesAddedWhileRunningAreSeenAfterARestart) {
  // Starts the engine before Gauge2 is named.
  ASSERT_TRUE(run("var first = 1;"));
  KyActiveXControl second;
  ASSERT_TRUE(second.Create(KYGAUGE_PROGID, "", WS_CHILD | WS_VISIBLE, CRect(120, 10, 220, 60), &host_, 102, "", "",
                            nullptr, &host_));
  scripter_->NameControl(&second, "Gauge2");
  // The run below raises an error that is answered with Ignore, so it still returns TRUE. The one
  // error recorded shows that the running engine did not know Gauge2.
  answerErrorsWith(IDIGNORE);
  EXPECT_TRUE(run("Gauge2.Value = 11;"));
  ASSERT_EQ(errors_.size(), 1u);
  // After Stop, the next run starts a new engine that knows Gauge2, and no further error appears.
  scripter_->Stop();
  EXPECT_TRUE(run("Gauge2.Value = 11;"));
  CString text;
  ASSERT_TRUE(second.GetProperty("Value", text));
  EXPECT_STREQ(text, "11");
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(Scripter, ErrorsAreShownWithTheStatementAndTheAnswerDecides) {
  const std::string snapshot = (dir_ / "script_error.png");
  // Abort ends the script at the failing statement: Value keeps the 2 from the first line, and the
  // third line never runs.
  answerErrorsWith(IDABORT, snapshot.c_str());
  EXPECT_FALSE(run("Gauge1.Value = 2;\r\nGauge1.NoSuchThing();\r\nGauge1.Value = 3;"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].source, "JScript runtime error");
  // The description must name the missing member; the rest of the engine's wording is not checked.
  EXPECT_NE(errors_[0].description.find("NoSuchThing"), std::string::npos);
  EXPECT_EQ(errors_[0].statement, "Gauge1.NoSuchThing();");
  EXPECT_EQ(caption_, "Script Error");
  // The dialog shows its Debug button disabled.
  EXPECT_FALSE(debugEnabled_);
  EXPECT_EQ(property("Value"), "2");
  EXPECT_TRUE(std::filesystem::file_size(snapshot) > 0);
  // Copied one directory above KY_BIN_DIR, over any earlier copy.
  std::filesystem::copy_file(snapshot, std::string(KY_BIN_DIR) + "/../script_error.png",
                             std::filesystem::copy_options::overwrite_existing);

  answerErrorsWith(IDIGNORE);
  // A compilation error answered with Ignore: the run returns TRUE, and the statement field holds
  // the faulty line alone.
  EXPECT_TRUE(run("var kept = 4;\r\nkept = ;"));
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[1].source, "JScript compilation error");
  EXPECT_EQ(errors_[1].statement, "kept = ;");
  // The engine goes on.
  EXPECT_TRUE(run("Gauge1.Value = 6;"));
  EXPECT_EQ(property("Value"), "6");
}

TEST_F(Scripter, GlobalScriptsRunInTheApplicationWideHost) {
  // The directive, written in any case and followed by CR LF or LF alike, sends each script to one
  // application-wide engine. So globalCount, set by the first script, is 2 by the third, which
  // would throw otherwise.
  for (const char* code : {"#Global\r\nvar globalCount = 1;", "#GLOBAL\nglobalCount = globalCount + 1;",
                           "#global\r\nif (globalCount != 2) throw 'lost';"})
    EXPECT_TRUE(KyActiveXScripter::RunGlobalScript(code, "JScript")) << code;
  // The panel's host knows nothing of it.
  answerErrorsWith(IDABORT);
  // The panel's own engine has no globalCount, so the script errs and Abort makes the run return
  // FALSE.
  EXPECT_FALSE(run("globalCount;"));
  EXPECT_EQ(errors_.size(), 1u);
  // The directive alone, with no code after it, returns FALSE.
  EXPECT_FALSE(KyActiveXScripter::RunGlobalScript("#Global", "JScript"));
  // Unloads the application-wide engine, so its globalCount does not carry into later tests.
  KyActiveXScripter::RunGlobalScript("#Unload", "JScript");
}

TEST_F(Scripter, AWindowNameTheEngineRefusesIsReported) {
  // Renames the gauge to a name containing a space. The run still returns TRUE, and the refused
  // name is reported in one box.
  scripter_->NameControl(&gauge_, "Bad Name");
  EXPECT_TRUE(run("Gauge1.Value = 8;"));
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "The name 'Bad Name' could not be added to the ActiveX scripting engine"});
}

TEST_F(Scripter, TheSitesAnswerTheEngine) {
  KyActiveXScript* script = scripter_->GetScript();
  IActiveScriptSite* site = script->GetSite();
  BSTR version = nullptr;
  ASSERT_EQ(site->GetDocVersionString(&version), S_OK);
  EXPECT_EQ(ax::FromBstr(version), CString("Orvo Zunt 7.2.1"));
  // The caller frees the BSTR the site returned.
  SysFreeString(version);
  IActiveScriptSiteWindow* window = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IActiveScriptSiteWindow, reinterpret_cast<void**>(&window)), S_OK);
  HWND hwnd = nullptr;
  EXPECT_EQ(window->GetWindow(&hwnd), S_OK);
  EXPECT_EQ(hwnd, host_.m_hWnd);
  // EnableModeless(FALSE) disables the host window, and TRUE enables it again.
  EXPECT_EQ(window->EnableModeless(FALSE), S_OK);
  EXPECT_FALSE(host_.IsWindowEnabled());
  window->EnableModeless(TRUE);
  EXPECT_TRUE(host_.IsWindowEnabled());

  const struct {
    const char16_t* name;
    HRESULT result;
    bool typeInfo;
  } cases[] = {{u"AD", S_OK, false}, {u"Gauge1", S_OK, true}, {u"Nobody", TYPE_E_ELEMENTNOTFOUND, false}};
  // AD and Gauge1 are both known items, but only Gauge1 gives type information; an unknown name
  // gives TYPE_E_ELEMENTNOTFOUND.
  for (const auto& c : cases) {
    // Both outputs start as non-null values, so the checks prove the site sets each to null when
    // it has nothing to give.
    IUnknown* unknown = reinterpret_cast<IUnknown*>(1);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(site->GetItemInfo(reinterpret_cast<LPCOLESTR>(c.name), SCRIPTINFO_IUNKNOWN | SCRIPTINFO_ITYPEINFO,
                                &unknown, &info),
              c.result);
    EXPECT_EQ(unknown != nullptr, c.result == S_OK);
    EXPECT_EQ(info != nullptr, c.typeInfo);
    // Interfaces the site handed out are released by the caller.
    if (unknown) unknown->Release();
    if (info) info->Release();
  }
}

TEST_F(Scripter, ControlEventsRunTheScriptsHandlerFunctions) {
  // Handlers are named control_event and take the event's parameters. Changed passes the new
  // value, so Step(3) from 4 reports 7.
  ASSERT_TRUE(run("function Gauge1_Changed(value) { AD.Field('Note', 'now ' + value); }\r\n"
                  "function Gauge1_Reset() { AD.LogicalEvent('Emptied'); }"));
  ASSERT_TRUE(run("Gauge1.Value = 4; Gauge1.Step(3);"));
  EXPECT_EQ(note_, "now 7");
  host_.m_heard.clear();
  // Setting Value to 0 fires Reset, whose handler raises the logical event Emptied. The clear
  // above drops events from earlier runs.
  ASSERT_TRUE(run("Gauge1.Value = 0;"));
  ASSERT_EQ(host_.m_heard.size(), 1u);
  EXPECT_EQ(host_.m_heard[0].logical, "Emptied");
  // A stopped engine hears no events.
  scripter_->Stop();
  note_.clear();
  // Steps the gauge through its IDispatch directly, without a script, so only the event handlers
  // could touch the note.
  IDispatch* gauge = nullptr;
  ASSERT_EQ(gauge_.GetImpl()->m_pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&gauge)), S_OK);
  VARIANT by;
  VariantInit(&by);
  by.vt = VT_I4;
  by.lVal = 1;
  // One positional argument and no named ones; rgvarg points at it.
  DISPPARAMS params{&by, nullptr, 1, 0};
  EXPECT_EQ(gauge->Invoke(KYGAUGE_STEP, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  gauge->Release();
  // No handler ran, because the engine is stopped.
  EXPECT_EQ(note_, "");
}
