// The clipboard's text for tests: what a person copied in another program
// before a paste, and what a copy left there.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

namespace kytest {

// Puts `text` on the clipboard as CF_TEXT; false when the clipboard cannot
// be opened or take it.
inline bool putClipboardText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool put = false;
  if (void* bytes = block ? GlobalLock(block) : nullptr) {
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    put = SetClipboardData(CF_TEXT, block) != nullptr;
  }
  if (!put && block) GlobalFree(block);
  CloseClipboard();
  return put;
}

// The clipboard's CF_TEXT; empty when it holds none.
inline std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace kytest
