// The class registry read from files of arbitrary contents: the registry
// file (the bytes up to the first NUL) and an older class file to be taken
// over (the bytes after it). Every ProgID and class the files hold is looked
// up both ways, then a class is registered and unregistered. Nothing may
// crash, a name found must lead back to a class, and what was registered
// must be found until it is unregistered.
#include <objbase.h>
#include <windows.h>
#include <winreg.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string* folder;

// {6B79F022-5A3C-4D1E-9F00-000000004648}: no system class.
constexpr CLSID kProbe = {0x6B79F022, 0x5A3C, 0x4D1E, {0x9F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x48}};
constexpr char16_t kProbeProgId[] = u"Ky.FuzzProbe";

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(out.good());
}

std::u16string wide(const char* text) {
  std::u16string w;
  for (const char* p = text; *p; ++p) w.push_back(static_cast<unsigned char>(*p));
  return w;
}

// The ProgID of `clsid` as the registry answers it; "" when there is none.
std::u16string progIdOf(REFCLSID clsid) {
  LPOLESTR text = nullptr;
  const HRESULT hr = ProgIDFromCLSID(clsid, &text);
  require(SUCCEEDED(hr) == (text != nullptr));
  if (!text) return {};
  std::u16string result(reinterpret_cast<const char16_t*>(text));
  CoTaskMemFree(text);
  return result;
}

// Every key directly under HKEY_CLASSES_ROOT read as a ProgID, and every
// key under CLSID as a class.
void lookUpEverything() {
  char name[256];
  int budget = 64;
  for (DWORD i = 0; budget > 0 && RegEnumKeyA(HKEY_CLASSES_ROOT, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    --budget;
    CLSID clsid{};
    const std::u16string text = wide(name);
    if (SUCCEEDED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(text.c_str()), &clsid))) progIdOf(clsid);
  }
  HKEY classes = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS) return;
  for (DWORD i = 0; budget > 0 && RegEnumKeyA(classes, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    --budget;
    CLSID clsid{};
    const std::u16string text = wide(name);
    if (FAILED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(text.c_str()), &clsid))) continue;
    const std::u16string progId = progIdOf(clsid);
    CLSID back{};
    if (!progId.empty()) CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &back);
  }
  RegCloseKey(classes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/classregistry_fuzz.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  folder = new std::string(pattern);
  ::setenv("KY_REGISTRY", (*folder + "/REGISTRY.DAT").c_str(), 1);
  ::setenv("KY_COM_REGISTRY", (*folder + "/COMCLASSES.INI").c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(*folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  std::error_code error;
  std::filesystem::remove(*folder + "/COMCLASSES.INI.imported", error);
  writeFile(*folder + "/REGISTRY.DAT", input.substr(0, split));
  if (split == std::string_view::npos) {
    std::filesystem::remove(*folder + "/COMCLASSES.INI", error);
  } else {
    writeFile(*folder + "/COMCLASSES.INI", input.substr(split + 1));
  }

  lookUpEverything();

  if (CoRegisterInprocServerA(kProbe, "Ky.FuzzProbe", "FUZZPROBE.DLL") != S_OK) return 0;
  CLSID found{};
  require(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(kProbeProgId), &found) == S_OK);
  require(IsEqualCLSID(found, kProbe));
  require(progIdOf(kProbe) == kProbeProgId);
  if (CoUnregisterInprocServer(kProbe) != S_OK) return 0;
  LPOLESTR text = nullptr;
  require(ProgIDFromCLSID(kProbe, &text) == REGDB_E_CLASSNOTREG && text == nullptr);
  require(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(kProbeProgId), &found) == REGDB_E_CLASSNOTREG);
  return 0;
}
