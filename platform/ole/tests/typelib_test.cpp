// Type libraries written with CreateTypeLib2, read back from their file
// with LoadTypeLib, registered and found again with LoadRegTypeLib.
#include <gtest/gtest.h>
#include <oletypelib.h>
#include <winreg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "internal/kernel/scratchdir.h"
#include "internal/ole/typelibwriter.h"

namespace {

constexpr GUID kLibId = {0x11112222, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kEventsId = {0x11112222, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 9}};
constexpr GUID kPropsId = {0x11112222, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 10}};
constexpr GUID kClassId = {0x11112222, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 11}};

// Widens each char to one char16_t unit as it stands, so it suits only the ASCII paths and names
// used here. The returned string owns the buffer that o() later points into.
std::u16string w(const char* text) { return std::u16string(text, text + strlen(text)); }
// Returns a pointer into the string's own buffer, so the string must outlive every use of the
// LPOLESTR. That is why each test keeps its u16string in a named local.
LPOLESTR o(std::u16string& text) { return reinterpret_cast<LPOLESTR>(text.data()); }
// Keeps the low byte of each unit, which is exact for the ASCII names compared here. A null BSTR
// yields an empty string because the loop tests text before calling SysStringLen.
std::string narrow(BSTR text) {
  std::string out;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
  return out;
}

class TypeLibraries : public ::testing::Test {
 protected:
  // Each test sets KY_REGISTRY to a file under its own scratch directory before it runs; the final
  // 1 makes setenv replace any value already present.
  void SetUp() override { ::setenv("KY_REGISTRY", (dir_ / "REGISTRY.DAT").c_str(), 1); }
  void TearDown() override { ::unsetenv("KY_REGISTRY"); }

  // Writes a library: an enumeration, an outgoing and an incoming
  // dispinterface, and a class naming both.
  std::string write(WORD minor = 0) {
    using namespace oleaut::writer;
    // The minor version is part of the file name, so several versions written in one test land in
    // separate files, e.g. minor 2 becomes lib2.tlb.
    const std::string path = dir_ / ("lib" + std::to_string(minor) + ".tlb");
    // The major version is fixed at 1 and only the minor varies, which the registry test relies on
    // when it searches among 1.0, 1.1 and 1.2.
    LibraryWriter lib(path, kLibId, "KyTestLib", 1, minor);
    lib.doc("Ky test controls", "Control.chm", 7);
    // Types are added in the order enum, events, props, class; the first test checks
    // GetTypeInfoType against exactly this order by index 0 to 3.
    TypeWriter shades = lib.type("Shades", TKIND_ENUM);
    // Light is 10 and Dark 20; the reference test reads them back as 10*(i+1), and the
    // text-constant test searches the saved file for Light's stored value.
    shades.constant(0x40000000, "Light", 10).constant(0x40000001, "Dark", 20).doc("Shades of the face");
    TypeWriter events = lib.type("_KyEvents", TKIND_DISPATCH, kEventsId);
    // Changed has two parameters, a BSTR and an I4, whose names follow the function's own name in
    // the name list.
    events.func(1, INVOKE_FUNC, {VT_VOID}, {}, {"Click"})
        .func(2, INVOKE_FUNC, {VT_VOID}, {{{VT_BSTR}}, {{VT_I4}}}, {"Changed", "Text", "Count"});
    TypeWriter props = lib.type("_KyProps", TKIND_DISPATCH, kPropsId);
    // Caption's get and put share member id 3. The put's name list holds only the function name,
    // so its value parameter stays unnamed.
    props.func(3, INVOKE_PROPERTYGET, {VT_BSTR}, {}, {"Caption"})
        .func(3, INVOKE_PROPERTYPUT, {VT_VOID}, {{{VT_BSTR}}}, {"Caption"})
        .func(4, INVOKE_FUNC, {VT_I4},
              {{{VT_I4}, PARAMFLAG_FIN | PARAMFLAG_FOUT}, {{VT_VARIANT}, PARAMFLAG_FIN | PARAMFLAG_FOPT}},
              {"Measure", "Width", "Extra"}, 0, "Measures the text", 42)
        .func(5, INVOKE_PROPERTYGET, {VT_BOOL}, {}, {"Secret"}, FUNCFLAG_FHIDDEN)
        .func(6, INVOKE_PROPERTYGET, {VT_USERDEFINED, props.ref(shades)}, {}, {"Shade"});
    // Both interfaces are defaults and the events one is also the source; implemented-type indexes
    // 0 and 1 follow the order of these calls.
    lib.type("KyControl", TKIND_COCLASS, kClassId)
        .flags(TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL)
        .implements(props, IMPLTYPEFLAG_FDEFAULT)
        .implements(events, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function returning a
    // value. A failed save still returns the path, and the load that follows then fails.
    EXPECT_EQ(lib.save(), S_OK);
    return path;
  }

  // REGKIND_NONE loads without registering; when loading fails, the failure is recorded and null
  // is returned.
  ITypeLib* load(const std::string& path) {
    std::u16string file = w(path.c_str());
    ITypeLib* lib = nullptr;
    EXPECT_EQ(LoadTypeLibEx(o(file), REGKIND_NONE, &lib), S_OK);
    return lib;
  }

  // Looks a type up by GUID rather than by index; the caller owns the returned reference and must
  // Release it.
  ITypeInfo* typeOf(ITypeLib* lib, const GUID& guid) {
    ITypeInfo* info = nullptr;
    EXPECT_EQ(lib->GetTypeInfoOfGuid(guid, &info), S_OK);
    return info;
  }

  // Holds every file the fixture writes: the libraries, the damaged copies and the registry file.
  kytest::ScratchDir dir_;
};

}  // namespace

TEST_F(TypeLibraries, TheLibraryReadsBackWithItsAttributesAndHelp) {
  ITypeLib* lib = load(write());
  ASSERT_NE(lib, nullptr);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(attr->guid == kLibId);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->syskind, SYS_WIN64);
  lib->ReleaseTLibAttr(attr);
  BSTR name = nullptr, doc = nullptr, file = nullptr;
  DWORD help = 0;
  // Index -1 asks for the library's own documentation rather than a type's.
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, &help, &file), S_OK);
  EXPECT_EQ(narrow(name), "KyTestLib");
  EXPECT_EQ(narrow(doc), "Ky test controls");
  EXPECT_EQ(narrow(file), "Control.chm");
  EXPECT_EQ(help, 7u);
  // The caller owns each returned BSTR.
  for (BSTR text : {name, doc, file}) SysFreeString(text);
  ASSERT_EQ(lib->GetTypeInfoCount(), 4u);
  const TYPEKIND kinds[] = {TKIND_ENUM, TKIND_DISPATCH, TKIND_DISPATCH, TKIND_COCLASS};
  for (UINT i = 0; i < 4; ++i) {
    TYPEKIND kind{};
    ASSERT_EQ(lib->GetTypeInfoType(i, &kind), S_OK);
    EXPECT_EQ(kind, kinds[i]);
  }
  lib->Release();
}

TEST_F(TypeLibraries, FunctionsKeepTheirKindsParametersAndNames) {
  ITypeLib* lib = load(write());
  ITypeInfo* props = typeOf(lib, kPropsId);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(props->GetTypeAttr(&attr), S_OK);
  // Five descriptors, because Caption's get and put are separate functions even though they share
  // an id.
  EXPECT_EQ(attr->cFuncs, 5);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  props->ReleaseTypeAttr(attr);

  struct Expect {
    MEMBERID id;
    INVOKEKIND kind;
    VARTYPE result;
    std::vector<USHORT> paramFlags;
    std::vector<std::string> names;
  } expected[] = {{3, INVOKE_PROPERTYGET, VT_BSTR, {}, {"Caption"}},
                  {3, INVOKE_PROPERTYPUT, VT_VOID, {PARAMFLAG_FIN}, {"Caption"}},  // the value is unnamed
                  {4, INVOKE_FUNC, VT_I4, {PARAMFLAG_FIN | PARAMFLAG_FOUT, PARAMFLAG_FIN | PARAMFLAG_FOPT}, {"Measure", "Width", "Extra"}},
                  {5, INVOKE_PROPERTYGET, VT_BOOL, {}, {"Secret"}},
                  {6, INVOKE_PROPERTYGET, VT_USERDEFINED, {}, {"Shade"}}};
  for (UINT i = 0; i < 5; ++i) {
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(props->GetFuncDesc(i, &desc), S_OK);
    EXPECT_EQ(desc->memid, expected[i].id);
    EXPECT_EQ(desc->invkind, expected[i].kind);
    EXPECT_EQ(desc->elemdescFunc.tdesc.vt, expected[i].result);
    // ASSERT on the count so the loop below never indexes past paramFlags.
    ASSERT_EQ(desc->cParams, static_cast<SHORT>(expected[i].paramFlags.size()));
    for (SHORT p = 0; p < desc->cParams; ++p)
      EXPECT_EQ(desc->lprgelemdescParam[p].paramdesc.wParamFlags, expected[i].paramFlags[p]);
    // Index 3 is Secret, the only function written with FUNCFLAG_FHIDDEN.
    if (i == 3) EXPECT_EQ(desc->wFuncFlags, FUNCFLAG_FHIDDEN);
    // Names are found by the member id: the put shares the get's.
    BSTR names[4] = {};
    UINT count = 0;
    // Room for four names, one more than Measure's three; count reports how many were filled.
    ASSERT_EQ(props->GetNames(desc->memid, names, 4, &count), S_OK);
    std::vector<std::string> got;
    for (UINT k = 0; k < count; ++k) got.push_back(narrow(names[k])), SysFreeString(names[k]);
    // Index 1 is skipped because its lookup by id 3 returns the names already checked at index 0.
    if (i != 1) EXPECT_EQ(got, expected[i].names) << i;
    props->ReleaseFuncDesc(desc);
  }
  BSTR doc = nullptr;
  DWORD help = 0;
  // Here 4 is Measure's member id, not an index; the name and help file are not asked for.
  ASSERT_EQ(props->GetDocumentation(4, nullptr, &doc, &help, nullptr), S_OK);
  EXPECT_EQ(narrow(doc), "Measures the text");
  EXPECT_EQ(help, 42u);
  SysFreeString(doc);
  props->Release();
  lib->Release();
}

TEST_F(TypeLibraries, ReferencesLeadToTheEnumerationAndTheClassesInterfaces) {
  ITypeLib* lib = load(write());
  ITypeInfo* props = typeOf(lib, kPropsId);
  FUNCDESC* desc = nullptr;
  // Index 4 is Shade, whose result type carries the reference to Shades.
  ASSERT_EQ(props->GetFuncDesc(4, &desc), S_OK);
  ITypeInfo* shades = nullptr;
  ASSERT_EQ(props->GetRefTypeInfo(desc->elemdescFunc.tdesc.hreftype, &shades), S_OK);
  // The hreftype has been used before the descriptor is released.
  props->ReleaseFuncDesc(desc);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(shades->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_ENUM);
  ASSERT_EQ(attr->cVars, 2);
  shades->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < 2; ++i) {
    VARDESC* var = nullptr;
    ASSERT_EQ(shades->GetVarDesc(i, &var), S_OK);
    EXPECT_EQ(var->varkind, VAR_CONST);
    ASSERT_EQ(var->lpvarValue->vt, VT_I4);
    EXPECT_EQ(var->lpvarValue->lVal, 10 * static_cast<LONG>(i + 1));
    BSTR name = nullptr;
    UINT count = 0;
    ASSERT_EQ(shades->GetNames(var->memid, &name, 1, &count), S_OK);
    EXPECT_EQ(narrow(name), i ? "Dark" : "Light");
    SysFreeString(name);
    shades->ReleaseVarDesc(var);
  }
  shades->Release();

  ITypeInfo* control = typeOf(lib, kClassId);
  const struct {
    GUID guid;
    INT flags;
  } impls[] = {{kPropsId, IMPLTYPEFLAG_FDEFAULT}, {kEventsId, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  for (UINT i = 0; i < 2; ++i) {
    HREFTYPE ref = 0;
    INT flags = 0;
    ASSERT_EQ(control->GetRefTypeOfImplType(i, &ref), S_OK);
    ASSERT_EQ(control->GetImplTypeFlags(i, &flags), S_OK);
    EXPECT_EQ(flags, impls[i].flags);
    ITypeInfo* impl = nullptr;
    ASSERT_EQ(control->GetRefTypeInfo(ref, &impl), S_OK);
    ASSERT_EQ(impl->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(attr->guid == impls[i].guid);
    impl->ReleaseTypeAttr(attr);
    impl->Release();
  }
  // Only two implemented types exist, so index 2 is out of range.
  EXPECT_EQ(control->GetRefTypeOfImplType(2, nullptr), E_INVALIDARG);
  control->Release();
  props->Release();
  lib->Release();
}

TEST_F(TypeLibraries, NamesAreLookedUpIgnoringCase) {
  ITypeLib* lib = load(write());
  ITypeInfo* props = typeOf(lib, kPropsId);
  std::u16string a = w("measure"), b = w("EXTRA"), c = w("Nothing");
  LPOLESTR names[] = {o(a), o(b)};
  MEMBERID ids[2] = {};
  ASSERT_EQ(props->GetIDsOfNames(names, 2, ids), S_OK);
  EXPECT_EQ(ids[0], 4);
  // Names after the first are parameters of the first, so "EXTRA" gives Extra's position in
  // Measure's list: Width is 0 and Extra is 1.
  EXPECT_EQ(ids[1], 1);
  LPOLESTR unknown[] = {o(c)};
  EXPECT_EQ(props->GetIDsOfNames(unknown, 1, ids), DISP_E_UNKNOWNNAME);
  BOOL found = FALSE;
  // A hash of 0 passes no precomputed value.
  EXPECT_EQ(lib->IsName(o(a), 0, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(lib->IsName(o(c), 0, &found), S_OK);
  EXPECT_FALSE(found);
  props->Release();
  lib->Release();
}

TEST_F(TypeLibraries, RegisteredLibrariesAreFoundByTheHighestFittingVersion) {
  std::vector<ITypeLib*> written;
  // Written out of order as 0, 2, 1, so the highest version found is not simply the last one
  // registered.
  for (WORD minor : {0, 2, 1}) {
    const std::string path = write(minor);
    std::u16string file = w(path.c_str());
    ITypeLib* lib = nullptr;
    ASSERT_EQ(LoadTypeLib(o(file), &lib), S_OK);  // registers it
    lib->Release();
  }
  struct Case {
    WORD major, minor;
    HRESULT result;
    WORD found;
  } cases[] = {{1, 0, S_OK, 2}, {1, 2, S_OK, 2}, {1, 3, TYPE_E_LIBNOTREGISTERED, 0}, {2, 0, TYPE_E_LIBNOTREGISTERED, 0}};
  for (const Case& c : cases) {
    ITypeLib* lib = nullptr;
    EXPECT_EQ(LoadRegTypeLib(kLibId, c.major, c.minor, 0, &lib), c.result) << c.major << "." << c.minor;
    // A failed lookup leaves lib null, so there are no attributes to read.
    if (!lib) continue;
    TLIBATTR* attr = nullptr;
    lib->GetLibAttr(&attr);
    EXPECT_EQ(attr->wMinorVerNum, c.found);
    lib->ReleaseTLibAttr(attr);
    lib->Release();
  }
  // Once 1.2 is removed, the same request for 1.0 finds 1.1, the highest minor left.
  EXPECT_EQ(UnRegisterTypeLib(kLibId, 1, 2, 0, SYS_WIN64), S_OK);
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(kLibId, 1, 0, 0, &lib), S_OK);
  TLIBATTR* attr = nullptr;
  lib->GetLibAttr(&attr);
  EXPECT_EQ(attr->wMinorVerNum, 1);
  lib->ReleaseTLibAttr(attr);
  lib->Release();
}

TEST_F(TypeLibraries, DamagedFilesAreRefusedWithoutHarm) {
  const std::string path = write();
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = dir_ / "cut.tlb";
  // Every shorter file is refused; none crashes or reads outside the file.
  for (size_t size = 0; size < whole.size(); size += 7) {
    // Writes the first size bytes, for sizes 0, 7, 14 and so on, up to but never including the
    // full length.
    std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(size));
    std::u16string file = w(cut.c_str());
    ITypeLib* lib = nullptr;
    EXPECT_TRUE(FAILED(LoadTypeLibEx(o(file), REGKIND_NONE, &lib))) << size;
    // A refused load leaves the output pointer null.
    EXPECT_EQ(lib, nullptr);
  }
  std::ofstream(cut, std::ios::binary | std::ios::trunc) << "not a type library";
  std::u16string file = w(cut.c_str()), missing = w((dir_ / "missing.tlb").c_str());
  ITypeLib* lib = nullptr;
  // A readable file of the wrong format is told apart from a missing one, which gives
  // TYPE_E_CANTLOADLIBRARY.
  EXPECT_EQ(LoadTypeLibEx(o(file), REGKIND_NONE, &lib), TYPE_E_UNSUPFORMAT);
  EXPECT_EQ(LoadTypeLibEx(o(missing), REGKIND_NONE, &lib), TYPE_E_CANTLOADLIBRARY);
}

// Found by fuzzing: a text constant whose length is negative passed the
// check against its segment and was read far past the file. The file's
// first constant (Light, 10) is made a text of each length; only a length
// that stays inside the constant's slot loads.
TEST_F(TypeLibraries, TextConstantsOfANegativeLengthAreRefused) {
  const std::string path = write();
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<char> light = {3, 0, 10, 0, 0, 0, 0, 0, 0, 0};  // VT_I4, then 10 in eight bytes
  auto at = std::search(whole.begin(), whole.end(), light.begin(), light.end());
  ASSERT_NE(at, whole.end());
  // The pattern must occur only once, so the patch cannot land on some other value that looks the
  // same.
  ASSERT_EQ(std::search(at + 1, whole.end(), light.begin(), light.end()), whole.end());
  // The offset is where the value's type word begins; the stored value follows two bytes later.
  const size_t offset = static_cast<size_t>(at - whole.begin());
  struct Case {
    int32_t length;
    bool loads;
  } cases[] = {{-1, false}, {-6, false}, {INT32_MIN, false}, {1 << 20, false}, {4, true}, {0, true}};
  const std::string damaged = dir_ / "text.tlb";
  for (const Case& c : cases) {
    std::vector<char> bytes = whole;
    // VT_BSTR fits in the low byte, and the high byte of the type word is already 0.
    bytes[offset] = VT_BSTR;
    // The length overwrites the first four of the eight value bytes, in host byte order.
    std::memcpy(bytes.data() + offset + 2, &c.length, 4);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::u16string file = w(damaged.c_str());
    ITypeLib* lib = nullptr;
    const HRESULT hr = LoadTypeLibEx(o(file), REGKIND_NONE, &lib);
    if (!c.loads) {
      EXPECT_EQ(hr, TYPE_E_INVDATAREAD) << c.length;
      EXPECT_EQ(lib, nullptr) << c.length;
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.length;
    ITypeInfo* shades = nullptr;
    // Type 0 is Shades and variable 0 is Light, the patched constant.
    ASSERT_EQ(lib->GetTypeInfo(0, &shades), S_OK);
    VARDESC* var = nullptr;
    ASSERT_EQ(shades->GetVarDesc(0, &var), S_OK);
    ASSERT_EQ(var->lpvarValue->vt, VT_BSTR) << c.length;
    // The string read back has exactly the patched length: 4 gives a four-unit BSTR and 0 an empty
    // one.
    EXPECT_EQ(SysStringLen(var->lpvarValue->bstrVal), static_cast<UINT>(c.length));
    shades->ReleaseVarDesc(var);
    shades->Release();
    lib->Release();
  }
}
