// The runner as an automation server, seen from other processes: this test
// and the KyRunOLE client create "kyRunOLE721RC.App" by its ProgID after
// "/Register", the runner starts as its local server, and generated
// functions run with arrays of inputs and outputs; the checks of Call come
// back as automation exceptions; two clients share one runner, which ends
// when its last object is gone.
#include <gtest/gtest.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <winreg.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <internal/kernel/scratchdir.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string narrow(BSTR text) {
  std::string out;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
  return out;
}

struct ProcessRun {
  int exitCode = -1;
  std::string output;
};

ProcessRun run(const std::string& command) {
  ProcessRun result;
  // Message boxes print (headless) and answer by themselves.
  FILE* pipe = popen(("env -u KY_MESSAGEBOX_QUIET -u KY_MESSAGEBOX_ANSWERS " + command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class AutomationServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string home = dir_.path().string();
    // The runners this test starts inherit all of it: a registry, a home
    // and a runtime directory of the test's own.
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"KY_REGISTRY", home + "/REGISTRY.DAT"},
                                      {"XDG_RUNTIME_DIR", home},
                                      {"HOME", home},
                                      {"KY_WIN_INI", home + "/WIN.INI"},
                                      {"KY_COM_SERVER_TIMEOUT", "20000"}})
      saved_.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt),
          ::setenv(name, value.c_str(), 1);
    const ProcessRun registration = run("'" KY_BIN_DIR "/Drumlet' /Register");
    ASSERT_EQ(registration.exitCode, 0) << registration.output;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    // The servers end once their clients are gone and take their sockets
    // with them; one still ending writes its INI file into the folder, so
    // the folder goes only after them.
    auto serving = [folder = dir_.path() / "ky-com"] {
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.is_socket(ignored)) return true;
      return false;
    };
    for (int i = 0; i < 600 && serving(); ++i) std::this_thread::sleep_for(50ms);
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

  static IDispatch* createApp() {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"kyRunOLE721RC.App", &clsid), S_OK);
    IDispatch* app = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app)), S_OK);
    return app;
  }

  static HRESULT invoke(IDispatch* object, const char* name, std::vector<VARIANT> args, VARIANT* result,
                        EXCEPINFO* exception = nullptr) {
    std::u16string text = wide(name);
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(text.data())};
    DISPID id = DISPID_UNKNOWN;
    if (HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(hr)) return hr;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (result) VariantInit(result);
    return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, exception, nullptr);
  }

  // App.Function(file, implementation), both by reference.
  static IDispatch* function(IDispatch* app, const char* file, const char* implementation) {
    const std::u16string f = wide(file), i = wide(implementation);
    BSTR fileText = SysAllocString(reinterpret_cast<const OLECHAR*>(f.c_str()));
    BSTR implementationText = SysAllocString(reinterpret_cast<const OLECHAR*>(i.c_str()));
    VARIANT a, b, result;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = b.vt = VT_BSTR | VT_BYREF;
    a.pbstrVal = &fileText;
    b.pbstrVal = &implementationText;
    EXPECT_EQ(invoke(app, "Function", {a, b}, &result), S_OK);
    SysFreeString(fileText);
    SysFreeString(implementationText);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    return result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
  }

  static SAFEARRAY* texts(std::initializer_list<const char*> values, ULONG size = 0) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, size ? size : static_cast<ULONG>(values.size()));
    LONG index = 0;
    for (const char* value : values) {
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_BSTR;
      const std::u16string w = wide(value);
      v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(w.c_str()));
      SafeArrayPutElement(psa, &index, &v);
      VariantClear(&v);
      ++index;
    }
    return psa;
  }

  static std::string element(SAFEARRAY* psa, LONG index) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(SafeArrayGetElement(psa, &index, &v)) || v.vt != VT_BSTR) return "<none>";
    std::string text = narrow(v.bstrVal);
    VariantClear(&v);
    return text;
  }

  static VARIANT byReference(SAFEARRAY** ppsa) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_BYREF | VT_VARIANT;
    v.pparray = ppsa;
    return v;
  }

  kytest::ScratchDir dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(AutomationServer, AnotherProcessCallsAGeneratedFunction) {
  IDispatch* app = createApp();
  ASSERT_NE(app, nullptr);
  IDispatch* fn = function(app, "testfn", "TestFn");
  ASSERT_NE(fn, nullptr);
  SAFEARRAY* in = texts({"12", "34"});
  SAFEARRAY* out = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  SAFEARRAY* const outBefore = out;
  VARIANT result;
  ASSERT_EQ(invoke(fn, "Call", {byReference(&in), byReference(&out)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_ERROR);
  EXPECT_EQ(result.scode, S_OK);
  EXPECT_EQ(out, outBefore);  // filled in place
  EXPECT_EQ(element(out, 0), "1234");
  EXPECT_EQ(element(in, 0), "12");

  // The checks of Call, before anything runs.
  VARIANT byValue;
  VariantInit(&byValue);
  byValue.vt = VT_ARRAY | VT_VARIANT;
  byValue.parray = in;
  SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
  SAFEARRAY* square = SafeArrayCreate(VT_VARIANT, 2, bounds);
  struct Case {
    VARIANT inParms, outParms;
    WORD code;
    const char* text;
  } cases[] = {
      {byValue, byReference(&out), 1001,
       "Type Mismatch in InParms for KyRunOLE.Function.Call() Method. Pass an array by reference"},
      {byReference(&in), byReference(&square), 1002,
       "Type Mismatch in OutParams for KyRunOLE.Function.Call() Method. Pass a one-dimensional array"},
  };
  for (const Case& c : cases) {
    EXCEPINFO exception{};
    EXPECT_EQ(invoke(fn, "Call", {c.inParms, c.outParms}, &result, &exception), DISP_E_EXCEPTION) << c.code;
    EXPECT_EQ(exception.wCode, c.code);
    EXPECT_EQ(narrow(exception.bstrDescription), c.text);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }
  SafeArrayDestroy(square);
  SafeArrayDestroy(in);
  SafeArrayDestroy(out);
  fn->Release();
  EXPECT_EQ(app->Release(), 0u);
}

// A run-time folder deeper than a socket address holds: the runner serves
// App there. One whose socket folder cannot be made (a file is in its
// place): the runner ends saying why, and the client hears of it as soon
// as the runner has ended, not when the four minutes allowed are over.
TEST_F(AutomationServer, TheRunnerServesFromAnyRuntimeFolderOrFailsAtOnce) {
  std::filesystem::path deep = dir_.path();
  while (deep.string().size() < 200) deep /= "run-time-files-of-the-user";
  std::filesystem::create_directories(deep);
  ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  IDispatch* app = createApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->Release(), 0u);

  const std::filesystem::path blocked = dir_.path() / "blocked";
  std::filesystem::create_directories(blocked);
  std::ofstream(blocked / "ky-com") << "not a folder";
  ::setenv("XDG_RUNTIME_DIR", blocked.c_str(), 1);
  ::setenv("KY_COM_SERVER_TIMEOUT", "240000", 1);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"kyRunOLE721RC.App", &clsid), S_OK);
  IDispatch* none = nullptr;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&none)),
            CO_E_SERVER_EXEC_FAILURE);
  EXPECT_EQ(none, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(2));
}

TEST_F(AutomationServer, TwoClientsShareOneRunner) {
  std::string answers[2], servers[2];
  std::thread clients[2];
  for (int i = 0; i < 2; ++i) {
    clients[i] = std::thread([&, i] {
      ASSERT_EQ(CoInitialize(nullptr), S_OK);
      IDispatch* app = createApp();
      // TestFn's answer, then the process that ran it (TestProcess).
      for (const char* implementation : {"TestFn", "TestProcess"}) {
        IDispatch* fn = app ? function(app, "TESTFN.DLL", implementation) : nullptr;
        if (!fn) continue;
        SAFEARRAY* in = texts({i ? "b" : "a", "x"});
        SAFEARRAY* out = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        VARIANT result;
        for (int n = 0; n < 5; ++n) EXPECT_EQ(invoke(fn, "Call", {byReference(&in), byReference(&out)}, &result), S_OK);
        (std::string(implementation) == "TestFn" ? answers : servers)[i] = element(out, 0);
        SafeArrayDestroy(in);
        SafeArrayDestroy(out);
        fn->Release();
      }
      if (app) app->Release();
      CoUninitialize();
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(answers[0], "ax");
  EXPECT_EQ(answers[1], "bx");
  // One runner, not this process, served both.
  EXPECT_FALSE(servers[0].empty());
  EXPECT_NE(servers[0], std::to_string(getpid()));
  EXPECT_EQ(servers[1], servers[0]);
}

// The client before the runner registered its class: it says so, and how
// to register, instead of a bare error code.
TEST(AutomationClient, BeforeRegistrationSaysHowToRegister) {
  kytest::ScratchDir dir;
  const std::string home = dir.path().string();
  const ProcessRun unregistered = run("KY_REGISTRY='" + home + "/REGISTRY.DAT' HOME='" + home + "' XDG_RUNTIME_DIR='" +
                                      home + "' '" KY_BIN_DIR "/KyRunOLE' SAMPLE SampleGreet World");
  EXPECT_EQ(unregistered.exitCode, 1);
  EXPECT_NE(unregistered.output.find("\"kyRunOLE721RC.App\" is not registered"), std::string::npos)
      << unregistered.output;
  EXPECT_NE(unregistered.output.find("\"Drumlet /Register\""), std::string::npos) << unregistered.output;
}

// The client program of the README: the sample application's greeting.
TEST_F(AutomationServer, TheClientProgramPrintsTheOutputs) {
  const ProcessRun greeting = run("'" KY_BIN_DIR "/KyRunOLE' -out 2 SAMPLE SampleGreet World 2");
  EXPECT_EQ(greeting.exitCode, 0) << greeting.output;
  EXPECT_EQ(greeting.output, "OutParms(0) = Hello, World! Hello, World!\nOutParms(1) = 5\n");
  const ProcessRun missing = run("'" KY_BIN_DIR "/KyRunOLE' SAMPLE NoSuchFunction");
  EXPECT_EQ(missing.exitCode, 0) << missing.output;  // Call answers; the runner reports the missing entry
  EXPECT_NE(missing.output.find("NoSuchFunction"), std::string::npos) << missing.output;
  // The runner ended with its last object: the next client starts another.
  const std::string socket = dir_.path().string() + "/ky-com/{67132B1E-B38A-4485-8D93-F9EF94A29607}";
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    ended = !fs::exists(socket);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(ended);
}

}  // namespace
