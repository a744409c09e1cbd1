// Class registry and creation: registration by DllRegisterServer, ProgIDs,
// GUID texts, CoCreateInstance(Ex) and its failures.
#include <winreg.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "../../testserver/testserverfixture.h"

namespace {

using ComCreate = TestServerFixture;

// StringFromGUID2 counts the terminator, so the 38-character text needs 39 characters and a
// 38-character buffer gets 0. Parsing accepts lower case. Each malformed text must give
// CO_E_CLASSSTRING: no braces, a missing digit, a trailing character, a wrong separator or a
// non-hex digit. The text's length is printed to tell the failing case apart.
TEST(GuidText, RoundTripsAndRefusesMalformedTexts) {
  OLECHAR text[39];
  ASSERT_EQ(StringFromGUID2(IID_IConnectionPoint, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{B196B286-BAB4-101A-B69C-00AA00341D07}");
  EXPECT_EQ(StringFromGUID2(IID_IConnectionPoint, text, 38), 0);
  CLSID back{};
  ASSERT_EQ(CLSIDFromString(u"{b196b286-bab4-101a-b69c-00aa00341d07}", &back), S_OK);
  EXPECT_TRUE(back == IID_IConnectionPoint);
  for (const char16_t* bad : {u"", u"B196B286-BAB4-101A-B69C-00AA00341D07", u"{B196B286-BAB4-101A-B69C-00AA00341D0}",
                              u"{B196B286-BAB4-101A-B69C-00AA00341D07}x", u"{B196B286+BAB4-101A-B69C-00AA00341D07}",
                              u"{G196B286-BAB4-101A-B69C-00AA00341D07}"})
    EXPECT_EQ(CLSIDFromString(bad, &back), CO_E_CLASSSTRING) << std::u16string(bad).size();
}

// ProgID lookup ignores case, while ProgIDFromCLSID returns the registered spelling in memory the
// caller frees with CoTaskMemFree. An unknown CLSID answers REGDB_E_CLASSNOTREG and clears the
// output. An empty ProgID is rejected as a bad string rather than looked up.
TEST_F(ComCreate, ProgIdsFindTheirClassesIgnoringCase) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"kytest.SERVER", &clsid), S_OK);
  EXPECT_TRUE(clsid == CLSID_KyTestServer);
  ASSERT_EQ(CLSIDFromProgID(u"KyTest.Refuser", &clsid), S_OK);
  EXPECT_TRUE(clsid == CLSID_KyTestRefuser);
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Nothing", &clsid), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);

  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_KyTestServer, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"KyTest.Server");
  CoTaskMemFree(progId);
  EXPECT_EQ(ProgIDFromCLSID(IID_IDispatch, &progId), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(progId, nullptr);
}

// Checks COM identity: the IUnknown reached through IDispatch is the same pointer as the created
// object.
TEST_F(ComCreate, CreatesTheRegisteredClassAndAnswersItsInterfaces) {
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_KyTestServer, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  IUnknown* identity = nullptr;
  ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, object);  // one identity whatever interface asks
  identity->Release();
  dispatch->Release();
  // Starts non-null so the check below proves that the failed QueryInterface cleared it.
  void* none = &object;
  EXPECT_EQ(object->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // Zero shows the test held the last reference once the others were released.
  EXPECT_EQ(object->Release(), 0u);
}

TEST_F(ComCreate, CreateInstanceExAnswersEachInterfaceOnItsOwn) {
  MULTI_QI results[3] = {{&IID_IDispatch, nullptr, 0}, {&IID_IClassFactory, nullptr, 0},
                         {&IID_IConnectionPointContainer, nullptr, 0}};
  // Two of three interfaces are found, so the call answers CO_S_NOTALLINTERFACES and each entry
  // carries its own result. Only the found entries hold references to release.
  ASSERT_EQ(CoCreateInstanceEx(CLSID_KyTestServer, nullptr, 0x17, nullptr, 3, results), CO_S_NOTALLINTERFACES);
  EXPECT_EQ(results[0].hr, S_OK);
  EXPECT_EQ(results[1].hr, E_NOINTERFACE);
  EXPECT_EQ(results[1].pItf, nullptr);
  EXPECT_EQ(results[2].hr, S_OK);
  results[0].pItf->Release();
  results[2].pItf->Release();
  MULTI_QI none = {&IID_IClassFactory, nullptr, 0};
  // With no interface found at all, the call fails outright.
  EXPECT_EQ(CoCreateInstanceEx(CLSID_KyTestServer, nullptr, 0x17, nullptr, 1, &none), E_NOINTERFACE);
}

TEST_F(ComCreate, FailuresAnswerWindowsCodes) {
  void* object = nullptr;
  struct Case {
    const CLSID* clsid;
    DWORD context;
    HRESULT expected;
  } cases[] = {
      {&IID_IDispatch, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},          // nobody registered it
      {&CLSID_KyTestServer, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},      // no local server registered
      {&CLSID_KyTestRefuser, CLSCTX_INPROC_SERVER, E_ACCESSDENIED},          // the factory's own answer
  };
  // object is checked after each case because CoCreateInstance clears it before failing.
  for (const Case& c : cases) {
    EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, c.context, IID_IUnknown, &object), c.expected);
    EXPECT_EQ(object, nullptr);
  }
  // An aggregating outer object is refused by the server.
  IUnknown* outer = reinterpret_cast<IUnknown*>(&object);
  // outer is only a non-null address; what the test checks is the server's refusal.
  EXPECT_EQ(CoCreateInstance(CLSID_KyTestServer, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  // A registration whose library is missing or serves no classes.
  const CLSID missing = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // The path names no file, so loading fails and creation answers CO_E_DLLNOTFOUND.
  ASSERT_EQ(CoRegisterInprocServerA(missing, "KyTest.Missing", (dir_ / "NOSUCH.DLL").c_str()), S_OK);
  EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_DLLNOTFOUND);
  // Registering the same CLSID again replaces both the path and, with a null ProgID, the ProgID.
  // The layer's own library loads but yields no class object, hence CO_E_ERRORINDLL.
  ASSERT_EQ(CoRegisterInprocServerA(missing, nullptr, (std::string(KY_BIN_DIR) + "/libole32.so").c_str()), S_OK);
  EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_ERRORINDLL);
  CLSID found{};
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Missing", &found), REGDB_E_CLASSNOTREG);  // the new registration has none
  EXPECT_EQ(CoUnregisterInprocServer(missing), S_OK);
  // A second unregistration finds nothing and answers S_FALSE.
  EXPECT_EQ(CoUnregisterInprocServer(missing), S_FALSE);
}

// A fresh thread never initialised COM, so creation stops at CoGetClassObject's thread check. join
// finishes the thread before other is read.
TEST_F(ComCreate, ThreadsWithoutComCannotCreate) {
  HRESULT other = S_OK;
  std::thread([&] {
    void* object = nullptr;
    other = CoCreateInstance(CLSID_KyTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
  }).join();
  EXPECT_EQ(other, CO_E_NOTINITIALIZED);
}

TEST_F(ComCreate, RegistrationsLiveUnderTheClassesRoot) {
  // Reads a key's default value under HKEY_CLASSES_ROOT. Any failure reads as <missing>, so an
  // absent key compares as a plain string.
  auto value = [](const char* key) {
    char text[512] = {};
    // In bytes; RegQueryValueA updates it with the length read.
    LONG size = sizeof text;
    return RegQueryValueA(HKEY_CLASSES_ROOT, key, text, &size) == ERROR_SUCCESS ? std::string(text) : "<missing>";
  };
  // The registration works both ways: the CLSID key names the library and the ProgID, and the
  // ProgID key names the CLSID.
  const std::string clsid = "{6A1F0C31-2B7D-4E52-9C11-4B7E205A9301}";
  EXPECT_EQ(value(("CLSID\\" + clsid + "\\InprocServer32").c_str()), serverPath());
  EXPECT_EQ(value(("CLSID\\" + clsid + "\\ProgID").c_str()), "KyTest.Server");
  EXPECT_EQ(value("KyTest.Server\\CLSID"), clsid);
  auto unregisterServer = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module_, "DllUnregisterServer"));
  // DllUnregisterServer removes both directions, which is checked below through the API and
  // through the raw keys.
  ASSERT_EQ(unregisterServer(), S_OK);
  CLSID found{};
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Server", &found), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(value("KyTest.Server\\CLSID"), "<missing>");
  EXPECT_EQ(value(("CLSID\\" + clsid + "\\InprocServer32").c_str()), "<missing>");
}

// Classes of the older class file are taken over once: a class the registry
// already has keeps its registration, the file is renamed, and a later
// registration is not overwritten by it.
TEST_F(ComCreate, TheOlderClassFileIsTakenOverOnce) {
  // The file has three sections. One is a CLSID the registry already holds, here pointing at
  // another library. One is a new class, Old.Class. The last has a name that is no CLSID.
  const std::filesystem::path file = dir_ / "COMCLASSES.INI";
  {
    std::ofstream out(file);
    out << "[{6A1F0C31-2B7D-4E52-9C11-4B7E205A9301}]\nProgID=KyTest.Server\nInprocServer32=/elsewhere.so\n"
        << "[{00000001-0002-0003-0405-060708090A0B}]\nProgID=Old.Class\nInprocServer32=" << serverPath() << "\n"
        << "[not a clsid]\nInprocServer32=/x.so\n";
  }
  CLSID clsid{};
  // The first lookup after the file is written already finds its class, with the ProgID's case
  // ignored. By then the file has been renamed to COMCLASSES.INI.imported.
  ASSERT_EQ(CLSIDFromProgID(u"old.CLASS", &clsid), S_OK);
  EXPECT_TRUE(clsid == (CLSID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "COMCLASSES.INI.imported"));
  IDispatch* object = create();  // the registry's own entry won over the file's
  ASSERT_NE(object, nullptr);
  object->Release();
  EXPECT_EQ(CoUnregisterInprocServer(clsid), S_OK);
  // The renamed file is not read again, so the class stays gone after unregistering.
  EXPECT_EQ(CLSIDFromProgID(u"Old.Class", &clsid), REGDB_E_CLASSNOTREG);  // not taken over again
}

// While an object lives, DllCanUnloadNow answers S_FALSE and CoFreeUnusedLibraries keeps the
// library. After the last release it answers S_OK, and the library is freed and dropped from the
// map, so the next creation loads it again.
TEST_F(ComCreate, UnusedServersAreUnloaded) {
  IDispatch* object = create();
  ASSERT_NE(object, nullptr);
  auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module_, "DllCanUnloadNow"));
  EXPECT_EQ(canUnload(), S_FALSE);
  CoFreeUnusedLibraries();  // still in use: stays
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(canUnload(), S_OK);
  CoFreeUnusedLibraries();
  IDispatch* again = create();  // loaded anew
  ASSERT_NE(again, nullptr);
  again->Release();
}

}  // namespace
