// The OLE Automation library ("stdole" 2.0, "stdole2.tlb"), which every
// control's type library imports: IUnknown and IDispatch, the colour,
// handle and size types, IFontDisp and IPictureDisp with their classes.
// On Windows it is a file of the system; here the layer makes it in memory.
// The records of the Windows file (GUID, DISPPARAMS, EXCEPINFO) are left
// out: parameters of those types are untyped pointers here.
#include <olectl.h>

#include <initializer_list>

#include "typelibobjects.h"

namespace oleaut::tlb {
namespace {

// The GUID given to the OLE_COLOR alias; the two class IDs below go to the StdFont and StdPicture
// coclasses.
constexpr GUID kOleColor = {0x66504301, 0xBE0F, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
constexpr CLSID kStdFont = {0x0BE35203, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
constexpr CLSID kStdPicture = {0x0BE35204, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

// A TypeDesc holding a base type alone, with no inner type and no reference.
TypeDesc plain(VARTYPE vt) { return TypeDesc{vt, nullptr, 0}; }
// The inner description is held through a shared_ptr, so pointers nest:
// pointerTo(pointerTo(plain(VT_I1))) describes a pointer to a pointer to char.
TypeDesc pointerTo(TypeDesc inner) { return TypeDesc{VT_PTR, std::make_shared<TypeDesc>(std::move(inner)), 0}; }
// Refers to another type of this library by its position in lib.types, so index must match the
// order in which build pushes types.
TypeDesc typeAt(size_t index) { return TypeDesc{VT_USERDEFINED, nullptr, hrefOf(index)}; }

// One parameter for method(); without a third value it is an input parameter.
struct P {
  const char16_t* name;
  TypeDesc type;
  USHORT flags = PARAMFLAG_FIN;
};

// vft is the byte offset of the function's slot in the vtable. Pure virtual functions, the vtable
// members, are marked restricted, while dispatch-only members get no flags.
Func method(MEMBERID id, const char16_t* name, TypeDesc result, std::initializer_list<P> params, FUNCKIND kind,
            SHORT vft) {
  Func f;
  f.memid = id;
  f.name = name;
  f.funckind = kind;
  f.result = std::move(result);
  f.oVft = vft;
  f.flags = kind == FUNC_PUREVIRTUAL ? FUNCFLAG_FRESTRICTED : 0;
  for (const P& p : params) f.params.push_back(Param{p.name, true, p.type, p.flags});
  return f;
}

// A dispatch property: a VAR_DISPATCH variable whose flags, such as VARFLAG_FREADONLY, come from
// the caller.
Var property(MEMBERID id, const char16_t* name, TypeDesc type, WORD flags = 0) {
  Var v;
  v.memid = id;
  v.name = name;
  v.kind = VAR_DISPATCH;
  v.type = std::move(type);
  v.flags = flags;
  return v;
}

Type newType(const char16_t* name, TYPEKIND kind, const GUID& guid = GUID_NULL, WORD flags = 0) {
  Type t;
  t.name = name;
  t.kind = kind;
  t.guid = guid;
  t.flags = flags;
  // Aliases and enums align to 4 and all other kinds to 8. A dispatch interface gets the
  // seven-slot vtable of IUnknown plus IDispatch.
  t.alignment = kind == TKIND_ALIAS || kind == TKIND_ENUM ? 4 : 8;
  if (kind == TKIND_DISPATCH) t.sizeVft = 7 * sizeof(void*);
  return t;
}

Library build() {
  // These values are the positions in lib.types and must follow the push order below: inserting a
  // type anywhere shifts every typeAt and hrefOf reference after it.
  enum : size_t { kUnknown, kDispatch, kColor, kHandle, kXSize, kYSize, kTristate, kFontDisp, kFont, kStdFontClass,
                  kPictureDisp, kPicture, kStdPictureClass };
  Library lib;
  lib.libid = kStdOleLibId;
  lib.name = u"stdole";
  lib.doc = u"OLE Automation";
  lib.major = 2;
  lib.minor = 0;
  lib.syskind = SYS_WIN64;
  // Vtable offsets count in pointers, so on 64-bit AddRef sits at 8 and Release at 16.
  const SHORT ptr = sizeof(void*);
  const TypeDesc voidPtr = pointerTo(plain(VT_VOID));

  Type unknown = newType(u"IUnknown", TKIND_INTERFACE, IID_IUnknown, TYPEFLAG_FHIDDEN);
  // riid is an untyped pointer because the GUID record is not part of this library.
  unknown.funcs = {method(0x60000000, u"QueryInterface", plain(VT_HRESULT),
                          {{u"riid", voidPtr}, {u"ppvObj", pointerTo(voidPtr), PARAMFLAG_FOUT}}, FUNC_PUREVIRTUAL, 0),
                   method(0x60000001, u"AddRef", plain(VT_UI4), {}, FUNC_PUREVIRTUAL, ptr),
                   method(0x60000002, u"Release", plain(VT_UI4), {}, FUNC_PUREVIRTUAL, 2 * ptr)};
  unknown.sizeVft = 3 * ptr;
  lib.types.push_back(std::move(unknown));

  Type dispatch = newType(u"IDispatch", TKIND_INTERFACE, IID_IDispatch, TYPEFLAG_FRESTRICTED);
  // IDispatch inherits IUnknown, so its four methods continue at slots 3 to 6 after the inherited
  // three.
  dispatch.impls = {Impl{hrefOf(kUnknown), 0}};
  dispatch.funcs = {
      method(0x60010000, u"GetTypeInfoCount", plain(VT_HRESULT), {{u"pctinfo", pointerTo(plain(VT_UINT)), PARAMFLAG_FOUT}},
             FUNC_PUREVIRTUAL, 3 * ptr),
      method(0x60010001, u"GetTypeInfo", plain(VT_HRESULT),
             {{u"itinfo", plain(VT_UINT)}, {u"lcid", plain(VT_UI4)}, {u"pptinfo", pointerTo(voidPtr), PARAMFLAG_FOUT}},
             FUNC_PUREVIRTUAL, 4 * ptr),
      method(0x60010002, u"GetIDsOfNames", plain(VT_HRESULT),
             {{u"riid", voidPtr},
              {u"rgszNames", pointerTo(pointerTo(plain(VT_I1)))},
              {u"cNames", plain(VT_UINT)},
              {u"lcid", plain(VT_UI4)},
              {u"rgdispid", pointerTo(plain(VT_I4)), PARAMFLAG_FOUT}},
             FUNC_PUREVIRTUAL, 5 * ptr),
      method(0x60010003, u"Invoke", plain(VT_HRESULT),
             {{u"dispidMember", plain(VT_I4)},
              {u"riid", voidPtr},
              {u"lcid", plain(VT_UI4)},
              {u"wFlags", plain(VT_UI2)},
              {u"pdispparams", voidPtr},
              {u"pvarResult", pointerTo(plain(VT_VARIANT)), PARAMFLAG_FOUT},
              {u"pexcepinfo", voidPtr, PARAMFLAG_FOUT},
              {u"puArgErr", pointerTo(plain(VT_UINT)), PARAMFLAG_FOUT}},
             FUNC_PUREVIRTUAL, 6 * ptr)};
  dispatch.sizeVft = 7 * ptr;
  lib.types.push_back(std::move(dispatch));

  // Each alias is hidden, rests on a plain type, and is appended in the kColor to kYSize order the
  // enum expects.
  const auto alias = [&](const char16_t* name, VARTYPE vt, const GUID& guid = GUID_NULL) {
    Type t = newType(name, TKIND_ALIAS, guid, TYPEFLAG_FHIDDEN);
    t.alias = plain(vt);
    lib.types.push_back(std::move(t));
  };
  alias(u"OLE_COLOR", VT_UI4, kOleColor);
  alias(u"OLE_HANDLE", VT_INT);
  alias(u"OLE_XSIZE_HIMETRIC", VT_I4);
  alias(u"OLE_YSIZE_HIMETRIC", VT_I4);

  Type tristate = newType(u"OLE_TRISTATE", TKIND_ENUM);
  for (const auto& [name, value] : {std::pair{u"Unchecked", 0}, {u"Checked", 1}, {u"Gray", 2}}) {
    Var v;
    // Constants are numbered by position: Unchecked 0x40000000, Checked 0x40000001, Gray
    // 0x40000002.
    v.memid = static_cast<MEMBERID>(0x40000000 + tristate.vars.size());
    v.name = name;
    v.kind = VAR_CONST;
    v.type = plain(VT_I4);
    v.value.vt = VT_I4;
    v.value.integer = value;
    tristate.vars.push_back(std::move(v));
  }
  lib.types.push_back(std::move(tristate));

  Type fontDisp = newType(u"IFontDisp", TKIND_DISPATCH, IID_IFontDisp);
  fontDisp.impls = {Impl{hrefOf(kDispatch), 0}};
  // Font attributes are exposed as dispatch properties under the standard DISPIDs from olectl.h.
  fontDisp.vars = {property(DISPID_FONT_NAME, u"Name", plain(VT_BSTR)),
                   property(DISPID_FONT_SIZE, u"Size", plain(VT_CY)),
                   property(DISPID_FONT_BOLD, u"Bold", plain(VT_BOOL)),
                   property(DISPID_FONT_ITALIC, u"Italic", plain(VT_BOOL)),
                   property(DISPID_FONT_UNDER, u"Underline", plain(VT_BOOL)),
                   property(DISPID_FONT_STRIKE, u"Strikethrough", plain(VT_BOOL)),
                   property(DISPID_FONT_WEIGHT, u"Weight", plain(VT_I2)),
                   property(DISPID_FONT_CHARSET, u"Charset", plain(VT_I2))};
  lib.types.push_back(std::move(fontDisp));
  // Font names IFontDisp, and StdFont is a creatable class whose default interface is IFontDisp.
  Type font = newType(u"Font", TKIND_ALIAS);
  font.alias = typeAt(kFontDisp);
  lib.types.push_back(std::move(font));
  Type stdFont = newType(u"StdFont", TKIND_COCLASS, kStdFont, TYPEFLAG_FCANCREATE);
  stdFont.impls = {Impl{hrefOf(kFontDisp), IMPLTYPEFLAG_FDEFAULT}};
  lib.types.push_back(std::move(stdFont));

  Type pictureDisp = newType(u"IPictureDisp", TKIND_DISPATCH, IID_IPictureDisp);
  pictureDisp.impls = {Impl{hrefOf(kDispatch), 0}};
  // Handle, Type, Width and Height are read-only while hPal can be set. Handles and sizes use the
  // aliases above instead of plain integers.
  pictureDisp.vars = {property(DISPID_PICT_HANDLE, u"Handle", typeAt(kHandle), VARFLAG_FREADONLY),
                      property(DISPID_PICT_HPAL, u"hPal", typeAt(kHandle)),
                      property(DISPID_PICT_TYPE, u"Type", plain(VT_I2), VARFLAG_FREADONLY),
                      property(DISPID_PICT_WIDTH, u"Width", typeAt(kXSize), VARFLAG_FREADONLY),
                      property(DISPID_PICT_HEIGHT, u"Height", typeAt(kYSize), VARFLAG_FREADONLY)};
  // Render is a dispatch-only method, so its offset is 0 and it is not restricted. hdc is a plain
  // int and prcWBounds an untyped pointer.
  pictureDisp.funcs = {method(DISPID_PICT_RENDER, u"Render", plain(VT_VOID),
                              {{u"hdc", plain(VT_INT)},
                               {u"x", plain(VT_I4)},
                               {u"y", plain(VT_I4)},
                               {u"cx", plain(VT_I4)},
                               {u"cy", plain(VT_I4)},
                               {u"xSrc", typeAt(kXSize)},
                               {u"ySrc", typeAt(kYSize)},
                               {u"cxSrc", typeAt(kXSize)},
                               {u"cySrc", typeAt(kYSize)},
                               {u"prcWBounds", voidPtr}},
                              FUNC_DISPATCH, 0)};
  lib.types.push_back(std::move(pictureDisp));
  Type picture = newType(u"Picture", TKIND_ALIAS);
  picture.alias = typeAt(kPictureDisp);
  lib.types.push_back(std::move(picture));
  Type stdPicture = newType(u"StdPicture", TKIND_COCLASS, kStdPicture, TYPEFLAG_FCANCREATE);
  stdPicture.impls = {Impl{hrefOf(kPictureDisp), IMPLTYPEFLAG_FDEFAULT}};
  lib.types.push_back(std::move(stdPicture));
  return lib;
}

}  // namespace

ITypeLib* newStdOleLibrary() {
  // The library is built once, on the first call, and shared. Each call wraps it in a new
  // LibraryObject.
  static const Library library = build();
  return new LibraryObject(library, "stdole2.tlb", false);
}

}  // namespace oleaut::tlb
