// Structured exceptions as the framework's exceptions, and their report.
#include "KySEHException.h"

#include "KyProgramDirectory.h"

#include <backtrace.h>
#include <internal/kernel/faultguard.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <mscrt.h>
#include <unwind.h>
#include <windows.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

// Registers the class at run time with CException as its base, so catchers can test it with
// IsKindOf.
IMPLEMENT_DYNAMIC(KySEHException, CException)

namespace {

// Looked up first in the program's directory, then by its bare name on the library search path.
constexpr char kMessageLibrary[] = "Ky721lnt.dll";

// Formats through CString::FormatV and hands back the text as a std::string.
std::string formatted(const char* pszFormat, ...) {
  CString text;
  va_list args;
  va_start(args, pszFormat);
  text.FormatV(pszFormat, args);
  va_end(args);
  return static_cast<const char*>(text);
}

// --- the stack at the fault ---

struct Capture {
  // Both arrays belong to the caller and hold max entries; count is how many of them collectFrame
  // has filled.
  void** frames;
  bool* exact;
  int max;
  int count = 0;
};

// Called once per frame, innermost first. Returning _URC_END_OF_STACK stops the walk when the
// arrays are full or a frame has no instruction pointer. _Unwind_GetIPInfo sets beforeInstruction
// when the address is the instruction itself, as in a signal frame, rather than a return address.
_Unwind_Reason_Code collectFrame(struct _Unwind_Context* context, void* argument) {
  auto* capture = static_cast<Capture*>(argument);
  if (capture->count >= capture->max) return _URC_END_OF_STACK;
  int beforeInstruction = 0;
  const _Unwind_Ptr ip = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (ip == 0) return _URC_END_OF_STACK;
  capture->frames[capture->count] = reinterpret_cast<void*>(ip);
  capture->exact[capture->count] = beforeInstruction != 0;
  ++capture->count;
  return _URC_NO_REASON;
}

// --- symbols and source lines (libbacktrace over the process's modules) ---

backtrace_state* symbolState() {
  // Created once per process and shared by every report, with threading enabled and no error
  // callback. If creation fails it stays null, and frameLine then relies on dladdr alone.
  static backtrace_state* state = nullptr;
  static std::once_flag once;
  std::call_once(once, [] { state = backtrace_create_state(nullptr, 1, nullptr, nullptr); });
  return state;
}

struct Place {
  std::string function;
  uintptr_t start = 0;
  std::string file;
  int line = 0;
};

void ignoreError(void*, const char*, int) {}

// The line callback of backtrace_pcinfo. Returning 1 ends the walk after this entry, so only the
// innermost inlined layer is taken. The empty checks keep whatever an earlier lookup already
// filled.
int takeLine(void* data, uintptr_t, const char* file, int line, const char* function) {
  auto* place = static_cast<Place*>(data);
  // The innermost (inlined) entry comes first: keep it.
  if (place->file.empty() && file) {
    place->file = file;
    place->line = line;
  }
  if (place->function.empty() && function) place->function = function;
  return 1;
}

// The symbol-table callback: value is the symbol's start address, which frameLine uses to show the
// offset inside the function.
void takeSymbol(void* data, uintptr_t, const char* symbol, uintptr_t value, uintptr_t) {
  auto* place = static_cast<Place*>(data);
  if (symbol) {
    place->function = symbol;
    place->start = value;
  }
}

// Falls back to the raw name whenever __cxa_demangle fails, for example for a plain C name such as
// main.
std::string demangled(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                     &std::free);
  return status == 0 && plain ? std::string(plain.get()) : name;
}

// Splits only on '/'. For example, "/opt/app/libx.so" gives "libx.so", and a null path gives an
// empty text.
std::string baseName(const char* pszPath) {
  const char* slash = pszPath ? std::strrchr(pszPath, '/') : nullptr;
  return slash ? slash + 1 : (pszPath ? pszPath : "");
}

std::string frameLine(WORD segment, void* address, bool exact) {
  const uintptr_t pc = reinterpret_cast<uintptr_t>(address);
  // A return address points just past the call instruction. pc - 1 falls inside the call, so the
  // lookup names the caller's line even when the call is the last instruction of its function.
  const uintptr_t lookup = exact ? pc : pc - 1;
  std::string line = formatted("%04X:%016llX", segment, static_cast<unsigned long long>(pc));
  Dl_info info{};
  line += " ";
  line += dladdr(reinterpret_cast<void*>(lookup), &info) && info.dli_fbase ? baseName(info.dli_fname) : "<UNKNOWN>";
  Place place;
  if (backtrace_state* state = symbolState()) {
    // The symbol-table name is saved and the field cleared so that takeLine can fill the name from
    // debug information. The symbol-table name then wins when there is one.
    backtrace_syminfo(state, lookup, takeSymbol, ignoreError, &place);
    const std::string symbol = place.function;
    place.function.clear();
    backtrace_pcinfo(state, lookup, takeLine, ignoreError, &place);
    if (!symbol.empty()) place.function = symbol;
  }
  // Used only when libbacktrace gave no name, for example when no symbol state exists.
  if (place.function.empty() && info.dli_sname) {
    place.function = info.dli_sname;
    place.start = reinterpret_cast<uintptr_t>(info.dli_saddr);
  }
  if (!place.function.empty()) {
    const std::string name = demangled(place.function);
    // The offset is measured from pc and not from lookup, and it is shown only when the start is
    // known and lies below pc. For example, start 0x401220 and pc 0x401234 give "+20 byte(s)".
    // Names are cut at 200 characters.
    line += place.start && pc > place.start
                ? formatted(", %.200s()+%d byte(s)", name.c_str(), static_cast<int>(pc - place.start))
                : formatted(", %.200s", name.c_str());
  }
  if (!place.file.empty()) line += formatted(", %.200s, line %d", place.file.c_str(), place.line);
  return line;
}

// --- the message library ---

// The program's directory up to and including its last separator.
// Frees the library when the report is done.
struct Library {
  HMODULE module = nullptr;
  ~Library() {
    if (module) FreeLibrary(module);
  }
};

}  // namespace

// Copies the record and the registers, because the system's structures are valid only while the
// fault is being handled. Each pointer stays null when the fault supplied no structure.
KySEHException::KySEHException(unsigned int uCode, EXCEPTION_POINTERS* pPointers) : m_uCode(uCode) {
  if (pPointers && pPointers->ExceptionRecord) {
    m_Record = *pPointers->ExceptionRecord;
    m_Record.ExceptionRecord = nullptr;  // a chained record would not outlive the fault
    m_pRecord = &m_Record;
  }
  if (pPointers && pPointers->ContextRecord) {
    m_Context = *pPointers->ContextRecord;
    m_pContext = &m_Context;
  }
  captureStack();
}

// The local arrays hold 16 more entries than m_Frames, leaving room for the frames of the
// translator and the signal handling that sit above the fault and are dropped.
void KySEHException::captureStack() {
  void* frames[kMaxFrames + 16];
  bool exact[kMaxFrames + 16];
  Capture capture{frames, exact, kMaxFrames + 16};
  _Unwind_Backtrace(collectFrame, &capture);
  // The walk starts in this constructor; the fault's own frame is the one
  // at the saved instruction pointer. Frames before it (the translator, the
  // signal handling) are not the program's.
  int first = 0;
  // Finds the fault's frame by comparing each address with the saved Rip. Without a context, first
  // stays 0 and every captured frame is kept, starting from this function.
  if (m_pContext) {
    first = -1;
    for (int i = 0; i < capture.count && first < 0; ++i)
      if (reinterpret_cast<DWORD64>(frames[i]) == m_pContext->Rip) first = i;
    if (first < 0) {
      // No unwind information reached the fault: the fault alone.
      m_Frames[0] = reinterpret_cast<void*>(m_pContext->Rip);
      m_fExact[0] = true;
      m_iFrames = 1;
      return;
    }
  }
  // Copies from the fault's frame onward, at most kMaxFrames frames. The first frame is marked
  // exact because Rip is the faulting instruction itself, not a return address, so frameLine looks
  // it up without subtracting 1.
  for (int i = first; i < capture.count && m_iFrames < kMaxFrames; ++i, ++m_iFrames) {
    m_Frames[m_iFrames] = frames[i];
    m_fExact[m_iFrames] = exact[i] || i == first;
  }
}

const char* KySEHException::NameOf(unsigned int uCode) { return win32::fault::exceptionName(uCode); }

// Renders the 64-bit registers in six fixed lines, the general registers four to a line, then RIP
// with the flags, then the segment registers.
CString KySEHException::RegisterText(const CONTEXT& c) {
  const std::string text = formatted(
      "RAX=%016llX  RBX=%016llX  RCX=%016llX  RDX=%016llX\n"
      "RSI=%016llX  RDI=%016llX  RBP=%016llX  RSP=%016llX\n"
      "R8=%016llX   R9=%016llX   R10=%016llX  R11=%016llX\n"
      "R12=%016llX  R13=%016llX  R14=%016llX  R15=%016llX\n"
      "RIP=%016llX  FLG=%08X\n"
      "CS=%04X   DS=%04X  SS=%04X  ES=%04X   FS=%04X  GS=%04X",
      (unsigned long long)c.Rax, (unsigned long long)c.Rbx, (unsigned long long)c.Rcx, (unsigned long long)c.Rdx,
      (unsigned long long)c.Rsi, (unsigned long long)c.Rdi, (unsigned long long)c.Rbp, (unsigned long long)c.Rsp,
      (unsigned long long)c.R8, (unsigned long long)c.R9, (unsigned long long)c.R10, (unsigned long long)c.R11,
      (unsigned long long)c.R12, (unsigned long long)c.R13, (unsigned long long)c.R14, (unsigned long long)c.R15,
      (unsigned long long)c.Rip, c.EFlags, c.SegCs, c.SegDs, c.SegSs, c.SegEs, c.SegFs, c.SegGs);
  return text.c_str();
}

CString KySEHException::StackText() const {
  std::string text;
  // The code segment comes from the saved context; without a context it shows as 0000.
  const WORD segment = m_pContext ? m_pContext->SegCs : 0;
  // The limit is tested before each line is appended, so the text can exceed kMaxStackText by one
  // line. The resize then cuts it to exactly 2047 characters.
  for (int i = 0; i < m_iFrames && text.size() < static_cast<size_t>(kMaxStackText); ++i)
    text += frameLine(segment, m_Frames[i], m_fExact[i]) + "\n";
  if (text.size() > static_cast<size_t>(kMaxStackText)) text.resize(kMaxStackText);
  return text.c_str();
}

void KySEHException::GetReport(CString& report) const {
  // Without a record the report is left exactly as the caller passed it.
  if (!m_pRecord) return;
  const std::string path = KyProgramDirectory() + kMessageLibrary;
  // Library's destructor frees the module on every path out of this function, including the early
  // return on failure.
  Library library;
  library.module = LoadLibraryA(path.c_str());
  if (!library.module) library.module = LoadLibraryA(kMessageLibrary);
  const std::string address = formatted("0x%016llX", (unsigned long long)(uintptr_t)m_pRecord->ExceptionAddress);
  const CString registers = m_pContext ? RegisterText(*m_pContext) : CString("");
  const CString stack = StackText();
  // These fill the template's inserts %1 to %4 in this order. The strings they point to are
  // locals, so they stay alive until FormatMessageA has returned.
  const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(NameOf(m_pRecord->ExceptionCode)),
                               reinterpret_cast<DWORD_PTR>(address.c_str()),
                               reinterpret_cast<DWORD_PTR>(static_cast<const char*>(registers)),
                               reinterpret_cast<DWORD_PTR>(static_cast<const char*>(stack))};
  char* pszText = nullptr;
  // FORMAT_MESSAGE_ARGUMENT_ARRAY makes FormatMessageA read the inserts as an array of DWORD_PTR.
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes it allocate pszText, which must then be freed with
  // LocalFree.
  DWORD n = library.module ? FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                                FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                            library.module, kReportMessageId, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                            reinterpret_cast<LPSTR>(&pszText), 0,
                                            reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts)))
                           : 0;
  // The fallback text names the path beside the program, even when the search-path attempt was the
  // one that failed.
  if (n == 0 || !pszText) {
    report = formatted("Attempt to message from load %s has failed.  \nNo exception message can be displayed.",
                       path.c_str())
                 .c_str();
    return;
  }
  std::string text(pszText);
  LocalFree(pszText);
  // The report is cut to kMaxReport characters after the template's buffer has already been freed.
  if (text.size() > static_cast<size_t>(kMaxReport)) text.resize(kMaxReport);
  report = text.c_str();
}

void KySEHToCPPEH(unsigned int uCode, EXCEPTION_POINTERS* pPointers) {
  // The exception is thrown as a pointer on the heap, so the catcher owns it and releases it with
  // Delete.
  throw new KySEHException(uCode, pPointers);
}
