// A host for engine tests: the JScript engine and the test server
// in a registry of the test's own, and a site that hands out
// named objects and records the errors the engine reports.
#pragma once

#include <activscp.h>
#include <gtest/gtest.h>
#include <oleauto.h>

#include <map>
#include <string>
#include <vector>

#include "../../ole/testserver/testserverfixture.h"
#include "internal/ole/comobject.h"
#include "scripttext.h"

// One error as the site received it. line counts from zero, shifted by the starting line given to
// ParseScriptText.
struct ReportedError {
  std::string source;
  std::string description;
  ULONG line = 0;
  std::string lineText;
};

// A null BSTR gives an empty string. The length comes from SysStringLen, so the text is not cut at
// an embedded null.
inline std::string narrowText(BSTR text) {
  return text ? jscript::toEngineText(std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)))
              : std::string();
}

class TestSite final : public IActiveScriptSite {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IActiveScriptSite, this}});
  }
  // Lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // The counts are constant, so no Release by the engine ever frees the object.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override { return lcid ? (*lcid = LOCALE_SYSTEM_DEFAULT, S_OK) : E_POINTER; }
  // Out pointers are cleared first so the caller gets nulls on every path. No type information is
  // ever given, and an unknown name gets TYPE_E_ELEMENTNOTFOUND.
  HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** info) override {
    if (unknown) *unknown = nullptr;
    if (info) *info = nullptr;
    auto found = items.find(std::u16string(reinterpret_cast<const char16_t*>(name)));
    if (found == items.end()) return TYPE_E_ELEMENTNOTFOUND;
    // The map keeps its own reference, so the one handed to the engine is added here.
    if ((mask & SCRIPTINFO_IUNKNOWN) && unknown) {
      *unknown = found->second;
      found->second->AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override {
    if (version) *version = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE state) override {
    states.push_back(state);
    return S_OK;
  }
  // Copies the texts and the position out of the error and frees the BSTRs that GetExceptionInfo
  // allocated. The returned answer tells the engine whether the script stops.
  HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override {
    ReportedError seen;
    EXCEPINFO exception{};
    error->GetExceptionInfo(&exception);
    seen.source = narrowText(exception.bstrSource);
    seen.description = narrowText(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    DWORD context = 0;
    LONG character = 0;
    // Only the line is kept, and the context and character position are discarded.
    error->GetSourcePosition(&context, &seen.line, &character);
    BSTR text = nullptr;
    error->GetSourceLineText(&text);
    seen.lineText = narrowText(text);
    SysFreeString(text);
    errors.push_back(seen);
    return answer;
  }
  HRESULT STDMETHODCALLTYPE OnEnterScript() override {
    ++entered;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnLeaveScript() override {
    ++left;
    return S_OK;
  }

  // Each object is held by one reference. The fixture releases those of site_ in TearDown, and the
  // owners of other sites must release theirs.
  std::map<std::u16string, IUnknown*> items;
  std::vector<ReportedError> errors;
  std::vector<SCRIPTSTATE> states;
  // Returned from every OnScriptError: S_OK lets the engine carry on, and a failure ends the
  // script with SCRIPT_E_REPORTED.
  HRESULT answer = S_OK;
  int entered = 0;
  int left = 0;
};

// The engine created by its ProgID with the test site, started; the test
// server registered beside it. The engine itself needs no registration.
class EngineFixture : public TestServerFixture {
 protected:
  // The site is set before InitNew. A failed assertion ends SetUp early and leaves the later
  // pointers null, which TearDown checks for.
  void SetUp() override {
    TestServerFixture::SetUp();
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(ole(u"JScript"), &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, reinterpret_cast<void**>(&engine_)),
              S_OK);
    ASSERT_EQ(engine_->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parse_)), S_OK);
    ASSERT_EQ(engine_->SetScriptSite(&site_), S_OK);
    ASSERT_EQ(parse_->InitNew(), S_OK);
  }
  // The engine is closed and released before the items, so it has dropped its references before
  // the site releases its own.
  void TearDown() override {
    if (parse_) parse_->Release();
    if (engine_) {
      engine_->Close();
      engine_->Release();
    }
    for (auto& [name, object] : site_.items) object->Release();
    TestServerFixture::TearDown();
  }
  // Connecting also runs any script text parsed before.
  void start() { ASSERT_EQ(engine_->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK); }
  // Adds a new test server object under the name.
  IDispatch* addObject(const char16_t* name) {
    // The site holds the new object's reference, which TearDown releases, and the returned pointer
    // is borrowed.
    IDispatch* object = create();
    site_.items[name] = object;
    EXPECT_EQ(engine_->AddNamedItem(ole(name), SCRIPTITEM_ISVISIBLE), S_OK);
    return object;
  }
  // Takes UTF-8 text, converts it for ParseScriptText and passes startingLine on, which offsets
  // the line numbers of reported errors.
  HRESULT parse(const char* code, ULONG startingLine = 0) {
    const std::u16string wide = jscript::fromEngineText(code);
    return parse_->ParseScriptText(ole(wide), nullptr, nullptr, nullptr, 0, startingLine, 0, nullptr, nullptr);
  }
  // The value of an expression as text ("" and a failure when it fails).
  std::string evaluate(const char* expression) {
    const std::u16string wide = jscript::fromEngineText(expression);
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = parse_->ParseScriptText(ole(wide), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION,
                                               &result, nullptr);
    EXPECT_EQ(hr, S_OK) << expression;
    std::string text;
    // VT_EMPTY is skipped before conversion, and a value that VariantChangeType cannot turn into a
    // BSTR also leaves the text empty.
    if (result.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BSTR))) text = narrowText(result.bstrVal);
    VariantClear(&result);
    return text;
  }

  IActiveScript* engine_ = nullptr;
  IActiveScriptParse* parse_ = nullptr;
  TestSite site_;
};
