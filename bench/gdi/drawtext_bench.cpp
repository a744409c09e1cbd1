// Painting 100 lines of text with DrawTextA into an 800x600 memory bitmap,
// against the limit: cairo drawing the same lines' glyphs in the same face
// and size into an image surface of the same size.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the 100 lines both benchmarks draw, numbered 0 to 99 and each ended by CRLF; without
// DT_NOPREFIX, DrawTextA takes the ampersand as a mnemonic prefix and underlines the next letter,
// while cairo draws it as written.
std::string hundredLines() {
  std::string text;
  for (int i = 0; i < 100; ++i) {
    text += "Line " + std::to_string(i) + ": The quick brown fox jumps over the lazy dog, &again.\r\n";
  }
  return text;
}

void BM_DrawText100Lines(benchmark::State& state) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(800, 600, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  // A negative height asks for the character height, not the cell height, so 11 here matches
  // cairo's font size of 11.
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const std::string text = hundredLines();
  // The benchmark's argument is the format: DT_LEFT is zero (plain lines), DT_WORDBREAK wraps at
  // the rectangle's right edge.
  const UINT format = static_cast<UINT>(state.range(0));
  for (auto _ : state) {
    // Clears to white each round, as cairo_paint does, so every round paints the same pixels.
    PatBlt(dc, 0, 0, 800, 600, WHITENESS);
    RECT r{0, 0, 800, 600};
    benchmark::DoNotOptimize(DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format));
  }
  state.SetItemsProcessed(state.iterations() * 100);
  // The old font and bitmap go back into the DC first, so that neither object is deleted while
  // still selected.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Plain lines, then word-wrapped ones.
BENCHMARK(BM_DrawText100Lines)->Arg(DT_LEFT)->Arg(DT_WORDBREAK)->Unit(benchmark::kMicrosecond);

void BM_CairoShowText100Lines(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  std::vector<std::string> lines;
  std::istringstream in(hundredLines());
  // getline splits at '\n' and leaves each '\r'; find returns npos on a line without one, and
  // substr then keeps the whole line.
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // y is the first baseline, so the first line's glyphs fit below the top; 13 pixels per line
    // gives a last baseline of 11 + 99 * 13 = 1298, below the 600-pixel surface.
    double y = 11;
    for (const std::string& line : lines) {
      cairo_move_to(cr, 0, y);
      cairo_show_text(cr, line.c_str());
      y += 13;
    }
    cairo_surface_flush(surface);
  }
  state.SetItemsProcessed(state.iterations() * 100);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoShowText100Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
