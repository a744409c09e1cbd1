#include "KyEvtHandler.h"

#include "KyFunctionData.h"

KyEvtHandler::~KyEvtHandler() {
  if (m_pFunctionData) m_pFunctionData->ReleaseHandler(this);
}
