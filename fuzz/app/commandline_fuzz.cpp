// A command line of arbitrary bytes, as whoever starts the runner gives it:
// split into arguments the way the run-time splits it (quotes, backslashes,
// blanks), the main function's names taken from them, the automation
// start recognised, and the inputs read into fields of every kind through
// the command-line parameter stream.
//
// The count agrees with the arguments made; the arguments joined into a
// command line again split back into the same arguments; the names are
// those of the arguments (the library with an extension); a field read is
// left in a known state, and a field past the arguments is left alone.
#include <internal/kernel/commandline.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KyAppContext.h"
#include "KyArgvStream.h"
#include "KyCommandLine.h"
#include "KyOLEServer.h"
#include "../../bench/common/benchapp.h"
#include "../common/fieldkinds.h"
#include "../common/require.h"

namespace {

bool knownState(int state) { return state == 0 || state == 1 || state == 2 || state == 4 || state == 8; }

kybench::BenchApp& app() {
  static kybench::BenchApp application("commandline_fuzz", "[Message Box]\nAS400connection=False\n");
  return application;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // A command line is text: it ends at its first zero.
  const std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  KyAppContext* context = app().GetContext();
  require(context != nullptr);

  const int argc = KyGetArgc(line.c_str());
  require(argc >= 0);
  char** argv = pKyMakeArgv(line.c_str(), argc);
  require(argv != nullptr);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    require(argv[i] != nullptr);
    arguments.emplace_back(argv[i]);
  }
  require(argv[argc] == nullptr);

  // Joined and split again: the same arguments (behind a program name, as
  // a process's whole command line holds them).
  std::vector<std::string> whole{"KY721RT"};
  whole.insert(whole.end(), arguments.begin(), arguments.end());
  require(win32::splitCommandLine(win32::joinCommandLine(whole)) == whole);

  const KyMainFunctionName name = KyGetMainFunctionName(argc, argv, "KY721RT");
  require(!name.fRefused);
  const std::string library(name.library);
  const size_t file = library.find_last_of("\\/:");
  require(library.find('.', file == std::string::npos ? 0 : file + 1) != std::string::npos);
  KyIsAutomationStart(argc, argv);

  context->SetArguments(argc, argv);
  KyFreeArgv(argv);
  require(context->GetArgc() == argc);
  KyArgvStream stream;
  stream.BeginRead();
  kyfuzz::EveryFieldKind kinds;
  auto& fields = kinds.all;
  for (KyRTType* field : fields) {
    const CString before = field->strGetText();
    KyStreamField f;
    f.pField = field;
    const int read = stream.Get(f);
    require(knownState(field->GetFieldState()));
    if (!read) require(field->strGetText() == before);
  }
  context->SetArguments(0, nullptr);
  return 0;
}
