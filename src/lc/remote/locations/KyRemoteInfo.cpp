// KyRemoteInfo: location sections, platform letters and the location list.
#include "KyRemoteInfo.h"

#include <mscrt.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "KyAppContext.h"
#include "KyProfile.h"
#include "KyRecordKeys.h"

namespace {

// Only the values of this section's keys are read; ReadLocationList ignores the key names, and
// WriteLocationList writes them as Location0, Location1, ...
constexpr char locationListSection[] = "Location List";
// The section of a named location. SectionName prefers "RMT_LOC: Sales" over a bare "Sales" when
// both sections have a System key.
constexpr char locationPrefix[] = "RMT_LOC: ";
// The default of a read that tells a missing key from an empty one.
constexpr char missingSentinel[] = "NOTxFOUND";

// These names are their own sections and get no prefix. The comparison is exact, so "remote" is
// not a platform default.
constexpr std::string_view platformDefaultNames[] = {"Remote", "RemoteUnix", "RemoteWinNT", "RemoteJava",
                                                     "RemoteCSharp"};

// One platform: its OpSys text and its letter. Both lookups scan the table in order and take the
// first match.
struct OpSysEntry {
  std::string_view opSys;
  char letter;
};
// OpSysText returns data() of these views; each view is built from a string literal, so the
// pointer it gives is nul-terminated.
constexpr OpSysEntry opSysLetters[] = {
    {"AS400", 'A'}, {"WINNT", 'N'}, {"HPUX", 'U'}, {"JAVAVM", 'J'}, {"WINCLR", '#'},
};

// The keys of every location; the RPC keys are the Windows record's to write.
using Key = KyRecordKey<KyRemoteInfo>;
// The base constructor reads these keys first, so a derived record's key with the same name
// (Protocol, OpSys, Program) is read again with that platform's default when missing. Buffer Size
// is in KB.
const std::vector<Key> baseKeys = {
    Key::text("System", &KyRemoteInfo::m_strSystem, ""),
    Key::text("Protocol", &KyRemoteInfo::m_strProtocol, ""),
    Key::text("OpSys", &KyRemoteInfo::m_strOpSys, ""),
    Key::text("RpcProtocol", &KyRemoteInfo::m_strRpcProtocol, "", false),
    Key::text("RpcEndPoint", &KyRemoteInfo::m_strRpcEndPoint, "", false),
    Key::text("RpcOptions", &KyRemoteInfo::m_strRpcOptions, "", false),
    Key::text("RpcBindDynamic", &KyRemoteInfo::m_strRpcBindDynamic, "", false),
    Key::text("Program", &KyRemoteInfo::m_strProgram, ""),
    Key::text("Path", &KyRemoteInfo::m_strPath, ""),
    Key::number("Buffer Size", &KyRemoteInfo::m_iBufferSize, 1),
};

// Only the System key decides whether a section exists. A missing key gives back the sentinel,
// while an empty "System=" still counts as present.
bool sectionHasSystem(const KyString& section) {
  return KyGetProfileString(section, "System", missingSentinel) != missingSentinel;
}

}  // namespace

// A null location is kept as "". The section is fixed here, so later changes to the INI file do
// not move the record to another section.
KyRemoteInfo::KyRemoteInfo(const char* pszLocation)
    : m_strLocation(pszLocation ? pszLocation : ""), m_strSection(SectionName(pszLocation)) {
  KyReadRecordKeys(*this, m_strSection, baseKeys);
}

// The name is registered before any key is written. Derived Write methods call this first, then
// write their own keys into the same section.
void KyRemoteInfo::Write() {
  AddLocationName(m_strLocation);
  KyWriteRecordKeys(*this, m_strSection, baseKeys);
}

// Null is compared as "", which no default name matches.
bool KyRemoteInfo::IsPlatformDefault(const char* pszLocation) {
  const std::string_view name(pszLocation ? pszLocation : "");
  return std::find(std::begin(platformDefaultNames), std::end(platformDefaultNames), name) !=
         std::end(platformDefaultNames);
}

const char* KyRemoteInfo::OpSysText(char cPlatform) {
  for (const OpSysEntry& entry : opSysLetters)
    if (entry.letter == cPlatform) return entry.opSys.data();
  return "";
}

// Example: "Sales" gives "RMT_LOC: Sales" if that section has System, else "Sales" if it has
// System, else "RMT_LOC: Sales". A new location is therefore written under the prefixed section.
KyString KyRemoteInfo::SectionName(const char* pszLocation) {
  if (IsPlatformDefault(pszLocation)) return KyString(pszLocation);
  KyString prefixed(locationPrefix);
  prefixed += pszLocation;
  if (sectionHasSystem(prefixed)) return prefixed;
  KyString bare(pszLocation);
  if (sectionHasSystem(bare)) return bare;
  return prefixed;
}

// Null is compared as "" and gives '?'.
char KyRemoteInfo::OpSysLetter(const char* pszOpSys) {
  const std::string_view opSys(pszOpSys ? pszOpSys : "");
  for (const OpSysEntry& entry : opSysLetters)
    if (entry.opSys == opSys) return entry.letter;
  return '?';
}

// A duplicate value finds the existing record through Create and is not added twice to the names,
// because AddLocationName checks each name.
void KyRemoteInfo::ReadLocationList() {
  for (const KyString& key : KyGetProfileKeyNames(locationListSection)) {
    KyString location = KyGetProfileString(locationListSection, key, "");
    if (location.IsEmpty()) continue;
    const char letter = OpSysLetter(KyGetProfileString(SectionName(location), "OpSys", ""));
    // A location with an unknown or missing OpSys gets neither a record nor a name, so
    // WriteLocationList drops it.
    if (letter == '?') continue;
    // The record of the location, built and registered with its name; a
    // thread without a call manager keeps the name alone.
    if (!Create(location, letter, 1)) AddLocationName(location);
  }
}

// Without an application context nothing is written. Keys are numbered in the order of the name
// list.
void KyRemoteInfo::WriteLocationList() {
  KyAppContext* context = KyAppContext::Current();
  if (!context) return;
  int index = 0;
  for (const KyString& name : context->GetLocationNames()) {
    KyString key;
    key.Format("Location%d", index++);
    KyWriteProfileString(locationListSection, key, name);
  }
}

// The search is linear and exact, so "Sales" and "sales" are both kept.
void KyRemoteInfo::AddLocationName(const char* pszLocation) {
  KyAppContext* context = KyAppContext::Current();
  if (!context || !pszLocation) return;
  std::vector<KyString>& names = context->GetLocationNames();
  if (std::none_of(names.begin(), names.end(), [&](const KyString& n) { return n == pszLocation; }))
    names.emplace_back(pszLocation);
}

// The node takes pInfo as its current item and owns it from here on.
KyRemoteInfoNode::KyRemoteInfoNode(const char* pszName, KyRemoteInfo* pInfo) : KyListNode(pszName) {
  SetCurrent(pInfo);
}

// The deletion goes through the virtual destructor, so a derived record is destroyed whole.
KyRemoteInfoNode::~KyRemoteInfoNode() { delete GetInfo(); }

// The unique_ptr holds the new node until Add takes it. Delete removes the old entry of the same
// name, and with it that entry's record.
void KyRemoteInfoList::Replace(const char* pszName, KyRemoteInfo* pInfo) {
  auto pNode = std::make_unique<KyRemoteInfoNode>(pszName, pInfo);
  Delete(pszName);
  Add(pNode.release());
}
