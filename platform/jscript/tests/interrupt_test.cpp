// Stopping a running script (InterruptScriptThread, from another thread or
// from a host call the script made) and the engine's persistent content:
// what survives going back to the initialized state and what a clone runs.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "scriptsite.h"

namespace {

// The host's own failure code. Put into the EXCEPINFO of an interrupt, it is what the interrupted
// ParseScriptText returns.
constexpr HRESULT kHostStop = static_cast<HRESULT>(0x80040201L);

// The BSTRs are allocated only for non-null texts, and the caller owns them until freeInfo.
EXCEPINFO stopInfo(HRESULT scode, const char16_t* source, const char16_t* description) {
  EXCEPINFO info{};
  info.scode = scode;
  info.bstrSource = source ? SysAllocString(reinterpret_cast<const OLECHAR*>(source)) : nullptr;
  info.bstrDescription = description ? SysAllocString(reinterpret_cast<const OLECHAR*>(description)) : nullptr;
  return info;
}

// Zeroing the structure afterwards means a later call frees only null strings and does nothing.
void freeInfo(EXCEPINFO* info) {
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  *info = EXCEPINFO{};
}

// A host object whose Stop method interrupts the script that calls it.
class Stopper final : public IDispatch {
 public:
  // The engine pointer is stored without AddRef, so it stays usable only while the test holds the
  // engine.
  explicit Stopper(IActiveScript* engine) : engine_(engine) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IDispatch, this}});
  }
  KY_COM_REFCOUNT
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Only a lookup of the single name "Stop" succeeds, with DISPID 1. For anything else every id is
  // DISPID_UNKNOWN and the call fails with DISP_E_UNKNOWNNAME.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (count == 1 && std::u16string(reinterpret_cast<const char16_t*>(names[0])) == u"Stop") return ids[0] = 1, S_OK;
    return DISP_E_UNKNOWNNAME;
  }
  // Runs inside the script's own call, so SCRIPTTHREADID_CURRENT names the thread running that
  // script. The interrupt's result is kept in answer, and Invoke itself succeeds, so the stop
  // comes only from the interrupt.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    if (result) VariantInit(result);
    EXCEPINFO info = stopInfo(kHostStop, nullptr, nullptr);
    answer = engine_->InterruptScriptThread(SCRIPTTHREADID_CURRENT, &info, 0);
    freeInfo(&info);
    return S_OK;
  }
  // Stays E_FAIL until Stop is invoked, so S_OK shows that the interrupt was both requested and
  // accepted.
  HRESULT answer = E_FAIL;

 private:
  win32::com::RefCount refs_;
  IActiveScript* engine_;
};

class Interrupt : public EngineFixture {
 protected:
  // Runs the code on this thread while another thread waits until it is
  // running and interrupts it as asked; the code's answer.
  HRESULT runInterrupted(const char* code, SCRIPTTHREADID target, DWORD flags, const EXCEPINFO* info) {
    // Set once parse returns. It lets the helper give up if the script ended before it was seen
    // running, and it ends the helper's watchdog wait.
    std::atomic<bool> finished{false};
    std::atomic<HRESULT> interrupted{E_FAIL};  // until it is asked
    std::thread other([&] {
      SCRIPTTHREADSTATE state = SCRIPTTHREADSTATE_NOTINSCRIPT;
      // Polls the base thread until the engine reports a running script, and a failing
      // GetScriptThreadState counts as not running yet.
      while (!finished && (FAILED(engine_->GetScriptThreadState(SCRIPTTHREADID_BASE, &state)) ||
                           state != SCRIPTTHREADSTATE_RUNNING))
        std::this_thread::yield();
      if (finished) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // well inside the loop
      interrupted = engine_->InterruptScriptThread(target, info, flags);
      // A loop that ignores the interrupt would never end the test.
      for (int waited = 0; !finished; ++waited) {
        // 2000 waits of 10 ms make the 20 s in the message. std::_Exit ends the process without
        // unwinding, because the thread stuck in parse can neither be joined nor stopped.
        if (waited == 2000) {
          std::fprintf(stderr, "the interrupted script of '%s' is still running after 20 s\n", code);
          std::fflush(stderr);
          std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    // The script runs on the test thread, which is the engine's base thread, and the call returns
    // only once the interrupt has ended it.
    const HRESULT hr = parse(code);
    // finished must be set before the join, or the helper's wait loop would run on into the
    // watchdog.
    finished = true;
    other.join();
    // Fails when the helper never reached the interrupt, so interrupted kept E_FAIL, or when the
    // engine refused the interrupt.
    EXPECT_EQ(interrupted.load(), S_OK) << code;
    return hr;
  }
};

TEST_F(Interrupt, EndlessScriptsStopWithTheHostsCodeWhateverTheyCatch) {
  IDispatch* object = addObject(u"Obj");
  start();
  SCRIPTTHREADID own = 0;
  // Maps this Win32 thread to the engine's own thread id, which serves as the third target.
  ASSERT_EQ(engine_->GetScriptThreadID(GetCurrentThreadId(), &own), S_OK);
  EXCEPINFO info = stopInfo(kHostStop, u"Host", u"Stopped by the host");
  const struct {
    const char* code;
    SCRIPTTHREADID target;
  } cases[] = {
      {"while (true) {}", SCRIPTTHREADID_BASE},
      {"for (;;) {}", SCRIPTTHREADID_ALL},
      {"var i = 0; do { i++; } while (i >= 0);", own},
      {"for (;;) { try { while (true) {} } catch (e) {} }", SCRIPTTHREADID_BASE},
      {"while (true) { try { for (;;) {} } finally { for (;;) {} } }", SCRIPTTHREADID_BASE},
      {"function spin() { for (;;) {} } while (true) { try { spin(); } catch (e) { spin(); } }", SCRIPTTHREADID_BASE},
      {"for (;;) Obj.Count = Obj.Add(Obj.Count, 1);", SCRIPTTHREADID_BASE},
  };
  // Every case is a loop the script cannot leave by itself, including loops that catch or use
  // finally to start new loops. Each must still end with the host's code.
  for (const auto& c : cases) {
    const int entered = site_.entered;
    EXPECT_EQ(runInterrupted(c.code, c.target, 0, &info), kHostStop) << c.code;
    EXPECT_TRUE(site_.errors.empty()) << c.code << ": an interrupt is no script error";
    // Exactly one more OnEnterScript per run, and every entry was left, even after the interrupt.
    EXPECT_EQ(site_.entered, entered + 1) << c.code;
    EXPECT_EQ(site_.left, site_.entered) << c.code;
    // The next script runs as if nothing had happened.
    EXPECT_EQ(evaluate("6 * 7"), "42") << c.code;
  }
  // Freed only after all runs, because each helper thread hands the same EXCEPINFO to
  // InterruptScriptThread.
  freeInfo(&info);
  // Without a code of the host's, the interrupted script answers E_ABORT.
  EXPECT_EQ(runInterrupted("while (true) {}", SCRIPTTHREADID_BASE, 0, nullptr), E_ABORT);
  // No debugger: asking for one interrupts all the same.
  EXPECT_EQ(runInterrupted("while (true) {}", SCRIPTTHREADID_BASE, SCRIPTINTERRUPT_DEBUG, nullptr), E_ABORT);
  // Count comes from the last table case, which kept calling the host until it was stopped.
  DISPPARAMS none{};
  VARIANT count;
  VariantInit(&count);
  ASSERT_EQ(object->Invoke(KYTEST_COUNT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &count, nullptr, nullptr), S_OK);
  EXPECT_EQ(VariantChangeType(&count, &count, 0, VT_I4), S_OK);
  EXPECT_GT(count.lVal, 0);  // the host calls ran until the interrupt
}

TEST_F(Interrupt, ARaisedInterruptIsAnExceptionTheScriptMayCatch) {
  start();
  EXCEPINFO info = stopInfo(kHostStop, u"Host", u"Stopped by the host");
  // With SCRIPTINTERRUPT_RAISEEXCEPTION the interrupt becomes an exception inside the script. The
  // catch leaves the loop, so ParseScriptText succeeds and no error is reported.
  EXPECT_EQ(runInterrupted("var caught = ''; try { while (true) {} } catch (e) { caught = 'caught'; }",
                           SCRIPTTHREADID_BASE, SCRIPTINTERRUPT_RAISEEXCEPTION, &info),
            S_OK);
  EXPECT_EQ(evaluate("caught"), "caught");
  EXPECT_TRUE(site_.errors.empty());
  // Not caught, it is a run-time error of the script with the host's texts.
  EXPECT_EQ(runInterrupted("while (true) {}", SCRIPTTHREADID_BASE, SCRIPTINTERRUPT_RAISEEXCEPTION, &info), S_OK);
  ASSERT_EQ(site_.errors.size(), 1u);
  EXPECT_EQ(site_.errors[0].source, "Host");
  EXPECT_EQ(site_.errors[0].description, "Stopped by the host");
  freeInfo(&info);
}

TEST_F(Interrupt, AHostCallStopsTheScriptThatMadeIt) {
  IDispatch* object = addObject(u"Obj");
  // The Stopper goes into site_.items, which hands it to the engine and whose reference TearDown
  // releases.
  auto* stopper = new Stopper(engine_);
  site_.items[u"Stopper"] = stopper;
  ASSERT_EQ(engine_->AddNamedItem(ole(u"Stopper"), SCRIPTITEM_ISVISIBLE), S_OK);
  start();
  // The interrupt requested inside Stop ends the script with kHostStop, so the second assignment
  // never runs and Name stays 'before'.
  EXPECT_EQ(parse("Obj.Name = 'before'; Stopper.Stop(); Obj.Name = 'after';"), kHostStop);
  EXPECT_EQ(stopper->answer, S_OK);
  DISPPARAMS none{};
  VARIANT name;
  VariantInit(&name);
  ASSERT_EQ(object->Invoke(KYTEST_NAME, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &name, nullptr, nullptr), S_OK);
  EXPECT_EQ(narrowText(name.bstrVal), "before");
  VariantClear(&name);
  EXPECT_EQ(evaluate("'still ' + 'running'"), "still running");
}

TEST_F(Interrupt, RefusesWhatItCannotStop) {
  start();
  EXCEPINFO none{};
  // Nothing running: nothing to stop, and the next script is not touched.
  EXPECT_EQ(engine_->InterruptScriptThread(SCRIPTTHREADID_ALL, &none, 0), S_OK);
  EXPECT_EQ(evaluate("1 + 1"), "2");
  const struct {
    const char* what;
    SCRIPTTHREADID target;
    DWORD flags;
    HRESULT expected;
  } cases[] = {
      {"a thread that runs none of its scripts", GetCurrentThreadId() + 1000, 0, E_INVALIDARG},
      {"an unknown flag", SCRIPTTHREADID_BASE, 0x4, E_INVALIDARG},
      {"the base thread", SCRIPTTHREADID_BASE, 0, S_OK},
  };
  // A thread that runs none of the engine's scripts and an unknown flag bit are refused with
  // E_INVALIDARG. The base thread with nothing running is accepted.
  for (const auto& c : cases) EXPECT_EQ(engine_->InterruptScriptThread(c.target, nullptr, c.flags), c.expected) << c.what;
  // The current thread, asked from a thread that is not the engine's.
  HRESULT fromOther = S_OK;
  // SCRIPTTHREADID_CURRENT names the calling thread, which here is no engine thread, so the
  // request is refused.
  std::thread([&] { fromOther = engine_->InterruptScriptThread(SCRIPTTHREADID_CURRENT, nullptr, 0); }).join();
  EXPECT_EQ(fromOther, E_INVALIDARG);
  ASSERT_EQ(engine_->Close(), S_OK);
  EXPECT_EQ(engine_->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0), E_UNEXPECTED);
}

// Persistent content: items with SCRIPTITEM_ISPERSISTENT, texts and
// scriptlets with SCRIPTTEXT_ISPERSISTENT.
class Persistent : public EngineFixture {
 protected:
  // Called before start(), so the texts run when the engine is connected. The persistent text
  // increments Obj's Count each time it runs. The scriptlet handles Obj's Click event and is named
  // Obj_Click.
  void addContent() {
    persistentObject_ = create();
    site_.items[u"Obj"] = persistentObject_;
    site_.items[u"Other"] = create();
    ASSERT_EQ(engine_->AddNamedItem(ole(u"Obj"), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISPERSISTENT), S_OK);
    ASSERT_EQ(engine_->AddNamedItem(ole(u"Other"), SCRIPTITEM_ISVISIBLE), S_OK);
    ASSERT_EQ(parseWith("var kept = 'kept'; Obj.Count = Obj.Count + 1;", SCRIPTTEXT_ISPERSISTENT), S_OK);
    ASSERT_EQ(parseWith("var dropped = 'dropped';", 0), S_OK);
    const std::u16string body = u"Obj.Name = 'clicked';";
    ASSERT_EQ(parse_->AddScriptlet(nullptr, ole(body), ole(u"Obj"), nullptr, ole(u"Click"), nullptr, 0, 0,
                                   SCRIPTTEXT_ISPERSISTENT, nullptr, nullptr),
              S_OK);
  }
  HRESULT parseWith(const char* code, DWORD flags) {
    const std::u16string wide = jscript::fromEngineText(code);
    return parse_->ParseScriptText(ole(wide), nullptr, nullptr, nullptr, 0, 0, flags, nullptr, nullptr);
  }
  // What a started engine shows of the content, as "name:type" pairs.
  static std::string seen(IActiveScriptParse* parse) {
    std::string text;
    for (const char* name : {"kept", "dropped", "Obj", "Other", "Obj_Click"}) {
      const std::u16string code = jscript::fromEngineText(std::string("typeof ") + name);
      VARIANT result;
      VariantInit(&result);
      if (FAILED(parse->ParseScriptText(ole(code), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION, &result,
                                        nullptr)))
        return "failed";
      text += std::string(text.empty() ? "" : " ") + name + ":" + narrowText(result.bstrVal);
      VariantClear(&result);
    }
    return text;
  }
  // Returns -1 when Count cannot be read as a 4-byte integer, and the Invoke result is not
  // checked.
  static int count(IDispatch* object) {
    DISPPARAMS none{};
    VARIANT value;
    VariantInit(&value);
    object->Invoke(KYTEST_COUNT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    VariantChangeType(&value, &value, 0, VT_I4);
    return value.vt == VT_I4 ? value.lVal : -1;
  }

  IDispatch* persistentObject_ = nullptr;
};

TEST_F(Persistent, BackToInitializedKeepsOnlyThePersistentContent) {
  addContent();
  start();
  EXPECT_EQ(seen(parse_), "kept:string dropped:string Obj:object Other:object Obj_Click:function");
  EXPECT_EQ(count(persistentObject_), 1);
  ASSERT_EQ(engine_->SetScriptState(SCRIPTSTATE_INITIALIZED), S_OK);
  start();
  // Back at SCRIPTSTATE_INITIALIZED only persistent content remains: the plain variable and the
  // plain item are gone, and the persistent text runs again on restart.
  EXPECT_EQ(seen(parse_), "kept:string dropped:undefined Obj:object Other:undefined Obj_Click:function");
  EXPECT_EQ(count(persistentObject_), 2);  // the persistent text ran again
}

TEST_F(Persistent, ACloneMadeOnAnotherThreadRunsThePersistentContent) {
  addContent();
  start();
  IActiveScript* clone = nullptr;
  HRESULT cloned = E_FAIL;
  std::thread([&] { cloned = engine_->Clone(&clone); }).join();
  ASSERT_EQ(cloned, S_OK);
  ASSERT_NE(clone, nullptr);
  SCRIPTSTATE state = SCRIPTSTATE_CLOSED;
  EXPECT_EQ(clone->GetScriptState(&state), S_OK);
  EXPECT_EQ(state, SCRIPTSTATE_UNINITIALIZED);  // it has no site yet
  // The clone reaches its items through its own site.
  TestSite cloneSite;
  IDispatch* cloneObject = create();
  cloneSite.items[u"Obj"] = cloneObject;
  cloneSite.items[u"Other"] = create();
  // Setting a site moves the clone to SCRIPTSTATE_INITIALIZED. Connecting it runs the persistent
  // text, which increments the clone's own Obj.
  ASSERT_EQ(clone->SetScriptSite(&cloneSite), S_OK);
  EXPECT_EQ(clone->GetScriptState(&state), S_OK);
  EXPECT_EQ(state, SCRIPTSTATE_INITIALIZED);
  ASSERT_EQ(clone->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  IActiveScriptParse* cloneParse = nullptr;
  ASSERT_EQ(clone->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&cloneParse)), S_OK);
  EXPECT_EQ(seen(cloneParse), "kept:string dropped:undefined Obj:object Other:undefined Obj_Click:function");
  EXPECT_EQ(count(cloneObject), 1);
  EXPECT_EQ(count(persistentObject_), 1);  // the original's object was not touched
  EXPECT_TRUE(cloneSite.errors.empty());
  // The original goes on as it was.
  EXPECT_EQ(seen(parse_), "kept:string dropped:string Obj:object Other:object Obj_Click:function");
  cloneParse->Release();
  clone->Close();
  clone->Release();
  // cloneSite is not the fixture's site, so the references its map holds are released here.
  for (auto& [name, object] : cloneSite.items) object->Release();
}

TEST_F(Persistent, CloneAsksForALoadedEngine) {
  EXPECT_EQ(engine_->Clone(nullptr), E_POINTER);
  ASSERT_EQ(engine_->Close(), S_OK);
  // The non-null start value, cast from this only to be recognisable, shows that a failing Clone
  // sets the out pointer to null.
  IActiveScript* clone = reinterpret_cast<IActiveScript*>(this);
  EXPECT_EQ(engine_->Clone(&clone), E_UNEXPECTED);
  EXPECT_EQ(clone, nullptr);
}

}  // namespace
