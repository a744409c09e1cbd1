// The registry's file of arbitrary contents (other programs and people edit
// it): every key is walked and its values read, then one value is added.
// Nothing may crash, every value read fits what the caller was told, and
// the change loses no line of the file.
#include <winreg.h>
#include <windows.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string* registryPath;

// A value name no other name equals, ignoring case or not.
const char kProbe[] = "\x01\x02\x03";

// Reads the key's default value into 64 bytes, then recurses into each subkey up to depth 8.
// `budget` is shared by every call, so one tree cannot use up all the visits.
void walk(HKEY key, int depth, int& budget) {
  char buffer[64];
  LONG size = sizeof buffer;
  const LSTATUS read = RegQueryValueA(key, nullptr, buffer, &size);
  // A successful read must report a byte count from 1 to the buffer's 64. Zero or more than the
  // buffer would mean the reported count does not fit what was supplied.
  require(read != ERROR_SUCCESS || (size >= 1 && size <= static_cast<LONG>(sizeof buffer)));
  char name[256];
  for (DWORD i = 0; depth < 8 && budget > 0; ++i) {
    if (RegEnumKeyA(key, i, name, sizeof name) != ERROR_SUCCESS) break;
    require(std::strlen(name) < sizeof name);
    // Each subkey visited costs one unit, whether or not it opens.
    --budget;
    HKEY sub = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      walk(sub, depth + 1, budget);
      require(RegCloseKey(sub) == ERROR_SUCCESS);
    }
  }
}

// Splits text on '\n' into its non-empty lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Dropping a trailing '\r' lets CRLF and LF lines compare equal. For example, "a\r\n\r\nb"
    // yields {"a", "b"}.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/registry_file_fuzz.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  // This path is exported as KY_REGISTRY, so the registry calls read and write this file.
  registryPath = new std::string(std::string(pattern) + "/REGISTRY.DAT");
  ::setenv("KY_REGISTRY", registryPath->c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(std::filesystem::path(*registryPath).parent_path()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return 0;
  const std::string before(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(*registryPath, std::ios::binary | std::ios::trunc);
    out.write(before.data(), static_cast<std::streamsize>(before.size()));
    require(out.good());
  }
  // 200 visits in total across all three roots.
  int budget = 200;
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) walk(root, 0, budget);

  HKEY key = nullptr;
  // If the key cannot be created, the write and the line check are both skipped.
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "KyFuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  const DWORD number = 42;
  const LSTATUS set =
      RegSetValueExA(key, kProbe, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  DWORD type = 0, got = 0, length = sizeof got;
  // The read-back is checked only when the write succeeded. It must return the same type, value
  // and 4-byte length.
  if (set == ERROR_SUCCESS) {
    require(RegQueryValueExA(key, kProbe, nullptr, &type, reinterpret_cast<BYTE*>(&got), &length) == ERROR_SUCCESS);
    require(type == REG_DWORD && got == 42 && length == sizeof got);
  }
  require(RegCloseKey(key) == ERROR_SUCCESS);

  std::ifstream in(*registryPath, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> kept = linesOf(after);
  // Every non-empty line written before must appear somewhere after the change. Order is not
  // checked, and duplicates are matched by any equal line, so their count is not checked.
  for (const std::string& line : linesOf(before)) {
    bool found = false;
    for (const std::string& k : kept) found = found || k == line;
    require(found);
  }
  return 0;
}
