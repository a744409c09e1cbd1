// Type library files in the MSFT form: a header, the offsets of the type
// records, a directory of fifteen segments (type records, imports,
// references, GUID hash and GUIDs, name hash and names, strings, type
// descriptions, array descriptions, custom data ...), then one block of
// function and variable records per type. Little-endian throughout.
//
// Names and strings hold bytes of the library's code page: characters up
// to 0xFF are kept, others written as "?". Simple types are stored in
// place (0x80000000 | vt << 16 | vt); pointers, arrays and references to
// other types are entries of the type-description segment.
//
// Types of other libraries are named through two segments: one record per
// imported library (its GUID, locale, version and file name, the name's
// length shifted left by two) and one 12-byte record per imported type
// (kind << 24, 0x10000 when the type is named by GUID rather than by
// index, the library record's offset, the GUID's offset or the index).
#include <cstring>

#include "typelibdata.h"

namespace oleaut::tlb {
namespace {

// Read as a little-endian 32-bit value, this is the first field of every file; parse answers
// TYPE_E_UNSUPFORMAT when it or kFormatVersion differs.
constexpr int32_t kMagic = 0x5446534D;  // "MSFT"
constexpr int32_t kFormatVersion = 0x00010002;
constexpr int kSegments = 15;
// The order is the order of the directory: segment s has its 16-byte entry (offset, length, -1,
// 0x0F) at s * 16 from the directory's start, and writeFile lays the segments out in this same
// order.
enum Segment { kTypeInfos, kImpInfo, kImpFiles, kRefs, kGuidHash, kGuids, kReserved6, kNameHash, kNames, kStrings,
               kTypeDescs, kArrayDescs, kCustData, kCustDataGuids, kReserved14 };
// The 21 four-byte fields that writeFile emits before the table of type offsets, and that parse
// reads into h[0..20].
constexpr size_t kHeaderSize = 21 * 4;
constexpr size_t kFuncFixed = 32;   // a function record without its parameters
// Each parameter takes three 32-bit fields: type description, name offset and flags.
constexpr size_t kParamSize = 12;
// Eight 16- or 32-bit fields, matching what writeMembers writes for one variable and what variable
// reads back.
constexpr size_t kVarSize = 28;
// Only the sign bit is set, so a stored type value that is negative is a simple type, and one that
// is zero or more is an offset into the type-description segment.
constexpr int32_t kSimpleType = static_cast<int32_t>(0x80000000u);
// Set in an import record's first field when its third field is a GUID offset and not an index.
constexpr int32_t kImportByGuid = 0x10000;
// The file name's length is stored shifted left by two in a 16-bit field, so 0x3FFF << 2 = 0xFFFC
// is the largest length that fits.
constexpr size_t kImportNameLimit = 0x3FFF;

// Appends little-endian values to a growing byte vector; size() is the offset the next value will
// land at, which is how callers learn each record's offset.
class Writer {
 public:
  std::vector<uint8_t> bytes;
  int32_t size() const { return static_cast<int32_t>(bytes.size()); }
  void i32(int32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); }
  void i16(int16_t v) { for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); }
  void raw(const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); }
  // Brings the length up to a multiple of four, so each record that follows starts on a four-byte
  // boundary.
  void pad(uint8_t filler) { while (bytes.size() % 4) bytes.push_back(filler); }
  // Overwrites four bytes already written, so `at` + 4 must not exceed the current size.
  void put32(size_t at, int32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i)); }
};

// Bounds-checked little-endian reads over a byte vector it refers to without copying; the vector
// must outlive the Reader.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Works in 64 bits so that offsets and lengths taken from the file cannot overflow when added.
  bool has(int64_t at, int64_t n) const { return at >= 0 && n >= 0 && at + n <= static_cast<int64_t>(bytes_.size()); }
  bool i32(int64_t at, int32_t* v) const {
    if (!has(at, 4)) return false;
    *v = static_cast<int32_t>(bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 | uint32_t(bytes_[at + 3]) << 24);
    return true;
  }
  bool i16(int64_t at, int16_t* v) const {
    if (!has(at, 2)) return false;
    *v = static_cast<int16_t>(bytes_[at] | bytes_[at + 1] << 8);
    return true;
  }
  // No check is made here; callers first prove the range with has() or with a segment check.
  const uint8_t* at(int64_t offset) const { return bytes_.data() + offset; }

 private:
  const std::vector<uint8_t>& bytes_;
};

// The inverse of narrow for Latin-1: each stored byte becomes the character of the same value.
std::u16string widen(const uint8_t* p, size_t n) {
  std::u16string text;
  for (size_t i = 0; i < n; ++i) text += static_cast<char16_t>(p[i]);
  return text;
}

// A 31-multiplier hash over the name with ASCII a-z upper-cased, so names differing only in case
// hash alike; e.g. "ab" gives 65 * 31 + 66 = 2081, and folding in the (zero) high half leaves
// 0x0821.
uint16_t nameHash(const std::string& name) {
  uint32_t hash = 0;
  for (unsigned char c : name) hash = hash * 31 + static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return static_cast<uint16_t>(hash ^ (hash >> 16));
}

// Builds the segments while the records are written.
class FileBuilder {
 public:
  // One Writer per directory entry, indexed by Segment; writeFile later copies them into the file
  // in index order.
  Writer seg[kSegments];

  // -1 for none. Equal names share one entry.
  bool name(const std::u16string& text, int32_t href, int32_t* offset) {
    const std::string bytes = narrow(text);
    if (bytes.size() > 255) return false;
    for (const auto& [known, at] : names_)
      if (known == bytes) return *offset = at, true;
    Writer& w = seg[kNames];
    *offset = w.size();
    w.i32(href);
    w.i32(-1);  // next in the hash chain
    w.i32(static_cast<int32_t>(bytes.size()) | 0x38 << 8 | nameHash(bytes) << 16);
    w.raw(bytes.data(), bytes.size());
    w.pad(0x57);
    names_.emplace_back(bytes, *offset);
    return true;
  }
  // An empty text is stored as -1, which the parser reads back as an empty string; longer texts
  // are cut to 0x7FFF bytes to fit the signed 16-bit length.
  int32_t string(const std::u16string& text) {
    if (text.empty()) return -1;
    const std::string bytes = narrow(text);
    Writer& w = seg[kStrings];
    const int32_t offset = w.size();
    w.i16(static_cast<int16_t>(std::min<size_t>(bytes.size(), 0x7FFF)));
    w.raw(bytes.data(), std::min<size_t>(bytes.size(), 0x7FFF));
    w.pad(0x57);
    return offset;
  }
  // Appends 24 bytes (the 16-byte GUID, its href and a -1 link) with no sharing, so a GUID passed
  // twice gets two entries.
  int32_t guid(const GUID& guid, int32_t href) {
    Writer& w = seg[kGuids];
    const int32_t offset = w.size();
    w.i32(static_cast<int32_t>(guid.Data1));
    w.i16(static_cast<int16_t>(guid.Data2));
    w.i16(static_cast<int16_t>(guid.Data3));
    w.raw(guid.Data4, 8);
    w.i32(href);
    w.i32(-1);
    return offset;
  }
  // Simple types are encoded in place, e.g. VT_I4 (3) becomes 0x80030003; a pointer to VT_I4
  // writes that value as the data of a new entry and returns the entry's offset. Inner types are
  // written first, so an entry always follows the ones it points to, and a pointer without an
  // inner type points to the simple VT_EMPTY.
  int32_t typeDesc(const TypeDesc& type) {
    const bool complex = type.vt == VT_PTR || type.vt == VT_SAFEARRAY || type.vt == VT_USERDEFINED;
    if (!complex) return kSimpleType | type.vt << 16 | type.vt;
    const int32_t data = type.vt == VT_USERDEFINED ? static_cast<int32_t>(type.href)
                                                    : (type.inner ? typeDesc(*type.inner) : kSimpleType);
    Writer& w = seg[kTypeDescs];
    const int32_t offset = w.size();
    w.i16(static_cast<int16_t>(type.vt));
    w.i16(static_cast<int16_t>(type.vt == VT_USERDEFINED ? 0x7FFE : 0x7FFF));
    w.i32(data);
    return offset;
  }
  // Stores the vt, then for VT_BSTR a 32-bit length and the Latin-1 bytes, for VT_R4, VT_R8 and
  // VT_DATE the eight bytes of `real` as held in memory, and for every other vt the eight bytes of
  // `integer`.
  int32_t constant(const Constant& value) {
    Writer& w = seg[kCustData];
    const int32_t offset = w.size();
    w.i16(static_cast<int16_t>(value.vt));
    if (value.vt == VT_BSTR) {
      const std::string bytes = narrow(value.text);
      w.i32(static_cast<int32_t>(bytes.size()));
      w.raw(bytes.data(), bytes.size());
    } else if (value.vt == VT_R4 || value.vt == VT_R8 || value.vt == VT_DATE) {
      w.raw(&value.real, sizeof value.real);
    } else {
      w.raw(&value.integer, sizeof value.integer);
    }
    w.pad(0x57);
    return offset;
  }

 private:
  std::vector<std::pair<std::string, int32_t>> names_;
};

// Writes one type's member block: its byte length, then each function record (fixed part followed
// by its parameters), then each variable record, then three parallel arrays of member ids, name
// offsets and record offsets, functions before variables, which is the order members relies on to
// tell them apart.
bool writeMembers(FileBuilder& file, const Type& type, Writer& block) {
  Writer records;
  std::vector<int32_t> ids, names, offsets;
  // Each record's place, member id and name go to the arrays after the records.
  const auto listed = [&](MEMBERID memid, const std::u16string& memberName) {
    // The offset is taken before the record is written, so it points at the record's start.
    offsets.push_back(records.size());
    ids.push_back(memid);
    int32_t name = -1;
    // A member without a name is stored as -1.
    if (!memberName.empty() && !file.name(memberName, -1, &name)) return false;
    names.push_back(name);
    return true;
  };
  for (size_t i = 0; i < type.funcs.size(); ++i) {
    const Func& f = type.funcs[i];
    if (!listed(f.memid, f.name)) return false;
    const size_t size = kFuncFixed + kParamSize * f.params.size();
    // The low half holds the record's byte size, e.g. 32 + 12 * 2 = 56 for two parameters, and the
    // high half holds the function's index.
    records.i32(static_cast<int32_t>(size) | static_cast<int32_t>(i) << 16);
    records.i32(file.typeDesc(f.result));
    records.i32(f.flags);
    records.i16(f.oVft);
    records.i16(0);
    // funckind fills bits 0-2, invkind bits 3-6 and callconv bits 8-11, the fields the parser
    // splits out again.
    records.i32(f.funckind | f.invkind << 3 | f.callconv << 8);
    records.i16(static_cast<int16_t>(f.params.size()));
    records.i16(f.cParamsOpt);
    records.i32(static_cast<int32_t>(f.helpContext));
    records.i32(file.string(f.doc));
    for (const Param& p : f.params) {
      int32_t paramName = -1;
      // An unnamed parameter stores -1 for its name, which the parser reads back as named = false.
      if (p.named && !file.name(p.name, -1, &paramName)) return false;
      records.i32(file.typeDesc(p.type));
      records.i32(paramName);
      records.i32(p.flags);
    }
  }
  for (size_t i = 0; i < type.vars.size(); ++i) {
    const Var& v = type.vars[i];
    if (!listed(v.memid, v.name)) return false;
    records.i32(static_cast<int32_t>(kVarSize) | static_cast<int32_t>(i) << 16);
    records.i32(file.typeDesc(v.type));
    records.i32(v.flags);
    records.i16(static_cast<int16_t>(v.kind));
    records.i16(0);
    // One field serves two uses: the offset of the value in the custom-data segment for a
    // constant, or the instance offset otherwise.
    records.i32(v.kind == VAR_CONST ? file.constant(v.value) : static_cast<int32_t>(v.oInst));
    records.i32(static_cast<int32_t>(v.helpContext));
    records.i32(file.string(v.doc));
  }
  // The leading size lets the parser find the arrays right after the records.
  block.i32(records.size());
  block.raw(records.bytes.data(), records.bytes.size());
  for (const auto* list : {&ids, &names, &offsets})
    for (int32_t value : *list) block.i32(value);
  return true;
}

// Writes the imported-library records first, remembering each one's offset, so that each
// imported-type record can point at its library; a type naming a library index that does not exist
// makes the whole write fail.
bool writeImports(const Library& library, FileBuilder& file) {
  std::vector<int32_t> libraryAt;
  for (const ImportedLibrary& imported : library.importedLibraries) {
    const std::string name = narrow(imported.file);
    if (name.size() > kImportNameLimit) return false;
    const int32_t guid = file.guid(imported.libid, -1);
    Writer& w = file.seg[kImpFiles];
    libraryAt.push_back(w.size());
    w.i32(guid);
    w.i32(static_cast<int32_t>(imported.lcid));
    // Major version in the low half, minor in the high half, as for the library and its types.
    w.i32(imported.major | imported.minor << 16);
    w.i16(static_cast<int16_t>(name.size() << 2));
    w.raw(name.data(), name.size());
    w.pad(0x57);
  }
  for (size_t i = 0; i < library.importedTypes.size(); ++i) {
    const ImportedType& type = library.importedTypes[i];
    if (type.library >= libraryAt.size()) return false;
    // The GUID entry carries importHref(i), e.g. 13 for the second imported type, so the entry
    // names the reference that uses it.
    const int32_t named = type.byGuid ? file.guid(type.guid, static_cast<int32_t>(importHref(i)))
                                      : static_cast<int32_t>(type.index);
    Writer& w = file.seg[kImpInfo];
    w.i32(type.kind << 24 | (type.byGuid ? kImportByGuid : 0));
    w.i32(libraryAt[type.library]);
    w.i32(named);
  }
  return true;
}

}  // namespace

// Everything goes into the segments first, and the final layout is: header, type offsets,
// directory, segments, then the member blocks; the member offsets in the type records can only be
// filled in once the segments' size is known.
bool writeFile(const Library& library, std::vector<uint8_t>* bytes) {
  FileBuilder file;
  const int32_t libGuid = file.guid(library.libid, -2);
  int32_t libName = -1;
  // The library's name and the imports are written before any type, so their entries sit ahead of
  // the types' in the names and GUID segments.
  if (!file.name(library.name, -1, &libName) || !writeImports(library, file)) return false;
  std::vector<Writer> blocks(library.types.size());
  std::vector<size_t> memOffsetAt;
  for (size_t t = 0; t < library.types.size(); ++t) {
    const Type& type = library.types[t];
    const int32_t href = static_cast<int32_t>(hrefOf(t));
    int32_t name = -1;
    if (!file.name(type.name, href, &name) || !writeMembers(file, type, blocks[t])) return false;
    int32_t firstImpl = -1;
    // The implemented types form a chain of 16-byte records in the references segment, the type
    // record holding the first one's offset.
    for (size_t i = 0; i < type.impls.size(); ++i) {
      Writer& refs = file.seg[kRefs];
      if (i == 0) firstImpl = refs.size();
      refs.i32(static_cast<int32_t>(type.impls[i].href));
      refs.i32(type.impls[i].flags);
      refs.i32(-1);  // custom data
      // After three fields refs.size() is start + 12, so adding 4 gives start + 16, where the next
      // record will begin; the last record stores -1.
      refs.i32(i + 1 < type.impls.size() ? refs.size() + 4 : -1);
    }
    Writer& w = file.seg[kTypeInfos];
    // Kind in the low bits, alignment from bit 11; the parser takes 4 bits of kind and 5 of
    // alignment.
    w.i32(type.kind | type.alignment << 11);
    // Offset of the memoffset field within the type segment, patched once the member blocks are
    // placed.
    memOffsetAt.push_back(w.bytes.size());
    w.i32(0);  // memoffset, set below
    for (int i = 0; i < 4; ++i) w.i32(0);
    // Function count in the low half, variable count in the high half, the counts members uses to
    // size the arrays.
    w.i32(static_cast<int32_t>(type.funcs.size()) | static_cast<int32_t>(type.vars.size()) << 16);
    for (int i = 0; i < 4; ++i) w.i32(0);
    // GUID_NULL is stored as -1 rather than as an entry, and the parser turns -1 back into
    // GUID_NULL.
    w.i32(type.guid == GUID_NULL ? -1 : file.guid(type.guid, href));
    w.i32(type.flags);
    w.i32(name);
    w.i32(type.major | type.minor << 16);
    w.i32(file.string(type.doc));
    w.i32(0);  // help string context
    w.i32(static_cast<int32_t>(type.helpContext));
    w.i32(-1);  // custom data
    // The implementation count and vtable size share one 32-bit field, read back as r[19].
    w.i16(static_cast<int16_t>(type.impls.size()));
    w.i16(static_cast<int16_t>(type.sizeVft));
    w.i32(static_cast<int32_t>(type.sizeInstance));
    // One field holds the aliased type for an alias and the first implementation record (or -1)
    // for every other kind.
    w.i32(type.kind == TKIND_ALIAS ? file.typeDesc(type.alias) : firstImpl);
    w.i32(0);
    w.i32(0);
    w.i32(-1);
  }
  // The hash tables are written with every bucket empty (-1); the parser here never reads them.
  for (int i = 0; i < 0x80 / 4; ++i) file.seg[kGuidHash].i32(-1);
  for (int i = 0; i < 0x200 / 4; ++i) file.seg[kNameHash].i32(-1);

  Writer out;
  out.i32(kMagic);
  out.i32(kFormatVersion);
  out.i32(libGuid);
  out.i32(static_cast<int32_t>(library.lcid));
  // The locale is written twice; parse reads it from the first of the two fields.
  out.i32(static_cast<int32_t>(library.lcid));
  out.i32(library.syskind);
  out.i32(library.major | library.minor << 16);
  out.i32(library.flags);
  out.i32(static_cast<int32_t>(library.types.size()));
  out.i32(file.string(library.doc));
  out.i32(0);  // help string context
  out.i32(static_cast<int32_t>(library.helpContext));
  out.i32(0);  // name table count and characters: informational
  out.i32(0);
  out.i32(libName);
  out.i32(file.string(library.helpFile));
  out.i32(-1);  // custom data
  out.i32(0x20);
  out.i32(0x80);
  out.i32(-1);  // dispatch position
  out.i32(static_cast<int32_t>(library.importedTypes.size()));
  // Each entry is hrefOf(t), the record's offset in the type segment, e.g. 200 for the third type;
  // the parser assumes this spacing rather than reading the table.
  for (size_t t = 0; t < library.types.size(); ++t) out.i32(static_cast<int32_t>(hrefOf(t)));
  // With two types the directory starts at 84 + 2 * 4 = 92 and its 15 entries take 240 bytes, so
  // the first segment begins at 332.
  const size_t directory = out.bytes.size();
  for (int s = 0; s < kSegments; ++s)
    for (int i = 0; i < 4; ++i) out.i32(0);
  for (int s = 0; s < kSegments; ++s) {
    // An empty segment gets -1 as its offset, which the parser treats as absent.
    const int32_t offset = file.seg[s].bytes.empty() ? -1 : out.size();
    out.put32(directory + s * 16, offset);
    out.put32(directory + s * 16 + 4, file.seg[s].size());
    out.put32(directory + s * 16 + 8, -1);
    out.put32(directory + s * 16 + 12, 0x0F);
    out.raw(file.seg[s].bytes.data(), file.seg[s].bytes.size());
  }
  int32_t typeInfoBase = 0;  // where the type records landed
  // Reads back the offset just stored for segment 0; with no types that value is -1, but then
  // there are no blocks to place.
  std::memcpy(&typeInfoBase, out.bytes.data() + directory, 4);
  for (size_t t = 0; t < blocks.size(); ++t) {
    // memoffset is an absolute file offset: each block is appended after all segments, in type
    // order.
    out.put32(typeInfoBase + memOffsetAt[t], out.size());
    out.raw(blocks[t].bytes.data(), blocks[t].bytes.size());
  }
  *bytes = std::move(out.bytes);
  return true;
}

namespace {

class FileParser {
 public:
  FileParser(const std::vector<uint8_t>& bytes) : in_(bytes) {}

  // Builds into a local Library and moves it out only on success, so *library is unchanged on any
  // failure.
  HRESULT parse(Library* library) {
    int32_t magic = 0, version = 0;
    // A file shorter than eight bytes, or one with the wrong magic or version, is reported as no
    // type library at all rather than as a short one.
    if (!in_.i32(0, &magic) || !in_.i32(4, &version) || magic != kMagic || version != kFormatVersion)
      return TYPE_E_UNSUPFORMAT;
    int32_t h[21];
    for (int i = 0; i < 21; ++i)
      if (!in_.i32(i * 4, &h[i])) return TYPE_E_INVDATAREAD;
    const int32_t types = h[8];
    // Caps the type count before it is used to size the offset table and the loop below.
    if (types < 0 || types > 0x10000) return TYPE_E_INVDATAREAD;
    // Bit 0x100 of the syskind field adds one more 32-bit field before the type offsets; writeFile
    // never sets it, so its files have the directory at 84 + 4 * types.
    const int64_t directory = kHeaderSize + (h[5] & 0x100 ? 4 : 0) + int64_t(types) * 4;
    for (int s = 0; s < kSegments; ++s)
      if (!in_.i32(directory + s * 16, &segOffset_[s]) || !in_.i32(directory + s * 16 + 4, &segLength_[s]) ||
          (segOffset_[s] != -1 && !in_.has(segOffset_[s], segLength_[s])))
        return TYPE_E_INVDATAREAD;
    // Each segment with an offset was checked to lie inside the file, so any read that passes
    // inSegment is also inside the file; that is why later reads ignore the Reader's result after
    // such a check.
    Library lib;
    if (!guid(h[2], &lib.libid) || !name(h[14], &lib.name) || !string(h[9], &lib.doc) || !string(h[15], &lib.helpFile))
      return TYPE_E_INVDATAREAD;
    lib.lcid = static_cast<LCID>(h[3]);
    // Only the low four bits carry the system kind; a value past SYS_WIN64 makes the file
    // unsupported.
    if ((h[5] & 0xF) > SYS_WIN64) return TYPE_E_UNSUPFORMAT;
    lib.syskind = static_cast<SYSKIND>(h[5] & 0xF);
    lib.major = static_cast<WORD>(h[6]);
    lib.minor = static_cast<WORD>(h[6] >> 16);
    lib.flags = static_cast<WORD>(h[7]);
    lib.helpContext = static_cast<DWORD>(h[11]);
    for (int32_t t = 0; t < types; ++t) {
      Type type;
      if (!typeRecord(t, &type)) return TYPE_E_INVDATAREAD;
      lib.types.push_back(std::move(type));
    }
    // Imports are read after the types; nothing here checks that the types' references name
    // existing imports.
    if (!imports(&lib)) return TYPE_E_INVDATAREAD;
    *library = std::move(lib);
    return S_OK;
  }

 private:
  // `n` may come from the file: a negative one is no length at all.
  bool inSegment(Segment s, int64_t offset, int64_t n) const {
    // Offsets are relative to the segment's start, and an absent segment accepts nothing.
    return segOffset_[s] != -1 && offset >= 0 && n >= 0 && offset + n <= segLength_[s];
  }
  bool guid(int32_t offset, GUID* out) {
    if (offset == -1) return *out = GUID_NULL, true;
    if (!inSegment(kGuids, offset, 24)) return false;
    const int64_t at = segOffset_[kGuids] + offset;
    int32_t d1 = 0;
    int16_t d2 = 0, d3 = 0;
    in_.i32(at, &d1);
    in_.i16(at + 4, &d2);
    in_.i16(at + 6, &d3);
    out->Data1 = static_cast<DWORD>(d1);
    out->Data2 = static_cast<WORD>(d2);
    out->Data3 = static_cast<WORD>(d3);
    std::memcpy(out->Data4, in_.at(at + 8), 8);
    return true;
  }
  bool name(int32_t offset, std::u16string* out) {
    out->clear();
    if (offset == -1) return true;
    int32_t length = 0;
    if (!inSegment(kNames, offset, 12) || !in_.i32(segOffset_[kNames] + offset + 8, &length)) return false;
    length &= 0xFF;
    // Only the low byte is the length, matching the 255-byte limit the writer keeps.
    if (!inSegment(kNames, offset + 12, length)) return false;
    *out = widen(in_.at(segOffset_[kNames] + offset + 12), length);
    return true;
  }
  bool string(int32_t offset, std::u16string* out) {
    out->clear();
    if (offset == -1) return true;
    int16_t length = 0;
    if (!inSegment(kStrings, offset, 2) || !in_.i16(segOffset_[kStrings] + offset, &length) || length < 0 ||
        !inSegment(kStrings, offset + 2, length))
      return false;
    *out = widen(in_.at(segOffset_[kStrings] + offset + 2), length);
    return true;
  }
  bool typeDesc(int32_t encoded, TypeDesc* out, int depth = 0) {
    if (encoded < 0) {
      out->vt = static_cast<VARTYPE>(encoded & 0xFFFF);
      return true;
    }
    int16_t vt = 0;
    int32_t data = 0;
    // The depth limit bounds the recursion, so entries that point back at each other end in
    // failure after 16 levels; an entry that is neither user-defined, pointer nor safe array also
    // fails.
    if (depth > 16 || !inSegment(kTypeDescs, encoded, 8) || !in_.i16(segOffset_[kTypeDescs] + encoded, &vt) ||
        !in_.i32(segOffset_[kTypeDescs] + encoded + 4, &data))
      return false;
    out->vt = static_cast<VARTYPE>(vt);
    if (out->vt == VT_USERDEFINED) return out->href = static_cast<HREFTYPE>(data), true;
    if (out->vt != VT_PTR && out->vt != VT_SAFEARRAY) return false;
    auto inner = std::make_shared<TypeDesc>();
    if (!typeDesc(data, inner.get(), depth + 1)) return false;
    out->inner = std::move(inner);
    return true;
  }
  // Mirrors FileBuilder::constant: the vt decides between a counted Latin-1 text, an eight-byte
  // double and an eight-byte integer.
  bool constant(int32_t offset, Constant* out) {
    int16_t vt = 0;
    if (!inSegment(kCustData, offset, 2) || !in_.i16(segOffset_[kCustData] + offset, &vt)) return false;
    out->vt = static_cast<VARTYPE>(vt);
    const int64_t at = segOffset_[kCustData] + offset + 2;
    if (out->vt == VT_BSTR) {
      int32_t length = 0;
      if (!inSegment(kCustData, offset + 2, 4) || !in_.i32(at, &length) || !inSegment(kCustData, offset + 6, length))
        return false;
      out->text = widen(in_.at(at + 4), length);
      return true;
    }
    if (!inSegment(kCustData, offset + 2, 8)) return false;
    if (out->vt == VT_R4 || out->vt == VT_R8 || out->vt == VT_DATE)
      std::memcpy(&out->real, in_.at(at), 8);
    else
      std::memcpy(&out->integer, in_.at(at), 8);
    return true;
  }

  // Walks the library records by their stored lengths, keeping each record's offset so that
  // imported types, which name their library by that offset, can be matched to an index; an offset
  // matching no record fails the read.
  bool imports(Library* lib) {
    std::vector<std::pair<int32_t, size_t>> libraryAt;  // record offset, index
    for (int32_t offset = 0; segOffset_[kImpFiles] != -1 && offset < segLength_[kImpFiles];) {
      int32_t guidAt = 0, lcid = 0, version = 0;
      int16_t lengthField = 0;
      const int64_t at = segOffset_[kImpFiles] + offset;
      if (!inSegment(kImpFiles, offset, 14)) return false;
      in_.i32(at, &guidAt);
      in_.i32(at + 4, &lcid);
      in_.i32(at + 8, &version);
      in_.i16(at + 12, &lengthField);
      const int32_t length = static_cast<uint16_t>(lengthField) >> 2;
      ImportedLibrary imported;
      if (!inSegment(kImpFiles, offset + 14, length) || !guid(guidAt, &imported.libid)) return false;
      imported.lcid = static_cast<LCID>(lcid);
      imported.major = static_cast<WORD>(version);
      imported.minor = static_cast<WORD>(version >> 16);
      imported.file = widen(in_.at(at + 14), length);
      libraryAt.emplace_back(offset, lib->importedLibraries.size());
      lib->importedLibraries.push_back(std::move(imported));
      // Records are padded to four bytes, e.g. a 5-byte name ends the record at 14 + 5 = 19, so
      // the next starts at 20.
      offset = (offset + 14 + length + 3) & ~3;
    }
    if (segOffset_[kImpInfo] == -1) return true;
    // The segment must hold whole 12-byte records, so each record read below lies inside it.
    if (segLength_[kImpInfo] % static_cast<int32_t>(kImportRecordSize)) return false;
    for (int32_t offset = 0; offset < segLength_[kImpInfo]; offset += kImportRecordSize) {
      int32_t flags = 0, libraryOffset = 0, named = 0;
      const int64_t at = segOffset_[kImpInfo] + offset;
      in_.i32(at, &flags);
      in_.i32(at + 4, &libraryOffset);
      in_.i32(at + 8, &named);
      ImportedType type;
      const int kind = (flags >> 24) & 0xFF;
      // The kind sits in the top byte; any value past the last TYPEKIND fails.
      if (kind >= TKIND_MAX) return false;
      type.kind = static_cast<TYPEKIND>(kind);
      bool known = false;
      for (const auto& [recordAt, index] : libraryAt)
        if (recordAt == libraryOffset) known = true, type.library = index;
      if (!known) return false;
      type.byGuid = (flags & kImportByGuid) != 0;
      if (type.byGuid) {
        if (!guid(named, &type.guid)) return false;
      } else {
        if (named < 0) return false;
        type.index = static_cast<UINT>(named);
      }
      lib->importedTypes.push_back(type);
    }
    return true;
  }

  bool typeRecord(int32_t index, Type* type) {
    // Records are kTypeRecordSize (100) bytes apart, e.g. type 3 at offset 300 of the segment.
    const int64_t base = int64_t(index) * kTypeRecordSize;
    if (!inSegment(kTypeInfos, base, kTypeRecordSize)) return false;
    int32_t r[25];
    // The range was checked as a whole, so the 25 fields are read without further checks.
    for (int i = 0; i < 25; ++i) in_.i32(segOffset_[kTypeInfos] + base + i * 4, &r[i]);
    type->kind = static_cast<TYPEKIND>(r[0] & 0xF);
    if (type->kind >= TKIND_MAX) return false;
    type->alignment = static_cast<WORD>((r[0] >> 11) & 0x1F);
    type->flags = static_cast<WORD>(r[12]);
    type->major = static_cast<WORD>(r[14]);
    type->minor = static_cast<WORD>(r[14] >> 16);
    type->helpContext = static_cast<DWORD>(r[17]);
    // Read as signed 16 bits, so a stored count of 0x8000 or more comes out negative and no
    // implementations are read.
    const int cImpl = static_cast<int16_t>(r[19] & 0xFFFF);
    type->sizeVft = static_cast<WORD>(r[19] >> 16);
    type->sizeInstance = static_cast<ULONG>(r[20]);
    if (!guid(r[11], &type->guid) || !name(r[13], &type->name) || !string(r[15], &type->doc)) return false;
    if (type->kind == TKIND_ALIAS) {
      if (!typeDesc(r[21], &type->alias)) return false;
    } else if (cImpl > 0) {
      int32_t ref = r[21];
      // Follows the chain exactly cImpl times; a -1 link reached too early fails the segment
      // check.
      for (int i = 0; i < cImpl; ++i) {
        int32_t href = 0, flags = 0, next = 0;
        if (!inSegment(kRefs, ref, 16) || !in_.i32(segOffset_[kRefs] + ref, &href) ||
            !in_.i32(segOffset_[kRefs] + ref + 4, &flags) || !in_.i32(segOffset_[kRefs] + ref + 12, &next))
          return false;
        type->impls.push_back(Impl{static_cast<HREFTYPE>(href), flags});
        ref = next;
      }
    }
    return members(r[1], r[6] & 0xFFFF, (r[6] >> 16) & 0xFFFF, type);
  }

  // `block` is an absolute file offset from the type record, so it is checked against the whole
  // file rather than a segment; the three arrays of n entries take n * 12 bytes after the records.
  bool members(int64_t block, int funcs, int vars, Type* type) {
    int32_t recordsSize = 0;
    if (!in_.i32(block, &recordsSize) || recordsSize < 0) return false;
    const int64_t records = block + 4;
    const int64_t arrays = records + recordsSize;
    const int n = funcs + vars;
    if (!in_.has(records, recordsSize) || !in_.has(arrays, int64_t(n) * 12)) return false;
    for (int i = 0; i < n; ++i) {
      int32_t id = 0, nameOffset = 0, offset = 0;
      in_.i32(arrays + i * 4, &id);
      in_.i32(arrays + (n + i) * 4, &nameOffset);
      in_.i32(arrays + (2 * n + i) * 4, &offset);
      std::u16string memberName;
      // An offset equal to recordsSize is allowed here; the room of zero then fails in function or
      // variable.
      if (!name(nameOffset, &memberName) || offset < 0 || offset > recordsSize) return false;
      const int64_t at = records + offset;
      const int64_t room = recordsSize - offset;
      if (i < funcs) {
        Func f;
        f.memid = id;
        f.name = memberName;
        if (!function(at, room, &f)) return false;
        type->funcs.push_back(std::move(f));
      } else {
        Var v;
        v.memid = id;
        v.name = memberName;
        if (!variable(at, room, &v)) return false;
        type->vars.push_back(std::move(v));
      }
    }
    return true;
  }

  bool function(int64_t at, int64_t room, Func* f) {
    if (room < static_cast<int64_t>(kFuncFixed)) return false;
    int32_t info = 0, result = 0, flags = 0, kinds = 0, help = 0, doc = 0;
    int16_t vft = 0, nargs = 0, nopt = 0;
    in_.i32(at, &info);
    in_.i32(at + 4, &result);
    in_.i32(at + 8, &flags);
    in_.i16(at + 12, &vft);
    in_.i32(at + 16, &kinds);
    in_.i16(at + 20, &nargs);
    in_.i16(at + 22, &nopt);
    in_.i32(at + 24, &help);
    in_.i32(at + 28, &doc);
    const int64_t size = info & 0xFFFF;
    // Kinds outside their enumerations are no description at all.
    const int funckind = kinds & 7, invkind = (kinds >> 3) & 0xF, callconv = (kinds >> 8) & 0xF;
    // invkind must be exactly one bit: 4 passes since 4 & 3 is 0, while 3 fails since 3 & 2 is 2,
    // as does 0.
    if (funckind > FUNC_DISPATCH || (invkind & (invkind - 1)) || !invkind || callconv >= CC_MAX) return false;
    // The record must hold the fixed part plus every parameter, e.g. at least 56 bytes for two,
    // and must not run past the records.
    if (nargs < 0 || size > room || size < static_cast<int64_t>(kFuncFixed + kParamSize * nargs)) return false;
    f->flags = static_cast<WORD>(flags);
    f->oVft = vft;
    f->funckind = static_cast<FUNCKIND>(funckind);
    f->invkind = static_cast<INVOKEKIND>(invkind);
    f->callconv = static_cast<CALLCONV>(callconv);
    f->cParamsOpt = nopt;
    f->helpContext = static_cast<DWORD>(help);
    if (!typeDesc(result, &f->result) || !string(doc, &f->doc)) return false;
    // Parameters are taken from the record's end, so any bytes between the fixed part and them are
    // skipped.
    const int64_t params = at + size - int64_t(kParamSize) * nargs;
    for (int i = 0; i < nargs; ++i) {
      int32_t type = 0, paramName = 0, paramFlags = 0;
      in_.i32(params + i * 12, &type);
      in_.i32(params + i * 12 + 4, &paramName);
      in_.i32(params + i * 12 + 8, &paramFlags);
      Param p;
      // -1 marks an unnamed parameter, as writeMembers stores it.
      p.named = paramName != -1;
      p.flags = static_cast<USHORT>(paramFlags);
      if (!typeDesc(type, &p.type) || !name(paramName, &p.name)) return false;
      f->params.push_back(std::move(p));
    }
    return true;
  }

  bool variable(int64_t at, int64_t room, Var* v) {
    if (room < static_cast<int64_t>(kVarSize)) return false;
    int32_t type = 0, flags = 0, value = 0, help = 0, doc = 0;
    int16_t kind = 0;
    in_.i32(at + 4, &type);
    in_.i32(at + 8, &flags);
    in_.i16(at + 12, &kind);
    in_.i32(at + 16, &value);
    in_.i32(at + 20, &help);
    in_.i32(at + 24, &doc);
    // Kinds outside VAR_PERINSTANCE to VAR_DISPATCH fail the read.
    if (kind < VAR_PERINSTANCE || kind > VAR_DISPATCH) return false;
    v->flags = static_cast<WORD>(flags);
    v->kind = static_cast<VARKIND>(kind);
    v->helpContext = static_cast<DWORD>(help);
    if (v->kind == VAR_CONST) {
      if (!constant(value, &v->value)) return false;
    } else {
      v->oInst = static_cast<ULONG>(value);
    }
    return typeDesc(type, &v->type) && string(doc, &v->doc);
  }

  Reader in_;
  int32_t segOffset_[kSegments] = {};
  int32_t segLength_[kSegments] = {};
};

}  // namespace

// The byte vector stays alive for the whole parse, which the Reader's reference needs.
HRESULT readFile(const std::vector<uint8_t>& bytes, Library* library) { return FileParser(bytes).parse(library); }

// Folds only ASCII a-z, so other letters must match exactly; b must point to a terminated string,
// and a shorter or longer b gives false.
bool sameName(const std::u16string& a, const OLECHAR* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (!b[i]) return false;
    char16_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char16_t>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return b[i] == 0;
}

// A null pointer gives an empty string.
std::u16string fromOle(const OLECHAR* text) {
  std::u16string out;
  if (text)
    for (; *text; ++text) out += static_cast<char16_t>(*text);
  return out;
}

std::string narrow(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) bytes += c <= 0xFF ? static_cast<char>(c) : '?';
  return bytes;
}

}  // namespace oleaut::tlb
