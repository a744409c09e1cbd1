// KyCommsMonitor: the communications monitor of the application object,
// made at start-up. It holds a text and a 32-bit count that whoever follows
// the conversations sets; Update shows them on the status bar of the
// application's main panel: the text in pane 3, the count as eight digits
// with leading zeros in pane 4 (a count of 0 empties pane 4). Without a main
// panel Update shows nothing. The status bar draws panes 0 to 2; panes 3
// and 4 are kept by the panel and read through KyPanel::GetStatusBarText.
#pragma once

#include <windows.h>

#include "KyString.h"

class KyCommsMonitor {
 public:
  static constexpr int kTextPane = 3, kCountPane = 4;

  // An empty text and a count of 0, shown once.
  KyCommsMonitor();
  // Shows the text and the count as they are now.
  void Update();

  KyString m_Text;
  LONG m_lCount = 0;
};
