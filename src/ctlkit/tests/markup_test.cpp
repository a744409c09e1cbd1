/*
 * Tests the markup helpers. HCtlColorToken reads one colour token, given as a name or as numbers,
 * into a COLORREF. HCtlParseMarkup takes leading colour fields off a definition and copies the
 * rest, unescaped, into a bounded display buffer. HCtlResolveColor turns values marked as system
 * colours, and kHCtlNoColor, into real colours. The expected values use the Windows COLORREF
 * layout, with red in the low byte and blue in the third.
 */
#include <gtest/gtest.h>

#include <string>

#include "kymessages.h"
#include "markup.h"

namespace {

// Names are compared without case and surrounding spaces are ignored. A failed token leaves the
// output untouched, which the 0x12345678 seed makes visible.
TEST(ColorToken, NamesAreMatchedWhole) {
  struct Case {
    const char* token;
    bool valid;
    COLORREF color;
  };
  const Case cases[] = {
      {"red", true, 0x000000FF},        {"RED", true, 0x000000FF},        {"blue", true, 0x00FF0000},
      {"cyan", true, 0x00FFFF00},       {"gray", true, 0x00808080},       {"black", true, 0x00000000},
      {"green", true, 0x0000FF00},      {"olive", true, 0x00008080},      {"white", true, 0x00FFFFFF},
      {"purple", true, 0x00800080},     {"yellow", true, 0x0000FFFF},     {"magenta", true, 0x00FF00FF},
      {"darkred", true, 0x00000080},    {"dkred", true, 0x00000080},      {"darkgreen", true, 0x00008000},
      {"dkgreen", true, 0x00008000},    {"darkblue", true, 0x00800000},   {"darkcyan", true, 0x00808000},
      {"lightgray", true, 0x00C0C0C0},  {"ltgray", true, 0x00C0C0C0},     {" white ", true, 0x00FFFFFF},
      // Words that only share a length and a first letter with a colour are no colour.
      {"rot", false, 0},                {"bark", false, 0},               {"dxxxxxx", false, 0},
      {"xxxxxxx", false, 0},            {"whale", false, 0},              {"redd", false, 0},
      {"", false, 0},                   {"   ", false, 0},
  };
  for (const Case& c : cases) {
    COLORREF color = 0x12345678;
    EXPECT_EQ(HCtlColorToken(c.token, static_cast<int>(strlen(c.token)), &color) != FALSE, c.valid) << c.token;
    EXPECT_EQ(color, c.valid ? c.color : 0x12345678u) << c.token;
  }
}

// Numbers are read as red, green and blue in that order, and any non-digit, '-' included,
// separates them. Missing parts are 0, a fourth part is ignored and each part is clamped to 255.
// The result carries the 0x02 high byte of a palette-relative colour. A run of more than 19
// digits, or a token with no digits, is refused.
TEST(ColorToken, NumbersArePaletteRelativeAndClamped) {
  struct Case {
    const char* token;
    bool valid;
    COLORREF color;
  };
  const Case cases[] = {
      {"255,0,0", true, 0x020000FF},
      {"0 128 255", true, 0x02FF8000},
      {"10", true, 0x0200000A},
      {"1;2", true, 0x02000201},
      {"300,0,999", true, 0x02FF00FF},  // clamped, not wrapped (300 would be 44)
      {"1,2,3,4", true, 0x02030201},
      {"0000000000000000001", true, 0x02000001},  // 19 digits
      {"00000000000000000001", false, 0},         // 20 digits
      {"99999999999999999999999", false, 0},
      {",,,", false, 0},
      {"-5", true, 0x02000005},  // '-' is a separator
  };
  for (const Case& c : cases) {
    COLORREF color = 0;
    EXPECT_EQ(HCtlColorToken(c.token, static_cast<int>(strlen(c.token)), &color) != FALSE, c.valid) << c.token;
    if (c.valid) EXPECT_EQ(color, c.color) << c.token;
  }
}

// found carries HCTL_MARKUP_TEXTCOLOR and HCTL_MARKUP_BKCOLOR as bits, and is 3 when both are
// read. Up to two leading ';'-ended fields are taken off as colour fields whether or not they name
// a colour, so 'a;b;c;d' shows 'c;d'. A backslash keeps ';' or '[' as text, and an unclosed '[' is
// shown as typed.
TEST(Markup, ColoursAndTheDisplayedText) {
  struct Case {
    const char* definition;
    int found;
    COLORREF text;
    COLORREF back;
    const char* display;
  };
  const COLORREF none = kHCtlNoColor;
  const Case cases[] = {
      {"Plain text", 0, none, none, "Plain text"},
      {"[white];Hello", HCTL_MARKUP_TEXTCOLOR, 0x00FFFFFF, none, "Hello"},
      {"[];[lightgray];Text", HCTL_MARKUP_BKCOLOR, none, 0x00C0C0C0, "Text"},
      {"[red];[0,0,255];Both", 3, 0x000000FF, 0x02FF0000, "Both"},
      {"[darkred];x", HCTL_MARKUP_TEXTCOLOR, 0x00000080, none, "x"},
      {"[dxxxxxx];x", 0, none, none, "x"},
      {"a;b;c;d", 0, none, none, "c;d"},
      {"a;b", 0, none, none, "b"},
      {"Semi\\;colon", 0, none, none, "Semi;colon"},
      {"\\[red] literal", 0, none, none, "[red] literal"},
      {"[red][blue];x", HCTL_MARKUP_TEXTCOLOR, 0x000000FF, none, "x"},
      {"Price [EUR]", 0, none, none, "Price "},
      {"open [bracket", 0, none, none, "open [bracket"},
      {"", 0, none, none, ""},
  };
  for (const Case& c : cases) {
    // Both colour outputs start at kHCtlNoColor, so the cases can check that they stay that way
    // when no colour is read.
    COLORREF text = none;
    COLORREF back = none;
    char display[64];
    EXPECT_EQ(HCtlParseMarkup(c.definition, &text, &back, display, sizeof display), c.found) << c.definition;
    EXPECT_EQ(text, c.text) << c.definition;
    EXPECT_EQ(back, c.back) << c.definition;
    EXPECT_STREQ(display, c.display) << c.definition;
  }
}

// With no background target, the second field is still taken off the text, but its colour is not
// read, so only the text bit comes back.
TEST(Markup, BackgroundIsOnlyReadWithATarget) {
  COLORREF text = kHCtlNoColor;
  char display[16];
  EXPECT_EQ(HCtlParseMarkup("[red];[blue];t", &text, nullptr, display, sizeof display), HCTL_MARKUP_TEXTCOLOR);
  EXPECT_STREQ(display, "t");
}

// The display is cut to the buffer size minus one and always ends with a zero byte. A null
// definition gives an empty display and 0.
TEST(Markup, DisplayIsBoundedAndTerminated) {
  const std::string longText(500, 'q');
  char display[10];
  HCtlParseMarkup(longText.c_str(), nullptr, nullptr, display, sizeof display);
  EXPECT_EQ(std::string(display), std::string(9, 'q'));
  EXPECT_EQ(HCtlParseMarkup(nullptr, nullptr, nullptr, display, sizeof display), 0);
  EXPECT_STREQ(display, "");
}

// A value with HCTL_SYSCOLOR set stands for the system colour in its low bits. kHCtlNoColor falls
// back to the system colour given as the second argument, and any other value passes through
// unchanged.
TEST(Markup, ColourValuesResolveSystemColours) {
  EXPECT_EQ(HCtlResolveColor(HCTL_SYSCOLOR | COLOR_BTNFACE, COLOR_WINDOW), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(HCtlResolveColor(kHCtlNoColor, COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(HCtlResolveColor(0x00123456, COLOR_WINDOW), 0x00123456u);
}

}  // namespace
