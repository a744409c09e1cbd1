// The property atom interface: the provider chain, the store, and the core
// run-time's own provider (GETATOM, GetAtom, SETATOM, SetAtom).
#include "KyAtomInterface.h"

#include "KyApp.h"
#include "KyAppContext.h"
#include "KyComFld.h"
#include "KyDLL.h"

#include <mscrt.h>

#include <cstring>

namespace {

// A provider library's module, freed with the entry.
struct ModuleCloser {
  void operator()(HMODULE h) const {
    if (h) FreeLibrary(h);
  }
};
using ModulePtr = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser>;

}  // namespace

// One link in the chain. Loaded providers carry the upper-case library name and need both entry
// points; the built-in provider has an empty name.
struct KyAtomInterface::Provider {
  KyString name;  // "" for the built-in provider
  ModulePtr module;
  KyGetAtomProc get = nullptr;
  KySetAtomProc set = nullptr;
};

// --- the store --------------------------------------------------------------

KyAtomicReactor::KyAtomicReactor() = default;
KyAtomicReactor::~KyAtomicReactor() = default;

KyAtomEntry* KyAtomicReactor::Find(const KyString& name) const {
  auto it = m_Entries.find(name);
  return it == m_Entries.end() ? nullptr : it->second.get();
}

// operator[] inserts an empty slot for a new name, which is then filled in. An existing entry is
// returned as it is.
KyAtomEntry& KyAtomicReactor::FindOrCreate(const KyString& name) {
  std::unique_ptr<KyAtomEntry>& slot = m_Entries[name];
  if (!slot) slot = std::make_unique<KyAtomEntry>();
  return *slot;
}

void KyAtomicReactor::Remove(const KyString& name) { m_Entries.erase(name); }

// Releases any COM interface the entry still holds.
KyAtomEntry::~KyAtomEntry() { HoldInterface(nullptr); }

// Key of an indexed value in the nested store; for example, indices (2, 0) give "2:0".
KyString KyAtomEntry::indexKey(int iIndex1, int iIndex2) {
  KyString key;
  key.Format("%d:%d", iIndex1, iIndex2);
  return key;
}

// The pair (0, 0) is the entry's own text. Any other pair is looked up in the nested store and
// gives empty text when it is absent.
KyString KyAtomEntry::GetValue(int iIndex1, int iIndex2) const {
  if (iIndex1 == 0 && iIndex2 == 0) return KyString(m_Value.GetString());
  if (!m_pIndexed) return KyString();
  const KyAtomEntry* pIndexed = m_pIndexed->Find(indexKey(iIndex1, iIndex2));
  return pIndexed ? pIndexed->GetValue(0, 0) : KyString();
}

void KyAtomEntry::SetValue(const char* pszValue, int iIndex1, int iIndex2) {
  if (iIndex1 == 0 && iIndex2 == 0) {
    m_Value.SetText(pszValue ? pszValue : "");
    return;
  }
  if (!m_pIndexed) m_pIndexed = std::make_unique<KyAtomicReactor>();
  const KyString key = indexKey(iIndex1, iIndex2);
  KyAtomEntry& indexed = m_pIndexed->FindOrCreate(key);
  indexed.SetValue(pszValue, 0, 0);
  // Writing empty text to an indexed slot leaves it with no content, so the slot is dropped; for
  // example, SetValue("", 1, 2) removes "1:2".
  if (indexed.GetCount() == 0) m_pIndexed->Remove(key);
}

// AddRef comes before Release, so passing the pointer already held keeps it referenced throughout.
void KyAtomEntry::HoldInterface(IUnknown* p) {
  if (p) p->AddRef();
  if (m_pInterface) m_pInterface->Release();
  m_pInterface = p;
}

// Counts kinds of content (own text, a non-empty index, an interface), not indexed values, so the
// result is 0 to 3. Zero means the entry can be removed.
unsigned KyAtomEntry::GetCount() const {
  unsigned count = m_Value.IsEmpty() ? 0 : 1;
  if (m_pIndexed && !m_pIndexed->IsEmpty()) ++count;
  if (m_pInterface) ++count;
  return count;
}

// --- the interface ----------------------------------------------------------

KyAtomInterface::KyAtomInterface() {
  auto builtIn = std::make_unique<Provider>();
  builtIn->get = &GetAtom;
  // The built-in provider starts as the only link. Installed providers go in front of it, so it is
  // always asked last.
  builtIn->set = &SETATOM;
  m_Providers.push_back(std::move(builtIn));
}

KyAtomInterface::~KyAtomInterface() {
  // Providers first: a library goes before the values it may have seen.
  m_Providers.clear();
}

KyAtomInterface* KyAtomInterface::Current() {
  KyAppContext* pContext = KyAppContext::Current();
  return pContext ? &pContext->GetAtomInterface() : nullptr;
}

std::vector<KyString> KyAtomInterface::GetProviderNames() const {
  std::vector<KyString> names;
  for (const auto& provider : m_Providers) names.push_back(provider->name);
  return names;
}

// Returns 1 when the library loaded and exports both entry points. "abc" becomes "ABC.DLL", and
// "x.dll" becomes "X.DLL". Installing the same name again adds another entry.
int KyAtomInterface::InstallProvider(const char* pszLibrary) {
  if (!pszLibrary || !*pszLibrary) return 0;
  KyString name(pszLibrary);
  if (name.Find('.') < 0) name += ".DLL";
  name.MakeUpper();
  auto provider = std::make_unique<Provider>();
  provider->name = name;
  provider->module.reset(KyLoadLibraryQuietly(name));
  if (!provider->module) return 0;
  provider->get = reinterpret_cast<KyGetAtomProc>(GetProcAddress(provider->module.get(), "GETATOM"));
  provider->set = reinterpret_cast<KySetAtomProc>(GetProcAddress(provider->module.get(), "SETATOM"));
  // Returning here destroys the unique provider, and ModuleCloser frees its library.
  if (!provider->get || !provider->set) return 0;  // the entry and its library go here
  m_Providers.insert(m_Providers.begin(), std::move(provider));
  return 1;
}

// The first provider whose get returns non-zero answers the read. The buffer must hold
// KyAtomValueLength + 1 characters; it is cleared before each try and terminated after a hit.
int KyAtomInterface::offerRead(char* pszBuffer, const char* pszName, int iIndex1, int iIndex2) {
  // A provider may install another while it runs: walk by position over a
  // snapshot of the chain.
  std::vector<Provider*> chain;
  for (auto& provider : m_Providers) chain.push_back(provider.get());
  for (Provider* provider : chain) {
    if (!provider->get) {
      m_Nucleus.iResult = 0;
      continue;
    }
    std::memset(pszBuffer, 0, KyAtomValueLength + 1);
    if (provider->get(pszBuffer, pszName, iIndex1, iIndex2, &m_Nucleus)) {
      pszBuffer[KyAtomValueLength] = '\0';
      return 1;
    }
  }
  return 0;
}

int KyAtomInterface::offerWrite(const char* pszValue, const char* pszName, int iIndex1, int iIndex2) {
  std::vector<Provider*> chain;
  for (auto& provider : m_Providers) chain.push_back(provider.get());
  for (Provider* provider : chain) {
    if (!provider->set) {
      m_Nucleus.iResult = 0;
      continue;
    }
    if (provider->set(pszValue, pszName, iIndex1, iIndex2, &m_Nucleus)) return 1;
  }
  return 0;
}

KyString KyAtomInterface::storedValue(const KyString& name, int iIndex1, int iIndex2) const {
  const KyAtomEntry* pEntry = m_Store.Find(name);
  return pEntry ? pEntry->GetValue(iIndex1, iIndex2) : KyString();
}

// Returns 1 when a provider answered. Otherwise it returns 0 with the stored text, which is empty
// when nothing is stored under that name and index.
int KyAtomInterface::GetValue(KyCharFld& value, const char* pszName, int iIndex1, int iIndex2,
                              KyFunctionData* pFunction) {
  value.SetText("");
  m_Nucleus.iStatus = 0;
  m_Nucleus.pContext = pFunction;
  const char* name = pszName ? pszName : "";
  char buffer[KyAtomValueLength + 1];
  if (offerRead(buffer, name, iIndex1, iIndex2)) {
    value.SetText(buffer);
    return 1;
  }
  value.SetText(storedValue(KyString(name), iIndex1, iIndex2));
  return 0;
}

// A provider that takes the value returns 1. Otherwise the value goes into the store, and 0 comes
// back. Empty text at (0, 0) on an entry with no other content removes the entry.
int KyAtomInterface::SetValue(const char* pszValue, const char* pszName, int iIndex1, int iIndex2,
                              void* pContext) {
  m_Nucleus.iStatus = 0;
  m_Nucleus.pContext = pContext;
  const char* value = pszValue ? pszValue : "";
  const KyString name(pszName ? pszName : "");
  if (offerWrite(value, name, iIndex1, iIndex2)) return 1;
  KyAtomEntry& entry = m_Store.FindOrCreate(name);
  entry.SetValue(value, iIndex1, iIndex2);
  if (entry.GetCount() == 0) m_Store.Remove(name);
  return 0;
}

int KyAtomInterface::SetComValue(KyComFld& field, const char* pszName, int iIndex1, int iIndex2) {
  const KyString name(pszName ? pszName : "");
  // Any previous entry under the name is dropped whole, indexed values included, before the
  // interface is held.
  m_Store.Remove(name);
  KyAtomEntry& entry = m_Store.FindOrCreate(name);
  entry.HoldInterface(field.GetInterface());
  field.AddToGlobalTable();
  entry.SetValue(field.GetTableKey(), iIndex1, iIndex2);
  // The identifying text is what a read finds the object by: without it
  // (no thread context, no object) the entry is of no use.
  if (entry.GetValue(iIndex1, iIndex2).IsEmpty()) m_Store.Remove(name);
  return 0;
}

// Always returns 0. A caller sees success only through the field, which gets the held interface
// when the table still maps the key to that same object.
int KyAtomInterface::GetComValue(KyComFld& field, const char* pszName, int iIndex1, int iIndex2,
                                 KyFunctionData* pFunction) {
  const KyString name(pszName ? pszName : "");
  const KyAtomEntry* pEntry = m_Store.Find(name);
  if (!pEntry) return 0;
  const KyString key = pEntry->GetValue(iIndex1, iIndex2);
  KyAppContext* pContext = KyAppContext::Current();
  if (key.IsEmpty() || !pContext) return 0;
  auto it = pContext->m_ComObjects.find(key);
  // Table keys are addresses and may be reused after the first field went:
  // the object must also be the one this entry holds.
  if (it == pContext->m_ComObjects.end() || !it->second || it->second->GetInterface() != pEntry->GetInterface())
    return 0;
  field.SetInterface(pEntry->GetInterface());
  field.SetFunctionData(pFunction);
  return 0;
}

namespace {

KyString windowClass(HWND hWnd) {
  char name[KyPropertyClassLength + 1] = {};
  // A null window gives an empty class name.
  if (hWnd) GetClassNameA(hWnd, name, sizeof name);
  return KyString(name);
}

}  // namespace

// The request travels as a write to "GetProperty", with the record as the context. A provider
// fills out1 and out2, and the result is 1 when one handled it. Without a provider, the empty
// value is stored and removed again at once.
int KyAtomInterface::GetControlProperty(HWND hWnd, const char* pszProperty, KyString& value1, KyString& value2) {
  const KyString className = windowClass(hWnd);
  char out1[KyPropertyOutputSize] = {}, out2[KyPropertyOutputSize] = {};
  KyPropertyAtom record;
  record.pszClassName = className;
  record.pszPropertyName = pszProperty ? pszProperty : "";
  record.hWnd = hWnd;
  record.pszValue[0] = out1;
  record.pszValue[1] = out2;
  record.cbOutput = KyPropertyOutputSize;
  const int result = SetValue("", "GetProperty", 0, 0, &record);
  out1[KyPropertyOutputSize - 1] = out2[KyPropertyOutputSize - 1] = '\0';
  value1 = out1;
  value2 = out2;
  return result;
}

// pszValues may be null, and so may any of its five texts; each counts as empty.
int KyAtomInterface::SetControlProperty(HWND hWnd, const char* pszProperty, const char* const pszValues[5]) {
  const KyString className = windowClass(hWnd);
  // The provider gets copies: the caller's texts are never written.
  KyString values[5];
  KyPropertyAtom record;
  record.pszClassName = className;
  record.pszPropertyName = pszProperty ? pszProperty : "";
  record.hWnd = hWnd;
  for (int i = 0; i < 5; ++i) {
    values[i] = pszValues && pszValues[i] ? pszValues[i] : "";
    record.pszValue[i] = values[i].GetBuffer(values[i].GetLength());
  }
  const int result = SetValue("", "SetProperty", 0, 0, &record);
  for (KyString& value : values) value.ReleaseBuffer();
  return result;
}

// --- the core run-time's own provider ---------------------------------------

extern "C" int GETATOM(char* pszValue, const char* pszName, int, int, KyNucleus*) {
  // Answers only "*App.Name" (any case), copying at most KyAtomValueLength characters and a
  // terminator.
  if (!pszValue || !pszName || _stricmp(pszName, "*App.Name") != 0) return 0;
  const CWinApp* pApp = AfxGetApp();
  const char* name = pApp && pApp->m_pszAppName ? pApp->m_pszAppName : "";
  lstrcpynA(pszValue, name, KyAtomValueLength + 1);
  return 1;
}

// The built-in provider's read entry point: it answers nothing, so reads that no installed
// provider takes fall through to the store.
extern "C" int GetAtom(char*, const char*, int, int, KyNucleus*) { return 0; }

extern "C" int SETATOM(const char* pszValue, const char* pszName, int, int, KyNucleus*) {
  // "*Atom.Install" (any case) installs the library named by the value. It returns 1 even when
  // loading fails, so the name is never stored as a value.
  if (!pszName || _stricmp(pszName, "*Atom.Install") != 0) return 0;
  if (KyAtomInterface* pInterface = KyAtomInterface::Current()) pInterface->InstallProvider(pszValue);
  return 1;
}

// Same behaviour as SETATOM, under the second spelling.
extern "C" int SetAtom(const char* pszValue, const char* pszName, int iIndex1, int iIndex2, KyNucleus* pNucleus) {
  return SETATOM(pszValue, pszName, iIndex1, iIndex2, pNucleus);
}
