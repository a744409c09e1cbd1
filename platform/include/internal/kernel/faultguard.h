// How a fault ends the process. This library's start-up code installs the
// one handler of the fault signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP) and of SIGABRT before any other run-time library's own start-up
// code runs, so that a fault anywhere, in a library's constructor too, ends
// with a report instead of silently by the signal.
//
// A fault goes first to the faulting thread's structured-exception
// translator (_set_se_translator), which may turn it into an exception the
// thread handles. A fault that no translator takes, and an abort, end the
// process:
//   1. the crash text goes to stderr by plain write() (nothing that
//      allocates or takes a lock);
//   2. then the box, when the window system registered one and says the
//      thread may show it (it holds none of the window system's locks);
//   3. the process ends with exit code 3.
// A fault inside the report, or inside a translator, ends the process with
// 3 at once. A report that has not ended within its time limit (it waits
// on a lock the fault left held) ends the process with 3 too; a box on a
// display that waits for its person lifts the limit. A thread that faults
// while another reports waits for the process to end. Nothing spins.
#pragma once

#include <eh.h>
#include <windef.h>

namespace win32::fault {

constexpr int kCrashExitCode = 3;
// How every crash text starts.
constexpr char kCrashTextStart[] = "The program ended after";

// "EXCEPTION_ACCESS_VIOLATION" ..., "EXCEPTION_UNKNOWN" for any other code.
const char* exceptionName(DWORD code);

// The calling thread's translator (null: none); answers the one it had.
// A thread with a translator gets an alternate signal stack.
_se_translator_function setThreadTranslator(_se_translator_function translator);

// The window system's box for reports: `mayShow` answers whether the
// calling thread may show a box now, `show` shows one (and returns when it
// is answered).
struct ReportBox {
  bool (*mayShow)();
  void (*show)(const char* text, const char* caption);
};
void setReportBox(const ReportBox& box);

// The report of a fault the run-time caught itself (a translated exception
// that ended the thread's work): writes the crash text for `code` at
// `address` and enters the report, in which a fault ends the process with
// 3. When another thread reports already, waits for the end instead.
void beginReport(DWORD code, const void* address);
// Whether the box may be shown now (see ReportBox).
bool boxMayShow();
// The program's file name, the caption of the report's box.
const char* programName();
// A box of the report is on a display, waiting for a person: no time limit.
void reportAwaitsPerson();
[[noreturn]] void endReport();

// The report's time limit in seconds (30 unless changed; tests shorten it).
void setReportTimeLimit(unsigned int seconds);

}  // namespace win32::fault
