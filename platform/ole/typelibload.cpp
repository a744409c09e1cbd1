// Loading, creating and registering type libraries. Registration keeps
// Windows' keys under HKEY_CLASSES_ROOT: "TypeLib\{libid}\<major>.<minor>"
// (hexadecimal) with the library's description as its default value,
// "<lcid>\win32" or "win64" naming the file, "FLAGS" and "HELPDIR".
#include <internal/kernel/hostpath.h>
#include <winreg.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "typelibobjects.h"

using namespace oleaut::tlb;

namespace {

// Encodes each UTF-16 unit on its own as one to three UTF-8 bytes, and a null pointer gives "".
// For example, U+00E9 is below 0x800, so it becomes 0xC3 0xA9: 0xC0 | (0xE9 >> 6) and 0x80 | (0xE9
// & 0x3F).
std::string utf8(LPCOLESTR text) {
  std::string out;
  for (; text && *text; ++text) {
    const char32_t c = *text;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Widens each byte to one unit without decoding. It is used to hand a host path back to
// RegisterTypeLib as OLE text.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// StringFromGUID2 writes the braced form, which is 38 characters plus the terminator, so 40 units
// hold it. The registry key names use this same spelling.
std::string guidText(REFGUID guid) {
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return utf8(text);
}

// Every syskind other than SYS_WIN64 is registered and unregistered under "win32".
const char* platformKey(SYSKIND syskind) { return syskind == SYS_WIN64 ? "win64" : "win32"; }

// A registry key closed when it goes out of scope.
class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  // Read access is enough here, because a Key opened this way is only used to enumerate subkeys
  // and read default values.
  bool open(HKEY parent, const std::string& path) { return RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key_) == ERROR_SUCCESS; }
  bool create(HKEY parent, const std::string& path) { return RegCreateKeyA(parent, path.c_str(), &key_) == ERROR_SUCCESS; }
  // Writes the key's unnamed value as REG_SZ, and the size given includes the terminating zero.
  bool setDefault(const std::string& text) {
    return RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
  }
  // Reads the default value of subKey, which is a path relative to this key and may be several
  // levels deep. Any failure gives "", including a value that does not fit in 1024 bytes.
  std::string defaultText(const char* subKey) const {
    char buffer[1024];
    LONG size = sizeof buffer;
    return RegQueryValueA(key_, subKey, buffer, &size) == ERROR_SUCCESS ? std::string(buffer) : std::string();
  }
  // Walks indexes from 0 until RegEnumKeyA stops succeeding, so an error partway through just
  // shortens the list.
  std::vector<std::string> subkeys() const {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(key_, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.emplace_back(name);
    return names;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Returns false only when the file cannot be opened or a read fails hard. An empty file succeeds
// with no bytes.
bool readHostFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

namespace oleaut::tlb {

// Only the final file name is compared, case-insensitively and character by character, so the
// directory does not matter. "lib/StdOle2.TLB" matches, while "stdole32.tlb" already fails the
// length check.
bool isStdOleFile(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  static const char kName[] = "stdole2.tlb";
  // sizeof counts the array's terminator, so the -1 gives the 11 characters of the name.
  if (name.size() != sizeof kName - 1) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) return false;
  return true;
}

// Only a file that cannot be read falls back to the built-in library. A file that is read but
// rejected by readFile returns readFile's error, even when it is named stdole2.tlb.
HRESULT loadFile(const std::string& path, REGKIND regkind, ITypeLib** pptlib) {
  *pptlib = nullptr;
  std::vector<uint8_t> bytes;
  if (!readHostFile(path, &bytes)) {
    // The system's own library is always there (and always registered).
    if (!isStdOleFile(path)) return TYPE_E_CANTLOADLIBRARY;
    *pptlib = newStdOleLibrary();
    return S_OK;
  }
  Library library;
  if (const HRESULT hr = readFile(bytes, &library); FAILED(hr)) return hr;
  std::error_code ignored;
  // The object keeps the absolute path, so importedLibrary later resolves relative import names
  // against this library's own directory.
  const std::string full = std::filesystem::absolute(path, ignored).string();
  auto* object = new LibraryObject(std::move(library), full, false);
  // Registration goes through the public RegisterTypeLib. If it fails, the new object is released
  // and *pptlib stays null.
  if (regkind != REGKIND_NONE) {
    std::error_code ignored;
    const std::string full = std::filesystem::absolute(path, ignored).string();
    const std::u16string fullWide = wide(full);
    if (const HRESULT hr = RegisterTypeLib(object, reinterpret_cast<LPCOLESTR>(fullWide.c_str()), nullptr); FAILED(hr)) {
      object->Release();
      return hr;
    }
  }
  *pptlib = object;
  return S_OK;
}

// Among this libid's version keys, picks the one with the requested major version and the highest
// minor that is not below wVerMinor. With keys "1.0", "1.2" and "1.a" and a request for 1.1, it
// picks "1.a" (minor 10).
std::string registeredFile(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid) {
  Key library;
  if (!library.open(HKEY_CLASSES_ROOT, "TypeLib\\" + guidText(rguid))) return std::string();
  std::string best;
  unsigned bestMinor = 0;
  for (const std::string& version : library.subkeys()) {
    unsigned major = 0, minor = 0;
    char end = 0;
    // Exactly two conversions are required, so a key with trailing text such as "1.2-old" is
    // skipped, because %c makes the count 3.
    if (std::sscanf(version.c_str(), "%x.%x%c", &major, &minor, &end) != 2) continue;
    if (major != wVerMajor || minor < wVerMinor || (!best.empty() && minor <= bestMinor)) continue;
    best = version;
    bestMinor = minor;
  }
  if (best.empty()) return std::string();
  // Locales are tried in this order: the exact lcid, its low ten bits, then neutral "0". For 0x409
  // that is "409", "9", "0".
  char locales[3][16];
  std::snprintf(locales[0], sizeof locales[0], "%x", static_cast<unsigned>(lcid));
  std::snprintf(locales[1], sizeof locales[1], "%x", static_cast<unsigned>(lcid & 0x3FF));
  std::snprintf(locales[2], sizeof locales[2], "0");
  for (const char* locale : locales) {
    // Within each locale a win64 entry is preferred over win32, and the first non-empty path wins.
    for (const char* platform : {"win64", "win32"}) {
      const std::string path = library.defaultText((best + "\\" + locale + "\\" + platform).c_str());
      if (!path.empty()) return path;
    }
  }
  return std::string();
}

}  // namespace oleaut::tlb

// A null file name or out pointer returns E_INVALIDARG without writing *pptlib. The name is
// converted to UTF-8 and mapped to host spelling before loading.
WINOLEAUTAPI LoadTypeLibEx(LPCOLESTR szFile, REGKIND regkind, ITypeLib** pptlib) {
  if (!szFile || !pptlib) return E_INVALIDARG;
  return loadFile(win32::resolveHostPath(utf8(szFile)), regkind, pptlib);
}

// REGKIND_DEFAULT is not REGKIND_NONE, so loadFile also registers a library loaded this way.
WINOLEAUTAPI LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) { return LoadTypeLibEx(szFile, REGKIND_DEFAULT, pptlib); }

// A registered file always wins, even for stdole. The built-in library answers only for exactly
// version 2.0 when nothing is registered. The registered path is loaded without registering it
// again.
WINOLEAUTAPI LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  const std::string path = registeredFile(rguid, wVerMajor, wVerMinor, lcid);
  if (!path.empty()) return loadFile(win32::resolveHostPath(path), REGKIND_NONE, pptlib);
  // The OLE Automation library counts as registered everywhere.
  if (rguid == kStdOleLibId && wVerMajor == 2 && wVerMinor == 0) return *pptlib = newStdOleLibrary(), S_OK;
  return TYPE_E_LIBNOTREGISTERED;
}

// The attributes are copied and released before any registry work, so no later return needs to
// free them. The description is the doc string when there is one, otherwise the library's name.
WINOLEAUTAPI RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir) {
  if (!ptlib || !szFullPath) return E_INVALIDARG;
  TLIBATTR* attr = nullptr;
  if (FAILED(ptlib->GetLibAttr(&attr))) return TYPE_E_INVALIDSTATE;
  const TLIBATTR a = *attr;
  ptlib->ReleaseTLibAttr(attr);
  BSTR name = nullptr, doc = nullptr;
  // The result is not checked. Both BSTRs start null, and SysFreeString of null does nothing.
  ptlib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
  const std::string description = narrow(fromOle(doc ? doc : name));
  SysFreeString(name);
  SysFreeString(doc);

  char version[32], locale[16];
  std::snprintf(version, sizeof version, "%x.%x", a.wMajorVerNum, a.wMinorVerNum);
  std::snprintf(locale, sizeof locale, "%x", static_cast<unsigned>(a.lcid));
  const std::string base = "TypeLib\\" + guidText(a.guid) + "\\" + version;
  const std::string file = utf8(szFullPath);
  // With no help directory given, the directory of the library file is recorded.
  std::string helpDir = szHelpDir ? utf8(szHelpDir) : std::filesystem::path(file).parent_path().string();
  Key versionKey, fileKey, flagsKey, helpKey;
  // The || chain stops at the first failure and returns TYPE_E_REGISTRYACCESS. Keys written before
  // that point stay in the registry.
  if (!versionKey.create(HKEY_CLASSES_ROOT, base) || !versionKey.setDefault(description) ||
      !fileKey.create(versionKey.get(), std::string(locale) + "\\" + platformKey(a.syskind)) || !fileKey.setDefault(file) ||
      !flagsKey.create(versionKey.get(), "FLAGS") || !flagsKey.setDefault(std::to_string(a.wLibFlags)) ||
      !helpKey.create(versionKey.get(), "HELPDIR") || !helpKey.setDefault(helpDir))
    return TYPE_E_REGISTRYACCESS;
  return S_OK;
}

// The version and locale are formatted exactly as RegisterTypeLib does, so version 1.10 names the
// key "1.a". Only the version key's existence is checked; results of the individual deletions are
// not.
WINOLEAUTAPI UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind) {
  char version[32], locale[16];
  std::snprintf(version, sizeof version, "%x.%x", wVerMajor, wVerMinor);
  std::snprintf(locale, sizeof locale, "%x", static_cast<unsigned>(lcid));
  const std::string library = "TypeLib\\" + guidText(libID);
  const std::string base = library + "\\" + version;
  Key check;
  if (!check.open(HKEY_CLASSES_ROOT, base)) return TYPE_E_REGISTRYACCESS;
  // Deepest keys first; the version and library keys go when nothing else
  // is left under them.
  for (const std::string& path : {base + "\\" + locale + "\\" + platformKey(syskind), base + "\\" + locale,
                                   base + "\\FLAGS", base + "\\HELPDIR", base, library})
    RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  return S_OK;
}

// Nothing is written to disk until SaveAllChanges. Because the object is writable, it answers
// ICreateTypeLib2, and its dual interfaces keep showing as interfaces.
WINOLEAUTAPI CreateTypeLib2(SYSKIND syskind, LPCOLESTR szFile, ICreateTypeLib2** ppctlib) {
  if (!szFile || !ppctlib) return E_INVALIDARG;
  Library library;
  library.syskind = syskind;
  *ppctlib = new LibraryObject(std::move(library), win32::resolveHostPath(utf8(szFile)), true);
  return S_OK;
}
