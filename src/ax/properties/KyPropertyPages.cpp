/*
 * Builds the entries of the Properties and Event Mappings pages from the control's type info and
 * overlays the stored name/value pairs of the property string or event mapping string. Modified
 * entries are later composed back into such a string. Property entries come from the property
 * functions and then the variables, with each name taken once. Event entries are one per event,
 * each offered the panel's logical events as choices. Tab-separated event lists are split here,
 * and new logical event names are checked and added.
 */
#include "KyPropertyPages.h"

#include <set>

#include "KyActiveXControlImpl.h"
#include "KyPropertyString.h"
#include "axres.h"

namespace {

using PropertyString = KyActiveXControlImpl::KyPropertyString;

void describe(KyPropEntry& entry, const KyComInfo& member, const KyComDoc* controlDoc) {
  const KyComDoc* doc = member.GetDoc();
  // Help comes from the member's doc when it has help, else from the control's. The description is
  // the member's when it is non-empty, else the control's, else empty.
  const KyComDoc* help = doc && doc->HasHelp() ? doc : controlDoc;
  entry.m_description = doc && !doc->GetDescription().IsEmpty() ? doc->GetDescription()
                        : controlDoc                            ? controlDoc->GetDescription()
                                                                : CString();
  if (help) {
    entry.m_helpFile = help->m_helpFile;
    entry.m_helpContext = help->m_helpContext;
  }
}

}  // namespace

std::vector<CString> ax::SplitAtTabs(const char* text) {
  std::vector<CString> parts;
  CString rest(text);
  // Empty pieces are dropped, so "a\t\tb\t" gives {"a", "b"}, and an empty text gives no parts.
  while (!rest.IsEmpty()) {
    const int tab = rest.Find('\t');
    const CString part = tab < 0 ? rest : rest.Left(tab);
    if (!part.IsEmpty()) parts.push_back(part);
    if (tab < 0) break;
    rest = rest.Mid(tab + 1);
  }
  return parts;
}

KyPropEntries ax::PropertyEntries(KyActiveXControlImpl& control) {
  KyPropEntries entries;
  if (!control.LoadTypeInfo()) return entries;
  std::set<CString> named;
  auto add = [&](const KyComProperty& member) {
    const CString name = member.GetName();
    // Unnamed, underscore-prefixed, hidden and already-seen names are skipped, so a variable that
    // shares a property function's name is left out.
    if (name.IsEmpty() || name[0] == '_' || !member.IsVisibleProperty() || !named.insert(name).second) return;
    CString value;
    // The current value is read from the live control, and the call's result is not checked.
    control.GetProperty(name, value);
    std::unique_ptr<KyPropEntry> entry = KyMakePropEntry(member.GetDataType(), name, value);
    entry->m_editable = !member.IsReadOnly();
    describe(*entry, member, control.m_doc.get());
    entries.push_back(std::move(entry));
  };
  for (const KyComMethodInfo* function : control.m_propertyFunctions) add(*function);
  for (const auto& variable : control.m_variables) add(*variable);
  return entries;
}

void ax::ApplyStoredProperties(KyPropEntries& entries, KyActiveXControlImpl& control, const char* propertyString) {
  PropertyString pairs;
  // A string that fails to parse leaves the entries untouched. Each stored pair that matches an
  // entry's name overwrites its value, marks it modified and is applied to the control, with a
  // failed set flagging m_error. A pair that matches no entry is ignored.
  if (!pairs.Parse(propertyString)) return;
  for (int i = 0; i < pairs.GetCount(); ++i) {
    const CString name = pairs.GetName(i);
    for (auto& entry : entries) {
      if (entry->m_name != name) continue;
      entry->m_value = pairs.GetValue(i);
      entry->m_modified = TRUE;
      entry->m_error = !control.SetProperty(name, entry->m_value);
    }
  }
}

KyPropEntries ax::EventEntries(KyActiveXControlImpl& control, const char* logicalEvents, const char* eventMappings) {
  KyPropEntries entries;
  if (!control.LoadTypeInfo()) return entries;
  const std::vector<CString> choices = ax::SplitAtTabs(logicalEvents);
  for (const KyComMethodInfo* event : control.m_eventList) {
    // Each event entry starts with an empty value and unmodified until a stored mapping names it.
    auto entry = std::make_unique<KyPropEntry>(event->GetName(), "");
    for (const CString& choice : choices) entry->AddEnum(choice, choice);
    describe(*entry, *event, control.m_doc.get());
    entries.push_back(std::move(entry));
  }
  PropertyString pairs;
  if (pairs.Parse(eventMappings)) {
    for (int i = 0; i < pairs.GetCount(); ++i) {
      for (auto& entry : entries) {
        if (entry->m_name != pairs.GetName(i)) continue;
        entry->m_value = pairs.GetValue(i);
        entry->m_modified = TRUE;
      }
    }
  }
  return entries;
}

CString ax::ComposeEntries(const KyPropEntries& entries) {
  PropertyString composed;
  for (const auto& entry : entries) {
    // Only modified entries are written, in the vector's order.
    if (entry->m_modified) composed.Append(entry->m_name, entry->m_value);
  }
  return composed.GetSource();
}

UINT ax::CheckNewLogicalEvent(const char* name, const char* allEvents) {
  const CString event(name ? name : "");
  // A return of 0 means accepted; otherwise it is a string resource ID. The match against known
  // events is exact and case-sensitive.
  if (event.IsEmpty()) return IDS_AX_EVENT_NAME_MISSING;
  for (const CString& known : SplitAtTabs(allEvents)) {
    if (known == event) return IDS_AX_EVENT_EXISTS;
  }
  return 0;
}

UINT ax::AddLogicalEvent(const char* name, CString& allEvents, CString* added, KyPropEntries& entries,
                         KyPropEntry* selected) {
  // The name is checked again here, so every caller gets the same refusals. Each name is appended
  // after a tab, so "A" plus "B" gives "A\tB".
  if (const UINT refusal = CheckNewLogicalEvent(name, allEvents)) return refusal;
  const CString event(name);
  allEvents += "\t" + event;
  if (added) *added += "\t" + event;
  for (auto& entry : entries) entry->AddEnum(event, event);
  if (selected) selected->SetValueText(event);
  return 0;
}
