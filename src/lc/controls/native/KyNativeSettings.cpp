#include "KyNativeSettings.h"

#include <afxwin.h>
#include <internal/kernel/profilereading.h>

#include <mscrt.h>

#include <cstring>
#include <memory>

#include "KyProfile.h"

namespace {

constexpr char kSection[] = "NativeControls";

const struct {
  const char* key;
  int KyNativeSettings::*member;
  int defaultValue;
} kKeys[] = {
    {"ListBox", &KyNativeSettings::listBox, 1},
    {"ComboBox", &KyNativeSettings::comboBox, 1},
    {"SpinButton", &KyNativeSettings::spinButton, 1},
    {"PushButton", &KyNativeSettings::pushButton, 1},
    {"RadioButton", &KyNativeSettings::radioButton, 1},
    {"CheckBox", &KyNativeSettings::checkBox, 1},
    {"MultiLineEdit", &KyNativeSettings::multiLineEdit, 1},
    {"SingleLineEdit", &KyNativeSettings::singleLineEdit, 1},
    {"SingleLineEditNumeric", &KyNativeSettings::singleLineEditNumeric, 0},
    {"Statics", &KyNativeSettings::statics, 1},
    {"Replace Static Bump Style", &KyNativeSettings::replaceStaticBumpStyle, 1},
};

KyNativeSettings readSection(const char* pszSection) {
  KyNativeSettings settings;
  for (const auto& k : kKeys) settings.*k.member = KyGetProfileInt(pszSection, k.key, k.defaultValue);
  return settings;
}

// Whether the application INI has a section of that name (no case). The
// list of section names is read whole, however long it is, into a buffer
// left as the call fills it: zeroing one of 32 KB at every panel's first
// control only faulted in pages the names never reach.
bool hasSection(const std::string& name) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp || !pApp->m_pszProfileName) return false;
  size_t size = 4096;
  std::unique_ptr<char[]> names;
  for (;;) {
    names = std::make_unique_for_overwrite<char[]>(size);
    const DWORD n = GetPrivateProfileSectionNamesA(names.get(), static_cast<DWORD>(size), pApp->m_pszProfileName);
    if (n < size - 2) {
      names[n] = names[n + 1] = '\0';  // the list's end, whatever the call left there
      break;
    }
    size *= 2;
  }
  for (const char* p = names.get(); *p; p += std::strlen(p) + 1)
    if (_stricmp(p, name.c_str()) == 0) return true;
  return false;
}

struct Cache {
  bool processRead = false;
  KyNativeSettings process;
  bool functionRead = false;
  std::string function;  // the function the resolved set is for
  KyNativeSettings resolved;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

const KyNativeSettings& KyNativeSettings::For(const char* pszFunctionName) {
  Cache& c = cache();
  win32::ProfileReading reading;  // the keys come from one look at the INI file
  if (!c.processRead) {
    c.process = readSection(kSection);
    c.processRead = true;
  }
  const std::string function = pszFunctionName ? pszFunctionName : "";
  if (c.functionRead && _stricmp(c.function.c_str(), function.c_str()) == 0) return c.resolved;
  const std::string section = function + ":" + kSection;
  c.resolved = !function.empty() && hasSection(section) ? readSection(section.c_str()) : c.process;
  c.function = function;
  c.functionRead = true;
  return c.resolved;
}

void KyNativeSettings::Reset() { cache() = Cache{}; }
