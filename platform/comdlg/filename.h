// What the Open and Save As dialogs do to a chosen name, whoever chose it
// (a person in the shown dialog or the answer script): completing it,
// checking it as the dialog checks a typed name, and writing it back into
// the caller's OPENFILENAMEA in the documented form.
#pragma once

#include <commdlg.h>

#include <optional>
#include <string>
#include <vector>

namespace win32::comdlg {

enum class FileDialogKind { open, save };

size_t nameStart(const std::string& path);
// The offset of the extension (after the dot) in `path`, 0 when the name has none.
size_t extensionStart(const std::string& path);
bool isAbsolutePath(const std::string& path);
// `folder` and `name` with one separator between them.
std::string joinPath(const std::string& folder, const std::string& name);
// Whether `folder` is a root ("/" or a drive's "D:\"); the folder above
// `folder` (a root is its own).
bool isRoot(const std::string& folder);
std::string parentOf(std::string folder);

// A typed name made whole: relative names are in `folder` (none: as they
// stand); a name without extension gets the default one.
std::string completeName(const OPENFILENAMEA& ofn, const std::string& folder, std::string path);

// Why the dialog refuses `paths` (the text a person is shown), or nullopt
// when they pass. Asks the overwrite and create questions where the flags
// say so (a "No" is a refusal with an empty text).
std::optional<std::string> refusal(const OPENFILENAMEA& ofn, FileDialogKind kind,
                                   const std::vector<std::string>& paths, HWND questionOwner);

// Writes the choice into the record. FALSE with FNERR_BUFFERTOOSMALL (and
// the size needed in the buffer's first two bytes) when it does not fit.
BOOL deliverFiles(OPENFILENAMEA& ofn, const std::vector<std::string>& paths);

// The file types of the record's filter: description and patterns.
struct FileType {
  std::string description;
  std::string patterns;  // "*.txt;*.log"
};
std::vector<FileType> fileTypes(const OPENFILENAMEA& ofn);
// Whether `name` matches one of the ';'-separated `patterns`.
bool matchesPatterns(const std::string& patterns, const std::string& name);

// The caller's custom filter (lpstrCustomFilter): a description and the
// pattern last used, each empty when missing.
struct CustomFilter {
  std::string description;
  std::string patterns;
};
CustomFilter customFilter(const OPENFILENAMEA& ofn);
// Keeps `patterns` as the custom filter's pattern, when the caller has a
// custom filter with a description and the buffer holds both.
void keepCustomFilter(OPENFILENAMEA& ofn, const std::string& patterns);

// The shown dialog (filedialog_window.cpp): TRUE when a choice was delivered.
BOOL showFileDialog(OPENFILENAMEA& ofn, FileDialogKind kind);

}  // namespace win32::comdlg
