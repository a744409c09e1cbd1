// ShellExecuteA over the configured programs (see shellapi.h), started as
// WinExec starts programs. A document named relatively is looked for below
// the folder given, else as Windows' help finds its files: beside the
// program first (an application's help lives with its files, wherever it
// was started from), then in the current folder and along PATH. What cannot
// be opened is said once on stderr: a program calling this for F1 usually
// ignores the answer, and the person pressing it would see nothing.
#include <internal/kernel/hostpath.h>
#include <internal/kernel/modulesearch.h>
#include <shellapi.h>
#include <strings.h>
#include <unistd.h>
#include <winbase.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace {

// The program for a verb; empty for a verb without one.
std::string programFor(LPCSTR verb) {
  auto configured = [](const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return std::string(value && *value ? value : fallback);
  };
  if (!verb || !*verb || strcasecmp(verb, "open") == 0) return configured("KY_SHELL_OPEN", "xdg-open");
  if (strcasecmp(verb, "print") == 0) return configured("KY_SHELL_PRINT", "lp");
  return "";
}

HINSTANCE answer(UINT code) { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(code)); }

bool isAbsolute(const std::string& file) {
  return file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':');
}

// The host path of the document `file`, or nullopt when it is nowhere.
std::optional<std::string> locate(const std::string& file, LPCSTR directory) {
  if (isAbsolute(file)) return win32::findExistingFile(file, false);
  if (directory && *directory) return win32::findExistingFile(std::string(directory) + "\\" + file, false);
  if (auto beside = win32::findExistingFile(win32::programDirectory() + "/" + file, false)) return beside;
  char found[MAX_PATH];
  const DWORD length = SearchPathA(nullptr, file.c_str(), nullptr, sizeof found, found, nullptr);
  if (length == 0 || length >= sizeof found) return std::nullopt;
  return win32::findExistingFile(std::string(found, length), false);
}

// One line on stderr, the first time this text is to be said.
void tellOnce(const std::string& text) {
  static std::mutex lock;
  static std::set<std::string>* said = new std::set<std::string>;  // kept for calls from static destructors
  std::lock_guard guard(lock);
  if (said->insert(text).second) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

extern "C" HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                          LPCSTR lpDirectory, INT nShowCmd) {
  if (!lpFile || !*lpFile) return answer(SE_ERR_FNF);
  const std::optional<std::string> file = locate(lpFile, lpDirectory);
  if (!file) {
    tellOnce(std::string("The file \"") + lpFile + "\" cannot be opened: it is neither beside the program (" +
             win32::programDirectory() + ") nor in the current folder.");
    return answer(SE_ERR_FNF);
  }
  const std::string program = programFor(lpOperation);
  if (program.empty()) return answer(SE_ERR_NOASSOC);
  std::string line = program + " \"" + *file + "\"";
  if (lpParameters && *lpParameters) line += std::string(" ") + lpParameters;
  const UINT started = WinExec(line.c_str(), static_cast<UINT>(nShowCmd));
  if (started > 31) return answer(42);
  if (started == ERROR_FILE_NOT_FOUND || started == ERROR_PATH_NOT_FOUND) {
    tellOnce("No program to open \"" + *file + "\" could be started: \"" + program +
             "\" is not installed (KY_SHELL_OPEN and KY_SHELL_PRINT name the programs to use).");
    return answer(SE_ERR_NOASSOC);
  }
  return answer(started);
}
