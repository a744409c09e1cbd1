// The library object: answers for the library as a whole, builds new types
// while the library is written, and saves it in the file form.
#include <internal/ole/comobject.h>

#include <internal/kernel/hostpath.h>

#include <filesystem>
#include <fstream>

#include "typelibobjects.h"

namespace oleaut::tlb {

// Copies by length, so embedded zeros survive. It returns null when allocation fails, and
// documentation() reports that as E_OUTOFMEMORY.
BSTR bstr(const std::u16string& text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

// Writes what the caller asked for; E_OUTOFMEMORY when a text cannot be made.
HRESULT documentation(const std::u16string& name, const std::u16string& doc, DWORD help, const std::u16string& file,
                      BSTR* pName, BSTR* pDoc, DWORD* pHelp, BSTR* pFile) {
  // Pairs each BSTR out-pointer with its text. The help context is not a BSTR, so it is written
  // separately at the end.
  struct Out {
    BSTR* to;
    const std::u16string* text;
  } outs[] = {{pName, &name}, {pDoc, &doc}, {pFile, &file}};
  // Every requested output is nulled first. That way, skipped or empty texts read as null, and the
  // cleanup loop frees only strings that were actually made.
  for (Out& out : outs)
    if (out.to) *out.to = nullptr;
  for (Out& out : outs) {
    if (!out.to || out.text->empty()) continue;
    // On a failed allocation, each string made so far is freed and nulled, so the caller is left
    // with nothing to free.
    if (!(*out.to = bstr(*out.text))) {
      for (Out& made : outs)
        if (made.to && *made.to) SysFreeString(*made.to), *made.to = nullptr;
      return E_OUTOFMEMORY;
    }
  }
  if (pHelp) *pHelp = help;
  return S_OK;
}

LibraryObject::LibraryObject(Library library, std::string file, bool writable)
    : lib_(std::move(library)), file_(std::move(file)), writable_(writable) {}

// Drops the references importedLibrary cached. Entries that were never loaded are null.
LibraryObject::~LibraryObject() {
  for (ITypeLib* library : loaded_)
    if (library) library->Release();
}

namespace {

// Import file names keep the bytes of the host's spelling, one per unit.
std::u16string fileText(const std::string& path) { return std::u16string(path.begin(), path.end()); }
// The inverse of fileText: each unit keeps only its low byte, so a path stored through fileText
// comes back as the same bytes.
std::string hostPath(const std::u16string& text) {
  std::string path;
  for (char16_t c : text) path += static_cast<char>(c & 0xFF);
  return path;
}

}  // namespace

// The lock guards loaded_, which grows lazily to the length of the import table, since
// importReference can append libraries at any time. The caller keeps index in range; importedType
// checks it.
HRESULT LibraryObject::importedLibrary(size_t index, ITypeLib** library) {
  std::lock_guard lock(importLock_);
  if (loaded_.size() < lib_.importedLibraries.size()) loaded_.resize(lib_.importedLibraries.size(), nullptr);
  // A cached library gets one more reference for the caller, while the cache keeps its own.
  if (ITypeLib* known = loaded_[index]) return known->AddRef(), *library = known, S_OK;
  const ImportedLibrary& imported = lib_.importedLibraries[index];
  ITypeLib* found = nullptr;
  // As Windows does: the registered library of that id first, then the file.
  if (FAILED(LoadRegTypeLib(imported.libid, imported.major, imported.minor, imported.lcid, &found))) {
    // Tries the import's name relative to this library's directory first, when the name is
    // relative, then the name mapped to host spelling. A library at "/libs/a.tlb" importing
    // "b.tlb" tries "/libs/b.tlb" first.
    const std::filesystem::path name(hostPath(imported.file));
    std::vector<std::string> candidates;
    if (name.is_relative() && !file_.empty()) candidates.push_back((std::filesystem::path(file_).parent_path() / name).string());
    candidates.push_back(win32::resolveHostPath(name.string()));
    for (const std::string& candidate : candidates)
      if (SUCCEEDED(loadFile(candidate, REGKIND_NONE, &found))) break;
  }
  if (!found) return TYPE_E_CANTLOADLIBRARY;
  TLIBATTR* attr = nullptr;
  // A file that loads but carries a different libid is released and reported as
  // TYPE_E_CANTLOADLIBRARY, and it is not cached.
  const bool same = SUCCEEDED(found->GetLibAttr(&attr)) && attr->guid == imported.libid;
  if (attr) found->ReleaseTLibAttr(attr);
  if (!same) {
    found->Release();
    return TYPE_E_CANTLOADLIBRARY;
  }
  // Two references leave here: the one in loaded_ lasts until the destructor, and the other goes
  // to the caller.
  loaded_[index] = found;
  found->AddRef();
  *library = found;
  return S_OK;
}

HRESULT LibraryObject::importedType(size_t index, ITypeInfo** info) {
  *info = nullptr;
  if (index >= lib_.importedTypes.size()) return TYPE_E_ELEMENTNOTFOUND;
  const ImportedType type = lib_.importedTypes[index];
  // The library index is checked here because importedLibrary indexes loaded_ and the table
  // without bounds checks.
  if (type.library >= lib_.importedLibraries.size()) return TYPE_E_CANTLOADLIBRARY;
  ITypeLib* library = nullptr;
  if (const HRESULT hr = importedLibrary(type.library, &library); FAILED(hr)) return hr;
  // A type recorded with a guid is found by that guid, and one with a null guid is found by its
  // index in the other library. Any lookup failure becomes TYPE_E_ELEMENTNOTFOUND, and the
  // temporary library reference is dropped either way.
  const HRESULT hr = type.byGuid ? library->GetTypeInfoOfGuid(type.guid, info) : library->GetTypeInfo(type.index, info);
  library->Release();
  return FAILED(hr) ? TYPE_E_ELEMENTNOTFOUND : S_OK;
}

// Library entries are matched on libid, version and lcid, and type entries on library plus guid or
// index. So adding the same foreign type twice gives the same href and the tables do not grow.
HRESULT LibraryObject::importReference(ITypeInfo* info, HREFTYPE* href) {
  ITypeLib* other = nullptr;
  UINT index = 0;
  if (FAILED(info->GetContainingTypeLib(&other, &index)) || !other) return TYPE_E_CANTLOADLIBRARY;
  TLIBATTR* libAttr = nullptr;
  TYPEATTR* typeAttr = nullptr;
  HRESULT hr = other->GetLibAttr(&libAttr);
  if (SUCCEEDED(hr)) hr = info->GetTypeAttr(&typeAttr);
  ImportedLibrary wanted;
  ImportedType type;
  if (SUCCEEDED(hr)) {
    wanted.libid = libAttr->guid;
    wanted.lcid = libAttr->lcid;
    wanted.major = libAttr->wMajorVerNum;
    wanted.minor = libAttr->wMinorVerNum;
    type.kind = typeAttr->typekind;
    type.guid = typeAttr->guid;
    type.byGuid = typeAttr->guid != GUID_NULL;
    type.index = index;
    // The file a reader finds it by when it is not registered: the layer's
    // libraries know their own, any other must be registered.
    LibraryObject* ours = nullptr;
    size_t ignored = 0;
    if (typeIndexOf(info, &ours, &ignored)) wanted.file = fileText(ours->file());
    else wanted.file = fileText(registeredFile(wanted.libid, wanted.major, wanted.minor, wanted.lcid));
    // A foreign type with no known file could not be reloaded later, so it is refused before
    // either table changes.
    if (wanted.file.empty()) hr = TYPE_E_CANTLOADLIBRARY;
  }
  if (typeAttr) info->ReleaseTypeAttr(typeAttr);
  if (libAttr) other->ReleaseTLibAttr(libAttr);
  other->Release();
  if (FAILED(hr)) return hr;
  size_t libraryIndex = 0;
  for (; libraryIndex < lib_.importedLibraries.size(); ++libraryIndex) {
    const ImportedLibrary& known = lib_.importedLibraries[libraryIndex];
    if (known.libid == wanted.libid && known.major == wanted.major && known.minor == wanted.minor &&
        known.lcid == wanted.lcid)
      break;
  }
  // When no library entry matched, the loop left libraryIndex equal to the old size, which is
  // exactly the position of the entry appended here.
  if (libraryIndex == lib_.importedLibraries.size()) lib_.importedLibraries.push_back(wanted);
  type.library = libraryIndex;
  for (size_t i = 0; i < lib_.importedTypes.size(); ++i) {
    const ImportedType& known = lib_.importedTypes[i];
    if (known.library == libraryIndex && known.byGuid == type.byGuid &&
        (type.byGuid ? known.guid == type.guid : known.index == type.index))
      return *href = importHref(i), S_OK;
  }
  lib_.importedTypes.push_back(type);
  *href = importHref(lib_.importedTypes.size() - 1);
  return S_OK;
}

// IUnknown answers with the ITypeLib base, so every query for IUnknown gives the same pointer.
HRESULT LibraryObject::QueryInterface(REFIID riid, void** ppv) {
  ITypeLib* library = this;
  ICreateTypeLib2* create = writable_ ? this : nullptr;  // a library read from a file stays as it is
  return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, library}, {&IID_ITypeLib, library},
                                             {&IID_ICreateTypeLib, create}, {&IID_ICreateTypeLib2, create}});
}

// Each call makes a new type object holding a reference to this library. Objects for the same
// index are not shared, so each one keeps its own handed-out descriptions.
HRESULT LibraryObject::GetTypeInfo(UINT index, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  *ppTInfo = nullptr;
  if (index >= lib_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  *ppTInfo = newTypeObject(this, index);
  return S_OK;
}

HRESULT LibraryObject::GetTypeInfoType(UINT index, TYPEKIND* pTKind) {
  if (!pTKind) return E_INVALIDARG;
  if (index >= lib_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  const Type& type = lib_.types[index];
  // A dual interface read from a file is seen as its dispatch interface.
  const bool dual = !writable_ && type.kind == TKIND_INTERFACE && (type.flags & TYPEFLAG_FDUAL);
  *pTKind = dual ? TKIND_DISPATCH : type.kind;
  return S_OK;
}

// Types are searched in order, so if several types share a guid, only the first is ever found.
HRESULT LibraryObject::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) {
  if (!ppTinfo) return E_INVALIDARG;
  *ppTinfo = nullptr;
  for (size_t i = 0; i < lib_.types.size(); ++i)
    if (lib_.types[i].guid == guid) return *ppTinfo = newTypeObject(this, i), S_OK;
  return TYPE_E_ELEMENTNOTFOUND;
}

// Allocated with new, and ReleaseTLibAttr deletes it, so each call needs its own release.
HRESULT LibraryObject::GetLibAttr(TLIBATTR** ppTLibAttr) {
  if (!ppTLibAttr) return E_INVALIDARG;
  *ppTLibAttr = new TLIBATTR{lib_.libid, lib_.lcid, lib_.syskind, lib_.major, lib_.minor, lib_.flags};
  return S_OK;
}

HRESULT LibraryObject::GetTypeComp(ITypeComp** ppTComp) {
  if (ppTComp) *ppTComp = nullptr;
  return E_NOTIMPL;
}

// Index -1 means the library itself. Types have no help file of their own, so each type reports
// the library's.
HRESULT LibraryObject::GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                        BSTR* pBstrHelpFile) {
  if (index == -1)
    return documentation(lib_.name, lib_.doc, lib_.helpContext, lib_.helpFile, pBstrName, pBstrDocString,
                         pdwHelpContext, pBstrHelpFile);
  if (index < 0 || static_cast<size_t>(index) >= lib_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  const Type& type = lib_.types[index];
  return documentation(type.name, type.doc, type.helpContext, lib_.helpFile, pBstrName, pBstrDocString,
                       pdwHelpContext, pBstrHelpFile);
}

// The hash value is ignored. Type names, then each type's function and variable names, are
// compared one by one. Not finding the name is still S_OK, with *pfName left FALSE.
HRESULT LibraryObject::IsName(LPOLESTR szNameBuf, ULONG, BOOL* pfName) {
  if (!szNameBuf || !pfName) return E_INVALIDARG;
  *pfName = FALSE;
  for (const Type& type : lib_.types) {
    bool found = sameName(type.name, szNameBuf);
    for (const Func& f : type.funcs) found = found || sameName(f.name, szNameBuf);
    for (const Var& v : type.vars) found = found || sameName(v.name, szNameBuf);
    if (found) return *pfName = TRUE, S_OK;
  }
  return S_OK;
}

// On entry *pcFound is the capacity of both arrays, and at most one entry is given per type. A
// match on the type's own name gives MEMBERID_NIL; otherwise the first matching function, then
// variable, supplies the memid. With a capacity of 1, the search stops after the first matching
// type.
HRESULT LibraryObject::FindName(LPOLESTR szNameBuf, ULONG, ITypeInfo** ppTInfo, MEMBERID* rgMemId, USHORT* pcFound) {
  if (!szNameBuf || !ppTInfo || !rgMemId || !pcFound) return E_INVALIDARG;
  USHORT found = 0;
  for (size_t t = 0; t < lib_.types.size() && found < *pcFound; ++t) {
    const Type& type = lib_.types[t];
    MEMBERID id = MEMBERID_NIL;
    bool match = sameName(type.name, szNameBuf);
    for (const Func& f : type.funcs)
      if (!match && sameName(f.name, szNameBuf)) match = true, id = f.memid;
    for (const Var& v : type.vars)
      if (!match && sameName(v.name, szNameBuf)) match = true, id = v.memid;
    if (!match) continue;
    ppTInfo[found] = newTypeObject(this, t);
    rgMemId[found++] = id;
  }
  *pcFound = found;
  return S_OK;
}

HRESULT LibraryObject::CreateTypeInfo(LPOLESTR szName, TYPEKIND tkind, ICreateTypeInfo** ppCTInfo) {
  if (!szName || !ppCTInfo) return E_INVALIDARG;
  *ppCTInfo = nullptr;
  // Kinds from TKIND_ENUM up to but not including TKIND_MAX are accepted, and a name already used
  // by a type gives TYPE_E_NAMECONFLICT.
  if (tkind < TKIND_ENUM || tkind >= TKIND_MAX) return E_INVALIDARG;
  for (const Type& type : lib_.types)
    if (sameName(type.name, szName)) return TYPE_E_NAMECONFLICT;
  Type type;
  type.name = fromOle(szName);
  if (type.name.size() > 255) return E_INVALIDARG;
  type.kind = tkind;
  // On a 64-bit build this is 7 × 8 = 56 bytes, so LayOut starts a derived interface's own slots
  // at 56.
  if (tkind == TKIND_DISPATCH) type.sizeVft = 7 * sizeof(void*);  // IDispatch's slots
  lib_.types.push_back(std::move(type));
  // The type is appended before its object is made, so the object's index is already valid. The
  // caller gets ICreateTypeInfo through the writable object's QueryInterface, and the temporary
  // ITypeInfo reference is dropped.
  ITypeInfo* info = newTypeObject(this, lib_.types.size() - 1);
  const HRESULT hr = info->QueryInterface(IID_ICreateTypeInfo, reinterpret_cast<void**>(ppCTInfo));
  info->Release();
  return hr;
}

HRESULT LibraryObject::SetName(LPOLESTR szName) {
  if (!szName) return E_INVALIDARG;
  std::u16string name = fromOle(szName);
  if (name.size() > 255) return E_INVALIDARG;
  lib_.name = std::move(name);
  return S_OK;
}

HRESULT LibraryObject::SetVersion(WORD wMajorVerNum, WORD wMinorVerNum) {
  lib_.major = wMajorVerNum;
  lib_.minor = wMinorVerNum;
  return S_OK;
}

HRESULT LibraryObject::SetGuid(REFGUID guid) { return lib_.libid = guid, S_OK; }
// A null text is refused, but an empty one is stored.
HRESULT LibraryObject::SetDocString(LPOLESTR szDoc) { return szDoc ? (lib_.doc = fromOle(szDoc), S_OK) : E_INVALIDARG; }
HRESULT LibraryObject::SetHelpFileName(LPOLESTR szHelpFileName) {
  return szHelpFileName ? (lib_.helpFile = fromOle(szHelpFileName), S_OK) : E_INVALIDARG;
}
HRESULT LibraryObject::SetHelpContext(DWORD dwHelpContext) { return lib_.helpContext = dwHelpContext, S_OK; }
HRESULT LibraryObject::SetLcid(LCID lcid) { return lib_.lcid = lcid, S_OK; }
// Only the low 16 bits of the flags are kept.
HRESULT LibraryObject::SetLibFlags(UINT uLibFlags) { return lib_.flags = static_cast<WORD>(uLibFlags), S_OK; }

// The whole library is serialized before the file is opened, so a writeFile failure leaves the old
// file untouched. Open and write errors surface through the final flush.
HRESULT LibraryObject::SaveAllChanges() {
  if (!writable_) return E_ACCESSDENIED;
  std::vector<uint8_t> bytes;
  if (!writeFile(lib_, &bytes)) return TYPE_E_INVALIDSTATE;
  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.flush() ? S_OK : TYPE_E_IOERROR;
}

// Only the last type can be removed. A match anywhere else returns E_NOTIMPL and changes nothing.
HRESULT LibraryObject::DeleteTypeInfo(LPOLESTR szName) {
  if (!szName) return E_INVALIDARG;
  // Removing a type would move the references to every type after it.
  for (size_t i = 0; i < lib_.types.size(); ++i)
    if (sameName(lib_.types[i].name, szName)) return i + 1 == lib_.types.size() ? (lib_.types.pop_back(), S_OK) : E_NOTIMPL;
  return TYPE_E_ELEMENTNOTFOUND;
}

// These accept nothing and store nothing.
HRESULT LibraryObject::SetCustData(REFGUID, VARIANT*) { return E_NOTIMPL; }
HRESULT LibraryObject::SetHelpStringContext(ULONG) { return E_NOTIMPL; }
HRESULT LibraryObject::SetHelpStringDll(LPOLESTR) { return E_NOTIMPL; }

}  // namespace oleaut::tlb
