// The VBX controls of a panel window.
#include "KyVBXCtrlManager.h"

#include "KyFncMessage.h"
#include "KyVBXPropertyParser.h"

#include <mscrt.h>

#include <cstdlib>
#include <vector>

namespace {

// Message ids for KyFormatMessageId: one for an event name the control lacks, one for a control
// the library did not make.
constexpr UINT kMsgUnknownEvent = 57410;
constexpr UINT kMsgNotCreated = 57411;

}  // namespace

// Case-insensitive order, so "Grid1" and "GRID1" are one key in m_ByName and CreateVBXCtrl refuses
// the second.
bool KyVBXCtrlManager::NameLess::operator()(const KyString& a, const KyString& b) const {
  return _stricmp(a.GetString(), b.GetString()) < 0;
}

KyVBXCtrlManager::KyVBXCtrlManager(HWND hPanelWnd) : m_hPanelWnd(hPanelWnd) {}

// Clearing here destroys every entry, and with it its control, while m_Pictures still exists;
// m_ById goes first because its pointers point into the entries m_ByName owns.
KyVBXCtrlManager::~KyVBXCtrlManager() {
  m_ById.clear();
  m_ByName.clear();
}

UINT KyVBXCtrlManager::EventMessage() {
  // The function-local static registers the message on the first call only; the same string always
  // yields the same value, so library and panel agree on it.
  static const UINT message = RegisterWindowMessageA(VBX_EVENT_MESSAGE);
  return message;
}

KyString KyVBXCtrlManager::resolveFile(const char* pszFile) const {
  OFSTRUCT info{};
  if (OpenFile(pszFile, &info, OF_EXIST) != HFILE_ERROR) return KyString(pszFile);
  // Not there as given: the name and extension alone.
  const char* name = pszFile;
  // Example: a missing C:\ctl\grid.vbx comes back as grid.vbx, the text after the last backslash,
  // slash or colon.
  for (const char* p = pszFile; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return KyString(name);
}

int KyVBXCtrlManager::CreateVBXCtrl(const char* pszFile, const char* pszClass, const char* pszText, int x, int y,
                                    int cx, int cy, const char* pszName) {
  if (!pszName || GetControl(pszName)) return 0;
  const char* file = pszFile ? pszFile : "";
  const char* cls = pszClass ? pszClass : "";
  auto pControl = std::make_unique<KyBIVBXControl>(&m_Pictures);
  // The library may change the panel window's style while it makes the
  // control: the panel keeps its own.
  const LONG style = GetWindowLongA(m_hPanelWnd, GWL_STYLE);
  // The id is used before it is counted and only advances after a success, so a failed create
  // leaves it for the next control.
  const UINT nId = m_nNextId;
  const int created = pControl->Create(resolveFile(file), cls, pszText, x, y, cx, cy, m_hPanelWnd, nId);
  SetWindowLongA(m_hPanelWnd, GWL_STYLE, style);
  if (!created) {
    KyShowMessageBox(KyFormatMessageId(kMsgNotCreated, {file, cls}), MB_ICONSTOP);
    return 0;
  }
  ++m_nNextId;
  auto pEntry = std::make_unique<KyVBXControl>(pszName, std::move(pControl));
  // The raw pointer is taken before the entry moves into m_ByName; the entry stays on the heap, so
  // the pointer remains valid.
  m_ById[nId] = pEntry.get();
  m_ByName[KyString(pszName)] = std::move(pEntry);
  return 1;
}

KyBIVBXControl* KyVBXCtrlManager::GetControl(const char* pszName) const {
  if (!pszName) return nullptr;
  auto it = m_ByName.find(KyString(pszName));
  return it == m_ByName.end() ? nullptr : it->second->GetControl();
}

int KyVBXCtrlManager::SetProperty(const char* pszName, const char* pszText) {
  KyBIVBXControl* pControl = GetControl(pszName);
  std::vector<KyVBXPropertyPair> pairs;
  if (!pControl || !KyVBXPropertyParser().Parse(pszText, pairs)) return 0;
  int result = 1;
  for (const KyVBXPropertyPair& pair : pairs) {
    KyBIVBXControl::Category category;
    int done = 0;
    // An unknown name leaves done at 0; the loop still sets the other pairs, so one bad pair fails
    // the result but not its neighbours.
    if (pControl->GetCategory(pair.name, category)) {
      switch (category) {
        case KyBIVBXControl::CategoryString: done = pControl->SetStrProperty(pair.name, pair.value); break;
        case KyBIVBXControl::CategoryNumber:
          // Example: "Width=12px" sets 12, since atol stops at the first non-digit.
          done = pControl->SetNumProperty(pair.name, static_cast<LONG>(std::atol(pair.value)));
          break;
        case KyBIVBXControl::CategoryFloat:
          done = pControl->SetFloatProperty(pair.name, static_cast<float>(std::atof(pair.value)));
          break;
        case KyBIVBXControl::CategoryPicture: done = pControl->SetPictureProperty(pair.name, pair.value); break;
      }
    }
    if (!done) result = 0;
  }
  return result;
}

int KyVBXCtrlManager::RegisterEvents(const char* pszName, const char* pszText) {
  auto it = pszName ? m_ByName.find(KyString(pszName)) : m_ByName.end();
  std::vector<KyVBXPropertyPair> pairs;
  if (it == m_ByName.end() || !KyVBXPropertyParser().Parse(pszText, pairs)) return 0;
  KyVBXControl& entry = *it->second;
  int result = 1;
  for (const KyVBXPropertyPair& pair : pairs) {
    const int index = entry.GetControl()->GetEventIndex(pair.name);
    // The error is shown and the pair skipped; later pairs are still mapped.
    if (index < 0) {
      KyShowMessageBox(KyFormatMessageId(kMsgUnknownEvent, {pair.name.GetString(), entry.GetName().GetString()}),
                       MB_ICONSTOP);
      result = 0;
      continue;
    }
    // A second pair for the same event replaces the first mapping.
    entry.GetEvents()[static_cast<WORD>(index)] = pair.value;
  }
  return result;
}

const char* KyVBXCtrlManager::MapEvent(UINT nId, int iEventIndex) {
  auto it = m_ById.find(nId);
  // Indexes outside 0..0xFFFF are refused rather than cast, so 0x10002 never finds the mapping of
  // event 2.
  if (it == m_ById.end() || iEventIndex < 0 || iEventIndex > 0xFFFF) return nullptr;
  auto& events = it->second->GetEvents();
  auto event = events.find(static_cast<WORD>(iEventIndex));
  if (event == events.end()) return nullptr;
  // A miss leaves the previous event source in place.
  m_pEventSource = it->second;
  return event->second.GetString();
}
