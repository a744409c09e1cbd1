// Local servers: the test class served by the KYCOMSERVER program, created
// by ProgID from this process; every VARIANT type, references and errors
// across the processes; two clients at once; a client or a server that dies
// in the middle of a call; the failures of a server that cannot start.
#include <gtest/gtest.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <winreg.h>

#include <signal.h>
#include <spawn.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "internal/kernel/scratchdir.h"
#include "internal/ole/testvariant.h"
#include "../../testserver/kycomtest.h"

// posix_spawn is given the current environment, so the spawned client sees this test's registry
// and runtime folder.
extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string kServer = std::string(KY_BIN_DIR) + "/kycomserver";
const std::string kClient = std::string(KY_BIN_DIR) + "/kycomclient";

// StringFromGUID2 writes the 38-character braced form plus its terminator, which fits in 40. The
// characters are all ASCII, so narrowing each one to char is exact.
std::string guidText(REFGUID guid) {
  OLECHAR wide[40];
  StringFromGUID2(guid, wide, 40);
  std::string text;
  for (int i = 0; wide[i]; ++i) text += static_cast<char>(wide[i]);
  return text;
}

class LocalServer : public ::testing::Test {
 protected:
  // The registry file and the socket folder both live in the scratch directory, so each test has
  // its own registry and servers. The start timeout is in milliseconds: 10000 allows ten seconds.
  void SetUp() override {
    ::setenv("KY_COM_REGISTRY", (dir_.path() / "COMCLASSES.INI").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);  // the servers' sockets are this test's own
    ::setenv("KY_COM_SERVER_TIMEOUT", "10000", 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Each test starts with the normal server registered; tests that need another command call
    // registerServer again, which overwrites it.
    registerServer(kServer);
  }
  void TearDown() override {
    CoUninitialize();
    for (const char* name : {"KY_COM_REGISTRY", "XDG_RUNTIME_DIR", "KY_COM_SERVER_TIMEOUT"}) ::unsetenv(name);
  }

  // This writes the command under CLSID\{guid}\LocalServer32 and points the ProgID's CLSID key
  // back at the class, which is what CLSIDFromProgID and CoCreateInstance read.
  static void registerServer(const std::string& command, const CLSID& clsid = CLSID_KyTestServer,
                             const char* progId = KYTEST_PROGID) {
    const std::string key = "CLSID\\" + guidText(clsid);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\LocalServer32").c_str(), REG_SZ, command.c_str(), 0),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (std::string(progId) + "\\CLSID").c_str(), REG_SZ,
                           guidText(clsid).c_str(), 0),
              ERROR_SUCCESS);
  }

  // A new object of the local server, made by ProgID.
  static IDispatch* create() {
    // EXPECT is used rather than ASSERT because a gtest ASSERT can only return from a void
    // function. Callers check for a null result themselves.
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"KyTest.Server", &clsid), S_OK);
    IDispatch* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
              S_OK);
    return object;
  }

  // IDispatch takes positional arguments last to first, so the list is reversed: {2, 40} travels
  // as rgvarg[0] = 40 and rgvarg[1] = 2. A property put must carry the single named argument
  // DISPID_PROPERTYPUT. The VARIANTs are bitwise copies, so the caller still owns and clears the
  // originals.
  static HRESULT call(IDispatch* object, DISPID member, WORD flags, std::initializer_list<VARIANT> args,
                      VARIANT* result, EXCEPINFO* exception = nullptr) {
    std::vector<VARIANT> reversed(args.begin(), args.end());
    std::reverse(reversed.begin(), reversed.end());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    // The result is set to VT_EMPTY first, so callers can clear it even when Invoke fails before
    // writing.
    if (result) VariantInit(result);
    return object->Invoke(member, IID_NULL, 0, flags, &params, result, exception, nullptr);
  }

  static LONG serverProcess(IDispatch* object) {
    VARIANT pid;
    EXPECT_EQ(call(object, KYTEST_PROCESS, DISPATCH_PROPERTYGET, {}, &pid), S_OK);
    return pid.lVal;
  }

  // Whether the process ended within the time (it is not this one's child).
  static bool ends(pid_t pid, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::kill(pid, 0) != 0) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  kytest::ScratchDir dir_;
};

TEST_F(LocalServer, AnotherProcessServesTheProgIdsClass) {
  IDispatch* object = create();
  ASSERT_NE(object, nullptr);
  const LONG pid = serverProcess(object);
  EXPECT_NE(pid, static_cast<LONG>(getpid()));
  VARIANT sum;
  // Add answers with a double (VT_R8), whatever the integer arguments were.
  ASSERT_EQ(call(object, KYTEST_ADD, DISPATCH_METHOD, {kytest::numberVariant(2), kytest::numberVariant(40)}, &sum), S_OK);
  EXPECT_EQ(sum.vt, VT_R8);
  EXPECT_EQ(sum.dblVal, 42.0);
  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(reinterpret_cast<LPCOLESTR>(u"divide"));
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, KYTEST_DIVIDE);
  IUnknown* other = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  // The zero is the proxy's count, which tells that this was the last reference this client held.
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_TRUE(ends(pid, 5s));  // its last object is gone
}

// Every type a VARIANT holds goes to the server and comes back unchanged.
TEST_F(LocalServer, EveryVariantTypeRoundTrips) {
  IDispatch* object = create();
  ASSERT_NE(object, nullptr);
  // The whole 8-byte llVal is written, so narrower types carry their value in its low bytes. For
  // VT_I1 with -5, the first byte is 0xFB. The later comparison reads only the type's own width.
  auto scalar = [](VARTYPE vt, LONGLONG bits) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.llVal = bits;
    return v;
  };
  VARIANT decimal;
  VariantInit(&decimal);
  // Scale, sign, high and low parts all hold distinct values, so each field is checked separately
  // on return. vt is set last, after the decimal fields, which share the VARIANT's storage.
  decimal.decVal.scale = 2;
  decimal.decVal.sign = DECIMAL_NEG;
  decimal.decVal.Hi32 = 7;
  decimal.decVal.Lo64 = 123456789;
  decimal.vt = VT_DECIMAL;
  VARIANT nullText;
  VariantInit(&nullText);
  nullText.vt = VT_BSTR;  // a null BSTR stays null, not empty
  nullText.bstrVal = nullptr;  // VariantInit sets the type only
  // Each bound is {count, lower bound}. So the first dimension is 2 elements from -1 and the
  // second is 3 elements from 5. Every element holds i*100+j, so index (0, 6) holds 6.
  SAFEARRAYBOUND bounds[2] = {{2, -1}, {3, 5}};
  VARIANT matrix;
  VariantInit(&matrix);
  matrix.vt = VT_ARRAY | VT_I4;
  matrix.parray = SafeArrayCreate(VT_I4, 2, bounds);
  for (LONG i = -1; i <= 0; ++i)
    for (LONG j = 5; j <= 7; ++j) {
      LONG index[2] = {i, j};
      LONG value = i * 100 + j;
      SafeArrayPutElement(matrix.parray, index, &value);
    }
  VARIANT nested;  // an array of VARIANTs that holds a text and an array
  VariantInit(&nested);
  nested.vt = VT_ARRAY | VT_VARIANT;
  // Three elements from index 1: the text at 1, a copy of the matrix at 2, and 3 left VT_EMPTY.
  // SafeArrayPutElement copies a VARIANT in, so the local element can be cleared straight away.
  nested.parray = SafeArrayCreateVector(VT_VARIANT, 1, 3);
  LONG at = 1;
  VARIANT element = kytest::textVariant(u"inner");
  SafeArrayPutElement(nested.parray, &at, &element);
  VariantClear(&element);
  at = 2;
  SafeArrayPutElement(nested.parray, &at, &matrix);
  VARIANT texts;
  VariantInit(&texts);
  texts.vt = VT_ARRAY | VT_BSTR;
  // Two BSTRs from index 0. Only index 1 is set, and SafeArrayPutElement copies the string, so the
  // local one is freed.
  texts.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  at = 1;
  BSTR second = SysAllocString(reinterpret_cast<const OLECHAR*>(u"zwei"));
  SafeArrayPutElement(texts.parray, &at, second);
  SysFreeString(second);

  // The vector holds bitwise copies, which become the only owners of the strings and arrays. They
  // are cleared once, at the end, rather than through the locals as well.
  std::vector<VARIANT> values = {
      scalar(VT_EMPTY, 0),          scalar(VT_NULL, 0),          scalar(VT_I1, -5),
      scalar(VT_UI1, 250),          scalar(VT_I2, -30000),       scalar(VT_UI2, 65000),
      scalar(VT_I4, -2000000000),   scalar(VT_UI4, 4000000000u), scalar(VT_INT, -7),
      scalar(VT_UINT, 7),           scalar(VT_I8, -(1LL << 60)), scalar(VT_UI8, 1LL << 62),
      scalar(VT_CY, 123456789),     scalar(VT_BOOL, VARIANT_TRUE), scalar(VT_ERROR, DISP_E_PARAMNOTFOUND),
      kytest::textVariant(u"Grüße"), nullText,                   decimal,
      matrix,                       nested,                      texts,
  };
  VARIANT real;
  VariantInit(&real);
  real.vt = VT_R8;
  real.dblVal = -1.5e300;
  values.push_back(real);
  real.vt = VT_DATE;
  real.date = 45000.25;
  values.push_back(real);
  real.vt = VT_R4;
  real.fltVal = 3.25f;
  values.push_back(real);
  for (VARIANT& value : values) {
    // The trace names the VARTYPE, so a failure shows which type did not round-trip.
    SCOPED_TRACE(value.vt);
    ASSERT_EQ(call(object, KYTEST_VALUE, DISPATCH_PROPERTYPUT, {value}, nullptr), S_OK);
    VARIANT back;
    ASSERT_EQ(call(object, KYTEST_VALUE, DISPATCH_PROPERTYGET, {}, &back), S_OK);
    EXPECT_EQ(back.vt, value.vt);
    if (value.vt & VT_ARRAY) {
      // The same shape and the same elements, compared through a copy's text.
      ASSERT_EQ(SafeArrayGetDim(back.parray), SafeArrayGetDim(value.parray));
      for (UINT d = 1; d <= SafeArrayGetDim(value.parray); ++d) {
        LONG a = 0, b = 0;
        SafeArrayGetLBound(value.parray, d, &a);
        SafeArrayGetLBound(back.parray, d, &b);
        EXPECT_EQ(a, b);
        SafeArrayGetUBound(value.parray, d, &a);
        SafeArrayGetUBound(back.parray, d, &b);
        EXPECT_EQ(a, b);
      }
      if (value.vt == (VT_ARRAY | VT_I4)) {
        // i = 0 and j = 6 give 0*100+6 = 6.
        LONG index[2] = {0, 6}, got = 0;
        SafeArrayGetElement(back.parray, index, &got);
        EXPECT_EQ(got, 6);
      } else if (value.vt == (VT_ARRAY | VT_VARIANT)) {
        VARIANT first, third;
        VariantInit(&first);
        VariantInit(&third);
        LONG index = 1;
        SafeArrayGetElement(back.parray, &index, &first);
        index = 3;
        SafeArrayGetElement(back.parray, &index, &third);
        EXPECT_EQ(first.vt, VT_BSTR);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(first.bstrVal)), u"inner");
        // Element 3 was never set, so it must come back empty rather than absent or altered.
        EXPECT_EQ(third.vt, VT_EMPTY);
        VariantClear(&first);
      } else {
        BSTR got = nullptr;
        LONG index = 1;
        SafeArrayGetElement(back.parray, &index, &got);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(got)), u"zwei");
        SysFreeString(got);
      }
    } else if (value.vt == VT_BSTR) {
      EXPECT_EQ(back.bstrVal == nullptr, value.bstrVal == nullptr);
      EXPECT_EQ(SysStringLen(back.bstrVal), SysStringLen(value.bstrVal));
      // Only the bytes of the value are compared, so a null string is never dereferenced.
      if (value.bstrVal) EXPECT_EQ(std::memcmp(back.bstrVal, value.bstrVal, SysStringByteLen(value.bstrVal)), 0);
    } else if (value.vt == VT_DECIMAL) {
      EXPECT_EQ(back.decVal.scale, 2);
      EXPECT_EQ(back.decVal.sign, DECIMAL_NEG);
      EXPECT_EQ(back.decVal.Hi32, 7u);
      EXPECT_EQ(back.decVal.Lo64, 123456789u);
    } else {
      // This is the width of each scalar in llVal. CY, I8, UI8, R8 and DATE use all 8 bytes. EMPTY
      // and NULL use none, and a memcmp over 0 bytes always matches.
      const size_t size = value.vt == VT_I1 || value.vt == VT_UI1                       ? 1
                          : value.vt == VT_I2 || value.vt == VT_UI2 || value.vt == VT_BOOL ? 2
                          : value.vt == VT_I4 || value.vt == VT_UI4 || value.vt == VT_INT || value.vt == VT_UINT ||
                                    value.vt == VT_ERROR || value.vt == VT_R4
                              ? 4
                          : value.vt == VT_EMPTY || value.vt == VT_NULL ? 0
                                                                         : 8;
      EXPECT_EQ(std::memcmp(&back.llVal, &value.llVal, size), 0);
    }
    // The returned copy is freed on each pass; the values sent are freed after the loop.
    VariantClear(&back);
  }
  for (VARIANT& value : values) VariantClear(&value);
  object->Release();
}

TEST_F(LocalServer, ReferencesErrorsAndInterfacesComeBack) {
  IDispatch* object = create();
  ASSERT_NE(object, nullptr);
  // An argument by reference, typed and as a VARIANT.
  LONG remainder = -1;
  VARIANT byLong;
  VariantInit(&byLong);
  byLong.vt = VT_BYREF | VT_I4;
  byLong.plVal = &remainder;
  VARIANT quotient;
  // The arguments are numerator, denominator and a by-reference out slot. 47 / 5 gives quotient 9,
  // and remainder 2 is written back through plVal into the local LONG.
  ASSERT_EQ(call(object, KYTEST_DIVIDE, DISPATCH_METHOD, {kytest::numberVariant(47), kytest::numberVariant(5), byLong},
                 &quotient),
            S_OK);
  EXPECT_EQ(quotient.lVal, 9);
  EXPECT_EQ(remainder, 2);
  VARIANT inner = kytest::textVariant(u"replaced");
  VARIANT byVariant;
  VariantInit(&byVariant);
  byVariant.vt = VT_BYREF | VT_VARIANT;
  byVariant.pvarVal = &inner;
  // 7 / 4 leaves remainder 3. It is written into the referenced VARIANT, which turns from the text
  // into a VT_I4.
  ASSERT_EQ(call(object, KYTEST_DIVIDE, DISPATCH_METHOD, {kytest::numberVariant(7), kytest::numberVariant(4), byVariant},
                 &quotient),
            S_OK);
  EXPECT_EQ(inner.vt, VT_I4);  // the text was freed and replaced
  EXPECT_EQ(inner.lVal, 3);

  // An automation exception and an error object.
  EXCEPINFO exception{};
  // Dividing by zero raises an automation exception, and its EXCEPINFO strings are left for the
  // caller to free.
  EXPECT_EQ(call(object, KYTEST_DIVIDE, DISPATCH_METHOD, {kytest::numberVariant(1), kytest::numberVariant(0), byLong},
                 &quotient, &exception),
            DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, DISP_E_DIVBYZERO);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(exception.bstrDescription)), u"Division by zero");
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  VARIANT description = kytest::textVariant(u"told by the server");
  // KYTEST_FAIL returns the given HRESULT and sets an error object with the given text, which
  // GetErrorInfo then takes from this thread.
  EXPECT_EQ(call(object, KYTEST_FAIL, DISPATCH_METHOD, {kytest::numberVariant(E_ACCESSDENIED), description}, nullptr),
            E_ACCESSDENIED);
  VariantClear(&description);
  IErrorInfo* error = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
  BSTR text = nullptr;
  error->GetDescription(&text);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"told by the server");
  SysFreeString(text);
  error->Release();

  // An interface the server hands out is a proxy of its own.
  VARIANT twin;
  ASSERT_EQ(call(object, KYTEST_TWIN, DISPATCH_METHOD, {}, &twin), S_OK);
  ASSERT_EQ(twin.vt, VT_DISPATCH);
  EXPECT_EQ(serverProcess(twin.pdispVal), serverProcess(object));
  VARIANT count = kytest::numberVariant(5);
  ASSERT_EQ(call(twin.pdispVal, KYTEST_COUNT, DISPATCH_PROPERTYPUT, {count}, nullptr), S_OK);
  // ... which goes back to the server as its own object.
  ASSERT_EQ(call(object, KYTEST_VALUE, DISPATCH_PROPERTYPUT, {twin}, nullptr), S_OK);
  VariantClear(&twin);
  VARIANT kept;
  ASSERT_EQ(call(object, KYTEST_VALUE, DISPATCH_PROPERTYGET, {}, &kept), S_OK);
  ASSERT_EQ(kept.vt, VT_DISPATCH);
  VARIANT counted;
  ASSERT_EQ(call(kept.pdispVal, KYTEST_COUNT, DISPATCH_PROPERTYGET, {}, &counted), S_OK);
  EXPECT_EQ(counted.lVal, 5);
  VariantClear(&kept);
  object->Release();
}

TEST_F(LocalServer, TwoClientsAtOnceShareTheServer) {
  LONG pids[2] = {0, 0};
  LONG slept[2] = {0, 0};
  std::thread clients[2];
  for (int i = 0; i < 2; ++i) {
    // Each thread initialises COM for itself. An ASSERT failure here returns only from the lambda;
    // a failed create leaves the pid at 0, which the checks below catch.
    clients[i] = std::thread([&, i] {
      ASSERT_EQ(CoInitialize(nullptr), S_OK);
      IDispatch* object = create();
      if (object) {
        pids[i] = serverProcess(object);
        VARIANT result;
        // The two sleeps differ, 100 and 101, so each thread can see that it got its own reply.
        EXPECT_EQ(call(object, KYTEST_SLEEP, DISPATCH_METHOD, {kytest::numberVariant(100 + i)}, &result), S_OK);
        slept[i] = result.lVal;
        object->Release();
      }
      CoUninitialize();
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(slept[0], 100);
  EXPECT_EQ(slept[1], 101);
  // One server process, not this one, served both.
  EXPECT_NE(pids[0], 0);
  EXPECT_NE(pids[0], static_cast<LONG>(getpid()));
  EXPECT_EQ(pids[1], pids[0]);
}

TEST_F(LocalServer, SingleUseServesOneClientPerServer) {
  // With "-single", each new object starts another server, so the two objects report different
  // processes.
  registerServer(kServer + " -single");
  IDispatch* first = create();
  IDispatch* second = create();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(serverProcess(first), serverProcess(second));
  first->Release();
  second->Release();
}

// A run-time folder deeper than a socket address holds: the server offers
// its class there and a second client finds the same server.
TEST_F(LocalServer, ADeepRuntimeFolderStillReachesTheServer) {
  std::filesystem::path deep = dir_.path();
  while (deep.string().size() < 200) deep /= "a-folder-of-the-run-time-files";
  std::filesystem::create_directories(deep);
  ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  ASSERT_GT((deep / "ky-com" / guidText(CLSID_KyTestServer)).string().size(), sizeof(sockaddr_un::sun_path));
  IDispatch* first = create();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(std::filesystem::is_socket(deep / "ky-com" / guidText(CLSID_KyTestServer)));
  IDispatch* second = create();
  ASSERT_NE(second, nullptr);
  VARIANT sum;
  EXPECT_EQ(call(second, KYTEST_ADD, DISPATCH_METHOD, {kytest::numberVariant(2), kytest::numberVariant(40)}, &sum),
            S_OK);
  EXPECT_EQ(sum.dblVal, 42.0);
  EXPECT_EQ(serverProcess(second), serverProcess(first));
  first->Release();
  second->Release();
}

// A server that ends without offering its class (it cannot, or it does not
// mean to) fails the client as soon as it has ended, not when the time
// allowed for a start is over; the server itself hears why.
TEST_F(LocalServer, AServerThatEndsWithoutItsClassFailsTheClientAtOnce) {
  ::setenv("KY_COM_SERVER_TIMEOUT", "240000", 1);
  const std::filesystem::path blocked = dir_.path() / "blocked";
  std::filesystem::create_directories(blocked);
  // Inside "blocked", ky-com is a regular file, so a server started with that runtime folder
  // cannot create its socket folder there.
  std::ofstream(blocked / "ky-com") << "not a folder";
  struct Case {
    std::string command;
    std::filesystem::path runtime;
  } cases[] = {
      {"/bin/true", dir_.path()},  // never offers it
      {kServer, blocked},          // cannot: its socket folder is a file
  };
  for (const Case& c : cases) {
    registerServer(c.command);
    ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    IUnknown* object = nullptr;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(CoCreateInstance(CLSID_KyTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_SERVER_EXEC_FAILURE)
        << c.command;
    EXPECT_EQ(object, nullptr);
    // Far below the four minutes allowed: the client did not sit them out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 120s) << c.command;
  }
  // What the blocked server heard: the folder's path is not found.
  ::setenv("XDG_RUNTIME_DIR", blocked.c_str(), 1);
  IUnknown* factory = nullptr;
  HMODULE library = LoadLibraryA(KY_BIN_DIR "/" KYTEST_LIBRARY);
  ASSERT_NE(library, nullptr);
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(library, "DllGetClassObject"));
  ASSERT_EQ(getClassObject(CLSID_KyTestServer, IID_IUnknown, reinterpret_cast<void**>(&factory)), S_OK);
  DWORD cookie = 0;
  EXPECT_EQ(CoRegisterClassObject(CLSID_KyTestServer, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  factory->Release();
  FreeLibrary(library);
}

TEST_F(LocalServer, AClientKilledMidCallLeavesTheServerServing) {
  IDispatch* object = create();
  ASSERT_NE(object, nullptr);
  const LONG server = serverProcess(object);
  // Another process calls a long method and is killed in the middle.
  int out[2];
  // The client's stdout goes to the pipe, and it writes "ready" before its long call. The parent
  // closes its write end so that, if the client dies early, read sees end of file instead of
  // blocking.
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The client's arguments are the ProgID and the call's length in milliseconds.
  std::string program = kClient, progId = KYTEST_PROGID, ms = "1500";
  char* argv[] = {program.data(), progId.data(), ms.data(), nullptr};
  pid_t client = 0;
  ASSERT_EQ(posix_spawn(&client, kClient.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char ready[6] = {};
  ASSERT_EQ(read(out[0], ready, 5), 5);
  close(out[0]);
  EXPECT_STREQ(ready, "ready");
  std::this_thread::sleep_for(100ms);  // into the call
  ::kill(client, SIGKILL);
  int status = 0;
  // The killed client is reaped here, since it is a child of this process.
  waitpid(client, &status, 0);
  // The server finishes the dead client's call, releases its object and
  // goes on serving this one.
  VARIANT sum;
  ASSERT_EQ(call(object, KYTEST_ADD, DISPATCH_METHOD, {kytest::numberVariant(1), kytest::numberVariant(2)}, &sum), S_OK);
  EXPECT_EQ(sum.dblVal, 3.0);
  EXPECT_EQ(serverProcess(object), server);
  object->Release();
  EXPECT_TRUE(ends(server, 10s));  // nothing holds it any more
}

TEST_F(LocalServer, AServerKilledMidCallFailsTheCall) {
  IDispatch* object = create();
  ASSERT_NE(object, nullptr);
  const LONG server = serverProcess(object);
  // The kill comes 200 ms into a 20-second sleep, so the call is still waiting for its reply.
  std::thread killer([server] {
    std::this_thread::sleep_for(200ms);
    ::kill(server, SIGKILL);
  });
  const auto started = std::chrono::steady_clock::now();
  VARIANT result;
  EXPECT_EQ(call(object, KYTEST_SLEEP, DISPATCH_METHOD, {kytest::numberVariant(20000)}, &result), RPC_E_DISCONNECTED);
  // The call fails soon after the server dies, not when the sleep would have ended.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  killer.join();
  // The proxy stays disconnected for every later call.
  EXPECT_EQ(call(object, KYTEST_ADD, DISPATCH_METHOD, {kytest::numberVariant(1), kytest::numberVariant(2)}, &result),
            RPC_E_DISCONNECTED);
  object->Release();  // a dead proxy goes quietly
}

TEST_F(LocalServer, ServersThatCannotStartAnswerWindowsErrors) {
  const std::string text = (dir_.path() / "notes.txt").string();
  std::ofstream(text) << "not a program\n";
  ::setenv("KY_COM_SERVER_TIMEOUT", "300", 1);
  struct Case {
    std::string command;
    HRESULT expected;
  } cases[] = {
      {text, HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT)},
      {(dir_.path() / "missing").string(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"/bin/true", CO_E_SERVER_EXEC_FAILURE},  // starts, but never offers the class
  };
  for (const Case& c : cases) {
    registerServer(c.command);
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_KyTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              c.expected)
        << c.command;
    EXPECT_EQ(object, nullptr);
  }
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Unregistered", &clsid), REGDB_E_CLASSNOTREG);
  // A CLSID that nothing registers.
  const CLSID nobody = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(nobody, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
}

// A class object registered in this process: answered directly here,
// offered to others, refused to a second server, and revoked.
TEST_F(LocalServer, ClassObjectsRegisteredHere) {
  HMODULE library = LoadLibraryA(KY_BIN_DIR "/" KYTEST_LIBRARY);
  ASSERT_NE(library, nullptr);
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(library, "DllGetClassObject"));
  IUnknown* factory = nullptr;
  ASSERT_EQ(getClassObject(CLSID_KyTestServer, IID_IUnknown, reinterpret_cast<void**>(&factory)), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_KyTestServer, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  IUnknown* same = nullptr;
  // A class object registered in this process is handed back as the same pointer, not through a
  // proxy.
  ASSERT_EQ(CoGetClassObject(CLSID_KyTestServer, CLSCTX_LOCAL_SERVER, nullptr, IID_IUnknown,
                             reinterpret_cast<void**>(&same)),
            S_OK);
  EXPECT_EQ(same, factory);
  same->Release();
  DWORD second = 0;
  EXPECT_EQ(CoRegisterClassObject(CLSID_KyTestServer, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &second),
            CO_E_OBJISREG);  // this process serves it already
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // A cookie that has already been revoked is refused.
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  factory->Release();
  FreeLibrary(library);
}

}  // namespace
