// KyEvtHandler: the base of what runs a function's events (its panel, its
// COM event handler). It holds the function data; while it lives the
// function data knows it, and its destructor lets the function go: the
// function forgets the handler and releases the lock it holds for it
// (KyFunctionData::ReleaseHandler), so that the call manager may free the
// function once nothing else holds it.
#pragma once

#include <windows.h>

class KyFunctionData;

class KyEvtHandler {
 public:
  explicit KyEvtHandler(KyFunctionData* pFunctionData) : m_pFunctionData(pFunctionData) {}
  virtual ~KyEvtHandler();

  KyEvtHandler(const KyEvtHandler&) = delete;
  KyEvtHandler& operator=(const KyEvtHandler&) = delete;

  // Whether an event may run now (a panel: shown and enabled; a COM
  // handler: enabled).
  virtual BOOL AcceptsEvents() const { return TRUE; }
  KyFunctionData* GetFunctionData() const { return m_pFunctionData; }

 protected:
  KyFunctionData* m_pFunctionData;
};
