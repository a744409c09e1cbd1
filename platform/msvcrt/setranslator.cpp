// _set_se_translator: the thread's translator lives with the process's
// fault guard in kernel32 (internal/kernel/faultguard.h), which calls it on
// the faulting thread, on its alternate signal stack (see eh.h for where a
// throwing translator holds).
#include <eh.h>
#include <internal/kernel/faultguard.h>

_se_translator_function _set_se_translator(_se_translator_function translator) {
  return win32::fault::setThreadTranslator(translator);
}
