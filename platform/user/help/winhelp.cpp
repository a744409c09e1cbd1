// WinHelp. Windows Help files (.HLP) have no reader on this system: each
// request is recorded and announced, and on a display the user is told in a
// message box that the file cannot be shown (headless no one is there to
// tell). The record of requests also holds those of HTML Help.
#include "display.h"

#include <internal/user/userscript.h>

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace win32::script {
namespace {

struct HelpLog {
  std::mutex lock;
  std::vector<HelpRecord> records;
};

HelpLog& helpRecords() {
  static auto* log = new HelpLog;  // never destroyed: help may be asked for from static destructors
  return *log;
}

}  // namespace

void recordHelpRequest(const HelpRecord& request) {
  char line[96];
  std::snprintf(line, sizeof line, "%s: command %u, data %llu, file ", request.html ? "HtmlHelp" : "WinHelp",
                request.command, (unsigned long long)request.data);
  announce(line + request.file);
  HelpLog& log = helpRecords();
  std::lock_guard guard(log.lock);
  log.records.push_back(request);
}

std::vector<HelpRecord> helpLog() {
  HelpLog& log = helpRecords();
  std::lock_guard guard(log.lock);
  return log.records;
}

void clearHelpLog() {
  HelpLog& log = helpRecords();
  std::lock_guard guard(log.lock);
  log.records.clear();
}

}  // namespace win32::script

extern "C" BOOL WINAPI WinHelpA(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
  // Nothing was opened, so there is nothing to close.
  if (command == HELP_QUIT) return TRUE;
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win32::script::recordHelpRequest({owner, file, command, data, false});
  if (win32::user::display::onServer()) {
    const std::string text = std::string("The help file \"") + file +
                             "\" cannot be shown: it is a Windows Help file (.HLP), and this system has no "
                             "viewer for that format.";
    MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
