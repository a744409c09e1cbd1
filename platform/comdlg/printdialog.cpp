// PrintDlgA and PageSetupDlgA over the printers of the layer. PrintDlgA
// shows its dialog (printdialog_window.cpp) unless the answers are
// scripted; then the choice comes from the interaction script ("ok", a
// printer name or "cancel"); once the scripted answers have run out the
// dialog is taken as shown, with the printer of the caller's DEVNAMES or
// else the default printer. With no script and nobody to show it to, the
// dialog is cancelled, as the other common dialogs are: printing must not
// go ahead on an answer nobody gave. PageSetupDlgA likewise shows its dialog (pagesetup_window.cpp)
// or answers from the script.
//
// The set-up travels in the two movable blocks Windows uses: a DEVMODEA and
// a DEVNAMES (offsets in characters to "winspool", the device and the port).
// Blocks the caller passes are kept and updated; missing ones are made.
#include <internal/gdi/printer.h>

#include <cstring>
#include <optional>
#include <string>

#include "dialogscript.h"
#include "printchoice.h"

namespace win32::comdlg {
namespace {

std::string deviceOfNames(HGLOBAL names) {
  std::string device;
  if (!names) return device;
  if (auto* header = static_cast<const DEVNAMES*>(GlobalLock(names))) {
    const char* base = reinterpret_cast<const char*>(header);
    if (GlobalSize(names) > header->wDeviceOffset) {
      device.assign(base + header->wDeviceOffset, strnlen(base + header->wDeviceOffset,
                                                          GlobalSize(names) - header->wDeviceOffset));
    }
    GlobalUnlock(names);
  }
  return device;
}

HGLOBAL makeNames(const std::string& device, bool isDefault) {
  const std::string driver = gdi::kPrinterDriverName;
  const std::string port = gdi::kPdfPrinterPort;
  const size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  auto* header = static_cast<DEVNAMES*>(GlobalLock(block));
  char* base = reinterpret_cast<char*>(header);
  header->wDriverOffset = sizeof(DEVNAMES);
  header->wDeviceOffset = static_cast<WORD>(header->wDriverOffset + driver.size() + 1);
  header->wOutputOffset = static_cast<WORD>(header->wDeviceOffset + device.size() + 1);
  header->wDefault = isDefault ? DN_DEFAULTPRN : 0;
  std::memcpy(base + header->wDriverOffset, driver.c_str(), driver.size() + 1);
  std::memcpy(base + header->wDeviceOffset, device.c_str(), device.size() + 1);
  std::memcpy(base + header->wOutputOffset, port.c_str(), port.size() + 1);
  GlobalUnlock(block);
  return block;
}

// The caller's set-up when it is of `device`, else the printer's default.
DEVMODEA setupOf(HGLOBAL modeBlock, const std::string& device) {
  DEVMODEA mode = gdi::defaultDevMode(device.c_str());
  if (!modeBlock) return mode;
  if (auto* given = static_cast<const DEVMODEA*>(GlobalLock(modeBlock))) {
    if (GlobalSize(modeBlock) >= sizeof(DEVMODEA) &&
        strncmp(reinterpret_cast<const char*>(given->dmDeviceName), device.c_str(), CCHDEVICENAME) == 0) {
      mode = *given;
    }
    GlobalUnlock(modeBlock);
  }
  return mode;
}

// Stores `mode` into the caller's block (resized when it is too small) or
// a new one.
bool storeMode(HGLOBAL& block, const DEVMODEA& mode) {
  if (block && GlobalSize(block) < sizeof(DEVMODEA)) {
    GlobalFree(block);
    block = nullptr;
  }
  if (!block) block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  if (!block) return false;
  auto* target = static_cast<DEVMODEA*>(GlobalLock(block));
  *target = mode;
  GlobalUnlock(block);
  return true;
}

bool storeNames(HGLOBAL& block, const std::string& device) {
  HGLOBAL fresh = makeNames(device, device == gdi::defaultPrinterName());
  if (!fresh) return false;
  if (block) GlobalFree(block);
  block = fresh;
  return true;
}

// The printer a dialog ends with, or nullopt when it is cancelled.
std::optional<std::string> chosenPrinter(const char* dialog, const std::string& shown) {
  script::announce(std::string("[") + dialog + "] printer " + shown);
  if (!printAnswers().engaged()) {
    script::announce("  cancelled: no one to answer it");
    return std::nullopt;
  }
  for (;;) {
    std::optional<std::string> answer = printAnswers().next();
    if (!answer || *answer == "ok") return shown;
    if (*answer == kCancel) {
      script::announce("  cancelled");
      return std::nullopt;
    }
    if (gdi::printerExists(answer->c_str())) return *answer;
    script::announce("  refused: no printer " + *answer);
  }
}

// The printer a print or page set-up dialog ends with: the default one
// when asked for (then the caller must pass no blocks), else the choice.
// Nullopt when it fails or is cancelled; the extended error says which.
std::optional<std::string> dialogPrinter(bool returnDefault, HGLOBAL hMode, HGLOBAL hNames, const char* dialog) {
  if (returnDefault) {
    if (hMode || hNames) {
      setExtendedError(PDERR_RETDEFFAILURE);
      return std::nullopt;
    }
    return gdi::defaultPrinterName();
  }
  std::string shown = deviceOfNames(hNames);
  if (shown.empty() || !gdi::printerExists(shown.c_str())) shown = gdi::defaultPrinterName();
  std::optional<std::string> chosen = chosenPrinter(dialog, shown);
  if (!chosen) setExtendedError(0);
  return chosen;
}

}  // namespace
}  // namespace win32::comdlg

namespace win32::comdlg {
namespace {

// The printer and set-up the print dialog ends with; nullopt when it fails
// or is cancelled (the extended error says which).
std::optional<PrintSetup> printDialogSetup(PRINTDLGA& pd) {
  const char* dialog = pd.Flags & PD_PRINTSETUP ? "print setup dialog" : "print dialog";
  if (pd.Flags & PD_RETURNDEFAULT) {
    std::optional<std::string> device = dialogPrinter(true, pd.hDevMode, pd.hDevNames, dialog);
    if (!device) return std::nullopt;
    return PrintSetup{*device, setupOf(nullptr, *device)};
  }
  if (showsDialog(printAnswers())) {
    std::string shown = deviceOfNames(pd.hDevNames);
    if (shown.empty() || !gdi::printerExists(shown.c_str())) shown = gdi::defaultPrinterName();
    return showPrintDialog(pd, PrintSetup{shown, setupOf(pd.hDevMode, shown)});
  }
  std::optional<std::string> device = dialogPrinter(false, pd.hDevMode, pd.hDevNames, dialog);
  if (!device) return std::nullopt;
  return PrintSetup{*device, setupOf(pd.hDevMode, *device)};
}

}  // namespace
}  // namespace win32::comdlg

extern "C" BOOL WINAPI PrintDlgA(LPPRINTDLGA lppd) {
  using namespace win32::comdlg;
  if (!lppd) {
    setExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (!checkStructSize(lppd->lStructSize, sizeof(PRINTDLGA))) return FALSE;
  lppd->hDC = nullptr;
  std::optional<PrintSetup> chosen = printDialogSetup(*lppd);
  if (!chosen) return FALSE;
  const std::string& device = chosen->device;
  if (!storeMode(lppd->hDevMode, chosen->mode) || !storeNames(lppd->hDevNames, device)) {
    setExtendedError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(lppd->hDevMode))) {
    if (!(lppd->Flags & PD_USEDEVMODECOPIES)) lppd->nCopies = static_cast<WORD>(mode->dmCopies ? mode->dmCopies : 1);
    if (lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
      lppd->hDC = lppd->Flags & PD_RETURNDC ? CreateDCA(win32::gdi::kPrinterDriverName, device.c_str(), nullptr, mode)
                                             : CreateICA(win32::gdi::kPrinterDriverName, device.c_str(), nullptr, mode);
    }
    GlobalUnlock(lppd->hDevMode);
  }
  if ((lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) && !lppd->hDC) {
    setExtendedError(PDERR_CREATEICFAILURE);
    return FALSE;
  }
  setExtendedError(0);
  return TRUE;
}

namespace win32::comdlg {

std::optional<POINT> paperSize(const PrintSetup& setup, bool metric) {
  HDC ic = CreateICA(gdi::kPrinterDriverName, setup.device.c_str(), nullptr, &setup.mode);
  if (!ic) return std::nullopt;
  const int perInch = metric ? 2540 : 1000;
  const int dpi = GetDeviceCaps(ic, LOGPIXELSX);
  POINT size{MulDiv(GetDeviceCaps(ic, PHYSICALWIDTH), perInch, dpi),
             MulDiv(GetDeviceCaps(ic, PHYSICALHEIGHT), perInch, dpi)};
  DeleteDC(ic);
  return size;
}

namespace {

// The printer and set-up the page set-up dialog ends with; nullopt when it
// fails or is cancelled (the extended error says which).
std::optional<PrintSetup> pageSetupChoice(PAGESETUPDLGA& psd) {
  const bool returnDefault = psd.Flags & PSD_RETURNDEFAULT;
  if (!returnDefault && showsDialog(printAnswers())) {
    std::string shown = deviceOfNames(psd.hDevNames);
    if (shown.empty() || !gdi::printerExists(shown.c_str())) shown = gdi::defaultPrinterName();
    return showPageSetupDialog(psd, PrintSetup{shown, setupOf(psd.hDevMode, shown)});
  }
  std::optional<std::string> device = dialogPrinter(returnDefault, psd.hDevMode, psd.hDevNames, "page setup dialog");
  if (!device) return std::nullopt;
  return PrintSetup{*device, setupOf(psd.hDevMode, *device)};
}

}  // namespace
}  // namespace win32::comdlg

extern "C" BOOL WINAPI PageSetupDlgA(LPPAGESETUPDLGA lppsd) {
  using namespace win32::comdlg;
  if (!lppsd) {
    setExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (!checkStructSize(lppsd->lStructSize, sizeof(PAGESETUPDLGA))) return FALSE;
  // Sizes are in thousandths of an inch unless hundredths of a millimetre
  // are asked for; a printer of the layer prints to the paper's edge, and
  // margins the caller did not give are an inch.
  const bool metric = lppsd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS;
  const int perInch = metric ? 2540 : 1000;
  lppsd->Flags |= metric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES;
  if (!(lppsd->Flags & PSD_MINMARGINS)) lppsd->rtMinMargin = {0, 0, 0, 0};
  if (!(lppsd->Flags & PSD_MARGINS)) lppsd->rtMargin = {perInch, perInch, perInch, perInch};
  std::optional<PrintSetup> chosen = pageSetupChoice(*lppsd);
  if (!chosen) return FALSE;
  if (!storeMode(lppsd->hDevMode, chosen->mode) || !storeNames(lppsd->hDevNames, chosen->device)) {
    setExtendedError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  std::optional<POINT> paper = paperSize(*chosen, metric);
  if (!paper) {
    setExtendedError(PDERR_CREATEICFAILURE);
    return FALSE;
  }
  lppsd->ptPaperSize = *paper;
  setExtendedError(0);
  return TRUE;
}
