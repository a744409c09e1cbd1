// A library whose start-up code faults when the environment asks it to
// (KY_FAULT_AT_START=1): a fault before the program's own code runs, in a
// library that starts after kernel32 (it links it).
#include <cstdlib>

extern "C" __attribute__((noinline, no_sanitize_undefined)) int kyStartFaultRead(volatile int* p) { return *p; }

namespace {

__attribute__((constructor)) void faultWhenAsked() {
  const char* asked = std::getenv("KY_FAULT_AT_START");
  if (asked && asked[0] == '1') kyStartFaultRead(reinterpret_cast<volatile int*>(16));
}

}  // namespace

extern "C" int kyStartFaultLinked() { return 1; }
