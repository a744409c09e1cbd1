/*
 * Small helpers over the framework's application object and main window. Each looks up AfxGetApp,
 * AfxGetMainWnd or the KyApp at the time of the call, and answers null, 0 or "" or does nothing
 * when that object is missing.
 */
#include "KyAppServices.h"

#include <afxwin.h>

#include <cstdarg>

#include "KyApp.h"
#include "KyMessage.h"
#include "KyWinClientApp.h"

void KyBusy() {
  if (auto* pApp = KyGetClientApp()) pApp->BusyOn();
}

HWND hKyGetMainHandle() {
  CWnd* pMain = AfxGetMainWnd();
  return pMain ? pMain->m_hWnd : nullptr;
}

// dynamic_cast gives null both when there is no main window and when it is not an MDI frame.
CMDIFrameWnd* KyGetMDIFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

CWnd* KyGetMDIClient() {
  CMDIFrameWnd* pFrame = KyGetMDIFrame();
  // Null also while the frame's MDI client handle is not set.
  return pFrame && pFrame->m_hWndMDIClient ? CWnd::FromHandle(pFrame->m_hWndMDIClient) : nullptr;
}

CMDIChildWnd* KyGetActiveMDIChild(BOOL* pfMaximized) {
  // Cleared first, so the caller reads FALSE when there is no frame to ask.
  if (pfMaximized) *pfMaximized = FALSE;
  CMDIFrameWnd* pFrame = KyGetMDIFrame();
  return pFrame ? pFrame->MDIGetActive(pfMaximized) : nullptr;
}

void KySetPrinterOrientation(int iOrientation) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return;
  // Lets the framework fetch the default printer's settings before m_hDevMode is read.
  pApp->UpdatePrinterSelection(FALSE);
  if (!pApp->m_hDevMode) return;
  if (auto* pMode = static_cast<DEVMODEA*>(GlobalLock(pApp->m_hDevMode))) {
    pMode->dmOrientation = static_cast<short>(iOrientation);
    // DM_ORIENTATION marks the orientation field as set in the device mode.
    pMode->dmFields |= DM_ORIENTATION;
    GlobalUnlock(pApp->m_hDevMode);
  }
}

void KySetWinStyle(HWND hWnd, DWORD dwStyle) {
  if (!IsWindow(hWnd)) return;
  // Bits are only added with OR; a style already set is never cleared.
  SetWindowLongA(hWnd, GWL_STYLE, GetWindowLongA(hWnd, GWL_STYLE) | static_cast<LONG>(dwStyle));
}

int KyGetPlatformId() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 0;
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS: return 1;
    case VER_PLATFORM_WIN32_NT: return 2;
    default: return 0;
  }
}

int iKyEnquiref(KyPanel*, const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  // The panel argument is not used.
  int answer = KyMessage::VBox(0, MB_YESNOCANCEL, pszFormat, args);
  va_end(args);
  return answer;
}

const char* KyGetMessageText(UINT nID) {
  KyApp* pApp = KyApp::GetApp();
  return pApp ? pApp->pszGetResourceString(nID) : "";
}
