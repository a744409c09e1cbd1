// The shown colour dialog: a click on a basic or custom colour picks it;
// fully open, a click in the hue/saturation field mixes one and the hue,
// saturation, luminance, red, green and blue edits set it by number (a
// value out of range is refused and the old one comes back). The swatch
// shows the colour chosen; "Add to Custom Colors" keeps it in the selected
// custom slot, which the caller's array receives on OK.
#include "colourmodel.h"
#include "commondialog.h"

#include <dlgs.h>

#include <algorithm>
#include <array>
#include <string>

namespace win32::comdlg {

// Defined at the end of this file; it returns TRUE only after OK. It returns FALSE on Cancel or
// when the dialog could not be made, and the extended error tells the two apart.
BOOL showColorDialog(CHOOSECOLORA& cc);

namespace {

// The basic grid is 8 columns by 6 rows (48 colours). The custom grid uses the same 8 columns over
// 2 rows, which gives the 16 custom slots.
constexpr int kBasicColumns = 8, kBasicRows = 6, kCustomRows = 2;

// The basic colours, row by row (0xRRGGBB).
constexpr std::array<unsigned, kBasicColumns * kBasicRows> kBasic = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x404040, 0xFFFFFF};

// COLORREF keeps red in its low byte, so the table's 0xRRGGBB is unpacked byte by byte. For
// example, 0xFF8000 becomes RGB(255, 128, 0). The index must be below 48.
COLORREF basicColor(size_t index) {
  unsigned rgb = kBasic[index];
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// An edit that takes a number, with the highest value it accepts; commitNumber treats 0 as the
// lowest for every edit.
struct NumberEdit {
  int id;
  int highest;
};
constexpr NumberEdit kRgbEdits[] = {{COLOR_RED, 255}, {COLOR_GREEN, 255}, {COLOR_BLUE, 255}};
// Hue stops one short of kHlsMax because it wraps, so 240 would be the same hue as 0. Saturation
// and luminance reach kHlsMax.
constexpr NumberEdit kHlsEdits[] = {{COLOR_HUE, kHlsMax - 1}, {COLOR_SAT, kHlsMax}, {COLOR_LUM, kHlsMax}};

// The cell of a grid of `columns` x `rows` under the point, or -1.
int cellAt(HWND grid, POINT at, int columns, int rows) {
  RECT r{};
  GetClientRect(grid, &r);
  // Points outside give -1. Inside, the point is scaled by the grid's size. In a 160 x 60 grid of
  // 8 x 6, the point (45, 25) is row 25*6/60 = 2, column 45*8/160 = 2, so cell 18.
  if (at.x < 0 || at.y < 0 || at.x >= r.right || at.y >= r.bottom) return -1;
  return (at.y * rows / r.bottom) * columns + at.x * columns / r.right;
}

RECT cellRect(const RECT& grid, int index, int columns, int rows) {
  // Edges are the same integer fractions cellAt uses, so neighbouring cells share an edge and the
  // last cell ends on the grid's edge.
  const int column = index % columns, row = index / columns;
  return RECT{grid.right * column / columns, grid.bottom * row / rows, grid.right * (column + 1) / columns,
              grid.bottom * (row + 1) / rows};
}

// Works on copies of the caller's colour and custom colours, and writes the caller's record back
// only on OK.
class ColorDialog : public CommonDialog {
 public:
  explicit ColorDialog(CHOOSECOLORA& cc)
      : CommonDialog((cc.Flags & CC_ENABLEHOOK) ? reinterpret_cast<HookProc>(cc.lpfnHook) : nullptr,
                     reinterpret_cast<LPARAM>(&cc)),
        cc_(cc) {
    // Reads 16 entries, so the caller's array must hold at least that many.
    std::copy(cc.lpCustColors, cc.lpCustColors + custom_.size(), custom_.begin());
    // The top byte is masked off so that comparisons with the basic colours see plain RGB. Without
    // CC_RGBINIT the dialog starts on black.
    current_ = (cc.Flags & CC_RGBINIT) ? (cc.rgbResult & 0xFFFFFF) : RGB(0, 0, 0);
    hls_ = toHls(current_);
  }

  BOOL chosen() const { return chosen_; }

 protected:
  void onInit() override {
    // If no basic colour matches, basicIndex_ stays -1 and no basic cell is outlined.
    for (size_t i = 0; i < kBasic.size(); ++i)
      if (basicColor(i) == current_) basicIndex_ = static_cast<int>(i);
    EnableWindow(item(COLOR_MIX), !(cc_.Flags & CC_PREVENTFULLOPEN));
    showItem(pshHelp, (cc_.Flags & CC_SHOWHELP) != 0);
    // The template's width is the fully open one. It is read before setFullOpen may shrink the
    // window, so that COLOR_MIX can widen it back.
    RECT whole{};
    GetWindowRect(dialog_, &whole);
    fullWidth_ = whole.right - whole.left;
    setFullOpen((cc_.Flags & CC_FULLOPEN) && !(cc_.Flags & CC_PREVENTFULLOPEN));
    showNumbers();
  }

  bool onCommand(WORD id, WORD code, HWND) override {
    switch (id) {
      case IDOK:
        // The edit holding the focus has had no EN_KILLFOCUS yet, so its number is committed here
        // or it would be lost.
        if (HWND focus = GetFocus(); focus && GetParent(focus) == dialog_) commitNumber(GetDlgCtrlID(focus));
        // A hook that answers nonzero keeps the dialog open, and nothing is written back.
        if (callHook(RegisterWindowMessageA(COLOROKSTRINGA), 0, reinterpret_cast<LPARAM>(&cc_))) return true;
        cc_.rgbResult = current_;
        std::copy(custom_.begin(), custom_.end(), cc_.lpCustColors);
        chosen_ = TRUE;
        finish(TRUE);
        return true;
      case IDCANCEL:
        finish(FALSE);
        return true;
      case COLOR_MIX: setFullOpen(true); return true;
      case COLOR_ADD:
        // Stores the colour in the selected slot and moves the selection on, wrapping from 15 to
        // 0, so repeated adds fill the slots in turn.
        custom_[static_cast<size_t>(customIndex_)] = current_;
        customIndex_ = (customIndex_ + 1) % static_cast<int>(custom_.size());
        InvalidateRect(item(COLOR_CUSTOM1), nullptr, FALSE);
        return true;
      case COLOR_BOX1:
        if (code == STN_CLICKED) pickFromGrid(COLOR_BOX1);
        return true;
      case COLOR_CUSTOM1:
        if (code == STN_CLICKED) pickFromGrid(COLOR_CUSTOM1);
        return true;
      case COLOR_RAINBOW:
        if (code == STN_CLICKED) mixFromRainbow();
        return true;
      default: return numberEdited(id, code);
    }
  }

  bool onMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result) override {
    if (message == WM_DRAWITEM) {
      draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    }
    // A hook sends this with the colour in lParam. The result is left at 0.
    if (message == RegisterWindowMessageA(SETRGBSTRINGA)) {  // a hook sets the colour
      choose(static_cast<COLORREF>(lParam) & 0xFFFFFF);
      return true;
    }
    return false;
  }

 private:
  // Closed, the window keeps only the template's left 152 dialog units plus the frame (window
  // width minus client width). Open, it takes the width read in onInit. Nothing here closes it
  // again once COLOR_MIX has opened it.
  void setFullOpen(bool full) {
    full_ = full;
    RECT left{0, 0, 152, 0};  // the left part of the template
    MapDialogRect(dialog_, &left);
    RECT whole{};
    GetWindowRect(dialog_, &whole);
    RECT client{};
    GetClientRect(dialog_, &client);
    const int frame = (whole.right - whole.left) - client.right;
    const int width = full ? fullWidth_ : left.right + frame;
    SetWindowPos(dialog_, nullptr, 0, 0, width, whole.bottom - whole.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int id : {COLOR_RAINBOW, COLOR_CURRENT, COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE,
                   COLOR_ADD})
      EnableWindow(item(id), full);
    if (full) EnableWindow(item(COLOR_MIX), FALSE);
  }

  // Picking from a grid, from the field or through a hook's message all come here. The HLS numbers
  // are recomputed from the RGB, and only the swatch is repainted.
  void choose(COLORREF color) {
    current_ = color;
    hls_ = toHls(color);
    showNumbers();
    InvalidateRect(item(COLOR_CURRENT), nullptr, FALSE);
  }

  void pickFromGrid(int id) {
    HWND grid = item(id);
    // The click's screen position arrives as two signed 16-bit values, so GET_X/Y_LPARAM keep
    // negative coordinates.
    DWORD where = GetMessagePos();
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    ScreenToClient(grid, &at);
    const bool basic = id == COLOR_BOX1;
    int cell = cellAt(grid, at, kBasicColumns, basic ? kBasicRows : kCustomRows);
    if (cell < 0) return;
    if (basic) {
      basicIndex_ = cell;
      choose(basicColor(static_cast<size_t>(cell)));
    } else {
      customIndex_ = cell;
      choose(custom_[static_cast<size_t>(cell)]);
    }
    // Both grids are repainted so that the old outline disappears from whichever grid held it.
    InvalidateRect(item(COLOR_BOX1), nullptr, FALSE);
    InvalidateRect(item(COLOR_CUSTOM1), nullptr, FALSE);
  }

  // x sets the hue and y the saturation, full at the top. In a 200 x 100 field, a click at (100,
  // 25) gives hue 100*239/200 = 119 and saturation 240 - 25*240/100 = 180.
  void mixFromRainbow() {
    HWND field = item(COLOR_RAINBOW);
    DWORD where = GetMessagePos();
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    ScreenToClient(field, &at);
    RECT r{};
    GetClientRect(field, &r);
    // A field of no size would divide by zero.
    if (r.right <= 0 || r.bottom <= 0) return;
    Hls hls = hls_;
    hls.hue = std::clamp(static_cast<int>(at.x * (kHlsMax - 1) / r.right), 0, kHlsMax - 1);
    hls.saturation = std::clamp(kHlsMax - static_cast<int>(at.y * kHlsMax / r.bottom), 0, kHlsMax);
    if (hls.luminance == 0 || hls.luminance == kHlsMax) hls.luminance = kHlsMax / 2;  // black or white has no hue to show
    choose(fromHls(hls));
    // choose derived hls_ from the rounded RGB, which can be a step off or give a grey hue 160.
    // The mixed numbers are put back so the edits show what was clicked.
    hls_ = hls;
    showNumbers();
  }

  void showNumbers() {
    // While this is set, commitNumber does nothing, so the edits' own writes are never taken as
    // typed input.
    updating_ = true;
    const int rgb[] = {GetRValue(current_), GetGValue(current_), GetBValue(current_)};
    for (size_t i = 0; i < 3; ++i) SetDlgItemInt(dialog_, kRgbEdits[i].id, static_cast<UINT>(rgb[i]), FALSE);
    SetDlgItemInt(dialog_, COLOR_HUE, static_cast<UINT>(hls_.hue), FALSE);
    SetDlgItemInt(dialog_, COLOR_SAT, static_cast<UINT>(hls_.saturation), FALSE);
    SetDlgItemInt(dialog_, COLOR_LUM, static_cast<UINT>(hls_.luminance), FALSE);
    updating_ = false;
  }

  // A typed number takes effect when the edit is left (or OK is pressed
  // in it); one that is no number or out of range is refused and the old
  // value comes back.
  bool numberEdited(WORD id, WORD code) {
    // Controls that are not number edits are left unhandled. For number edits, only leaving the
    // edit commits; other notifications are swallowed.
    if (!numberEdit(id)) return false;
    if (code == EN_KILLFOCUS) commitNumber(id);
    return true;
  }

  static const NumberEdit* numberEdit(int id) {
    for (const NumberEdit& e : kRgbEdits)
      if (e.id == id) return &e;
    for (const NumberEdit& e : kHlsEdits)
      if (e.id == id) return &e;
    return nullptr;
  }

  void commitNumber(int id) {
    const NumberEdit* edit = numberEdit(id);
    if (!edit || updating_) return;
    std::optional<int> value = itemNumber(id);
    // Empty, non-numeric or out-of-range text changes nothing. showNumbers then rewrites the old
    // values, so 300 typed into red brings back the previous red.
    if (value && *value >= 0 && *value <= edit->highest) {
      // The pointer's table tells RGB from HLS. Its offset, 0 to 2, picks red, green or blue.
      if (edit >= kRgbEdits && edit < kRgbEdits + 3) {
        int rgb[] = {GetRValue(current_), GetGValue(current_), GetBValue(current_)};
        rgb[edit - kRgbEdits] = *value;
        current_ = RGB(rgb[0], rgb[1], rgb[2]);
        hls_ = toHls(current_);
      } else {
        // The numbers typed are kept as typed: a grey keeps the hue and
        // saturation a person set before raising its luminance.
        (id == COLOR_HUE ? hls_.hue : id == COLOR_SAT ? hls_.saturation : hls_.luminance) = *value;
        current_ = fromHls(hls_);
      }
      InvalidateRect(item(COLOR_CURRENT), nullptr, FALSE);
    }
    showNumbers();
  }

  void fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }

  // Each cell is inset 3 px for its sunken edge. The selected cell first gets a black block inset
  // 1 px, which shows as a 2 px ring. A selection of -1 marks none.
  void drawGrid(HDC dc, const RECT& area, int rows, int selected, bool basic) {
    fill(dc, area, GetSysColor(COLOR_3DFACE));
    for (int i = 0; i < kBasicColumns * rows; ++i) {
      RECT cell = cellRect(area, i, kBasicColumns, rows);
      if (i == selected) {
        RECT mark = cell;
        InflateRect(&mark, -1, -1);
        fill(dc, mark, RGB(0, 0, 0));
      }
      InflateRect(&cell, -3, -3);
      DrawEdge(dc, &cell, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      // BF_ADJUST has shrunk the cell to the inside of its edge, so the colour does not cover it.
      fill(dc, cell, basic ? basicColor(static_cast<size_t>(i)) : custom_[static_cast<size_t>(i)]);
    }
  }

  void drawRainbow(HDC dc, const RECT& area) {
    constexpr int kStep = 4;  // pixels per block of the field
    for (int y = 0; y < area.bottom; y += kStep)
      for (int x = 0; x < area.right; x += kStep) {
        // Uses the same mapping as mixFromRainbow at mid luminance, so a click picks what is drawn
        // there. The max of 1 guards a zero-size field.
        Hls hls{x * (kHlsMax - 1) / std::max<int>(1, area.right), kHlsMax / 2,
                kHlsMax - y * kHlsMax / std::max<int>(1, area.bottom)};
        // The last blocks are clipped to the field's right and bottom edges.
        RECT block{x, y, std::min<int>(x + kStep, area.right), std::min<int>(y + kStep, area.bottom)};
        fill(dc, block, fromHls(hls));
      }
  }

  void draw(const DRAWITEMSTRUCT& d) {
    switch (d.CtlID) {
      case COLOR_BOX1: drawGrid(d.hDC, d.rcItem, kBasicRows, basicIndex_, true); break;
      case COLOR_CUSTOM1: drawGrid(d.hDC, d.rcItem, kCustomRows, customIndex_, false); break;
      case COLOR_RAINBOW: drawRainbow(d.hDC, d.rcItem); break;
      case COLOR_CURRENT: {
        RECT r = d.rcItem;
        DrawEdge(d.hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        fill(d.hDC, r, current_);
        break;
      }
      default: break;
    }
  }

  CHOOSECOLORA& cc_;
  std::array<COLORREF, 16> custom_{};
  COLORREF current_ = 0;
  Hls hls_;  // the numbers shown, which a grey or black does not decide alone
  // -1 when the current colour is no basic colour.
  int basicIndex_ = -1;
  // The slot that COLOR_ADD writes and that is outlined in the custom grid.
  int customIndex_ = 0;
  int fullWidth_ = 0;
  bool full_ = false;
  bool updating_ = false;
  // TRUE only once OK has got past the hook.
  BOOL chosen_ = FALSE;
};

}  // namespace

BOOL showColorDialog(CHOOSECOLORA& cc) {
  // Cleared first so that a cancel reports 0.
  setExtendedError(0);
  ColorDialog dialog(cc);
  // A template handle wins, then a caller's named template, then the built-in COLORDLGORD.
  TemplateChoice choice = chooseTemplate(cc.Flags & CC_ENABLETEMPLATE, cc.Flags & CC_ENABLETEMPLATEHANDLE,
                                         reinterpret_cast<HINSTANCE>(cc.hInstance), cc.lpTemplateName, COLORDLGORD);
  if (dialog.run(choice, cc.hwndOwner) == -1) return FALSE;
  // The result is chosen_, not the EndDialog value.
  return dialog.chosen();
}

}  // namespace win32::comdlg
