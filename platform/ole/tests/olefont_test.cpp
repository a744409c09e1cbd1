// Standard font objects: the description comes back through IFont and
// through IFontDisp, changes are seen by both, and bad descriptions are
// refused.
#include <gtest/gtest.h>
#include <olectl.h>

#include <string>

namespace {
// Reads the face through IFont::get_Name and copies exactly SysStringLen characters, so the result
// does not depend on a terminator; the BSTR the getter allocated is freed before returning.
std::u16string faceOf(IFont* font) {
  BSTR name = nullptr;
  font->get_Name(&name);
  std::u16string face(name, SysStringLen(name));
  SysFreeString(name);
  return face;
}
}  // namespace

TEST(OleFont, TheDescriptionReadsBackThroughBothInterfaces) {
  std::u16string face = u"Tahoma";
  // The fields in order are size, face, height (set just below), weight 700, charset 0, italic, no
  // underline, strikethrough. The face pointer aims into `face`, which stays alive for the whole
  // test.
  FONTDESC desc{sizeof desc, reinterpret_cast<LPOLESTR>(face.data()), {}, 700, 0, TRUE, FALSE, TRUE};
  // cySize is a CY in ten-thousandths, so 97500 is 9.75 points; the Size property is expected to
  // read back as "9.75" below.
  desc.cySize.int64 = 97500;
  IFont* font = nullptr;
  ASSERT_EQ(OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&font)), S_OK);
  EXPECT_EQ(faceOf(font), u"Tahoma");
  // Underline starts TRUE and the rest FALSE, so the next check passes only if each getter
  // actually wrote its value.
  BOOL bold = FALSE, italic = FALSE, underline = TRUE, strike = FALSE;
  font->get_Bold(&bold);
  font->get_Italic(&italic);
  font->get_Underline(&underline);
  font->get_Strikethrough(&strike);
  EXPECT_TRUE(bold && italic && !underline && strike);
  IDispatch* dispatch = nullptr;
  // IFontDisp comes from the same object, so the property reads below must agree with what IFont
  // reported.
  ASSERT_EQ(font->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&dispatch)), S_OK);
  struct Case {
    DISPID id;
    const char16_t* text;
  } cases[] = {{DISPID_FONT_NAME, u"Tahoma"}, {DISPID_FONT_SIZE, u"9.75"}, {DISPID_FONT_BOLD, u"-1"},
               {DISPID_FONT_UNDER, u"0"}, {DISPID_FONT_WEIGHT, u"700"}};
  // Each property is fetched with a plain property get and no arguments. It is then turned into
  // text, so one comparison covers a BSTR name, a CY size, a boolean and a short weight. A true
  // VARIANT_BOOL converts to "-1".
  for (const Case& c : cases) {
    VARIANT value, text;
    VariantInit(&value);
    VariantInit(&text);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(dispatch->Invoke(c.id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
    ASSERT_EQ(VariantChangeType(&text, &value, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(text.bstrVal, SysStringLen(text.bstrVal)), c.text) << c.id;
    VariantClear(&value);
    VariantClear(&text);
  }
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(u"Arial");
  DISPID put = DISPID_PROPERTYPUT;
  // A property put passes its value as the single named argument DISPID_PROPERTYPUT, hence one
  // argument and one named argument.
  DISPPARAMS params{&name, &put, 1, 1};
  ASSERT_EQ(dispatch->Invoke(DISPID_FONT_NAME, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
  // A name set through the dispatch interface must be visible through IFont.
  EXPECT_EQ(faceOf(font), u"Arial");
  // Frees the BSTR allocated for the put; the object is expected to keep its own copy, since
  // faceOf still read "Arial".
  VariantClear(&name);
  HFONT handle = nullptr;
  EXPECT_EQ(font->get_hFont(&handle), S_OK);
  EXPECT_NE(handle, nullptr);
  IFont* copy = nullptr;
  ASSERT_EQ(font->Clone(&copy), S_OK);
  // A clone starts equal. Making the copy non-italic then must leave the original italic, so the
  // two compare unequal.
  EXPECT_EQ(font->IsEqual(copy), S_OK);
  copy->put_Italic(FALSE);
  EXPECT_EQ(font->IsEqual(copy), S_FALSE);
  copy->Release();
  dispatch->Release();
  font->Release();
}

TEST(OleFont, BadDescriptionsAreRefused) {
  IFont* font = nullptr;
  // A null description, a description with no face, and an interface the object lacks are each
  // refused, and no font pointer is handed back for any of them.
  EXPECT_EQ(OleCreateFontIndirect(nullptr, IID_IFont, reinterpret_cast<void**>(&font)), E_INVALIDARG);
  FONTDESC nameless{sizeof(FONTDESC), nullptr, {}, 400, 0, FALSE, FALSE, FALSE};
  EXPECT_EQ(OleCreateFontIndirect(&nameless, IID_IFont, reinterpret_cast<void**>(&font)), E_INVALIDARG);
  std::u16string face = u"Arial";
  FONTDESC desc{sizeof(FONTDESC), reinterpret_cast<LPOLESTR>(face.data()), {}, 400, 0, FALSE, FALSE, FALSE};
  EXPECT_EQ(OleCreateFontIndirect(&desc, IID_IStream, reinterpret_cast<void**>(&font)), E_NOINTERFACE);
  EXPECT_EQ(font, nullptr);
}

namespace {

// A font object of `face` at `points`, regular.
IFont* makeFont(const char16_t* face, LONGLONG points) {
  // Copied into a local string because FONTDESC takes a non-const face pointer; `name` outlives
  // the create call.
  std::u16string name = face;
  FONTDESC desc{sizeof desc, reinterpret_cast<LPOLESTR>(name.data()), {}, 400, 0, FALSE, FALSE, FALSE};
  // Points to CY units: 12 points become 120000.
  desc.cySize.int64 = points * 10000;
  IFont* font = nullptr;
  // Null on any failure, which the tests check with ASSERT_NE before use.
  return OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&font)) == S_OK ? font : nullptr;
}

// The height the font object's GDI font was made with; 0 when it has none.
LONG madeHeight(IFont* font) {
  HFONT handle = nullptr;
  if (font->get_hFont(&handle) != S_OK) return 0;
  LOGFONTA lf{};
  // GetObjectA returns the bytes it filled, so anything short of a whole LOGFONTA counts as no
  // font. lfHeight is negative because the sizes here are character heights.
  return GetObjectA(handle, sizeof lf, &lf) == sizeof lf ? lf.lfHeight : 0;
}

// GetObjectA fails on a deleted GDI handle, which lets the tests see whether a made font has been
// freed.
bool fontAlive(HFONT handle) {
  LOGFONTA lf{};
  return GetObjectA(handle, sizeof lf, &lf) == sizeof lf;
}

}  // namespace

TEST(OleFont, TheRatioAndTheDeviceContextGiveTheHeightInTheirUnits) {
  IFont* font = makeFont(u"Arial", 12);
  ASSERT_NE(font, nullptr);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Points to screen pixels, rounded half up: at 96 dpi, (12*96+36)/72 = 1188/72 = 16, so -16.
  EXPECT_EQ(madeHeight(font), -(12 * dpi + 36) / 72) << "the screen's pixels by default";
  // A device context in twips (1440 an inch) while no ratio is set.
  HDC twips = CreateCompatibleDC(nullptr);
  // MM_TWIPS has 1440 units an inch, so 12 points are 12*20 = 240 units, hence -240 below.
  SetMapMode(twips, MM_TWIPS);
  EXPECT_EQ(font->SetHdc(nullptr), E_INVALIDARG);
  EXPECT_EQ(font->SetHdc(twips), S_OK);
  EXPECT_EQ(madeHeight(font), -240);
  struct Case {
    LONG logical, himetric;
    HRESULT answer;
    LONG height;  // after the call
  } cases[] = {
      {144, 2540, S_OK, -24},    // 144 units an inch
      {2540, 2540, S_OK, -423},  // HIMETRIC itself: 12 points are 423.3 hundredths of a millimetre
      {0, 2540, E_FAIL, -423},   // refused: the ratio stays
      {72, 0, E_FAIL, -423},
      {-72, 2540, E_FAIL, -423},
      {72, 2540, S_OK, -12},
  };
  // Once a ratio is set, the height follows it rather than the twips context. 12 points are a
  // sixth of an inch, and 2540 HIMETRIC make an inch, so 144/2540 gives 24 and 72/2540 gives 12. A
  // zero or negative part is refused and leaves the last ratio in force.
  for (const Case& c : cases) {
    EXPECT_EQ(font->SetRatio(c.logical, c.himetric), c.answer) << c.logical << "/" << c.himetric;
    EXPECT_EQ(madeHeight(font), c.height) << c.logical << "/" << c.himetric;
  }
  // A clone keeps the ratio.
  IFont* copy = nullptr;
  // The clone must carry the 72/2540 ratio, hence -12.
  ASSERT_EQ(font->Clone(&copy), S_OK);
  EXPECT_EQ(madeHeight(copy), -12);
  copy->Release();
  font->Release();
  // The twips context is deleted only after the font and its clone that were given it are
  // released.
  DeleteDC(twips);
}

TEST(OleFont, AddRefHfontKeepsAMadeFontThroughChangesUntilReleased) {
  IFont* font = makeFont(u"Arial", 10);
  ASSERT_NE(font, nullptr);
  HFONT first = nullptr;
  ASSERT_EQ(font->get_hFont(&first), S_OK);
  // Unheld, a font goes when the description changes.
  font->put_Bold(TRUE);
  EXPECT_FALSE(fontAlive(first));
  HFONT bold = nullptr;
  ASSERT_EQ(font->get_hFont(&bold), S_OK);
  // Two holds on the bold font; each later ReleaseHfont drops one.
  EXPECT_EQ(font->AddRefHfont(bold), S_OK);
  EXPECT_EQ(font->AddRefHfont(bold), S_OK);
  font->put_Italic(TRUE);
  EXPECT_TRUE(fontAlive(bold)) << "held twice";
  HFONT italic = nullptr;
  ASSERT_EQ(font->get_hFont(&italic), S_OK);
  // The italic change makes a new font, while the held bold one survives.
  EXPECT_NE(italic, bold);
  EXPECT_EQ(font->ReleaseHfont(bold), S_OK);
  EXPECT_TRUE(fontAlive(bold)) << "held once more";
  EXPECT_EQ(font->ReleaseHfont(bold), S_OK);
  EXPECT_FALSE(fontAlive(bold));
  // Fonts the object did not make, or holds no more, are refused.
  EXPECT_EQ(font->ReleaseHfont(bold), E_INVALIDARG);
  EXPECT_EQ(font->ReleaseHfont(italic), E_INVALIDARG) << "made, never held";
  // Fonts the object did not make (a stock font, null) cannot be held.
  EXPECT_EQ(font->AddRefHfont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))), E_INVALIDARG);
  EXPECT_EQ(font->AddRefHfont(nullptr), E_INVALIDARG);
  // The current font, held, stays the current font; the object's end frees it.
  EXPECT_EQ(font->AddRefHfont(italic), S_OK);
  EXPECT_EQ(font->ReleaseHfont(italic), S_OK);
  EXPECT_TRUE(fontAlive(italic));
  HFONT again = nullptr;
  font->get_hFont(&again);
  EXPECT_EQ(again, italic);
  font->Release();
  EXPECT_FALSE(fontAlive(italic));
}

TEST(OleFont, QueryTextMetricsAnswersTheMadeFontsMetrics) {
  IFont* font = makeFont(u"Arial", 14);
  ASSERT_NE(font, nullptr);
  // A null metrics pointer is refused before anything is written.
  EXPECT_EQ(font->QueryTextMetrics(nullptr), E_POINTER);
  TEXTMETRICOLE wide{};
  ASSERT_EQ(font->QueryTextMetrics(&wide), S_OK);
  HFONT handle = nullptr;
  ASSERT_EQ(font->get_hFont(&handle), S_OK);
  // The expected metrics come from the made font selected into a memory context.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handle);
  TEXTMETRICA narrow{};
  ASSERT_TRUE(GetTextMetricsA(dc, &narrow));
  // Restores the old font before DeleteDC, so the made font is not left selected in a context
  // being destroyed.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_GT(wide.tmHeight, 0);
  EXPECT_EQ(wide.tmHeight, narrow.tmHeight);
  EXPECT_EQ(wide.tmAscent, narrow.tmAscent);
  EXPECT_EQ(wide.tmAveCharWidth, narrow.tmAveCharWidth);
  EXPECT_EQ(wide.tmWeight, narrow.tmWeight);
  // The narrow first character is widened for comparison with the wide struct's WCHAR.
  EXPECT_EQ(wide.tmFirstChar, static_cast<WCHAR>(narrow.tmFirstChar));
  EXPECT_EQ(wide.tmBreakChar, u' ');
  EXPECT_EQ(wide.tmCharSet, narrow.tmCharSet);
  font->Release();
}
