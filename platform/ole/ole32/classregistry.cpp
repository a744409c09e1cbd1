// The class registry: the keys of HKEY_CLASSES_ROOT in the layer's registry
// (CLSID\{...}\InprocServer32, LocalServer32, ProgID; <ProgID>\CLSID), the
// ProgID look-ups over them, the one-time take-over of the older class file,
// and the classes of the layer's own system libraries, known without a key.
#include <activscp.h>
#include <objbase.h>

#include <dlfcn.h>
#include <winreg.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "classregistry.h"

namespace {

const char kProgIdKey[] = "ProgID";
const char kServerKey[] = "InprocServer32";

// Classes that Windows registers when it is installed, served here by the
// layer's libraries of the same file names. They need no registration step
// (a fresh machine has an empty registry file, yet hosts ask for "JScript"
// by its ProgID); an entry of the registry file for the class wins.
struct SystemClass {
  const CLSID* clsid;
  const char* progId;
  const char* library;  // in the layer's system directory
};
constexpr SystemClass kSystemClasses[] = {
    {&CLSID_JScript, "JScript", "JSCRIPT.DLL"},
};

// The directory of this library: the layer's system libraries are built and
// installed beside it, as Windows keeps its own in one system directory.
const std::string& systemDirectory() {
  static const std::string directory = [] {
    Dl_info info{};
    char resolved[PATH_MAX];
    if (!dladdr(reinterpret_cast<void*>(&ole32::serverLibrary), &info) || !info.dli_fname ||
        !realpath(info.dli_fname, resolved))
      return std::string();
    return std::filesystem::path(resolved).parent_path().string();
  }();
  return directory;
}

// The full path of a system class's library; "" when it is not installed,
// and then the class is not registered either.
std::string systemLibraryPath(const SystemClass& entry) {
  if (systemDirectory().empty()) return {};
  std::string path = systemDirectory() + "/" + entry.library;
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

const SystemClass* systemClass(REFCLSID clsid) {
  for (const SystemClass& entry : kSystemClasses)
    if (*entry.clsid == clsid && !systemLibraryPath(entry).empty()) return &entry;
  return nullptr;
}

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The ProgID as narrow text; false when it holds a character beyond ASCII
// (no registered name can match it).
bool narrowName(LPCOLESTR wide, std::string* out) {
  out->clear();
  for (; *wide; ++wide) {
    if (*wide >= 0x80) return false;
    *out += static_cast<char>(*wide);
  }
  return true;
}

// The file of classes registered before COM read the registry: the file
// $KY_COM_REGISTRY names, else COMCLASSES.INI in the user's configuration
// directory. Its entries are taken over into the registry once.
std::string legacyClassFile() {
  if (const char* path = std::getenv("KY_COM_REGISTRY"); path && *path) return path;
  std::string config;
  // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    config = std::string(home && *home ? home : "/") + "/.config";
  }
  return config + "/ky/COMCLASSES.INI";
}

std::string profileValue(const std::string& file, const std::string& section, const char* key) {
  std::vector<char> buffer(4096);
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key, "", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 1 < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> sectionNames(const std::string& file) {
  std::vector<char> buffer(8192);
  DWORD n = 0;
  for (;;) {
    n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 2 < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::string> names;
  for (const char* p = buffer.data(); *p; p += names.back().size() + 1) names.emplace_back(p);
  return names;
}

// The default value of a key of HKEY_CLASSES_ROOT; "" when it is missing.
std::string classValue(const std::string& subKey) {
  std::vector<char> buffer(1024);
  for (;;) {
    LONG size = static_cast<LONG>(buffer.size());
    const LSTATUS status = RegQueryValueA(HKEY_CLASSES_ROOT, subKey.c_str(), buffer.data(), &size);
    if (status == ERROR_MORE_DATA) {
      buffer.resize(static_cast<size_t>(size) + 1);
      continue;
    }
    if (status != ERROR_SUCCESS || size <= 0) return {};
    return std::string(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(size)));
  }
}

bool setClassValue(const std::string& subKey, const std::string& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, subKey.c_str(), REG_SZ, value.c_str(), 0) == ERROR_SUCCESS;
}

// Removes a key with all its subkeys; true when it is gone.
bool deleteTree(HKEY parent, const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, subKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return true;
  char name[256];
  bool ok = true;
  // Always the first child: each one is gone when the next is asked for.
  while (ok && RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS) ok = deleteTree(key, name);
  RegCloseKey(key);
  return ok && RegDeleteKeyA(parent, subKey.c_str()) == ERROR_SUCCESS;
}

std::string classKey(REFCLSID clsid) { return "CLSID\\" + ole32::guidText(clsid); }

// Writes the class anew: no value of an older registration stays, and a
// ProgID the class held before no longer names it.
HRESULT writeClass(REFCLSID clsid, const char* progId, const char* serverKind, const std::string& server) {
  const std::string key = classKey(clsid);
  const std::string oldProgId = classValue(key + "\\ProgID");
  if (!oldProgId.empty() && classValue(oldProgId + "\\CLSID") == ole32::guidText(clsid) &&
      !deleteTree(HKEY_CLASSES_ROOT, oldProgId))
    return REGDB_E_WRITEREGDB;
  if (!deleteTree(HKEY_CLASSES_ROOT, key)) return REGDB_E_WRITEREGDB;
  const std::string text = ole32::guidText(clsid);
  bool ok = setClassValue(key + "\\" + serverKind, server);
  if (ok && progId && *progId) {
    ok = setClassValue(key, progId) && setClassValue(key + "\\ProgID", progId) &&
         setClassValue(progId, progId) && setClassValue(std::string(progId) + "\\CLSID", text);
  }
  return ok ? S_OK : REGDB_E_WRITEREGDB;
}

// Takes the classes of an older class file over into the registry (a class
// the registry already knows keeps its registration), then renames the file
// so that it is taken over once; a failed write leaves it for the next try.
void takeOverClassFile() {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string file = legacyClassFile();
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;
  bool ok = true;
  for (const std::string& section : sectionNames(file)) {
    CLSID clsid{};
    const std::u16string wide(section.begin(), section.end());
    if (FAILED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid))) continue;
    const std::string library = profileValue(file, section, kServerKey);
    if (library.empty() || !classValue(classKey(clsid) + "\\" + kServerKey).empty()) continue;
    const std::string progId = profileValue(file, section, kProgIdKey);
    ok = SUCCEEDED(writeClass(clsid, progId.c_str(), kServerKey, library)) && ok;
  }
  if (ok) std::filesystem::rename(file, file + ".imported", error);
}

}  // namespace

std::string ole32::guidText(REFGUID guid) {
  OLECHAR wide[40];
  StringFromGUID2(guid, wide, 40);
  std::string text;
  for (int i = 0; wide[i]; ++i) text += static_cast<char>(wide[i]);
  return text;
}

std::string ole32::serverLibrary(REFCLSID clsid) {
  takeOverClassFile();
  std::string registered = classValue(classKey(clsid) + "\\" + kServerKey);
  if (!registered.empty()) return registered;
  const SystemClass* system = systemClass(clsid);
  return system ? systemLibraryPath(*system) : std::string();
}

std::string ole32::localServer(REFCLSID clsid) {
  takeOverClassFile();
  return classValue(classKey(clsid) + "\\LocalServer32");
}

extern "C" HRESULT CoRegisterInprocServerA(REFCLSID rclsid, LPCSTR pszProgID, LPCSTR pszLibrary) {
  if (!pszLibrary || !*pszLibrary) return E_INVALIDARG;
  takeOverClassFile();
  return writeClass(rclsid, pszProgID, kServerKey, pszLibrary);
}

extern "C" HRESULT CoUnregisterInprocServer(REFCLSID rclsid) {
  takeOverClassFile();
  const std::string key = classKey(rclsid);
  if (classValue(key + "\\" + kServerKey).empty()) return S_FALSE;
  const std::string progId = classValue(key + "\\ProgID");
  bool ok = true;
  if (!progId.empty() && classValue(progId + "\\CLSID") == ole32::guidText(rclsid))
    ok = deleteTree(HKEY_CLASSES_ROOT, progId);
  return ok && deleteTree(HKEY_CLASSES_ROOT, key) ? S_OK : REGDB_E_WRITEREGDB;
}

extern "C" HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpclsid) return E_INVALIDARG;
  if (!lpszProgID || !*lpszProgID) return CO_E_CLASSSTRING;
  if (lpszProgID[0] == '{') return CLSIDFromString(lpszProgID, lpclsid);
  std::string wanted;
  if (!narrowName(lpszProgID, &wanted) || wanted.find('\\') != std::string::npos) return REGDB_E_CLASSNOTREG;
  takeOverClassFile();
  const std::string registered = classValue(wanted + "\\CLSID");
  if (!registered.empty()) {
    const std::u16string wide(registered.begin(), registered.end());
    if (SUCCEEDED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.c_str()), lpclsid))) return S_OK;
  }
  for (const SystemClass& entry : kSystemClasses) {
    if (!equalsIgnoringAsciiCase(entry.progId, wanted) || !systemClass(*entry.clsid)) continue;
    *lpclsid = *entry.clsid;
    return S_OK;
  }
  return REGDB_E_CLASSNOTREG;
}

extern "C" HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  takeOverClassFile();
  std::string progId = classValue(classKey(clsid) + "\\ProgID");
  if (progId.empty()) {
    const SystemClass* system = systemClass(clsid);
    if (!system) return REGDB_E_CLASSNOTREG;
    progId = system->progId;
  }
  auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((progId.size() + 1) * sizeof(OLECHAR)));
  if (!text) return E_OUTOFMEMORY;
  for (size_t i = 0; i <= progId.size(); ++i) text[i] = static_cast<unsigned char>(progId.c_str()[i]);
  *lplpszProgID = text;
  return S_OK;
}
