/*
 * Gives generated code text-only access to ActiveX controls through DispatchCall, which resolves a
 * member name to a DISPID on the control, collects VARIANT arguments, calls IDispatch::Invoke and
 * converts any result to a string. Event arguments, named fields and scripts are reached through
 * the panel of the function currently running in the application context. Each int operation
 * returns 1 on success and 0 otherwise.
 */
#include "KyActiveXAPI.h"

#include <afxocc.h>
#include <oleauto.h>

#include <vector>

#include "KyActiveXControl.h"
#include "KyActiveXScripter.h"
#include "KyAppContext.h"
#include "KyCharFld.h"
#include "KyCtrl.h"
#include "KyDispParams.h"
#include "KyFunctionData.h"
#include "KyPanel.h"
#include "KyPanelFrames.h"
#include "KyRTType.h"
#include "KyResourceStrings.h"
#include "KyScriptText.h"

namespace {

const char kGlobal[] = "#Global";

// Null when there is no context or no current function. Every panel-based operation below then
// returns 0 or does nothing.
KyPanel* currentPanel() {
  KyAppContext* pContext = KyAppContext::Current();
  KyFunctionData* pFunction = pContext ? pContext->m_pCurrentFunction : nullptr;
  return pFunction ? pFunction->GetPanel() : nullptr;
}

// Only the first 7 characters are compared, ignoring case, so "#global x" matches while "#Glob"
// does not.
bool isGlobal(const char* code) { return code && CString(code).Left(7).CompareNoCase(kGlobal) == 0; }

// The VARIANT owns the BSTR; DispatchCall's destructor frees it through VariantClear.
VARIANT textArgument(const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = ax::ToBstr(text);
  return v;
}

VARIANT indexArgument(int index) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = index;
  return v;
}

// One call of the control's dispatch interface by member name. Arguments
// in declared order; a put takes the last as its value. The string result,
// when asked for, goes to *result. 0 on any failure; an exception the
// control raises is shown to the user.
class DispatchCall {
 public:
  // On any failure dispatch_ stays null, so run returns 0 without calling anything. A DISPID of -1
  // means the name was not found.
  DispatchCall(KyCtrl* pCtrl, const char* member) {
    auto* control = pCtrl ? dynamic_cast<KyActiveXControl*>(pCtrl->GetActiveXControl()) : nullptr;
    COleControlSite* site = control ? control->GetControlSite() : nullptr;
    if (!site || !site->m_pDispatch || !member) return;
    const long id = control->GetDISPIDFromName(member);
    if (id == -1) return;
    // No reference is added, so the control site must outlive the call.
    dispatch_ = site->m_pDispatch;
    id_ = id;
    owner_ = control->GetSafeHwnd();
  }
  ~DispatchCall() {
    for (VARIANT& v : arguments_) VariantClear(&v);
  }
  DispatchCall(const DispatchCall&) = delete;
  DispatchCall& operator=(const DispatchCall&) = delete;

  // The next argument in declared order (stored last first).
  void add(VARIANT v) { arguments_.insert(arguments_.begin(), v); }
  // IDispatch reads rgvarg last argument first, which is why add inserts at the front. For a put,
  // the single named argument DISPID_PROPERTYPUT marks rgvarg[0], the value added last. Example:
  // SetIxProperty adds the index, then the value, giving [value, index], cArgs 2 and cNamedArgs 1.
  int run(WORD kind, CString* result = nullptr) {
    if (!dispatch_) return 0;
    DISPID putId = DISPID_PROPERTYPUT;
    const bool put = kind == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{arguments_.data(), put ? &putId : nullptr, static_cast<UINT>(arguments_.size()), put ? 1u : 0u};
    VARIANT value;
    VariantInit(&value);
    EXCEPINFO exception{};
    const HRESULT hr = dispatch_->Invoke(id_, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params,
                                         result ? &value : nullptr, &exception, nullptr);
    if (hr == DISP_E_EXCEPTION) report(exception);
    // The EXCEPINFO was zero-initialised, so these frees are harmless when the control filled
    // nothing.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    bool done = SUCCEEDED(hr);
    if (done && result) {
      VARIANT text;
      VariantInit(&text);
      // An empty result counts as success with empty text. A value that will not convert returns
      // 0, yet *result is still set to empty.
      done = value.vt == VT_EMPTY || SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR));
      *result = text.vt == VT_BSTR ? ax::FromBstr(text.bstrVal) : CString();
      VariantClear(&text);
    }
    VariantClear(&value);
    return done ? 1 : 0;
  }

 private:
  void report(EXCEPINFO& exception) const {
    // The deferred fill-in must run before the description and source are read.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    const CString source = ax::FromBstr(exception.bstrSource);
    ::MessageBoxA(owner_, ax::FromBstr(exception.bstrDescription), source.IsEmpty() ? nullptr : (LPCSTR)source,
                  MB_OK | MB_ICONEXCLAMATION);
  }

  IDispatch* dispatch_ = nullptr;
  DISPID id_ = 0;
  HWND owner_ = nullptr;
  std::vector<VARIANT> arguments_;
};

}  // namespace

int KyActiveXAPI::CallMethod(KyCtrl* pCtrl, const KyCharFld& method) {
  DispatchCall call(pCtrl, method.strGetText());
  return call.run(DISPATCH_METHOD);
}

int KyActiveXAPI::CallMethod8(KyCtrl* pCtrl, const KyCharFld& method, KyRTType* pResult, int n, KyRTType* a1,
                              KyRTType* a2, KyRTType* a3, KyRTType* a4, KyRTType* a5, KyRTType* a6, KyRTType* a7,
                              KyRTType* a8) {
  // A count outside 0..8 is refused before the control is touched.
  if (n < 0 || n > kMaxArguments) return 0;
  KyRTType* arguments[kMaxArguments] = {a1, a2, a3, a4, a5, a6, a7, a8};
  DispatchCall call(pCtrl, method.strGetText());
  for (int i = 0; i < n; ++i) {
    // A null argument field passes an empty string.
    const CString text = arguments[i] ? arguments[i]->strGetText() : CString();
    call.add(textArgument(text));
  }
  CString result;
  // On failure the result field is left unchanged.
  if (!call.run(DISPATCH_METHOD, &result)) return 0;
  if (pResult) pResult->PutText(result);
  return 1;
}

int KyActiveXAPI::GetProperty(KyCtrl* pCtrl, const KyCharFld& property, KyRTType& field) {
  DispatchCall call(pCtrl, property.strGetText());
  CString value;
  if (!call.run(DISPATCH_PROPERTYGET, &value)) return 0;
  field.PutText(value);
  return 1;
}

int KyActiveXAPI::GetIxProperty(KyCtrl* pCtrl, int iIndex, const KyCharFld& property, KyRTType& field) {
  DispatchCall call(pCtrl, property.strGetText());
  call.add(indexArgument(iIndex));
  CString value;
  if (!call.run(DISPATCH_PROPERTYGET, &value)) return 0;
  field.PutText(value);
  return 1;
}

int KyActiveXAPI::SetProperty(KyCtrl* pCtrl, const KyCharFld& property, KyRTType& field) {
  DispatchCall call(pCtrl, property.strGetText());
  call.add(textArgument(field.strGetText()));
  return call.run(DISPATCH_PROPERTYPUT);
}

int KyActiveXAPI::SetIxProperty(KyCtrl* pCtrl, int iIndex, const KyCharFld& property, KyRTType& field) {
  DispatchCall call(pCtrl, property.strGetText());
  call.add(indexArgument(iIndex));
  call.add(textArgument(field.strGetText()));
  return call.run(DISPATCH_PROPERTYPUT);
}

int KyActiveXAPI::GetEventParamCount() {
  KyPanel* pPanel = currentPanel();
  KyFramePart* pPart = pPanel ? pPanel->GetFramePart() : nullptr;
  return pPart ? KyDispParams(pPart->GetEventParams()).GetCount() : 0;
}

int KyActiveXAPI::GetEventParam(int n, KyRTType& field) {
  KyPanel* pPanel = currentPanel();
  KyFramePart* pPart = pPanel ? pPanel->GetFramePart() : nullptr;
  DISPPARAMS* params = pPart ? pPart->GetEventParams() : nullptr;
  // n is 1-based and checked against cArgs, so n = 1 reads GetParam(0), and n = 0 or n > cArgs
  // returns 0.
  if (!params || n < 1 || n > static_cast<int>(params->cArgs)) return 0;
  field.PutText(KyDispParams(params).GetParam(n - 1));
  return 1;
}

// Any direction other than 1 reads the field's text into text.
void KyActiveXAPI::FieldAccess(void* pField, CString& text, int direction) {
  auto* field = static_cast<KyRTType*>(pField);
  if (!field) return;
  if (direction == 1) {
    field->PutText(text);
  } else {
    text = field->strGetText();
  }
}

void KyActiveXAPI::NameField(KyRTType* pField, const KyCharFld& name) {
  KyPanel* pPanel = currentPanel();
  KyActiveXScripter* pScripter = pPanel ? pPanel->GetScripter() : nullptr;
  if (pScripter) pScripter->NameField(pField, name.strGetText(), FieldAccess);
}

int KyActiveXAPI::RunScript(int iStringId, const KyCharFld& language) {
  KyPanel* pPanel = currentPanel();
  KyActiveXScripter* pScripter = pPanel ? pPanel->GetScripter() : nullptr;
  // This overload needs the current panel's scripter even for a "#Global" text, because the text
  // is a resource of that panel.
  if (!pScripter) return 0;
  const CString code(pszGetResourceString(static_cast<UINT>(iStringId), pPanel));
  if (code.IsEmpty()) return 0;
  const CString lang = language.strGetText();
  // The global host gets no entry name; the panel host gets a null entry.
  if (isGlobal(code)) return KyActiveXScripter::RunGlobalScript(code, lang);
  return pScripter->RunScript(code, nullptr, lang);
}

int KyActiveXAPI::RunScript(const KyCharFld& code, const KyCharFld& entry, const KyCharFld& language) {
  const CString text = code.strGetText();
  const CString lang = language.strGetText();
  // The global check comes first here, so a "#Global" text runs even with no current panel.
  if (isGlobal(text)) return KyActiveXScripter::RunGlobalScript(text, lang);
  KyPanel* pPanel = currentPanel();
  KyActiveXScripter* pScripter = pPanel ? pPanel->GetScripter() : nullptr;
  if (!pScripter) return 0;
  return pScripter->RunScript(text, entry.strGetText(), lang);
}
