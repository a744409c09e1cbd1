// KyPanel's splitter panes: the host of the panes in its view, and the
// share of a pane.
#include "KyPanel.h"
#include "KySplitter.h"

// Manages a panel's splitter panes. A pane finds its host by walking up past the pane parents, and
// resizing, showing and leaving panes all go through that host's splitter host. The host's own
// splitter host is made on first request and only once it has a view; closing it ends and drops
// it.
void KyPanel::SetSplitterPaneConfig(int fOrientation, int iPercent, int iThird) {
  m_PaneConfig = {fOrientation, iPercent, iThird};
}

// Yields null when every ancestor is a pane and the chain runs out of parents.
KyPanel* KyPanel::GetPaneHostPanel() {
  KyPanel* pHost = this;
  while (pHost && pHost->m_iKind == KySplitterPane) pHost = pHost->m_pParentPanel;
  return pHost;
}

KySplitterHost* KyPanel::GetSplitterHost() {
  if (!m_pSplitterHost && m_hView) m_pSplitterHost = std::make_unique<KySplitterHost>(this);
  return m_pSplitterHost.get();
}

// Gives 0 when there is no host or the host has no splitter host.
int KyPanel::ResizePane(int iPane, int iPercent) {
  KyPanel* pHost = GetPaneHostPanel();
  KySplitterHost* pSplitterHost = pHost ? pHost->FindSplitterHost() : nullptr;
  return pSplitterHost ? pSplitterHost->ResizePane(iPane, iPercent) : 0;
}

int KyPanel::ShowAllPanes() {
  KyPanel* pHost = GetPaneHostPanel();
  KySplitterHost* pSplitterHost = pHost ? pHost->FindSplitterHost() : nullptr;
  if (!pSplitterHost) return 0;
  pSplitterHost->ShowAllPanes();
  return 1;
}

void KyPanel::LeavePaneHost() {
  if (m_iKind != KySplitterPane) return;
  KyPanel* pHost = GetPaneHostPanel();
  if (KySplitterHost* pSplitterHost = pHost ? pHost->FindSplitterHost() : nullptr) pSplitterHost->RemovePane(this);
}

void KyPanel::CloseSplitterHost() {
  if (!m_pSplitterHost) return;
  m_pSplitterHost->Close();
  m_pSplitterHost.reset();
}

// Controls are laid out first, then the panes fit the new view size.
void KyPanel::ViewSized() {
  LayoutControls();
  if (m_pSplitterHost) m_pSplitterHost->Fit();
}
