// The Explorer layout's view of a folder (filedialog_window.cpp): a list
// view of its subfolders and files with their icons, shown as a list or
// with details; the "Look in" combo of the folder chain; new folders.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace win32::comdlg {

struct ListedItem {
  std::string name;
  bool folder = false;
};

// Shows `folders` then `files` of `folder` in the list view.
void fillFolderView(HWND list, const std::string& folder, const std::vector<std::string>& folders,
                    const std::vector<std::string>& files);
// The selected items, in list order.
std::vector<ListedItem> pickedItems(HWND list);
// Switches the view between the list and the details (name, size, type).
void toggleDetails(HWND list);

// The roots the layer has (the file system's and each mapped drive's) with
// the chain from its root down to `folder` under the root it lies on, each
// folder indented by its depth; `folder` is selected. The path of each entry.
std::vector<std::string> fillLookIn(HWND combo, const std::string& folder);

// Makes "New Folder" (or "New Folder (2)" ...) in `folder`; its name, or
// nullopt with the last error set.
std::optional<std::string> makeNewFolder(const std::string& folder);

}  // namespace win32::comdlg
