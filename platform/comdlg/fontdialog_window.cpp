// The shown font dialog: the faces the font enumeration offers (only fixed
// pitch ones under CF_FIXEDPITCHONLY), the four styles, the sizes (within
// CF_LIMITSIZE's range), strike-out, underline and the text colour under
// CF_EFFECTS, and a sample drawn in the font as it stands. A face or size
// typed instead of picked is checked on OK: a size out of range or a face
// that does not exist (CF_FORCEFONTEXIST) is refused with a message and the
// dialog stays.
#include "commondialog.h"
#include "fontchoice.h"

#include <dlgs.h>

#include <algorithm>
#include <string>
#include <vector>

namespace win32::comdlg {
namespace {

// Runs a font picker over a CHOOSEFONTA record on top of CommonDialog. onInit seeds choice_ from
// the record, fills the face, style, size and colour lists, and shows the choice. onCommand reads
// the controls back into choice_ and rebuilds sampleFont_, which onMessage paints into the
// owner-drawn stc5. On OK, take checks the typed face and size before choice_ is handed to
// deliverFont with the record. choice_, faces_ and sampleFont_ are the state these calls share,
// and the dialog owns sampleFont_.
struct NamedColor {
  COLORREF color;
  const char* name;
};
// The colours of the effects list, as Windows offers them.
constexpr NamedColor kColors[] = {
    {RGB(0, 0, 0), "Black"},         {RGB(128, 0, 0), "Maroon"},  {RGB(0, 128, 0), "Green"},
    {RGB(128, 128, 0), "Olive"},     {RGB(0, 0, 128), "Navy"},    {RGB(128, 0, 128), "Purple"},
    {RGB(0, 128, 128), "Teal"},      {RGB(128, 128, 128), "Gray"}, {RGB(192, 192, 192), "Silver"},
    {RGB(255, 0, 0), "Red"},         {RGB(0, 255, 0), "Lime"},    {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 0, 255), "Blue"},        {RGB(255, 0, 255), "Fuchsia"}, {RGB(0, 255, 255), "Aqua"},
    {RGB(255, 255, 255), "White"}};

// Sizes offered, in points; under CF_LIMITSIZE onInit drops those outside nSizeMin..nSizeMax, so a
// range of 10 to 24 keeps 10 through 24.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct StyleName {
  bool bold;
  bool italic;
  const char* name;
};
// The order here is the order of the style list, but takeLists maps a selection back by name, not
// by index.
constexpr StyleName kStyles[] = {
    {false, false, "Regular"}, {false, true, "Italic"}, {true, false, "Bold"}, {true, true, "Bold Italic"}};

struct FaceSearch {
  DWORD flags;
  std::vector<std::string> faces;
};

// Each skip returns 1 rather than 0 so the enumeration continues to the next face instead of
// stopping.
int CALLBACK collectFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto& search = *reinterpret_cast<FaceSearch*>(data);
  if (lf->lfFaceName[0] == '@') return 1;  // vertical forms of double-byte faces
  // The low two bits of lfPitchAndFamily hold the pitch.
  if ((search.flags & CF_FIXEDPITCHONLY) && (lf->lfPitchAndFamily & 3) != FIXED_PITCH) return 1;
  if ((search.flags & CF_TTONLY) && !(type & TRUETYPE_FONTTYPE)) return 1;
  // Vector (plotter) faces are neither raster nor outline faces.
  if ((search.flags & CF_NOVECTORFONTS) && !(type & (TRUETYPE_FONTTYPE | RASTER_FONTTYPE | DEVICE_FONTTYPE)))
    return 1;
  search.faces.push_back(lf->lfFaceName);
  return 1;
}

class FontDialog : public CommonDialog {
 public:
  // The record's hook is used only under CF_ENABLEHOOK; cf_ is a reference, so the record must
  // outlive the dialog.
  explicit FontDialog(CHOOSEFONTA& cf)
      : CommonDialog((cf.Flags & CF_ENABLEHOOK) ? reinterpret_cast<HookProc>(cf.lpfnHook) : nullptr,
                     reinterpret_cast<LPARAM>(&cf)),
        cf_(cf) {}
  ~FontDialog() override {
    if (sampleFont_) DeleteObject(sampleFont_);
  }

  BOOL chosen() const { return chosen_; }

 protected:
  void onInit() override {
    // Must run before the lists are filled: the colour loop selects choice_.color as it adds
    // entries, and showChoice at the end selects face, style and size.
    startFromRecord();
    fillFaces();
    fillList(cmb2, [&](HWND combo) {
      for (const StyleName& style : kStyles) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style.name));
    });
    fillList(cmb3, [&](HWND combo) {
      for (int size : kSizes) {
        if ((cf_.Flags & CF_LIMITSIZE) && (size < cf_.nSizeMin || size > cf_.nSizeMax)) continue;
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
      }
    });
    HWND colors = item(cmb4);
    for (const NamedColor& c : kColors) {
      LRESULT at = SendMessageA(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
      // A colour is selected only on an exact match; otherwise none is, and takeLists then keeps
      // choice_.color.
      if (c.color == choice_.color) SendMessageA(colors, CB_SETCURSEL, at, 0);
    }
    const bool effects = (cf_.Flags & CF_EFFECTS) != 0;
    // Hiding these controls does not clear underline or strike-out in choice_; updateSample and
    // the drawing ignore them without CF_EFFECTS.
    for (int id : {grp1, chx1, chx2, stc4, cmb4}) showItem(id, effects);
    CheckDlgButton(dialog_, chx1, choice_.strikeOut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog_, chx2, choice_.underline ? BST_CHECKED : BST_UNCHECKED);
    showItem(psh3, (cf_.Flags & CF_APPLY) != 0);
    showItem(pshHelp, (cf_.Flags & CF_SHOWHELP) != 0);
    showChoice();
  }

  bool onCommand(WORD id, WORD code, HWND) override {
    switch (id) {
      case IDOK:
        // When take refuses, it has already shown its message and the dialog stays open.
        if (take()) {
          deliverFont(cf_, choice_);
          chosen_ = TRUE;
          finish(TRUE);
        }
        return true;
      case IDCANCEL:
        finish(FALSE);
        return true;
      case cmb1:
      case cmb2:
      case cmb3:
      case cmb4:
        if (code == CBN_SELCHANGE) {
          // At CBN_SELCHANGE the combo's edit still holds the old text, so reading it here would
          // lag one selection; the posted private code is handled after the edit has been updated.
          PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, kSampleNotification), 0);  // after the edit follows
        } else if (code == kSampleNotification) {
          takeLists();
          updateSample();
        }
        return true;
      case chx1:
      case chx2:
        takeLists();
        updateSample();
        return true;
      default: return false;
    }
  }

  bool onMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result) override {
    if (message != WM_DRAWITEM) return false;
    const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (d.CtlID != stc5) return false;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(COLOR_3DFACE));
    // Falls back to the stock GUI font when CreateFontIndirectA failed and sampleFont_ is null.
    HGDIOBJ old = SelectObject(d.hDC, sampleFont_ ? sampleFont_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, (cf_.Flags & CF_EFFECTS) ? choice_.color : GetSysColor(COLOR_WINDOWTEXT));
    RECT r = d.rcItem;
    DrawTextA(d.hDC, "AaBbYyZz", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Restores the previous font so the control's DC is left as it was given and sampleFont_ can
    // later be deleted.
    SelectObject(d.hDC, old);
    result = TRUE;
    return true;
  }

 private:
  // A private notification: the sample follows a list's new selection once
  // the combo box has shown it in its edit.
  static constexpr WORD kSampleNotification = 0x7F00;

  template <class Fill>
  void fillList(int id, Fill fill) {
    fill(item(id));
  }

  void startFromRecord() {
    // Masks off the top byte so only the RGB part is compared against kColors.
    choice_.color = cf_.rgbColors & 0xFFFFFF;
    choice_.face = "Arial";
    choice_.points = 10;
    // Without CF_INITTOLOGFONTSTRUCT and a LOGFONT, the dialog starts at Arial, 10 points,
    // regular.
    if (!(cf_.Flags & CF_INITTOLOGFONTSTRUCT) || !cf_.lpLogFont) return;
    const LOGFONTA& lf = *cf_.lpLogFont;
    if (lf.lfFaceName[0]) choice_.face = lf.lfFaceName;
    if (lf.lfHeight != 0) {
      const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
      // Negative and positive heights are both taken by magnitude; -16 at 96 dpi gives MulDiv(16,
      // 72, 96) = 12 points, and a 1-pixel height at 300 dpi rounds to 0 and is raised to 1.
      choice_.points = std::max(1, MulDiv(height, 72, pixelsPerInch(cf_.hDC)));
    }
    // Weights of FW_SEMIBOLD and heavier count as bold.
    choice_.bold = lf.lfWeight >= FW_SEMIBOLD;
    choice_.italic = lf.lfItalic != 0;
    choice_.underline = lf.lfUnderline != 0;
    choice_.strikeOut = lf.lfStrikeOut != 0;
  }

  void fillFaces() {
    FaceSearch search{cf_.Flags, {}};
    // A screen DC is borrowed only when the record has none, and only that one is released.
    HDC dc = cf_.hDC ? cf_.hDC : GetDC(nullptr);
    EnumFontFamiliesA(dc, nullptr, collectFace, reinterpret_cast<LPARAM>(&search));
    if (!cf_.hDC) ReleaseDC(nullptr, dc);
    // Sorting case-insensitively first makes equal names adjacent, which std::unique needs to drop
    // every repeat.
    std::sort(search.faces.begin(), search.faces.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    search.faces.erase(std::unique(search.faces.begin(), search.faces.end(),
                                   [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }),
                       search.faces.end());
    // Kept for take, which checks typed faces against it under CF_FORCEFONTEXIST.
    faces_ = search.faces;
    HWND combo = item(cmb1);
    for (const std::string& face : faces_) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
  }

  void showChoice() {
    selectOrType(cmb1, choice_.face);
    for (const StyleName& style : kStyles)
      if (style.bold == choice_.bold && style.italic == choice_.italic) selectOrType(cmb2, style.name);
    selectOrType(cmb3, std::to_string(choice_.points));
    updateSample();
  }

  void selectOrType(int id, const std::string& text) {
    HWND combo = item(id);
    LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    // Text not found in the list goes into the edit, so a face absent from the enumeration still
    // shows.
    if (at >= 0)
      SendMessageA(combo, CB_SETCURSEL, at, 0);
    else
      SetWindowTextA(combo, text.c_str());
  }

  // What the lists and boxes hold now, as far as it is valid (the sample
  // shows it); nothing is refused here.
  void takeLists() {
    std::string face = itemText(cmb1);
    // An empty face edit or an unrecognised style leaves the previous values in choice_.
    if (!face.empty()) choice_.face = face;
    std::string style = itemText(cmb2);
    for (const StyleName& s : kStyles)
      if (lstrcmpiA(s.name, style.c_str()) == 0) choice_.bold = s.bold, choice_.italic = s.italic;
    // A size that is not a number in 1..1638 leaves the previous size, so the sample keeps drawing
    // something valid.
    if (std::optional<int> size = itemNumber(cmb3); size && *size > 0 && *size <= 1638) choice_.points = *size;
    choice_.strikeOut = IsDlgButtonChecked(dialog_, chx1) == BST_CHECKED;
    choice_.underline = IsDlgButtonChecked(dialog_, chx2) == BST_CHECKED;
    LRESULT color = SendMessageA(item(cmb4), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL returns CB_ERR (negative) when nothing is selected, which keeps the current
    // colour.
    if (color >= 0 && static_cast<size_t>(color) < std::size(kColors)) choice_.color = kColors[color].color;
  }

  void refuse(const std::string& text, int focus) {
    MessageBoxA(dialog_, text.c_str(), "Font", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(item(focus));
  }

  // OK: the typed face and size checked, then taken.
  bool take() {
    std::string face = itemText(cmb1);
    const bool known = std::any_of(faces_.begin(), faces_.end(),
                                   [&](const std::string& f) { return lstrcmpiA(f.c_str(), face.c_str()) == 0; });
    // Empty names and names that cannot fit LF_FACESIZE with their terminator are always refused;
    // unknown names only under CF_FORCEFONTEXIST.
    if (face.empty() || face.size() >= LF_FACESIZE || ((cf_.Flags & CF_FORCEFONTEXIST) && !known)) {
      refuse("There is no font with that name.\nChoose a font from the list of fonts.", cmb1);
      return false;
    }
    std::optional<int> size = itemNumber(cmb3);
    if (!size || *size <= 0 || *size > 1638) {
      refuse("Size must be a number.", cmb3);
      return false;
    }
    // After the general range check, sizeRefusal may still refuse the size for this record,
    // supplying the message.
    if (std::optional<std::string> why = sizeRefusal(cf_, *size)) {
      refuse(*why, cmb3);
      return false;
    }
    // takeLists runs first, then the checked typed face and size override whatever it kept from
    // before.
    takeLists();
    choice_.face = face;
    choice_.points = *size;
    return true;
  }

  void updateSample() {
    LOGFONTA lf{};
    // Converts points to a negative character height at pixelsPerInch(nullptr), so 12 points at 96
    // dpi gives -16.
    lf.lfHeight = -MulDiv(choice_.points, pixelsPerInch(nullptr), 72);
    lf.lfWeight = choice_.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = choice_.italic;
    lf.lfUnderline = (cf_.Flags & CF_EFFECTS) && choice_.underline;
    lf.lfStrikeOut = (cf_.Flags & CF_EFFECTS) && choice_.strikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Truncates a long face to LF_FACESIZE - 1 characters and always terminates it.
    lstrcpynA(lf.lfFaceName, choice_.face.c_str(), LF_FACESIZE);
    // The old font is selected only during WM_DRAWITEM, so it is free to delete here.
    if (sampleFont_) DeleteObject(sampleFont_);
    sampleFont_ = CreateFontIndirectA(&lf);
    // FALSE skips erasing because the draw handler fills the background itself.
    InvalidateRect(item(stc5), nullptr, FALSE);
  }

  CHOOSEFONTA& cf_;
  FontChoice choice_;
  std::vector<std::string> faces_;
  HFONT sampleFont_ = nullptr;
  BOOL chosen_ = FALSE;
};

}  // namespace

BOOL showFontDialog(CHOOSEFONTA& cf) {
  // Cleared first so that only a failure during this call leaves an extended error.
  setExtendedError(0);
  FontDialog dialog(cf);
  TemplateChoice choice = chooseTemplate(cf.Flags & CF_ENABLETEMPLATE, cf.Flags & CF_ENABLETEMPLATEHANDLE,
                                         cf.hInstance, cf.lpTemplateName, FORMATDLGORD31);
  // -1 means the dialog could not be run; otherwise the result is TRUE only when an OK passed
  // take.
  if (dialog.run(choice, cf.hwndOwner) == -1) return FALSE;
  return dialog.chosen();
}

}  // namespace win32::comdlg
