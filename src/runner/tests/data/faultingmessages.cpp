// A message library whose start-up code faults: copied beside a runner as
// its crash report's message library, it faults inside the report.
extern "C" __attribute__((noinline, no_sanitize_undefined)) int kyMessagesRead(volatile int* p) { return *p; }

namespace {

__attribute__((constructor)) void faultWhenLoaded() { kyMessagesRead(reinterpret_cast<volatile int*>(0x60)); }

}  // namespace
