// What every shown common dialog shares: its modal run from a template, the
// caller's hook procedure (which sees each message first and may take it),
// and small helpers on its controls. Each dialog derives from it and
// handles its own initialisation and commands.
#pragma once

#include "dialogscript.h"

#include <string>

namespace win32::comdlg {

using HookProc = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

class CommonDialog {
 public:
  // `hook` (may be null) gets WM_INITDIALOG with `hookParameter`, the
  // caller's record, as Windows passes it.
  CommonDialog(HookProc hook, LPARAM hookParameter) : hook_(hook), hookParameter_(hookParameter) {}
  virtual ~CommonDialog() = default;
  CommonDialog(const CommonDialog&) = delete;
  CommonDialog& operator=(const CommonDialog&) = delete;

  // The dialog's EndDialog result; -1 (and CDERR_DIALOGFAILURE or
  // CDERR_FINDRESFAILURE) when it could not be made.
  INT_PTR run(const TemplateChoice& choice, HWND owner);

 protected:
  virtual void onInit() = 0;
  // True when the command was handled.
  virtual bool onCommand(WORD id, WORD code, HWND control) = 0;
  // Other messages; true when handled (the result in `result`).
  virtual bool onMessage(UINT, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }

  UINT_PTR callHook(UINT message, WPARAM wParam, LPARAM lParam);
  // Ends the dialog with OK (TRUE) or Cancel (FALSE); neither is an error.
  void finish(BOOL accepted) {
    setExtendedError(0);
    EndDialog(dialog_, accepted);
  }
  HWND item(int id) const { return GetDlgItem(dialog_, id); }
  std::string itemText(int id) const;
  void setItemText(int id, const std::string& text) const { SetDlgItemTextA(dialog_, id, text.c_str()); }
  void showItem(int id, bool show) const;
  // An integer typed into an edit, or nullopt when it holds no number.
  std::optional<int> itemNumber(int id) const;

  HWND dialog_ = nullptr;
  // Set by onInit when it gave a control the focus itself, which the
  // dialog manager then leaves there (WM_INITDIALOG answers FALSE).
  bool focusSet_ = false;

 private:
  static INT_PTR CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
  HookProc hook_;
  LPARAM hookParameter_;
};

}  // namespace win32::comdlg
