// KyOLEApp: the App object of the runner's automation.
#include "KyOLEApp.h"

#include <objbase.h>
#include <winreg.h>

#include <string>
#include <utility>

#include "KyAppContext.h"
#include "KyRunOptions.h"
#include "KyWinClientApp.h"

namespace {

std::string clsidText() {
  OLECHAR wide[40] = {};
  // The braced GUID text takes 39 characters with its terminator, so 40 is enough; being ASCII
  // only, each wide unit narrows to one char unchanged.
  StringFromGUID2(KyOLEApp::kClsid, wide, 40);
  return std::string(wide, wide + std::char_traits<OLECHAR>::length(wide));
}

}  // namespace

LONG KyOLEApp::UpdateRegistry() {
  char program[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  if (length == 0) return static_cast<LONG>(GetLastError());
  // A length equal to MAX_PATH means the path was cut off, so no truncated server path is ever
  // registered.
  if (length >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  const std::string clsid = clsidText(), classKey = "CLSID\\" + clsid, progId = kProgId;
  // The ProgID and the CLSID key point at each other, and LocalServer32 tells COM to start this
  // program to serve the class.
  const std::pair<std::string, std::string> keys[] = {
      {progId, progId},          {progId + "\\CLSID", clsid},
      {classKey, progId},        {classKey + "\\ProgID", progId},
      {classKey + "\\LocalServer32", program},
  };
  // Writing stops at the first failing key; the keys written before it stay in the registry.
  for (const auto& [key, value] : keys)
    if (const LONG status = RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0); status != ERROR_SUCCESS)
      return status;
  return ERROR_SUCCESS;
}

// The member table gives the names GetIDsOfNames finds and the DISPIDs Invoke switches on.
KyOLEApp::KyOLEApp(KyWinClientApp* pApp)
    : KyDispatchObject({{"environmentKey", kEnvironmentKey}, {"Function", kFunction}}), m_pApp(pApp) {
  m_pApp->m_iAppState = 3;
  m_pApp->m_iStartMode = 3;
  m_pContext = new KyAppContext;
  // The new context is made current before Init, so the run-time's services see it while it
  // initialises.
  m_pApp->SetContext(m_pContext);
  m_pContext->Init(m_pApp->m_lpCmdLine ? m_pApp->m_lpCmdLine : "");
  // Counts this object as a lock on the server; the destructor's UnlockApp balances it.
  m_pApp->LockApp();
}

KyOLEApp::~KyOLEApp() {
  // Another App's context may be current, so this one is made current before it is ended.
  MakeCurrent();
  m_pContext->Exit();
  delete m_pContext;
  // The slot is emptied after the delete so nothing keeps the freed context; UnlockApp comes last
  // because it may end the server.
  m_pApp->SetContext(nullptr);
  m_pApp->UnlockApp();
}

void KyOLEApp::MakeCurrent() { m_pApp->SetContext(m_pContext); }

void KyOLEApp::environmentKeyChanged() {
  m_pApp->LocateIniFile(m_strEnvironmentKey.c_str());
  // The INI file must be located first, because Load reads the run options from it.
  m_pContext->GetRunOptions()->Load();
}

HRESULT KyOLEApp::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                         EXCEPINFO*, UINT* puArgErr) {
  MakeCurrent();
  if (!pDispParams) return E_INVALIDARG;
  VARIANT value;
  VariantInit(&value);
  switch (dispIdMember) {
    case kEnvironmentKey:
      // The key is stored by PutText before environmentKeyChanged reads it; a failed conversion
      // leaves the old key and skips the reload.
      if (wFlags & DISPATCH_PROPERTYPUT) {
        const HRESULT hr = PutText(pDispParams, &m_strEnvironmentKey);
        if (FAILED(hr)) return hr;
        environmentKeyChanged();
        return S_OK;
      }
      if (!(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
      if (pVarResult) {
        VariantInit(pVarResult);
        pVarResult->vt = VT_BSTR;
        pVarResult->bstrVal = ToBstr(m_strEnvironmentKey.c_str());
      }
      return S_OK;
    case kFunction: {
      if (!(wFlags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
      // Function(file, implementation) takes exactly two arguments.
      if (pDispParams->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      VARIANT implementation;
      VariantInit(&implementation);
      // DispGetParam counts positions in call order, so position 0 is the file name and 1 the
      // implementation name, each converted to a BSTR.
      HRESULT hr = DispGetParam(pDispParams, 0, VT_BSTR, &value, puArgErr);
      if (SUCCEEDED(hr)) hr = DispGetParam(pDispParams, 1, VT_BSTR, &implementation, puArgErr);
      if (FAILED(hr)) {
        VariantClear(&value);
        return hr;
      }
      auto* pFunction = new KyOLEFunction(this, FromBstr(value.bstrVal), FromBstr(implementation.bstrVal));
      VariantClear(&value);
      VariantClear(&implementation);
      if (pVarResult) {
        VariantInit(pVarResult);
        pVarResult->vt = VT_DISPATCH;
        pVarResult->pdispVal = pFunction;  // the result holds the first reference
      } else {
        // Without a result slot nobody takes the object, so its reference is given back at once,
        // which deletes it.
        pFunction->Release();
      }
      return S_OK;
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}
