// OleCreatePropertyFrame: the modal frame of a set of property pages. The
// pages are made first (a page that cannot be made fails the call before
// anything is shown); the frame is a dialog with one tab per page over the
// page area and OK, Cancel and Apply. A page is activated when its tab is
// first shown; Apply and OK apply every page that says it is dirty, and a
// page that reports itself dirty through its site enables Apply. The
// caption is the one given followed by " Properties".
#include <commctrl.h>
#include <olectl.h>
#include <windows.h>

#include <internal/ole/comobject.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The Apply button and the tab control are found by these IDs in commands, in notifications and
// through GetDlgItem.
constexpr int kApply = 12321;
constexpr int kTabsId = 12320;
// Layout sizes, in pixels, for the frame's margins and buttons.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 6;

// Each UTF-16 unit up to 0xFF becomes the byte of that value, and any other becomes '?'; a null
// string gives an empty result.
std::string narrow(const OLECHAR* text) {
  std::string out;
  for (; text && *text; ++text) out += *text <= 0xFF ? static_cast<char>(*text) : '?';
  return out;
}

// One made page: its interface, its title and size from GetPageInfo, and whether Activate
// succeeded, which decides Show, Apply and Deactivate.
struct Page {
  IPropertyPage* page = nullptr;
  std::string title;
  SIZE size{};
  bool active = false;
};

class Frame;

// The site every page of the frame reports to.
class PageSite final : public IPropertyPageSite {
 public:
  PageSite(Frame* frame, LCID lcid) : frame_(frame), lcid_(lcid) {}
  // The frame calls this before dropping its reference, so a page that still holds the site and
  // reports a change later never reaches a destroyed frame.
  void detach() { frame_ = nullptr; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IPropertyPageSite, this}});
  }
  KY_COM_REFCOUNT
  HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* lcid) override { return lcid ? (*lcid = lcid_, S_OK) : E_POINTER; }
  // No page container is offered.
  HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** unknown) override {
    if (unknown) *unknown = nullptr;
    return E_NOTIMPL;
  }
  // The frame never handles a page's keys, so S_FALSE leaves them to the page.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  win32::com::RefCount refs_;
  Frame* frame_;
  LCID lcid_;
};

// The Frame lives on the stack of OleCreatePropertyFrame, and the dialog procedure finds it
// through DWLP_USER. Calls run in this order: makePages, then init on WM_INITDIALOG, then show and
// apply as messages arrive, and the destructor once the dialog has ended.
class Frame {
 public:
  Frame(std::string caption, POINT at, LCID lcid) : caption_(std::move(caption)), at_(at), site_(new PageSite(this, lcid)) {}
  ~Frame() {
    // Only activated pages are deactivated. Every page is detached from its objects and the site
    // before release, including a page whose setup failed partway.
    for (Page& page : pages_) {
      if (page.active) page.page->Deactivate();
      page.page->SetObjects(0, nullptr);
      page.page->SetPageSite(nullptr);
      page.page->Release();
    }
    site_->detach();
    site_->Release();
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // Makes every page over the objects; the first failure ends it.
  HRESULT makePages(ULONG count, const CLSID* classes, ULONG objectCount, IUnknown** objects) {
    for (ULONG i = 0; i < count; ++i) {
      Page page;
      HRESULT hr = CoCreateInstance(classes[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                    reinterpret_cast<void**>(&page.page));
      if (FAILED(hr)) return hr;
      // The page is stored before its site and objects are set, so a failure after this point
      // still releases it in the destructor.
      pages_.push_back(page);
      Page& made = pages_.back();
      PROPPAGEINFO info{};
      info.cb = sizeof info;
      if (FAILED(hr = made.page->SetPageSite(site_)) || FAILED(hr = made.page->SetObjects(objectCount, objects)) ||
          FAILED(hr = made.page->GetPageInfo(&info)))
        return hr;
      made.title = narrow(info.pszTitle);
      made.size = info.size;
      // GetPageInfo's strings come from the COM task allocator; the title is copied before
      // freeing, and the other two are unused.
      CoTaskMemFree(info.pszTitle);
      CoTaskMemFree(info.pszDocString);
      CoTaskMemFree(info.pszHelpFile);
    }
    return S_OK;
  }

  void init(HWND dialog) {
    dialog_ = dialog;
    SetWindowTextA(dialog, (caption_ + " Properties").c_str());
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LONG width = 0, height = 0;
    // The page area takes the largest width and the largest height, which may come from different
    // pages.
    for (const Page& page : pages_) width = std::max(width, page.size.cx), height = std::max(height, page.size.cy);
    tabs_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, kMargin,
                            kMargin, 0, 0, dialog, reinterpret_cast<HMENU>(kTabsId), nullptr, nullptr);
    SendMessageA(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (size_t i = 0; i < pages_.size(); ++i) {
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = pages_[i].title.data();
      TabCtrl_InsertItem(tabs_, static_cast<int>(i), &item);
    }
    // The tab control around the largest page, the buttons under it.
    RECT area{0, 0, width, height};
    // TRUE turns the wanted display area into the window rectangle the tab control needs around
    // it.
    TabCtrl_AdjustRect(tabs_, TRUE, &area);
    // The frame is always wide enough for the three buttons: 3*75 + 2*6 = 237 pixels.
    const int tabsWidth = std::max<int>(area.right - area.left, 3 * kButtonWidth + 2 * kButtonGap);
    const int tabsHeight = area.bottom - area.top;
    MoveWindow(tabs_, kMargin, kMargin, tabsWidth, tabsHeight, FALSE);
    const int buttonsTop = kMargin + tabsHeight + kMargin;
    const struct {
      int id;
      const char* text;
      DWORD style;
    } buttons[] = {{IDOK, "OK", BS_DEFPUSHBUTTON}, {IDCANCEL, "Cancel", BS_PUSHBUTTON}, {kApply, "&Apply", BS_PUSHBUTTON}};
    // The buttons are aligned to the right edge of the tab control.
    int x = kMargin + tabsWidth - 3 * kButtonWidth - 2 * kButtonGap;
    for (const auto& button : buttons) {
      HWND made = CreateWindowExA(0, "BUTTON", button.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | button.style, x,
                                  buttonsTop, kButtonWidth, kButtonHeight, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), nullptr, nullptr);
      SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      x += kButtonWidth + kButtonGap;
    }
    // Apply stays disabled until a page reports itself dirty.
    EnableWindow(GetDlgItem(dialog, kApply), FALSE);
    RECT client{0, 0, kMargin + tabsWidth + kMargin, buttonsTop + kButtonHeight + kMargin};
    // Grows the wanted client size into a window size for the dialog's own styles.
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, at_.x, at_.y, client.right - client.left, client.bottom - client.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    show(0);
  }

  // Shows page `index` (activating it the first time) and hides the others.
  void show(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    RECT area{};
    GetWindowRect(tabs_, &area);
    // The page area is the tab control's display rectangle in the dialog's client coordinates,
    // because pages are activated with the dialog as their parent.
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&area), 2);
    TabCtrl_AdjustRect(tabs_, FALSE, &area);
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
      Page& page = pages_[i];
      // A page whose Activate fails stays inactive, is not shown, and is tried again the next time
      // its tab is chosen.
      if (i == index && !page.active) page.active = SUCCEEDED(page.page->Activate(dialog_, &area, TRUE));
      if (page.active) page.page->Show(i == index ? SW_SHOW : SW_HIDE);
    }
  }

  // Applies every dirty page; false when one refused.
  bool apply() {
    bool ok = true;
    for (Page& page : pages_)
      if (page.active && page.page->IsPageDirty() == S_OK && FAILED(page.page->Apply())) ok = false;
    if (ok) EnableWindow(GetDlgItem(dialog_, kApply), FALSE);
    return ok;
  }

  void dirty() {
    // dialog_ is null until init, so status changes reported during makePages are dropped.
    if (dialog_) EnableWindow(GetDlgItem(dialog_, kApply), TRUE);
  }
  HWND tabs() const { return tabs_; }

 private:
  std::string caption_;
  POINT at_;
  PageSite* site_;
  std::vector<Page> pages_;
  HWND dialog_ = nullptr;
  HWND tabs_ = nullptr;
};

HRESULT PageSite::OnStatusChange(DWORD flags) {
  if (frame_ && (flags & PROPPAGESTATUS_DIRTY)) frame_->dirty();
  return S_OK;
}

INT_PTR CALLBACK frameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Before WM_INITDIALOG stores the pointer, frame is null, and the branches below test for that.
  auto* frame = reinterpret_cast<Frame*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      reinterpret_cast<Frame*>(lParam)->init(dialog);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // TCN_SELCHANGE is negative, so it is cast to compare with the unsigned code.
      if (frame && header && header->idFrom == kTabsId && header->code == static_cast<UINT>(TCN_SELCHANGE))
        frame->show(TabCtrl_GetCurSel(frame->tabs()));
      return TRUE;
    }
    case WM_COMMAND:
      if (!frame) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          // OK closes the dialog only if every dirty page applied; otherwise the frame stays open.
          if (frame->apply()) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          // Cancel applies nothing, and changes since the last Apply are left unapplied.
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kApply:
          frame->apply();
          return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// The position is relative to the owner's client area. Both OK and Cancel give S_OK; E_FAIL means
// only that the dialog could not be shown. The flags and the reserved pointer are ignored.
extern "C" HRESULT STDAPICALLTYPE OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption,
                                                         ULONG cObjects, IUnknown** ppUnk, ULONG cPages,
                                                         LPCLSID pPageClsID, LCID lcid, DWORD, LPVOID) {
  // At least one page is required, while the object count may be zero.
  if (cPages == 0 || !pPageClsID || (cObjects && !ppUnk)) return E_INVALIDARG;
  // Registers the common control classes, the tab control among them, before the frame creates
  // one.
  InitCommonControls();
  POINT at{static_cast<LONG>(x), static_cast<LONG>(y)};
  if (hwndOwner) ClientToScreen(hwndOwner, &at);
  // The frame is destroyed on every return, releasing whatever pages were made.
  Frame frame(narrow(lpszCaption), at, lcid);
  if (const HRESULT hr = frame.makePages(cPages, pPageClsID, cObjects, ppUnk); FAILED(hr)) return hr;
  // An empty template: the frame makes its tabs and buttons itself.
  struct {
    // A DLGTEMPLATE followed by three zero words: no menu, the default dialog class, an empty
    // title, and no controls.
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
  } blank{};
  blank.header.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The Frame's address travels as the init parameter and arrives in frameProc as WM_INITDIALOG's
  // lParam.
  const INT_PTR answer = DialogBoxIndirectParamA(nullptr, &blank.header, hwndOwner, frameProc,
                                                 reinterpret_cast<LPARAM>(&frame));
  return answer == -1 ? E_FAIL : S_OK;
}
