// The printer and set-up a print dialog ends with (printdialog.cpp and the
// shown dialog, printdialog_window.cpp).
#pragma once

#include <commdlg.h>

#include <optional>
#include <string>

namespace win32::comdlg {

struct PrintSetup {
  std::string device;
  DEVMODEA mode{};
};

// The shown Print (or, with PD_PRINTSETUP, Print Setup) dialog starting
// from `start`; the record's range, pages, copies and flags are updated on
// OK. Nullopt when cancelled or when the dialog could not be made (the
// extended error says which).
std::optional<PrintSetup> showPrintDialog(PRINTDLGA& pd, PrintSetup start);

// The paper sizes the dialogs offer, into a combo box with `selected`
// chosen; and the one chosen there (`fallback` when none is).
void fillPaperSizes(HWND combo, short selected);
short chosenPaperSize(HWND combo, short fallback);

// The size of the set-up's paper as it lies (landscape turns it), in
// thousandths of an inch or, `metric`, hundredths of a millimetre;
// nullopt when the printer cannot be asked.
std::optional<POINT> paperSize(const PrintSetup& setup, bool metric);

// The shown Page Setup dialog starting from `start`, the record's margins
// (in its units) shown and updated on OK. Nullopt when cancelled or when
// the dialog could not be made (the extended error says which).
std::optional<PrintSetup> showPageSetupDialog(PAGESETUPDLGA& psd, PrintSetup start);

}  // namespace win32::comdlg
