// The native typed edit: typed values set and got by the private messages
// (one table run on the native edit and on the custom library's edit, which
// must agree), and what only the native edit does: infinities, bounded
// buffers, the editing form under the focus, the change notification,
// keys, dates and the context menu.
#include <internal/user/testclipboard.h>

#include <cmath>
#include <cstring>

#include "datetime.h"
#include "natfixture.h"
#include "typededit.h"

using namespace nattest;

namespace {

// A typed value in its storage's bytes.
struct Value {
  // Sixteen zeroed bytes are enough for the largest storage in the table: an 8-byte double or
  // int64, a 6-byte date or time, or a short text.
  unsigned char bytes[16] = {};
  // Copies the raw bytes of `v`, so `sizeof v` must not exceed 16. Bytes past `sizeof v` stay
  // zero.
  template <class T>
  static Value of(T v) {
    Value value;
    std::memcpy(value.bytes, &v, sizeof v);
    return value;
  }
  // At most 15 characters are copied, so the last byte stays zero and the text is always
  // terminated.
  static Value text(const char* s) {
    Value value;
    std::strncpy(reinterpret_cast<char*>(value.bytes), s, sizeof value.bytes - 1);
    return value;
  }
};

// Storage 'd' of a date and 't' of a time: three 16-bit fields.
struct StoredDate {
  // Signed year, then month and day as unsigned values, 6 bytes in all. The cases compare exactly
  // these 6 bytes.
  int16_t year;
  uint16_t month, day;
};
struct StoredTime {
  uint16_t hour, minute, second;
};

// `definition` becomes the window name: '%', a type letter at index 1, a storage letter at index
// 2, then the picture. The test checks the type and storage answers against those two characters.
struct TypedCase {
  const char* definition;
  Value value;
  int size;  // bytes compared when read back (text: up to the terminator)
  const char* shown;
};

// For example, "%nl*0" means type n, storage l and picture *0, so a 4-byte -7 shows as "-7".
// 9007199254740993 is 2^53 + 1, which no double can hold, so matching bytes and text show that the
// 64-bit integer is carried exactly.
const TypedCase kTypedCases[] = {
    {"%nd*0.00", Value::of(42.5), 8, "42.50"},
    {"%nd#,##0.00", Value::of(1234.5), 8, "1,234.50"},
    {"%nd*0.00", Value::of(-5.0), 8, "-5.00"},
    {"%nl*0", Value::of(int32_t{-7}), 4, "-7"},
    {"%ns*0", Value::of(int16_t{300}), 2, "300"},
    {"%nM*0", Value::of(int64_t{9007199254740993}), 8, "9007199254740993"},
    {"%ss", Value::text("hello"), -1, "hello"},
    {"%ddyyyy-mm-dd", Value::of(StoredDate{2017, 2, 3}), 6, "2017-02-03"},
    {"%dlyyyy-mm-dd", Value::of(int32_t{20170203}), 4, "2017-02-03"},
    {"%tthh:mm:ss", Value::of(StoredTime{13, 5, 9}), 6, "13:05:09"},
};

// A parameter of true runs the table on the fixture's native typed edit. False runs it on a window
// of the custom library's class, KYWA721Edit, that has the same definition as its name.
class TypedValues : public NativeTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The native edit, or the custom library's edit with the same definition.
  HWND edit(const char* definition) {
    if (GetParam()) return typed(definition);
    HWND w = CreateWindowExA(0, "KYWA721Edit", definition, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24,
                             panel->m_hWnd, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    return w;
  }
};

// For each case: set the value, compare the shown text, read it back, then compare `size` bytes,
// or the string when `size` is negative.
TEST_P(TypedValues, SetValueIsShownAndReadBack) {
  IntlScope intl;
  for (const auto& c : kTypedCases) {
    HWND e = edit(c.definition);
    Value given = c.value;
    SendMessageA(e, KYM_SETDATA, 0, ptr(given.bytes));
    EXPECT_EQ(text(e), c.shown) << c.definition;
    Value back;
    // Pre-filling with 0xAB makes any byte the edit failed to write differ from the expected
    // value.
    std::memset(back.bytes, 0xAB, sizeof back.bytes);
    SendMessageA(e, KYM_GETDATA, sizeof back.bytes, ptr(back.bytes));
    if (c.size < 0) EXPECT_STREQ(reinterpret_cast<char*>(back.bytes), reinterpret_cast<const char*>(c.value.bytes));
    else EXPECT_EQ(std::memcmp(back.bytes, c.value.bytes, c.size), 0) << c.definition;
    EXPECT_EQ(SendMessageA(e, KYM_EDITGETTYPE, 0, 0), c.definition[1]) << c.definition;
    EXPECT_EQ(SendMessageA(e, KYM_EDITGETSTORAGE, 0, 0), c.definition[2]) << c.definition;
    DestroyWindow(e);
  }
}

// The name generator labels the instances Native and Custom instead of numbering them.
INSTANTIATE_TEST_SUITE_P(BothLibraries, TypedValues, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Native" : "Custom"; });

// The name "%nd[red];[blue];*0.00;;(none)" keeps only "*0.00" as its picture. "%ss40" has an empty
// picture and display length 40. The date, time and "aD" definitions have no picture and get a
// non-empty default, with lengths 30, 20 and 52.
TEST_F(NativeTest, PictureIsReadFromTheWindowName) {
  const struct {
    const char* name;
    char type, storage;
    const char* picture;
    int displayLength;
  } cases[] = {
      {"%ns", 'n', 's', "*0", 3},
      {"%nd", 'n', 'd', "*0.0*", 6},
      {"%nd[red];[blue];*0.00;;(none)", 'n', 'd', "*0.00", 6},
      {"%ss40", 's', 's', "", 40},
      {"%dd", 'd', 'd', nullptr, 30},
      {"%tt", 't', 't', nullptr, 20},
      {"%aD", 'a', 'D', nullptr, 52},
  };
  for (const auto& c : cases) {
    KyGUICEditControl control(0, "Edit", c.name, WS_CHILD, 0, 0, 100, 20, panel->m_hWnd, nullptr, nullptr, nullptr);
    KyGUICEditControlImp* imp = control.GetNativeControlImp();
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->type, c.type) << c.name;
    EXPECT_EQ(imp->storage, c.storage) << c.name;
    if (c.picture) EXPECT_EQ(imp->picture, c.picture) << c.name;
    else EXPECT_FALSE(imp->picture.empty()) << c.name;  // the type's default picture
    EXPECT_EQ(imp->displayLength, c.displayLength) << c.name;
    // Creating the control does not show the definition or anything else as its text.
    EXPECT_EQ(text(control.GetNativeControlHWND()), "") << "no text until data is set";
  }
}

// Both spellings of each sign are shown as "+INF" or "-INF". They read back as plus or minus
// HUGE_VAL, and KYM_GETDATA returns 8.
TEST_F(NativeTest, InfinitiesKeepTheirSign) {
  HWND e = typed("%nd*0.00");
  const struct {
    const char* text;
    double expected;
  } cases[] = {{"1.#INF", HUGE_VAL}, {"-1.#INF", -HUGE_VAL}, {"+INF", HUGE_VAL}, {"-INF", -HUGE_VAL}};
  for (const auto& c : cases) {
    SetWindowTextA(e, c.text);
    EXPECT_EQ(text(e), c.expected > 0 ? "+INF" : "-INF");
    double value = 0;
    ASSERT_EQ(SendMessageA(e, KYM_GETDATA, sizeof value, ptr(&value)), 8) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

}  // namespace

namespace {

// wParam of KYM_GETDATA is the buffer size. A double needs 8 bytes, so sizes 4 and 0 return 0 and
// leave all 8 bytes at 0xAB.
TEST_F(NativeTest, BuffersWithoutRoomAreNotWritten) {
  HWND number = typed("%nd*0.00");
  double value = 3.5;
  SendMessageA(number, KYM_SETDATA, 0, ptr(&value));
  unsigned char small[8];
  std::memset(small, 0xAB, sizeof small);
  EXPECT_EQ(SendMessageA(number, KYM_GETDATA, 4, ptr(small)), 0);
  EXPECT_EQ(SendMessageA(number, KYM_GETDATA, 0, ptr(small)), 0);
  for (unsigned char b : small) EXPECT_EQ(b, 0xAB);

  // A text longer than any former limit is neither cut when shown nor
  // copied beyond the caller's size.
  HWND plain = typed("%ss");
  const std::string longText(2000, 'x');
  SendMessageA(plain, KYM_SETDATA, 0, ptr(longText.c_str()));
  EXPECT_EQ(text(plain).size(), longText.size());
  char buffer[16];
  std::memset(buffer, 0xAB, sizeof buffer);
  // With room for 10 bytes, 9 characters and a terminator are copied and 9 is returned. buffer[10]
  // must still hold 0xAB.
  EXPECT_EQ(SendMessageA(plain, KYM_GETDATA, 10, ptr(buffer)), 9);
  EXPECT_EQ(std::string(buffer), std::string(9, 'x'));
  EXPECT_EQ(static_cast<unsigned char>(buffer[10]), 0xAB);

  // The data picture and a number text are copied within their sizes.
  char picture[4];
  std::memset(picture, 0xAB, sizeof picture);
  // The picture "*0.00" has 5 characters. With room for 3 bytes, "*0" and a terminator are copied,
  // the full length 5 is returned, and picture[3] stays 0xAB.
  EXPECT_EQ(SendMessageA(number, KYM_EDITGETPICTURE, 3, ptr(picture)), 5);
  EXPECT_STREQ(picture, "*0");
  EXPECT_EQ(static_cast<unsigned char>(picture[3]), 0xAB);
  char numberText[32] = "1234.5";
  // The text is rewritten in place by the edit's picture: "1234.5" becomes "1234.50", and its
  // length 7 is returned.
  EXPECT_EQ(SendMessageA(number, NKM_NUMBERTEXT, sizeof numberText, ptr(numberText)), 7);
  EXPECT_STREQ(numberText, "1234.50");
  char tight[5] = "12.5";
  // "12.50" needs 6 bytes with its terminator but only 5 are given, so 0 is returned.
  EXPECT_EQ(SendMessageA(number, NKM_NUMBERTEXT, sizeof tight, ptr(tight)), 0);
  EXPECT_STREQ(tight, "12.5") << "a result that does not fit leaves the text";
}

// With the focus the number shows without thousands separators and goes back to "1,234.50" on
// leaving. Focus alone sends nothing. Typing 77 and leaving shows "77.00", sends one NKN_CHANGED
// from id 1, and stores 77.
TEST_F(NativeTest, NumberShowsItsEditingFormWhileFocusedAndNotifiesAChange) {
  IntlScope intl;
  HWND e = typed("%nd#,##0.00");
  double value = 1234.5;
  SendMessageA(e, KYM_SETDATA, 0, ptr(&value));
  EXPECT_EQ(text(e), "1,234.50");
  focus(e);
  EXPECT_EQ(text(e), "1234.50");
  leave();
  EXPECT_EQ(text(e), "1,234.50");
  EXPECT_TRUE(notified().empty()) << "focus alone changes nothing";
  focus(e);
  SendMessageA(e, EM_SETSEL, 0, -1);
  type("77");
  leave();
  EXPECT_EQ(text(e), "77.00");
  EXPECT_EQ(notified(), (std::vector<Notification>{{1, NKN_CHANGED}}));
  SendMessageA(e, KYM_GETDATA, sizeof value, ptr(&value));
  EXPECT_DOUBLE_EQ(value, 77);
}

// With ',' as the decimal and '.' as the thousands separator, a typed '.' or ',' both become ','.
// The letter n is refused. VK_DECIMAL typed between the digits inserts ','.
TEST_F(NativeTest, DecimalSeparatorComesFromKeysNotLetters) {
  IntlScope intl({{"sDecimal", ","}, {"sThousand", "."}});
  const struct {
    const char* typed;
    bool keypad;
    const char* expected;
  } cases[] = {
      {"1.5", false, "1,5"},
      {"1,5", false, "1,5"},
      {"1n5", false, "15"},  // the letter is refused
      {"15", true, "1,5"},   // the keypad's decimal key between the digits
  };
  for (const auto& c : cases) {
    HWND e = typed("%nd*0.0");
    focus(e);
    SendMessageA(e, EM_SETSEL, 0, -1);
    type(std::string(1, c.typed[0]).c_str());
    if (c.keypad) key(VK_DECIMAL);
    type(c.typed + 1);
    // Only the first strlen(expected) characters are compared, so anything the picture adds after
    // them does not matter.
    EXPECT_EQ(text(e).substr(0, std::strlen(c.expected)), c.expected) << c.typed;
    leave();
  }
}

// Ctrl+V into a numeric field takes the clipboard's text only when every
// character of it may stand in a number: one with letters is refused whole
// and the value stays.
TEST_F(NativeTest, APasteWithLettersIntoANumberIsRefused) {
  IntlScope intl;
  const struct {
    const char* pasted;
    const char* shown;
    double value;
  } cases[] = {{"12ab", "5", 5}, {"x7", "5", 5}, {"78", "78", 78}, {"-34", "-34", -34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    HWND e = typed("%nd*0");
    double value = 5;
    SendMessageA(e, KYM_SETDATA, 0, ptr(&value));
    ASSERT_TRUE(kytest::putClipboardText(c.pasted));
    focus(e);
    SendMessageA(e, EM_SETSEL, 0, -1);
    input::chord('V', false, true);
    input::pumpMessages();
    EXPECT_EQ(text(e), c.shown);
    leave();
    SendMessageA(e, KYM_GETDATA, sizeof value, ptr(&value));
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

// The generic read-only bit 0x2000 must give ES_READONLY. A typed 5 and a WM_CHAR both leave the
// value at 8. With a null context menu set, WM_CONTEXTMENU returns 0, and no notification is sent
// at all.
TEST_F(NativeTest, ReadOnlyEditAndMissingContextMenuChangeNothing) {
  HWND e = make<KyGUICEditControl>("%nd*0.00", WS_BORDER | 0x2000);
  EXPECT_TRUE(GetWindowLongA(e, GWL_STYLE) & ES_READONLY);
  double value = 8;
  SendMessageA(e, KYM_SETDATA, 0, ptr(&value));
  focus(e);
  type("5");
  EXPECT_EQ(SendMessageA(e, WM_CHAR, '5', 0), 1);
  SendMessageA(e, NKM_SETCONTEXTMENU, 0, 0);
  EXPECT_EQ(SendMessageA(e, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e), MAKELPARAM(20, 20)), 0);
  leave();
  SendMessageA(e, KYM_GETDATA, sizeof value, ptr(&value));
  EXPECT_DOUBLE_EQ(value, 8);
  EXPECT_TRUE(notified().empty());
}

// Backspacing over the selected day digits shows "00" with setting 0 and two spaces with setting
// 1. Each case uses a fresh edit made after the setting is assigned.
TEST_F(NativeTest, ClearedDatePositionsFollowTheFlexibleEntrySetting) {
  const struct {
    int flexible;
    const char* expected;
  } cases[] = {{0, "2017-02-00"}, {1, "2017-02-  "}};
  for (const auto& c : cases) {
    s_App_Native_DateEntry_Fmt = c.flexible;
    HWND e = typed("%dlyyyy-mm-dd");
    int32_t date = 20170203;
    SendMessageA(e, KYM_SETDATA, 0, ptr(&date));
    focus(e);
    // Positions 8 to 10 of "2017-02-03" are the two day digits.
    SendMessageA(e, EM_SETSEL, 8, 10);
    key(VK_BACK);
    EXPECT_EQ(text(e), c.expected) << c.flexible;
    DestroyWindow(e);
  }
}

// In a number picture of zeros and dashes, typed digits fill the zero positions in turn and the
// dashes are stepped over. The value read back is the eight-digit number 20170203 as a double.
TEST_F(NativeTest, NumericDateTakesDigitsIntoItsPositions) {
  HWND e = typed("%nd0000-00-00");
  focus(e);
  SendMessageA(e, EM_SETSEL, 0, -1);
  type("20170203");
  EXPECT_EQ(text(e), "2017-02-03");
  double value = 0;
  SendMessageA(e, KYM_GETDATA, sizeof value, ptr(&value));
  EXPECT_DOUBLE_EQ(value, 20170203);
  type("x");  // not a digit: refused
  EXPECT_EQ(text(e), "2017-02-03");
}

// After the double click and the message pump, the last recorded notification must be
// NKN_TYPEDDBLCLK from control id 1.
TEST_F(NativeTest, DoubleClickNotifiesWithoutEditing) {
  HWND e = typed("%ss");
  SendMessageA(e, KYM_SETDATA, 0, ptr("word"));
  input::doubleClick(e, 10, 10);
  input::pumpMessages();
  ASSERT_FALSE(notified().empty());
  EXPECT_EQ(notified().back(), (Notification{1, NKN_TYPEDDBLCLK}));
}

TEST_F(NativeTest, NegativeValueIsShownInTheNegativeColour) {
  HWND e = typed("%nd[0,0,255];[255,0,0];*0.00");
  // FromHandlePermanent finds the object attached to the HWND. dynamic_cast yields null unless it
  // is a KyGUIControlImp, and the assert stops the test in that case.
  auto* imp = dynamic_cast<KyGUIControlImp*>(CWnd::FromHandlePermanent(e));
  ASSERT_NE(imp, nullptr);
  double value = -5;
  SendMessageA(e, KYM_SETDATA, 0, ptr(&value));
  EXPECT_EQ(text(e), "-5.00");
  // With a negative value the current text colour is `negativeColor`. After a positive value it is
  // `textColor`, and the last check makes sure the two differ, so the comparison means something.
  EXPECT_EQ(imp->CurrentTextColor(), imp->negativeColor);
  value = 5;
  SendMessageA(e, KYM_SETDATA, 0, ptr(&value));
  EXPECT_EQ(imp->CurrentTextColor(), imp->textColor);
  EXPECT_NE(imp->textColor, imp->negativeColor);
}

}  // namespace

namespace {

// The focus selects the whole text in the form the user edits it, a date
// with the flexible entry setting too.
TEST_F(NativeTest, FocusSelectsTheWholeText) {
  IntlScope intl;
  const struct {
    const char* definition;
    Value value;
    int flexibleDates;
    const char* editing;
  } cases[] = {
      {"%ss", Value::text("hello"), 0, "hello"},
      {"%nd#,##0.00", Value::of(1234.5), 0, "1234.50"},
      {"%ddyyyy-mm-dd", Value::of(StoredDate{2017, 2, 3}), 0, "2017-02-03"},
      {"%ddyyyy-mm-dd", Value::of(StoredDate{2017, 2, 3}), 1, "2017-02-03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition + std::string(c.flexibleDates ? " flexible" : ""));
    s_App_Native_DateEntry_Fmt = c.flexibleDates;
    HWND e = typed(c.definition);
    Value given = c.value;
    SendMessageA(e, KYM_SETDATA, 0, ptr(given.bytes));
    // The caret is put at 1 before the focus comes. Only a focus that selects the whole text gives
    // the selection 0 to strlen(editing) checked below.
    SendMessageA(e, EM_SETSEL, 1, 1);
    focus(e);
    EXPECT_EQ(text(e), c.editing);
    // 99 is a sentinel, so a value EM_GETSEL did not write fails the checks.
    DWORD start = 99, end = 99;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, std::strlen(c.editing));
    leave();
    DestroyWindow(e);
  }
}

// 1152 sets the frame and the read-only state of the generic style
// (0x2000): typing is refused while it is set, taken again once it is not.
TEST_F(NativeTest, BorderMessageSetsTheReadOnlyState) {
  HWND e = typed("%ss");
  SendMessageA(e, KYM_SETDATA, 0, ptr("abc"));
  // The steps run in order on one edit, each typing x at the end of the text. Border plus 0x2000
  // refuses it. The border alone takes it, giving "abcx". 0x2000 alone refuses again.
  const struct {
    LPARAM generic;
    bool readOnly;
    const char* afterTyping;
  } steps[] = {{0x800000 | 0x2000, true, "abc"}, {0x800000, false, "abcx"}, {0x2000, true, "abcx"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.generic);
    // NKM_SETBORDER returns 0 in every step.
    EXPECT_EQ(SendMessageA(e, NKM_SETBORDER, 0, s.generic), 0);
    EXPECT_EQ((GetWindowLongA(e, GWL_STYLE) & ES_READONLY) != 0, s.readOnly);
    focus(e);
    // The caret at 3 is the end of the text, so a typed x is appended.
    SendMessageA(e, EM_SETSEL, 3, 3);
    type("x");
    EXPECT_EQ(text(e), s.afterTyping);
    leave();
  }
  EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & WS_BORDER, 0) << "no frame of the style's own with 0x2000 alone";
}

}  // namespace
