// The COM objects over a type library in memory: the library (ITypeLib,
// and ICreateTypeLib2 while it is being built) and its types (ITypeInfo,
// and ICreateTypeInfo while building). A type object holds a reference to
// its library and names its type by index.
#pragma once

#include <internal/ole/comobject.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "typelibdata.h"

namespace oleaut::tlb {

class LibraryObject final : public ITypeLib, public ICreateTypeLib2 {
 public:
  // `file`: the library's file (host spelling): where SaveAllChanges
  // writes, or where it was read from; a library read cannot be changed.
  LibraryObject(Library library, std::string file, bool writable);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  KY_COM_REFCOUNT

  // ITypeLib
  UINT STDMETHODCALLTYPE GetTypeInfoCount() override { return static_cast<UINT>(lib_.types.size()); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* pTKind) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override;
  HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** ppTLibAttr) override;
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** ppTComp) override;
  HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                             BSTR* pBstrHelpFile) override;
  HRESULT STDMETHODCALLTYPE IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) override;
  HRESULT STDMETHODCALLTYPE FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                                     USHORT* pcFound) override;
  void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* pTLibAttr) override { delete pTLibAttr; }

  // ICreateTypeLib2
  HRESULT STDMETHODCALLTYPE CreateTypeInfo(LPOLESTR szName, TYPEKIND tkind, ICreateTypeInfo** ppCTInfo) override;
  HRESULT STDMETHODCALLTYPE SetName(LPOLESTR szName) override;
  HRESULT STDMETHODCALLTYPE SetVersion(WORD wMajorVerNum, WORD wMinorVerNum) override;
  HRESULT STDMETHODCALLTYPE SetGuid(REFGUID guid) override;
  HRESULT STDMETHODCALLTYPE SetDocString(LPOLESTR szDoc) override;
  HRESULT STDMETHODCALLTYPE SetHelpFileName(LPOLESTR szHelpFileName) override;
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD dwHelpContext) override;
  HRESULT STDMETHODCALLTYPE SetLcid(LCID lcid) override;
  HRESULT STDMETHODCALLTYPE SetLibFlags(UINT uLibFlags) override;
  HRESULT STDMETHODCALLTYPE SaveAllChanges() override;
  HRESULT STDMETHODCALLTYPE DeleteTypeInfo(LPOLESTR szName) override;
  HRESULT STDMETHODCALLTYPE SetCustData(REFGUID guid, VARIANT* pVarVal) override;
  HRESULT STDMETHODCALLTYPE SetHelpStringContext(ULONG dwHelpStringContext) override;
  HRESULT STDMETHODCALLTYPE SetHelpStringDll(LPOLESTR szFileName) override;

  Library& data() { return lib_; }
  bool writable() const { return writable_; }
  const std::string& file() const { return file_; }

  // The type that importHref(index) names, loading its library on first
  // need: TYPE_E_CANTLOADLIBRARY when the library cannot be found or is
  // another one, TYPE_E_ELEMENTNOTFOUND when it lacks the type.
  HRESULT importedType(size_t index, ITypeInfo** info);
  // The reference by which this library names `info`, a type of another
  // library (added to the import table when new).
  HRESULT importReference(ITypeInfo* info, HREFTYPE* href);

 private:
  ~LibraryObject();
  HRESULT importedLibrary(size_t index, ITypeLib** library);
  win32::com::RefCount refs_;
  Library lib_;
  std::string file_;
  bool writable_;
  std::mutex importLock_;
  std::vector<ITypeLib*> loaded_;  // per imported library, loaded on first need
};

// The layer's own OLE Automation library ("stdole", version 2.0, file name
// "stdole2.tlb"): what LoadTypeLib of that name and LoadRegTypeLib of its
// id answer when no file and no registration of it exist.
ITypeLib* newStdOleLibrary();
inline constexpr GUID kStdOleLibId = {0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
bool isStdOleFile(const std::string& path);

BSTR bstr(const std::u16string& text);
// The texts asked for (null pointers skip theirs; an empty text gives a
// null BSTR); E_OUTOFMEMORY, with nothing handed out, when one cannot be made.
HRESULT documentation(const std::u16string& name, const std::u16string& doc, DWORD help, const std::u16string& file,
                      BSTR* pName, BSTR* pDoc, DWORD* pHelp, BSTR* pFile);

// A library file (host spelling); the layer's OLE Automation library when
// the file is a missing "stdole2.tlb".
HRESULT loadFile(const std::string& path, REGKIND regkind, ITypeLib** pptlib);
// The file that a registered library of that id, version and locale names
// (the same choice LoadRegTypeLib makes); "" when none is registered.
std::string registeredFile(REFGUID libid, WORD major, WORD minor, LCID lcid);

// Calls the member `desc` describes through the instance's virtual table
// (ITypeInfo::Invoke of an interface member; `info` resolves its types).
HRESULT invokeThroughVtable(ITypeInfo* info, const FUNCDESC* desc, void* instance, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* exception, UINT* argErr);

// The type object for type `index` of `library` (a new reference). A dual
// interface of a library read from a file shows as its dispatch interface
// (IUnknown's and IDispatch's members first, [retval] as the result)
// unless `asInterface`; GetRefTypeOfImplType(-1) of that face names the
// interface face.
ITypeInfo* newTypeObject(LibraryObject* library, size_t index, bool asInterface = false);
// The type object behind a type interface of this layer, or null.
bool typeIndexOf(ITypeInfo* info, LibraryObject** library, size_t* index);

}  // namespace oleaut::tlb
