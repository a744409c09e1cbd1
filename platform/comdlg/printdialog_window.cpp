// The shown Print and Print Setup dialogs: the printers of the layer (the
// PDF printer and, where CUPS is there, its queues), the pages to print,
// the copies and collation, the orientation and the paper. A number out of
// range is refused with a message and the dialog stays; OK writes the
// choice into the record and the set-up the caller's blocks will hold.
#include "commondialog.h"
#include "printchoice.h"

#include <dlgs.h>
#include <internal/gdi/printer.h>

#include <cstring>
#include <string>
#include <vector>

namespace win32::comdlg {
namespace {

// Pairs a DEVMODE paper id with the name shown in the paper combo; fillPaperSizes stores the id as
// the item's data, so chosenPaperSize reads the id back whatever order the list ends up in.
struct PaperName {
  short id;
  const char* name;
};
// Only these five sizes are offered: a set-up whose paper is not among them leaves the paper combo
// with no selection, and chosenPaperSize then keeps the old size.
constexpr PaperName kPapers[] = {{DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"}, {DMPAPER_A3, "A3"},
                                 {DMPAPER_A4, "A4"},         {DMPAPER_A5, "A5"}};

// Upper bound for typed copies; it fits both the short dmCopies and the WORD nCopies, so the casts
// in take cannot overflow.
constexpr int kMostCopies = 9999;
// DEVMODE's collation field bit (dmFields), for callers that take the
// collation from the set-up.
constexpr DWORD kCollateField = 0x00008000;

class PrintDialog : public CommonDialog {
 public:
  // The hook comes from the record's print or setup fields by mode, and the record's address is
  // the LPARAM handed on; pd_ is a reference, so the record must outlive the dialog, and take
  // writes into it.
  PrintDialog(PRINTDLGA& pd, bool setup, PrintSetup start)
      : CommonDialog(hookOf(pd, setup), reinterpret_cast<LPARAM>(&pd)), pd_(pd), setup_(setup), chosen_(std::move(start)) {}

  const PrintSetup& chosen() const { return chosen_; }
  bool accepted() const { return accepted_; }

 protected:
  // Printers and papers are filled first; Print Setup returns after orientation and help, leaving
  // the range, copies and file controls as the template has them.
  void onInit() override {
    fillPrinters();
    fillPapers();
    CheckRadioButton(dialog_, rad4, rad5, chosen_.mode.dmOrientation == DMORIENT_LANDSCAPE ? rad5 : rad4);
    showItem(pshHelp, (pd_.Flags & PD_SHOWHELP) != 0);
    if (setup_) return;
    // PD_PAGENUMS wins when both it and PD_SELECTION are set; neither gives rad1.
    const int range = (pd_.Flags & PD_PAGENUMS) ? rad3 : (pd_.Flags & PD_SELECTION) ? rad2 : rad1;
    CheckRadioButton(dialog_, rad1, rad3, range);
    EnableWindow(item(rad2), !(pd_.Flags & PD_NOSELECTION));
    for (int id : {rad3, edt1, edt2, stc2, stc3}) EnableWindow(item(id), !(pd_.Flags & PD_NOPAGENUMS));
    SetDlgItemInt(dialog_, edt1, pd_.nFromPage, FALSE);
    SetDlgItemInt(dialog_, edt2, pd_.nToPage, FALSE);
    const bool fromMode = (pd_.Flags & PD_USEDEVMODECOPIES) != 0;
    // Copies come from the set-up or the record by PD_USEDEVMODECOPIES; zero or a negative count
    // is shown as 1, e.g. nCopies 0 shows 1.
    int copies = fromMode ? chosen_.mode.dmCopies : pd_.nCopies;
    SetDlgItemInt(dialog_, edt3, static_cast<UINT>(copies > 0 ? copies : 1), FALSE);
    const bool collate = fromMode ? chosen_.mode.dmCollate != 0 : (pd_.Flags & PD_COLLATE) != 0;
    CheckDlgButton(dialog_, chx2, collate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog_, chx1, (pd_.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(item(chx1), !(pd_.Flags & PD_DISABLEPRINTTOFILE));
    showItem(chx1, !(pd_.Flags & PD_HIDEPRINTTOFILE));
    // Set only after edt1 and edt2 are filled, so the EN_CHANGE those SetDlgItemInt calls raise
    // does not switch the range to Pages.
    ready_ = true;
  }

  // OK ends the dialog only when take succeeds; a refusal still returns true so the dialog stays
  // open. Cancel leaves accepted_ false.
  bool onCommand(WORD id, WORD code, HWND) override {
    switch (id) {
      case IDOK:
        if (take()) {
          accepted_ = true;
          finish(TRUE);
        }
        return true;
      case IDCANCEL:
        finish(FALSE);
        return true;
      case edt1:
      case edt2:
        // Typing a page number means printing those pages.
        if (code == EN_CHANGE && ready_) CheckRadioButton(dialog_, rad1, rad3, rad3);
        return true;
      default: return false;
    }
  }

 private:
  static HookProc hookOf(const PRINTDLGA& pd, bool setup) {
    // Each mode has its own enable flag; a hook given without its flag is ignored.
    if (setup) return (pd.Flags & PD_ENABLESETUPHOOK) ? reinterpret_cast<HookProc>(pd.lpfnSetupHook) : nullptr;
    return (pd.Flags & PD_ENABLEPRINTHOOK) ? reinterpret_cast<HookProc>(pd.lpfnPrintHook) : nullptr;
  }

  // The starting device is compared case-insensitively with the layer's printers and appended when
  // missing, so it can still be selected: names {"PDF"} with device "Nowhere Printer" list both.
  void fillPrinters() {
    HWND combo = item(cmb4);
    std::vector<std::string> names = gdi::printerNames();
    bool listed = false;
    for (const std::string& name : names) listed = listed || lstrcmpiA(name.c_str(), chosen_.device.c_str()) == 0;
    if (!listed) names.push_back(chosen_.device);
    for (const std::string& name : names) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(chosen_.device.c_str()));
  }

  void fillPapers() { fillPaperSizes(item(cmb2), chosen_.mode.dmPaperSize); }

  // Focuses the offending edit and selects all of its text, so the next typing replaces the
  // refused number.
  void refuse(const std::string& text, int focus) {
    MessageBoxA(dialog_, text.c_str(), setup_ ? "Print Setup" : "Print", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(item(focus));
    SendMessageA(item(focus), EM_SETSEL, 0, -1);
  }

  // Reads the dialog into the record and the set-up; false (a message
  // shown, the dialog staying) when a number is out of range.
  bool take() {
    // Print Setup takes no copies, so 1 stands; from and to keep the record's values unless Pages
    // is chosen.
    int copies = 1;
    WORD from = pd_.nFromPage, to = pd_.nToPage;
    const bool pages = !setup_ && IsDlgButtonChecked(dialog_, rad3) == BST_CHECKED;
    if (!setup_) {
      std::optional<int> typed = itemNumber(edt3);
      // An empty or non-numeric entry, 0, or 10000 is refused before anything is written.
      if (!typed || *typed < 1 || *typed > kMostCopies) {
        refuse("The number of copies must be between 1 and " + std::to_string(kMostCopies) + ".", edt3);
        return false;
      }
      copies = *typed;
    }
    if (pages) {
      // A zero nMaxPage means no upper limit, the top of a WORD: nMinPage 1 with nMaxPage 0
      // accepts 1 to 65535. Each edit is checked in turn, and the first one out of range gets the
      // focus.
      const int lowest = pd_.nMinPage, highest = pd_.nMaxPage ? pd_.nMaxPage : 0xFFFF;
      std::optional<int> first = itemNumber(edt1), last = itemNumber(edt2);
      for (auto [value, id] : {std::pair{first, edt1}, std::pair{last, edt2}}) {
        if (!value || *value < lowest || *value > highest) {
          refuse("This value is not within the page range.\nEnter a number between " + std::to_string(lowest) +
                     " and " + std::to_string(highest) + ".",
                 id);
          return false;
        }
      }
      // Both values are known to be in range here; 5 to 3 is refused, with the focus on the from
      // edit.
      if (*first > *last) {
        refuse("The 'from' page cannot be after the 'to' page.", edt1);
        return false;
      }
      from = static_cast<WORD>(*first);
      to = static_cast<WORD>(*last);
    }
    // The printer: a printer chosen anew starts from its own set-up.
    char device[CCHDEVICENAME] = {};
    HWND printers = item(cmb4);
    // No selection (-1), or a name too long for the buffer, leaves device empty, and the current
    // printer stays.
    LRESULT at = SendMessageA(printers, CB_GETCURSEL, 0, 0);
    if (at >= 0 && SendMessageA(printers, CB_GETLBTEXTLEN, at, 0) < CCHDEVICENAME)
      SendMessageA(printers, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(device));
    // A different printer replaces the whole set-up with that printer's default, so the earlier
    // set-up is dropped; the dialog's orientation and paper are then written over it.
    if (*device && lstrcmpiA(device, chosen_.device.c_str()) != 0) {
      chosen_.device = device;
      chosen_.mode = gdi::defaultDevMode(device);
    }
    DEVMODEA& mode = chosen_.mode;
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmOrientation = IsDlgButtonChecked(dialog_, rad5) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPaperSize = chosenPaperSize(item(cmb2), mode.dmPaperSize);
    if (setup_) return true;
    const bool collate = IsDlgButtonChecked(dialog_, chx2) == BST_CHECKED;
    // Range, collate and print-to-file flags are cleared first so that none survives from the
    // caller; with All checked, none of the range flags is set.
    pd_.Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
    if (pages) pd_.Flags |= PD_PAGENUMS;
    if (IsDlgButtonChecked(dialog_, rad2) == BST_CHECKED) pd_.Flags |= PD_SELECTION;
    if (IsDlgButtonChecked(dialog_, chx1) == BST_CHECKED) pd_.Flags |= PD_PRINTTOFILE;
    pd_.nFromPage = from;
    pd_.nToPage = to;
    mode.dmFields |= DM_COPIES;
    mode.dmCopies = static_cast<short>(copies);
    // With PD_USEDEVMODECOPIES the count and collation live in the set-up and nCopies is 1;
    // otherwise the record carries both. dmCopies is set either way.
    if (pd_.Flags & PD_USEDEVMODECOPIES) {
      // The printer makes the copies and collates them: the set-up says how.
      mode.dmFields |= kCollateField;
      mode.dmCollate = collate ? 1 : 0;
      pd_.nCopies = 1;
    } else {
      if (collate) pd_.Flags |= PD_COLLATE;
      pd_.nCopies = static_cast<WORD>(copies);
    }
    return true;
  }

  // The caller's record; every write to it in take comes after all checks pass, so a refusal
  // leaves it unchanged.
  PRINTDLGA& pd_;
  bool setup_;
  PrintSetup chosen_;
  bool ready_ = false;
  bool accepted_ = false;
};

}  // namespace

// The table's id becomes the item data; a selected size missing from the table leaves no
// selection.
void fillPaperSizes(HWND combo, short selected) {
  for (const PaperName& paper : kPapers) {
    LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper.name));
    SendMessageA(combo, CB_SETITEMDATA, at, paper.id);
    if (paper.id == selected) SendMessageA(combo, CB_SETCURSEL, at, 0);
  }
}

// Returns the fallback when nothing is selected.
short chosenPaperSize(HWND combo, short fallback) {
  LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return at >= 0 ? static_cast<short>(SendMessageA(combo, CB_GETITEMDATA, at, 0)) : fallback;
}

// Clears the extended error first; PD_PRINTSETUP picks the mode, and with the template-handle flag
// the handle is passed as the instance in place of hInstance.
std::optional<PrintSetup> showPrintDialog(PRINTDLGA& pd, PrintSetup start) {
  setExtendedError(0);
  const bool setup = (pd.Flags & PD_PRINTSETUP) != 0;
  PrintDialog dialog(pd, setup, std::move(start));
  TemplateChoice choice;
  if (setup)
    choice = chooseTemplate(pd.Flags & PD_ENABLESETUPTEMPLATE, pd.Flags & PD_ENABLESETUPTEMPLATEHANDLE,
                            (pd.Flags & PD_ENABLESETUPTEMPLATEHANDLE) ? static_cast<HINSTANCE>(pd.hSetupTemplate)
                                                                      : pd.hInstance,
                            pd.lpSetupTemplateName, PRNSETUPDLGORD);
  else
    choice = chooseTemplate(pd.Flags & PD_ENABLEPRINTTEMPLATE, pd.Flags & PD_ENABLEPRINTTEMPLATEHANDLE,
                            (pd.Flags & PD_ENABLEPRINTTEMPLATEHANDLE) ? static_cast<HINSTANCE>(pd.hPrintTemplate)
                                                                      : pd.hInstance,
                            pd.lpPrintTemplateName, PRINTDLGORD);
  // A failed run (-1) and a cancel both give nullopt; only an accepted OK returns the set-up.
  if (dialog.run(choice, pd.hwndOwner) == -1 || !dialog.accepted()) return std::nullopt;
  return dialog.chosen();
}

}  // namespace win32::comdlg
