// ITypeInfo::Invoke over a dispatch interface: the description decides
// whether the member, the kind of call and the count of arguments fit; the
// call then goes to the instance's IDispatch with the locale of the user.
// Over an interface the call goes through the instance's virtual table
// (DispCallFunc), arguments changed to the declared types.
#include <objbase.h>
#include <olectl.h>
#include <oletypelib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <internal/ole/comobject.h>

#include "internal/kernel/scratchdir.h"
#include "internal/ole/typelibwriter.h"
#include "internal/ole/testvariant.h"

namespace {

// Identities for the dispatch library and its IThing, distinct from the vtable library below.
constexpr GUID kInvokeLibId = {0x5B0C7E21, 0x1D44, 0x4A7B, {0x93, 0x10, 0x2C, 0x66, 0x7E, 0x01, 0x00, 0x01}};
constexpr IID kInvokeThingId = {0x5B0C7E21, 0x1D44, 0x4A7B, {0x93, 0x10, 0x2C, 0x66, 0x7E, 0x01, 0x00, 0x02}};

// Records what reached it and answers a number.
class Thing final : public IDispatch {
 public:
  // One object answers both interfaces with the same pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IDispatch, this}});
  }
  KY_COM_REFCOUNT
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Records the member, flags, argument count and locale that arrived. The test resets lastId
  // before each call, so a lastId still at DISPID_UNKNOWN means the call never reached the
  // instance.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    lastId = id;
    lastFlags = flags;
    lastCount = params->cArgs;
    lastLocale = lcid;
    // The result is filled only when the caller asked for one, and it is the I4 42 whatever member
    // was called.
    if (result) {
      VariantInit(result);
      result->vt = VT_I4;
      result->lVal = 42;
    }
    return S_OK;
  }
  // Public so the test can read what the last call delivered.
  DISPID lastId = DISPID_UNKNOWN;
  WORD lastFlags = 0;
  UINT lastCount = 0;
  LCID lastLocale = 0;

 private:
  win32::com::RefCount refs_;
};

}  // namespace

TEST(TypeInfoInvoke, DispatchMembersGoToTheInstanceWhenTheDescriptionFits) {
  kytest::ScratchDir dir;
  const std::string path = dir / "thing.tlb";
  {
    using namespace oleaut::writer;
    // Add (memid 1) takes two I4s; Name's get and put share memid 2; Greet (3) has a required BSTR
    // and an optional VARIANT.
    LibraryWriter lib(path, kInvokeLibId, "ThingLib", 1, 0);
    TypeWriter thing = lib.type("IThing", TKIND_DISPATCH, kInvokeThingId);
    thing.func(1, INVOKE_FUNC, {VT_I4}, {{{VT_I4}}, {{VT_I4}}}, {"Add", "a", "b"})
        .func(2, INVOKE_PROPERTYGET, {VT_BSTR}, {}, {"Name"})
        .func(2, INVOKE_PROPERTYPUT, {VT_VOID}, {{{VT_BSTR}}}, {"Name"})
        .func(3, INVOKE_FUNC, {VT_VOID}, {{{VT_BSTR}}, {{VT_VARIANT}, static_cast<USHORT>(PARAMFLAG_FIN | PARAMFLAG_FOPT)}},
              {"Greet", "who", "how"});
    ASSERT_EQ(lib.save(), S_OK);
  }
  std::u16string file(path.begin(), path.end());
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLib(reinterpret_cast<LPCOLESTR>(file.c_str()), &lib), S_OK);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kInvokeThingId, &info), S_OK);
  // Released at the end of the test through Release.
  Thing* thing = new Thing;
  // Both arguments are I4 1, even where a BSTR is declared; the expected results below show this
  // path checks only member, kind and count.
  VARIANT args[2];
  for (VARIANT& a : args) {
    VariantInit(&a);
    a.vt = VT_I4;
    a.lVal = 1;
  }
  struct Case {
    const char* what;
    MEMBERID id;
    WORD flags;
    UINT count;
    HRESULT expected;
  } cases[] = {
      {"method with its two arguments", 1, DISPATCH_METHOD, 2, S_OK},
      {"method with one argument missing", 1, DISPATCH_METHOD, 1, DISP_E_PARAMNOTOPTIONAL},
      {"method with one argument too many", 1, DISPATCH_METHOD, 3, DISP_E_BADPARAMCOUNT},
      {"method read as a property", 1, DISPATCH_PROPERTYGET, 0, DISP_E_MEMBERNOTFOUND},
      {"property read", 2, DISPATCH_PROPERTYGET, 0, S_OK},
      {"property written", 2, DISPATCH_PROPERTYPUT, 1, S_OK},
      {"optional argument left out", 3, DISPATCH_METHOD, 1, S_OK},
      {"optional argument given", 3, DISPATCH_METHOD, 2, S_OK},
      {"no such member", 9, DISPATCH_METHOD, 0, DISP_E_MEMBERNOTFOUND},
  };
  // For example, Add with one argument gives DISP_E_PARAMNOTOPTIONAL, while Greet with one
  // succeeds because its second parameter is optional.
  for (const Case& c : cases) {
    thing->lastId = DISPID_UNKNOWN;
    VARIANT result;
    VariantInit(&result);
    // Shallow copies of I4 values, so nothing needs clearing; the first c.count of the three are
    // passed.
    VARIANT three[3] = {args[0], args[1], args[1]};
    // A count of 0 passes no argument array; no named arguments are given, and the property put
    // still succeeds here.
    DISPPARAMS params{c.count ? three : nullptr, nullptr, c.count, 0};
    EXPECT_EQ(info->Invoke(static_cast<IDispatch*>(thing), c.id, c.flags, &params, &result, nullptr, nullptr), c.expected)
        << c.what;
    if (c.expected == S_OK) {
      EXPECT_EQ(thing->lastId, c.id) << c.what;
      EXPECT_EQ(thing->lastFlags, c.flags) << c.what;
      EXPECT_EQ(thing->lastCount, c.count) << c.what;
      // ITypeInfo::Invoke takes no locale, yet the instance must receive the user's default one.
      EXPECT_EQ(thing->lastLocale, static_cast<LCID>(LOCALE_USER_DEFAULT)) << c.what;
      EXPECT_EQ(result.lVal, 42) << c.what;
    } else {
      EXPECT_EQ(thing->lastId, DISPID_UNKNOWN) << c.what;  // nothing reached the instance
    }
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // A null instance is refused with E_INVALIDARG.
  EXPECT_EQ(info->Invoke(nullptr, 2, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr), E_INVALIDARG);
  thing->Release();
  info->Release();
  lib->Release();
}

namespace {

constexpr GUID kVtableLibId = {0x5B0C7E21, 0x1D44, 0x4A7B, {0x93, 0x10, 0x2C, 0x66, 0x7E, 0x01, 0x00, 0x03}};
constexpr IID kCounterId = {0x5B0C7E21, 0x1D44, 0x4A7B, {0x93, 0x10, 0x2C, 0x66, 0x7E, 0x01, 0x00, 0x04}};
// The failure that Fail returns; the exception's scode must carry it unchanged.
constexpr HRESULT kCounterFault = static_cast<HRESULT>(0x80040301L);

// Memids 1 to 7 in the order the members are declared in the library.
enum CounterMember { kAdd = 1, kName, kScale, kSwap, kFail, kTwice, kPaint };

// An object whose IDispatch is its type information's Invoke over its own
// virtual table, as objects built on a type library do. The members after
// IDispatch's are in the order the type library lays out.
class Counter final : public IDispatch {
 public:
  // Holds a reference to its description until the private destructor releases it.
  explicit Counter(ITypeInfo* info) : info_(info) { info_->AddRef(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // Also answers the dual interface's IID with the same pointer.
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IDispatch, this}, {&kCounterId, this}});
  }
  KY_COM_REFCOUNT
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return n ? (*n = 1, S_OK) : E_POINTER; }
  // Index and locale are ignored; the AddRef is there because the caller releases what it is
  // given.
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    info_->AddRef();
    return *info = info_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return info_->GetIDsOfNames(names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argErr) override {
    // Passes itself as the instance, so the description calls the virtual functions declared after
    // IDispatch's. Their order here (Add, get_Name, put_Name, Scale, Swap, Fail, Twice, Paint)
    // must match the slots the library lays out.
    return info_->Invoke(this, id, flags, params, result, exception, argErr);
  }

  virtual HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) {
    *sum = a + b;
    return S_OK;
  }
  // The BSTR goes out through [retval]; the test clears the result variant that receives it.
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) {
    *name = SysAllocString(name_.c_str());
    return S_OK;
  }
  virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR name) {
    // A null BSTR stores an empty name.
    name_ = reinterpret_cast<const char16_t*>(name ? name : u"");
    return S_OK;
  }
  // Records the extra argument's type. For example, factor 2 with extra left out gives 2 × 2.5 =
  // 5; text "2" with 10 gives 5 + 10 = 15.
  virtual HRESULT STDMETHODCALLTYPE Scale(double factor, VARIANT extra, double* result) {
    extraType = extra.vt;
    *result = factor * 2.5 + (extra.vt == VT_I4 ? extra.lVal : 0);
    return S_OK;
  }
  // Works on the caller's longs through the by-reference variants' pointers.
  virtual HRESULT STDMETHODCALLTYPE Swap(LONG* a, LONG* b) {
    std::swap(*a, *b);
    return S_OK;
  }
  // Publishes error information for this thread and then fails, which Invoke must turn into
  // DISP_E_EXCEPTION carrying this source and description.
  virtual HRESULT STDMETHODCALLTYPE Fail() {
    ICreateErrorInfo* create = nullptr;
    CreateErrorInfo(&create);
    create->SetSource(const_cast<LPOLESTR>(reinterpret_cast<LPCOLESTR>(u"Counter")));
    create->SetDescription(const_cast<LPOLESTR>(reinterpret_cast<LPCOLESTR>(u"The counter jammed")));
    IErrorInfo* error = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&error));
    SetErrorInfo(0, error);
    error->Release();
    create->Release();
    return kCounterFault;
  }
  // Returns its value directly rather than an HRESULT. For example, 21 gives 42, while 40000 does
  // not fit a SHORT (at most 32767).
  virtual LONG STDMETHODCALLTYPE Twice(SHORT x) { return 2 * x; }
  virtual HRESULT STDMETHODCALLTYPE Paint(OLE_COLOR color) {
    painted = color;
    return S_OK;
  }

  // Both fields keep the values of the last matching call and are checked after the case loop.
  VARTYPE extraType = VT_ILLEGAL;
  OLE_COLOR painted = 0;

 private:
  // Private, so the object goes away only through Release.
  ~Counter() { info_->Release(); }
  win32::com::RefCount refs_;
  ITypeInfo* info_;
  // The name the "property read" case expects before any put.
  std::u16string name_ = u"start";
};

VARIANT number(LONG value) { return kytest::numberVariant(value); }
VARIANT text(const char16_t* value) { return kytest::textVariant(value); }

}  // namespace

TEST(TypeInfoInvoke, InterfaceMembersAreCalledThroughTheVirtualTable) {
  kytest::ScratchDir dir;
  const std::string path = dir / "counter.tlb";
  {
    using namespace oleaut::writer;
    // The stdole import supplies IDispatch to derive from and the OLE_COLOR alias that Paint
    // takes.
    ImportedLibrary stdole("stdole2.tlb");
    LibraryWriter lib(path, kVtableLibId, "CounterLib", 1, 0);
    TypeWriter counter = lib.type("ICounter", TKIND_INTERFACE, kCounterId);
    counter.flags(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION).implements(stdole.type("IDispatch"), 0);
    const Type color{VT_USERDEFINED, counter.ref(stdole.type("OLE_COLOR"))};
    const USHORT retval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, inOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;
    // The order of these calls sets the virtual slots and must match Counter's declaration order;
    // get and put Name share kName, which makes eight functions.
    counter.virtualMembers()
        .func(kAdd, INVOKE_FUNC, {VT_HRESULT}, {{{VT_I4}}, {{VT_I4}}, {{VT_I4, 0, true}, retval}}, {"Add", "a", "b", "sum"})
        .func(kName, INVOKE_PROPERTYGET, {VT_HRESULT}, {{{VT_BSTR, 0, true}, retval}}, {"Name", "name"})
        .func(kName, INVOKE_PROPERTYPUT, {VT_HRESULT}, {{{VT_BSTR}}}, {"Name"})
        .func(kScale, INVOKE_FUNC, {VT_HRESULT},
              {{{VT_R8}}, {{VT_VARIANT}, PARAMFLAG_FIN | PARAMFLAG_FOPT}, {{VT_R8, 0, true}, retval}},
              {"Scale", "factor", "extra", "result"})
        .func(kSwap, INVOKE_FUNC, {VT_HRESULT}, {{{VT_I4, 0, true}, inOut}, {{VT_I4, 0, true}, inOut}}, {"Swap", "a", "b"})
        .func(kFail, INVOKE_FUNC, {VT_HRESULT}, {}, {"Fail"})
        .func(kTwice, INVOKE_FUNC, {VT_I4}, {{{VT_I2}}}, {"Twice", "x"})
        .func(kPaint, INVOKE_FUNC, {VT_HRESULT}, {{color}}, {"Paint", "color"})
        .layOut();
    ASSERT_EQ(lib.save(), S_OK);
  }
  ITypeLib* lib = nullptr;
  const std::u16string file(path.begin(), path.end());
  ASSERT_EQ(LoadTypeLibEx(reinterpret_cast<LPCOLESTR>(file.c_str()), REGKIND_NONE, &lib), S_OK);
  // A dual interface shows as its dispatch interface: IUnknown's and
  // IDispatch's members first, [retval] as the result; its interface face
  // is one step away.
  ITypeInfo* info = nullptr;
  // Asking by the dual interface's GUID gives its dispatch face.
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kCounterId, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  // IUnknown's 3 plus IDispatch's 4, then the 8 of its own.
  EXPECT_EQ(attr->cFuncs, 7 + 8);
  EXPECT_EQ(attr->cbSizeVft, 7 * sizeof(void*));
  info->ReleaseTypeAttr(attr);
  const struct {
    UINT index;
    const char* name;
    VARTYPE result;
    SHORT params;
  } faces[] = {{0, "QueryInterface", VT_VOID, 2}, {2, "Release", VT_UI4, 0}, {6, "Invoke", VT_VOID, 8},
               {7, "Add", VT_I4, 2}, {8, "Name", VT_BSTR, 0}, {13, "Twice", VT_I4, 1}};
  for (const auto& f : faces) {
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(info->GetFuncDesc(f.index, &desc), S_OK);
    EXPECT_EQ(desc->funckind, FUNC_DISPATCH) << f.name;
    EXPECT_EQ(desc->elemdescFunc.tdesc.vt, f.result) << f.name;
    EXPECT_EQ(desc->cParams, f.params) << f.name;
    BSTR name = nullptr;
    UINT count = 0;
    // Asking for one name returns only the function's own name, not its parameters'.
    ASSERT_EQ(info->GetNames(desc->memid, &name, 1, &count), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), std::u16string(f.name, f.name + strlen(f.name)));
    SysFreeString(name);
    info->ReleaseFuncDesc(desc);
  }
  HREFTYPE interfaceRef = 0;
  // Index -1 is how a dual's dispatch face leads to its interface face.
  ASSERT_EQ(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &interfaceRef), S_OK);
  ITypeInfo* interfaceFace = nullptr;
  ASSERT_EQ(info->GetRefTypeInfo(interfaceRef, &interfaceFace), S_OK);
  ASSERT_EQ(interfaceFace->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  EXPECT_EQ(attr->cFuncs, 8);
  EXPECT_EQ(attr->cbSizeVft, (7 + 8) * sizeof(void*));  // IDispatch's slots, then its own
  interfaceFace->ReleaseTypeAttr(attr);
  // The object takes its own reference on info, so info can be released independently.
  Counter* counter = new Counter(info);
  IDispatch* object = counter;

  // Results, [retval] and conversions of the arguments to the declared types.
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    // Written first to last; the loop reverses them into DISPPARAMS order.
    std::vector<VARIANT> args;  // in call order
    HRESULT expected;
    // The result converted to text, so "5" stands for the double 5.0.
    const char* result;  // as text, "" for none
  };
  std::vector<Case> cases;
  cases.push_back({"sum as the result", kAdd, DISPATCH_METHOD, {number(40), number(2)}, S_OK, "42"});
  cases.push_back({"texts changed to numbers", kAdd, DISPATCH_METHOD, {text(u"40"), text(u"2")}, S_OK, "42"});
  // The offending argument is the last in call order, so it sits first in rgvarg and argErr must
  // be 0.
  cases.push_back({"a text no number", kAdd, DISPATCH_METHOD, {number(1), text(u"two")}, DISP_E_TYPEMISMATCH, ""});
  cases.push_back({"one argument missing", kAdd, DISPATCH_METHOD, {number(1)}, DISP_E_PARAMNOTOPTIONAL, ""});
  cases.push_back({"one argument too many", kAdd, DISPATCH_METHOD, {number(1), number(2), number(3)},
                   DISP_E_BADPARAMCOUNT, ""});
  cases.push_back({"property read", kName, DISPATCH_PROPERTYGET, {}, S_OK, "start"});
  cases.push_back({"optional left out", kScale, DISPATCH_METHOD, {number(2)}, S_OK, "5"});
  cases.push_back({"optional given", kScale, DISPATCH_METHOD, {text(u"2"), number(10)}, S_OK, "15"});
  cases.push_back({"a plain result", kTwice, DISPATCH_METHOD, {number(21)}, S_OK, "42"});
  cases.push_back({"beyond a short", kTwice, DISPATCH_METHOD, {number(40000)}, DISP_E_OVERFLOW, ""});
  // The number must pass through the imported OLE_COLOR alias unchanged.
  cases.push_back({"an imported alias", kPaint, DISPATCH_METHOD, {number(0x00FF8000)}, S_OK, ""});
  for (Case& c : cases) {
    // DISPPARAMS holds the arguments last to first.
    std::vector<VARIANT> reversed(c.args.rbegin(), c.args.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    // A value no index here takes, so the check below proves that Invoke wrote it.
    UINT argErr = 99;
    EXPECT_EQ(object->Invoke(c.id, IID_NULL, 0, c.flags, &params, &result, nullptr, &argErr), c.expected) << c.what;
    if (c.expected == DISP_E_TYPEMISMATCH || c.expected == DISP_E_OVERFLOW) EXPECT_EQ(argErr, 0u) << c.what;
    std::string shown;
    // Converted in place; the cases with no result leave the variant VT_EMPTY and expect "".
    if (result.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BSTR)))
      for (UINT i = 0; i < SysStringLen(result.bstrVal); ++i) shown += static_cast<char>(result.bstrVal[i]);
    EXPECT_EQ(shown, c.result) << c.what;
    VariantClear(&result);
    // Frees the BSTRs that text() allocated.
    for (VARIANT& v : c.args) VariantClear(&v);
  }
  // The last Scale call gave 10, so the extra argument arrived as an I4.
  EXPECT_EQ(counter->extraType, VT_I4);
  EXPECT_EQ(counter->painted, 0x00FF8000u);

  // A put by its named argument, then read back.
  VARIANT name = text(u"renamed");
  // DISPID_PROPERTYPUT is the one named argument a put accepts.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&name, &named, 1, 1};
  EXPECT_EQ(object->Invoke(kName, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  VariantClear(&name);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT read;
  VariantInit(&read);
  ASSERT_EQ(object->Invoke(kName, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &read, nullptr, nullptr), S_OK);
  ASSERT_EQ(read.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read.bstrVal)), u"renamed");
  VariantClear(&read);
  // Other named arguments are not offered.
  VARIANT one = number(1);
  DISPID first = 0;
  DISPPARAMS namedArgs{&one, &first, 1, 1};
  // Any other name, here dispid 0, is refused with DISP_E_NONAMEDARGS.
  EXPECT_EQ(object->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &namedArgs, nullptr, nullptr, nullptr), DISP_E_NONAMEDARGS);

  // [in, out] arguments by reference are changed in place; a value where a
  // reference to fill is needed is refused.
  LONG a = 1, b = 2;
  VARIANT refs[2];
  for (VARIANT& r : refs) VariantInit(&r);
  // refs[1] is the first parameter a, because rgvarg runs last to first.
  refs[1].vt = refs[0].vt = VT_BYREF | VT_I4;
  refs[1].plVal = &a;
  refs[0].plVal = &b;
  DISPPARAMS swap{refs, nullptr, 2, 0};
  EXPECT_EQ(object->Invoke(kSwap, IID_NULL, 0, DISPATCH_METHOD, &swap, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  VARIANT values[2] = {number(1), number(2)};
  DISPPARAMS byValue{values, nullptr, 2, 0};
  UINT argErr = 99;
  // Plain I4 values cannot serve as [in, out] pointers, so the call is refused.
  EXPECT_EQ(object->Invoke(kSwap, IID_NULL, 0, DISPATCH_METHOD, &byValue, nullptr, nullptr, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);  // the first parameter, last in rgvarg

  // A failure of the member comes back as an exception with its error information.
  EXCEPINFO exception{};
  EXPECT_EQ(object->Invoke(kFail, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &exception, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, kCounterFault);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(exception.bstrSource ? exception.bstrSource : u"")), u"Counter");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(exception.bstrDescription ? exception.bstrDescription : u"")),
            u"The counter jammed");
  // The caller owns the strings the exception carries; freeing a null BSTR does nothing.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);

  // The interface face calls the same way.
  VARIANT two[2] = {number(5), number(6)};
  DISPPARAMS add{two, nullptr, 2, 0};
  VARIANT sum;
  VariantInit(&sum);
  // The object itself is the instance; 5 + 6 must come back as the I4 11.
  EXPECT_EQ(interfaceFace->Invoke(object, kAdd, DISPATCH_METHOD, &add, &sum, nullptr, nullptr), S_OK);
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 11);
  interfaceFace->Release();

  // The object's own reference on info is dropped in its destructor, separately from the test's.
  object->Release();
  info->Release();
  lib->Release();
}

TEST(DispCallFunc, CallsFunctionsByAddressWithEveryArgumentKind) {
  struct Calls {
    // A plain static function, so DispCallFunc gets no instance and the function's address as the
    // offset.
    static double mix(signed char c, short s, LONG l, LONGLONG ll, float f, double d, BSTR text) {
      return c + s + l + static_cast<double>(ll) + f + d + (text ? SysStringLen(text) : 0);
    }
  };
  VARIANT args[7];
  for (VARIANT& a : args) VariantInit(&a);
  // VT_I1 is read from the union's shared first byte, so storing byte 253 through bVal is read
  // back as -3.
  args[0].bVal = static_cast<BYTE>(-3);
  args[1].iVal = -300;
  args[2].lVal = 70000;
  // Beyond 32 bits, so a VT_I8 truncated on the way in would change the sum.
  args[3].llVal = 5000000000LL;
  args[4].fltVal = 0.5f;
  args[5].dblVal = 0.25;
  args[6].bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(u"four"));
  // Declared types parallel to args, slot for slot.
  VARTYPE types[7] = {VT_I1, VT_I2, VT_I4, VT_I8, VT_R4, VT_R8, VT_BSTR};
  VARIANTARG* pointers[7];
  for (int i = 0; i < 7; ++i) pointers[i] = &args[i];
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(DispCallFunc(nullptr, reinterpret_cast<ULONG_PTR>(&Calls::mix), CC_STDCALL, VT_R8, 7, types, pointers, &result),
            S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  // -3 - 300 + 70000 + 5000000000 + 0.75 + 4 (the length of "four") = 5000069701.75.
  EXPECT_DOUBLE_EQ(result.dblVal, -3 - 300 + 70000 + 5000000000.0 + 0.5 + 0.25 + 4);
  SysFreeString(args[6].bstrVal);
  const struct {
    const char* what;
    CALLCONV cc;
    VARTYPE type;
    HRESULT expected;
  } refused[] = {{"a convention this platform has not", CC_PASCAL, VT_I4, E_INVALIDARG},
                 {"a record by value", CC_STDCALL, VT_RECORD, DISP_E_BADVARTYPE}};
  for (const auto& r : refused) {
    VARTYPE type = r.type;
    // Each refused call names one argument; the convention alone, or the record type alone, must
    // make it fail.
    VARIANTARG* first = &args[2];
    EXPECT_EQ(DispCallFunc(nullptr, reinterpret_cast<ULONG_PTR>(&Calls::mix), r.cc, VT_R8, 1, &type, &first, &result),
              r.expected)
        << r.what;
  }
}
