/*
 * Keeps window placement in the application's INI file, one section per window named
 * "<prefix>:<suffix>". KySaveWindowPos writes the normal rectangle and, except for MDI-child
 * panels, the maximised flag; KyRestoreWindowPos reads them back and applies them. When a panel's
 * dialog base units differ from the system's, the rectangle is converted to the panel's units on
 * save and back to pixels on restore. KySaveWindowMaximized copies an MDI child's maximised state
 * into the section of every open panel that keeps its placement.
 */
#include "KyWindowPlacement.h"

#include <afxwin.h>
#include <internal/kernel/profilereading.h>

#include <string>

#include "KyAppServices.h"
#include "KyFunctionData.h"
#include "KyPanel.h"
#include "KyProfile.h"
#include "KyWinClientApp.h"

namespace {

constexpr int kMdiChildKind = 1;

int systemUnitX() { return LOWORD(GetDialogBaseUnits()); }
int systemUnitY() { return HIWORD(GetDialogBaseUnits()); }

// Whether the panel's units differ from the system's (0 means the system's).
bool convertsUnits(const KyPanel* pPanel) {
  // Both panel units must be positive, and at least one must differ from the system's, before any
  // conversion happens.
  return pPanel && pPanel->GetBaseUnitX() > 0 && pPanel->GetBaseUnitY() > 0 &&
         (pPanel->GetBaseUnitX() != systemUnitX() || pPanel->GetBaseUnitY() != systemUnitY());
}

// Pixels to the panel's units: x 4 / system unit, then x panel unit / 4
// (vertically with 8). A coordinate of 0 stays 0.
int toPanelX(int units, int v) { return v ? v * 4 / systemUnitX() * units / 4 : 0; }
// Worked example: with a system unit of 16 and a panel unit of 13, 160 becomes 160*8/16 = 80, then
// 80*13/8 = 130.
int toPanelY(int units, int v) { return v ? v * 8 / systemUnitY() * units / 8 : 0; }

std::string sectionName(const char* pszPrefix, const char* pszSuffix) {
  // A null prefix or suffix counts as empty, so a null prefix gives ":suffix".
  return std::string(pszPrefix ? pszPrefix : "") + ":" + (pszSuffix ? pszSuffix : "");
}

}  // namespace

int KyDlgUnitsToPixelsX(int iUnits, int iValue) {
  // Undoes toPanelX; for example, with panel units 6 and a system unit of 8, 75 becomes 75*4/6 =
  // 50, then 50*8/4 = 100. A zero value, or units of 0 or less, come back unchanged.
  return iValue && iUnits > 0 ? iValue * 4 / iUnits * systemUnitX() / 4 : iValue;
}

int KyDlgUnitsToPixelsY(int iUnits, int iValue) {
  return iValue && iUnits > 0 ? iValue * 8 / iUnits * systemUnitY() / 8 : iValue;
}

void KySaveWindowPos(HWND hWnd, const char* pszSuffix, const char* pszPrefix, KyPanel* pPanel) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!IsWindow(hWnd) || !GetWindowPlacement(hWnd, &wp)) return;
  RECT r = wp.rcNormalPosition;
  if (convertsUnits(pPanel)) {
    int ux = pPanel->GetBaseUnitX(), uy = pPanel->GetBaseUnitY();
    r = {toPanelX(ux, r.left), toPanelY(uy, r.top), toPanelX(ux, r.right), toPanelY(uy, r.bottom)};
  }
  std::string section = sectionName(pszPrefix, pszSuffix);
  KyProfileSave save;  // one replacement of the INI file for the five keys
  // An MDI child's maximised flag is written only by KySaveWindowMaximized, so here it is left as
  // stored.
  if (!(pPanel && pPanel->GetKind() == kMdiChildKind))
    KyWriteProfileBool(section.c_str(), "Maximized", IsZoomed(hWnd));
  KyWriteProfileInt(section.c_str(), "Left", r.left);
  KyWriteProfileInt(section.c_str(), "Right", r.right);
  KyWriteProfileInt(section.c_str(), "Top", r.top);
  KyWriteProfileInt(section.c_str(), "Bottom", r.bottom);
}

int KyRestoreWindowPos(HWND hWnd, const char* pszSuffix, const char* pszPrefix, KyPanel* pPanel) {
  if (!IsWindow(hWnd)) return 0;
  std::string section = sectionName(pszPrefix, pszSuffix);
  const char* s = section.c_str();
  BOOL fMaximized = FALSE;
  RECT r{};
  {
    win32::ProfileReading reading;  // one look at the INI file for the placement
    fMaximized = KyGetProfileBool(s, "Maximized", FALSE);
    r = {KyGetProfileInt(s, "Left", 0), KyGetProfileInt(s, "Top", 0), KyGetProfileInt(s, "Right", 0),
         KyGetProfileInt(s, "Bottom", 0)};
  }
  LONG style = GetWindowLongA(hWnd, GWL_STYLE);
  // A window without a maximise box is never restored maximised, whatever the section says.
  if (!(style & WS_MAXIMIZEBOX)) fMaximized = FALSE;
  if (convertsUnits(pPanel)) {
    int ux = pPanel->GetBaseUnitX(), uy = pPanel->GetBaseUnitY();
    r = {KyDlgUnitsToPixelsX(ux, r.left), KyDlgUnitsToPixelsY(uy, r.top), KyDlgUnitsToPixelsX(ux, r.right),
         KyDlgUnitsToPixelsY(uy, r.bottom)};
  }
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hWnd, &wp);
  // A section with nothing stored reads back as all zeros, which is an empty rectangle and is not
  // applied.
  bool applied = !IsRectEmpty(&r);
  if (applied && !(style & WS_THICKFRAME)) {
    // A window that cannot be sized keeps its size: a stored other size is stale.
    RECT current;
    GetWindowRect(hWnd, &current);
    if (r.right - r.left != current.right - current.left || r.bottom - r.top != current.bottom - current.top)
      applied = false;
  }
  // Returns 0 without touching the window when there is neither a usable rectangle nor a maximised
  // state to set.
  if (!applied && !fMaximized) return 0;
  if (applied) wp.rcNormalPosition = r;
  // showCmd is always set, so a restored window is also shown, either normally or maximised.
  wp.showCmd = fMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  SetWindowPlacement(hWnd, &wp);
  return applied ? 1 : 0;
}

// Panels restore their placement from the section of their implementation
// name, so that is the section written here too.
void KySaveWindowMaximized(KyPanel* pPanel, int iMode) {
  // Only MDI-child panels, and only modes 0 and 2, write anything.
  if (!pPanel || pPanel->GetKind() != kMdiChildKind || (iMode != 0 && iMode != 2)) return;
  BOOL fMaximized = FALSE;
  KyGetActiveMDIChild(&fMaximized);
  // Mode 2 acts only when the active child is maximised, and mode 0 only when it is not.
  if ((iMode == 2) != static_cast<bool>(fMaximized)) return;
  auto* pApp = KyGetClientApp();
  if (!pApp) return;
  for (POSITION pos = pApp->m_OpenPanels.GetHeadPosition(); pos;) {
    auto* pOpen = static_cast<KyPanel*>(pApp->m_OpenPanels.GetNext(pos));
    KyFunctionData* pFunction = pOpen->GetFunctionData();
    if (!pOpen->KeepsPlacement() || !pFunction) continue;
    std::string section = sectionName(pFunction->GetImplementationName(), kPanelPlacementSuffix);
    // The key is rewritten only when its stored value differs, so sections that already agree are
    // left alone.
    if ((KyGetProfileBool(section.c_str(), "Maximized", FALSE) != 0) != (fMaximized != 0))
      KyWriteProfileBool(section.c_str(), "Maximized", fMaximized);
  }
}
