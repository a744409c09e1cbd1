/*
 * Writes the picture box's type library. It holds a dispatch interface whose Picture property is
 * an IPictureDisp from stdole2, an event interface with Click and PictureChanged, and the
 * creatable control coclass. PictureType has only a get, so it is read-only. As in the gauge
 * library, nothing reaches the file until save.
 */
#include <olectl.h>

#include "controltypelibs.h"
#include "internal/ole/typelibwriter.h"
#include "kypicture.h"

HRESULT writePictureTypeLib(const std::string& path) {
  using namespace oleaut::writer;
  LibraryWriter lib(path, LIBID_KyPicture, "KyPictureLib", 1, 0);
  lib.doc("Ky Picture Box", KYPICT_HELPFILE, 0);
  // Colours and pictures are the OLE Automation library's.
  ImportedLibrary stdole("stdole2.tlb");
  TypeWriter box = lib.type("_DKyPicture", TKIND_DISPATCH, DIID_KyPicture);
  box.implements(stdole.type("IDispatch"), 0);
  const Type colorType{VT_USERDEFINED, box.ref(stdole.type("OLE_COLOR"))};
  const Type pictureType{VT_USERDEFINED, box.ref(stdole.type("IPictureDisp")), true};
  // Picture is set with a plain put, unlike the gauge's Font, which uses a putref. A client's
  // assignment therefore arrives as INVOKE_PROPERTYPUT on KYPICT_PICTURE.
  box.func(KYPICT_PICTURE, INVOKE_PROPERTYGET, pictureType, {}, {"Picture"}, 0, "The picture shown", 20)
      .func(KYPICT_PICTURE, INVOKE_PROPERTYPUT, {VT_VOID}, {{pictureType}}, {"Picture"})
      .func(KYPICT_BORDERCOLOR, INVOKE_PROPERTYGET, colorType, {}, {"BorderColor"})
      .func(KYPICT_BORDERCOLOR, INVOKE_PROPERTYPUT, {VT_VOID}, {{colorType}}, {"BorderColor"})
      .func(KYPICT_STRETCH, INVOKE_PROPERTYGET, {VT_BOOL}, {}, {"Stretch"})
      .func(KYPICT_STRETCH, INVOKE_PROPERTYPUT, {VT_VOID}, {{{VT_BOOL}}}, {"Stretch"})
      .func(KYPICT_TITLE, INVOKE_PROPERTYGET, {VT_BSTR}, {}, {"Title"})
      .func(KYPICT_TITLE, INVOKE_PROPERTYPUT, {VT_VOID}, {{{VT_BSTR}}}, {"Title"})
      .func(KYPICT_PICTURETYPE, INVOKE_PROPERTYGET, {VT_I2}, {}, {"PictureType"})
      .func(KYPICT_CLEAR, INVOKE_FUNC, {VT_VOID}, {}, {"Clear"}, 0, "Takes the picture away");
  TypeWriter events = lib.type("_DKyPictureEvents", TKIND_DISPATCH, DIID_KyPictureEvents);
  events.implements(stdole.type("IDispatch"), 0);
  events.func(KYPICT_EVENT_CLICK, INVOKE_FUNC, {VT_VOID}, {}, {"Click"})
      .func(KYPICT_EVENT_PICTURECHANGED, INVOKE_FUNC, {VT_VOID}, {}, {"PictureChanged"});
  // The events interface is the default source, which a hosting container reads its event names
  // from.
  lib.type("KyPicture", TKIND_COCLASS, CLSID_KyPicture)
      .flags(TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL)
      .doc("Ky Picture Box")
      .implements(box, IMPLTYPEFLAG_FDEFAULT)
      .implements(events, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  return lib.save();
}
