/*
 * Wraps a spin edit: the constructor attaches a SpinCtrl wrapper, whose observed requests
 * GetLastRequest reports. SetIncrement, MapNotification and GetLimitText talk to the window
 * through its messages.
 */
#include "HSpin.h"

#include <vector>

#include "KyControlValue.h"
#include "KyNotificationMap.h"
#include "natctl.h"
#include "nwispin.h"

HSpin::HSpin(KyPanel* pPanel, const KyCreateCtrl& record, int fCreate) : HEdit(pPanel, record, fCreate, "Spin") {
  if (!fCreate || !m_hWnd) return;
  m_pWrapper = std::make_unique<SpinCtrl>(this);
  m_pWrapper->AttachTo(m_hWnd, m_pNative.get());
}

HSpin::~HSpin() { m_pWrapper.reset(); }

UINT HSpin::GetLastRequest() const { return m_pWrapper ? m_pWrapper->GetLastRequest() : 0; }

void HSpin::SetIncrement(const char* pszText) {
  if (!m_hWnd || !pszText || !*pszText) return;
  // The text is bounded by the window's storage; an empty result means it was refused and nothing
  // is sent.
  std::vector<char> value = KyLimitValue(pszText, KyQueryControlStorage(m_hWnd));
  if (value.empty()) return;
  // A native spin reads the text itself; a custom one takes the value.
  const LPARAM lParam =
      m_pNative ? reinterpret_cast<LPARAM>(pszText) : reinterpret_cast<LPARAM>(value.data());
  SendMessageA(m_hWnd, KYM_SETINC, 0, lParam);
}

int HSpin::MapNotification(int iCode) {
  static constexpr KyCodeEvent kSpinEvents[] = {{256, 4},   {268, 2},   {512, 5},   {768, 9}, {1024, 24},
                                                {1539, 25}, {1540, 26}, {1541, 27}, {1542, 28}};
  return KyEventOfCode(kSpinEvents, iCode);
}

std::string HSpin::GetLimitText() const {
  if (!m_hWnd || !dynamic_cast<KyGUICSpinButtonCtrl*>(m_pNative.get())) return std::string();
  const LRESULT length = SendMessageA(m_hWnd, NKM_GETSTEPSTATUS, 0, 0);
  if (length <= 0) return std::string();
  // The length is asked first; the buffer holds it plus the terminator, which resize then drops: a
  // length of 7 gives 8 bytes, kept as 7.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(m_hWnd, NKM_GETSTEPSTATUS, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}
