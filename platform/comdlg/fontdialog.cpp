// ChooseFontA: the shown dialog (fontdialog_window.cpp) or, when the
// answers are scripted, the face, size and style a person would pick taken
// from the script ("face,points[,bold][,italic]"); either way the choice is
// written back as a LOGFONT for the screen, as the dialog does.
#include "dialogscript.h"
#include "fontchoice.h"

#include <charconv>
#include <string>
#include <vector>

namespace win32::comdlg {
namespace {

// Splits the answer on commas. The loop runs while start is at most the size, so a trailing comma
// adds a last empty field, which the style check then refuses: "Arial,12," yields "Arial", "12"
// and "" and gives nullopt.
std::optional<FontChoice> parseFont(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // The face must be non-empty and shorter than LF_FACESIZE, so it fits lfFaceName together with
  // its terminator.
  if (fields.size() < 2 || fields[0].empty() || fields[0].size() >= LF_FACESIZE) return std::nullopt;
  FontChoice answer;
  answer.face = fields[0];
  // The size must be a whole, positive decimal with nothing after it: "12pt", "0" and "-3" are
  // refused.
  auto [end, ec] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), answer.points);
  if (ec != std::errc() || end != fields[1].data() + fields[1].size() || answer.points <= 0) return std::nullopt;
  for (size_t i = 2; i < fields.size(); ++i) {
    if (fields[i] == "bold")
      answer.bold = true;
    else if (fields[i] == "italic")
      answer.italic = true;
    else
      return std::nullopt;
  }
  return answer;
}

}  // namespace

int pixelsPerInch(HDC given) {
  // A screen DC is taken here only when the caller gave none. It is released below only in that
  // case, so a caller's DC is never released.
  HDC dc = given ? given : GetDC(nullptr);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  if (!given) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

std::optional<std::string> sizeRefusal(const CHOOSEFONTA& cf, int points) {
  // The bounds are inclusive: with nSizeMin 8 and nSizeMax 72, sizes 8 and 72 pass and 7 is
  // refused. Without CF_LIMITSIZE every size passes.
  if (!(cf.Flags & CF_LIMITSIZE) || (points >= cf.nSizeMin && points <= cf.nSizeMax)) return std::nullopt;
  return "Size must be between " + std::to_string(cf.nSizeMin) + " and " + std::to_string(cf.nSizeMax) + " points.";
}

void deliverFont(CHOOSEFONTA& cf, const FontChoice& choice) {
  // ChooseFontA refuses a null lpLogFont before any path reaches here.
  LOGFONTA& lf = *cf.lpLogFont;
  const bool effects = (cf.Flags & CF_EFFECTS) != 0;
  // Zeroing first drops every value the caller's LOGFONT held, so only the fields set below
  // remain.
  lf = LOGFONTA{};
  lf.lfUnderline = effects && choice.underline;
  lf.lfStrikeOut = effects && choice.strikeOut;
  // A negative height asks for the character height in pixels: 12 points at 96 dpi is MulDiv(12,
  // 96, 72) = 16, so lfHeight is -16.
  lf.lfHeight = -MulDiv(choice.points, pixelsPerInch(cf.hDC), 72);
  lf.lfWeight = choice.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = choice.italic ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  lstrcpynA(lf.lfFaceName, choice.face.c_str(), LF_FACESIZE);
  if (effects) cf.rgbColors = choice.color;
  cf.iPointSize = choice.points * 10;
  cf.nFontType = (WORD)(SCREEN_FONTTYPE | (choice.bold ? BOLD_FONTTYPE : 0) | (choice.italic ? ITALIC_FONTTYPE : 0) |
                        (!choice.bold && !choice.italic ? REGULAR_FONTTYPE : 0));
  if ((cf.Flags & CF_USESTYLE) && cf.lpszStyle) {
    const char* style = choice.bold ? (choice.italic ? "Bold Italic" : "Bold") : (choice.italic ? "Italic" : "Regular");
    lstrcpynA(cf.lpszStyle, style, LF_FACESIZE);  // the documented size of the style buffer
  }
}

namespace {

BOOL answerFontDialog(CHOOSEFONTA& cf) {
  win32::script::announce("[font dialog]");
  for (;;) {
    std::optional<std::string> answer = fontAnswers().next();
    // A script that has run out counts as Cancel. Both leave the extended error at 0, as a
    // person's Cancel does.
    if (!answer || *answer == kCancel) {
      win32::script::announce("  cancelled");
      setExtendedError(0);
      return FALSE;
    }
    std::optional<FontChoice> font = parseFont(*answer);
    if (!font) {
      win32::script::announce("  refused: not a font: " + *answer);
      // A refused answer does not fail the call; the loop reads the next answer, as a person would
      // try again.
      continue;
    }
    if (std::optional<std::string> why = sizeRefusal(cf, font->points)) {
      win32::script::announce("  refused: " + *why);
      continue;
    }
    // The effects boxes start from the caller's font and the answer leaves
    // them as they were, as a person who only picks face, size and style.
    const bool keepEffects = (cf.Flags & CF_EFFECTS) && (cf.Flags & CF_INITTOLOGFONTSTRUCT);
    font->underline = keepEffects && cf.lpLogFont->lfUnderline;
    font->strikeOut = keepEffects && cf.lpLogFont->lfStrikeOut;
    // The colour always starts from the record, and deliverFont writes it back only under
    // CF_EFFECTS.
    font->color = cf.rgbColors;
    deliverFont(cf, *font);
    win32::script::announce("  chose " + *answer);
    setExtendedError(0);
    return TRUE;
  }
}

}  // namespace
}  // namespace win32::comdlg

extern "C" BOOL WINAPI ChooseFontA(LPCHOOSEFONTA lpcf) {
  using namespace win32::comdlg;
  if (!lpcf) {
    setExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (!checkStructSize(lpcf->lStructSize, sizeof(CHOOSEFONTA))) return FALSE;
  if (!lpcf->lpLogFont) {
    setExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // An impossible size range fails before either the window or the script is consulted.
  if ((lpcf->Flags & CF_LIMITSIZE) && lpcf->nSizeMax < lpcf->nSizeMin) {
    setExtendedError(CFERR_MAXLESSTHANMIN);
    return FALSE;
  }
  if (showsDialog(fontAnswers())) return showFontDialog(*lpcf);
  return answerFontDialog(*lpcf);
}
