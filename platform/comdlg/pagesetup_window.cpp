// The shown Page Setup dialog: the paper size and source, the orientation,
// the four margins in the record's units, a sample page drawn to scale
// with its margins (a page-paint hook may draw any part of it), and the
// Printer... button, which opens Print Setup on the same set-up. A typed margin takes effect on leaving its edit; one
// that is not a number, is below the printer's least margin or makes the
// margins meet is refused and the old value comes back (on OK with a
// message, the dialog staying).
#include "commondialog.h"
#include "printchoice.h"

#include <dlgs.h>
#include <internal/gdi/printer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace win32::comdlg {
namespace {

constexpr int kMarginEdits[4] = {edt4, edt5, edt6, edt7};  // left, top, right, bottom

LONG& side(RECT& r, int index) {
  LONG* sides[4] = {&r.left, &r.top, &r.right, &r.bottom};
  return *sides[index];
}

// A margin as the edit shows it: inches (thousandths) or millimetres
// (hundredths), without trailing zeros.
std::string marginText(LONG value, bool metric) {
  char text[32];
  std::snprintf(text, sizeof text, metric ? "%.2f" : "%.3f", value / (metric ? 100.0 : 1000.0));
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// A typed margin in the record's units; nullopt when it is no plain
// non-negative number.
std::optional<LONG> parseMargin(std::string text, bool metric) {
  std::replace(text.begin(), text.end(), ',', '.');
  const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, last - first + 1);
  if (text.find_first_not_of("0123456789.") != std::string::npos || std::count(text.begin(), text.end(), '.') > 1 ||
      text == ".")
    return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr) * (metric ? 100.0 : 1000.0);
  if (value > 1e6) return std::nullopt;
  return static_cast<LONG>(std::lround(value));
}

class PageSetupDialog : public CommonDialog {
 public:
  PageSetupDialog(PAGESETUPDLGA& psd, PrintSetup start)
      : CommonDialog((psd.Flags & PSD_ENABLEPAGESETUPHOOK) ? reinterpret_cast<HookProc>(psd.lpfnPageSetupHook)
                                                            : nullptr,
                     reinterpret_cast<LPARAM>(&psd)),
        psd_(psd),
        chosen_(std::move(start)),
        metric_((psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0),
        margins_(psd.rtMargin) {}

  const PrintSetup& chosen() const { return chosen_; }
  bool accepted() const { return accepted_; }

 protected:
  void onInit() override {
    setItemText(grp4, metric_ ? "Margins (millimeters)" : "Margins (inches)");
    fillPaperSizes(item(cmb2), chosen_.mode.dmPaperSize);
    SendMessageA(item(cmb3), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Automatically Select"));
    SendMessageA(item(cmb3), CB_SETCURSEL, 0, 0);
    showOrientation();
    for (int i = 0; i < 4; ++i) setItemText(kMarginEdits[i], marginText(side(margins_, i), metric_));
    for (int id : {cmb2, cmb3}) EnableWindow(item(id), !(psd_.Flags & PSD_DISABLEPAPER));
    for (int id : {rad1, rad2}) EnableWindow(item(id), !(psd_.Flags & PSD_DISABLEORIENTATION));
    for (int id : kMarginEdits) EnableWindow(item(id), !(psd_.Flags & PSD_DISABLEMARGINS));
    EnableWindow(item(psh3), !(psd_.Flags & PSD_DISABLEPRINTER));
    showItem(pshHelp, (psd_.Flags & PSD_SHOWHELP) != 0);
  }

  bool onCommand(WORD id, WORD code, HWND) override {
    switch (id) {
      case IDOK:
        if (takeMargins()) {
          psd_.rtMargin = margins_;
          accepted_ = true;
          finish(TRUE);
        }
        return true;
      case IDCANCEL:
        finish(FALSE);
        return true;
      case rad1:
      case rad2:
        if (code == BN_CLICKED) {
          chosen_.mode.dmFields |= DM_ORIENTATION;
          chosen_.mode.dmOrientation = id == rad2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
          redrawSample();
        }
        return true;
      case cmb2:
        if (code == CBN_SELCHANGE) {
          chosen_.mode.dmFields |= DM_PAPERSIZE;
          chosen_.mode.dmPaperSize = chosenPaperSize(item(cmb2), chosen_.mode.dmPaperSize);
          redrawSample();
        }
        return true;
      case psh3:
        choosePrinter();
        return true;
      case edt4:
      case edt5:
      case edt6:
      case edt7:
        if (code == EN_KILLFOCUS) takeMargin(static_cast<int>(std::find(kMarginEdits, kMarginEdits + 4, id) - kMarginEdits));
        return true;
      default: return false;
    }
  }

  bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
    if (message != WM_DRAWITEM || wParam != rct1) return false;
    drawSample(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
  }

 private:
  void showOrientation() {
    CheckRadioButton(dialog_, rad1, rad2, chosen_.mode.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
  }

  void redrawSample() { InvalidateRect(item(rct1), nullptr, TRUE); }

  // Why `margins` cannot be kept for the paper, or an empty text.
  std::string marginFault(const RECT& margins) const {
    const RECT least = psd_.rtMinMargin;
    if (margins.left < least.left || margins.top < least.top || margins.right < least.right ||
        margins.bottom < least.bottom)
      return "A margin is smaller than the printer can print.\nPlease enter a larger margin.";
    std::optional<POINT> paper = paperSize(chosen_, metric_);
    if (paper && (margins.left + margins.right >= paper->x || margins.top + margins.bottom >= paper->y))
      return "The margins overlap or they are off the paper.\nPlease enter a different margin measurement.";
    return {};
  }

  // The margin of edit `index` as typed: kept when it is sound, else the
  // old value shown again. The fault (empty when kept).
  std::string takeMargin(int index) {
    const int id = kMarginEdits[index];
    std::optional<LONG> typed = parseMargin(itemText(id), metric_);
    std::string fault = "Please enter a number.";
    if (typed) {
      RECT trial = margins_;
      side(trial, index) = *typed;
      fault = marginFault(trial);
      if (fault.empty()) {
        margins_ = trial;
        redrawSample();
        return fault;
      }
    }
    setItemText(id, marginText(side(margins_, index), metric_));
    return fault;
  }

  bool takeMargins() {
    if (psd_.Flags & PSD_DISABLEMARGINS) return true;
    for (int i = 0; i < 4; ++i) {
      std::string fault = takeMargin(i);
      if (fault.empty()) continue;
      MessageBoxA(dialog_, fault.c_str(), "Page Setup", MB_OK | MB_ICONEXCLAMATION);
      SetFocus(item(kMarginEdits[i]));
      SendMessageA(item(kMarginEdits[i]), EM_SETSEL, 0, -1);
      return false;
    }
    return true;
  }

  // Print Setup on the set-up shown; what it ends with is shown here.
  void choosePrinter() {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = dialog_;
    pd.Flags = PD_PRINTSETUP;
    pd.hDevMode = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODEA));
    if (auto* mode = pd.hDevMode ? static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode)) : nullptr) {
      *mode = chosen_.mode;
      GlobalUnlock(pd.hDevMode);
    }
    const std::string device = chosen_.device;
    const size_t namesSize = sizeof(DEVNAMES) + device.size() + 3;
    pd.hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, namesSize);
    if (auto* names = pd.hDevNames ? static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames)) : nullptr) {
      names->wDriverOffset = names->wOutputOffset = static_cast<WORD>(sizeof(DEVNAMES) + device.size() + 1);
      names->wDeviceOffset = sizeof(DEVNAMES);
      device.copy(reinterpret_cast<char*>(names) + sizeof(DEVNAMES), device.size());
      GlobalUnlock(pd.hDevNames);
    }
    if (PrintDlgA(&pd)) {
      if (auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames))) {
        chosen_.device = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
        GlobalUnlock(pd.hDevNames);
      }
      if (auto* mode = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode))) {
        chosen_.mode = *mode;
        GlobalUnlock(pd.hDevMode);
      }
      SendMessageA(item(cmb2), CB_RESETCONTENT, 0, 0);
      fillPaperSizes(item(cmb2), chosen_.mode.dmPaperSize);
      showOrientation();
      redrawSample();
    }
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
  }

  // Asks the page-paint hook about a part of the sample; TRUE: the hook
  // drew it (or, for the whole sample, wants none drawn). The hook gets its
  // own copy of the part's rectangle and a DC restored afterwards.
  bool painterTakes(UINT message, HDC dc, const RECT* part) {
    if (!(psd_.Flags & PSD_ENABLEPAGEPAINTHOOK) || !psd_.lpfnPagePaintHook) return false;
    if (!part)  // the whole sample: the paper and how it lies
      return psd_.lpfnPagePaintHook(dialog_, message, MAKEWPARAM(chosen_.mode.dmPaperSize, paperKind()),
                                    reinterpret_cast<LPARAM>(&psd_)) != 0;
    RECT copy = *part;
    const int saved = SaveDC(dc);
    const bool taken =
        psd_.lpfnPagePaintHook(dialog_, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&copy)) != 0;
    RestoreDC(dc, saved);
    return taken;
  }

  // The kind of paper and printer the hook is told with the paper: a page
  // printer's paper, standing or lying.
  WORD paperKind() const {
    constexpr WORD kPagePrinterPortrait = 0x0007, kPagePrinterLandscape = 0x0003;
    return chosen_.mode.dmOrientation == DMORIENT_LANDSCAPE ? kPagePrinterLandscape : kPagePrinterPortrait;
  }

  // The page to scale with its shadow, the margins dotted and lines of
  // text between them. A page-paint hook is asked about the whole sample,
  // then about each part in turn: the page, the least margins (which we do
  // not draw), the margins and the text.
  void drawSample(const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    const RECT area = draw.rcItem;
    FillRect(dc, &area, GetSysColorBrush(COLOR_3DFACE));
    if (psd_.Flags & PSD_DISABLEPAGEPAINTING) return;
    std::optional<POINT> paper = paperSize(chosen_, metric_);
    if (!paper || paper->x <= 0 || paper->y <= 0) return;
    if (painterTakes(WM_PSD_PAGESETUPDLG, dc, nullptr)) return;
    const int roomX = area.right - area.left - 4, roomY = area.bottom - area.top - 4;
    const double scale = std::min(static_cast<double>(roomX) / paper->x, static_cast<double>(roomY) / paper->y);
    const int width = static_cast<int>(paper->x * scale), height = static_cast<int>(paper->y * scale);
    RECT page{area.left + (roomX - width) / 2, area.top + (roomY - height) / 2, 0, 0};
    page.right = page.left + width;
    page.bottom = page.top + height;
    if (!painterTakes(WM_PSD_FULLPAGERECT, dc, &page)) {
      RECT shadow = page;
      OffsetRect(&shadow, 2, 2);
      FillRect(dc, &shadow, GetSysColorBrush(COLOR_3DSHADOW));
      FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      FrameRect(dc, &page, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    auto within = [&](const RECT& margins) {
      return RECT{page.left + static_cast<int>(margins.left * scale), page.top + static_cast<int>(margins.top * scale),
                  page.right - static_cast<int>(margins.right * scale),
                  page.bottom - static_cast<int>(margins.bottom * scale)};
    };
    const RECT least = within(psd_.rtMinMargin);
    painterTakes(WM_PSD_MINMARGINRECT, dc, &least);
    const RECT inner = within(margins_);
    if (inner.right <= inner.left || inner.bottom <= inner.top) return;
    if (!painterTakes(WM_PSD_MARGINRECT, dc, &inner)) {
      HPEN dotted = CreatePen(PS_DOT, 1, GetSysColor(COLOR_3DSHADOW));
      HGDIOBJ oldPen = SelectObject(dc, dotted);
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, inner.left, inner.top, inner.right, inner.bottom);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(dotted);
    }
    const RECT text{inner.left + 2, inner.top + 2, std::max(inner.left + 2, inner.right - 2), inner.bottom - 1};
    if (!painterTakes(WM_PSD_GREEKTEXTRECT, dc, &text)) {
      HPEN lines = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
      HGDIOBJ oldPen = SelectObject(dc, lines);
      for (int y = text.top; y < text.bottom; y += 4) {
        MoveToEx(dc, text.left, y, nullptr);
        LineTo(dc, text.right, y);
      }
      SelectObject(dc, oldPen);
      DeleteObject(lines);
    }
  }

  PAGESETUPDLGA& psd_;
  PrintSetup chosen_;
  bool metric_;
  RECT margins_;
  bool accepted_ = false;
};

}  // namespace

std::optional<PrintSetup> showPageSetupDialog(PAGESETUPDLGA& psd, PrintSetup start) {
  setExtendedError(0);
  PageSetupDialog dialog(psd, std::move(start));
  const bool byHandle = (psd.Flags & PSD_ENABLEPAGESETUPTEMPLATEHANDLE) != 0;
  TemplateChoice choice =
      chooseTemplate(psd.Flags & PSD_ENABLEPAGESETUPTEMPLATE, byHandle,
                     byHandle ? static_cast<HINSTANCE>(psd.hPageSetupTemplate) : psd.hInstance,
                     psd.lpPageSetupTemplateName, PAGESETUPDLGORD);
  if (dialog.run(choice, psd.hwndOwner) == -1 || !dialog.accepted()) return std::nullopt;
  return dialog.chosen();
}

}  // namespace win32::comdlg
