// INI files of arbitrary bytes read through the profile functions: every
// list and value fits its buffer and ends with its NULs, and a key written
// into the damaged file afterwards reads back as written.
#include <internal/kernel/scratchdir.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The strings of a NUL-separated list of `length` characters (as the
// profile functions answer it), checked to end with its two NULs.
std::vector<std::string> listOf(const std::vector<char>& buffer, DWORD length) {
  require(length + 1 < buffer.size());
  require(length == 0 || buffer[length - 1] == '\0' || buffer[length] == '\0');
  std::vector<std::string> items;
  for (DWORD at = 0; at < length && buffer[at];) {
    items.emplace_back(&buffer[at]);
    at += static_cast<DWORD>(items.back().size()) + 1;
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kytest::ScratchDir dir;
  static int serial = 0;
  // A new name for each input: no cached copy of an earlier file answers.
  const std::string path = dir / ("fuzz" + std::to_string(serial++) + ".ini");
  dir.write(path.substr(path.rfind('/') + 1), std::string(reinterpret_cast<const char*>(data), size));

  std::vector<char> buffer(2048, 'Z');
  const DWORD namesLength = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
  const std::vector<std::string> sections = listOf(buffer, namesLength);
  for (size_t i = 0; i < sections.size() && i < 16; ++i) {
    std::vector<char> lines(1024, 'Z');
    const DWORD linesLength =
        GetPrivateProfileSectionA(sections[i].c_str(), lines.data(), static_cast<DWORD>(lines.size()), path.c_str());
    listOf(lines, linesLength);
    std::vector<char> keys(1024, 'Z');
    const DWORD keysLength = GetPrivateProfileStringA(sections[i].c_str(), nullptr, "", keys.data(),
                                                      static_cast<DWORD>(keys.size()), path.c_str());
    const std::vector<std::string> names = listOf(keys, keysLength);
    for (size_t k = 0; k < names.size() && k < 16; ++k) {
      char value[64];
      std::memset(value, 'Z', sizeof value);
      const DWORD length =
          GetPrivateProfileStringA(sections[i].c_str(), names[k].c_str(), "", value, sizeof value, path.c_str());
      require(length < sizeof value && value[length] == '\0');
      GetPrivateProfileIntA(sections[i].c_str(), names[k].c_str(), 7, path.c_str());
    }
  }
  // Written into whatever the file holds, a key reads back as written.
  if (WritePrivateProfileStringA("Fuzz Section", "FuzzKey", "written value", path.c_str())) {
    char value[32] = {};
    GetPrivateProfileStringA("Fuzz Section", "FuzzKey", "", value, sizeof value, path.c_str());
    require(std::strcmp(value, "written value") == 0);
  }
  std::remove(path.c_str());
  return 0;
}
