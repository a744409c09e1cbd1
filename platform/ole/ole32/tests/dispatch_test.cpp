// IDispatch calls on the test server: names, properties, methods with
// by-reference outputs, error objects, and events through connection points.
#include <ocidl.h>

#include <vector>

#include "../../testserver/testserverfixture.h"

namespace {

// Gives each test one test-server object through IDispatch. TearDown releases it even when the
// test stopped early.
class Dispatch : public TestServerFixture {
 protected:
  void SetUp() override {
    TestServerFixture::SetUp();
    object_ = create();
    // A failed creation ends the test here, and TearDown then skips the null object.
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override {
    if (object_) object_->Release();
    TestServerFixture::TearDown();
  }

  // Passes the arguments to Invoke as a shallow copy, so each BSTR still belongs to the caller,
  // who clears it after the call. A property put names its single argument DISPID_PROPERTYPUT;
  // every other call passes only positional arguments.
  HRESULT call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result, EXCEPINFO* exception = nullptr) {
    // Arguments are given first to last; Invoke takes them last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID named = DISPID_PROPERTYPUT;
    // For the arguments {40, half}, the array holds half at index 0 and 40 at index 1.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    UINT argError = 0;
    return object_->Invoke(id, IID_NULL, 0, flags, &params, result, exception, &argError);
  }
  // Sets only vt and the value, without VariantInit; a VT_I4 needs no clearing.
  static VARIANT number(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }
  // The BSTR is allocated here, and the caller must free it with VariantClear.
  static VARIANT text(const char16_t* value) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value);
    return v;
  }

  IDispatch* object_ = nullptr;
};

// Lookup ignores case. An unknown name answers DISP_E_UNKNOWNNAME and sets the id to
// DISPID_UNKNOWN, which the starting value of 99 makes visible.
TEST_F(Dispatch, NamesGiveIdsIgnoringCase) {
  const char16_t* names[] = {u"divide", u"NAME", u"RaiseTicked", u"Nothing"};
  const DISPID expected[] = {KYTEST_DIVIDE, KYTEST_NAME, KYTEST_RAISETICKED, DISPID_UNKNOWN};
  for (int i = 0; i < 4; ++i) {
    LPOLESTR name = const_cast<LPOLESTR>(names[i]);
    DISPID id = 99;
    EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), i < 3 ? S_OK : DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, expected[i]);
  }
}

// Round-trips Name and Count. A text that parses as a number is stored as VT_I4, and one that does
// not is a type mismatch. A get flagged also as a method is still accepted. The last three calls
// show a read-only property, a method read as a property and an unknown id all answering
// DISP_E_MEMBERNOTFOUND.
TEST_F(Dispatch, PropertiesAreWrittenAndReadBack) {
  VARIANT result;
  VARIANT name = text(u"Ada");
  ASSERT_EQ(call(KYTEST_NAME, DISPATCH_PROPERTYPUT, {name}, nullptr), S_OK);
  VariantClear(&name);
  ASSERT_EQ(call(KYTEST_NAME, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(result.bstrVal), u"Ada");
  VariantClear(&result);
  // A text that reads as a number is changed to the property's type.
  VARIANT count = text(u"42");
  ASSERT_EQ(call(KYTEST_COUNT, DISPATCH_PROPERTYPUT, {count}, nullptr), S_OK);
  VariantClear(&count);
  ASSERT_EQ(call(KYTEST_COUNT, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  VARIANT bad = text(u"many");
  EXPECT_EQ(call(KYTEST_COUNT, DISPATCH_PROPERTYPUT, {bad}, nullptr), DISP_E_TYPEMISMATCH);
  VariantClear(&bad);
  EXPECT_EQ(call(KYTEST_ADVISED, DISPATCH_PROPERTYPUT, {number(1)}, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(KYTEST_ADD, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(77, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
}

TEST_F(Dispatch, MethodsTakeArgumentsInOrderAndWriteByReference) {
  VARIANT result;
  VARIANT half = text(u"2.5");
  // 40 plus the text 2.5 gives the VT_R8 value 42.5, so the text is converted before the sum.
  ASSERT_EQ(call(KYTEST_ADD, DISPATCH_METHOD, {number(40), half}, &result), S_OK);
  VariantClear(&half);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_DOUBLE_EQ(result.dblVal, 42.5);
  VariantClear(&result);

  LONG remainder = -1;
  VARIANT out;
  out.vt = VT_BYREF | VT_I4;
  out.plVal = &remainder;
  // 17 divided by 5 returns 3 and writes the remainder 2 through the by-reference third argument.
  ASSERT_EQ(call(KYTEST_DIVIDE, DISPATCH_METHOD, {number(17), number(5), out}, &result), S_OK);
  EXPECT_EQ(result.lVal, 3);
  EXPECT_EQ(remainder, 2);
  // Without the output argument the count is wrong; with the third argument passed by value
  // instead of by reference, the type is wrong.
  EXPECT_EQ(call(KYTEST_DIVIDE, DISPATCH_METHOD, {number(17), number(5)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(call(KYTEST_DIVIDE, DISPATCH_METHOD, {number(17), number(5), number(0)}, &result), DISP_E_TYPEMISMATCH);
}

// Fail leaves the given HRESULT and description as the thread's error object. Its source is the
// ProgID and its GUID is the server interface. ISupportErrorInfo answers S_OK for that interface
// and S_FALSE for another.
TEST_F(Dispatch, ErrorsLeaveAnErrorObjectForTheThread) {
  VARIANT result;
  VARIANT description = text(u"Printer on fire");
  EXPECT_EQ(call(KYTEST_FAIL, DISPATCH_METHOD, {number(E_ABORT), description}, &result), E_ABORT);
  VariantClear(&description);
  ISupportErrorInfo* support = nullptr;
  ASSERT_EQ(object_->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IKyTestServer), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IConnectionPoint), S_FALSE);
  support->Release();
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(info->GetDescription(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Printer on fire");
  SysFreeString(text);
  ASSERT_EQ(info->GetSource(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"KyTest.Server");
  SysFreeString(text);
  GUID guid{};
  ASSERT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_TRUE(guid == IID_IKyTestServer);
  info->Release();
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);  // handed over once
  EXPECT_EQ(info, nullptr);

  // An exception fills the caller's record too.
  EXCEPINFO exception{};
  LONG remainder = 0;
  VARIANT out;
  out.vt = VT_BYREF | VT_I4;
  out.plVal = &remainder;
  // Dividing by zero makes Invoke answer DISP_E_EXCEPTION and put the real code and text in the
  // EXCEPINFO. The test must free that record's BSTRs.
  EXPECT_EQ(call(KYTEST_DIVIDE, DISPATCH_METHOD, {number(1), number(0), out}, &result, &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, DISP_E_DIVBYZERO);
  EXPECT_EQ(std::u16string(exception.bstrDescription), u"Division by zero");
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  // Clears any error object the exception left on this thread.
  SetErrorInfo(0, nullptr);
}

// A sink that counts its references and records the events it gets; it
// writes into the by-reference arguments of Changed.
class RecordingSink : public IDispatch {
 public:
  // Answers with the same pointer for IUnknown, IDispatch and the events interface, and adds a
  // reference on success.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_KyTestEvents) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1 for the stack owner, and Release never deletes because both sinks live
  // on the test's stack. The test reads references to see the source's AddRef and Release.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Records every event id. Changed's arguments arrive last first, so rgvarg[1] is its
  // by-reference text, which is replaced with "seen", and rgvarg[0] is its by-reference number,
  // which is raised by 10. Ticked's single value is kept in ticks.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    events.push_back(id);
    if (id == KYTEST_EVENT_CHANGED && params->cArgs == 2 && params->rgvarg[1].vt == (VT_BYREF | VT_BSTR)) {
      SysReAllocString(params->rgvarg[1].pbstrVal, u"seen");
      *params->rgvarg[0].plVal += 10;
    }
    if (id == KYTEST_EVENT_TICKED && params->cArgs == 1) ticks.push_back(params->rgvarg[0].lVal);
    return S_OK;
  }
  ULONG references = 1;
  std::vector<DISPID> events;
  std::vector<LONG> ticks;
};

// FindConnectionPoint answers only for the events interface. Each Advise takes a sink reference
// and each Unadvise gives it back; a cookie works only once.
TEST_F(Dispatch, EventsReachAdvisedSinksUntilUnadvised) {
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(object_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(DIID_KyTestEvents, &point), S_OK);
  IID iid{};
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_TRUE(iid == DIID_KyTestEvents);

  RecordingSink first, second;
  DWORD cookie1 = 0, cookie2 = 0;
  ASSERT_EQ(point->Advise(&first, &cookie1), S_OK);
  ASSERT_EQ(point->Advise(&second, &cookie2), S_OK);
  EXPECT_NE(cookie1, cookie2);
  EXPECT_EQ(first.references, 2u);  // the source holds each sink

  VARIANT result;
  VARIANT start = text(u"start");
  // Each sink rewrites the by-reference text, so RaiseChanged returns "seen"; each sink also adds
  // 10 to the count.
  ASSERT_EQ(call(KYTEST_RAISECHANGED, DISPATCH_METHOD, {start}, &result), S_OK);
  VariantClear(&start);
  EXPECT_EQ(std::u16string(result.bstrVal), u"seen");
  VariantClear(&result);
  ASSERT_EQ(call(KYTEST_COUNT, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 20);  // both sinks added to the by-reference count

  ASSERT_EQ(point->Unadvise(cookie1), S_OK);
  EXPECT_EQ(first.references, 1u);
  EXPECT_EQ(point->Unadvise(cookie1), CONNECT_E_NOCONNECTION);
  // With the first sink unadvised, only the second hears Ticked. RaiseTicked returns 1, the first
  // sink has recorded only Changed, and Advised reads 1.
  ASSERT_EQ(call(KYTEST_RAISETICKED, DISPATCH_METHOD, {number(7)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 1);
  EXPECT_EQ(first.events, (std::vector<DISPID>{KYTEST_EVENT_CHANGED}));
  EXPECT_EQ(second.ticks, (std::vector<LONG>{7}));
  ASSERT_EQ(call(KYTEST_ADVISED, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 1);
  ASSERT_EQ(point->Unadvise(cookie2), S_OK);
  EXPECT_EQ(second.references, 1u);
  point->Release();
  container->Release();
}

}  // namespace
