// The test bench's commands: script files, property files, the control's
// property sheets, user mode, scripts run and stubs written, the event
// tracer, help; and which of them can be used now.
#include <afxdlgs.h>

#include <fstream>
#include <iterator>

#include "AxModule.h"
#include "KyActXTester.h"
#include "KyActXTesterViews.h"
#include "KyActiveXControl.h"
#include "KyActiveXEventLog.h"
#include "KyAxHelpers.h"
#include "KyComInfo.h"
#include "KyScriptStub.h"
#include "axres.h"

namespace {

const char kTextFilter[] = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
const char kDataFilter[] = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||";

// The file a person picks in the open or save dialog, "" when cancelled.
CString chooseFile(BOOL open, const char* extension, const char* filter, CWnd* owner) {
  // The open dialog accepts only existing files; the save dialog asks before it overwrites one.
  // Both hide the read-only box.
  CFileDialog dialog(open, extension, nullptr,
                     open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter,
                     owner);
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

// A null caption makes the message box use its default title; with no owner window the box has no
// owner.
void showStop(CWnd* owner, const CString& text) {
  ::MessageBoxA(owner ? owner->m_hWnd : nullptr, text, nullptr, MB_OK | MB_ICONSTOP);
}

// True only for a method info whose kind is Event; anything else, null included, is not an event.
bool isEvent(const KyComInfo* member) {
  const auto* method = dynamic_cast<const KyComMethodInfo*>(member);
  return method && method->m_kind == KyComMethodInfo::Event;
}

// A property, method or event of the control (not a parameter or a group).
bool isMember(const KyComInfo* member) { return dynamic_cast<const KyComProperty*>(member) != nullptr; }

struct Language {
  UINT id;
  const char* name;
};
// OnLanguage and OnUpdateLanguage look command ids up here; an id in the handled range that is
// missing from this table does nothing.
const Language kLanguages[] = {{ID_AX_VBSCRIPT, "VBScript"}, {ID_AX_JSCRIPT, "JScript"}, {ID_AX_LIVESCRIPT, "LiveScript"}};

}  // namespace

// Commands that need a control are greyed by OnUpdateNeedControl, but their handlers still check
// m_pControl themselves.
BEGIN_MESSAGE_MAP(KyActXTester, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_COMMAND(ID_AX_LOAD_SCRIPT, OnLoadScript)
  ON_COMMAND(ID_AX_SAVE_SCRIPT, OnSaveScript)
  ON_COMMAND(ID_AX_LOAD_PROPERTIES, OnLoadProperties)
  ON_COMMAND(ID_AX_SAVE_PROPERTIES, OnSaveProperties)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_AX_CUSTOM, OnCustom)
  ON_COMMAND(ID_AX_PROPERTIES, OnProperties)
  ON_COMMAND(ID_AX_USER_MODE, OnUserMode)
  ON_COMMAND(ID_AX_COPY_TO_SCRIPT, OnCopyToScript)
  ON_COMMAND(ID_AX_RUN, OnRun)
  ON_COMMAND(ID_AX_RESTART, OnRestart)
  ON_COMMAND_RANGE(ID_AX_VBSCRIPT, ID_AX_LIVESCRIPT, OnLanguage)
  ON_COMMAND(ID_AX_EVENT_MAPPINGS, OnEventMappings)
  ON_COMMAND(ID_AX_EVENT_TRACER, OnEventTracer)
  ON_COMMAND(ID_AX_VENDOR_HELP_FILE, OnVendorHelpFile)
  ON_COMMAND(ID_AX_ABOUT_BOX, OnAboutBox)
  ON_COMMAND(ID_AX_EXECUTE, OnExecute)
  ON_COMMAND(ID_AX_MEMBER_HELP, OnMemberHelp)
  ON_UPDATE_COMMAND_UI(ID_AX_LOAD_PROPERTIES, OnUpdateNeedControl)
  ON_UPDATE_COMMAND_UI(ID_AX_SAVE_PROPERTIES, OnUpdateNeedControl)
  ON_UPDATE_COMMAND_UI(ID_AX_CUSTOM, OnUpdateNeedControl)
  ON_UPDATE_COMMAND_UI(ID_AX_PROPERTIES, OnUpdateNeedControl)
  ON_UPDATE_COMMAND_UI(ID_AX_EVENT_MAPPINGS, OnUpdateNeedControl)
  ON_UPDATE_COMMAND_UI(ID_AX_USER_MODE, OnUpdateUserMode)
  ON_UPDATE_COMMAND_UI_RANGE(ID_AX_VBSCRIPT, ID_AX_LIVESCRIPT, OnUpdateLanguage)
  ON_UPDATE_COMMAND_UI(ID_AX_VENDOR_HELP_FILE, OnUpdateVendorHelpFile)
  ON_UPDATE_COMMAND_UI(ID_AX_ABOUT_BOX, OnUpdateAboutBox)
  ON_UPDATE_COMMAND_UI(ID_AX_COPY_TO_SCRIPT, OnUpdateNeedMember)
  ON_UPDATE_COMMAND_UI(ID_AX_EXECUTE, OnUpdateExecute)
  ON_UPDATE_COMMAND_UI(ID_AX_MEMBER_HELP, OnUpdateMemberHelp)
END_MESSAGE_MAP()

CString KyActXTester::scriptText() const {
  CString text;
  if (m_pScriptView) m_pScriptView->GetWindowText(text);
  return text;
}

void KyActXTester::OnLoadScript() {
  const CString file = chooseFile(TRUE, ".txt", kTextFilter, this);
  if (file.IsEmpty() || !m_pScriptView) return;
  // Binary mode keeps the file's bytes, line ends included, exactly as written.
  std::ifstream in(static_cast<const char*>(file), std::ios::binary);
  // Reads the whole file into one string; the extra parentheses keep the line from being parsed as
  // a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading to the end sets eof together with failbit, so only a failure without eof, such as a
  // file that would not open, counts as unreadable.
  if (!in && !in.eof()) {
    showStop(this, ax::FormatText(IDS_AX_TESTER_FILE_NOT_READ, file));
    return;
  }
  m_pScriptView->SetWindowText(text.c_str());
}

void KyActXTester::OnSaveScript() {
  const CString file = chooseFile(FALSE, ".txt", kTextFilter, this);
  if (file.IsEmpty()) return;
  const CString text = scriptText();
  // Truncation keeps an older, longer file from leaving its tail behind the new text.
  std::ofstream out(static_cast<const char*>(file), std::ios::binary | std::ios::trunc);
  out.write(text, text.GetLength());
  // flush returns the stream, which tests false when opening or writing failed.
  if (!out.flush()) showStop(this, ax::FormatText(IDS_AX_TESTER_FILE_NOT_WRITTEN, file));
}

void KyActXTester::OnLoadProperties() {
  if (!m_pControl) return;
  const CString file = chooseFile(TRUE, ".dat", kDataFilter, this);
  if (!file.IsEmpty() && !m_pControl->Load(file)) showStop(this, ax::FormatText(IDS_AX_TESTER_FILE_NOT_READ, file));
}

void KyActXTester::OnSaveProperties() {
  if (!m_pControl) return;
  const CString file = chooseFile(FALSE, ".dat", kDataFilter, this);
  if (!file.IsEmpty() && !m_pControl->Save(file)) showStop(this, ax::FormatText(IDS_AX_TESTER_FILE_NOT_WRITTEN, file));
}

void KyActXTester::OnFileClose() { SendMessage(WM_CLOSE); }

// The control's own pages; once confirmed, its state is kept in a file of
// its own that every later loading starts from.
void KyActXTester::OnCustom() {
  if (!m_pControl) return;
  if (!m_pControl->HasCustomPropSheet()) {
    showStop(this, ax::LoadText(IDS_AX_NO_PROPERTY_SHEET));
    return;
  }
  if (!m_pControl->CustomPropSheet(this)) return;
  // The temporary file's name is made once and reused by every later confirmation, so the same
  // file always holds the latest state.
  if (m_stateFile.IsEmpty()) m_stateFile = KyGetGuidTempFileName(nullptr);
  if (!m_pControl->Save(m_stateFile)) showStop(this, ax::FormatText(IDS_AX_TESTER_FILE_NOT_WRITTEN, m_stateFile));
}

// The built-in sheet; the control is made again from the strings it left
// when properties or event mappings changed.
void KyActXTester::OnProperties() {
  if (!m_pControl) return;
  int propertiesChanged = 0, eventsChanged = 0;
  CString added;
  // The names the sheet adds to the logical events come back in `added`; returning FALSE leaves
  // everything as it was.
  if (!m_pControl->PropSheet(&propertiesChanged, &eventsChanged, m_logicalEvents, &added, 1, this, TRUE)) return;
  // Added names are kept even when nothing else changed.
  m_logicalEvents += added;
  if (!propertiesChanged && !eventsChanged) return;
  // Both strings are read before LoadControl replaces the control they come from.
  const CString properties = m_pControl->GetPropertyString();
  const CString events = m_pControl->GetEventMappingString();
  LoadControl(properties, events);
}

void KyActXTester::OnUserMode() {
  // The flag flips even without a control, so the mode chosen also holds for a control loaded
  // later.
  m_bDesignMode = !m_bDesignMode;
  if (!m_pControl) return;
  // The control is told that user mode and scale units changed.
  m_pControl->AmbientChanged(DISPID_AMBIENT_USERMODE);
  m_pControl->AmbientChanged(DISPID_AMBIENT_SCALEUNITS);
}

void KyActXTester::OnCopyToScript() {
  // An empty stub, or no script view, leaves the script untouched.
  const CString stub = ax::ScriptStub(GetSelectedMember(), m_scriptName, m_language);
  if (stub.IsEmpty() || !m_pScriptView) return;
  CEdit& edit = m_pScriptView->GetEditCtrl();
  // The caret goes to the end first, so the stub is appended instead of replacing the selection;
  // TRUE makes the insertion undoable.
  const int end = edit.GetWindowTextLength();
  edit.SetSel(end, end);
  edit.ReplaceSel(stub, TRUE);
}

void KyActXTester::OnRun() {
  const CString text = ax::ScriptRunText(scriptText());
  // A global script runs without the bench's scripter and without naming the control.
  if (ax::IsGlobalScript(text)) {
    KyActiveXScripter::RunGlobalScript(text, m_language);
    return;
  }
  if (!m_pScripter) return;
  // The control is named again before every run because LoadControl may have replaced it since the
  // last one.
  if (m_pControl) m_pScripter->NameControl(m_pControl.get(), m_scriptName);
  m_pScripter->RunScript(text, m_scriptName, m_language);
}

void KyActXTester::OnRestart() {
  // Stops whatever the scripter is running, then runs the script from the start.
  if (m_pScripter) m_pScripter->Stop();
  OnRun();
}

void KyActXTester::OnLanguage(UINT nID) {
  for (const Language& language : kLanguages)
    if (language.id == nID) m_language = language.name;
}

void KyActXTester::OnEventMappings() {
  if (!m_pControl) return;
  int propertiesChanged = 0, eventsChanged = 0;
  CString added;
  // Only the added names are kept; the change flags are ignored, so the control is not made again
  // here.
  if (m_pControl->PropSheet(&propertiesChanged, &eventsChanged, m_logicalEvents, &added, 2, nullptr, TRUE))
    m_logicalEvents += added;
}

// Each tracer starts empty: the last one goes.
void KyActXTester::OnEventTracer() {
  // The old tracer goes first; when the new one cannot be created, the bench is left with no
  // tracer.
  m_pTracer.reset();
  auto tracer = std::make_unique<KyActiveXEventLog>();
  if (tracer->Create(this)) m_pTracer = std::move(tracer);
}

void KyActXTester::OnVendorHelpFile() {
  if (m_pControl) m_pControl->ShowHelp();
}

void KyActXTester::OnAboutBox() {
  if (m_pControl) m_pControl->About();
}

void KyActXTester::OnExecute() {
  const KyComInfo* member = GetSelectedMember();
  // Only properties and methods can be executed; events, parameters, groups and a null selection
  // are refused.
  if (!m_pScripter || !isMember(member) || isEvent(member)) return;
  if (m_pControl) m_pScripter->NameControl(m_pControl.get(), m_scriptName);
  m_pScripter->RunScript(ax::ExecuteText(member, m_language), m_scriptName, m_language);
}

void KyActXTester::OnMemberHelp() {
  const KyComInfo* member = GetSelectedMember();
  if (member && member->GetDoc()) member->GetDoc()->ShowHelp();
}

void KyActXTester::OnUpdateNeedControl(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pControl != nullptr); }

void KyActXTester::OnUpdateUserMode(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pControl != nullptr);
  // Checked in user mode, that is, when design mode is off.
  pCmdUI->SetCheck(!m_bDesignMode);
}

void KyActXTester::OnUpdateLanguage(CCmdUI* pCmdUI) {
  for (const Language& language : kLanguages)
    if (language.id == pCmdUI->m_nID) pCmdUI->SetRadio(m_language == language.name);
}

void KyActXTester::OnUpdateVendorHelpFile(CCmdUI* pCmdUI) {
  // Only menu items, which have m_pMenu set, get the control's name in their text; tool bar
  // buttons keep theirs.
  if (pCmdUI->m_pMenu && m_pControl) pCmdUI->SetText(ax::FormatText(IDS_AX_VENDOR_HELP_ON, m_pControl->GetName()));
  pCmdUI->Enable(m_pControl != nullptr);
}

void KyActXTester::OnUpdateAboutBox(CCmdUI* pCmdUI) {
  if (pCmdUI->m_pMenu && m_pControl) pCmdUI->SetText(ax::FormatText(IDS_AX_ABOUT_CONTROL, m_pControl->GetName()));
  // Enabled only when the control has an about box to show.
  pCmdUI->Enable(m_pControl && m_pControl->HasAbout());
}

void KyActXTester::OnUpdateNeedMember(CCmdUI* pCmdUI) { pCmdUI->Enable(isMember(GetSelectedMember())); }

void KyActXTester::OnUpdateExecute(CCmdUI* pCmdUI) {
  const KyComInfo* member = GetSelectedMember();
  // Unlike Copy to Script, Execute also needs a loaded control, since it runs against that
  // control.
  pCmdUI->Enable(m_pControl && isMember(member) && !isEvent(member));
}

void KyActXTester::OnUpdateMemberHelp(CCmdUI* pCmdUI) {
  const KyComInfo* member = GetSelectedMember();
  // Enabled only when the member has documentation and that documentation has help to show.
  pCmdUI->Enable(member && member->GetDoc() && member->GetDoc()->HasHelp());
}
