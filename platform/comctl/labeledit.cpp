// In-place editing of an item's label, shared by the list and tree views:
// an "Edit" child over the label, subclassed so that Enter keeps the text,
// Escape cancels, and losing the focus keeps it. The owner hears the end
// once, before the edit goes; an edit destroyed with its owner reports
// nothing.
#include "commonstate.h"

#include <string>
#include <utility>

namespace win32::comctl {
namespace {

constexpr char kEditingProperty[] = "ky.comctl.labeledit";

struct Editing {
  WNDPROC original;
  LabelEditEnd onEnd;
  bool ending = false;
};

Editing* editingOf(HWND edit) { return static_cast<Editing*>(GetPropA(edit, kEditingProperty)); }

void finish(HWND edit, bool cancel) {
  Editing* editing = editingOf(edit);
  if (!editing || editing->ending) return;
  editing->ending = true;
  std::string text;
  if (!cancel) {
    text.resize(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1);
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
  }
  // The owner's report may destroy anything, the edit included: nothing of
  // `editing` is touched after it.
  LabelEditEnd onEnd = std::move(editing->onEnd);
  if (onEnd) onEnd(cancel ? nullptr : text.c_str());
  if (IsWindow(edit)) DestroyWindow(edit);
}

LRESULT CALLBACK editProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  Editing* editing = editingOf(edit);
  if (!editing) return DefWindowProcA(edit, msg, wParam, lParam);
  const WNDPROC original = editing->original;
  switch (msg) {
    case WM_GETDLGCODE:
      return CallWindowProcA(original, edit, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        finish(edit, wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\r' || wParam == VK_ESCAPE) return 0;  // the key down ended the editing
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = CallWindowProcA(original, edit, msg, wParam, lParam);
      finish(edit, false);
      return result;
    }
    case WM_NCDESTROY: {
      RemovePropA(edit, kEditingProperty);
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      delete editing;
      return CallWindowProcA(original, edit, msg, wParam, lParam);
    }
    default: break;
  }
  return CallWindowProcA(original, edit, msg, wParam, lParam);
}

}  // namespace

HWND beginLabelEdit(HWND owner, const RECT& area, const std::string& text, HFONT font, LabelEditEnd onEnd) {
  HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, area.left,
                              area.top, area.right - area.left, area.bottom - area.top, owner, nullptr, nullptr,
                              nullptr);
  if (!edit) return nullptr;
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  auto* editing = new Editing{nullptr, std::move(onEnd)};
  editing->original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
  SetPropA(edit, kEditingProperty, editing);
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

void endLabelEdit(HWND edit, bool cancel) {
  if (edit && IsWindow(edit)) finish(edit, cancel);
}

}  // namespace win32::comctl
