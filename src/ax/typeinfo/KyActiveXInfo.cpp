/*
 * Turns registry entries under HKEY_CLASSES_ROOT into browse rows. A row's constructor resolves
 * its class text to a CLSID and builds that class's key path from it. When asked, it also reads
 * the type library's documentation. GetServerPath reads the server entries under that key path.
 * RegisteredControls walks the root's subkeys and builds a row only for a ProgID whose CLSID has
 * both a Control key and a server key.
 */
#include "KyActiveXInfo.h"

#include <comdef.h>
#include <winreg.h>

#include <set>
#include <string>

#include "KyClassTypeLib.h"

namespace {

// The default value of a key under HKEY_CLASSES_ROOT; false when the key
// is missing.
bool defaultText(const CString& path, CString* text) {
  KyRegKey key;
  char buffer[1024] = "";
  // A null subkey reads the key's own default value; a value longer than the 1024-byte buffer
  // fails the query, so the call answers false.
  if (!key.Open(HKEY_CLASSES_ROOT, path) || !key.QueryValue(nullptr, buffer, sizeof buffer)) return false;
  *text = buffer;
  return true;
}

bool keyExists(const CString& path) {
  KyRegKey key;
  return key.Open(HKEY_CLASSES_ROOT, path) != FALSE;
}

}  // namespace

KyActiveXInfoImpl::KyActiveXInfoImpl(const char* displayName, const char* classText, BOOL withTypeInfo)
    : m_displayName(displayName ? displayName : ""), m_classText(classText ? classText : "") {
  // A text starting with a brace is taken as the CLSID itself; any other text is a ProgID, and its
  // "CLSID" subkey gives the CLSID.
  if (m_classText.Left(1) == "{") m_clsidText = m_classText;
  else defaultText(m_classText + "\\CLSID", &m_clsidText);
  m_keyPath = "CLSID\\" + m_clsidText + "\\";
  if (!withTypeInfo || m_clsidText.IsEmpty()) return;
  if (ITypeLib* library = ax::TypeLibOfClass(m_clsidText)) {
    try {
      m_doc = std::make_unique<KyComDoc>(library);
    } catch (const _com_error&) {
      m_doc.reset();  // the row then has no type information
    }
    library->Release();
  }
}

CString KyActiveXInfoImpl::GetServerPath() const {
  CString path;
  if (m_clsidText.IsEmpty()) return path;
  if (defaultText(m_keyPath + "InprocServer32", &path) && !path.IsEmpty()) return path;
  defaultText(m_keyPath + "LocalServer32", &path);
  return path;
}

std::vector<std::unique_ptr<KyActiveXInfoImpl>> ax::RegisteredControls(BOOL withTypeInfo) {
  std::vector<std::unique_ptr<KyActiveXInfoImpl>> rows;
  KyRegKey root;
  if (!root.Open(HKEY_CLASSES_ROOT, nullptr)) return rows;
  std::set<std::string> listed;
  char name[256];
  for (DWORD i = 0; root.EnumKey(i, name, sizeof name); ++i) {
    CString clsid, display;
    if (!defaultText(CString(name) + "\\CLSID", &clsid) || clsid.IsEmpty()) continue;
    const CString classKey = "CLSID\\" + clsid;
    if (!keyExists(classKey + "\\Control") ||
        !(keyExists(classKey + "\\InprocServer32") || keyExists(classKey + "\\LocalServer32")))
      continue;
    defaultText(name, &display);
    // Example: two ProgIDs whose keys share the caption "Calendar" give one row, for the first one
    // enumerated. A ProgID with no default value gets an empty name, so only the first such ProgID
    // is listed.
    if (!listed.insert(static_cast<const char*>(display)).second) continue;
    rows.push_back(std::make_unique<KyActiveXInfoImpl>(display, name, withTypeInfo));
  }
  return rows;
}
