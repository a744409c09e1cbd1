// fontMeasures answers what a memory DC in MM_TEXT measures for the font.
#include <gtest/gtest.h>
#include <windows.h>

#include <internal/gdi/fontmeasures.h>

#include <climits>
#include <cstring>

namespace {

// One font to create: the face name, the height as CreateFontA takes it, the weight and whether it
// is italic.
struct FontCase {
  const char* face;
  int height;
  int weight;
  bool italic;
};

// Takes the font's measures from fontMeasures, then measures the same font in a fresh memory DC
// and expects both to agree, so any difference shows against the DC's own answer.
void expectSameAsDC(HFONT font, const char* what) {
  SCOPED_TRACE(what);
  auto measures = win32::gdi::fontMeasures(font);
  ASSERT_NE(measures, nullptr);
  const win32::gdi::FontMeasures& m = *measures;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  INT widths[256] = {};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  ASSERT_TRUE(GetCharWidth32A(dc, 0, 255, widths));
  SelectObject(dc, old);
  DeleteDC(dc);
  // A byte-for-byte comparison, so every field of the metrics must match, not just the common
  // ones.
  EXPECT_EQ(0, std::memcmp(&tm, &m.metrics, sizeof tm));
  for (int c = 0; c < 256; ++c) EXPECT_EQ(widths[c], m.advances[c]) << "byte " << c;
}

TEST(FontMeasures, AnswerWhatAMemoryDCMeasures) {
  // Heights cover a cell height (positive), a character height (negative), zero, INT_MIN, and a
  // face no font has.
  const FontCase cases[] = {
      {"MS Sans Serif", -11, FW_NORMAL, false}, {"MS Sans Serif", 16, FW_BOLD, false},
      {"Courier New", -13, FW_NORMAL, true},    {"Times New Roman", 0, FW_NORMAL, false},
      {"No Such Face At All", -20, FW_NORMAL, false}, {"Arial", INT_MIN, FW_NORMAL, false},
  };
  for (const FontCase& k : cases) {
    HFONT font = CreateFontA(k.height, 0, 0, 0, k.weight, k.italic, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, k.face);
    ASSERT_NE(font, nullptr);
    expectSameAsDC(font, k.face);
    EXPECT_EQ(win32::gdi::fontMeasures(font), win32::gdi::fontMeasures(font));  // kept with the font
    DeleteObject(font);
  }
  expectSameAsDC((HFONT)GetStockObject(SYSTEM_FONT), "system font");
  expectSameAsDC((HFONT)GetStockObject(DEFAULT_GUI_FONT), "default GUI font");
}

TEST(FontMeasures, RefuseWhatIsNoFont) {
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  DeleteObject(font);
  HGDIOBJ notFonts[] = {font, nullptr, GetStockObject(BLACK_PEN), (HGDIOBJ)(uintptr_t)0x12345678};
  for (HGDIOBJ h : notFonts) {
    // Cleared first, so the expected error can only come from this call.
    SetLastError(0);
    EXPECT_EQ(win32::gdi::fontMeasures((HFONT)h), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  }
}

}  // namespace
