// The box of a crash report (internal/kernel/faultguard.h): a message box
// without an owner, shown only to a thread that holds no lock of the window
// system's (the box takes it, and would wait for itself). Registered when
// this library starts.
#include <internal/kernel/faultguard.h>
#include <winuser.h>

#include "window.h"

namespace {

bool reportBoxMayShow() { return !win32::user::userMutex().heldByThisThread(); }

void showReportBox(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
}

__attribute__((constructor)) void registerReportBox() {
  win32::fault::setReportBox({reportBoxMayShow, showReportBox});
}

}  // namespace
