// Answers the conversations' message dialog (template 202, "Server
// Message") with OK whenever the thread's modal loop shows one, as a person
// would, and keeps the text each one showed.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace kytest {

class ServerMessages {
 public:
  ServerMessages() {
    texts().clear();
    answered() = nullptr;
    timer_ = SetTimer(nullptr, 0, 10, &ServerMessages::tick);
  }
  ~ServerMessages() { KillTimer(nullptr, timer_); }
  ServerMessages(const ServerMessages&) = delete;
  ServerMessages& operator=(const ServerMessages&) = delete;

  // The texts shown since the last call, and forgets them.
  std::vector<std::string> take() { return std::exchange(texts(), {}); }

 private:
  static std::vector<std::string>& texts() {
    static std::vector<std::string> shown;
    return shown;
  }
  static HWND& answered() {
    static HWND last = nullptr;
    return last;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND h = FindWindowA("#32770", "Server Message");
    if (!h || !IsWindowVisible(h) || h == answered()) return;
    answered() = h;
    char text[4096] = {};
    GetDlgItemTextA(h, 1006, text, sizeof text);
    texts().push_back(text);
    PostMessageA(h, WM_COMMAND, IDOK, 0);
  }
  UINT_PTR timer_ = 0;
};

}  // namespace kytest
