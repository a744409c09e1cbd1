// Texts of the run-time (ANSI) to and from the BSTRs that the automation
// parameter streams keep in their arrays of VARIANT.
#pragma once

#include <oleauto.h>

#include "KyString.h"

// The ANSI text of a BSTR (empty for a null one).
CString KyBstrToText(BSTR bstr);
// A new BSTR of an ANSI text; null when memory is short.
BSTR KyTextToBstr(const CString& text);
