// The variable classes.
#include "KyVariable.h"

void KyParamVariable::Dereference(int fDelete) {
  if (m_iReferences >= 1) --m_iReferences;
  if (fDelete && m_iReferences == 0) delete this;
}

int KyParamVariable::CheckParams(KyParamVariable* pIn, int iInCount, KyParamVariable* pOut, int iOutCount) {
  // The counts come from the iFieldCount each block was constructed with. A null block, or a count
  // other than the expected one, gives 0.
  return pIn && pOut && pIn->GetFieldCount() == iInCount && pOut->GetFieldCount() == iOutCount;
}
