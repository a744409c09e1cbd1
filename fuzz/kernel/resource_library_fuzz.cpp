// A resource library of arbitrary contents: the bytes are the resource
// image of a library file (wrapped here into the smallest ELF object that
// carries one), loaded as data and every resource in it used as a program
// uses it: dialogs created, menus, accelerator tables, icons, cursors,
// bitmaps and strings loaded, tool bars read. Nothing may read outside the
// file; what loads must answer consistently.
#include <afxext.h>
#include <internal/kernel/resource.h>

#include <elf.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string* libraryPath;

// The library file: one loadable segment over the whole file holding the
// dynamic symbols that name the resource image and its size.
std::vector<uint8_t> libraryHolding(const uint8_t* image, size_t size) {
  static const char kStrings[] = "\0ky_resource_blob\0ky_resource_blob_size";
  constexpr uint64_t kStringsAt = sizeof(Elf64_Ehdr) + sizeof(Elf64_Phdr);
  constexpr uint64_t kSymbolsAt = (kStringsAt + sizeof kStrings + 7) & ~uint64_t{7};
  constexpr uint64_t kSizeAt = kSymbolsAt + 3 * sizeof(Elf64_Sym);
  constexpr uint64_t kImageAt = kSizeAt + 8;
  const uint64_t sectionsAt = (kImageAt + size + 7) & ~uint64_t{7};
  std::vector<uint8_t> file(sectionsAt + 3 * sizeof(Elf64_Shdr));
  const auto put = [&](uint64_t at, const auto& value) { std::memcpy(file.data() + at, &value, sizeof value); };

  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_DYN;
#if defined(__x86_64__)
  header.e_machine = EM_X86_64;
#elif defined(__aarch64__)
  header.e_machine = EM_AARCH64;
#endif
  header.e_version = EV_CURRENT;
  header.e_phoff = sizeof(Elf64_Ehdr);
  header.e_shoff = sectionsAt;
  header.e_ehsize = sizeof(Elf64_Ehdr);
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = 1;
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = 3;
  put(0, header);

  Elf64_Phdr segment{};
  segment.p_type = PT_LOAD;
  segment.p_flags = PF_R;
  segment.p_filesz = segment.p_memsz = file.size();
  segment.p_align = 8;
  put(sizeof(Elf64_Ehdr), segment);

  std::memcpy(file.data() + kStringsAt, kStrings, sizeof kStrings);
  Elf64_Sym blob{};
  blob.st_name = 1;
  blob.st_info = ELF64_ST_INFO(STB_GLOBAL, STT_OBJECT);
  blob.st_shndx = 1;
  blob.st_value = kImageAt;
  blob.st_size = size;
  put(kSymbolsAt + sizeof(Elf64_Sym), blob);
  Elf64_Sym length = blob;
  length.st_name = 18;
  length.st_value = kSizeAt;
  length.st_size = 8;
  put(kSymbolsAt + 2 * sizeof(Elf64_Sym), length);
  put(kSizeAt, uint64_t{size});
  if (size) std::memcpy(file.data() + kImageAt, image, size);

  Elf64_Shdr symbols{};
  symbols.sh_type = SHT_DYNSYM;
  symbols.sh_offset = kSymbolsAt;
  symbols.sh_size = 3 * sizeof(Elf64_Sym);
  symbols.sh_entsize = sizeof(Elf64_Sym);
  symbols.sh_link = 2;
  put(sectionsAt + sizeof(Elf64_Shdr), symbols);
  Elf64_Shdr strings{};
  strings.sh_type = SHT_STRTAB;
  strings.sh_offset = kStringsAt;
  strings.sh_size = sizeof kStrings;
  put(sectionsAt + 2 * sizeof(Elf64_Shdr), strings);
  return file;
}

INT_PTR CALLBACK quietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The argument that names `id` as a program would pass it; empty when the
// name has letters no ANSI argument can carry.
bool argumentFor(const win32::ResourceId& id, std::string& text, LPCSTR& argument) {
  if (id.ordinal) {
    argument = MAKEINTRESOURCEA(id.ordinal);
    return true;
  }
  text.clear();
  for (char16_t c : id.name) {
    if (c == 0 || c > 0x7E) return false;
    text.push_back(static_cast<char>(c));
  }
  if (text[0] == '#') return false;  // "#n" names an ordinal instead
  argument = text.c_str();
  return true;
}

void use(HMODULE library, const win32::ResourceEntry& entry) {
  std::string text;
  LPCSTR name = nullptr;
  if (!entry.type.ordinal || !argumentFor(entry.name, text, name)) return;
  switch (entry.type.ordinal) {
    case 2:  // RT_BITMAP
      if (HBITMAP bitmap = LoadBitmapA(library, name)) {
        BITMAP info{};
        require(GetObjectA(bitmap, sizeof info, &info) == sizeof info && info.bmWidth > 0 && info.bmHeight > 0);
        require(DeleteObject(bitmap));
      }
      break;
    case 4:  // RT_MENU
      if (HMENU menu = LoadMenuA(library, name)) {
        require(GetMenuItemCount(menu) >= 0);
        require(DestroyMenu(menu));
      }
      break;
    case 5:  // RT_DIALOG
      if (HWND dialog = CreateDialogParamA(library, name, nullptr, quietDialog, 0)) {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
          char buffer[64];
          const int got = GetWindowTextA(child, buffer, sizeof buffer);
          require(got >= 0 && got < static_cast<int>(sizeof buffer) && buffer[got] == 0);
        }
        require(DestroyWindow(dialog));
      }
      break;
    case 6:  // RT_STRING: a block of sixteen
      if (entry.name.ordinal) {
        for (UINT i = 0; i < 16; ++i) {
          char buffer[32];
          std::memset(buffer, '#', sizeof buffer);
          const int got = LoadStringA(library, (entry.name.ordinal - 1u) * 16 + i, buffer, sizeof buffer);
          require(got >= 0 && got < static_cast<int>(sizeof buffer) && (got == 0 || buffer[got] == 0));
        }
      }
      break;
    case 9:  // RT_ACCELERATOR
      if (HACCEL table = LoadAcceleratorsA(library, name)) {
        const int count = CopyAcceleratorTableA(table, nullptr, 0);
        require(count > 0);
        std::vector<ACCEL> entries(static_cast<size_t>(count));
        require(CopyAcceleratorTableA(table, entries.data(), count) == count);
        require(DestroyAcceleratorTable(table));
      }
      break;
    case 12:  // RT_GROUP_CURSOR
      if (HCURSOR cursor = static_cast<HCURSOR>(LoadImageA(library, name, IMAGE_CURSOR, 0, 0, 0))) {
        ICONINFO info{};
        require(GetIconInfo(cursor, &info));
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        require(DestroyCursor(cursor));
      }
      break;
    case 14:  // RT_GROUP_ICON, in two sizes
      for (int size : {16, 48}) {
        if (HICON icon = static_cast<HICON>(LoadImageA(library, name, IMAGE_ICON, size, size, 0))) {
          ICONINFO info{};
          require(GetIconInfo(icon, &info));
          if (info.hbmMask) DeleteObject(info.hbmMask);
          if (info.hbmColor) DeleteObject(info.hbmColor);
          require(DestroyIcon(icon));
        }
      }
      break;
    case 241: {  // RT_TOOLBAR
      AfxSetResourceHandle(library);
      CToolBar bar;
      if (bar.LoadToolBar(name)) require(bar.GetCount() >= 0);
      AfxSetResourceHandle(nullptr);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/resource_library_fuzz.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  libraryPath = new std::string(std::string(pattern) + "/FUZZRES.DLL");
  std::atexit([] { std::filesystem::remove_all(std::filesystem::path(*libraryPath).parent_path()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  {
    const std::vector<uint8_t> file = libraryHolding(data, size);
    std::ofstream out(*libraryPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    require(out.good());
  }
  HMODULE library = LoadLibraryExA(libraryPath->c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  require(library != nullptr);
  // The index the loader built is the one parsed here: every record it
  // keeps is used once.
  const win32::ResourceIndex index = win32::ResourceIndex::parse(data, size);
  size_t used = 0;
  for (const win32::ResourceEntry& entry : index.entries()) {
    if (++used > 48) break;
    use(library, entry);
  }
  require(FreeLibrary(library));
  return 0;
}
