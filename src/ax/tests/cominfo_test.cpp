// The information model read from a type library written for the test.
#include <comdef.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KyComInfo.h"
#include "internal/kernel/scratchdir.h"
#include "internal/ole/typelibwriter.h"

namespace {

// Identity the test library is written and loaded under; none of the tests looks it up again.
constexpr GUID kModelLibId = {0x5A5A0001, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
// The one type the fixture fetches after loading, through GetTypeInfoOfGuid in SetUp, so _Props
// must be written with this id.
constexpr GUID kPropsId = {0x5A5A0002, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Function indices into _Props, in the order SetUp writes its functions, not member ids: kMeasure
// is 6 because Measure is the seventh function written, although its member id is 5.
enum Member { kCaptionGet, kCaptionPut, kColorGet, kColorPut, kEnabledGet, kFontGet, kMeasure, kSecret, kShade, kByRef,
              kForeColor, kPicture, kTristate };

// Each test gets a library freshly written to its own scratch directory and loaded back, with
// _Props open as props_.
class ComInfo : public ::testing::Test {
 protected:
  // The referenced types must exist before _Props takes references to them. The library must also
  // be saved before LoadTypeLibEx reads it, so that the tests see it only through ITypeLib and
  // ITypeInfo.
  void SetUp() override {
    using namespace oleaut::writer;
    const std::string path = dir_ / "model.tlb";
    LibraryWriter lib(path, kModelLibId, "KyModel", 1, 0);
    // The library's documentation string is empty, which is why DocumentationFallsBackToTheName
    // expects its name, KyModel, as its description; 5 is its help context.
    lib.doc("", "Model.chm", 5);
    // A local OLE_COLOR alias of VT_UI4, so that BackColor reads as a colour from this library
    // while ForeColor does so through stdole2's own OLE_COLOR.
    TypeWriter color = lib.type("OLE_COLOR", TKIND_ALIAS);
    color.alias(VT_UI4);
    // A dispatch type with no members; the Font property refers to it through a pointer.
    TypeWriter font = lib.type("IFontDisp", TKIND_DISPATCH);
    TypeWriter shades = lib.type("Shades", TKIND_ENUM);
    // Constant values 10 and 20 are written, and the tests read them back as text, for example
    // "20" for Dark.
    shades.constant(1, "Light", 10).constant(2, "Dark", 20).doc("Shades of the face");
    // Only this type carries kPropsId, the id the fixture looks up.
    TypeWriter props = lib.type("_Props", TKIND_DISPATCH, kPropsId);
    // ref enters each type in _Props's reference table, and the returned HREFTYPEs stand in
    // VT_USERDEFINED type descriptions below.
    const HREFTYPE colorRef = props.ref(color), fontRef = props.ref(font), shadeRef = props.ref(shades);
    // The OLE Automation library's types, as a control's library imports them.
    ImportedLibrary stdole("stdole2.tlb");
    // References into another library, so the model has to follow an import to resolve these
    // types.
    const HREFTYPE oleColor = props.ref(stdole.type("OLE_COLOR")), olePicture = props.ref(stdole.type("IPictureDisp"));
    const HREFTYPE oleTristate = props.ref(stdole.type("OLE_TRISTATE"));
    // Each func gives a member id, an invoke kind, the result, the parameters with their flags,
    // the function and parameter names, then optionally the flags, doc string and help context.
    // Caption's put names no parameter, and Font and Picture are marked as pointers. Measure's
    // Width is in and out, Height only out, and Extra in and optional.
    props.func(1, INVOKE_PROPERTYGET, {VT_BSTR}, {}, {"Caption"}, 0, "The text shown", 100)
        .func(1, INVOKE_PROPERTYPUT, {VT_VOID}, {{{VT_BSTR}}}, {"Caption"})
        .func(2, INVOKE_PROPERTYGET, {VT_USERDEFINED, colorRef}, {}, {"BackColor"})
        .func(2, INVOKE_PROPERTYPUT, {VT_VOID}, {{{VT_USERDEFINED, colorRef}}}, {"BackColor", "value"})
        .func(3, INVOKE_PROPERTYGET, {VT_BOOL}, {}, {"Enabled"})
        .func(4, INVOKE_PROPERTYGET, {VT_USERDEFINED, fontRef, true}, {}, {"Font"})
        .func(5, INVOKE_FUNC, {VT_I4},
              {{{VT_I4}, PARAMFLAG_FIN | PARAMFLAG_FOUT}, {{VT_I4}, PARAMFLAG_FOUT}, {{VT_VARIANT}, PARAMFLAG_FIN | PARAMFLAG_FOPT}},
              {"Measure", "Width", "Height", "Extra"})
        .func(6, INVOKE_PROPERTYGET, {VT_BOOL}, {}, {"Secret"}, FUNCFLAG_FHIDDEN)
        .func(7, INVOKE_PROPERTYGET, {VT_USERDEFINED, shadeRef}, {}, {"Shade"})
        .func(8, INVOKE_FUNC, {VT_VOID}, {{{static_cast<VARTYPE>(VT_BYREF | VT_I4)}}}, {"Bump", "Amount"})
        .func(9, INVOKE_PROPERTYGET, {VT_USERDEFINED, oleColor}, {}, {"ForeColor"})
        .func(10, INVOKE_PROPERTYGET, {VT_USERDEFINED, olePicture, true}, {}, {"Picture"})
        .func(11, INVOKE_PROPERTYGET, {VT_USERDEFINED, oleTristate}, {}, {"Checked"});
    // A fatal assertion in SetUp keeps the test body from running, so no test reads a partial
    // library.
    ASSERT_EQ(lib.save(), S_OK);
    // LoadTypeLibEx takes a wide path, so the narrow scratch path is widened first.
    std::u16string file = oleaut::writer::wide(path.c_str());
    // REGKIND_NONE loads the file without registering it.
    ASSERT_EQ(LoadTypeLibEx(reinterpret_cast<LPCOLESTR>(file.c_str()), REGKIND_NONE, &lib_), S_OK);
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(kPropsId, &props_), S_OK);
  }
  // The null checks cover a SetUp stopped by an assertion before either pointer was set.
  void TearDown() override {
    if (props_) props_->Release();
    if (lib_) lib_->Release();
  }

  // The directory the library file is written into for the test.
  kytest::ScratchDir dir_;
  // Released in TearDown.
  ITypeLib* lib_ = nullptr;
  ITypeInfo* props_ = nullptr;
};

}  // namespace

// Every case is read at its function index; a method without a property data type compares as "",
// as Measure does.
TEST_F(ComInfo, MethodsKnowTheirKindsNamesAndVisibility) {
  struct Case {
    Member index;
    const char* name;
    int kind;
    BOOL visible;
    const char* typeName;  // of the property's data type, "" for none
  } cases[] = {
      {kCaptionGet, "Caption", KyComMethodInfo::PropertyGet, TRUE, "String"},
      {kCaptionPut, "Caption", KyComMethodInfo::PropertyPut, TRUE, "String"},
      {kColorGet, "BackColor", KyComMethodInfo::PropertyGet, TRUE, "OLE_COLOR"},
      {kFontGet, "Font", KyComMethodInfo::PropertyGet, TRUE, "IFontDisp"},
      {kMeasure, "Measure", KyComMethodInfo::Method, FALSE, ""},
      {kSecret, "Secret", KyComMethodInfo::PropertyGet, FALSE, "Boolean"},
  };
  for (const Case& c : cases) {
    // FALSE reads the member as a method or property; with TRUE, as on the last line, the same get
    // becomes an Event.
    KyComMethodInfo method(props_, c.index, FALSE);
    EXPECT_STREQ(method.GetName(), c.name);
    EXPECT_EQ(method.m_kind, c.kind) << c.name;
    EXPECT_EQ(method.IsVisibleProperty(), c.visible) << c.name;
    const KyComDataType* type = method.GetDataType();
    // GetDataType answers null for a plain method, and the ternary turns that into "".
    EXPECT_STREQ(type ? static_cast<const char*>(type->GetName()) : "", c.typeName) << c.name;
  }
  // A hidden get is not visible and so not read-only either; the flag
  // alone decides for a visible one.
  KyComMethodInfo secret(props_, kSecret, FALSE), caption(props_, kCaptionGet, FALSE);
  EXPECT_FALSE(secret.IsReadOnly());
  EXPECT_TRUE(caption.IsReadOnly());
  // Setting the flag directly shows that a visible get's read-only answer follows m_readOnly.
  caption.m_readOnly = FALSE;
  EXPECT_FALSE(caption.IsReadOnly());
  EXPECT_EQ(KyComMethodInfo(props_, kCaptionGet, TRUE).m_kind, KyComMethodInfo::Event);
}

TEST_F(ComInfo, AnUnnamedPutValueIsCalledRhs) {
  // BackColor's put names its value "value", while Caption's put names none.
  KyComMethodInfo unnamed(props_, kCaptionPut, FALSE), named(props_, kColorPut, FALSE);
  ASSERT_EQ(unnamed.m_params.size(), 1u);
  EXPECT_STREQ(unnamed.m_params[0]->m_name, "rhs");
  ASSERT_EQ(named.m_params.size(), 1u);
  // The names of a member id are the get's, which has no parameters.
  EXPECT_STREQ(named.m_params[0]->m_name, "rhs");
}

// Width carries both FIN and FOUT yet reads as In; Height, with FOUT alone, reads as Out.
TEST_F(ComInfo, ParametersKnowDirectionOptionAndType) {
  KyComMethodInfo measure(props_, kMeasure, FALSE);
  struct Case {
    const char* name;
    int direction;
    BOOL optional;
    const char* type;
  } cases[] = {{"Width", KyComParameter::In, FALSE, "Long"},
               {"Height", KyComParameter::Out, FALSE, "Long"},
               {"Extra", KyComParameter::In, TRUE, "Variant"}};
  // The three cases must match Measure's parameters one to one, in order.
  ASSERT_EQ(measure.m_params.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const KyComParameter& p = *measure.m_params[i];
    EXPECT_STREQ(p.m_name, cases[i].name);
    EXPECT_EQ(p.m_direction, cases[i].direction) << cases[i].name;
    EXPECT_EQ(p.m_optional, cases[i].optional) << cases[i].name;
    EXPECT_STREQ(p.m_typeText, cases[i].type) << cases[i].name;
  }
  // Bump's parameter is VT_BYREF|VT_I4, and its type text is still "Long".
  KyComMethodInfo bump(props_, kByRef, FALSE);
  ASSERT_EQ(bump.m_params.size(), 1u);
  EXPECT_STREQ(bump.m_params[0]->m_typeText, "Long");
}

// Font is the only case marked as a pointer, matching the true written into its type description
// in SetUp.
TEST_F(ComInfo, DataTypesAnswerTheirKind) {
  struct Case {
    Member index;
    // Expected answers of the data type's predicates, as 0 or 1 compared with the BOOL each
    // returns.
    BOOL boolean, string, color, font, picture, pointer;
  } cases[] = {{kCaptionGet, 0, 1, 0, 0, 0, 0}, {kColorGet, 0, 0, 1, 0, 0, 0}, {kEnabledGet, 1, 0, 0, 0, 0, 0},
               {kFontGet, 0, 0, 0, 1, 0, 1}};
  for (const Case& c : cases) {
    KyComMethodInfo method(props_, c.index, FALSE);
    const KyComDataType* type = method.GetDataType();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->IsBoolean(), c.boolean) << c.index;
    EXPECT_EQ(type->IsString(), c.string) << c.index;
    // In every case IsNotString is checked as the opposite of IsString.
    EXPECT_EQ(type->IsNotString(), !c.string) << c.index;
    EXPECT_EQ(type->IsColor(), c.color) << c.index;
    EXPECT_EQ(type->IsFont(), c.font) << c.index;
    EXPECT_EQ(type->IsPicture(), c.picture) << c.index;
    EXPECT_EQ(type->m_isPointer, c.pointer) << c.index;
  }
}

// Shades' constants come back in written order, with their values as text and their documentation.
TEST_F(ComInfo, EnumeratedTypesCarryTheirConstants) {
  KyComMethodInfo shade(props_, kShade, FALSE);
  const KyComDataType* type = shade.GetDataType();
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->m_enum, nullptr);
  EXPECT_STREQ(type->GetName(), "Shades");
  EXPECT_STREQ(type->m_enum->GetDoc()->GetDescription(), "Shades of the face");
  ASSERT_EQ(type->m_enum->m_constants.size(), 2u);
  EXPECT_STREQ(type->m_enum->m_constants[0]->GetName(), "Light");
  EXPECT_STREQ(type->m_enum->m_constants[1]->m_value, "20");
  // The enumeration's underlying type and each constant's data type are compared as pointers, so
  // they must be one object.
  EXPECT_EQ(type->m_enum->m_type, type->m_enum->m_constants[0]->GetDataType());
  EXPECT_STREQ(type->m_enum->m_type->GetName(), "Long");
}

// Children are visited depth-first, each parameter followed by its type. On the Shades data type
// the visit yields the enumeration node, then each constant followed by its Long type.
TEST_F(ComInfo, VisitingReachesEveryNodeBelow) {
  KyComMethodInfo measure(props_, kMeasure, FALSE), shade(props_, kShade, FALSE);
  std::vector<std::string> seen;
  const auto record = [&](KyComInfo& node) { seen.push_back(static_cast<const char*>(node.GetName())); };
  measure.VisitChildren(record);
  EXPECT_EQ(seen, (std::vector<std::string>{"Width", "Long", "Height", "Long", "Extra", "Variant"}));
  seen.clear();
  // GetDataType hands out a const pointer, while VisitChildren is not const.
  const_cast<KyComDataType*>(shade.GetDataType())->VisitChildren(record);
  EXPECT_EQ(seen, (std::vector<std::string>{"Shades", "Light", "Long", "Dark", "Long"}));
}

// Enabled was written without a doc string, so its description is its name.
TEST_F(ComInfo, DocumentationFallsBackToTheName) {
  KyComMethodInfo caption(props_, kCaptionGet, FALSE), enabled(props_, kEnabledGet, FALSE);
  ASSERT_NE(caption.GetDoc(), nullptr);
  EXPECT_STREQ(caption.GetDoc()->GetDescription(), "The text shown");
  // 100 is the help context written with Caption's get.
  EXPECT_EQ(caption.GetDoc()->m_helpContext, 100u);
  EXPECT_TRUE(caption.GetDoc()->HasHelp());
  EXPECT_STREQ(enabled.GetDoc()->GetDescription(), "Enabled");
  KyComDoc library(lib_);
  EXPECT_STREQ(library.m_name, "KyModel");
  EXPECT_STREQ(library.GetDescription(), "KyModel");
  EXPECT_STREQ(library.m_helpFile, "Model.chm");
  EXPECT_EQ(library.m_helpContext, 5u);
  // The cast picks the constructor that takes a library, here a null one, which leaves no help and
  // an empty description.
  KyComDoc none(static_cast<ITypeLib*>(nullptr));
  EXPECT_FALSE(none.HasHelp());
  EXPECT_STREQ(none.GetDescription(), "");
}

TEST_F(ComInfo, AMissingMemberLeavesAnEmptyNode) {
  // Index 99 lies beyond _Props's thirteen functions, so nothing is read and the member id stays
  // MEMBERID_NIL.
  KyComMethodInfo missing(props_, 99, FALSE);
  EXPECT_EQ(missing.m_memid, MEMBERID_NIL);
  EXPECT_TRUE(missing.m_params.empty());
  EXPECT_EQ(missing.GetDataType(), nullptr);
  // _Props declares no variables, so variable 0 has no name.
  KyComVariable none(props_, 0);
  EXPECT_STREQ(none.GetName(), "");
}

namespace {

// The test library's type information, except that the documentation of
// one member cannot be allocated (as GetDocumentation answers when it has
// no memory for the texts). Every description taken is counted, so that a
// construction ended by the error is seen to give all of them back.
class NoMemoryForDocumentation : public ITypeInfo {
 public:
  // Forwards every call to inner, which is neither AddRef'd nor Released here; the fixture keeps
  // that reference.
  NoMemoryForDocumentation(ITypeInfo* inner, MEMBERID failing) : inner_(inner), failing_(failing) {}
  // Every interface is refused and the out pointer is nulled, so callers must work with the
  // ITypeInfo pointer itself.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
  // Only counts: the object lives on the stack, and Release never deletes it.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** a) override { return inner_->GetTypeAttr(a); }
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** c) override { return inner_->GetTypeComp(c); }
  // Each successful take is counted, and ReleaseFuncDesc counts it back, so held_ shows
  // descriptions not returned.
  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT i, FUNCDESC** f) override {
    const HRESULT hr = inner_->GetFuncDesc(i, f);
    if (SUCCEEDED(hr)) ++held_;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE GetVarDesc(UINT i, VARDESC** v) override {
    const HRESULT hr = inner_->GetVarDesc(i, v);
    if (SUCCEEDED(hr)) ++held_;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID m, BSTR* n, UINT max, UINT* got) override {
    return inner_->GetNames(m, n, max, got);
  }
  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT i, HREFTYPE* r) override { return inner_->GetRefTypeOfImplType(i, r); }
  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT i, INT* f) override { return inner_->GetImplTypeFlags(i, f); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* n, UINT c, MEMBERID* m) override { return inner_->GetIDsOfNames(n, c, m); }
  HRESULT STDMETHODCALLTYPE Invoke(PVOID p, MEMBERID m, WORD w, DISPPARAMS* d, VARIANT* r, EXCEPINFO* e, UINT* a) override {
    return inner_->Invoke(p, m, w, d, r, e, a);
  }
  // Only the chosen member id fails, without filling any output; every other id is answered by the
  // real type information.
  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID m, BSTR* n, BSTR* d, DWORD* h, BSTR* f) override {
    if (m == failing_) return E_OUTOFMEMORY;
    return inner_->GetDocumentation(m, n, d, h, f);
  }
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID m, INVOKEKIND k, BSTR* d, BSTR* n, WORD* o) override {
    return inner_->GetDllEntry(m, k, d, n, o);
  }
  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE r, ITypeInfo** t) override { return inner_->GetRefTypeInfo(r, t); }
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID m, INVOKEKIND k, PVOID* p) override { return inner_->AddressOfMember(m, k, p); }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* o, REFIID r, PVOID* p) override { return inner_->CreateInstance(o, r, p); }
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID m, BSTR* b) override { return inner_->GetMops(m, b); }
  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** l, UINT* i) override { return inner_->GetContainingTypeLib(l, i); }
  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* a) override { inner_->ReleaseTypeAttr(a); }
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* f) override { --held_, inner_->ReleaseFuncDesc(f); }
  void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* v) override { --held_, inner_->ReleaseVarDesc(v); }

  // Goes up on each successful GetFuncDesc or GetVarDesc and down on each matching release; 0
  // after a construction means everything was given back.
  int held_ = 0;  // descriptions taken and not given back

 private:
  ITypeInfo* inner_;
  MEMBERID failing_;
  // Starts at 1 for the stack owner.
  ULONG refs_ = 1;
};

}  // namespace

TEST_F(ComInfo, DocumentationWithoutMemoryEndsTheReadingWithTheComError) {
  // Member id 5, while kMeasure is the function index 6.
  NoMemoryForDocumentation info(props_, 5);  // "Measure"
  HRESULT raised = S_OK;
  try {
    // The constructor throws _com_error, so measure is never fully built.
    KyComMethodInfo measure(&info, kMeasure, FALSE);
  } catch (const _com_error& e) {
    raised = e.Error();
  }
  EXPECT_EQ(raised, E_OUTOFMEMORY);
  EXPECT_EQ(info.held_, 0);  // the function description went back all the same
  // Members whose documentation can be read are built as before.
  KyComMethodInfo caption(&info, kCaptionGet, FALSE);
  EXPECT_STREQ(caption.GetName(), "Caption");
  EXPECT_EQ(info.held_, 0);
  raised = S_OK;
  try {
    // A doc read for the failing member id throws the same error, with a nonempty message.
    KyComDoc doc(&info, 5);
  } catch (const _com_error& e) {
    raised = e.Error();
    EXPECT_STRNE(e.ErrorMessage(), "");
  }
  EXPECT_EQ(raised, E_OUTOFMEMORY);
}

TEST_F(ComInfo, ImportedTypesReadAsTheLibrarysOwn) {
  struct Case {
    Member index;
    const char* typeName;
    BOOL color, picture, pointer;
  } cases[] = {{kForeColor, "OLE_COLOR", 1, 0, 0}, {kPicture, "IPictureDisp", 0, 1, 1}, {kTristate, "OLE_TRISTATE", 0, 0, 0}};
  for (const Case& c : cases) {
    KyComMethodInfo method(props_, c.index, FALSE);
    const KyComDataType* type = method.GetDataType();
    ASSERT_NE(type, nullptr) << c.typeName;
    EXPECT_STREQ(type->GetName(), c.typeName);
    EXPECT_EQ(type->IsColor(), c.color) << c.typeName;
    EXPECT_EQ(type->IsPicture(), c.picture) << c.typeName;
    EXPECT_EQ(type->m_isPointer, c.pointer) << c.typeName;
  }
  // An imported enumeration brings its constants along.
  KyComMethodInfo checked(props_, kTristate, FALSE);
  const KyComDataType* tristate = checked.GetDataType();
  ASSERT_NE(tristate, nullptr);
  ASSERT_NE(tristate->m_enum, nullptr);
  ASSERT_EQ(tristate->m_enum->m_constants.size(), 3u);
  EXPECT_STREQ(tristate->m_enum->m_constants[0]->GetName(), "Unchecked");
  EXPECT_STREQ(tristate->m_enum->m_constants[2]->GetName(), "Gray");
  EXPECT_STREQ(tristate->m_enum->m_constants[2]->m_value, "2");
}

TEST(ComInfoDual, ADualInterfaceReadsAsItsDispatchInterface) {
  // Controls with dual interfaces: the model reads the dispatch face, whose
  // first members are IUnknown's and IDispatch's (the container skips
  // them) and whose [retval] is the result.
  using namespace oleaut::writer;
  // Ids used only by this test, kept apart from the fixture's library and _Props.
  constexpr GUID kDualLib = {0x5A5A0003, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  constexpr GUID kDualId = {0x5A5A0004, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  kytest::ScratchDir dir;
  const std::string path = dir / "dual.tlb";
  {
    ImportedLibrary stdole("stdole2.tlb");
    LibraryWriter lib(path, kDualLib, "KyDual", 1, 0);
    TypeWriter dual = lib.type("IKyDual", TKIND_INTERFACE, kDualId);
    // A parameter with both flags is the result of the call, not an argument.
    const USHORT retval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
    // Marked dual and deriving from stdole2's IDispatch; the tests then read its members at
    // indices after IDispatch's.
    dual.flags(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)
        .implements(stdole.type("IDispatch"), 0)
        .virtualMembers()
        .func(1, INVOKE_PROPERTYGET, {VT_HRESULT}, {{{VT_BSTR, 0, true}, retval}}, {"Caption", "value"})
        .func(1, INVOKE_PROPERTYPUT, {VT_HRESULT}, {{{VT_BSTR}}}, {"Caption"})
        .func(2, INVOKE_FUNC, {VT_HRESULT}, {{{VT_I4}}, {{VT_I4}}, {{VT_I4, 0, true}, retval}}, {"Sum", "a", "b", "total"})
        .layOut();
    ASSERT_EQ(lib.save(), S_OK);
  }
  ITypeLib* lib = nullptr;
  std::u16string file = wide(path.c_str());
  ASSERT_EQ(LoadTypeLibEx(reinterpret_cast<LPCOLESTR>(file.c_str()), REGKIND_NONE, &lib), S_OK);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kDualId, &info), S_OK);
  // Indices 0 to 6 are IUnknown's three and IDispatch's four inherited members, for example Invoke
  // at 6 with 8 parameters. Caption's get has 0 parameters and reads as String because its only
  // parameter is the retval, and Sum keeps a and b while total becomes its Long result.
  const struct {
    UINT index;
    const char* name;
    int kind;
    const char* typeName;  // of the property, or the method's result
    size_t params;
  } cases[] = {{0, "QueryInterface", KyComMethodInfo::Method, "", 2},
               {6, "Invoke", KyComMethodInfo::Method, "", 8},
               {7, "Caption", KyComMethodInfo::PropertyGet, "String", 0},
               {8, "Caption", KyComMethodInfo::PropertyPut, "String", 1},
               {9, "Sum", KyComMethodInfo::Method, "Long", 2}};
  for (const auto& c : cases) {
    KyComMethodInfo method(info, c.index, FALSE);
    EXPECT_STREQ(method.GetName(), c.name);
    EXPECT_EQ(method.m_kind, c.kind) << c.name;
    EXPECT_EQ(method.m_params.size(), c.params) << c.name;
    // Methods carry their result in m_returnType, and properties through GetDataType.
    const KyComDataType* type = c.kind == KyComMethodInfo::Method ? method.m_returnType.get() : method.GetDataType();
    // QueryInterface and Invoke have an empty typeName, so their types go unchecked.
    if (*c.typeName) {
      ASSERT_NE(type, nullptr) << c.name;
      EXPECT_STREQ(type->GetName(), c.typeName) << c.name;
    }
  }
  // Both references were taken by this test, not a fixture, so it releases them itself.
  info->Release();
  lib->Release();
}
