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

}  // namespace win32::comdlg
