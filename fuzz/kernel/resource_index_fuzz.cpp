// The resource index of a library on arbitrary bytes (the .res image a
// module embeds): every entry lies inside the image, is found again by its
// type, name and language, and the strings of a string table stay inside
// their block.
#include <internal/kernel/resource.h>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr WORD kStringTable = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const win32::ResourceIndex index = win32::ResourceIndex::parse(data, size);
  for (const win32::ResourceEntry& entry : index.entries()) {
    require(entry.type.isValid() && entry.name.isValid());
    require(entry.data >= data && entry.size <= size && entry.data + entry.size <= data + size);
    DWORD error = 0;
    const win32::ResourceEntry* found = index.find(entry.type, entry.name, entry.language, &error);
    require(found && index.contains(found) && found->type.matches(entry.type) && found->name.matches(entry.name));
    if (entry.type.ordinal == kStringTable) {
      for (unsigned i = 0; i < 16; ++i) {
        const BYTE* units = nullptr;
        size_t count = 0;
        if (!win32::stringTableEntry(entry, i, &units, &count)) break;
        require(count == 0 || (units >= entry.data && units + 2 * count <= entry.data + entry.size));
      }
    }
  }
  return 0;
}
