// ky_imagestamp FILE...: gives each library the checksum LoadLibrary checks
// (imagechecksum.h), replacing the stamp it already carries. The build runs
// it on every library it links.
#include <internal/kernel/imagechecksum.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool stamp(const char* path) {
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  win32::ImageStamp old;
  if (bytes.size() >= win32::kImageStampSize &&
      win32::readImageStamp(std::span(bytes).last(win32::kImageStampSize), bytes.size(), old) ==
          win32::StampKind::Whole)
    bytes.resize(old.length);
  const auto tail = win32::makeImageStamp({win32::imageCrc32(0, bytes), bytes.size()});
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  // Written beside it and renamed over it: a library being loaded elsewhere
  // keeps the bytes it mapped.
  const std::filesystem::path target(path), temporary = target.string() + ".stamp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::permissions(temporary, std::filesystem::status(target).permissions(), error);
  std::filesystem::rename(temporary, target, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ky_imagestamp FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i)
    if (!stamp(argv[i])) {
      std::fprintf(stderr, "ky_imagestamp: cannot stamp %s\n", argv[i]);
      return 1;
    }
  return 0;
}
