// KyCommsMonitor: the text and the count on the main panel's status bar.
#include "KyCommsMonitor.h"

#include <cstdio>

#include "KyPanel.h"
#include "KyWinClientApp.h"

KyCommsMonitor::KyCommsMonitor() { Update(); }

void KyCommsMonitor::Update() {
  KyWinClientApp* pApp = KyGetClientApp();
  KyPanel* pPanel = pApp ? pApp->m_pMainPanel : nullptr;
  if (!pPanel) return;
  pPanel->SetStatusBarText(m_Text, kTextPane);
  char count[16] = "";
  if (m_lCount != 0) std::snprintf(count, sizeof count, "%8.8ld", static_cast<long>(m_lCount));
  pPanel->SetStatusBarText(count, kCountPane);
}
