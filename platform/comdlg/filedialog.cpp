// GetOpenFileNameA and GetSaveFileNameA: the shown dialog (filedialog_window.cpp)
// or, when the answers are scripted, the names a person would pick taken
// from the script; either way each name is checked as the dialog checks a
// typed one (the file must exist, its folder must exist, replacing asks
// first) before it is written back in the record's documented form.
#include "dialogscript.h"
#include "filename.h"

#include <internal/kernel/wildcard.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace win32::comdlg {

// The result is the index just after the last slash or backslash. Without one, it is 2 after a
// drive prefix ("C:x.txt") and 0 otherwise. For example, "dir/a.txt" gives 4.
size_t nameStart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return path.size() > 1 && path[1] == ':' ? 2 : 0;
  return slash + 1;
}

// The dot counts only when it lies inside the name part. "x.txt" gives 2, "a.b/c" gives 0, and 0
// always means the name has no extension.
size_t extensionStart(const std::string& path) {
  size_t name = nameStart(path);
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < name) return 0;
  return dot + 1;
}

bool isAbsolutePath(const std::string& path) {
  // A drive prefix alone makes a path absolute here, so "C:x" is taken as absolute too.
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

// The separator follows the folder's own style: a backslash only when the folder uses backslashes
// and no slashes. "C:\d" plus "a" gives "C:\d\a", "/home" plus "a" gives "/home/a", and an empty
// folder leaves the name as it is.
std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + (folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos ? "\\" : "/") + name;
}

bool isRoot(const std::string& folder) {
  // The roots are "/", "\", and a drive with at most one separator: "C:", "C:\" or "C:/".
  return folder == "/" || folder == "\\" || (folder.size() <= 3 && folder.size() >= 2 && folder[1] == ':');
}

// Trailing separators are removed (never the first character) before cutting at the last one. "/a"
// gives "/" and "C:\a" gives "C:\", each keeping the root's separator. A bare "a" comes back
// unchanged, which is how callers climbing a chain know to stop.
std::string parentOf(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  size_t cut = folder.find_last_of("/\\");
  if (cut == std::string::npos) return folder;
  if (cut == 0) return folder.substr(0, 1);
  if (cut == 2 && folder[1] == ':') return folder.substr(0, 3);
  return folder.substr(0, cut);
}

namespace {

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Only the folder part is checked; the file itself may be missing. The substring drops the
// separator: "dir/a.txt" checks "dir". Both "/a.txt" and "C:\a.txt" leave a root, which is taken
// to exist.
bool folderExists(const std::string& path) {
  size_t name = nameStart(path);
  if (name == 0) return true;  // the current folder
  std::string folder = path.substr(0, name - 1);
  if (folder.empty() || (folder.size() == 2 && folder[1] == ':')) return true;  // a root
  DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

const char* dialogTitle(const OPENFILENAMEA& ofn, FileDialogKind kind) {
  if (ofn.lpstrTitle && *ofn.lpstrTitle) return ofn.lpstrTitle;
  return kind == FileDialogKind::open ? "Open" : "Save As";
}

// A '|' separates the names of one answer, and empty pieces are skipped. "a||b|" gives {"a", "b"},
// and an empty answer gives no names at all.
std::vector<std::string> splitAnswer(const std::string& answer) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start <= answer.size()) {
    size_t bar = answer.find('|', start);
    if (bar == std::string::npos) bar = answer.size();
    if (bar > start) paths.push_back(answer.substr(start, bar - start));
    start = bar + 1;
  }
  return paths;
}

// The chosen name(s) in lpstrFile: one full path; or, for several files,
// the folder then each name, NUL-separated and ending with two NULs
// (space-separated without OFN_EXPLORER).
std::string resultText(const OPENFILENAMEA& ofn, const std::vector<std::string>& paths) {
  if (paths.size() == 1) return paths[0];
  size_t folderEnd = nameStart(paths[0]);
  // refusal has already made every path share the first one's folder, so one folderEnd serves all
  // of them. With OFN_EXPLORER, {"C:\d\a.txt", "C:\d\b.txt"} gives "C:\d", NUL, "a.txt", NUL,
  // "b.txt", NUL; the NUL deliverFiles copies in addition makes the closing pair.
  std::string result = paths[0].substr(0, folderEnd > 0 ? folderEnd - 1 : 0);
  char separator = (ofn.Flags & OFN_EXPLORER) ? '\0' : ' ';
  for (const std::string& path : paths) {
    result += separator;
    result += path.substr(folderEnd);
  }
  result += '\0';
  return result;
}

// The filter whose patterns match the chosen name, so that nFilterIndex
// says which file type the person was looking at; 0 when none does.
DWORD matchingFilter(const OPENFILENAMEA& ofn, const std::string& path) {
  std::string name = path.substr(nameStart(path));
  std::vector<FileType> types = fileTypes(ofn);
  for (size_t i = 0; i < types.size(); ++i)
    if (matchesPatterns(types[i].patterns, name)) return static_cast<DWORD>(i + 1);
  return 0;
}

bool ask(HWND owner, const std::string& question, const char* caption) {
  // MB_DEFBUTTON2 makes No the default button, so pressing Return declines.
  return MessageBoxA(owner, question.c_str(), caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

std::string completeName(const OPENFILENAMEA& ofn, const std::string& folder, std::string path) {
  // Relative names are joined to `folder`. The default extension is added only when the name has
  // none and does not end with a dot: with "txt", "notes" becomes "notes.txt", while "notes." and
  // "notes.md" stay as they are.
  if (!isAbsolutePath(path) && !folder.empty()) path = joinPath(folder, path);
  if (ofn.lpstrDefExt && *ofn.lpstrDefExt && extensionStart(path) == 0 && !path.empty() && path.back() != '.')
    path += std::string(".") + ofn.lpstrDefExt;
  return path;
}

std::vector<FileType> fileTypes(const OPENFILENAMEA& ofn) {
  std::vector<FileType> types;
  if (!ofn.lpstrFilter) return types;
  // lpstrFilter holds pairs of NUL-terminated strings, description then patterns, and ends with an
  // empty string. For example, "Text", "*.txt", "All", "*.*" gives two types.
  for (const char* p = ofn.lpstrFilter; *p;) {
    FileType type{p, ""};
    p += strlen(p) + 1;
    type.patterns = p;
    p += strlen(p) + 1;
    types.push_back(std::move(type));
    // A list that ends right after a description reads its terminator as an empty pattern;
    // stopping there keeps the loop from stepping past the end.
    if (types.back().patterns.empty()) break;  // a filter without its pattern ends there
  }
  return types;
}

CustomFilter customFilter(const OPENFILENAMEA& ofn) {
  CustomFilter custom;
  if (!ofn.lpstrCustomFilter || ofn.nMaxCustFilter == 0) return custom;
  const char* buffer = ofn.lpstrCustomFilter;
  const size_t size = ofn.nMaxCustFilter;
  // Both reads are bounded by nMaxCustFilter, so a buffer without a NUL is not read beyond its
  // size. The pattern is read only when there is room after the description's NUL.
  const size_t first = strnlen(buffer, size);
  custom.description.assign(buffer, first);
  if (first + 1 < size) custom.patterns.assign(buffer + first + 1, strnlen(buffer + first + 1, size - first - 1));
  return custom;
}

void keepCustomFilter(OPENFILENAMEA& ofn, const std::string& patterns) {
  const CustomFilter custom = customFilter(ofn);
  if (custom.description.empty()) return;
  // The new pattern goes in place, after the description and its NUL. Description "Mine" with
  // pattern "*.log" needs 4 + 1 + 5 + 1 = 11 characters.
  const size_t needed = custom.description.size() + 1 + patterns.size() + 1;
  if (needed > ofn.nMaxCustFilter) return;  // the old pattern stays rather than a cut one
  memcpy(ofn.lpstrCustomFilter + custom.description.size() + 1, patterns.c_str(), patterns.size() + 1);
}

// Patterns are separated by ';' with leading spaces dropped, so "*.txt; *.md" matches "a.md".
// Empty pieces are skipped.
bool matchesPatterns(const std::string& patterns, const std::string& name) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t semi = patterns.find(';', start);
    if (semi == std::string::npos) semi = patterns.size();
    std::string pattern = patterns.substr(start, semi - start);
    pattern.erase(0, pattern.find_first_not_of(' '));
    if (!pattern.empty() && matchesWildcard(pattern, name)) return true;
    start = semi + 1;
  }
  return false;
}

// The result is nullopt to accept, an empty string for a refusal the person chose by answering No
// (there is nothing to tell), or else the message to show. The count and same-folder checks come
// first and hold even under OFN_NOVALIDATE.
std::optional<std::string> refusal(const OPENFILENAMEA& ofn, FileDialogKind kind,
                                   const std::vector<std::string>& paths, HWND questionOwner) {
  if (paths.size() > 1 && !(ofn.Flags & OFN_ALLOWMULTISELECT)) return std::string("One file only.");
  for (const std::string& path : paths) {
    // The folder parts are compared with their trailing separators included, against the first
    // path's.
    if (paths.size() > 1 && path.substr(0, nameStart(path)) != paths[0].substr(0, nameStart(paths[0])))
      return std::string("The files are in different folders.");
    if (ofn.Flags & OFN_NOVALIDATE) continue;
    // Either flag requires the name's folder to exist.
    if ((ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folderExists(path))
      return path + "\nPath does not exist.\nPlease verify the correct path was given.";
    if (kind == FileDialogKind::open && (ofn.Flags & OFN_FILEMUSTEXIST) && !exists(path))
      return path + "\nFile not found.\nPlease verify the correct file name was given.";
    if (kind == FileDialogKind::open && (ofn.Flags & OFN_CREATEPROMPT) && !exists(path) &&
        !ask(questionOwner, path + "\nThis file does not exist.\nDo you want to create it?", dialogTitle(ofn, kind)))
      return std::string();
    if (kind == FileDialogKind::save && (ofn.Flags & OFN_OVERWRITEPROMPT) && exists(path) &&
        !ask(questionOwner, path.substr(nameStart(path)) + " already exists.\nDo you want to replace it?",
             "Confirm Save As"))
      return std::string();
    if (kind == FileDialogKind::save && (ofn.Flags & OFN_CREATEPROMPT) && !exists(path) &&
        !ask(questionOwner, path + "\nThis file does not exist.\nDo you want to create it?", dialogTitle(ofn, kind)))
      return std::string();
  }
  return std::nullopt;
}

BOOL deliverFiles(OPENFILENAMEA& ofn, const std::vector<std::string>& paths) {
  std::string text = resultText(ofn, paths);
  size_t needed = text.size() + 1;
  // `needed` counts the NUL copied after the text. For several files the text already ends in one
  // NUL, so the result ends in two.
  if (needed > ofn.nMaxFile) {
    // The documented answer: the size needed, in the buffer's first two bytes.
    if (ofn.nMaxFile >= 2) {
      // The needed size is clamped to 0xFFFF because it must fit in a WORD, and it is copied as
      // raw bytes into the start of the buffer.
      WORD size = (WORD)std::min<size_t>(needed, 0xFFFF);
      memcpy(ofn.lpstrFile, &size, sizeof size);
    }
    setExtendedError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  memcpy(ofn.lpstrFile, text.c_str(), needed);
  const std::string& first = paths[0];
  // For several files, nameStart of the first path equals the folder's length plus one, which in
  // the result text is where the first name starts, after its NUL or space.
  ofn.nFileOffset = (WORD)nameStart(first);  // the first name, also in a multiple selection
  ofn.nFileExtension = (WORD)(paths.size() == 1 ? extensionStart(first) : 0);
  // The flag is cleared first and then set only for a single name whose extension is missing or
  // differs from lpstrDefExt, ignoring case; "a.TXT" against "txt" does not set it.
  ofn.Flags &= ~(DWORD)OFN_EXTENSIONDIFFERENT;
  if (ofn.lpstrDefExt && *ofn.lpstrDefExt && paths.size() == 1) {
    size_t ext = extensionStart(first);
    if (ext == 0 || lstrcmpiA(first.c_str() + ext, ofn.lpstrDefExt) != 0) ofn.Flags |= OFN_EXTENSIONDIFFERENT;
  }
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0)
    lstrcpynA(ofn.lpstrFileTitle, first.c_str() + nameStart(first), (int)ofn.nMaxFileTitle);
  // When no filter matches the name, nFilterIndex keeps the caller's value.
  if (DWORD filter = matchingFilter(ofn, first)) ofn.nFilterIndex = filter;
  setExtendedError(0);
  return TRUE;
}

namespace {

// Scripted answers are taken one by one until one is accepted. An empty or refused answer is like
// the dialog staying open, and the next answer is tried.
BOOL answerFileDialog(OPENFILENAMEA& ofn, FileDialogKind kind) {
  script::announce(std::string("[file dialog] ") + dialogTitle(ofn, kind));
  std::string folder = ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "";
  for (;;) {
    std::optional<std::string> answer = fileAnswers().next();
    // Running out of answers counts as a cancel, just like "cancel": FALSE with extended error 0.
    if (!answer || *answer == kCancel) {
      script::announce("  cancelled");
      setExtendedError(0);
      return FALSE;
    }
    std::vector<std::string> paths;
    for (const std::string& p : splitAnswer(*answer)) paths.push_back(completeName(ofn, folder, p));
    if (paths.empty()) continue;  // an empty name: the dialog stays
    if (std::optional<std::string> why = refusal(ofn, kind, paths, ofn.hwndOwner)) {
      if (!why->empty()) script::announce("  refused: " + *why);
      continue;
    }
    script::announce("  chose " + *answer);
    ofn.Flags &= ~(DWORD)OFN_READONLY;  // the read-only box is left clear
    // deliverFiles has already set FNERR_BUFFERTOOSMALL when the names do not fit.
    if (!deliverFiles(ofn, paths)) return FALSE;
    // The pattern of the file type the chosen name is of (or the custom one's).
    std::vector<FileType> types = fileTypes(ofn);
    // Index 0 (no type matched, or the custom filter) leaves the custom filter as it was.
    // Otherwise keepCustomFilter copies the matched type's patterns into it, when the caller keeps
    // one.
    if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= types.size())
      keepCustomFilter(ofn, types[ofn.nFilterIndex - 1].patterns);
    return TRUE;
  }
}

// The checks run in order: null record, record size (the current size or the version-400 one),
// then the file buffer. Only after all three pass is the shown or the scripted path chosen.
BOOL runFileDialog(LPOPENFILENAMEA ofn, FileDialogKind kind) {
  if (!ofn) {
    setExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (!checkStructSize(ofn->lStructSize, sizeof(OPENFILENAMEA), OPENFILENAME_SIZE_VERSION_400A)) return FALSE;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    setExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (showsDialog(fileAnswers())) return showFileDialog(*ofn, kind);
  return answerFileDialog(*ofn, kind);
}

}  // namespace
}  // namespace win32::comdlg

extern "C" BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn) {
  return win32::comdlg::runFileDialog(lpofn, win32::comdlg::FileDialogKind::open);
}

extern "C" BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA lpofn) {
  return win32::comdlg::runFileDialog(lpofn, win32::comdlg::FileDialogKind::save);
}

// The name part of a path: 0 with the title in Buf, or the size needed
// (terminating NUL included) when Buf is too small; -1 for a bad name.
extern "C" short WINAPI GetFileTitleA(LPCSTR lpszFile, LPSTR Buf, WORD cchSize) {
  // -1 is returned for a null or empty name, a path ending in a separator (empty title) or a title
  // with a wildcard. With "C:\d\a.txt" and cchSize 5, the result is 6, the size needed with its
  // NUL.
  if (!lpszFile || !*lpszFile) return -1;
  std::string path = lpszFile;
  std::string title = path.substr(win32::comdlg::nameStart(path));
  if (title.empty() || title.find_first_of("*?") != std::string::npos) return -1;
  if (!Buf || cchSize < title.size() + 1) return (short)(title.size() + 1);
  memcpy(Buf, title.c_str(), title.size() + 1);
  return 0;
}
