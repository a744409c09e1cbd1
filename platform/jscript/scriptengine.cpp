/*
 * Runs JavaScript for an ActiveScript host on one duktape heap per run of the engine. The heap
 * carries the engine twice, as its user data and in the global stash, so interruption checks and
 * item getters can find it. Items become lazy global getters, and their events reach the script
 * through sinks. Text and scriptlets given before the engine starts are queued in pending_ and run
 * in order by start(). A return to the initialized state destroys the heap and keeps only
 * persistent items and texts, which run again at the next start. Interrupts, depth_ and the site's
 * enter and leave notices are kept together by enterRun and leaveRun.
 */
#include "scriptengine.h"

#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "eventsink.h"
#include "hostobject.h"
#include "scripterror.h"
#include "scripttext.h"

namespace jscript {
namespace {

// Hidden keys: the engine pointer in the global stash, an item's name and its cached host object
// on that item's getter, and the stash's map from source text to compiled function.
const char kEngineKey[] = DUK_HIDDEN_SYMBOL("engine");
const char kItemKey[] = DUK_HIDDEN_SYMBOL("item");
const char kObjectKey[] = DUK_HIDDEN_SYMBOL("object");
const char kCompiledKey[] = DUK_HIDDEN_SYMBOL("compiled");
// Source texts for errors, chosen by whether compiling or running failed.
const char16_t kCompileSource[] = u"JScript compilation error";
const char16_t kRuntimeSource[] = u"JScript runtime error";
// What the interpreter throws at an interrupt.
const char kInterruptText[] = "execution timeout";

// duktape's fatal handler: it prints the message and aborts the process, so it never returns to
// the interpreter.
void fatal(void*, const char* message) {
  std::fprintf(stderr, "JScript: fatal engine error: %s\n", message ? message : "");
  std::abort();
}

std::u16string wide(LPCOLESTR text) { return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : u""; }

// ASCII letters, '_', '$' and any character from 0x80 up are allowed anywhere, and digits only
// after the first character: "a1" passes, "1a" and "" fail.
bool isIdentifier(const std::u16string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c >= 0x80;
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// Null when the stash holds no engine pointer.
ScriptEngine* engineOf(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kEngineKey);
  auto* engine = static_cast<ScriptEngine*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return engine;
}

// The getter of an item's global name.
duk_ret_t itemGetter(duk_context* ctx) {
  duk_push_current_function(ctx);
  // One host object per item (kept by this getter): what it learns of its
  // members is kept with it.
  if (duk_get_prop_string(ctx, -1, kObjectKey)) return 1;
  duk_pop(ctx);
  duk_get_prop_string(ctx, -1, kItemKey);
  ScriptEngine* engine = engineOf(ctx);
  IDispatch* object = nullptr;
  if (engine) {
    duk_size_t length = 0;
    const char* name = duk_get_lstring(ctx, -1, &length);
    // resolveItem gives no reference of its own; pushHostObject takes the one the host object
    // holds.
    object = engine->resolveItem(fromEngineText(std::string_view(name, length)));
  }
  if (!object) {
    // The item's name is still on the stack top here, so the message can read it.
    pushScriptError(ctx, DUK_ERR_REFERENCE_ERROR, "the host does not supply '%s'", duk_get_string(ctx, -1));
    return duk_throw(ctx);
  }
  pushHostObject(ctx, object);
  duk_dup_top(ctx);
  // The stack is [getter, name, host, host]: the copy is stored on the getter.
  duk_put_prop_string(ctx, -4, kObjectKey);
  return 1;
}

// The line (zero-based) of the text, lines ending at CR LF, CR or LF.
std::u16string lineOf(const std::u16string& text, ULONG line) {
  size_t start = 0;
  for (ULONG n = 0; n < line; ++n) {
    const size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) return u"";
    start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
  }
  const size_t end = text.find_first_of(u"\r\n", start);
  return text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

// duktape ends a syntax error's message with " (line N)": the position is
// reported on its own.
std::u16string withoutLineSuffix(std::u16string message) {
  const size_t at = message.rfind(u" (line ");
  if (at != std::u16string::npos && !message.empty() && message.back() == u')') message.erase(at);
  return message;
}

// Takes the length from SysStringLen, so embedded nulls stay in the copy.
std::u16string copyText(BSTR text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)) : u"";
}

}  // namespace

// live_ counts the engines that exist.
ScriptEngine::ScriptEngine() : thread_(GetCurrentThreadId()) { ++live_; }

ScriptEngine::~ScriptEngine() {
  Close();
  --live_;
}

HRESULT ScriptEngine::QueryInterface(REFIID riid, void** ppv) {
  return win32::com::answerQuery(riid, ppv,
                                 {{&IID_IUnknown, static_cast<IActiveScript*>(this)},
                                  {&IID_IActiveScript, static_cast<IActiveScript*>(this)},
                                  {&IID_IActiveScriptParse, static_cast<IActiveScriptParse*>(this)}});
}

// The site hears only of real changes; setting the same state again is silent.
void ScriptEngine::changeState(SCRIPTSTATE state) {
  if (state_ == state) return;
  state_ = state;
  if (site_) site_->OnStateChange(state);
}

// Does nothing when a heap already exists. The user data `this` is what interruptPending and
// jscript_interrupt_requested read.
void ScriptEngine::makeHeap() {
  if (heap_) return;
  // The heap's data is the engine: the interruption point asks it.
  heap_ = duk_create_heap(nullptr, nullptr, nullptr, this, fatal);
  if (!heap_) return;
  duk_push_global_stash(heap_);
  duk_push_pointer(heap_, this);
  duk_put_prop_string(heap_, -2, kEngineKey);
  duk_pop(heap_);
}

// Sinks are detached before the heap goes, so no event reaches a dead heap. heap_ is nulled before
// destruction so that anything reached during it (fireEvent, hasGlobal) sees no heap. Finalizers
// release the host objects' own references; the item objects cached here are released after that.
void ScriptEngine::dropHeap() {
  disconnectEvents();
  if (heap_) {
    duk_context* heap = heap_;
    heap_ = nullptr;
    duk_destroy_heap(heap);
  }
  for (Item& item : items_) {
    if (item.object) item.object->Release();
    item.object = nullptr;
  }
}

// A site can be set only once until the engine drops it in the uninitialized state.
HRESULT ScriptEngine::SetScriptSite(IActiveScriptSite* site) {
  if (!site) return E_POINTER;
  if (site_) return E_UNEXPECTED;
  site->AddRef();
  site_ = site;
  // A clone may be made on one thread and used on another: it runs where
  // it gets its site.
  thread_ = GetCurrentThreadId();
  if (heap_ && state_ == SCRIPTSTATE_UNINITIALIZED) changeState(SCRIPTSTATE_INITIALIZED);
  return S_OK;
}

HRESULT ScriptEngine::GetScriptSite(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Without a site the answer is S_FALSE and a null pointer.
  return site_ ? site_->QueryInterface(riid, ppv) : S_FALSE;
}

// Only one heap: a second call without an intervening drop fails. Without a site the state stays
// uninitialized until SetScriptSite.
HRESULT ScriptEngine::InitNew() {
  if (heap_) return E_UNEXPECTED;
  makeHeap();
  if (!heap_) return E_OUTOFMEMORY;
  if (site_) changeState(SCRIPTSTATE_INITIALIZED);
  return S_OK;
}

// Defines each item, then runs the queued texts in order. The queue is emptied first and every
// text runs even after a failure; the result is the last failure.
HRESULT ScriptEngine::start() {
  for (Item& item : items_) defineItem(item);
  std::vector<Pending> waiting;
  waiting.swap(pending_);
  HRESULT result = S_OK;
  for (const Pending& text : waiting) {
    const HRESULT hr = run(text.code, text.context, text.startingLine, false, nullptr, nullptr);
    if (FAILED(hr)) result = hr;
  }
  return result;
}

HRESULT ScriptEngine::SetScriptState(SCRIPTSTATE state) {
  if (state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
      if (!site_ || !heap_) return E_UNEXPECTED;
      // Moving between started and connected, or back from disconnected, does not run the queue
      // again.
      const bool wasRunning = running() || state_ == SCRIPTSTATE_DISCONNECTED;
      changeState(state);
      const HRESULT hr = wasRunning ? S_OK : start();
      if (state == SCRIPTSTATE_CONNECTED) {
        // Connected advises each source item; started drops every sink.
        for (Item& item : items_) connectEvents(item);
      } else {
        disconnectEvents();
      }
      return hr;
    }
    case SCRIPTSTATE_DISCONNECTED:
      if (!running()) return E_UNEXPECTED;
      disconnectEvents();
      changeState(state);
      return S_OK;
    case SCRIPTSTATE_INITIALIZED:
      if (!site_) return E_UNEXPECTED;
      // The script run so far is discarded; what was added as persistent
      // stays and runs again at the next start.
      dropHeap();
      // Non-persistent items are removed and the persistent texts are queued again for the next
      // start.
      keepPersistent();
      makeHeap();
      changeState(state);
      return heap_ ? S_OK : E_OUTOFMEMORY;
    case SCRIPTSTATE_UNINITIALIZED:
      // No new heap is made, so InitNew may follow and build one.
      dropHeap();
      keepPersistent();
      changeState(state);
      if (site_) site_->Release();
      site_ = nullptr;
      return S_OK;
    case SCRIPTSTATE_CLOSED: return Close();
  }
  return E_INVALIDARG;
}

HRESULT ScriptEngine::GetScriptState(SCRIPTSTATE* state) {
  if (!state) return E_POINTER;
  *state = state_;
  return S_OK;
}

// Called by the destructor too. The heap and sinks go before the item list is cleared, so every
// sink is detached and every cached object released. persistLock_ guards the lists that Clone
// reads.
HRESULT ScriptEngine::Close() {
  dropHeap();
  {
    std::lock_guard lock(persistLock_);
    items_.clear();
    persistent_.clear();
  }
  handlers_.clear();
  pending_.clear();
  if (state_ != SCRIPTSTATE_CLOSED) changeState(SCRIPTSTATE_CLOSED);
  if (site_) site_->Release();
  site_ = nullptr;
  return S_OK;
}

// Adding a name again replaces its flags and drops its sink and cached object, so the next use
// asks the site again.
HRESULT ScriptEngine::AddNamedItem(LPCOLESTR name, DWORD flags) {
  if (!name) return E_POINTER;
  if (state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  const std::u16string itemName = wide(name);
  if (!isIdentifier(itemName)) return E_INVALIDARG;
  Item* item = nullptr;
  for (Item& existing : items_) {
    if (existing.name == itemName) item = &existing;
  }
  {
    std::lock_guard lock(persistLock_);
    if (!item) item = &items_.emplace_back(Item{itemName, flags, nullptr});
    item->flags = flags;
  }
  if (item->sink) {
    item->sink->detach();
    item->sink->Release();
    item->sink = nullptr;
  }
  if (item->object) {
    item->object->Release();
    item->object = nullptr;
  }
  // Before the start, start() defines the item instead.
  if (heap_ && running()) defineItem(*item);
  if (state_ == SCRIPTSTATE_CONNECTED) connectEvents(*item);
  return S_OK;
}

// Only source items without a sink are advised, and only while there is a site. The sink is kept
// only when the advise succeeds; otherwise it is detached before release so nothing it heard
// reaches the engine.
void ScriptEngine::connectEvents(Item& item) {
  if (!(item.flags & SCRIPTITEM_ISSOURCE) || item.sink || !site_) return;
  IUnknown* object = nullptr;
  ITypeInfo* info = nullptr;
  if (FAILED(site_->GetItemInfo(reinterpret_cast<LPCOLESTR>(item.name.c_str()),
                                SCRIPTINFO_IUNKNOWN | SCRIPTINFO_ITYPEINFO, &object, &info)))
    return;
  EventSink* sink = EventSink::forItem(this, item.name, object, info);
  if (sink && sink->connect(object)) {
    item.sink = sink;
  } else if (sink) {
    sink->detach();
    sink->Release();
  }
  if (info) info->Release();
  if (object) object->Release();
}

// The item forgets its sink before the calls, so a re-entrant call finds none to handle twice.
void ScriptEngine::disconnectEvents() {
  for (Item& item : items_) {
    if (!item.sink) continue;
    EventSink* sink = item.sink;
    item.sink = nullptr;
    sink->detach();
    sink->disconnect();
    sink->Release();
  }
}

// Expects the function and `count` arguments on the stack. duk_pcall leaves one value, the result
// or the error, which is popped in either case.
HRESULT ScriptEngine::callScript(int count, VARIANT* result, EXCEPINFO* exception) {
  enterRun();
  HRESULT hr = S_OK;
  if (duk_pcall(heap_, count) != 0) {
    hr = interruptAnswer();
    // A thrown interrupt without a raised exception answers with the interrupt's scode and is not
    // reported to the site.
    if (SUCCEEDED(hr)) hr = report(u"", 0, 0, false, exception);
  } else if (result) {
    toVariant(heap_, -1, result);
  }
  duk_pop(heap_);
  leaveRun();
  return hr;
}

void ScriptEngine::enterRun() {
  // Nested runs notify the site only at the outermost entry.
  if (depth_++ == 0 && site_) site_->OnEnterScript();
}

void ScriptEngine::leaveRun() {
  {
    // An interrupt that comes after this finds nothing running.
    std::lock_guard lock(interruptLock_);
    // The interrupt state is reset under the lock at the outermost exit, so a request cannot land
    // between the reset and the return.
    if (--depth_ == 0) {
      interrupt_ = Interrupt{};
      interruptFlag_ = false;
    }
  }
  if (depth_ == 0 && site_) site_->OnLeaveScript();
}

// Called by the interpreter's interruption point and before and after each host call. The relaxed
// flag spares the lock on the usual path.
int ScriptEngine::interruptRequested() {
  if (!interruptFlag_.load(std::memory_order_relaxed)) return 0;
  std::lock_guard lock(interruptLock_);
  if (!interrupt_.requested) return 0;
  interrupt_.thrown = true;
  // Without a raise the request stays set, so every later check interrupts again and a catch in
  // the script cannot go on.
  if (interrupt_.raise) {
    // One exception: the script may catch it and go on.
    interrupt_.requested = false;
    interruptFlag_ = false;
  }
  return 1;
}

// S_OK means the error is reported as usual. Only a thrown interrupt that raised no exception
// gives its scode.
HRESULT ScriptEngine::interruptAnswer() {
  std::lock_guard lock(interruptLock_);
  if (!interrupt_.thrown || interrupt_.raise) return S_OK;
  return interrupt_.scode;
}

HRESULT ScriptEngine::InterruptScriptThread(SCRIPTTHREADID id, const EXCEPINFO* info, DWORD flags) {
  // Flags other than debug and raise-exception are refused.
  if (flags & ~static_cast<DWORD>(SCRIPTINTERRUPT_DEBUG | SCRIPTINTERRUPT_RAISEEXCEPTION)) return E_INVALIDARG;
  const SCRIPTSTATE state = state_;
  if (state == SCRIPTSTATE_UNINITIALIZED || state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  // Scripts of this engine run on the thread that made it, and only there.
  const DWORD base = thread_;
  // CURRENT maps to the caller's thread, BASE to the engine's, and any other value is taken as a
  // thread id; ALL passes the check below whatever the thread.
  const DWORD thread = id == SCRIPTTHREADID_CURRENT ? GetCurrentThreadId() : id == SCRIPTTHREADID_BASE ? base : id;
  if (id != SCRIPTTHREADID_ALL && thread != base) return E_INVALIDARG;
  Interrupt asked;
  asked.requested = true;
  asked.raise = (flags & SCRIPTINTERRUPT_RAISEEXCEPTION) != 0;
  if (info) {
    EXCEPINFO filled = *info;
    // The deferred fill-in runs on a copy, so the caller's record is left as it was.
    if (filled.pfnDeferredFillIn && !filled.bstrDescription) filled.pfnDeferredFillIn(&filled);
    // Only a failing scode replaces the Interrupt's default.
    if (FAILED(filled.scode)) asked.scode = filled.scode;
    asked.source = copyText(filled.bstrSource);
    asked.description = copyText(filled.bstrDescription);
  }
  std::lock_guard lock(interruptLock_);
  if (depth_ == 0) return S_OK;  // no script is running: nothing to stop
  // Keeps the mark of an interrupt already thrown in this run, so interruptAnswer still sees it.
  asked.thrown = interrupt_.thrown;
  interrupt_ = std::move(asked);
  interruptFlag_ = true;
  return S_OK;
}

// Reads the engine back from the heap's memory functions' user data; a heap without one never
// reports an interrupt.
bool interruptPending(duk_context* ctx) {
  // The heap's data is its engine (makeHeap).
  duk_memory_functions functions{};
  duk_get_memory_functions(ctx, &functions);
  auto* engine = static_cast<ScriptEngine*>(functions.udata);
  return engine && engine->interruptRequested();
}

// report compares with kInterruptText to recognise this error and an interpreter timeout alike.
void pushInterruptError(duk_context* ctx) {
  // The interpreter's own text: an error of either origin reads the same.
  pushScriptError(ctx, DUK_ERR_RANGE_ERROR, "%s", kInterruptText);
}

// Handlers are rebuilt only from persistent scriptlets, since only those carry a function name.
void ScriptEngine::keepPersistent() {
  std::lock_guard lock(persistLock_);
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [](const Item& item) { return !(item.flags & SCRIPTITEM_ISPERSISTENT); }),
               items_.end());
  pending_ = persistent_;
  handlers_.clear();
  for (const Pending& text : persistent_)
    if (!text.function.empty()) handlers_[{text.item, text.event}] = text.function;
}

// Nothing is fired without a heap or outside the connected state. The handler is the scriptlet's
// function, else item_event: item "button" and event "click" look up "button_click".
HRESULT ScriptEngine::fireEvent(const std::u16string& item, const std::u16string& event, DISPPARAMS* params) {
  if (!heap_ || state_ != SCRIPTSTATE_CONNECTED) return S_OK;
  const auto scriptlet = handlers_.find({item, event});
  const std::string name = toEngineText(scriptlet != handlers_.end() ? scriptlet->second : item + u"_" + event);
  duk_push_global_object(heap_);
  const bool found = duk_get_prop_lstring(heap_, -1, name.data(), name.size()) && duk_is_function(heap_, -1);
  duk_remove(heap_, -2);
  if (!found) {
    duk_pop(heap_);
    return S_OK;  // the script does not handle this event
  }
  // OLE keeps the arguments last first.
  const int count = params ? static_cast<int>(params->cArgs) : 0;
  // rgvarg holds the last argument first, so pushing from the end gives the declared order.
  for (int i = count - 1; i >= 0; --i) pushVariant(heap_, params->rgvarg[i]);
  return callScript(count, nullptr, nullptr);
}

// duk_has_prop tests as the `in` operator does, so inherited names count as well.
bool ScriptEngine::hasGlobal(const std::u16string& name) {
  if (!heap_) return false;
  const std::string text = toEngineText(name);
  duk_push_global_object(heap_);
  const bool has = duk_has_prop_lstring(heap_, -1, text.data(), text.size());
  duk_pop(heap_);
  return has;
}

HRESULT ScriptEngine::invokeGlobal(const std::u16string& name, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception) {
  if (result) VariantInit(result);
  if (!heap_ || !running()) return E_UNEXPECTED;
  const std::string text = toEngineText(name);
  const int count = params ? static_cast<int>(params->cArgs) : 0;
  duk_push_global_object(heap_);
  // A put takes rgvarg[0], where IDispatch puts the named put value. It assigns without running
  // the script, so it returns S_OK directly.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (count < 1) {
      duk_pop(heap_);
      return DISP_E_BADPARAMCOUNT;
    }
    pushVariant(heap_, params->rgvarg[0]);
    duk_put_prop_lstring(heap_, -2, text.data(), text.size());
    duk_pop(heap_);
    return S_OK;
  }
  if (!duk_get_prop_lstring(heap_, -1, text.data(), text.size())) {
    duk_pop_2(heap_);
    return DISP_E_MEMBERNOTFOUND;
  }
  duk_remove(heap_, -2);
  // A function invoked as a method is called with the arguments in declared order. Read only as a
  // property get, it gives its value, which toVariant turns into its text.
  if ((flags & DISPATCH_METHOD) && duk_is_function(heap_, -1)) {
    for (int i = count - 1; i >= 0; --i) pushVariant(heap_, params->rgvarg[i]);
    return callScript(count, result, exception);
  }
  if (!(flags & DISPATCH_PROPERTYGET)) {
    duk_pop(heap_);
    return DISP_E_MEMBERNOTFOUND;
  }
  if (result) toVariant(heap_, -1, result);
  duk_pop(heap_);
  return S_OK;
}

// The getter is configurable, so a later defineItem for the same name can redefine it. Global
// members resolve the object at once, since their accessors need it.
void ScriptEngine::defineItem(Item& item) {
  if (!heap_) return;
  const std::string name = toEngineText(item.name);
  duk_push_global_object(heap_);
  duk_push_lstring(heap_, name.data(), name.size());
  duk_push_c_function(heap_, itemGetter, 0);
  duk_push_lstring(heap_, name.data(), name.size());
  duk_put_prop_string(heap_, -2, kItemKey);
  duk_def_prop(heap_, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_CONFIGURABLE);
  duk_pop(heap_);
  if (item.flags & SCRIPTITEM_GLOBALMEMBERS) {
    if (IDispatch* object = resolveItem(item.name)) defineGlobalMembers(heap_, object);
  }
}

// Returns the cached object without a new reference. Without a site it returns whatever is cached,
// possibly null. A site's object without IDispatch leaves null, and the site is asked again next
// time.
IDispatch* ScriptEngine::resolveItem(const std::u16string& name) {
  for (Item& item : items_) {
    if (item.name != name) continue;
    if (item.object || !site_) return item.object;
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(site_->GetItemInfo(reinterpret_cast<LPCOLESTR>(name.c_str()), SCRIPTINFO_IUNKNOWN, &unknown,
                                     nullptr)) &&
        unknown) {
      unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&item.object));
      unknown->Release();
    }
    return item.object;
  }
  return nullptr;
}

HRESULT ScriptEngine::GetScriptDispatch(LPCOLESTR, IDispatch** ppdisp) {
  // One global namespace: every item's module is the script's.
  if (!ppdisp) return E_POINTER;
  *ppdisp = nullptr;
  // Each call makes a new object, and the item name is not used.
  if (!heap_ || state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  *ppdisp = makeScriptDispatch(this);
  return *ppdisp ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScriptEngine::GetCurrentScriptThreadID(SCRIPTTHREADID* id) {
  if (!id) return E_POINTER;
  *id = GetCurrentThreadId();
  return S_OK;
}

// Thread ids map to themselves.
HRESULT ScriptEngine::GetScriptThreadID(DWORD threadId, SCRIPTTHREADID* id) {
  if (!id) return E_POINTER;
  *id = threadId;
  return S_OK;
}

HRESULT ScriptEngine::GetScriptThreadState(SCRIPTTHREADID id, SCRIPTTHREADSTATE* state) {
  if (!state) return E_POINTER;
  // Reports running only while depth_ is above zero and the id names the engine's own thread.
  const bool ours = id == SCRIPTTHREADID_CURRENT || id == SCRIPTTHREADID_BASE || id == thread_;
  *state = ours && depth_ > 0 ? SCRIPTTHREADSTATE_RUNNING : SCRIPTTHREADSTATE_NOTINSCRIPT;
  return S_OK;
}

// The clone gets the persistent items, without their objects, and the persistent texts.
// keepPersistent then queues those texts and restores their handlers for the clone's first start.
HRESULT ScriptEngine::Clone(IActiveScript** ppscript) {
  if (!ppscript) return E_POINTER;
  *ppscript = nullptr;
  const SCRIPTSTATE state = state_;
  if (state == SCRIPTSTATE_UNINITIALIZED || state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  auto* clone = new (std::nothrow) ScriptEngine();
  if (!clone) return E_OUTOFMEMORY;
  clone->makeHeap();
  if (!clone->heap_) {
    clone->Release();
    return E_OUTOFMEMORY;
  }
  {
    std::lock_guard lock(persistLock_);
    for (const Item& item : items_)
      if (item.flags & SCRIPTITEM_ISPERSISTENT) clone->items_.push_back(Item{item.name, item.flags, nullptr});
    clone->persistent_ = persistent_;
  }
  clone->keepPersistent();
  // No site yet: the host's SetScriptSite makes it initialized.
  *ppscript = clone;
  return S_OK;
}

HRESULT ScriptEngine::AddScriptlet(LPCOLESTR defaultName, LPCOLESTR code, LPCOLESTR itemName, LPCOLESTR,
                                   LPCOLESTR eventName, LPCOLESTR, DWORD_PTR sourceContext, ULONG startingLine,
                                   DWORD flags, BSTR* name, EXCEPINFO* exception) {
  // A scriptlet is the body of a function that handles the item's event.
  if (name) *name = nullptr;
  if (!code || !itemName || !eventName) return E_POINTER;
  if (!heap_ || state_ == SCRIPTSTATE_CLOSED || state_ == SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
  const std::u16string item = wide(itemName), event = wide(eventName);
  std::u16string function = wide(defaultName);
  // Item "btn", event "click" and code "x()" give the text "function btn_click() {x()\n}".
  if (function.empty()) function = item + u"_" + event;
  // The function and item names must be identifiers, since they are spliced into source text and
  // used as lookup keys.
  if (!isIdentifier(function) || !isIdentifier(item)) return E_INVALIDARG;
  // The body starts on the function's own line, so lines keep their numbers.
  const std::u16string text = u"function " + function + u"() {" + wide(code) + u"\n}";
  const Pending scriptlet{text, sourceContext, startingLine, item, event, function};
  HRESULT hr = S_OK;
  if (running()) hr = run(text, sourceContext, startingLine, false, nullptr, exception);
  else pending_.push_back(scriptlet);
  if (FAILED(hr)) return hr;
  // The handler is recorded only when the text ran or was queued, not when running it failed.
  handlers_[{item, event}] = function;
  if (flags & SCRIPTTEXT_ISPERSISTENT) {
    std::lock_guard lock(persistLock_);
    persistent_.push_back(scriptlet);
  }
  // The caller frees the returned name.
  if (name) *name = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(function.data()),
                                      static_cast<UINT>(function.size()));
  return S_OK;
}

HRESULT ScriptEngine::ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD_PTR sourceContext,
                                      ULONG startingLine, DWORD flags, VARIANT* result, EXCEPINFO* exception) {
  if (result) VariantInit(result);
  if (!code) return E_POINTER;
  if (!heap_ || state_ == SCRIPTSTATE_CLOSED || state_ == SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
  const bool expression = (flags & SCRIPTTEXT_ISEXPRESSION) != 0;
  const Pending text{wide(code), sourceContext, startingLine};
  HRESULT hr = S_OK;
  if (!running()) {
    // An expression has no later moment to give its value.
    if (expression) return E_UNEXPECTED;
    // Queued text reports its compile errors only at start().
    pending_.push_back(text);
  } else {
    hr = run(text.code, sourceContext, startingLine, expression, result, exception);
  }
  // Code kept for the initialized state (an expression leaves nothing to keep).
  if (SUCCEEDED(hr) && !expression && (flags & SCRIPTTEXT_ISPERSISTENT)) {
    std::lock_guard lock(persistLock_);
    persistent_.push_back(text);
  }
  return hr;
}

// compile leaves the function or the error, and duk_pcall replaces the function with its value;
// one value is popped in every branch.
HRESULT ScriptEngine::run(const std::u16string& code, DWORD_PTR context, ULONG startingLine, bool expression,
                          VARIANT* result, EXCEPINFO* exception) {
  const std::string text = toEngineText(code);
  enterRun();
  HRESULT hr = S_OK;
  if (!compile(text)) {
    hr = report(code, context, startingLine, true, exception);
  } else if (duk_pcall(heap_, 0) != 0) {
    hr = interruptAnswer();
    if (SUCCEEDED(hr)) hr = report(code, context, startingLine, false, exception);
  } else if (expression && result) {
    toVariant(heap_, -1, result);
  }
  duk_pop(heap_);
  leaveRun();
  return hr;
}

// Leaves the compiled text (true) or the compile error (false) on the
// stack. Texts run again (an event's script, a statement of the panel)
// are compiled once: the last texts' functions are kept by their text.
bool ScriptEngine::compile(const std::string& text) {
  duk_push_global_stash(heap_);
  if (!duk_get_prop_string(heap_, -1, kCompiledKey) || compiledTexts_ >= kMaxCompiledTexts) {
    duk_pop(heap_);
    duk_push_bare_object(heap_);
    duk_dup_top(heap_);
    duk_put_prop_string(heap_, -3, kCompiledKey);
    compiledTexts_ = 0;
  }
  // Hit: [stash, map, function] becomes [function].
  if (duk_get_prop_lstring(heap_, -1, text.data(), text.size())) {
    duk_remove(heap_, -2);
    duk_remove(heap_, -2);
    return true;
  }
  duk_pop(heap_);
  duk_push_string(heap_, "script");
  // Compiled as eval code, so the value of the last statement is the run's result. The name string
  // is consumed and the function or error takes its place.
  if (duk_pcompile_lstring_filename(heap_, DUK_COMPILE_EVAL, text.data(), text.size()) != 0) {
    duk_remove(heap_, -2);
    duk_remove(heap_, -2);
    return false;
  }
  // [stash, map, function]: a copy goes into the map, then stash and map are removed.
  duk_dup_top(heap_);
  duk_put_prop_lstring(heap_, -3, text.data(), text.size());
  ++compiledTexts_;
  duk_remove(heap_, -2);
  duk_remove(heap_, -2);
  return true;
}

// The error is on the stack top (left there).
HRESULT ScriptEngine::report(const std::u16string& code, DWORD_PTR context, ULONG startingLine, bool compiling,
                             EXCEPINFO* exception) {
  ULONG line = startingLine;
  HRESULT scode = E_FAIL;
  std::u16string description;
  if (duk_is_error(heap_, -1)) {
    if (duk_get_prop_string(heap_, -1, "lineNumber") && duk_get_int(heap_, -1) > 0)
      line += static_cast<ULONG>(duk_get_int(heap_, -1) - 1);
    duk_pop(heap_);
    // Host errors carry their HRESULT in "number" (pushInvokeError); other errors keep E_FAIL.
    if (duk_get_prop_string(heap_, -1, "number") && duk_is_number(heap_, -1))
      scode = static_cast<HRESULT>(static_cast<uint32_t>(duk_get_number(heap_, -1)));
    duk_pop(heap_);
    duk_get_prop_string(heap_, -1, "message");
    description = withoutLineSuffix(fromEngineText(duk_safe_to_string(heap_, -1)));
    duk_pop(heap_);
  } else {
    // A thrown value that is no Error: its text.
    duk_dup_top(heap_);
    description = fromEngineText(duk_safe_to_string(heap_, -1));
    duk_pop(heap_);
  }
  std::u16string source = compiling ? kCompileSource : kRuntimeSource;
  {
    // The exception an interrupt raised, uncaught: the interrupt's texts.
    std::lock_guard lock(interruptLock_);
    // An interrupt raised as an exception that the script did not catch reports the host's source,
    // description and scode.
    if (interrupt_.raise && interrupt_.thrown && toEngineText(description) == kInterruptText) {
      if (!interrupt_.source.empty()) source = interrupt_.source;
      if (!interrupt_.description.empty()) description = interrupt_.description;
      scode = interrupt_.scode;
    }
  }
  auto* error = new ScriptError(source, description, scode,
                                static_cast<DWORD>(context), line, lineOf(code, line - startingLine));
  HRESULT hr = S_OK;
  if (site_) {
    // E_FAIL stops the script; any other answer means the host dealt with it.
    hr = site_->OnScriptError(error) == E_FAIL ? SCRIPT_E_REPORTED : S_OK;
  } else {
    // Without a site the caller's EXCEPINFO is filled and DISP_E_EXCEPTION returned.
    if (exception) error->fill(exception);
    hr = DISP_E_EXCEPTION;
  }
  error->Release();
  return hr;
}

}  // namespace jscript

// The interpreter's interruption point (the build turns it on in duktape's
// configuration); the heap's data is its engine.
extern "C" int jscript_interrupt_requested(void* udata) {
  // A heap without user data never reports an interrupt.
  return udata ? static_cast<jscript::ScriptEngine*>(udata)->interruptRequested() : 0;
}
