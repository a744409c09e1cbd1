// A .emf file of arbitrary bytes opened with GetEnhMetaFileA, its header
// read back and the picture played onto a small bitmap: a damaged header is
// refused with ERROR_INVALID_DATA, one taken agrees with the file, and
// playing any picture taken ends within the records and the surface.
#include <enhmetafile.h>
#include <internal/kernel/scratchdir.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kytest::ScratchDir dir;
  static const HDC dc = [] {
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, CreateBitmap(64, 48, 1, 32, nullptr));
    return memory;
  }();
  dir.write("picture.emf", std::string(reinterpret_cast<const char*>(data), size));
  SetLastError(0);
  HENHMETAFILE picture = GetEnhMetaFileA((dir / "picture.emf").c_str());
  if (!picture) {
    require(GetLastError() == ERROR_INVALID_DATA);
    return 0;
  }
  ENHMETAHEADER header{};
  require(GetEnhMetaFileHeader(picture, sizeof header, &header) == sizeof header);
  require(header.iType == EMR_HEADER && header.dSignature == ENHMETA_SIGNATURE);
  require(header.nBytes <= size && header.nSize <= header.nBytes);
  const RECT target{2, 3, 60, 40};
  PlayEnhMetaFile(dc, picture, &target);
  require(DeleteEnhMetaFile(picture));
  return 0;
}
