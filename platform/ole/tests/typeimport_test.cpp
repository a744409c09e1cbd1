// Types of another library: a library that names them keeps them in its
// import table and finds them again through the other library's
// registration or file; the OLE Automation library (stdole2.tlb) is
// always there to be imported.
#include <gtest/gtest.h>
#include <olectl.h>
#include <oletypelib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "internal/kernel/scratchdir.h"
#include "internal/ole/typelibwriter.h"

namespace {

// The six identifiers differ only in their last byte: the base library, a second library identity
// that is later written into the base library's file, the using library, the Money alias, IThing
// and the _Uses dispinterface.
constexpr GUID kBaseId = {0x2B7A11C0, 0x55E1, 0x4C2A, {0x9B, 0x01, 0x3D, 0x44, 0x10, 0x00, 0x00, 0x01}};
constexpr GUID kOtherId = {0x2B7A11C0, 0x55E1, 0x4C2A, {0x9B, 0x01, 0x3D, 0x44, 0x10, 0x00, 0x00, 0x02}};
constexpr GUID kUserId = {0x2B7A11C0, 0x55E1, 0x4C2A, {0x9B, 0x01, 0x3D, 0x44, 0x10, 0x00, 0x00, 0x03}};
constexpr GUID kMoneyId = {0x2B7A11C0, 0x55E1, 0x4C2A, {0x9B, 0x01, 0x3D, 0x44, 0x10, 0x00, 0x00, 0x04}};
constexpr GUID kThingId = {0x2B7A11C0, 0x55E1, 0x4C2A, {0x9B, 0x01, 0x3D, 0x44, 0x10, 0x00, 0x00, 0x05}};
constexpr GUID kUsesId = {0x2B7A11C0, 0x55E1, 0x4C2A, {0x9B, 0x01, 0x3D, 0x44, 0x10, 0x00, 0x00, 0x06}};
// The library identity that the StdOle test expects from stdole2.tlb whether it is loaded by name
// or by registration (major version 2).
constexpr GUID kStdOle = {0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Each byte becomes one UTF-16 unit with no decoding, so the paths and names passed through here
// are expected to be ASCII.
std::u16string w(const std::string& text) { return std::u16string(text.begin(), text.end()); }
// The pointer points into the string it is given, so a call such as o(w(path)) stays valid only
// until the end of that full expression, which is where every caller uses it.
LPCOLESTR o(const std::u16string& text) { return reinterpret_cast<LPCOLESTR>(text.c_str()); }
// Keeps the low byte of each UTF-16 unit; a null BSTR gives "" because the loop checks text before
// it reads the length.
std::string n(BSTR text) {
  std::string out;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
  return out;
}

// The members of the using library's dispinterface, one per imported type.
// Any int names a member, an unknown one too.
enum Member : int { kMood = 1, kPrice, kThing, kColor, kFont, kPicture };

// Each test gets its own scratch directory, and the registry file lives inside it. Registrations
// made in one test (the moved-library case) therefore cannot be seen by another.
class TypeImports : public ::testing::Test {
 public:
  // dir_ is a member, so it already exists when SetUp points KY_REGISTRY into it, before any type
  // library call runs.
  void SetUp() override { ::setenv("KY_REGISTRY", (dir_ / "REGISTRY.DAT").c_str(), 1); }
  void TearDown() override { ::unsetenv("KY_REGISTRY"); }

  // The imported library: an enumeration without a GUID (found by its
  // index), an alias and a dispinterface with one. `withThing` false
  // leaves the dispinterface out.
  std::string writeBase(const std::string& path, const GUID& libid = kBaseId, bool withThing = true) {
    using namespace oleaut::writer;
    // Version 1.0; the gone case unregisters exactly 1.0 to match.
    LibraryWriter lib(path, libid, "KyBase", 1, 0);
    // Mood gets no GUID, so an import of it can be found again only by its index in KyBase.
    lib.type("Mood", TKIND_ENUM).constant(0, "Calm", 0).constant(1, "Cross", 1);
    // Money is TKIND_ALIAS, which is 6; that is where the 6 in the expected "Money 6 KyBase" comes
    // from.
    lib.type("Money", TKIND_ALIAS, kMoneyId).alias(VT_CY);
    // Leaving IThing out keeps the library identity and path valid but removes the type, which
    // gives the last case of the registration test its own error code.
    if (withThing) lib.type("IThing", TKIND_DISPATCH, kThingId).func(1, INVOKE_FUNC, {VT_VOID}, {}, {"Poke"});
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value.
    EXPECT_EQ(lib.save(), S_OK);
    return path;
  }
  // The library that names them, and stdole's colour, font and picture.
  std::string writeUser(const std::string& basePath) {
    using namespace oleaut::writer;
    // Always the same file, so a later call overwrites the previous using library.
    const std::string path = dir_ / "user.tlb";
    // The base library is opened by its path and stdole only by its file name; the StdOle test
    // shows that name loads even with an empty registry.
    ImportedLibrary base(basePath.c_str()), stdole("stdole2.tlb");
    LibraryWriter lib(path, kUserId, "KyUser", 1, 0);
    // Given kUsesId so that uses() can find it again by GUID after the load.
    TypeWriter uses = lib.type("_Uses", TKIND_DISPATCH, kUsesId);
    // Implemented type index 0; the first test reads it back through GetRefTypeOfImplType(0).
    uses.implements(stdole.type("IDispatch"), 0);
    // Adds a property-get whose result is VT_USERDEFINED, referring to the imported type through
    // uses.ref. Interfaces are returned as pointers (pointer true), while the enum and aliases are
    // returned by value; resultType unwraps the one pointer level.
    const auto get = [&](Member id, const char* name, ITypeInfo* type, bool pointer = false) {
      uses.func(id, INVOKE_PROPERTYGET, Type{VT_USERDEFINED, uses.ref(type), pointer}, {}, {name});
    };
    get(kMood, "Mood", base.type("Mood"));
    get(kPrice, "Price", base.type("Money"));
    get(kThing, "Thing", base.type("IThing"), true);
    get(kColor, "Color", stdole.type("OLE_COLOR"));
    get(kFont, "Font", stdole.type("IFontDisp"), true);
    get(kPicture, "Picture", stdole.type("IPictureDisp"), true);
    // A type named twice is one import.
    get(static_cast<Member>(kMood + 100), "MoodAgain", base.type("Mood"));
    // The import table is written here, from the references that uses.ref collected.
    EXPECT_EQ(lib.save(), S_OK);
    return path;
  }
  // REGKIND_NONE keeps this load from registering anything, so only the explicit LoadTypeLib in
  // the moved case puts a registration into the scratch registry.
  static ITypeLib* load(const std::string& path) {
    ITypeLib* lib = nullptr;
    // On failure the mismatch is recorded and null is returned.
    EXPECT_EQ(LoadTypeLibEx(o(w(path)), REGKIND_NONE, &lib), S_OK) << path;
    return lib;
  }
  static ITypeInfo* uses(ITypeLib* lib) {
    ITypeInfo* info = nullptr;
    EXPECT_EQ(lib->GetTypeInfoOfGuid(kUsesId, &info), S_OK);
    return info;
  }
  // The type a member's result names (through a pointer too).
  static HRESULT resultType(ITypeInfo* info, Member member, ITypeInfo** type) {
    *type = nullptr;
    // Only the function count is needed, so the attribute block is released before the loop.
    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    const UINT count = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < count; ++i) {
      FUNCDESC* desc = nullptr;
      // A description that cannot be read is skipped rather than ending the search.
      if (FAILED(info->GetFuncDesc(i, &desc))) continue;
      // Member is an int enum, so kMood + 100 (101) compares equal to the memid of MoodAgain just
      // as kMood (1) does for Mood.
      const bool found = desc->memid == member;
      TYPEDESC t = desc->elemdescFunc.tdesc;
      // Exactly one pointer level is removed: VT_PTR holds the VT_USERDEFINED description in
      // lptdesc, and that description carries the hreftype.
      if (t.vt == VT_PTR) t = *t.lptdesc;
      // The hreftype is copied out before ReleaseFuncDesc frees the description it lives in.
      const HREFTYPE href = t.hreftype;
      info->ReleaseFuncDesc(desc);
      // The first function with the memid decides the result; GetRefTypeInfo resolves the
      // reference through the import table and so loads the other library.
      if (found) return info->GetRefTypeInfo(href, type);
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }
  // "name kind library" of the type a member names; the library's type at
  // the index it gives must be the same type.
  static std::string describe(ITypeInfo* uses, Member member) {
    ITypeInfo* type = nullptr;
    const HRESULT hr = resultType(uses, member, &type);
    // A failure is returned as eight upper-case hex digits of the HRESULT, for example 0x8002802B
    // becomes "8002802B", which is how the registration cases spell their expected errors.
    if (FAILED(hr)) {
      char code[16];
      std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
      return code;
    }
    BSTR name = nullptr, libName = nullptr;
    // MEMBERID_NIL asks for the type's own name, not a member's.
    type->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    TYPEATTR* attr = nullptr;
    type->GetTypeAttr(&attr);
    // Kept as a plain int: TKIND_ENUM is 0, TKIND_DISPATCH 4 and TKIND_ALIAS 6, as in the expected
    // strings.
    const int kind = attr->typekind;
    type->ReleaseTypeAttr(attr);
    ITypeLib* containing = nullptr;
    // A value no library here reaches, left in place if the call does not write the index.
    UINT index = 9999;
    type->GetContainingTypeLib(&containing, &index);
    // Index -1 names the library itself, which gives "KyBase" or "stdole".
    containing->GetDocumentation(-1, &libName, nullptr, nullptr, nullptr);
    BSTR atIndex = nullptr;
    containing->GetDocumentation(static_cast<INT>(index), &atIndex, nullptr, nullptr, nullptr);
    std::string text = n(name) + " " + std::to_string(kind) + " " + n(libName);
    // A type that does not sit at the index its library reports shows up as text appended to the
    // expected string, so the comparison fails.
    if (n(atIndex) != n(name)) text += " (not at its index)";
    SysFreeString(atIndex);
    SysFreeString(name);
    SysFreeString(libName);
    containing->Release();
    type->Release();
    return text;
  }

  // Holds REGISTRY.DAT and every library file the tests write.
  kytest::ScratchDir dir_;
};

}  // namespace

TEST_F(TypeImports, ImportedTypesAreFoundInTheirOwnLibraries) {
  // The base library is written first, because writeUser opens it to import its types.
  ITypeLib* lib = load(writeUser(writeBase(dir_ / "base.tlb")));
  ITypeInfo* info = uses(lib);
  const struct {
    Member member;
    const char* expected;
  } cases[] = {
      {kMood, "Mood 0 KyBase"},
      {static_cast<Member>(kMood + 100), "Mood 0 KyBase"},
      {kPrice, "Money 6 KyBase"},
      {kThing, "IThing 4 KyBase"},
      {kColor, "OLE_COLOR 6 stdole"},
      {kFont, "IFontDisp 4 stdole"},
      {kPicture, "IPictureDisp 4 stdole"},
  };
  // MoodAgain must resolve to the same Mood as Mood does, through the single import entry.
  for (const auto& c : cases) EXPECT_EQ(describe(info, c.member), c.expected) << c.member;
  // The dispinterface derives from stdole's IDispatch.
  HREFTYPE base = 0;
  // Implemented type 0 is the stdole IDispatch that writeUser gave to _Uses.
  ASSERT_EQ(info->GetRefTypeOfImplType(0, &base), S_OK);
  ITypeInfo* dispatch = nullptr;
  ASSERT_EQ(info->GetRefTypeInfo(base, &dispatch), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(dispatch->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(attr->guid == IID_IDispatch);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  dispatch->ReleaseTypeAttr(attr);
  dispatch->Release();
  // A reference that names no import.
  ITypeInfo* none = nullptr;
  // A reference beyond those the using library recorded must fail and leave the out pointer null.
  EXPECT_EQ(info->GetRefTypeInfo(base + 12 * 40, &none), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(none, nullptr);
  info->Release();
  lib->Release();
}

// The cases share files and run in order, each building on the last. The second moves base.tlb and
// registers it, the third unregisters and deletes the moved copy, and the fourth and fifth write
// new libraries at the original path. Every case reloads the same user.tlb.
TEST_F(TypeImports, TheImportedLibraryIsFoundByRegistrationElseByItsFile) {
  const std::string basePath = writeBase(dir_ / "base.tlb");
  const std::string userPath = writeUser(basePath);
  // The moved copy keeps the file name but lives in another directory, so the path recorded in the
  // import table no longer reaches it.
  const std::string movedDir = dir_ / "moved";
  std::filesystem::create_directories(movedDir);
  const std::string moved = movedDir + "/base.tlb";
  struct Case {
    const char* what;
    void (*arrange)(const std::string& base, const std::string& moved, TypeImports* test);
    const char* thing;
  } cases[] = {
      {"in its place, not registered", [](const std::string&, const std::string&, TypeImports*) {}, "IThing 4 KyBase"},
      {"moved and registered where it now is",
       [](const std::string& base, const std::string& moved, TypeImports*) {
         // LoadTypeLib, unlike LoadTypeLibEx with REGKIND_NONE, registers the library, so the
         // import can now be found only through the registration.
         std::filesystem::rename(base, moved);
         ITypeLib* registered = nullptr;
         ASSERT_EQ(LoadTypeLib(o(w(moved)), &registered), S_OK);
         registered->Release();
       },
       "IThing 4 KyBase"},
      {"gone: no registration, no file",
       [](const std::string&, const std::string& moved, TypeImports*) {
         // Version 1.0 with locale 0 matches what the previous case registered; after the file is
         // removed, neither way leads to the library.
         ASSERT_EQ(UnRegisterTypeLib(kBaseId, 1, 0, 0, SYS_WIN64), S_OK);
         std::filesystem::remove(moved);
       },
       "80029C4A"},
      {"another library in its file",
       [](const std::string& base, const std::string&, TypeImports* test) { test->writeBase(base, kOtherId); },
       "80029C4A"},
      {"the library without the type",
       [](const std::string& base, const std::string&, TypeImports* test) { test->writeBase(base, kBaseId, false); },
       "8002802B"},
  };
  // Both the library and the type info are fetched again in each pass, so each case sees the files
  // exactly as its arrange step left them.
  for (const Case& c : cases) {
    c.arrange(basePath, moved, this);
    ITypeLib* lib = load(userPath);
    ITypeInfo* info = uses(lib);
    EXPECT_EQ(describe(info, kThing), c.thing) << c.what;
    // stdole's types do not depend on the other library.
    EXPECT_EQ(describe(info, kColor), "OLE_COLOR 6 stdole") << c.what;
    info->Release();
    lib->Release();
  }
}

// Every prefix of a valid using library, from empty up to one step short of the whole file, must
// fail to load and leave the out pointer null. For example, a 1000-byte file is tried at 0, 5, …,
// 995 bytes.
TEST_F(TypeImports, ACutImportTableIsRefused) {
  const std::string userPath = writeUser(writeBase(dir_ / "base.tlb"));
  std::ifstream in(userPath, std::ios::binary);
  const std::vector<char> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = dir_ / "cut.tlb";
  for (size_t size = 0; size < whole.size(); size += 5) {
    // The temporary stream is closed at the end of the statement, so the truncated bytes are on
    // disk before the load.
    std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(size));
    ITypeLib* lib = nullptr;
    EXPECT_TRUE(FAILED(LoadTypeLibEx(o(w(cut)), REGKIND_NONE, &lib))) << size;
    EXPECT_EQ(lib, nullptr);
  }
}

// With a fresh, empty registry, stdole2.tlb still loads both by file name and by its identity at
// version 2.0.
TEST(StdOle, TheAutomationLibraryIsAlwaysAtHand) {
  kytest::ScratchDir dir;
  ::setenv("KY_REGISTRY", (dir / "REGISTRY.DAT").c_str(), 1);
  ITypeLib* byName = nullptr;
  ITypeLib* byId = nullptr;
  ASSERT_EQ(LoadTypeLib(o(w("stdole2.tlb")), &byName), S_OK);
  ASSERT_EQ(LoadRegTypeLib(kStdOle, 2, 0, 0, &byId), S_OK);
  ITypeLib* otherVersion = nullptr;
  // Only version 2 is known; asking for 3.0 fails and leaves the out pointer null.
  EXPECT_EQ(LoadRegTypeLib(kStdOle, 3, 0, 0, &otherVersion), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(otherVersion, nullptr);
  // The same checks run on both loads, which must describe the same library.
  for (ITypeLib* lib : {byName, byId}) {
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_TRUE(attr->guid == kStdOle);
    EXPECT_EQ(attr->wMajorVerNum, 2);
    lib->ReleaseTLibAttr(attr);
    // Members answer by name as a dispatch interface's do.
    ITypeInfo* font = nullptr;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IFontDisp, &font), S_OK);
    const struct {
      const char* name;
      MEMBERID id;
    } members[] = {{"Name", DISPID_FONT_NAME}, {"bold", DISPID_FONT_BOLD}, {"Charset", DISPID_FONT_CHARSET}};
    for (const auto& m : members) {
      std::u16string text = w(m.name);
      LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(text.data())};
      MEMBERID id = 0;
      EXPECT_EQ(font->GetIDsOfNames(names, 1, &id), S_OK) << m.name;
      EXPECT_EQ(id, m.id) << m.name;
    }
    font->Release();
    ITypeInfo* dispatch = nullptr;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IDispatch, &dispatch), S_OK);
    TYPEATTR* typeAttr = nullptr;
    ASSERT_EQ(dispatch->GetTypeAttr(&typeAttr), S_OK);
    // IDispatch's own four members are listed, while its table also holds IUnknown's three, giving
    // seven slots.
    EXPECT_EQ(typeAttr->cFuncs, 4);
    EXPECT_EQ(typeAttr->cbSizeVft, 7 * sizeof(void*));
    dispatch->ReleaseTypeAttr(typeAttr);
    dispatch->Release();
  }
  byName->Release();
  byId->Release();
  ::unsetenv("KY_REGISTRY");
}
