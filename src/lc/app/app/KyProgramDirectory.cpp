/*
 * Finds the running program's folder by cutting the executable's module path after its last
 * backslash or slash.
 */
#include "KyProgramDirectory.h"

#include <windows.h>

std::string KyProgramDirectory() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // Zero means the call failed; a length reaching the buffer size means the path was cut.
  if (length == 0 || length >= sizeof path) return {};
  const std::string program(path, length);
  const size_t slash = program.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}
