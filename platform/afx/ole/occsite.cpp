// The control site: the client and in-place site a control talks to, the
// ambient properties it reads, and the sink that turns its events into
// CN_EVENT commands of the containing window.
#include "afxocc.h"

#include <ocidl.h>

#include <internal/ole/comobject.h>

#include "occpropbag.h"

// The site object the control holds: IOleClientSite, IOleInPlaceSite and
// IDispatch for ambient properties. It points back at its owner until the
// owner goes.
class COleControlSite::Site final : public IOleClientSite, public IOleInPlaceSite, public IDispatch {
 public:
  explicit Site(COleControlSite* owner) : owner_(owner) {}
  // Called by the owner's release, so calls the control still makes after teardown get neutral
  // answers instead of reaching the gone owner.
  void detach() { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // IUnknown and IOleClientSite go through the IOleClientSite base and IOleWindow through
    // IOleInPlaceSite, since the class inherits IUnknown by three paths.
    IOleClientSite* client = this;
    IOleInPlaceSite* inPlace = this;
    return win32::com::answerQuery(riid, ppv,
                                   {{&IID_IUnknown, client}, {&IID_IOleClientSite, client}, {&IID_IOleWindow, inPlace},
                                    {&IID_IOleInPlaceSite, inPlace}, {&IID_IDispatch, static_cast<IDispatch*>(this)}});
  }
  KY_COM_REFCOUNT

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) override {
    if (ppContainer) *ppContainer = nullptr;
    // There is no container object to hand out, so the control is told the site has none.
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    *phwnd = owner_ && owner_->m_pParent ? owner_->m_pParent->m_hWnd : nullptr;
    // E_FAIL when the site is detached, has no parent, or the parent has no window yet.
    return *phwnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // After detach the control is told it may not activate in place.
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return owner_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT pos,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    // No frame or document objects are offered; both out pointers are cleared before the detach
    // check, so a failure still leaves them null.
    if (ppFrame) *ppFrame = nullptr;
    if (ppDoc) *ppDoc = nullptr;
    if (!owner_) return E_FAIL;
    // Position and clip are both the site's rectangle, so the control is clipped to its own
    // bounds.
    if (pos) *pos = owner_->m_rect;
    if (clip) *clip = owner_->m_rect;
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = owner_->m_pParent ? owner_->m_pParent->m_hWnd : nullptr;
      // No accelerator table is shared with the control.
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) override {
    // A control's request to move goes through SetRect, which stores the rectangle and hands it
    // back to the control; before in-place activation SetRect answers OLE_E_NOTRUNNING.
    return owner_ && rect ? owner_->SetRect(*rect) : E_INVALIDARG;
  }

  // IDispatch: the ambient properties.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    // Only property gets are answered; a method call or a put reports the member as absent.
    if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    // The containing window answers first, as MFC's OnAmbientProperty.
    if (owner_ && owner_->m_pParent && owner_->m_pParent->m_hWnd &&
        owner_->m_pParent->OnAmbientProperty(owner_, id, result))
      return S_OK;
    // Clears whatever the handler may have left in result before the built-in answers fill it.
    VariantClear(result);
    switch (id) {
      case DISPID_AMBIENT_USERMODE:
        result->vt = VT_BOOL;
        // A detached site, or an owner in user mode, reports TRUE; only an attached owner with
        // m_bUserMode FALSE reports design mode.
        result->boolVal = owner_ && !owner_->m_bUserMode ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
      case DISPID_AMBIENT_UIDEAD:
        result->vt = VT_BOOL;
        result->boolVal = VARIANT_FALSE;
        return S_OK;
      case DISPID_AMBIENT_BACKCOLOR:
        result->vt = VT_I4;
        // The high bit marks an OLE_COLOR as a system color index, so the control follows the
        // window colors the user has set.
        result->lVal = static_cast<LONG>(0x80000000u | COLOR_WINDOW);
        return S_OK;
      case DISPID_AMBIENT_FORECOLOR:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(0x80000000u | COLOR_WINDOWTEXT);
        return S_OK;
      case DISPID_AMBIENT_LOCALEID:
        result->vt = VT_I4;
        // A fixed locale id, whatever the user's own locale.
        result->lVal = 0x0409;
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  win32::com::RefCount refs_;
  // Not owned; the owner clears it through detach in release, and each method that reads it checks
  // for null first.
  COleControlSite* owner_;
};

// The event sink: answers the control's event interface and hands each
// call to the containing window.
class COleControlSite::Sink final : public IDispatch {
 public:
  // events_ keeps a copy of the event interface's IID so QueryInterface can answer for it with
  // this IDispatch.
  Sink(COleControlSite* owner, REFIID events) : owner_(owner), events_(events) {}
  void detach() { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IDispatch, this}, {&events_, this}});
  }
  KY_COM_REFCOUNT
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO* excep,
                                   UINT* argErr) override {
    // A detached sink drops the event and reports success.
    if (!owner_) return S_OK;
    AFX_EVENT event(AFX_EVENT::event, id, params, excep, argErr);
    owner_->OnEvent(&event);
    // Handlers report back through m_hResult, which becomes the control's result for the call.
    return event.m_hResult;
  }

 private:
  win32::com::RefCount refs_;
  COleControlSite* owner_;
  IID events_;
};

// The property notification sink: each change (and each request to edit)
// goes the way of the control's events, as a notification of its own kind.
class COleControlSite::NotifySink final : public IPropertyNotifySink {
 public:
  explicit NotifySink(COleControlSite* owner) : owner_(owner) {}
  void detach() { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IPropertyNotifySink, this}});
  }
  KY_COM_REFCOUNT
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID dispID) override {
    if (!owner_) return S_OK;
    AFX_EVENT event(AFX_EVENT::propChanged, dispID);
    owner_->OnEvent(&event);
    // Change notices are informational only, so whatever a handler sets in m_hResult is ignored.
    return S_OK;
  }
  // A handler refuses the edit by setting m_hResult to S_FALSE.
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID dispID) override {
    if (!owner_) return S_OK;
    AFX_EVENT event(AFX_EVENT::propRequest, dispID);
    owner_->OnEvent(&event);
    // Any value other than S_FALSE lets the edit go ahead.
    return event.m_hResult == S_FALSE ? S_FALSE : S_OK;
  }

 private:
  win32::com::RefCount refs_;
  COleControlSite* owner_;
};

COleControlSite::COleControlSite(CWnd* pParent, UINT nID) : m_pParent(pParent), m_nID(nID) {}

// Tears down every connection and reference, just as CreateControl does before each new control.
COleControlSite::~COleControlSite() { release(); }

BOOL COleControlSite::OnEvent(AFX_EVENT* pEvent) {
  // The control's own window gets the first chance at the event; the parent sees it only when that
  // window is absent or declines, and FALSE means neither handled it.
  if (m_pWndCtrl && m_pWndCtrl->OnCmdMsg(m_nID, CN_EVENT, pEvent, nullptr)) return TRUE;
  return m_pParent && m_pParent->OnCmdMsg(m_nID, CN_EVENT, pEvent, nullptr);
}

// Property notices are optional: a control without connection points or without an
// IPropertyNotifySink point is left unconnected with no error.
void COleControlSite::connectPropertyNotify() {
  IConnectionPointContainer* container = nullptr;
  if (!m_pObject ||
      FAILED(m_pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
    return;
  IConnectionPoint* point = nullptr;
  const HRESULT found = container->FindConnectionPoint(IID_IPropertyNotifySink, &point);
  // The container is released once the point is found; the point returned is a reference of its
  // own.
  container->Release();
  if (FAILED(found)) return;
  auto* sink = new NotifySink(this);
  if (FAILED(point->Advise(static_cast<IPropertyNotifySink*>(sink), &m_dwNotifyCookie))) {
    sink->Release();
    point->Release();
    return;
  }
  // Sink and point are kept only after Advise succeeds, so release unadvises only a live
  // connection.
  m_pNotifySink = sink;
  m_pNotifyPoint = point;
}

HRESULT COleControlSite::SaveState(IStream* pStream, BOOL bClearDirty) {
  if (!m_pObject) return OLE_E_NOTRUNNING;
  if (!pStream) return E_POINTER;
  IPersistStreamInit* persist = nullptr;
  // Stream persistence is preferred; the property bag is used only when the control lacks
  // IPersistStreamInit.
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
    const HRESULT hr = persist->Save(pStream, bClearDirty);
    persist->Release();
    return hr;
  }
  IPersistPropertyBag* bagged = nullptr;
  if (FAILED(m_pObject->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&bagged))))
    return E_NOINTERFACE;
  auto* bag = new COccPropertyBag;
  // TRUE asks the control to save all its properties; the bag then writes them in its own record
  // layout.
  HRESULT hr = bagged->Save(bag, bClearDirty, TRUE);
  if (SUCCEEDED(hr)) hr = bag->SaveTo(pStream);
  // The bag starts with one reference; dropping it frees the bag unless the control still holds
  // one.
  bag->Release();
  bagged->Release();
  return hr;
}

HRESULT COleControlSite::LoadState(IStream* pStream) {
  if (!m_pObject) return OLE_E_NOTRUNNING;
  IPersistStreamInit* persist = nullptr;
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
    // A null stream means a fresh control, so InitNew is called instead of Load.
    const HRESULT hr = pStream ? persist->Load(pStream) : persist->InitNew();
    persist->Release();
    return hr;
  }
  IPersistPropertyBag* bagged = nullptr;
  if (FAILED(m_pObject->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&bagged))))
    return pStream ? E_NOINTERFACE : S_OK;  // a control without persistence starts as it is
  HRESULT hr = S_OK;
  if (!pStream) {
    hr = bagged->InitNew();
  } else {
    auto* bag = new COccPropertyBag;
    // The stream is read into the bag before the control sees it, so a bad record stops the load
    // before the control is touched.
    hr = bag->LoadFrom(pStream);
    if (SUCCEEDED(hr)) hr = bagged->Load(bag, nullptr);
    bag->Release();
  }
  bagged->Release();
  return hr;
}

void COleControlSite::release() {
  // Order matters: connections are unadvised before their sinks are detached, the control is
  // deactivated and closed without saving while the site still answers it, and
  // SetClientSite(nullptr) drops the control's hold on the site before the site is detached last.
  // Each pointer is nulled, so a second call does nothing.
  if (m_pNotifyPoint) {
    m_pNotifyPoint->Unadvise(m_dwNotifyCookie);
    m_pNotifyPoint->Release();
    m_pNotifyPoint = nullptr;
  }
  if (m_pNotifySink) {
    m_pNotifySink->detach();
    m_pNotifySink->Release();
    m_pNotifySink = nullptr;
  }
  if (m_pEventPoint) {
    m_pEventPoint->Unadvise(m_dwEventCookie);
    m_pEventPoint->Release();
    m_pEventPoint = nullptr;
  }
  if (m_pSink) {
    m_pSink->detach();
    m_pSink->Release();
    m_pSink = nullptr;
  }
  if (m_pInPlaceObject) {
    m_pInPlaceObject->InPlaceDeactivate();
    m_pInPlaceObject->Release();
    m_pInPlaceObject = nullptr;
  }
  if (m_pOleObject) {
    m_pOleObject->Close(OLECLOSE_NOSAVE);
    m_pOleObject->SetClientSite(nullptr);
    m_pOleObject->Release();
    m_pOleObject = nullptr;
  }
  if (m_pDispatch) m_pDispatch->Release();
  if (m_pObject) m_pObject->Release();
  m_pDispatch = nullptr;
  m_pObject = nullptr;
  if (m_pSite) {
    m_pSite->detach();
    m_pSite->Release();
    m_pSite = nullptr;
  }
  m_hWnd = nullptr;
}

HRESULT COleControlSite::CreateControl(REFCLSID clsid, DWORD dwStyle, const RECT& rect, IStream* pPersist) {
  // Any earlier control is torn down first, so one site holds one control at a time.
  release();
  m_rect = rect;
  // Each step below runs only while hr is still a success, so the first failure skips the rest and
  // reaches the release at the end.
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&m_pObject));
  if (SUCCEEDED(hr)) hr = m_pObject->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pOleObject));
  if (SUCCEEDED(hr)) {
    m_pSite = new Site(this);
    // The site is handed over before state is loaded and before activation, so the control has its
    // site while it loads and activates.
    hr = m_pOleObject->SetClientSite(static_cast<IOleClientSite*>(m_pSite));
  }
  // State given to a control that cannot take it fails the creation.
  if (SUCCEEDED(hr)) hr = LoadState(pPersist);
  // In-place activation gets the parent's window and the site's rectangle; a missing parent passes
  // a null window.
  if (SUCCEEDED(hr))
    hr = m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_pSite), 0,
                              m_pParent ? m_pParent->m_hWnd : nullptr, &m_rect);
  if (SUCCEEDED(hr))
    hr = m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
  if (SUCCEEDED(hr)) hr = m_pInPlaceObject->GetWindow(&m_hWnd);
  if (SUCCEEDED(hr) && dwStyle) {
    // The container's styles join the control window's own.
    const LONG_PTR own = GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    // WS_POPUP and the WS_OVERLAPPEDWINDOW bits are removed and WS_CHILD is forced: dwStyle
    // WS_VISIBLE | WS_CAPTION adds WS_VISIBLE | WS_CHILD, since WS_CAPTION is one of the
    // WS_OVERLAPPEDWINDOW bits.
    SetWindowLongPtrA(m_hWnd, GWL_STYLE, own | (dwStyle & ~(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD);
  }
  // Its result is not kept in hr: a control without IDispatch is still created, with m_pDispatch
  // left null.
  if (SUCCEEDED(hr)) m_pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispatch));
  if (SUCCEEDED(hr)) connectPropertyNotify();
  // A failure part way leaves nothing half made; m_rect keeps the requested rectangle.
  if (FAILED(hr)) release();
  return hr;
}

HRESULT COleControlSite::ConnectEvents(REFIID iidEvents) {
  if (!m_pObject) return OLE_E_NOTRUNNING;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = m_pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  IConnectionPoint* point = nullptr;
  hr = container->FindConnectionPoint(iidEvents, &point);
  container->Release();
  if (FAILED(hr)) return hr;
  auto* sink = new Sink(this, iidEvents);
  DWORD cookie = 0;
  // The new sink is advised before the old one is dropped, so a failed Advise leaves any earlier
  // event connection in place.
  hr = point->Advise(static_cast<IDispatch*>(sink), &cookie);
  if (FAILED(hr)) {
    // Detached so that any call the point still makes to it is ignored.
    sink->detach();
    sink->Release();
    point->Release();
    return hr;
  }
  // Only after success is the previous connection unadvised and its sink detached and released.
  if (m_pEventPoint) {
    m_pEventPoint->Unadvise(m_dwEventCookie);
    m_pEventPoint->Release();
  }
  if (m_pSink) {
    m_pSink->detach();
    m_pSink->Release();
  }
  m_pEventPoint = point;
  m_dwEventCookie = cookie;
  m_pSink = sink;
  return S_OK;
}

HRESULT COleControlSite::SetRect(const RECT& rect) {
  // Before in-place activation there is nothing to move, and m_rect is left unchanged.
  if (!m_pInPlaceObject) return OLE_E_NOTRUNNING;
  m_rect = rect;
  // The same rectangle serves as position and clip.
  return m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
}

void COleControlSite::AmbientChanged(DISPID dispid) {
  IOleControl* control = nullptr;
  // Without a control, or with one lacking IOleControl, the change goes unannounced.
  if (!m_pObject || FAILED(m_pObject->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&control)))) return;
  control->OnAmbientPropertyChange(dispid);
  control->Release();
}

void COleControlSite::SetUserMode(BOOL bUserMode) {
  m_bUserMode = bUserMode;
  // The control is told after m_bUserMode is set, so when it asks again through Invoke it reads
  // the new mode.
  AmbientChanged(DISPID_AMBIENT_USERMODE);
}
