// The libraries a process starts with are mapped by the system's loader
// before any code of ours runs, and no LoadLibrary checks them. This
// library's start-up code checks each against the checksum it carries,
// right after the fault guard is in place and before any other run-time
// library's own start-up code runs (they all link this one): a damaged
// library ends the start with a text that names it and exit code 1,
// instead of running code that may no longer be code (which may fault, or
// loop where no fault handler can see it). Files that passed are
// remembered (imagepasses.h): a start reads none of them again while they
// are unchanged.
#include <internal/kernel/elfimage.h>
#include <internal/kernel/uniquefd.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDamagedLibraryExitCode = 1;

int collectLibraryPath(dl_phdr_info* info, size_t, void* data) {
  // The program itself has no name here, the kernel's vDSO no path.
  const char* name = info->dlpi_name;
  if (name && std::strchr(name, '/')) static_cast<std::vector<std::string>*>(data)->emplace_back(name);
  return 0;
}

// After the fault guard (101), before this library's other constructors.
__attribute__((constructor(102))) void checkStartLibraries() {
  std::vector<std::string> libraries;
  dl_iterate_phdr(collectLibraryPath, &libraries);
  for (const std::string& path : libraries) {
    if (win32::checkImageStamp(path) != ERROR_BAD_EXE_FORMAT) continue;
    const std::string text = "The library " + path + " is damaged: its bytes do not agree with the checksum it carries.\n";
    win32::writeAll(STDERR_FILENO, text.data(), text.size());
    ::_exit(kDamagedLibraryExitCode);
  }
}

}  // namespace
