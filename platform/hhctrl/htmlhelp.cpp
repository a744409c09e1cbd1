// HtmlHelpA: a compiled help file (.chm) opened at a topic. The file is
// read with chmlib and its pages written out once to the user's cache
// (a folder per file, its size and time), and the topic's page is opened
// in the user's browser through ShellExecuteA's "open" (xdg-open by
// default). The browser's window is no window of ours: the desktop window
// stands for the viewer in the answer.
//
// Every request is recorded and announced (userscript.h). Headless the
// file and the topic are checked and nothing is opened (the answer is
// NULL); on a display a file or topic that cannot be opened is said in a
// message box, as the Windows viewer does.
#include "chmarchive.h"

#include <htmlhelp.h>
#include <internal/kernel/hostpath.h>
#include <internal/user/screen.h>
#include <internal/user/userscript.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace win32::help {
namespace {

// What a request names: the file, and the topic after "::" (a window name after '>' is dropped).
struct Target {
  std::string file, topic;
};

Target parse(const std::string& named) {
  Target t;
  const size_t separator = named.find("::");
  t.file = named.substr(0, separator);
  if (separator != std::string::npos) t.topic = named.substr(separator + 2);
  for (std::string* part : {&t.file, &t.topic})
    if (const size_t window = part->find('>'); window != std::string::npos) part->erase(window);
  return t;
}

// The folder the pages of `file` are written to: one per file, size and time.
std::string cacheFolder(const std::string& hostPath, const struct stat& st) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string base = cache && *cache ? cache : std::string(home && *home ? home : "/tmp") + "/.cache";
  std::string name = hostPath.substr(hostPath.find_last_of('/') + 1);
  const size_t key = std::hash<std::string>{}(hostPath + ":" + std::to_string(st.st_size) + ":" +
                                              std::to_string(st.st_mtim.tv_sec) + "." +
                                              std::to_string(st.st_mtim.tv_nsec));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016zx", key);
  return base + "/ky-help/" + name + "-" + hex;
}

void tell(HWND owner, const std::string& text) {
  if (win32::screen::onServer()) MessageBoxA(owner, text.c_str(), "HTML Help", MB_OK | MB_ICONEXCLAMATION);
  else win32::script::announce("HtmlHelp: " + text);
}

}  // namespace
}  // namespace win32::help

using namespace win32::help;

extern "C" HWND WINAPI HtmlHelpA(HWND owner, LPCSTR named, UINT command, DWORD_PTR data) {
  switch (command) {
    case HH_DISPLAY_TOPIC: case HH_DISPLAY_TOC: case HH_DISPLAY_INDEX: case HH_DISPLAY_SEARCH: case HH_HELP_CONTEXT:
      break;
    default:
      return nullptr;  // nothing of ours is open to close or to ask about
  }
  if (!named || !*named) return nullptr;
  win32::script::recordHelpRequest({owner, named, command, (ULONG_PTR)data, true});
  const Target target = parse(named);
  const std::string hostPath = win32::resolveHostPath(target.file);
  struct stat st{};
  ChmArchive archive(hostPath);
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !archive.open()) {
    tell(owner, "Cannot open the file \"" + target.file + "\".");
    return nullptr;
  }
  std::string topic = target.topic;
  if (command == HH_DISPLAY_TOPIC && data) topic = reinterpret_cast<LPCSTR>(data);
  if (command == HH_HELP_CONTEXT) {
    topic = archive.contextTopic((uint32_t)data);
    if (topic.empty()) {
      tell(owner, "The help file \"" + target.file + "\" has no topic for the help context " + std::to_string(data) + ".");
      return nullptr;
    }
  }
  if (topic.empty()) topic = archive.defaultTopic();
  const std::string object = objectName(topic.substr(0, topic.find('#')));
  if (topic.empty() || !isPageName(object) || !archive.has(object)) {
    tell(owner, "The topic \"" + topic + "\" is not in the help file \"" + target.file + "\".");
    return nullptr;
  }
  if (!win32::screen::onServer()) return nullptr;  // headless: checked and recorded, nothing shown
  const std::string folder = cacheFolder(hostPath, st);
  struct stat page{};
  if (stat((folder + object).c_str(), &page) != 0 && !archive.extractTo(folder)) {
    tell(owner, "The pages of the help file \"" + target.file + "\" cannot be written to \"" + folder + "\".");
    return nullptr;
  }
  const uintptr_t started = (uintptr_t)ShellExecuteA(owner, "open", (folder + object).c_str(), nullptr, nullptr,
                                                     SW_SHOWNORMAL);
  if (started <= 32) {
    tell(owner, "No browser could be started to show the help file \"" + target.file + "\".");
    return nullptr;
  }
  return GetDesktopWindow();
}

KY_EXPORT_ORDINALS({14, "HtmlHelpA"})
