// Event objects: manual- and auto-reset, named within the process.
#include <internal/kernel/namedobject.h>
#include <internal/kernel/wait.h>

namespace {

// The event behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<win32::Event> eventOf(HANDLE handle) { return win32::lookupHandleAs<win32::Event>(handle); }

}  // namespace

// An unnamed event goes straight into the handle table; a named one is handed to
// openOrCreateNamed, with a check that accepts only Event objects.
extern "C" HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                                      LPCSTR name) {
  // The factory only builds the event; when it runs for a named event is up to openOrCreateNamed.
  auto make = [&]() -> std::shared_ptr<win32::KernelObject> {
    return std::make_shared<win32::Event>(manualReset != FALSE, initialState != FALSE);
  };
  if (!name) {
    HANDLE handle = win32::insertHandle(make());
    // Last error is set to ERROR_SUCCESS only when a handle was made.
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
  }
  return win32::openOrCreateNamed(name, make, &win32::isKernelObjectOf<win32::Event>);
}

extern "C" HANDLE WINAPI OpenEventA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  // With no factory, only an existing event of that name can be opened.
  return win32::openOrCreateNamed(name, nullptr, &win32::isKernelObjectOf<win32::Event>);
}

extern "C" BOOL WINAPI SetEvent(HANDLE handle) {
  auto event = eventOf(handle);
  // FALSE here leaves the error that eventOf set.
  if (!event) return FALSE;
  event->set();
  return TRUE;
}

extern "C" BOOL WINAPI ResetEvent(HANDLE handle) {
  auto event = eventOf(handle);
  if (!event) return FALSE;
  event->reset();
  return TRUE;
}

extern "C" BOOL WINAPI PulseEvent(HANDLE handle) {
  auto event = eventOf(handle);
  if (!event) return FALSE;
  event->pulse();
  return TRUE;
}
