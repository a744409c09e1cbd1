// The library-file check on arbitrary bytes: it reads only inside the file,
// and passes nothing that is not an ELF object of this machine.
#include <elf.h>
#include <internal/kernel/elfimage.h>
#include <winerror.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("elfimage", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (win32::checkElfImage(path) == ERROR_SUCCESS &&
      (size < sizeof(Elf64_Ehdr) || std::memcmp(data, ELFMAG, SELFMAG) != 0))
    std::abort();
  return 0;
}
