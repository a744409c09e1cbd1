// Entries of the property list: values given as text or chosen among
// enumeration values, set and reset, and the dialog editors of colours,
// fonts and pictures answered as a person would.
#include <gtest/gtest.h>
#include <internal/kernel/scratchdir.h>
#include <internal/user/userscript.h>

#include <oleauto.h>

#include <fstream>
#include <map>

#include "KyComInfo.h"
#include "KyPropEntry.h"
#include "controls/kygauge.h"

namespace {

TEST(PropEntry, ValuesAreSetAsTextOrThroughTheirDisplayNames) {
  KyPropEntry plain("Caption", "old");
  // A plain entry stores the text unchanged and marks itself modified.
  plain.SetValueText("new");
  EXPECT_STREQ(plain.m_value, "new");
  EXPECT_TRUE(plain.m_modified);

  const struct {
    const char* given;
    const char* value;
    const char* shown;
  } cases[] = {{"True", "1", "True"}, {"False", "0", "False"}, {"true", "0", "False"}, {"Maybe", "0", "False"}};
  // The boolean entry accepts only the exact text "True". Any other text, "true" included, stores
  // "0" and shows "False", and every set marks the entry modified.
  KyPropEntryBOOL flag("Enabled", "0");
  for (const auto& c : cases) {
    flag.SetValueText(c.given);
    EXPECT_STREQ(flag.m_value, c.value) << c.given;
    EXPECT_STREQ(flag.GetDisplayValue(), c.shown) << c.given;
    EXPECT_TRUE(flag.m_modified);
  }
  // Boolean entries are edited through a drop-down; plain entries are edited in place.
  EXPECT_EQ(flag.GetEditor(), KyPropEntry::DropDown);
  EXPECT_EQ(plain.GetEditor(), KyPropEntry::InPlace);
}

TEST(PropEntry, ResetRestoresTheInitialValueAndClearsTheFlags) {
  KyPropEntry entry("Value", "30");
  entry.SetValueText("31");
  // m_error is set by hand, so the test can see that Reset clears it.
  entry.m_error = TRUE;
  entry.Reset();
  EXPECT_STREQ(entry.m_value, "30");
  EXPECT_FALSE(entry.m_modified);
  EXPECT_FALSE(entry.m_error);
  // MarkModified sets the flag without changing the value.
  entry.MarkModified();
  EXPECT_TRUE(entry.m_modified);
  EXPECT_STREQ(entry.m_value, "30");
}

TEST(PropEntry, ADoubleClickSelectsTheNextValueRoundTheList) {
  KyPropEntry event("Click", "");
  // Each AddEnum call registers a display name with its value; here both are the same text.
  for (const char* name : {"OK_Pressed", "Edit_Row", "Cancel"}) event.AddEnum(name, name);
  std::vector<std::string> seen;
  // Four steps through three values: from the empty start, the first step gives the first value
  // and the fourth wraps back to it.
  for (int i = 0; i < 4; ++i) {
    event.SelectNextValue();
    seen.push_back(static_cast<const char*>(event.m_value));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"OK_Pressed", "Edit_Row", "Cancel", "OK_Pressed"}));
}

TEST(PropEntry, ChosenFontsKeepEveryAttribute) {
  const struct {
    LONG weight;
    BYTE italic, underline, strikeOut;
    const char* text;
  } cases[] = {
      {FW_BOLD, 0, 0, 0, "Bold 10 'Arial'"},
      {FW_SEMIBOLD, 0, 0, 0, "Bold 10 'Arial'"},
      {FW_HEAVY, 1, 0, 0, "BoldItalic 10 'Arial'"},
      {FW_NORMAL, 0, 1, 0, "Underline 10 'Arial'"},
      {FW_LIGHT, 0, 0, 1, "Strikethrough 10 'Arial'"},
      {FW_MEDIUM, 1, 1, 1, "ItalicStrikethroughUnderline 10 'Arial'"},
      {FW_NORMAL, 0, 0, 0, "Regular 10 'Arial'"},
  };
  // The text form is the effects in the order Bold, Italic, Strikethrough, Underline, then the
  // size and the quoted face. Weights of FW_SEMIBOLD and above count as Bold, and a font with no
  // effect reads "Regular".
  for (const auto& c : cases) {
    LOGFONTA font{};
    font.lfWeight = c.weight;
    font.lfItalic = c.italic;
    font.lfUnderline = c.underline;
    font.lfStrikeOut = c.strikeOut;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
    EXPECT_STREQ(ax::FontTextFromChoice(font, 10), c.text);
    // And back: the text form gives the same attributes.
    LOGFONTA read{};
    // The second argument is pixels per inch.
    ASSERT_TRUE(ax::LogFontFromText(c.text, 96, &read)) << c.text;
    // Reading back gives only two weights: FW_BOLD for any text with Bold, FW_NORMAL otherwise. So
    // FW_HEAVY comes back as FW_BOLD and FW_LIGHT as FW_NORMAL.
    EXPECT_EQ(read.lfWeight, c.weight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL) << c.text;
    EXPECT_EQ(read.lfItalic, c.italic);
    EXPECT_EQ(read.lfUnderline, c.underline);
    EXPECT_EQ(read.lfStrikeOut, c.strikeOut);
    // Points are scaled to 96 pixels per inch with integer division: 10 * 96 / 72 = 13.
    EXPECT_EQ(read.lfHeight, 10 * 96 / 72);
    EXPECT_STREQ(read.lfFaceName, "Arial");
  }
  LOGFONTA untouched{};
  // Refused: a size with no face, empty text, no size, and an empty quoted face.
  for (const char* refused : {"Bold 10", "", "Bold", "Bold 10 ''"}) EXPECT_FALSE(ax::LogFontFromText(refused, 96, &untouched)) << refused;
}

// Empties the scripted common-dialog answers before and after each test, so an unused answer
// cannot reach the next test.
class PropEditors : public ::testing::Test {
 protected:
  void SetUp() override { win32::script::clearCommonDialogAnswers(); }
  void TearDown() override { win32::script::clearCommonDialogAnswers(); }
  kytest::ScratchDir dir_;
};

TEST_F(PropEditors, TheFontDialogKeepsTheEffectsItWasNotAskedToChange) {
  KyPropEntryFONT font("Font", "ItalicUnderline 8 'MS Sans Serif'");
  EXPECT_EQ(font.GetEditor(), KyPropEntry::Ellipsis);
  // Face "Arial", size 12, then two flags. Going from "ItalicUnderline" to "BoldUnderline" shows
  // they switched Bold on and Italic off, while Underline, not part of the answer, was kept.
  win32::script::pushFontAnswer("Arial", 12, true, false);
  ASSERT_TRUE(font.Edit(nullptr));
  EXPECT_STREQ(font.m_value, "BoldUnderline 12 'Arial'");
  EXPECT_TRUE(font.m_modified);
  win32::script::pushFontCancel();
  // A cancelled dialog returns FALSE and leaves the value as it was.
  EXPECT_FALSE(font.Edit(nullptr));
  EXPECT_STREQ(font.m_value, "BoldUnderline 12 'Arial'");
  KyPropEntryFONT broken("Font", "Bold 8");
  // "Bold 8" has no face for LogFontFromText to read, and Edit returns FALSE with no answer
  // queued.
  EXPECT_FALSE(broken.Edit(nullptr));
}

TEST_F(PropEditors, ColoursAndPicturesComeFromTheirDialogs) {
  KyPropEntryCOLOR color("BackColor", "0x80000005");
  win32::script::pushColorAnswer(RGB(0x12, 0x34, 0x56));
  ASSERT_TRUE(color.Edit(nullptr));
  // The colour is stored as 0x00BBGGRR, the COLORREF byte order: RGB(0x12, 0x34, 0x56) gives
  // 0x00563412.
  EXPECT_STREQ(color.m_value, "0x00563412");
  win32::script::pushColorCancel();
  EXPECT_FALSE(color.Edit(nullptr));

  const std::string picture = dir_ / "logo.bmp";
  // The file holds only two bytes; the editor still accepts it and stores the chosen path as the
  // value.
  std::ofstream(picture) << "BM";
  KyPropEntryPIC pic("Picture", "");
  win32::script::pushFileDialogAnswer(dir_ / "missing.bmp");  // refused: the file must exist
  // This second answer is the one accepted, after the first path was refused.
  win32::script::pushFileDialogAnswer(picture);
  ASSERT_TRUE(pic.Edit(nullptr));
  EXPECT_EQ(std::string(pic.m_value), picture);
}

// The gauge's properties as its type library describes them.
TEST(PropEntry, TheKindFollowsTheDataType) {
  // Loaded straight from the .TLB file with REGKIND_NONE, so nothing is registered.
  const std::string path = std::string(KY_BIN_DIR) + "/KYGAUGE.TLB";
  // Each byte becomes one UTF-16 unit, which gives the right path for ASCII characters.
  const std::u16string wide(path.begin(), path.end());
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLibEx(reinterpret_cast<LPCOLESTR>(wide.c_str()), REGKIND_NONE, &lib), S_OK);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(DIID_KyGauge, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  std::map<std::string, std::string> kinds;
  // Walks every function of the interface and keeps only property getters, so a property that is
  // both read and written is counted once.
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    KyComMethodInfo method(info, i, FALSE);
    if (method.m_kind != KyComMethodInfo::PropertyGet) continue;
    // KyMakePropEntry chooses the entry class from the data type; the dynamic_cast chain below
    // turns that class into a word.
    std::unique_ptr<KyPropEntry> entry = KyMakePropEntry(method.GetDataType(), method.GetName(), "");
    kinds[static_cast<const char*>(method.GetName())] =
        dynamic_cast<KyPropEntryBOOL*>(entry.get())    ? "boolean"
        : dynamic_cast<KyPropEntryCOLOR*>(entry.get()) ? "colour"
        : dynamic_cast<KyPropEntryFONT*>(entry.get())  ? "font"
        : dynamic_cast<KyPropEntryPIC*>(entry.get())   ? "picture"
                                                       : "plain";
  }
  info->ReleaseTypeAttr(attr);
  info->Release();
  lib->Release();
  // Only BackColor, Enabled and Font get entries of their own kind; Caption, Value, Shape and
  // Count stay plain.
  const std::map<std::string, std::string> expected{{"Caption", "plain"}, {"BackColor", "colour"},
                                                    {"Enabled", "boolean"}, {"Value", "plain"},
                                                    {"Shape", "plain"},    {"Count", "plain"},
                                                    {"Font", "font"}};
  EXPECT_EQ(kinds, expected);
}

}  // namespace
