// Thread's last error code.
#include <winbase.h>

namespace {
// Set by nearly every call of the layer: the thread's own slot is reached
// without a look-up (the library is loaded with the program).
__attribute__((tls_model("initial-exec"))) thread_local DWORD lastError = ERROR_SUCCESS;
}

extern "C" DWORD WINAPI GetLastError(void) { return lastError; }
extern "C" void WINAPI SetLastError(DWORD code) { lastError = code; }
