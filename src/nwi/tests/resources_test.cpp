// The library's own resources: every picture, cursor, icon, the grid's edit
// bar template and the default button definitions are there and readable.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "library.h"
#include "nwiresource.h"

namespace {

// Each case is loaded from the library module, checked for its size and then freed, so one missing
// resource stops the test at that case.
TEST(Resources, BitmapsLoadWithTheirSizes) {
  struct Case {
    LPCSTR name;
    int width;
    int height;
  };
  // Besides the named pictures, neighbouring integer ids are reached by adding an offset to
  // IDB_HCOMBODROP, IDB_HSPINUP or IDB_HSPINDOWN, so each offset must keep matching a bitmap in
  // the resource script.
  const Case cases[] = {
      {"HC1", 13, 13}, {"HC2", 13, 13}, {"HC3", 13, 13}, {"HC4", 13, 13}, {"HC5", 13, 13}, {"HC6", 13, 13},
      {"HR1", 12, 12}, {"HR2", 12, 12}, {"HR3", 12, 12}, {"HR4", 12, 12}, {"HLP1", 32, 32},
      {MAKEINTRESOURCEA(IDB_HCOMBODROP), 16, 8}, {MAKEINTRESOURCEA(IDB_HCOMBODROP + 1), 20, 10},
      {MAKEINTRESOURCEA(IDB_HCOMBODROP + 3), 20, 10}, {MAKEINTRESOURCEA(IDB_HSPINUP), 16, 8},
      {MAKEINTRESOURCEA(IDB_HSPINUP + 2), 16, 8}, {MAKEINTRESOURCEA(IDB_HSPINDOWN + 1), 20, 10},
      {MAKEINTRESOURCEA(IDB_HSPINDOWN + 3), 20, 10},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = LoadBitmapA(HCtlLibraryModule(), c.name);
    // An integer resource is not a valid string pointer, so IS_INTRESOURCE picks the low word to
    // print, for example the id of IDB_HSPINUP + 2, instead of reading it as text.
    ASSERT_NE(bitmap, nullptr) << (IS_INTRESOURCE(c.name) ? std::to_string(LOWORD(c.name)) : c.name);
    BITMAP info{};
    // GetObjectA fills the BITMAP from the handle; the result is not checked because the handle
    // was just asserted non-null.
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    DeleteObject(bitmap);
  }
}

// The images are made when first used: then each answers its kind, its
// system size and a mask, and stays after DestroyCursor (it is shared).
TEST(Resources, CursorsAndTheGridIcon) {
  struct Case {
    int id;
    bool icon;
  } cases[] = {{IDC_HGRID, false}, {IDC_HSPINDRAG, false}, {IDC_HSPINUP, false},
               {IDC_HSPININSIDE, false}, {IDC_HSPINDOWN, false}, {IDI_HGRID, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    HICON image = c.icon ? LoadIconA(HCtlLibraryModule(), MAKEINTRESOURCEA(c.id))
                         : LoadCursorA(HCtlLibraryModule(), MAKEINTRESOURCEA(c.id));
    ASSERT_NE(image, nullptr);
    // Destroying before GetIconInfo is what shows the image outlives DestroyCursor; swapping these
    // steps would no longer test that.
    EXPECT_TRUE(c.icon ? DestroyIcon(image) : DestroyCursor(image));
    ICONINFO info{};
    // GetIconInfo hands the caller new mask and colour bitmaps, which is why both are deleted at
    // the end of the loop.
    ASSERT_TRUE(GetIconInfo(image, &info));
    EXPECT_EQ(info.fIcon, c.icon ? TRUE : FALSE);
    BITMAP mask{};
    ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof mask, &mask));
    // Only the width is compared because a monochrome image keeps its AND and XOR masks stacked in
    // hbmMask, which doubles its height.
    EXPECT_EQ(mask.bmWidth, GetSystemMetrics(c.icon ? SM_CXICON : SM_CXCURSOR));
    DeleteObject(info.hbmMask);
    // hbmColor is null for a monochrome image, so it is deleted only when present.
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
}

TEST(Resources, DefaultButtonDefinitions) {
  struct Case {
    int id;
    const char* text;
  };
  const Case cases[] = {
      {IDS_HBPUSH_PREFIX, "441;"},
      {IDS_HBPUSH_CAPTION, "HBPush"},
      {IDS_HBCHECK_PREFIX, "333w;"},
      {IDS_HBCHECK_CAPTION, "HBCheck"},
      {IDS_HBCHECK_SUFFIX, ";HC1:HC2:HC3:HC4"},
      {IDS_HBRADIO_PREFIX, "333;"},
      {IDS_HBRADIO_CAPTION, "HBRadio"},
      {IDS_HBRADIO_SUFFIX, ";HR1:HR2:HR3:HR2"},
      {IDS_HB3STATE_PREFIX, "333;"},
      {IDS_HB3STATE_CAPTION, "HB3State"},
      {IDS_HB3STATE_SUFFIX, ";HC1:HC2:HC3:HC4:HC5:HC6"},
  };
  for (const Case& c : cases) {
    char text[64] = {};
    // LoadStringA returns the character count without the terminator and 0 when the id is missing;
    // 64 bytes hold the longest expected text.
    EXPECT_GT(LoadStringA(HCtlLibraryModule(), c.id, text, sizeof text), 0) << c.id;
    EXPECT_STREQ(text, c.text) << c.id;
  }
}

TEST(Resources, GridEditBarTemplateNamesTheLibrarysClasses) {
  HRSRC found = FindResourceA(HCtlLibraryModule(), MAKEINTRESOURCEA(IDD_HGRIDEDITBAR), reinterpret_cast<LPCSTR>(RT_DIALOG));
  ASSERT_NE(found, nullptr);
  // Win32 resources stay mapped with the module, so the locked pointer needs no unlock or free.
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(HCtlLibraryModule(), found)));
  ASSERT_NE(bytes, nullptr);
  const DWORD size = SizeofResource(HCtlLibraryModule(), found);
  // The class name travels as UTF-16 inside the template (windres writes it
  // upper-cased; class names ignore case): find it and the field's id.
  const std::u16string cls = u"HSTAT";
  int classes = 0;
  // UTF-16 code units start on even offsets within the template, so the scan steps by two and
  // stops while the whole name still fits.
  for (DWORD i = 0; i + cls.size() * 2 <= size; i += 2) {
    bool match = true;
    for (size_t k = 0; k < cls.size() && match; ++k)
      match = std::toupper(bytes[i + 2 * k]) == cls[k] && bytes[i + 2 * k + 1] == 0;
    classes += match;
  }
  // The template is expected to name the class twice.
  EXPECT_EQ(classes, 2);
  bool fieldId = false;
  // The field id is searched as a little-endian word anywhere in the template: an id of 0x1234
  // would match the bytes 0x34 then 0x12.
  for (DWORD i = 0; i + 1 < size; i += 2) fieldId |= bytes[i] == (IDC_HGRIDEDITFIELD & 0xFF) && bytes[i + 1] == (IDC_HGRIDEDITFIELD >> 8);
  EXPECT_TRUE(fieldId);
}

}  // namespace
