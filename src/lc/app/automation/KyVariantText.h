// Texts of the run-time (ANSI) to and from the BSTRs that the automation
// parameter streams keep in their arrays of VARIANT, and the check of such
// an array.
#pragma once

#include <oleauto.h>

#include "KyString.h"

// The ANSI text of a BSTR (empty for a null one).
CString KyBstrToText(BSTR bstr);
// A new BSTR of an ANSI text; null when memory is short.
BSTR KyTextToBstr(const CString& text);

// Whether an array is one the parameter streams may read and write: VARIANTs
// in one dimension. The arrays come from a client in another process and
// may hold anything: S_OK, else the failure to report (DISP_E_BADVARTYPE for
// other elements, DISP_E_BADINDEX for other dimensions, E_INVALIDARG for
// none).
HRESULT KyCheckParameterArray(SAFEARRAY* psa);
