// Image files of arbitrary contents opened and converted through the image
// conversion library's own entries, loaded by name as the run-time loads
// it (ordinal 6 opens and identifies, ordinal 51 writes a Windows bitmap):
// a file is refused, or identified and written as a whole Windows bitmap
// file whose header agrees with its size; a handle serves one write only.
// Nothing crashes or runs away.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pvw32cnv.h>
#include <windows.h>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

PVCNV_OPENPROC openImage;
PVCNV_WRITEPROC writeBitmap;
std::string* folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/pvw32cnv_fuzz.XXXXXX";
  require(::mkdtemp(pattern) != nullptr);
  folder = new std::string(pattern);
  std::atexit([] { std::filesystem::remove_all(*folder); });
  const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  HMODULE library = LoadLibraryA((bin + "/PVW32Cnv.DLL").c_str());
  require(library != nullptr);
  openImage = reinterpret_cast<PVCNV_OPENPROC>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, MAKEINTRESOURCEA(PVCNV_ORDINAL_OPEN))));
  writeBitmap = reinterpret_cast<PVCNV_WRITEPROC>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, MAKEINTRESOURCEA(PVCNV_ORDINAL_WRITE))));
  require(openImage && writeBitmap);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source = *folder + "/IMAGE.DAT", target = *folder + "/IMAGE.BMP";
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(out.good());
  }
  std::filesystem::remove(target);
  HANDLE image = nullptr;
  PVCNV_IMAGEINFO info{};
  const int opened = openImage(&image, source.c_str(), &info, PVCNV_INFO_SIZE);
  require((opened == PVCNV_OK) == (image != nullptr));
  if (opened != PVCNV_OK) return 0;
  require(info.size == PVCNV_INFO_SIZE && info.width != 0 && info.height != 0);
  require(std::memchr(info.format, '\0', sizeof info.format) != nullptr);
  PVCNV_WRITEOPTIONS options{};
  options.size = PVCNV_OPTIONS_SIZE;
  options.target = PVCNV_OPTIONS_BITMAP;
  const int written = writeBitmap(image, target.c_str(), &options, 0, 0, 0);
  require(writeBitmap(image, target.c_str(), &options, 0, 0, 0) == PVCNV_ERR_HANDLE);
  if (written != PVCNV_OK) {
    require(!std::filesystem::exists(target));  // no half file
    return 0;
  }
  std::ifstream in(target, std::ios::binary);
  const std::vector<uint8_t> bitmap{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  require(bitmap.size() >= 54 && bitmap[0] == 'B' && bitmap[1] == 'M');
  uint32_t fileSize = 0, headerSize = 0;
  std::memcpy(&fileSize, bitmap.data() + 2, 4);
  std::memcpy(&headerSize, bitmap.data() + 14, 4);
  require(fileSize == bitmap.size() && headerSize == 40);
  return 0;
}
