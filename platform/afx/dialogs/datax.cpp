// Dialog data exchange: UpdateData, the DDX_ transfers and the DDV_ checks.
// Failures tell the user with the framework's prompts (string resources,
// see afx.rc) and put the focus back on the control.
#include "afxstate.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// TRUE moves control contents into the members and validates them; FALSE loads the controls from
// the members. Any exception from DoDataExchange gives FALSE, and the lockout is put back either
// way.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // The controls' change notifications while values move are not the
  // user's: OnCommand drops them.
  afx::ThreadState& state = afx::threadState();
  // The old value is kept so that a nested UpdateData restores the outer window's lockout.
  HWND hWndOldLockout = state.hLockoutNotifyWindow;
  state.hLockoutNotifyWindow = m_hWnd;
  BOOL bOK = FALSE;
  try {
    DoDataExchange(&dx);
    bOK = TRUE;
  } catch (CUserException* e) {
    e->Delete();  // the user was told already
  } catch (CException* e) {
    e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
    e->Delete();
  }
  state.hLockoutNotifyWindow = hWndOldLockout;
  return bOK;
}

// Remembers the control for a later Fail and DDV_MaxChars, so a DDV check must follow the DDX of
// its own control; clears the edit mark left by an earlier edit.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!hWndCtrl) AfxThrowNotSupportedException();  // no such control in the dialog
  m_hWndLastControl = hWndCtrl;
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

// Marking the control as an edit lets Fail select its whole text and DDV_MaxChars set its limit.
HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return hWndCtrl;
}

// Focus moves only while saving, when the user can correct the entry; the throw always happens and
// UpdateData catches it.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

namespace {

// The buffer gets room for the terminator, and ReleaseBuffer takes the count actually copied,
// which may be smaller than the length asked for.
CString windowText(HWND hWnd) {
  int nLen = ::GetWindowTextLengthA(hWnd);
  CString text;
  nLen = ::GetWindowTextA(hWnd, text.GetBuffer(nLen + 1), nLen + 1);
  text.ReleaseBuffer(nLen);
  return text;
}

// The number part of `text` without the blanks around it; empty when
// something else is there.
std::string trimmed(const CString& text) {
  // Only spaces and tabs are removed; the result is empty only for empty or all-blank text, and
  // any other stray characters are left for the parsers to reject.
  std::string s = (LPCSTR)text;
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A whole signed or unsigned decimal number within [minValue, maxValue].
bool parseInteger(const CString& text, bool isSigned, long long minValue, long long maxValue, long long& out) {
  std::string s = trimmed(text);
  if (s.empty()) return false;
  // strtoll would accept a minus sign, so "-1" is refused here for unsigned targets.
  if (!isSigned && s[0] == '-') return false;
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(s.c_str(), &end, 10);
  // errno catches long long overflow, end at the start means no digits, and a non-null *end means
  // trailing characters, so "12a" and "1 2" fail.
  if (errno != 0 || end == s.c_str() || *end != '\0') return false;
  // The caller's bounds give each type its range: "256" fails for a BYTE (0 to 255).
  if (value < minValue || value > maxValue) return false;
  out = value;
  return true;
}

bool parseReal(const CString& text, double& out) {
  std::string s = trimmed(text);
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(s.c_str(), &end);
  // Text such as "inf" or "nan" parses but is refused by the finiteness check, and ERANGE from
  // strtod is refused too.
  if (errno == ERANGE || end == s.c_str() || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Fail always throws, so callers never continue after a bad entry.
[[noreturn]] void failWithPrompt(CDataExchange* pDX, UINT nIDPrompt) {
  AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION);
  pDX->Fail();
}

template <class T>
void exchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool isSigned, long long minValue, long long maxValue,
                     UINT nIDPrompt) {
  // Edit preparation lets a failed parse put the focus back and select the text.
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!parseInteger(windowText(hWndCtrl), isSigned, minValue, maxValue, parsed)) failWithPrompt(pDX, nIDPrompt);
    // parseInteger has already checked minValue and maxValue, which each caller sets to T's range,
    // so the cast keeps the value.
    value = (T)parsed;
  } else {
    char text[32];
    // Unsigned targets are printed as unsigned so a UINT above INT32_MAX is not shown as negative.
    if (isSigned) std::snprintf(text, sizeof text, "%lld", (long long)value);
    else std::snprintf(text, sizeof text, "%llu", (unsigned long long)value);
    AfxSetWindowText(hWndCtrl, text);
  }
}

// The failure of a range check: only when saving (initial values out of
// range are shown as they are).
void failMinMax(CDataExchange* pDX, const char* minText, const char* maxText, UINT nIDPrompt) {
  // When loading, nothing is shown and no exception is thrown.
  if (!pDX->m_bSaveAndValidate) return;
  CString prompt;
  // The prompt's two placeholders take the minimum and maximum texts.
  AfxFormatString2(prompt, nIDPrompt, minText, maxText);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPrompt);
  pDX->Fail();
}

void failMinMaxInteger(CDataExchange* pDX, long long minVal, long long maxVal, bool isSigned) {
  char minText[32], maxText[32];
  // Unsigned callers pass only non-negative values, so %llu prints them as they are:
  // DDV_MinMaxByte with 1 and 10 shows "1" and "10".
  std::snprintf(minText, sizeof minText, isSigned ? "%lld" : "%llu", minVal);
  std::snprintf(maxText, sizeof maxText, isSigned ? "%lld" : "%llu", maxVal);
  failMinMax(pDX, minText, maxText, AFX_IDP_PARSE_INT_RANGE);
}

// Combo and list boxes: the selection's text, or the edit text.
CString itemText(HWND hWndCtrl, UINT getLength, UINT getText, int nIndex) {
  CString text;
  // A negative length is the control's error value (LB_ERR or CB_ERR), which gives an empty
  // string.
  int nLen = (int)::SendMessageA(hWndCtrl, getLength, (WPARAM)nIndex, 0);
  if (nLen < 0) return text;
  nLen = (int)::SendMessageA(hWndCtrl, getText, (WPARAM)nIndex, reinterpret_cast<LPARAM>(text.GetBuffer(nLen + 1)));
  text.ReleaseBuffer(nLen < 0 ? 0 : nLen);
  return text;
}

}  // namespace

// Strings need no parsing, so this overload never fails.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = windowText(hWndCtrl);
  else AfxSetWindowText(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  exchangeInteger(pDX, nIDC, value, true, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}
// DWORD is UINT here (both 32 bits): one overload serves both.
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  // UINT32_MAX as the upper bound admits every 32-bit unsigned value; a minus sign is refused
  // earlier.
  exchangeInteger(pDX, nIDC, value, false, 0, UINT32_MAX, AFX_IDP_PARSE_UINT);
}
// A Windows LONG is 32 bits; the framework's long is that LONG.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  exchangeInteger(pDX, nIDC, value, true, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  exchangeInteger(pDX, nIDC, value, false, 0, 255, AFX_IDP_PARSE_BYTE);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double parsed = 0;
    if (!parseReal(windowText(hWndCtrl), parsed)) failWithPrompt(pDX, AFX_IDP_PARSE_REAL);
    value = parsed;
  } else {
    char text[64];
    // DBL_DIG significant digits with %g, so 0.1 shows as "0.1" and large values switch to
    // exponent form.
    std::snprintf(text, sizeof text, "%.*g", DBL_DIG, value);
    AfxSetWindowText(hWndCtrl, text);
  }
}

// Check states are 0 unchecked, 1 checked and 2 indeterminate; when loading, any other value is
// reset to 0 in the member itself.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = (int)::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0);
  } else {
    if (value < 0 || value > 2) value = 0;  // not a check state
    ::SendMessageA(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
  }
}

// The value is the index among the group's radio buttons only. When saving, the first checked
// button wins and -1 means none is checked; when loading, an index outside the group leaves every
// button unchecked. For example, three buttons with the second checked give 1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group runs from nIDC to the next control with WS_GROUP; only radio
  // buttons count.
  int iButton = 0;
  // do-while examines the first control, which normally carries WS_GROUP itself, before the style
  // test can end the loop.
  do {
    if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) != 0 && value == -1) value = iButton;
      } else {
        ::SendMessageA(hWndCtrl, BM_SETCHECK, iButton == value, 0);
      }
      ++iButton;
    }
    hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
  } while (hWndCtrl && !(::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  // CB_ERR (-1) is stored when nothing is selected; loading -1 clears the selection.
  if (pDX->m_bSaveAndValidate) index = (int)::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0);
  else ::SendMessageA(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) index = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
  else ::SendMessageA(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

static void exchangeComboString(CDataExchange* pDX, int nIDC, CString& value, UINT selectMessage) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // The edit text; a drop-down list has none and gives its selection.
    if (::GetWindowTextLengthA(hWndCtrl) > 0) {
      value = windowText(hWndCtrl);
    } else {
      int nIndex = (int)::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0);
      value = nIndex != CB_ERR ? itemText(hWndCtrl, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex) : CString();
    }
  } else {
    int nIndex = -1;
    // CB_SELECTSTRING selects the first item that begins with the text; the other branch needs the
    // whole item text to match.
    if (selectMessage == CB_SELECTSTRING) {
      nIndex = (int)::SendMessageA(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, reinterpret_cast<LPARAM>((LPCSTR)value));
    } else {
      nIndex = (int)::SendMessageA(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>((LPCSTR)value));
      if (nIndex != CB_ERR) ::SendMessageA(hWndCtrl, CB_SETCURSEL, (WPARAM)nIndex, 0);
    }
    // No item of that text: the edit shows it (a drop-down list ignores it).
    if (nIndex == CB_ERR) AfxSetWindowText(hWndCtrl, value);
  }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) { exchangeComboString(pDX, nIDC, value, CB_SELECTSTRING); }
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  exchangeComboString(pDX, nIDC, value, CB_FINDSTRINGEXACT);
}

static void exchangeListString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int nIndex = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
    value = nIndex != LB_ERR ? itemText(hWndCtrl, LB_GETTEXTLEN, LB_GETTEXT, nIndex) : CString();
  } else {
    int nIndex;
    if (exact) {
      nIndex = (int)::SendMessageA(hWndCtrl, LB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>((LPCSTR)value));
      if (nIndex != LB_ERR) ::SendMessageA(hWndCtrl, LB_SETCURSEL, (WPARAM)nIndex, 0);
    } else {
      // LB_SELECTSTRING matches the first item that begins with value, not only an exact item.
      nIndex = (int)::SendMessageA(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, reinterpret_cast<LPARAM>((LPCSTR)value));
    }
    // No item of that text: nothing stays selected.
    if (nIndex == LB_ERR) ::SendMessageA(hWndCtrl, LB_SETCURSEL, (WPARAM)-1, 0);
  }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) { exchangeListString(pDX, nIDC, value, false); }
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) { exchangeListString(pDX, nIDC, value, true); }

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // This returns before PrepareCtrl, so on later exchanges the last control stays whatever the
  // previous DDX set.
  if (rControl.m_hWnd) return;  // subclassed at an earlier exchange
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
}

// The value is checked only when saving; in the else branch, a value within the limit sets the
// edit's text limit whether saving or loading. With nChars 10, an 11-character value prompts with
// "10".
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
    char limit[16];
    std::snprintf(limit, sizeof limit, "%d", nChars);
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, limit);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
  } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
    // Loading: the edit takes no more than the limit from the user.
    ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
  }
}

// These checks come after the matching DDX_Text; failMinMax does nothing when loading, so an
// out-of-range member still shows.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (value < minVal || value > maxVal) failMinMaxInteger(pDX, minVal, maxVal, true);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  if (value < minVal || value > maxVal) failMinMaxInteger(pDX, minVal, maxVal, true);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (value < minVal || value > maxVal) failMinMaxInteger(pDX, minVal, maxVal, false);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  if (value < minVal || value > maxVal) failMinMaxInteger(pDX, minVal, maxVal, false);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  // The in-range test is written so that a NaN value fails both comparisons and reaches the
  // prompt.
  if (value >= minVal && value <= maxVal) return;
  char minText[64], maxText[64];
  std::snprintf(minText, sizeof minText, "%.*g", DBL_DIG, minVal);
  std::snprintf(maxText, sizeof maxText, "%.*g", DBL_DIG, maxVal);
  failMinMax(pDX, minText, maxText, AFX_IDP_PARSE_REAL_RANGE);
}
