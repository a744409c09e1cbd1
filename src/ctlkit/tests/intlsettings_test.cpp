/*
 * Checks how GetIntlSettings turns the intl section of the profile into the HCtlIntl record that
 * HCtlIntlSettings returns, and how the separator and picture setters change that record. Each
 * test opens an IntlProfile. It writes the test's keys and reads the settings before the test
 * looks at them, then clears the section when the scope ends, so no test sees another test's
 * values. The setters change only the record in memory: a later GetIntlSettings reads the profile
 * again and replaces what they set.
 */
#include "intlsettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "intlprofile.h"

namespace {

// With the section cleared, every field comes from the defaults: a month-first date picture and a
// 12-hour time picture with AM/PM.
TEST(IntlSettings, EmptyProfileGivesTheDefaults) {
  IntlProfile profile;
  const HCtlIntl& s = HCtlIntlSettings();
  EXPECT_STREQ(s.language, "enu");
  EXPECT_EQ(s.charSet, 0);
  EXPECT_EQ(s.country, 1);
  EXPECT_EQ(s.thousandsSep, ',');
  EXPECT_EQ(s.decimalSep, '.');
  EXPECT_EQ(s.dateSep, '/');
  EXPECT_EQ(s.timeSep, ':');
  EXPECT_STREQ(s.datePicture, "mm/dd/yyyy");
  EXPECT_STREQ(s.timePicture, "h:mm:ss ap");
  EXPECT_STREQ(s.morning, "AM");
  EXPECT_STREQ(s.afternoon, "PM");
  EXPECT_STREQ(s.currency, "$");
}

// The language is stored in lower case. iTLZero=1 gives the two-digit hour, and iTime=1 gives the
// 24-hour form without the am/pm part, so the time picture is hh:mm:ss.
TEST(IntlSettings, ReadsEverySettingOfTheSection) {
  IntlProfile profile({{"sLanguage", "DEU"}, {"iCountry", "49"}, {"sThousand", "."}, {"sDecimal", ","},
                       {"sDate", "."}, {"sShortDate", "DD.MM.YYYY"}, {"sTime", ":"}, {"iTLZero", "1"},
                       {"iTime", "1"}, {"s1159", "vorm"}, {"s2359", "nachm"}, {"sCurrency", "EUR"}});
  const HCtlIntl& s = HCtlIntlSettings();
  EXPECT_STREQ(s.language, "deu");
  EXPECT_EQ(s.country, 49);
  EXPECT_EQ(s.thousandsSep, '.');
  EXPECT_EQ(s.decimalSep, ',');
  EXPECT_EQ(s.dateSep, '.');
  // The separator becomes '/', the picture lower case.
  EXPECT_STREQ(s.datePicture, "dd/mm/yyyy");
  EXPECT_STREQ(s.timePicture, "hh:mm:ss");
  EXPECT_STREQ(s.morning, "vorm");
  EXPECT_STREQ(s.afternoon, "nachm");
  EXPECT_STREQ(s.currency, "EUR");
}

// The count returned here is 3, the length of EUR, which is the last value the section supplies.
TEST(IntlSettings, ReturnsTheLengthOfTheLastProfileString) {
  IntlProfile profile({{"sCurrency", "EUR"}});
  EXPECT_EQ(GetIntlSettings(), 3u);
}

// An empty value counts as unset: each separator and the date picture fall back to their defaults
// instead of becoming empty.
TEST(IntlSettings, EmptySeparatorsKeepTheDefaults) {
  IntlProfile profile({{"sThousand", ""}, {"sDecimal", ""}, {"sDate", ""}, {"sTime", ""}, {"sShortDate", ""}});
  const HCtlIntl& s = HCtlIntlSettings();
  EXPECT_EQ(s.thousandsSep, ',');
  EXPECT_EQ(s.decimalSep, '.');
  EXPECT_EQ(s.dateSep, '/');
  EXPECT_EQ(s.timeSep, ':');
  EXPECT_STREQ(s.datePicture, "mm/dd/yyyy");
}

// sLanguage chooses the font character set and is matched without case, so CHT in capitals still
// counts. Languages not in the table, such as fra, get 0, as the default does.
TEST(IntlSettings, FontCharacterSetFollowsTheLanguage) {
  const struct {
    const char* language;
    int charSet;
  } cases[] = {{"chs", 134}, {"CHT", 136}, {"csy", 238}, {"hun", 238}, {"plk", 238}, {"sky", 238}, {"ell", 161},
               {"jpn", 128}, {"kor", 129}, {"rus", 204}, {"trk", 162}, {"fra", 0},   {"enu", 0}};
  for (const auto& c : cases) {
    IntlProfile profile({{"sLanguage", c.language}});
    EXPECT_EQ(HCtlIntlSettings().charSet, c.charSet) << c.language;
  }
}

// Each text field has fixed room. The language and the date picture keep 15 characters, the
// morning text 7 and the currency 4. Longer values are cut, not refused.
TEST(IntlSettings, LongValuesAreCut) {
  IntlProfile profile({{"sLanguage", "abcdefghijklmnopqrstuvwxyz"}, {"sShortDate", "dd/mm/yyyy dd/mm/yyyy"},
                       {"s1159", "morning-time"}, {"sCurrency", "EURO$"}});
  const HCtlIntl& s = HCtlIntlSettings();
  EXPECT_STREQ(s.language, "abcdefghijklmno");
  EXPECT_STREQ(s.datePicture, "dd/mm/yyyy dd/m");
  EXPECT_STREQ(s.morning, "morning");
  EXPECT_STREQ(s.currency, "EURO");
}

// Covers all four combinations of iTLZero and iTime: the leading zero doubles the h, and the
// 24-hour clock drops the ' ap' part.
TEST(IntlSettings, TimePictureFollowsClockAndLeadingZero) {
  const struct {
    const char* leadingZero;
    const char* clock;
    const char* picture;
  } cases[] = {{"0", "0", "h:mm:ss ap"}, {"1", "0", "hh:mm:ss ap"}, {"0", "1", "h:mm:ss"}, {"1", "1", "hh:mm:ss"}};
  for (const auto& c : cases) {
    IntlProfile profile({{"iTLZero", c.leadingZero}, {"iTime", c.clock}});
    EXPECT_STREQ(HCtlIntlSettings().timePicture, c.picture);
  }
}

// Each setter returns 0 and keeps its old value for letters, digits, bytes at or above 0x80 and
// the zero byte. It returns 1 when it takes the character, and a later call replaces that value
// again.
TEST(IntlSettings, SeparatorSettersRefuseLettersDigitsAndHighCharacters) {
  IntlProfile profile;
  using Setter = int (*)(char);
  const Setter setters[] = {SetThousandsSep, SetDecimalSep, SetDateSep, SetTimeSep};
  const char refused[] = {'x', 'Z', '5', static_cast<char>(0x80), static_cast<char>(0xE9), 0};
  for (Setter set : setters) {
    for (char c : refused) EXPECT_EQ(set(c), 0) << static_cast<int>(c);
    EXPECT_EQ(set(';'), 1);
  }
  EXPECT_EQ(HCtlIntlSettings().thousandsSep, ';');
  EXPECT_EQ(HCtlIntlSettings().decimalSep, ';');
  EXPECT_EQ(HCtlIntlSettings().dateSep, ';');
  EXPECT_EQ(HCtlIntlSettings().timeSep, ';');
  EXPECT_EQ(SetDecimalSep(','), 1);
  EXPECT_EQ(HCtlIntlSettings().decimalSep, ',');
}

// A null picture, a date picture without a year and a time picture of seconds alone are all
// refused, and the old picture stays. An accepted picture is lower-cased and cut to 15 characters.
TEST(IntlSettings, PictureSettersNeedTheirLetters) {
  IntlProfile profile;
  EXPECT_EQ(SetDefDateFormat(nullptr), 0);
  EXPECT_EQ(SetDefDateFormat("dd.mm"), 0);  // no year
  EXPECT_STREQ(HCtlIntlSettings().datePicture, "mm/dd/yyyy");
  EXPECT_EQ(SetDefDateFormat("YYYY-MM-DD and more text"), 1);
  EXPECT_STREQ(HCtlIntlSettings().datePicture, "yyyy-mm-dd and ");  // 15 characters, lower case, '-' kept
  EXPECT_EQ(SetDefTimeFormat("ss"), 0);
  EXPECT_EQ(SetDefTimeFormat("HH.MM"), 1);
  EXPECT_STREQ(HCtlIntlSettings().timePicture, "hh.mm");
}

// The ';' from the setter lives only in memory. Reading the profile again brings back the ','
// stored in the section.
TEST(IntlSettings, ReadingAgainOverwritesWhatTheSettersChanged) {
  IntlProfile profile({{"sDecimal", ","}});
  ASSERT_EQ(SetDecimalSep(';'), 1);
  GetIntlSettings();
  EXPECT_EQ(HCtlIntlSettings().decimalSep, ',');
}

}  // namespace
