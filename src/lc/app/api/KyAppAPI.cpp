// The static API's members on the application: options, cursor, message
// log, help, splitter panes, the MDI frame, drag and drop, function names
// and locations, and conversations.
#include <afxwin.h>
#include <mscrt.h>

#include <cstring>
#include <vector>

#include "KyAppContext.h"
#include "KyAppServices.h"
#include "KyCallMgr.h"
#include "KyConversation.h"
#include "KyFunctionData.h"
#include "KyMsgWin.h"
#include "KyPanel.h"
#include "KyPanelFrames.h"
#include "KyProfile.h"
#include "KyRunOptions.h"
#include "KyStaticAPI.h"
#include "KyWinClientApp.h"

namespace {

// 1 when the message being dispatched carries the given MK_ flag in its wParam, as mouse messages
// do. 0 when no message is current.
int buttonBit(WPARAM bit) {
  const MSG* pMsg = CWnd::GetCurrentMessage();
  return pMsg && (pMsg->wParam & bit) ? 1 : 0;
}

// Asks the application's WinHelp for the command with a data value of 0. Without an application
// object nothing happens.
void help(UINT nCommand) {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, nCommand);
}

// SendMessage is synchronous, so the arrangement is done when the call returns. With no MDI client
// the request is dropped.
void toMDIClient(UINT uMessage, WPARAM wParam) {
  if (CWnd* pClient = KyGetMDIClient()) pClient->SendMessage(uMessage, wParam, 0);
}

// A null argument means the function data stored by KyUserAPI::PrepareAPICall. The result is still
// null when none was stored.
KyFunctionData* functionOrCurrent(KyFunctionData* pFunction) {
  return pFunction ? pFunction : KyUserAPI::pGetCurrentFncData();
}

// The implementation name after its last '.'.
const char* bareName(const char* pszName) {
  // For example "lib.mod.Calc" gives "Calc", "Calc" stays as it is, and a null name gives an empty
  // string.
  const char* pszDot = pszName ? std::strrchr(pszName, '.') : nullptr;
  return pszDot ? pszDot + 1 : (pszName ? pszName : "");
}

// Returns the first table record whose implementation name, cut to the part after its last dot,
// equals the given name ignoring case. For example "Pkg.Calc" is found by "calc" but not by
// "Pkg.Calc". Null when there is no function, no name or no match.
KyRTDIFnc* calledFunction(const char* pszImplementationName, KyFunctionData* pFunction) {
  pFunction = functionOrCurrent(pFunction);
  if (!pFunction || !pszImplementationName) return nullptr;
  KyRTDIArray<KyRTDIFnc>* pTable = pFunction->GetFunctionTable();
  for (int i = 0; i < pTable->GetCount(); ++i) {
    KyRTDIFnc* pRecord = pTable->At(i);
    if (pRecord && _stricmp(bareName(pRecord->m_pszImplementationName), pszImplementationName) == 0) return pRecord;
  }
  return nullptr;
}

}  // namespace

// -------------------------------------------------------------- KyAppAPI

KyString KyAppAPI::GetOption(const char* pszSection, const char* pszKey, const char* pszDefault, int iOption) {
  // With a positive option number and run options present, only the run option is read and never
  // the profile. Otherwise the profile entry under section and key is read.
  KyRunOptions* pOptions = KyAppContext::CurrentRunOptions();
  if (iOption < 1 || !pOptions) return KyGetProfileString(pszSection, pszKey, pszDefault ? pszDefault : "");
  const char* pszValue = pOptions->pszGetOption(iOption);
  // An unset or empty run option falls back to the default, not to the profile.
  return pszValue && *pszValue ? pszValue : (pszDefault ? pszDefault : "");
}

int KyAppAPI::GetOption(const char* pszSection, const char* pszKey, int fDefault, int iOption) {
  KyRunOptions* pOptions = KyAppContext::CurrentRunOptions();
  // Here the run option's flag decides outright, so fDefault only counts on the profile path.
  if (iOption < 1 || !pOptions) return KyGetProfileBool(pszSection, pszKey, fDefault);
  return pOptions->fGetOption(iOption) ? 1 : 0;
}

void KyAppAPI::SetOption(const char* pszSection, const char* pszKey, const char* pszText, int iOption) {
  // Writes both places: the run option when a positive number and run options exist, and the
  // profile every time.
  if (KyRunOptions* pOptions = KyAppContext::CurrentRunOptions(); pOptions && iOption > 0) pOptions->SetStrOption(iOption, pszText);
  KyWriteProfileString(pszSection, pszKey, pszText ? pszText : "");
}

void KyAppAPI::SetOption(const char* pszSection, const char* pszKey, int fFlag, int iOption) {
  if (KyRunOptions* pOptions = KyAppContext::CurrentRunOptions(); pOptions && iOption > 0) pOptions->SetBoolOption(iOption, fFlag);
  KyWriteProfileBool(pszSection, pszKey, fFlag);
}

// Returns the previous setting as 0 or 1, so a caller can restore it.
int KyAppAPI::SetAutoCursor(int fOn) {
  KyWinClientApp* pApp = KyGetClientApp();
  if (!pApp) return 0;
  const int fPrevious = pApp->m_fAutoWaitCursor ? 1 : 0;
  pApp->m_fAutoWaitCursor = fOn ? TRUE : FALSE;
  // BusyOff is called only on a switch from on to off.
  if (fPrevious && !fOn) pApp->BusyOff();
  return fPrevious;
}

void KyAppAPI::ShowLogMessageWindow(int iShowCommand) {
  KyWinClientApp* pApp = KyGetClientApp();
  // The log window is opened first, then shown with the given SW_ command.
  if (KyMsgWin* pWin = pApp ? pApp->OpenLogWindow() : nullptr) pWin->ShowWindow(iShowCommand);
}

const MSG* KyAppAPI::GetCurrentMessage() { return CWnd::GetCurrentMessage(); }
CWinApp* KyAppAPI::GetCWinApp() { return AfxGetApp(); }
int KyAppAPI::IsLeftButtonDown() { return buttonBit(MK_LBUTTON); }
int KyAppAPI::IsMiddleButtonDown() { return buttonBit(MK_MBUTTON); }
int KyAppAPI::IsRightButtonDown() { return buttonBit(MK_RBUTTON); }

// ------------------------------------------------------------- KyHelpAPI

void KyHelpAPI::HelpOnHelp() { help(HELP_HELPONHELP); }
void KyHelpAPI::Index() { help(HELP_FINDER); }
void KyHelpAPI::Search() { help(HELP_KEY); }

void KyHelpAPI::Panel() {
  if (KyPanel* pPanel = KyUserAPI::pGetCurrentPanel()) pPanel->KyPanelHelp();
}

// ---------------------------------------------------------- KySplitterAPI

int KySplitterAPI::ResizePane(int iPane, int iSize, KyPanel* pPanel) {
  if (!pPanel) pPanel = KyUserAPI::pGetCurrentPanel();
  return pPanel ? pPanel->ResizePane(iPane, iSize) : 0;
}

int KySplitterAPI::ShowAllPanes(KyPanel* pPanel) {
  if (!pPanel) pPanel = KyUserAPI::pGetCurrentPanel();
  return pPanel ? pPanel->ShowAllPanes() : 0;
}

// -------------------------------------------------------------- KyWinAPI

void KyWinAPI::MDICascade() { toMDIClient(WM_MDICASCADE, 0); }
void KyWinAPI::MDIIconArrange() { toMDIClient(WM_MDIICONARRANGE, 0); }
void KyWinAPI::MDITile(int iTileFlag) { toMDIClient(WM_MDITILE, static_cast<WPARAM>(iTileFlag)); }

void KyWinAPI::MDICloseAll() {
  // Only a frame that is a KyMDIWin closes its children. Any other frame, or none, leaves the
  // windows as they are.
  if (auto* pFrame = dynamic_cast<KyMDIWin*>(KyGetMDIFrame())) pFrame->MDICloseAll();
}

// --------------------------------------------------------- KyDragDropAPI

namespace {
// Runs the action only when a client application exists. Otherwise the setters below have no
// effect.
template <class Action>
void withApp(Action action) {
  if (KyWinClientApp* pApp = KyGetClientApp()) action(*pApp);
}
}  // namespace

void KyDragDropAPI::AcceptDrag() { withApp([](KyWinClientApp& a) { a.m_fAcceptDrag = TRUE; }); }
void KyDragDropAPI::RejectDrag() { withApp([](KyWinClientApp& a) { a.m_fAcceptDrag = FALSE; }); }
void KyDragDropAPI::AcceptDrop() { withApp([](KyWinClientApp& a) { a.m_fAcceptDrop = TRUE; }); }
void KyDragDropAPI::RejectDrop() { withApp([](KyWinClientApp& a) { a.m_fAcceptDrop = FALSE; }); }

unsigned long KyDragDropAPI::GetDropEffect() {
  KyWinClientApp* pApp = KyGetClientApp();
  // Reads m_dwArrivingDropEffect, a different member from the m_dwDropEffect that SetDropEffect
  // writes. Returns 0 without an application.
  return pApp ? pApp->m_dwArrivingDropEffect : 0;
}

void KyDragDropAPI::SetDragEffect(unsigned long ulEffect) {
  withApp([ulEffect](KyWinClientApp& a) { a.m_dwDragEffect = static_cast<DWORD>(ulEffect); });
}
void KyDragDropAPI::SetDropEffect(unsigned long ulEffect) {
  withApp([ulEffect](KyWinClientApp& a) { a.m_dwDropEffect = static_cast<DWORD>(ulEffect); });
}
void KyDragDropAPI::UseDefaultCursors(int fUse) {
  withApp([fUse](KyWinClientApp& a) { a.m_fUseDefaultCursors = fUse ? TRUE : FALSE; });
}
void KyDragDropAPI::GetIncomingData(CString& data) {
  KyWinClientApp* pApp = KyGetClientApp();
  data = pApp ? static_cast<const char*>(pApp->m_strDropDataIn) : "";
}
void KyDragDropAPI::SetOutgoingData(const char* pszData) {
  // A null pointer is stored as an empty string, so text from an earlier call is replaced either
  // way.
  withApp([pszData](KyWinClientApp& a) { a.m_strDragDataOut = pszData ? pszData : ""; });
}

// --------------------------------------------------------- KyFunctionAPI

void KyFunctionAPI::GetFileName(CString& name, KyFunctionData* pFunction) {
  // Each of the three name getters falls back to the current function data and gives an empty
  // string when there is none.
  pFunction = functionOrCurrent(pFunction);
  name = pFunction ? static_cast<const char*>(pFunction->GetPanelLibraryName()) : "";
}

void KyFunctionAPI::GetImplName(CString& name, KyFunctionData* pFunction) {
  pFunction = functionOrCurrent(pFunction);
  name = pFunction ? static_cast<const char*>(pFunction->GetImplementationName()) : "";
}

void KyFunctionAPI::GetModelName(CString& name, KyFunctionData* pFunction) {
  pFunction = functionOrCurrent(pFunction);
  name = pFunction ? static_cast<const char*>(pFunction->GetFunctionName()) : "";
}

KyPanel* KyFunctionAPI::GetPanelFromFunctionData(KyFunctionData* pFunction) {
  // Unlike the name getters, this has no fallback to the current function: null in gives null out.
  return pFunction ? pFunction->GetPanel() : nullptr;
}

KyFunctionData* KyFunctionAPI::GetFunctionDataFromPanel(KyPanel* pPanel) {
  return pPanel ? pPanel->GetFunctionData() : nullptr;
}

KyString KyFunctionAPI::GetFunctionLocation(const char* pszImplementationName, KyFunctionData* pFunction) {
  // Returns an empty string when no called function matches, as well as when the matching record's
  // location is empty.
  KyRTDIFnc* pRecord = calledFunction(pszImplementationName, pFunction);
  return pRecord ? pRecord->m_LocationName : KyString("");
}

void KyFunctionAPI::SetFunctionLocation(const char* pszImplementationName, const char* pszLocation,
                                        KyFunctionData* pFunction) {
  // Nothing changes when no record matches. A null location is stored as empty.
  if (KyRTDIFnc* pRecord = calledFunction(pszImplementationName, pFunction))
    pRecord->m_LocationName = pszLocation ? pszLocation : "";
}

void KyFunctionAPI::SetLocation(int fRefresh, KyFunctionData* pFunction) {
  // The resolved function data, which may be null, goes to RefreshLocations together with the
  // refresh flag.
  KyRTDI::RefreshLocations(functionOrCurrent(pFunction), fRefresh);
}

// ----------------------------------------------------- KyConversationAPI

int KyConversationAPI::Connect(CString& location, char cSystemType) {
  // Returns 1 when a conversation comes back. The last argument is 1 here and 0 in Disconnect.
  return KyConversation::GetConversation(location, cSystemType, 1) ? 1 : 0;
}

void KyConversationAPI::Disconnect(CString& location, char cSystemType) {
  KyConversation* pConversation = KyConversation::GetConversation(location, cSystemType, 0);
  KyCallMgr* pCallMgr = KyCallMgr::GetCallMgr(FALSE);
  if (!pConversation || !pCallMgr) return;
  pConversation->DeallocateIfAllocated();
  // Its own name: an empty location found the platform's default.
  pCallMgr->GetConversationList()->Pop(KyString(pConversation->GetLocation()));
}
