// Resources of a module: the .res image embedded in it (internal/kernel/resource.h),
// FindResourceA/ExA, LoadResource, LockResource, SizeofResource, FreeResource,
// LoadStringA and the enumerations.
#include <internal/kernel/codepage.h>
#include <internal/kernel/module.h>
#include <internal/kernel/resource.h>
#include <winbase.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace win32 {
namespace {

// Names compare as Windows compares them: in upper case.
char16_t foldNameChar(char16_t u) { return unicodeToUpper(u); }

// Reads a little-endian 16-bit value byte by byte, so it works at any alignment: bytes 0x34 0x12
// give 0x1234.
WORD readWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD readDword(const BYTE* p) { return readWord(p) | (static_cast<DWORD>(readWord(p + 2)) << 16); }

// Reads a type or name field at *cursor, not past `end`.
bool readId(const BYTE* image, size_t end, size_t* cursor, ResourceId* id) {
  // A field is either the marker 0xFFFF followed by a 16-bit ordinal (4 bytes), or a UTF-16 name
  // ended by a zero unit. The subtraction form keeps the bounds test from overflowing when the
  // cursor is near `end`.
  if (end - *cursor < 2) return false;
  if (readWord(image + *cursor) == 0xFFFF) {
    if (end - *cursor < 4) return false;
    id->ordinal = readWord(image + *cursor + 2);
    *cursor += 4;
    return true;
  }
  // Each unit is read only while two bytes remain before `end`. On success the cursor ends just
  // past the terminator.
  for (size_t at = *cursor; end - at >= 2; at += 2) {
    const WORD unit = readWord(image + at);
    if (unit == 0) {
      *cursor = at + 2;
      return true;
    }
    id->name += static_cast<char16_t>(unit);
  }
  return false;  // no terminator inside the header
}

// Rounds up to the next multiple of 4: 13 becomes 16, and 16 stays 16.
size_t alignToDword(size_t offset) { return (offset + 3) & ~size_t{3}; }

// The smallest header: sizes (8), two ordinal ids (8) and the fixed tail (16).
constexpr size_t kMinimumHeader = 32;

}  // namespace

// An integer resource uses its low word. "#123" gives ordinal 123. At most five digits are
// accepted, so "#70000" passes the digit test but exceeds 0xFFFF and comes back with neither
// ordinal nor name. Any other text becomes a name.
ResourceId ResourceId::fromArgument(LPCSTR argument) {
  ResourceId id;
  if (IS_INTRESOURCE(argument)) {
    id.ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(argument));
    return id;
  }
  std::string_view text(argument);
  if (text.size() > 1 && text[0] == '#' && text.size() <= 6 &&
      std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    unsigned value = 0;
    for (char c : text.substr(1)) value = value * 10 + static_cast<unsigned>(c - '0');
    if (value <= 0xFFFF) id.ordinal = static_cast<WORD>(value);
    return id;
  }
  id.name = ansiToWide(text);
  return id;
}

bool ResourceId::matches(const ResourceId& other) const {
  // If either side has an ordinal, only the ordinals are compared, so an ordinal never matches a
  // name. Names compare unit by unit after upper-casing.
  if (ordinal || other.ordinal) return ordinal == other.ordinal;
  if (name.size() != other.name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (foldNameChar(name[i]) != foldNameChar(other.name[i])) return false;
  }
  return true;
}

// Walks the .res records in turn: DataSize, HeaderSize, type id, name id, DWORD alignment, then a
// 16-byte tail. The walk stops at the first record that does not fit, and keeps the entries read
// before it.
ResourceIndex ResourceIndex::parse(const void* image, size_t size) {
  ResourceIndex index;
  const auto* bytes = static_cast<const BYTE*>(image);
  if (!bytes) return index;
  size_t pos = 0;
  while (size - pos >= kMinimumHeader) {
    const DWORD dataSize = readDword(bytes + pos);
    const DWORD headerSize = readDword(bytes + pos + 4);
    // The header and data must both lie within what remains of the image. Each test subtracts
    // before comparing, so a huge size cannot wrap around and pass.
    if (headerSize < kMinimumHeader || headerSize > size - pos || dataSize > size - pos - headerSize) break;
    const size_t headerEnd = pos + headerSize;
    size_t cursor = pos + 8;
    ResourceEntry entry;
    if (!readId(bytes, headerEnd, &cursor, &entry.type) || !readId(bytes, headerEnd, &cursor, &entry.name)) break;
    cursor = alignToDword(cursor);
    if (cursor > headerEnd || headerEnd - cursor < 16) break;
    // The language word sits 6 bytes into the tail, after the 4-byte DataVersion and the 2-byte
    // MemoryFlags.
    entry.language = readWord(bytes + cursor + 6);  // after DataVersion and MemoryFlags
    entry.data = bytes + headerEnd;
    entry.size = dataSize;
    // windres starts with an empty record (type and name ordinal 0).
    if (entry.type.isValid() && entry.name.isValid()) index.entries_.push_back(std::move(entry));
    // Records start on DWORD boundaries. A header ending at 40 with 5 data bytes puts the next
    // record at 48.
    const size_t next = alignToDword(headerEnd + dataSize);
    if (next >= size) break;
    pos = next;
  }
  return index;
}

// Among entries matching type and name, an exact language match returns at once. Otherwise the
// first entry with the same primary language wins, then the first neutral one, then the first
// match of any language. For example, with language 0x0409, an entry 0x0809 beats an entry 0x0000.
const ResourceEntry* ResourceIndex::find(const ResourceId& type, const ResourceId& name, WORD language,
                                         DWORD* error) const {
  if (entries_.empty()) {
    *error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return nullptr;
  }
  bool typeSeen = false;
  const ResourceEntry* samePrimary = nullptr;
  const ResourceEntry* neutral = nullptr;
  const ResourceEntry* any = nullptr;
  for (const ResourceEntry& entry : entries_) {
    if (!entry.type.matches(type)) continue;
    typeSeen = true;
    if (!entry.name.matches(name)) continue;
    if (entry.language == language) return &entry;
    if (!samePrimary && PRIMARYLANGID(entry.language) == PRIMARYLANGID(language)) samePrimary = &entry;
    if (!neutral && PRIMARYLANGID(entry.language) == LANG_NEUTRAL) neutral = &entry;
    if (!any) any = &entry;
  }
  if (const ResourceEntry* entry = samePrimary ? samePrimary : neutral ? neutral : any) return entry;
  *error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
  return nullptr;
}

// Accepts only a pointer that lands exactly on an element of entries_. A forged or stale HRSRC is
// refused before it is ever dereferenced.
bool ResourceIndex::contains(const ResourceEntry* entry) const {
  if (entries_.empty()) return false;
  const auto first = reinterpret_cast<uintptr_t>(entries_.data());
  const auto at = reinterpret_cast<uintptr_t>(entry);
  return at >= first && at < first + entries_.size() * sizeof(ResourceEntry) &&
         (at - first) % sizeof(ResourceEntry) == 0;
}

// A string block holds length-prefixed UTF-16 strings. Finding string 2 after lengths 3 and 0
// moves pos from 0 to 8 to 10. A length that would run past the block returns false.
bool stringTableEntry(const ResourceEntry& block, unsigned index, const BYTE** units, size_t* count) {
  size_t pos = 0;
  for (unsigned i = 0;; ++i) {
    if (block.size - pos < 2) return false;
    const size_t length = readWord(block.data + pos);
    if ((block.size - pos - 2) / 2 < length) return false;
    if (i == index) {
      *units = block.data + pos + 2;
      *count = length;
      return true;
    }
    pos += 2 + 2 * length;
  }
}

}  // namespace win32

using namespace win32;

namespace {

// The index of `module` (NULL = the program) and the entry behind `info`,
// when `info` is one of that module's entries.
const ResourceEntry* entryOf(HMODULE module, HRSRC info, std::shared_ptr<const ResourceIndex>* keep) {
  // The shared index is handed back in `keep`, so the entry pointer stays backed by a live index
  // while the caller uses it.
  DWORD error = ERROR_SUCCESS;
  *keep = moduleResources(module, &error);
  if (!*keep) {
    SetLastError(error);
    return nullptr;
  }
  const auto* entry = reinterpret_cast<const ResourceEntry*>(info);
  if (!info || !(*keep)->contains(entry)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return entry;
}

HRSRC findResource(HMODULE module, const ResourceId& type, const ResourceId& name, WORD language) {
  // An id that is neither an ordinal nor a name, such as an out-of-range "#…", fails here before
  // any lookup.
  if (!type.isValid() || !name.isValid()) {
    SetLastError(type.isValid() ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<const ResourceIndex> index = moduleResources(module, &error);
  const ResourceEntry* entry = index ? index->find(type, name, language, &error) : nullptr;
  if (!entry) {
    SetLastError(error);
    return nullptr;
  }
  // The handle is simply the address of the entry inside the index. ResourceIndex::contains checks
  // it when it comes back.
  return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

// Distinct ids in the order Windows enumerates them: names (sorted ignoring
// case) before ordinals (ascending).
std::vector<ResourceId> enumerationOrder(std::vector<ResourceId> ids) {
  auto before = [](const ResourceId& a, const ResourceId& b) {
    // Names sort before ordinals. Ordinals sort numerically, and names sort by their upper-cased
    // form.
    if (!a.ordinal != !b.ordinal) return !a.ordinal;
    if (a.ordinal) return a.ordinal < b.ordinal;
    std::u16string x = a.name, y = b.name;
    std::transform(x.begin(), x.end(), x.begin(), foldNameChar);
    std::transform(y.begin(), y.end(), y.begin(), foldNameChar);
    return x < y;
  };
  std::stable_sort(ids.begin(), ids.end(), before);
  // Sorting puts ids that differ only in case next to each other, so unique removes them all.
  // Because the sort is stable, the first spelling seen is kept.
  ids.erase(std::unique(ids.begin(), ids.end(), [](const ResourceId& a, const ResourceId& b) { return a.matches(b); }),
            ids.end());
  return ids;
}

}  // namespace

extern "C" HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  return findResource(hModule, ResourceId::fromArgument(lpType), ResourceId::fromArgument(lpName), wLanguage);
}

extern "C" HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  // FindResourceA takes the name before the type, unlike the Ex form, and always asks for the
  // neutral language.
  return findResource(hModule, ResourceId::fromArgument(lpType), ResourceId::fromArgument(lpName),
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

extern "C" HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  std::shared_ptr<const ResourceIndex> index;
  const ResourceEntry* entry = entryOf(hModule, hResInfo, &index);
  // The "loaded" resource is a pointer straight into the image. LockResource returns that same
  // pointer unchanged.
  return entry ? const_cast<BYTE*>(entry->data) : nullptr;
}

extern "C" LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

// Resources are never copied, so there is nothing to release, and FALSE is returned every time.
extern "C" BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

extern "C" DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  std::shared_ptr<const ResourceIndex> index;
  const ResourceEntry* entry = entryOf(hModule, hResInfo, &index);
  // Zero means failure here, and entryOf has already set the last error.
  return entry ? entry->size : 0;
}

extern "C" int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  // The wide form's "buffer size 0 answers a pointer into the resource" has
  // no ANSI counterpart.
  if (!lpBuffer || cchBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  lpBuffer[0] = '\0';
  ResourceId type, block;
  type.ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(RT_STRING));
  // String ids are grouped 16 to a block. For uID 35, block ordinal (35 >> 4) + 1 = 3 and slot 35
  // & 15 = 3.
  block.ordinal = static_cast<WORD>((LOWORD(uID) >> 4) + 1);  // 16 strings per block, blocks from 1
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<const ResourceIndex> index = moduleResources(hInstance, &error);
  const ResourceEntry* entry = index ? index->find(type, block, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), &error)
                                     : nullptr;
  if (!entry) {
    SetLastError(error);
    return 0;
  }
  const BYTE* units = nullptr;
  size_t count = 0;
  // A zero-length slot counts as a missing string, just like a slot past the block's end.
  if (!stringTableEntry(*entry, uID & 15, &units, &count) || count == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  std::u16string wide(count, u'\0');
  for (size_t i = 0; i < count; ++i) wide[i] = static_cast<char16_t>(readWord(units + 2 * i));
  const std::string text = wideToAnsi(wide);
  // The text is cut to leave room for the terminator. With cchBufferMax 4, "Hello" becomes "Hel"
  // and 3 is returned.
  const size_t copied = std::min(text.size(), static_cast<size_t>(cchBufferMax) - 1);
  std::memcpy(lpBuffer, text.data(), copied);
  lpBuffer[copied] = '\0';
  return static_cast<int>(copied);
}

extern "C" BOOL WINAPI EnumResourceTypesA(HMODULE hModule, ENUMRESTYPEPROCA lpEnumFunc, LONG_PTR lParam) {
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<const ResourceIndex> index = moduleResources(hModule, &error);
  // A null callback overrides any other error. When index is null, error keeps the code that
  // moduleResources gave.
  if (index && index->entries().empty()) error = ERROR_RESOURCE_DATA_NOT_FOUND;
  if (!lpEnumFunc) error = ERROR_INVALID_PARAMETER;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  std::vector<ResourceId> types;
  // Every entry contributes its type, and enumerationOrder removes the repeats.
  for (const ResourceEntry& entry : index->entries()) types.push_back(entry.type);
  for (const ResourceId& type : enumerationOrder(std::move(types))) {
    std::string name = wideToAnsi(type.name);
    // A named type is passed as a pointer into `name`, which lives only until the next iteration.
    // An ordinal type is passed as an integer resource.
    LPSTR argument = type.ordinal ? MAKEINTRESOURCEA(type.ordinal) : name.data();
    if (!lpEnumFunc(hModule, argument, lParam)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return FALSE;
    }
  }
  return TRUE;
}

extern "C" BOOL WINAPI EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc,
                                          LONG_PTR lParam) {
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<const ResourceIndex> index = moduleResources(hModule, &error);
  if (index && index->entries().empty()) error = ERROR_RESOURCE_DATA_NOT_FOUND;
  if (!lpEnumFunc) error = ERROR_INVALID_PARAMETER;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  // The type is matched the same way as in FindResource, so "#6" and MAKEINTRESOURCE(6) select the
  // same entries.
  const ResourceId type = ResourceId::fromArgument(lpType);
  std::vector<ResourceId> names;
  for (const ResourceEntry& entry : index->entries()) {
    if (entry.type.matches(type)) names.push_back(entry.name);
  }
  // The module has resources, but none of this type.
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  for (const ResourceId& name : enumerationOrder(std::move(names))) {
    std::string text = wideToAnsi(name.name);
    LPSTR argument = name.ordinal ? MAKEINTRESOURCEA(name.ordinal) : text.data();
    // The callback receives lpType exactly as the caller passed it, not the parsed id.
    if (!lpEnumFunc(hModule, lpType, argument, lParam)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return FALSE;
    }
  }
  return TRUE;
}
