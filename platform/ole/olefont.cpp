// Standard font objects: IFont and IFontDisp over one font description.
// The GDI font is made on first request and remade after a change.
#include <olectl.h>
#include <windows.h>

#include <internal/ole/comobject.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Standard weights: 400 is normal and 700 is bold. A weight of 0 in a FONTDESC becomes 400.
constexpr SHORT kNormal = 400, kBold = 700;

class Font final : public IFont, public IDispatch {
 public:
  // The name is copied up to its terminator, so lpstrName must not be null; OleCreateFontIndirect
  // checks that before construction.
  explicit Font(const FONTDESC& desc)
      : name_(desc.lpstrName), size_(desc.cySize), weight_(desc.sWeight ? desc.sWeight : kNormal),
        charset_(desc.sCharset), italic_(desc.fItalic != FALSE), underline_(desc.fUnderline != FALSE),
        strike_(desc.fStrikethrough != FALSE) {}

  // IFontDisp is answered with the same IDispatch base as IID_IDispatch.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    IFont* font = this;
    IDispatch* dispatch = this;
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, font}, {&IID_IFont, font}, {&IID_IDispatch, dispatch},
                                               {&IID_IFontDisp, dispatch}});
  }
  KY_COM_REFCOUNT

  // --- IFont ---
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) override {
    if (!pName) return E_POINTER;
    *pName = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(name_.data()), static_cast<UINT>(name_.size()));
    return *pName ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
    if (!name) return E_INVALIDARG;
    name_.assign(name, SysStringLen(name));
    return changed();
  }
  HRESULT STDMETHODCALLTYPE get_Size(CY* pSize) override { return pSize ? (*pSize = size_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE put_Size(CY size) override {
    // A size of zero is accepted; only a negative size is refused.
    if (size.int64 < 0) return E_INVALIDARG;
    size_ = size;
    return changed();
  }
  // Bold means a weight of 700 or more. So weight 600 reads as not bold, and put_Bold(FALSE) on
  // weight 900 sets it to 400.
  HRESULT STDMETHODCALLTYPE get_Bold(BOOL* pBold) override { return pBold ? (*pBold = weight_ >= kBold, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE put_Bold(BOOL bold) override {
    weight_ = bold ? kBold : kNormal;
    return changed();
  }
  HRESULT STDMETHODCALLTYPE get_Italic(BOOL* p) override { return p ? (*p = italic_, S_OK) : E_POINTER; }
  // The comma expression stores the flag first, then returns changed()'s result.
  HRESULT STDMETHODCALLTYPE put_Italic(BOOL v) override { return italic_ = v != FALSE, changed(); }
  HRESULT STDMETHODCALLTYPE get_Underline(BOOL* p) override { return p ? (*p = underline_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE put_Underline(BOOL v) override { return underline_ = v != FALSE, changed(); }
  HRESULT STDMETHODCALLTYPE get_Strikethrough(BOOL* p) override { return p ? (*p = strike_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE put_Strikethrough(BOOL v) override { return strike_ = v != FALSE, changed(); }
  HRESULT STDMETHODCALLTYPE get_Weight(SHORT* p) override { return p ? (*p = weight_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE put_Weight(SHORT v) override { return weight_ = v, changed(); }
  HRESULT STDMETHODCALLTYPE get_Charset(SHORT* p) override { return p ? (*p = charset_, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE put_Charset(SHORT v) override { return charset_ = v, changed(); }
  // The GDI font is made lazily from the current description and then reused until a change
  // discards it.
  HRESULT STDMETHODCALLTYPE get_hFont(HFONT* phFont) override {
    if (!phFont) return E_POINTER;
    if (!font_) {
      std::string face;
      // The face name is narrowed to 8-bit characters; any character above 0xFF becomes '?'.
      for (char16_t c : name_) face += c <= 0xFF ? static_cast<char>(c) : '?';
      // The size in points (CY: ten-thousandths) as logical units of the ratio.
      const LONG perInch = logicalPerInch();
      // size_.int64 is points times 10000, and an inch is 72 points, so the logical height is
      // int64 * perInch / 720000. Adding 360000 rounds halves up. For 12 pt at 96 per inch:
      // (120000*96 + 360000) / 720000 = 16. The minus sign asks GDI to match the character height
      // rather than the cell height.
      const int height = -static_cast<int>((size_.int64 * perInch + 360000) / 720000);
      font_ = CreateFontA(height, 0, 0, 0, weight_, italic_, underline_, strike_, static_cast<DWORD>(charset_), 0, 0, 0, 0,
                          face.c_str());
      // The new font is recorded with no locks, so the destructor or a later change can delete it.
      if (font_) made_.push_back(Made{font_, 0});
    }
    *phFont = font_;
    // The handle stays owned by this object; a caller that needs it across changes must use
    // AddRefHfont.
    return font_ ? S_OK : E_FAIL;
  }
  // The copy takes the description, the ratio and the device context, but not the GDI font; it
  // makes its own on first request.
  HRESULT STDMETHODCALLTYPE Clone(IFont** ppFont) override {
    if (!ppFont) return E_POINTER;
    FONTDESC desc{sizeof(FONTDESC), const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(name_.c_str())), size_, weight_,
                  charset_, italic_, underline_, strike_};
    auto* copy = new Font(desc);
    copy->ratioLogical_ = ratioLogical_;
    copy->ratioHimetric_ = ratioHimetric_;
    copy->dc_ = dc_;
    *ppFont = copy;
    return S_OK;
  }
  // Every property is read through the other font's getters. A getter that fails leaves its
  // default, such as a null name, which makes the result S_FALSE. Weight is compared, not just
  // bold.
  HRESULT STDMETHODCALLTYPE IsEqual(IFont* other) override {
    if (!other) return E_POINTER;
    BSTR name = nullptr;
    CY size{};
    SHORT weight = 0, charset = 0;
    BOOL italic = 0, underline = 0, strike = 0;
    other->get_Name(&name);
    other->get_Size(&size);
    other->get_Weight(&weight);
    other->get_Charset(&charset);
    other->get_Italic(&italic);
    other->get_Underline(&underline);
    other->get_Strikethrough(&strike);
    const bool same = name && std::u16string(name, SysStringLen(name)) == name_ && size.int64 == size_.int64 &&
                      weight == weight_ && charset == charset_ && (italic != 0) == italic_ &&
                      (underline != 0) == underline_ && (strike != 0) == strike_;
    SysFreeString(name);
    return same ? S_OK : S_FALSE;
  }
  // Logical units per HIMETRIC unit for the fonts made from now on; both
  // must be positive.
  HRESULT STDMETHODCALLTYPE SetRatio(LONG cyLogical, LONG cyHimetric) override {
    if (cyLogical <= 0 || cyHimetric <= 0) return E_FAIL;
    // Only a real change of ratio discards the current font.
    if (cyLogical != ratioLogical_ || cyHimetric != ratioHimetric_) {
      ratioLogical_ = cyLogical;
      ratioHimetric_ = cyHimetric;
      changed();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryTextMetrics(TEXTMETRICOLE* out) override {
    if (!out) return E_POINTER;
    HFONT font = nullptr;
    if (HRESULT hr = get_hFont(&font); FAILED(hr)) return hr;
    // The font is measured in a memory device context. The previous object is selected back in
    // before the context is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    const BOOL measured = GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!measured) return E_FAIL;
    // The same metrics, the characters as the code page's bytes read in Unicode.
    auto wide = [](BYTE c) {
      const char byte = static_cast<char>(c);
      WCHAR w = c;
      MultiByteToWideChar(CP_ACP, 0, &byte, 1, &w, 1);
      return w;
    };
    *out = TEXTMETRICOLE{tm.tmHeight,          tm.tmAscent,           tm.tmDescent,         tm.tmInternalLeading,
                         tm.tmExternalLeading, tm.tmAveCharWidth,     tm.tmMaxCharWidth,    tm.tmWeight,
                         tm.tmOverhang,        tm.tmDigitizedAspectX, tm.tmDigitizedAspectY, wide(tm.tmFirstChar),
                         wide(tm.tmLastChar),  wide(tm.tmDefaultChar), wide(tm.tmBreakChar), tm.tmItalic,
                         tm.tmUnderlined,      tm.tmStruckOut,        tm.tmPitchAndFamily,  tm.tmCharSet};
    return S_OK;
  }
  // A font this object made stays valid, changes of the object
  // notwithstanding, until as many ReleaseHfont calls or the object's end.
  HRESULT STDMETHODCALLTYPE AddRefHfont(HFONT font) override {
    // Only fonts this object made are accepted; a handle from elsewhere gets E_INVALIDARG.
    Made* made = madeFont(font);
    if (!made) return E_INVALIDARG;
    ++made->locks;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReleaseHfont(HFONT font) override {
    Made* made = madeFont(font);
    if (!made || made->locks == 0) return E_INVALIDARG;
    // At zero locks, a font that is no longer current is deleted. The current one stays for
    // get_hFont. For example: AddRefHfont(A), then put_Bold, then ReleaseHfont(A) deletes A.
    if (--made->locks == 0 && font != font_) forget(font);
    return S_OK;
  }
  // The device context whose mapping the font's height is given in (while
  // no ratio is set); the caller keeps it alive as long as it is set.
  HRESULT STDMETHODCALLTYPE SetHdc(HDC dc) override {
    // A context without a positive vertical resolution is refused, since the height could not be
    // converted through it.
    if (!dc || GetDeviceCaps(dc, LOGPIXELSY) <= 0) return E_INVALIDARG;
    if (dc != dc_) {
      dc_ = dc;
      changed();
    }
    return S_OK;
  }

  // --- IDispatch (IFontDisp) ---
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  // Only names[0] is looked up, because these properties take no named arguments. Any further
  // names get DISPID_UNKNOWN, and the call returns DISP_E_UNKNOWNNAME. Matching ignores ASCII
  // case.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    static const struct {
      const char16_t* name;
      DISPID id;
    } members[] = {{u"Name", DISPID_FONT_NAME},     {u"Size", DISPID_FONT_SIZE},   {u"Bold", DISPID_FONT_BOLD},
                   {u"Italic", DISPID_FONT_ITALIC}, {u"Underline", DISPID_FONT_UNDER}, {u"Strikethrough", DISPID_FONT_STRIKE},
                   {u"Weight", DISPID_FONT_WEIGHT}, {u"Charset", DISPID_FONT_CHARSET}};
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      for (const auto& m : members)
        if (i == 0 && equalNoCase(names[i], m.name)) ids[i] = m.id;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT* argErr) override {
    // A put takes precedence when both put and get flags are set. The single argument is converted
    // to the property's type, so a VT_I4 of 1 sent to Bold becomes VARIANT_TRUE. An unknown id
    // converts to VT_BOOL and then falls through the switch to DISP_E_MEMBERNOTFOUND.
    if (flags & DISPATCH_PROPERTYPUT) {
      if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      const VARTYPE want = id == DISPID_FONT_NAME ? VT_BSTR : id == DISPID_FONT_SIZE ? VT_CY
                           : (id == DISPID_FONT_WEIGHT || id == DISPID_FONT_CHARSET) ? VT_I2 : VT_BOOL;
      VARIANT v;
      VariantInit(&v);
      if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, want))) {
        if (argErr) *argErr = 0;
        return DISP_E_TYPEMISMATCH;
      }
      HRESULT hr = DISP_E_MEMBERNOTFOUND;
      switch (id) {
        case DISPID_FONT_NAME: hr = put_Name(v.bstrVal); break;
        case DISPID_FONT_SIZE: hr = put_Size(v.cyVal); break;
        case DISPID_FONT_BOLD: hr = put_Bold(v.boolVal != VARIANT_FALSE); break;
        case DISPID_FONT_ITALIC: hr = put_Italic(v.boolVal != VARIANT_FALSE); break;
        case DISPID_FONT_UNDER: hr = put_Underline(v.boolVal != VARIANT_FALSE); break;
        case DISPID_FONT_STRIKE: hr = put_Strikethrough(v.boolVal != VARIANT_FALSE); break;
        case DISPID_FONT_WEIGHT: hr = put_Weight(v.iVal); break;
        case DISPID_FONT_CHARSET: hr = put_Charset(v.iVal); break;
      }
      // This frees the converted copy; put_Name has already copied the text it needs.
      VariantClear(&v);
      return hr;
    }
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!result) return E_POINTER;
    VariantInit(result);
    switch (id) {
      case DISPID_FONT_NAME: result->vt = VT_BSTR; return get_Name(&result->bstrVal);
      case DISPID_FONT_SIZE: result->vt = VT_CY; result->cyVal = size_; return S_OK;
      case DISPID_FONT_BOLD: return boolean(result, weight_ >= kBold);
      case DISPID_FONT_ITALIC: return boolean(result, italic_);
      case DISPID_FONT_UNDER: return boolean(result, underline_);
      case DISPID_FONT_STRIKE: return boolean(result, strike_);
      case DISPID_FONT_WEIGHT: result->vt = VT_I2; result->iVal = weight_; return S_OK;
      case DISPID_FONT_CHARSET: result->vt = VT_I2; result->iVal = charset_; return S_OK;
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // A font made for this object, and the AddRefHfont calls not yet released.
  struct Made {
    HFONT font;
    int locks;
  };

  // Every font this object made is deleted, whatever locks remain.
  ~Font() {
    for (const Made& made : made_) DeleteObject(made.font);
  }
  // This is a linear search of made_, and a null handle never matches.
  Made* madeFont(HFONT font) {
    if (!font) return nullptr;
    for (Made& made : made_)
      if (made.font == font) return &made;
    return nullptr;
  }
  void forget(HFONT font) {
    std::erase_if(made_, [&](const Made& made) { return made.font == font; });
    DeleteObject(font);
  }
  // The description changed: the next get_hFont makes a new font; the old
  // one goes unless AddRefHfont holds it.
  HRESULT changed() {
    // Clearing font_ makes the next get_hFont build a new font. The old one is deleted only when
    // unlocked; otherwise it stays in made_ until its last ReleaseHfont. The result is always
    // S_OK, which the setters return.
    if (const HFONT old = std::exchange(font_, nullptr)) {
      const Made* made = madeFont(old);
      if (!made || made->locks == 0) forget(old);
    }
    return S_OK;
  }
  // The ratio's logical units per inch (an inch is 2540 HIMETRIC units); by
  // default the set device context's vertical resolution in its own logical
  // units, or the screen's.
  LONG logicalPerInch() const {
    // A set ratio wins: logical units per HIMETRIC times 2540. SetRatio(96, 2540) gives 96. The
    // product is formed in long long, so a large ratioLogical_ cannot overflow LONG.
    if (ratioHimetric_ > 0) return static_cast<LONG>(static_cast<long long>(ratioLogical_) * 2540 / ratioHimetric_);
    if (dc_) {
      // One inch of device pixels is mapped into the context's logical units. The absolute value
      // handles mapping modes whose y axis points up.
      POINT inch[2] = {{0, 0}, {0, GetDeviceCaps(dc_, LOGPIXELSY)}};
      if (DPtoLP(dc_, inch, 2)) return std::abs(inch[1].y - inch[0].y);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
  }
  static HRESULT boolean(VARIANT* out, bool value) {
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  // Only ASCII letters are folded. Both strings must reach their terminators together, so a prefix
  // does not match.
  static bool equalNoCase(const OLECHAR* a, const char16_t* b) {
    for (; *a && *b; ++a, ++b) {
      char16_t x = *a, y = *b;
      if (x >= 'a' && x <= 'z') x = static_cast<char16_t>(x - 32);
      if (y >= 'a' && y <= 'z') y = static_cast<char16_t>(y - 32);
      if (x != y) return false;
    }
    return *a == *b;
  }

  win32::com::RefCount refs_;
  std::u16string name_;
  CY size_;
  SHORT weight_;
  SHORT charset_;
  bool italic_, underline_, strike_;
  HFONT font_ = nullptr;
  // Holds the current font and the older fonts that AddRefHfont keeps.
  std::vector<Made> made_;  // font_ (once made) and the older fonts AddRefHfont keeps
  LONG ratioLogical_ = 0, ratioHimetric_ = 0;  // SetRatio; 0: none set
  HDC dc_ = nullptr;                          // SetHdc
};

}  // namespace

extern "C" HRESULT OleCreateFontIndirect(LPFONTDESC lpFontDesc, REFIID riid, LPVOID* lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  // A null name or a negative size is refused; zero is allowed.
  if (!lpFontDesc || !lpFontDesc->lpstrName || lpFontDesc->cySize.int64 < 0) return E_INVALIDARG;
  auto* font = new Font(*lpFontDesc);
  // QueryInterface's result is returned as is, so an unsupported riid yields its error.
  const HRESULT hr = font->QueryInterface(riid, lplpvObj);
  font->Release();
  return hr;
}
