// KyCtrl's construction (native or custom window), its state setters,
// moving with the panel, focus, value pairs and access modes. The field
// exchange is in KyCtrlExchange.cpp.
#include "KyCtrl.h"

#include <afxwin.h>

#include <mscrt.h>

#include <cstring>

#include "KyAppContext.h"
#include "KyFunctionData.h"
#include "KyNativeSettings.h"
#include "KyPanel.h"
#include "KyProfile.h"
#include "KyRTType.h"
#include "KyResourceScope.h"
#include "KyResourceStrings.h"
#include "KyWinClientApp.h"
#include "KyZOrderMngr.h"
#include "nwibutton.h"
#include "editcontrol.h"
#include "kymessages.h"
#include "natctl.h"
#include "natctlmessages.h"

namespace {

// Placed before the kind name to form the custom window class, so "Butt" gives "KYWA721Butt".
constexpr char kClassPrefix[] = "KYWA721";
constexpr int kUppercaseInput = 7;
constexpr int kUppercaseEBCDICInput = 8;
// These are the style bits that the constructor sets from an edit's extended flags 0x80 and 0x200;
// tryNative makes an edit with either bit a native static.
constexpr DWORD kDisplayOnlyStyles = 0x8000 | 0x4000;
// These are the answers to KYM_GETSTATICTYPE that SetText and SetSize compare against.
constexpr int kStaticText = 0, kStaticHorizontalLine = 4, kStaticVerticalLine = 5;
// The tab position that SetText gives an emptied native plain static text.
constexpr int kHiddenTabPosition = 5000;

// Anchoring bits of the extended flags.
constexpr DWORD kStretchBottom = 0x1, kStretchRight = 0x2, kAnchorRight = 0x4, kAnchorBottom = 0x8;

// Without a current application context every option reads as off.
bool runOption(int iOption) {
  KyAppContext* pContext = KyAppContext::Current();
  return pContext && pContext->GetRunOptions()->fGetOption(iOption);
}

// The colour of a name of [Buttons] "UnusedColor"; every name not in the
// table, "GREEN" among them, is green.
COLORREF colorOfName(const char* pszName) {
  // Names are compared without regard to case. The values are COLORREFs in 0x00BBGGRR order, so
  // "RED" is 0x0000FF and "BLUE" 0xFF0000.
  static const struct {
    const char* name;
    COLORREF color;
  } kColors[] = {{"BLACK", 0x000000},   {"WHITE", 0xFFFFFF},  {"RED", 0x0000FF},    {"BLUE", 0xFF0000},
                 {"YELLOW", 0x00FFFF},  {"MAGENTA", 0xFF00FF}, {"CYAN", 0xFFFF00},  {"GRAY", 0x808080},
                 {"LTGRAY", 0xC0C0C0},  {"DKRED", 0x000080},  {"DKGREEN", 0x008000}, {"DKBLUE", 0x800000},
                 {"OLIVE", 0x008080},   {"PURPLE", 0x800080}, {"DRAB", 0x808000}};
  for (const auto& c : kColors)
    if (_stricmp(c.name, pszName) == 0) return c.color;
  return 0x00FF00;
}

// The extended style of a native control from the record's border style.
DWORD borderExStyle(int iBorder) {
  // Border styles 2 to 4 map to frame styles; every other style gets no extended style.
  switch (iBorder) {
    case 2: return WS_EX_CLIENTEDGE;
    case 3: return WS_EX_DLGMODALFRAME;
    case 4: return WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    default: return 0;
  }
}

// Chooses the extended style for a border-4 static outside dialogs from the native settings'
// replaceStaticBumpStyle; any value other than 0, 2 or 3 gives a client edge.
DWORD bumpExStyle(int iReplace) {
  switch (iReplace) {
    case 0: return WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    case 2: return WS_EX_DLGMODALFRAME;
    case 3: return WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE;
    default: return WS_EX_CLIENTEDGE;
  }
}

// The type descriptor with its type and storage letters (characters 1 and
// 2) made "nd": numeric, stored as double.
std::string numericDescriptor(const std::string& text) {
  // Text shorter than 3 characters is padded with blanks first, so "" becomes " nd" and "Xsb5"
  // becomes "Xnd5".
  std::string result = text;
  if (result.size() < 3) result.resize(3, ' ');
  result[1] = 'n';
  result[2] = 'd';
  return result;
}

bool isNumericDouble(const std::string& text) { return text.size() >= 3 && text[1] == 'n' && text[2] == 'd'; }

std::string resourceText(int16_t id, KyPanel* pPanel) {
  // Id 0 means no text and skips the lookup. The id passes through uint16_t, so a negative int16
  // id such as -1 looks up 65535 instead of sign-extending.
  return id ? pszGetResourceString(static_cast<UINT>(static_cast<uint16_t>(id)), pPanel) : "";
}

}  // namespace

KyCtrl::KyCtrl(KyPanel* pPanel, const char* pszKindName, const KyCreateCtrl& record, int fCreate)
    : m_pPanel(pPanel), m_KindName(pszKindName ? pszKindName : "") {
  KyResourceScope scope(pPanel);
  const bool isEdit = m_KindName == "Edit";
  m_dwStyle = record.style;
  m_dwExFlags = record.exFlags;
  // An edit's extended flags 0x80 and 0x200 become style bits 0x8000 and 0x4000, which tryNative
  // reads as display-only.
  if (isEdit && (m_dwExFlags & 0x80)) m_dwStyle |= 0x8000;
  if (isEdit && (m_dwExFlags & 0x200)) m_dwStyle |= 0x4000;
  m_iKind = record.kind;
  m_iId = record.id;
  m_iWord26 = record.word26;
  m_iWord28 = record.word28;
  m_iWord30 = record.word30;
  m_iWord32 = record.word32;
  m_iWord38 = record.word38;
  m_iBorderStyle = record.borderStyle;
  m_iDropRows = record.dropRows;
  m_Name = KyCharFld(resourceText(record.nameId, pPanel).c_str());
  m_SecondText = KyCharFld(resourceText(record.secondTextId, pPanel).c_str());

  m_x = record.x;
  m_y = record.y;
  m_cx = record.width;
  m_cy = record.height;
  // The design units are kept beside their scaled copies; without a panel the two are equal.
  // SetSize and SetPosition keep the pair in step.
  m_iScaledX = pPanel ? pPanel->ScaleX(m_x) : m_x;
  m_iScaledY = pPanel ? pPanel->ScaleY(m_y) : m_y;
  m_iScaledCx = pPanel ? pPanel->ScaleX(m_cx) : m_cx;
  m_iScaledCy = pPanel ? pPanel->ScaleY(m_cy) : m_cy;

  // Every edit is made uppercase under kUppercaseInput; under kUppercaseEBCDICInput only edits
  // whose word32 is 1 are.
  if (isEdit && (runOption(kUppercaseInput) || (runOption(kUppercaseEBCDICInput) && m_iWord32 == 1)))
    m_dwStyle |= ES_UPPERCASE;
  m_CreationText = resourceText(record.textId, pPanel).c_str();
  // With fCreate zero no window exists yet, and every setter that needs m_hWnd does nothing until
  // MakeWindow is called.
  if (fCreate) MakeWindow(m_CreationText.GetString());
}

void KyCtrl::MakeWindow(const char* pszText) {
  const bool isMultiEdit = m_KindName == "MultiEdit";
  // A multi-line edit's custom class is the system "Edit" class; every other kind uses its
  // prefixed class.
  const std::string customClass = isMultiEdit ? "Edit" : kClassPrefix + std::string(m_KindName.GetString());
  if (isMultiEdit && (m_dwExFlags & 0x1000)) m_dwExStyle = WS_EX_CLIENTEDGE;
  HWND hParent = m_pPanel ? m_pPanel->ViewHandle() : nullptr;
  // This is the instance handle of the panel's view window, or null when there is no panel or
  // view.
  HINSTANCE hInstance = hParent ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hParent, GWLP_HINSTANCE)) : nullptr;
  // A native control is tried first; the custom window is made only when tryNative declines.
  if (tryNative(pszText, hInstance)) return;
  createWindow(customClass.c_str(), pszText, hInstance);
}

bool KyCtrl::tryNative(const char* pszText, HINSTANCE hInstance) {
  const KyFunctionData* pFunction = m_pPanel ? m_pPanel->GetFunctionData() : nullptr;
  // The native settings are looked up by the panel's function name, or by "" when there is no
  // panel or function.
  const KyNativeSettings& settings = KyNativeSettings::For(pFunction ? pFunction->GetFunctionName().GetString() : "");
  HWND hParent = m_pPanel ? m_pPanel->ViewHandle() : nullptr;
  HINSTANCE hResources = m_pPanel ? m_pPanel->hGetRESInstance() : nullptr;
  DWORD exStyle = borderExStyle(m_iBorderStyle);
  const DWORD style = m_dwStyle | WS_CHILD;
  HMENU hId = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_iId));
  const std::string className = std::string(kClassPrefix) + m_KindName.GetString();
  std::string text = pszText;
  int height = m_iScaledCy;

// Every branch shares this argument list. The extended style is given per branch, and height may
// be changed by the combo branch before use.
#define KY_NATIVE_ARGS(ex) ex, className.c_str(), text.c_str(), style, m_iScaledX, m_iScaledY, m_iScaledCx, height, \
                           hParent, hId, hInstance
  std::unique_ptr<KyGUIControl> pNative;
  bool isNativeEdit = false, takesParentColor = false;
  if (m_KindName == "List" && settings.listBox) {
    pNative = std::make_unique<KyGUIListBoxControl>(KY_NATIVE_ARGS(exStyle), nullptr);
  } else if (m_KindName == "Spin" && settings.spinButton) {
    // A spin field's descriptor is rewritten to type 'n', storage 'd'.
    if (m_iKind == KindSpinField) text = numericDescriptor(text);
    pNative = std::make_unique<KyGUICSpinButtonCtrl>(KY_NATIVE_ARGS(exStyle), nullptr);
  } else if (m_KindName == "Edit" && settings.singleLineEdit && m_iKind != KindFixedDecCellEdit) {
    // Fixed-decimal cell edits never reach this branch. Display-only edits become native statics
    // instead of native edits.
    if (m_dwStyle & kDisplayOnlyStyles) {
      pNative = std::make_unique<KyGUICStaticControl>(KY_NATIVE_ARGS(exStyle), hResources, nullptr);
      takesParentColor = true;
    } else {
      if (m_iKind == KindFixedDecEdit) text = numericDescriptor(text);
      // After numericDescriptor a fixed-decimal edit always counts as numeric double, so it is
      // native only under singleLineEditNumeric. Otherwise nothing is made and the edit becomes a
      // custom window.
      if (!isNumericDouble(text) || settings.singleLineEditNumeric) {
        pNative = std::make_unique<KyGUICEditControl>(KY_NATIVE_ARGS(exStyle), nullptr);
        isNativeEdit = true;
      }
    }
  } else if (m_KindName == "Stat" && settings.statics) {
    // A border-2 static takes the static edge instead of the client edge.
    if (m_iBorderStyle == 2) exStyle = WS_EX_STATICEDGE;
    const int kind = m_pPanel ? m_pPanel->GetKind() : 0;
    // A border-4 static keeps its style inside either dialog kind; everywhere else the style comes
    // from bumpExStyle.
    if (m_iBorderStyle == 4 && kind != KyDialog && kind != KyDialogUnderParent)
      exStyle = bumpExStyle(settings.replaceStaticBumpStyle);
    pNative = std::make_unique<KyGUICStaticControl>(KY_NATIVE_ARGS(exStyle), hResources, nullptr);
    takesParentColor = true;
  } else if (m_KindName == "MultiEdit") {
    // Multi-line edits are made native without consulting any setting.
    pNative = std::make_unique<KyGUIEditControl>(KY_NATIVE_ARGS(exStyle), nullptr);
  } else if (m_KindName == "Comb" && settings.comboBox) {
    // The combo height is multiplied by the drop rows so that the dropped list has room: 20 with 5
    // rows gives 100. Combos also get no extended style.
    if (m_iDropRows > 0) height *= m_iDropRows;
    pNative = std::make_unique<KyGUIComboBoxControl>(KY_NATIVE_ARGS(0), nullptr);
  } else if (m_KindName == "Butt" &&
             ((m_iKind == KindRadioButton && settings.radioButton) ||
              (m_iKind == KindCheckBox && settings.checkBox && !(m_dwStyle & 0x4)) ||
              (m_iKind == KindPushButton && settings.pushButton))) {
    // Only radio buttons, check boxes and push buttons go native, each under its own setting;
    // check boxes with style bit 0x4 stay custom.
    pNative = std::make_unique<KyGUIButtonControl>(KY_NATIVE_ARGS(exStyle), hResources, nullptr);
    // Push buttons keep their own colour, while radio buttons and check boxes take the panel's
    // colour.
    takesParentColor = m_iKind != KindPushButton;
  }
#undef KY_NATIVE_ARGS
  // Declining here sends MakeWindow on to createWindow.
  if (!pNative) return false;
  m_dwExStyle = exStyle;
  m_hWnd = pNative->GetNativeControlHWND();
  // The wrapper is owned from here on; the destructor releases it before destroying m_hWnd.
  m_pNative = std::move(pNative);
  if (isNativeEdit && m_hWnd) {
    // The function-local static reads the profile only on the first native edit of the process, so
    // later changes to the INI are not seen; the global is reassigned from it on each native edit.
    static const int fFlexible = KyGetProfileInt("SingleLineEdit", "FlexibleDateEntry", 0);
    s_App_Native_DateEntry_Fmt = fFlexible;
  }
  // Statics and non-push native buttons are told the panel's colour.
  if (takesParentColor && m_hWnd && m_pPanel)
    SendMessageA(m_hWnd, NKM_PARENTCOLOR, 0, static_cast<LPARAM>(m_pPanel->GetPanelColor()));
  return true;
}

void KyCtrl::createWindow(const char* pszClass, const char* pszText, HINSTANCE hInstance) {
  std::string text = pszText;
  // The custom window adds style bits by kind: 0x2 for combos, 0x1020 for check and radio boxes,
  // and 0x8000 for push buttons.
  if (m_KindName == "Comb") m_dwStyle |= 0x2;
  if (m_iKind == KindCheckBox || m_iKind == KindRadioButton) {
    // Check and radio texts are cut at their first ';', so "Yes;No" gives "Yes". Text without a
    // ';' stays whole, because find returns npos.
    text = text.substr(0, text.find(';'));
    m_dwStyle |= 0x1020;
  }
  if (m_iKind == KindPushButton) m_dwStyle |= 0x8000;
  HWND hParent = m_pPanel ? m_pPanel->ViewHandle() : nullptr;
  m_hWnd = CreateWindowExA(m_dwExStyle, pszClass, text.c_str(), m_dwStyle | WS_CHILD, m_iScaledX, m_iScaledY,
                           m_iScaledCx, m_iScaledCy, hParent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_iId)),
                           hInstance, nullptr);
  // Only custom buttons get the unused colour; native buttons never reach createWindow.
  if (m_hWnd && m_KindName == "Butt") applyUnusedColor("Buttons");
}

void KyCtrl::applyUnusedColor(const char* pszSection) {
  if (!m_hWnd) return;
  // The test is case-sensitive: only exactly "GREEN" skips the message, while "green" still sends
  // colorOfName's green.
  KyString name = KyGetProfileString(pszSection, "UnusedColor", "GREEN");
  if (std::strcmp(name.GetString(), "GREEN") != 0)
    SendMessageA(m_hWnd, KYM_SETUNUSEDCOLOR, 0, static_cast<LPARAM>(colorOfName(name.GetString())));
}

KyCtrl::~KyCtrl() {
  // The native wrapper goes first. IsWindow then keeps DestroyWindow from being called on a handle
  // that is no longer a window.
  m_pNative.reset();
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

// Only offsets 26, 28, 30, 32 and 38 hold words; any other offset gives 0.
int KyCtrl::GetWord(int iOffset) const {
  switch (iOffset) {
    case 26: return m_iWord26;
    case 28: return m_iWord28;
    case 30: return m_iWord30;
    case 32: return m_iWord32;
    case 38: return m_iWord38;
    default: return 0;
  }
}

// --- state setters ------------------------------------------------------------

void KyCtrl::Repaint() {
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void KyCtrl::SetVisible(int fVisible) {
  // SW_SHOWNA shows the window without activating it.
  if (m_hWnd) ShowWindow(m_hWnd, fVisible ? SW_SHOWNA : SW_HIDE);
}

void KyCtrl::SetEnabled(int fEnabled) {
  if (!m_hWnd) return;
  // Native statics ignore protection; every other control is enabled only when it is not
  // protected.
  if (m_pNative && m_KindName == "Stat") {
    EnableWindow(m_hWnd, fEnabled);
    return;
  }
  EnableWindow(m_hWnd, fEnabled && !(m_dwFlags & FlagProtected));
}

void KyCtrl::SetProtected(int fProtected) {
  if (!m_hWnd || (m_pNative && m_KindName == "Stat")) return;
  // Lifting protection restores the enabled state from FlagEnabled. Native statics are left
  // untouched.
  EnableWindow(m_hWnd, fProtected ? FALSE : (m_dwFlags & FlagEnabled) != 0);
}

KyString KyCtrl::ReadControlText() {
  if (!m_hWnd) return KyString();
  const bool custom = !m_pNative;
  // Custom windows report their value length through KYM_EDITGETVALUELENGTH, and native ones
  // through WM_GETTEXTLENGTH; both are then read with WM_GETTEXT.
  LRESULT length = SendMessageA(m_hWnd, custom ? KYM_EDITGETVALUELENGTH : WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return KyString();
  // One byte more than the length holds the terminator. The buffer is then cut to the count
  // actually copied.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  LRESULT got = SendMessageA(m_hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return KyString(buffer.c_str());
}

void KyCtrl::SetText(const char* pszText) {
  if (!m_hWnd) return;
  std::string text = pszText ? pszText : "";
  if (!m_pNative) {
    // '^' marks a line break; a trail byte of a double-byte character is
    // never one.
    for (size_t i = 0; i < text.size(); ++i) {
      // A lead byte skips the byte after it, so a trail byte equal to '^' is never turned into a
      // line break.
      if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
        ++i;
        continue;
      }
      if (text[i] == '^') text[i] = '\n';
    }
  }
  // The current text is read so that a custom window is not sent an unchanged text; native windows
  // are always sent the text.
  KyString current = ReadControlText();
  // An emptied native plain static text moves to the hidden tab position.
  if (m_pNative && m_KindName == "Stat" && text.empty() &&
      SendMessageA(m_hWnd, KYM_GETSTATICTYPE, 0, 0) == kStaticText && m_pPanel)
    m_pPanel->SetTabSequence(m_hWnd, kHiddenTabPosition);
  if (m_pNative || text != current.GetString())
    SendMessageA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void KyCtrl::SetTextColor(COLORREF color) {
  if (m_hWnd) SendMessageA(m_hWnd, KYM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color));
}

void KyCtrl::SetBackColor(COLORREF color) {
  if (m_hWnd) SendMessageA(m_hWnd, KYM_SETBKCOLOR, 0, static_cast<LPARAM>(color));
}

void KyCtrl::SetFont(HFONT hFont) {
  if (m_hWnd) SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
}

void KyCtrl::SetSize(int cx, int cy) {
  m_cx = cx;
  m_cy = cy;
  // The design size is stored and the scaled size derived from it even when no window exists yet.
  m_iScaledCx = m_pPanel ? m_pPanel->ScaleX(cx) : cx;
  m_iScaledCy = m_pPanel ? m_pPanel->ScaleY(cy) : cy;
  if (!m_hWnd) return;
  int width = m_iScaledCx, height = m_iScaledCy;
  if (m_pNative && m_KindName == "Stat") {
    LRESULT type = SendMessageA(m_hWnd, KYM_GETSTATICTYPE, 0, 0);
    // A native line static is drawn 2 pixels thick whatever size it is given.
    if (type == kStaticHorizontalLine) height = 2;
    if (type == kStaticVerticalLine) width = 2;
  }
  // Native spins are made 20 pixels narrower: a width of 100 gives 80.
  if (m_pNative && (m_iKind == KindSpin || m_iKind == KindSpinField)) width -= 20;
  SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KyCtrl::SetPosition(int x, int y) {
  m_x = x;
  m_y = y;
  m_iScaledX = m_pPanel ? m_pPanel->ScaleX(x) : x;
  m_iScaledY = m_pPanel ? m_pPanel->ScaleY(y) : y;
  if (!m_hWnd) return;
  int left = m_iScaledX, top = m_iScaledY;
  if (m_pNative && m_KindName == "Stat") {
    const DWORD both = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE;
    // A native static with both frame styles moves 1 left and 2 up. Failing that, one with a
    // second text moves 2 down: a top of 50 becomes 48 or 52.
    if ((m_dwExStyle & both) == both) {
      left -= 1;
      top -= 2;
    } else if (*GetSecondText()) {
      top += 2;
    }
  }
  SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- moving with the panel --------------------------------------------------

HDWP KyCtrl::ResizeWithPanel(HDWP hBatch, UINT uFlags) {
  // Controls anchored neither right nor bottom leave the batch unchanged.
  if (!(m_dwExFlags & (kAnchorRight | kAnchorBottom)) || !m_pPanel || !m_hWnd) return hBatch;
  const SIZE client = m_pPanel->GetViewLayoutSize();
  const SIZE created = m_pPanel->GetCreationClientSize();
  const int dx = client.cx - created.cx;
  // The growth of the view since creation: a view created 400 wide and now 500 gives dx 100.
  const int dy = client.cy - created.cy;
  // From the rectangle the control was given at its scale; the unscaled
  // numbers would move a scaled panel's controls to their design places.
  // A scrolled view shows its contents moved by the scroll position.
  const POINT scrolled = m_pPanel->GetViewScrollPosition();
  RECT rc{m_iScaledX - scrolled.x, m_iScaledY - scrolled.y, m_iScaledX - scrolled.x + m_iScaledCx,
          m_iScaledY - scrolled.y + m_iScaledCy};
  if (m_dwExFlags & kAnchorBottom) {
    // Without stretch the whole rectangle moves down by dy. With stretch only its bottom edge
    // moves, so the control grows taller.
    if (!(m_dwExFlags & kStretchBottom)) rc.top += dy;
    rc.bottom += dy;
  }
  if (m_dwExFlags & kAnchorRight) {
    // Works as for the bottom edge: without stretch the control moves right by dx, and with it
    // only the right edge moves.
    if (!(m_dwExFlags & kStretchRight)) rc.left += dx;
    rc.right += dx;
  }
  return DeferMove(hBatch, rc, uFlags);
}

HDWP KyCtrl::DeferMove(HDWP hBatch, const RECT& rect, UINT uFlags) {
  // A null batch, as DeferWindowPos returns on failure, passes through unchanged.
  if (!hBatch || !m_hWnd) return hBatch;
  return DeferWindowPos(hBatch, m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        uFlags | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- focus ------------------------------------------------------------------------

BOOL KyCtrl::SetFocus() {
  if (!m_pPanel || !m_hWnd) return FALSE;
  // The panel's focus-changing flag is set for exactly the duration of the SetFocus call.
  m_pPanel->SetFocusChanging(1);
  // SetFocus can return null when no window had focus before, so the check on GetFocus also counts
  // that case as success.
  const bool ok = ::SetFocus(m_hWnd) != nullptr || ::GetFocus() == m_hWnd;
  if (ok) m_pPanel->SetFocusWindow(m_hWnd);
  m_pPanel->SetFocusChanging(0);
  return ok;
}

BOOL KyCtrl::HasFocus() {
  if (!m_hWnd) return FALSE;
  // The panel's recorded focus window is preferred over the system focus. A child window of the
  // control also counts as the control having focus.
  HWND hFocus = m_pPanel && m_pPanel->GetFocusWindow() ? m_pPanel->GetFocusWindow() : ::GetFocus();
  return hFocus && (hFocus == m_hWnd || IsChild(m_hWnd, hFocus));
}

bool KyCtrl::CanTakeFocus() const {
  // A control can take focus only when it is visible and enabled and not protected.
  return (m_dwFlags & FlagVisible) && (m_dwFlags & FlagEnabled) && !(m_dwFlags & FlagProtected);
}

// --- value pairs, access modes, events, drag and drop -----------------------

void KyCtrl::AddValuePair(KyRTType& field, const char* pszDisplay, const char* pszValue) {
  // Pairs beyond kMaxValuePairs are dropped without notice.
  if (static_cast<int>(m_ValuePairs.size()) >= kMaxValuePairs) return;
  // The value is normalised through the field and stored in the field's own text form; the field
  // keeps this text afterwards.
  field.PutText(pszValue ? pszValue : "");
  ValuePair pair;
  pair.display = KyCharFld(pszDisplay ? pszDisplay : "");
  pair.value = KyCharFld(static_cast<LPCSTR>(field.strGetText()));
  m_ValuePairs.push_back(std::move(pair));
  // From now on values go through the pairs, never straight to the slot.
  m_pValueSlot = &kKyNoSlot;
}

// Access modes 6, 7, 13, 14 and 15 are handled; any other mode returns 0.
int KyCtrl::fOperation(int iAccMode) {
  switch (iAccMode) {
    case 6: return QueryOperation();
    case 7: ClearEntries(); return 1;
    case 13: {
      if (!m_pPanel || !CanTakeFocus()) return 1;
      // This control becomes the candidate when there is none yet, or when the z-order manager
      // places it first. With a candidate already set and no manager, the candidate stays.
      KyCtrl* pCandidate = m_pPanel->GetFocusCandidate();
      KyZOrderMngr* pOrder = m_pPanel->GetZOrderMngr();
      if (!pCandidate || (pOrder && pOrder->RelativeOrder(m_hWnd, pCandidate->GetWindowHandle()) ==
                                        KyZOrderMngr::FirstComesFirst))
        m_pPanel->SetFocusCandidate(this);
      return 1;
    }
    case 14:
      // Tells the panel that focus is inside a control only when this control holds the focus.
      if (m_pPanel && HasFocus()) m_pPanel->SetFocusInControl(1);
      return 1;
    case 15: return CanTakeFocus() ? 1 : 0;
    default: return 0;
  }
}

void KyCtrl::TrapEvent(UINT uMessage, const char* pszEventName) {
  // A second trap for the same message replaces the name, and a null name is stored as empty.
  m_TrappedEvents[uMessage] = pszEventName ? pszEventName : "";
}

const char* KyCtrl::GetTrappedEvent(UINT uMessage) const {
  if (m_TrappedEvents.empty()) return nullptr;  // asked with every message of a wrapped control
  auto it = m_TrappedEvents.find(uMessage);
  return it == m_TrappedEvents.end() ? nullptr : it->second.c_str();
}

void KyCtrl::GetDragData() {
  // The drag data is the control's current text. The dropped data goes through SetText, which
  // turns '^' into a line break on custom windows.
  if (KyWinClientApp* pApp = KyGetClientApp()) pApp->m_strDragDataOut = ReadControlText();
}

void KyCtrl::SetDropData() {
  if (KyWinClientApp* pApp = KyGetClientApp()) SetText(pApp->m_strDropDataIn.GetString());
}
