/*
 * Tests the number pictures. HCtlNumberPicture reads one ';'-separated section of a picture into
 * an HCtlNumberState. HCtlFormatDouble and HCtlFormatInt64 format a value through a picture using
 * the separators of the intl settings, and HCtlTextToDouble and HCtlTextToInt64 read typed text
 * back. The key functions apply one keystroke to an edit buffer in place under a picture. Every
 * test that formats or edits opens an IntlProfile first, so the separators are either the defaults
 * or the ones the test writes.
 */
#include "numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "intlprofile.h"

namespace {

// Formats into a 128-byte buffer but passes size as the limit, so narrow widths can be tested
// without overrunning the buffer. The returned length must equal the length of the text actually
// written.
std::string formatDouble(double value, const char* picture, int editForm = 0, int size = 64) {
  char out[128];
  const int length = HCtlFormatDouble(value, picture, out, size, editForm);
  EXPECT_EQ(length, static_cast<int>(std::strlen(out)));
  return out;
}

// In '[red]#,##0.00#;(0.0)', section 0 is the 14 characters before the ';' and is returned from
// its start. Its integer part '#,##0' has four places, one of them a forced zero, plus grouping.
// Its fraction '00#' has three places, two of them forced. Section 1 begins past the ';', at
// offset 15, and its fraction '(0.0)' allows one digit.
TEST(NumberPicture, ReadsTheParts) {
  HCtlNumberState st;
  const char* picture = "[red]#,##0.00#;(0.0)";
  EXPECT_EQ(HCtlNumberPicture(picture, 0, 0, &st), picture);
  EXPECT_EQ(st.sectionLength, 14);
  EXPECT_EQ(st.integer.places, 4);
  EXPECT_EQ(st.integer.zeros, 1);
  EXPECT_EQ(st.integer.maxDigits, 4);
  EXPECT_TRUE(st.grouping);
  EXPECT_TRUE(st.hasPoint);
  EXPECT_EQ(st.fraction.places, 3);
  EXPECT_EQ(st.fraction.zeros, 2);
  EXPECT_FALSE(st.signNeeded);
  EXPECT_EQ(HCtlNumberPicture(picture, 1, 0, &st), picture + 15);
  EXPECT_EQ(st.fraction.maxDigits, 1);
  EXPECT_FALSE(st.signNeeded);

  // This picture has no second section, so asking for section 1 sets signNeeded and a '-' must be
  // written. '*' makes a part unbounded, which shows as maxDigits -1.
  HCtlNumberPicture("*0.*", 1, 0, &st);
  EXPECT_EQ(st.integer.maxDigits, -1);
  EXPECT_EQ(st.fraction.maxDigits, -1);
  EXPECT_TRUE(st.signNeeded);

  HCtlNumberPicture("000.00", 0, 1, &st);  // strict: the first '0' alone
  EXPECT_EQ(st.integer.zeros, 1);

  // '+' after the E asks for the exponent sign to be written always, and '00' forces two exponent
  // digits.
  HCtlNumberPicture("0.00E+00", 0, 0, &st);
  EXPECT_TRUE(st.hasExponent);
  EXPECT_TRUE(st.exponentSign);
  EXPECT_EQ(st.exponent.zeros, 2);
  HCtlNumberPicture("0 days", 0, 0, &st);  // a 'd' in a word is no exponent
  EXPECT_FALSE(st.hasExponent);
}

// '#' drops a zero digit and '0' forces one. Integer digits beyond the picture's places are still
// written, and a negative section replaces the '-' without showing its colour tag. Rounding is
// half away from zero on the binary value of the double. An empty picture prints the shortest
// form. A value too large, or too small for the fixed places, switches to four-decimal exponent
// form, and infinities print as +1.#INF or -1.#INF.
TEST(NumberFormat, PicturesTable) {
  IntlProfile profile;
  const struct {
    double value;
    const char* picture;
    const char* text;
  } cases[] = {
      {1200000.5, "*,0.00", "1,200,000.50"},
      {-1200000.5, "*,0.00", "-1,200,000.50"},
      {-3.5, "0.00;[red](0.00)", "(3.50)"},
      {2.0, "", "2"},
      {2.5, "", "2.5"},
      {0.125, "", "0.125"},
      {0, "", "0"},
      {0, "#.##", ""},
      {0.5, "#.##", ".5"},
      {5, "000", "005"},
      {12345, "#0", "12345"},  // surplus digits before the first place
      {12345, "$#0", "$12345"},
      {1.125, "0.00", "1.13"},  // half away from zero
      {1.005, "0.00", "1.00"},  // 1.00499999...
      {9.999, "0.00", "10.00"},
      {1.5, "0.0#", "1.5"},
      {1.25, "0.0#", "1.25"},
      {42, "\\#0", "#42"},
      {42, "0 kg", "42 kg"},
      {0.25, "0.00 %", "0.25 %"},
      {1500, "0.00E+00", "1.50E+03"},
      {0.015, "0.0e0", "1.5e-2"},
      {1500, "00.0E+0", "15.0E+2"},
      {0, "0.00E+00", "0.00E+00"},
      {1e25, "", "1.0000e+25"},
      {-1e25, "*0.00", "-1.0000e+25"},
      {1.23456e-16, "0.00", "1.2346e-16"},
      {std::numeric_limits<double>::infinity(), "", "+1.#INF"},
      {-std::numeric_limits<double>::infinity(), "", "-1.#INF"},
  };
  // Exponent pictures scale the mantissa to the picture's integer places. For example, 1500 under
  // '00.0E+0' gets two integer digits, giving 15.0 and exponent 2. A lower-case 'e' without '+'
  // writes only a '-' sign (0.015 gives 1.5e-2), and zero keeps exponent 00.
  for (const auto& c : cases) EXPECT_EQ(formatDouble(c.value, c.picture), c.text) << c.value << " " << c.picture;
}

// Pictures read once are kept per thread by their text: a buffer written
// over with another picture, and more pictures than are kept, format as read
// afresh.
TEST(NumberFormat, PicturesReadBeforeFollowTheirText) {
  IntlProfile profile;
  char picture[32] = "0.00";
  EXPECT_EQ(formatDouble(2.5, picture), "2.50");
  std::strcpy(picture, "0.0;(0.0)");
  EXPECT_EQ(formatDouble(2.5, picture), "2.5");
  EXPECT_EQ(formatDouble(-2.5, picture), "(2.5)");
  std::strcpy(picture, "000");
  EXPECT_EQ(formatDouble(2.0, picture), "002");
  // Each of the three rounds cycles through 24 pictures, from '0' up to twenty-three places. Every
  // result is compared with printf's output for 1.5, which is exact in binary.
  for (int round = 0; round < 3; ++round)
    for (int places = 0; places < 24; ++places) {
      const std::string p = "0." + std::string(static_cast<size_t>(places), '0');
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*f", places, 1.5);
      EXPECT_EQ(formatDouble(1.5, places ? p.c_str() : "0"), expected) << p;
    }
}

// When the text does not fit in size minus one characters, the whole room is filled with '#'. For
// example, 123,456.00 is 10 characters, so an 8-byte limit gives seven hashes, while 12.00 fits a
// 6-byte limit exactly. A limit of 1 leaves no room for any character, and the call returns 0.
TEST(NumberFormat, TooNarrowFillsWithHashes) {
  IntlProfile profile;
  EXPECT_EQ(formatDouble(123456.0, "*,0.00", 0, 8), "#######");
  EXPECT_EQ(formatDouble(12.0, "0.00", 0, 6), "12.00");
  char out[2];
  EXPECT_EQ(HCtlFormatDouble(1, "", out, 1, 0), 0);
}

// The thousands separator comes from the profile, here an apostrophe, and INT64_MIN prints in
// full. editForm 1 ignores the negative section and writes a plain '-', so -42 gives '-42.00'
// instead of '(42.00)'.
TEST(NumberFormat, Int64UsesTheSameRules) {
  IntlProfile profile({{"sThousand", "'"}});
  const struct {
    int64_t value;
    const char* picture;
    int editForm;
    const char* text;
  } cases[] = {
      {INT64_MAX, "*,0", 0, "9'223'372'036'854'775'807"},
      {INT64_MIN, "*0", 0, "-9223372036854775808"},
      {-42, "0.00;(0.00)", 0, "(42.00)"},
      {-42, "0.00;(0.00)", 1, "-42.00"},
      {0, "", 0, "0"},
      {1500, "0.0E+0", 0, "1.5E+3"},
  };
  for (const auto& c : cases) {
    char out[64];
    // Seeded with -1 so the test sees that the flag is written for every value, zero included.
    int negative = -1;
    HCtlFormatInt64(c.value, c.picture, out, sizeof out, &negative, c.editForm);
    EXPECT_STREQ(out, c.text);
    EXPECT_EQ(negative, c.value < 0);
  }
}

// With '.' for thousands, ',' for decimals and EUR as the currency, the readers strip the grouping
// and the currency text. '1,2,3' is refused with 0.
TEST(NumberText, ReadsWithTheSettings) {
  IntlProfile profile({{"sThousand", "."}, {"sDecimal", ","}, {"sCurrency", "EUR"}});
  double value = 0;
  ASSERT_EQ(HCtlTextToDouble("1.234,5 EUR", nullptr, &value), 1);
  EXPECT_DOUBLE_EQ(value, 1234.5);
  EXPECT_EQ(HCtlTextToDouble("1,2,3", nullptr, &value), 0);
  int64_t integer = 0;
  ASSERT_EQ(HCtlTextToInt64("-1.000", nullptr, &integer), 1);
  EXPECT_EQ(integer, -1000);
}

// One row of the keystroke tables holds the text and caret before, the key, and a range letter: 0
// for none, 'i' up to 32767, 'b' for 0 to 255 and 'L' for the int64 limits. It then holds the
// expected return (0 when the key is taken, 1 when refused) and the text and caret after.
struct KeyCase {
  const char* text;
  const char* picture;
  int caret;
  char key;
  char range;
  int result;
  const char* after;
  int caretAfter;
};

// A digit overwrites the digit under the caret unless its part still has room to grow. The decimal
// key puts the separator at the caret, drops the integer digits after it and keeps an existing
// fraction, so '123.50' at caret 1 gives '1.50'. '-' is taken only at position 0.
TEST(NumberKey, KeysTable) {
  IntlProfile profile;
  const KeyCase cases[] = {
      {"12.50", "*0.00", 0, '9', 0, 0, "92.50", 1},       // a digit overwrites a digit
      {"12.50", "*0.00", 5, '1', 0, 1, "12.50", 5},       // the fraction is full
      {"12.5", "*0.00", 4, '1', 0, 0, "12.51", 5},
      {"12", "*0.00", 2, '3', 'i', 0, "123", 3},          // unbounded integer: the range gives the room
      {"32767", "*0", 5, '0', 'i', 1, "32767", 5},        // 327670 is over the range
      {"3276", "*0", 4, '8', 'i', 1, "3276", 4},          // 32768 is over the range
      {"3276", "*0", 4, '7', 'i', 0, "32767", 5},
      {"255", "*0", 0, '3', 'b', 1, "255", 0},            // 355 is over a byte
      {"12", "##0", 2, '3', 0, 0, "123", 3},
      {"123", "##0", 3, '4', 0, 1, "123", 3},             // three places
      {"12.50", "*0.00", 2, '7', 0, 0, "127.50", 3},      // on the separator: into the integer part
      {"123.50", "##0.00", 3, '7', 0, 0, "123.70", 5},    // integer full: the first fraction place
      {"12", "*0.00", 2, '.', 0, 0, "12.", 3},
      {"1234", "*0.00", 2, '.', 0, 0, "12.", 3},          // the digits behind the caret go
      {"12", "*0", 2, '.', 0, 1, "12", 2},                // no point in the picture
      {"12.50", "*0.00", 4, '.', 0, 1, "12.50", 4},       // the separator lies before the caret
      {"123.50", "*0.00", 1, '.', 0, 0, "1.50", 2},
      {"12", "*0", 0, '-', 0, 0, "-12", 1},
      {"12", "*0", 1, '-', 0, 1, "12", 1},
      {"-12", "*0", 0, '5', 0, 0, "52", 1},               // the '-' under the caret goes first
      {"12", "*0", 0, 'x', 0, 1, "12", 0},
      {"255", "*0", 0, '-', 'b', 1, "255", 0},            // -255 is below a byte
  };
  // Each row is copied into a writable buffer because the key functions edit the text in place.
  for (const auto& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.text);
    int caret = -1, count = -1;
    const int result = HCtlNumberKey(text, sizeof text, c.picture, c.caret, c.key, &caret, &count, c.range);
    EXPECT_EQ(result, c.result) << c.text << " key " << c.key;
    EXPECT_STREQ(text, c.after) << c.text << " key " << c.key;
    // The caret is compared only when the key was taken.
    if (result == 0) EXPECT_EQ(caret, c.caretAfter) << c.text << " key " << c.key;
  }
}

// For 'L' the text is compared with the int64 limits, first by length and then digit by digit.
// 9223372036854775807 is the upper bound and -9223372036854775808 the lower, so one more in the
// last place is refused. Overwriting at caret 0 keeps the length, so that row stays in range.
TEST(NumberKey, Int64RangeComparesByLengthThenDigits) {
  IntlProfile profile;
  const KeyCase cases[] = {
      {"922337203685477580", "*0", 18, '7', 'L', 0, "9223372036854775807", 19},
      {"922337203685477580", "*0", 18, '8', 'L', 1, "922337203685477580", 18},
      {"-922337203685477580", "*0", 19, '8', 'L', 0, "-9223372036854775808", 20},
      {"-922337203685477580", "*0", 19, '9', 'L', 1, "-922337203685477580", 19},
      {"1234567890123456789", "*0", 0, '1', 'L', 0, "1234567890123456789", 1},
  };
  for (const auto& c : cases) {
    char text[40];
    std::snprintf(text, sizeof text, "%s", c.text);
    int caret = -1, count = -1;
    EXPECT_EQ(HCtlNumberKey(text, sizeof text, c.picture, c.caret, c.key, &caret, &count, c.range), c.result) << c.text;
    EXPECT_STREQ(text, c.after);
  }
  // A 20-digit number beginning 1 is over the range whatever its digits.
  char text[40] = "1000000000000000000";
  int caret = 0, count = 0;
  EXPECT_EQ(HCtlNumberKey(text, sizeof text, "*0", 19, '0', &caret, &count, 'L'), 1);
  EXPECT_STREQ(text, "1000000000000000000");
}

// An insert needs room for one more character plus the zero byte. A 4-byte buffer holding '123' is
// full, so the key is refused and the text is kept.
TEST(NumberKey, RefusesWhenTheBufferIsFull) {
  IntlProfile profile;
  char text[4] = "123";
  int caret = 0, count = 0;
  EXPECT_EQ(HCtlNumberKey(text, sizeof text, "*0", 3, '4', &caret, &count, 0), 1);
  EXPECT_STREQ(text, "123");
}

// The exponent form allows one decimal separator and one exponent letter, placed after the
// separator. A sign is allowed at position 0 or right after the letter, where a new sign replaces
// the old one. A letter typed over the existing letter replaces it, so its case changes.
TEST(ExponentKey, KeysTable) {
  IntlProfile profile;
  const KeyCase cases[] = {
      {"12", "", 2, '3', 0, 0, "123", 3},
      {"12", "", 1, '.', 0, 0, "1.2", 2},
      {"1.2", "", 3, '.', 0, 1, "1.2", 3},     // one separator
      {"1.2", "", 1, 'e', 0, 1, "1.2", 1},     // an exponent not before the separator
      {"1.2", "", 3, 'e', 0, 0, "1.2e", 4},
      {"1.2e5", "", 3, 'E', 0, 0, "1.2E5", 4}, // typed over the exponent letter
      {"1.2e5", "", 4, 'E', 0, 1, "1.2e5", 4},
      {"1.2e5", "", 4, '-', 0, 0, "1.2e-5", 5},
      {"1.2e-5", "", 4, '+', 0, 0, "1.2e+5", 5},
      {"12", "", 0, '-', 0, 0, "-12", 1},
      {"12", "", 1, '-', 0, 1, "12", 1},
      {"1.2e5", "", 5, '.', 0, 1, "1.2e5", 5},
      {"12", "", 1, 'x', 0, 1, "12", 1},
  };
  for (const auto& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.text);
    int caret = -1, count = -1;
    EXPECT_EQ(HCtlExponentKey(text, sizeof text, c.picture, c.caret, c.key, &caret, &count), c.result) << c.text << " " << c.key;
    EXPECT_STREQ(text, c.after);
  }
}

// Fraction places stay fixed while typed digits shift in from the right: 0.00 then 5 gives 0.05,
// and then 3 gives 0.53. The caret stays at the end of the text. '-' adds a leading sign, '+'
// removes it, and other characters are refused.
TEST(FloatKey, DigitsShiftInFromTheRight) {
  IntlProfile profile;
  char text[16] = "0.00";
  const char typed[] = "5371";
  const char* expected[] = {"0.05", "0.53", "5.37", "53.71"};
  for (int i = 0; i < 4; ++i) {
    int caret = -1, count = -1;
    ASSERT_EQ(HCtlFloatKey(text, sizeof text, "*0.00", static_cast<int>(std::strlen(text)), typed[i], &caret, &count), 0);
    EXPECT_STREQ(text, expected[i]);
    EXPECT_EQ(caret, static_cast<int>(std::strlen(text)));
  }
  int caret = 0, count = 0;
  ASSERT_EQ(HCtlFloatKey(text, sizeof text, "*0.00", 5, '-', &caret, &count), 0);
  EXPECT_STREQ(text, "-53.71");
  ASSERT_EQ(HCtlFloatKey(text, sizeof text, "*0.00", 6, '+', &caret, &count), 0);
  EXPECT_STREQ(text, "53.71");
  EXPECT_EQ(HCtlFloatKey(text, sizeof text, "*0.00", 5, 'x', &caret, &count), 1);
  // Deleting shifts the digits back.
  const char* after[] = {"5.37", "0.53", "0.05", "0.00"};
  for (const char* want : after) {
    // Deleting the last character shifts the digits back one place and refills with zeros. The
    // return is 2 or 3 here. At the separator, position 1, the call returns 2 and keeps the
    // separator, and a position past the text returns 0.
    const int result = HCtlFloatDelete(text, "*0.00", static_cast<int>(std::strlen(text)) - 1);
    EXPECT_TRUE(result == 2 || result == 3);
    EXPECT_STREQ(text, want);
  }
  EXPECT_EQ(HCtlFloatDelete(text, "*0.00", 1), 2);  // the separator stays
  EXPECT_EQ(HCtlFloatDelete(text, "*0.00", 9), 0);
}

}  // namespace
