// The fault guard (faultguard.h): the process's one handler of the fault
// signals and of SIGABRT, installed by this library's start-up code, and
// the structured-exception translators of threads (_set_se_translator).
//
// Everything the handler does before the box is async-signal-safe: texts
// are put together in buffers on the stack and written with write(), the
// state is a few atomics, the time limit is alarm().
#include <internal/kernel/faultguard.h>
#include <internal/kernel/uniquefd.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

namespace win32::fault {
namespace {

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr size_t kThreadAltStackSize = 256 * 1024;  // room for the unwinder and a report
constexpr size_t kMainAltStackSize = 1024 * 1024;   // the main thread's report may draw a box
constexpr unsigned int kDefaultTimeLimit = 30;

struct CodeName {
  DWORD code;
  const char* name;
};
constexpr CodeName kExceptionNames[] = {
    {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {EXCEPTION_BREAKPOINT, "EXCEPTION_BREAKPOINT"},
    {EXCEPTION_SINGLE_STEP, "EXCEPTION_SINGLE_STEP"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {EXCEPTION_FLT_INEXACT_RESULT, "EXCEPTION_FLT_INEXACT_RESULT"},
    {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION"},
    {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW"},
    {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK"},
    {EXCEPTION_FLT_UNDERFLOW, "EXCEPTION_FLT_UNDERFLOW"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
    {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
    {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW"},
    {EXCEPTION_INVALID_DISPOSITION, "EXCEPTION_INVALID_DISPOSITION"},
    {EXCEPTION_GUARD_PAGE, "EXCEPTION_GUARD_PAGE"},
    {EXCEPTION_INVALID_HANDLE, "EXCEPTION_INVALID_HANDLE"},
};

// Process state. The reporter is the kernel id of the thread whose report
// runs (0: none); the box's functions come from the window system.
std::atomic<pid_t> g_reporter{0};
std::atomic<bool (*)()> g_boxMayShow{nullptr};
std::atomic<void (*)(const char*, const char*)> g_boxShow{nullptr};
std::atomic<unsigned int> g_timeLimit{kDefaultTimeLimit};
char g_programName[256] = "program";

thread_local _se_translator_function t_translator = nullptr;
thread_local bool t_translating = false;  // the translator runs (a fault now is its own)

// A thread's alternate signal stack: made with its first translator, taken
// down when the thread ends.
struct AltStack {
  std::unique_ptr<char[]> memory;
  ~AltStack() {
    if (!memory) return;
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
  }
  void ensure() {
    if (memory) return;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // one is there
    // Untouched until a signal uses it: zeroing it would fault in every page.
    memory = std::make_unique_for_overwrite<char[]>(kThreadAltStackSize);
    stack_t stack{};
    stack.ss_sp = memory.get();
    stack.ss_size = kThreadAltStackSize;
    if (sigaltstack(&stack, nullptr) != 0) memory.reset();
  }
};
thread_local AltStack t_altStack;

// --- texts without allocation ---

class Text {
 public:
  Text& operator<<(const char* text) {
    while (*text && length_ < sizeof buffer_ - 1) buffer_[length_++] = *text++;
    return *this;
  }
  Text& hex(unsigned long long value, int digits) {
    char digitsOut[16];
    for (int i = digits - 1; i >= 0; --i, value >>= 4) digitsOut[i] = "0123456789ABCDEF"[value & 0xF];
    for (int i = 0; i < digits && length_ < sizeof buffer_ - 1; ++i) buffer_[length_++] = digitsOut[i];
    return *this;
  }
  Text& number(unsigned int value) {
    char digitsOut[10];
    int n = 0;
    do digitsOut[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) && n < 10);
    while (n && length_ < sizeof buffer_ - 1) buffer_[length_++] = digitsOut[--n];
    return *this;
  }
  const char* c_str() {
    buffer_[length_] = '\0';
    return buffer_;
  }
  void writeTo(int fd) const { win32::writeAll(fd, buffer_, length_); }

 private:
  char buffer_[512];
  size_t length_ = 0;
};

// What ended the process: a fault (or a fault signal sent from outside,
// which has no address) or an abort.
struct Ending {
  bool abort = false;
  DWORD code = 0;
  const void* address = nullptr;
};

// "EXCEPTION_ACCESS_VIOLATION (0xC0000005) at 0x00007F...", or the abort's words.
void describe(Text& text, const Ending& ending) {
  if (ending.abort) {
    text << "abnormal program termination";
    return;
  }
  text << exceptionName(ending.code) << " (0x";
  text.hex(ending.code, 8) << ")";
  if (ending.address) {
    text << " at 0x";
    text.hex(reinterpret_cast<uintptr_t>(ending.address), 16);
  }
}

// "The program ended after an exception: EXCEPTION_... (0x...) at 0x...."
void crashText(Text& text, const Ending& ending) {
  text << kCrashTextStart << (ending.abort ? " an abort: " : " an exception: ");
  describe(text, ending);
  text << ".\n";
}

[[noreturn]] void endProcess() { ::_exit(kCrashExitCode); }

// Another thread reports; the process ends with its report.
[[noreturn]] void waitForTheEnd() {
  sigset_t none;
  sigemptyset(&none);
  for (;;) sigsuspend(&none);
}

void onTimeLimit(int) {
  Text text;
  text << "The report of the fault did not end within ";
  text.number(g_timeLimit.load()) << " seconds.\n";
  text.writeTo(STDERR_FILENO);
  endProcess();
}

// Faults of the reporting thread reach the handler again (and end the
// process), and the time limit may end it from any thread.
void armReport() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kGuardedSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  struct sigaction action {};
  action.sa_handler = onTimeLimit;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(g_timeLimit.load());
}

// Claims the report for this thread: false when this thread reports already
// (a fault inside the report). Waits for the end when another thread does.
bool claimReport(const Text& text) {
  const pid_t self = ::gettid();
  pid_t expected = 0;
  if (g_reporter.compare_exchange_strong(expected, self)) return true;
  if (expected == self) return false;
  text.writeTo(STDERR_FILENO);
  waitForTheEnd();
}

[[noreturn]] void secondFault(const Ending& ending) {
  Text text;
  text << kCrashTextStart << " a fault in its crash report: ";
  describe(text, ending);
  text << ".\n";
  text.writeTo(STDERR_FILENO);
  endProcess();
}

// The report of a fault or an abort no translator took, on the faulting thread.
[[noreturn]] void report(const Ending& ending) {
  Text text;
  crashText(text, ending);
  if (!claimReport(text)) secondFault(ending);
  armReport();
  text.writeTo(STDERR_FILENO);
  if (boxMayShow())
    if (auto show = g_boxShow.load()) show(text.c_str(), g_programName);
  endProcess();
}

DWORD exceptionCode(int signal, int code) {
  switch (signal) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
      return code == ILL_PRVOPC || code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGTRAP: return code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default: return 0;
  }
}

void fillContext(const ucontext_t& uc, CONTEXT& context) {
  const greg_t* g = uc.uc_mcontext.gregs;
  context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;
  context.Rax = g[REG_RAX], context.Rcx = g[REG_RCX], context.Rdx = g[REG_RDX], context.Rbx = g[REG_RBX];
  context.Rsp = g[REG_RSP], context.Rbp = g[REG_RBP], context.Rsi = g[REG_RSI], context.Rdi = g[REG_RDI];
  context.R8 = g[REG_R8], context.R9 = g[REG_R9], context.R10 = g[REG_R10], context.R11 = g[REG_R11];
  context.R12 = g[REG_R12], context.R13 = g[REG_R13], context.R14 = g[REG_R14], context.R15 = g[REG_R15];
  context.Rip = g[REG_RIP];
  context.EFlags = static_cast<DWORD>(g[REG_EFL]);
  // cs, gs, fs and ss, 16 bits each, in one register slot.
  const auto segments = static_cast<unsigned long long>(g[REG_CSGSFS]);
  context.SegCs = static_cast<WORD>(segments & 0xFFFF);
  context.SegGs = static_cast<WORD>(segments >> 16 & 0xFFFF);
  context.SegFs = static_cast<WORD>(segments >> 32 & 0xFFFF);
  context.SegSs = static_cast<WORD>(segments >> 48 & 0xFFFF);
  unsigned short ds = 0, es = 0;
  asm volatile("mov %%ds, %0" : "=r"(ds));
  asm volatile("mov %%es, %0" : "=r"(es));
  context.SegDs = ds;
  context.SegEs = es;
  if (uc.uc_mcontext.fpregs) context.MxCsr = uc.uc_mcontext.fpregs->mxcsr;
}

// Set while the translator runs; the exception it throws unwinds through
// the handler's frame and clears it.
struct Translating {
  Translating() { t_translating = true; }
  ~Translating() { t_translating = false; }
};

// Calls the thread's translator with the fault's record and registers. It
// throws, as a rule; a translator that returns leaves the fault unhandled.
void translate(_se_translator_function translator, int signal, siginfo_t* info, ucontext_t& ucontext, DWORD code) {
  EXCEPTION_RECORD record{};
  CONTEXT context{};
  fillContext(ucontext, context);
  record.ExceptionCode = code;
  record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
  if (signal == SIGSEGV || signal == SIGBUS) {
    // Read (0), write (1) or execute (8), then the address touched.
    const greg_t error = ucontext.uc_mcontext.gregs[REG_ERR];
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = (error & 0x10) ? 8 : (error & 0x2) ? 1 : 0;
    record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
  }
  EXCEPTION_POINTERS pointers{&record, &context};
  Translating translating;
  translator(record.ExceptionCode, &pointers);
}

void onSignal(int signal, siginfo_t* info, void* uc) {
  auto& ucontext = *static_cast<ucontext_t*>(uc);
  // A signal sent by kill or raise (abort's) has no faulting instruction.
  const bool fault = signal != SIGABRT && info->si_code > 0;
  // An int3 leaves the instruction pointer after it; Windows reports the
  // breakpoint at the instruction itself. The frame is moved back too: the
  // unwinder must read the frame as it was before the int3 (which may stand
  // where the function's first push was), not as after that instruction.
  if (signal == SIGTRAP && info->si_code == SI_KERNEL) --ucontext.uc_mcontext.gregs[REG_RIP];
  Ending ending;
  ending.abort = signal == SIGABRT;
  ending.code = exceptionCode(signal, fault ? info->si_code : 0);
  if (fault) ending.address = reinterpret_cast<const void*>(ucontext.uc_mcontext.gregs[REG_RIP]);
  const pid_t reporter = g_reporter.load();
  if (reporter == ::gettid()) secondFault(ending);
  if (reporter != 0) {  // another thread's report: wait for the end
    Text text;
    crashText(text, ending);
    claimReport(text);
  }
  const _se_translator_function translator = t_translator;
  if (fault && translator && !t_translating) translate(translator, signal, info, ucontext, ending.code);
  report(ending);
}

// The main thread's alternate stack, mapped untouched: a stack overflow of
// the main thread reaches the handler too.
void giveMainThreadAnAltStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  void* memory = ::mmap(nullptr, kMainAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kMainAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) ::munmap(memory, kMainAltStackSize);
}

void rememberProgramName() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return;
  path[n] = '\0';
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  // A longer name is cut to the buffer; the report only shows it.
  const std::size_t length = std::min(std::strlen(name), sizeof g_programName - 1);
  std::memcpy(g_programName, name, length);
  g_programName[length] = '\0';
}

// Runs before every other constructor of this library, and this library's
// before every other run-time library's (they all link it). A handler that
// was there before ours (a sanitizer's) keeps its signal.
__attribute__((constructor(101))) void installFaultGuard() {
  rememberProgramName();
  giveMainThreadAnAltStack();
  struct sigaction action {};
  action.sa_sigaction = onSignal;
  // SA_NODEFER: a fault inside the handler (the report, a translator)
  // reaches it again instead of killing the process by the signal.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : kGuardedSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0) continue;
    const bool taken = (previous.sa_flags & SA_SIGINFO) ? previous.sa_sigaction != nullptr
                                                        : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
    if (!taken) sigaction(signal, &action, nullptr);
  }
}

}  // namespace

const char* exceptionName(DWORD code) {
  for (const CodeName& entry : kExceptionNames)
    if (entry.code == code) return entry.name;
  return "EXCEPTION_UNKNOWN";
}

_se_translator_function setThreadTranslator(_se_translator_function translator) {
  const _se_translator_function previous = t_translator;
  t_translator = translator;
  if (translator) t_altStack.ensure();
  return previous;
}

void setReportBox(const ReportBox& box) {
  g_boxShow.store(box.show);
  g_boxMayShow.store(box.mayShow);
}

void beginReport(DWORD code, const void* address) {
  Text text;
  crashText(text, Ending{false, code, address});
  if (!claimReport(text)) return;  // already this thread's report
  armReport();
  text.writeTo(STDERR_FILENO);
}

bool boxMayShow() {
  auto mayShow = g_boxMayShow.load();
  return mayShow && g_boxShow.load() && mayShow();
}

const char* programName() { return g_programName; }

void reportAwaitsPerson() {
  if (g_reporter.load() == ::gettid()) alarm(0);
}

void endReport() { endProcess(); }

void setReportTimeLimit(unsigned int seconds) { g_timeLimit.store(seconds ? seconds : kDefaultTimeLimit); }

}  // namespace win32::fault
