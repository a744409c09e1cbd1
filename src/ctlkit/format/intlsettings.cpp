// International settings from WIN.INI "intl" and their setters.
#include "intlsettings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Every profile read in this file looks in this WIN.INI section.
constexpr const char* kSection = "intl";

// Each memcpy length counts the terminating NUL ("mm/dd/yyyy" is 10 characters, so 11 bytes);
// charSet, hourLeadingZero and keepNameCase stay 0 from the value-initialisation.
HCtlIntl defaults() {
  HCtlIntl s{};
  std::memcpy(s.language, "enu", 4);
  s.country = 1;
  s.thousandsSep = ',';
  s.decimalSep = '.';
  s.dateSep = '/';
  s.timeSep = ':';
  std::memcpy(s.datePicture, "mm/dd/yyyy", 11);
  std::memcpy(s.timePicture, "h:mm:ss ap", 11);
  std::memcpy(s.morning, "AM", 3);
  std::memcpy(s.afternoon, "PM", 3);
  std::memcpy(s.currency, "$", 2);
  return s;
}

// Set during static initialisation, so the separators are usable before GetIntlSettings runs;
// GetIntlSettings and the exported setters write only this copy.
HCtlIntl settings = defaults();
// What HCtlIntlSettings answers: this library's copy unless a scope of
// another library's is open.
const HCtlIntl* current = &settings;

struct CharSetOfLanguage {
  std::string_view language;
  int charSet;
};

// Font character sets by language code (GB2312, BIG5, East Europe, Greek,
// Shift-JIS, Hangul, Russian, Turkish); any other language is ANSI (0).
constexpr CharSetOfLanguage kCharSets[] = {
    {"chs", 134}, {"cht", 136}, {"csy", 238}, {"hun", 238}, {"plk", 238}, {"sky", 238},
    {"ell", 161}, {"jpn", 128}, {"kor", 129}, {"rus", 204}, {"trk", 162},
};

// Exact, case-sensitive match, so the language must already be lower-cased, as HCtlReadIntl does
// before calling.
int charSetOf(std::string_view language) {
  for (const auto& entry : kCharSets)
    if (entry.language == language) return entry.charSet;
  return 0;
}

void lowerInPlace(char* text) {
  for (; *text; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

// One separator character; an empty profile value keeps the default instead
// of leaving a NUL that would end every formatted text at the separator.
DWORD readSeparator(const char* key, char fallback, char* target) {
  // Two bytes hold one character and its NUL, so a longer profile value is cut to its first
  // character.
  char buffer[2] = {};
  const char defaultText[2] = {fallback, 0};
  const DWORD length = GetProfileStringA(kSection, key, defaultText, buffer, sizeof buffer);
  *target = buffer[0] ? buffer[0] : fallback;
  return length;
}

bool acceptableSeparator(char separator) {
  // Only values 1 to 127 go on to isalpha and isdigit, so they never get an argument outside their
  // range.
  const int c = static_cast<signed char>(separator);
  if (c <= 0) return false;  // NUL, and 128 and above as a signed char
  return !std::isalpha(c) && !std::isdigit(c);
}


// Only the picture side ignores case: `letter` must be lower-case, as the required sets "dmy" and
// "hm" are.
bool hasLetter(const char* picture, char letter) {
  for (; *picture; ++picture)
    if (std::tolower(static_cast<unsigned char>(*picture)) == letter) return true;
  return false;
}

}  // namespace

int HCtlSetIntlSeparator(char separator, char* target) {
  if (!target || !acceptableSeparator(separator)) return 0;
  *target = separator;
  return 1;
}

int HCtlSetIntlPicture(const char* picture, const char* required, char (&target)[16]) {
  if (!picture) return 0;
  // Each required letter must appear somewhere, in either case: "yyyy-MM-dd" passes "dmy", "hh:ss"
  // fails "hm".
  for (const char* letter = required; *letter; ++letter)
    if (!hasLetter(picture, *letter)) return 0;
  char copy[16];
  // strncpy keeps at most 15 characters and zero-pads the rest, so the 16-byte memcpy leaves no
  // bytes of the old picture in target.
  std::strncpy(copy, picture, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  lowerInPlace(copy);
  std::memcpy(target, copy, sizeof copy);
  return 1;
}

const HCtlIntl& HCtlIntlSettings() { return *current; }
HCtlIntl HCtlIntlDefaults() { return defaults(); }

// Scopes must end in the reverse order of their start, because each destructor restores the
// pointer its constructor saw; the given settings must outlive the scope.
HCtlIntlScope::HCtlIntlScope(const HCtlIntl& settings) : previous_(current) { current = &settings; }
HCtlIntlScope::~HCtlIntlScope() { current = previous_; }

// Starts from the defaults, so every key missing from the profile keeps its default; target may be
// null, and then only the length is answered.
DWORD HCtlReadIntl(HCtlIntl* target) {
  const HCtlIntl fallback = defaults();
  HCtlIntl s = fallback;

  GetProfileStringA(kSection, "sLanguage", fallback.language, s.language, sizeof s.language);
  lowerInPlace(s.language);
  s.charSet = charSetOf(s.language);
  s.country = static_cast<int>(GetProfileIntA(kSection, "iCountry", fallback.country));
  readSeparator("sThousand", fallback.thousandsSep, &s.thousandsSep);
  readSeparator("sDecimal", fallback.decimalSep, &s.decimalSep);
  readSeparator("sDate", fallback.dateSep, &s.dateSep);

  GetProfileStringA(kSection, "sShortDate", fallback.datePicture, s.datePicture, sizeof s.datePicture);
  if (!s.datePicture[0]) std::memcpy(s.datePicture, fallback.datePicture, sizeof s.datePicture);
  // Lowered before the separator is replaced: with sDate "." a profile "dd.MM.yyyy" ends as
  // "dd/mm/yyyy".
  lowerInPlace(s.datePicture);
  // '/' in a picture always means the date separator. A letter or digit as
  // separator would turn picture letters into separators: left alone.
  if (acceptableSeparator(s.dateSep))
    for (char* c = s.datePicture; *c; ++c)
      if (*c == s.dateSep) *c = '/';

  readSeparator("sTime", fallback.timeSep, &s.timeSep);
  s.hourLeadingZero = static_cast<int>(GetProfileIntA(kSection, "iTLZero", 0));
  const int clock24 = static_cast<int>(GetProfileIntA(kSection, "iTime", 0));
  // The picture is built, not read, and always uses ':' whatever sTime says: iTLZero 1 and iTime 1
  // give "hh:mm:ss", and both 0 give "h:mm:ss ap".
  std::snprintf(s.timePicture, sizeof s.timePicture, "%s%s", s.hourLeadingZero ? "hh:mm:ss" : "h:mm:ss",
                clock24 == 0 ? " ap" : "");

  GetProfileStringA(kSection, "s1159", fallback.morning, s.morning, sizeof s.morning);
  GetProfileStringA(kSection, "s2359", fallback.afternoon, s.afternoon, sizeof s.afternoon);
  const DWORD last = GetProfileStringA(kSection, "sCurrency", fallback.currency, s.currency, sizeof s.currency);
  if (target) *target = s;
  return last;
}

// Writes this library's own copy even while a scope points HCtlIntlSettings at another one, so the
// new values show only once that scope ends; the setters below behave the same way.
extern "C" DWORD WINAPI GetIntlSettings(void) { return HCtlReadIntl(&settings); }

extern "C" int WINAPI SetThousandsSep(char separator) { return HCtlSetIntlSeparator(separator, &settings.thousandsSep); }
extern "C" int WINAPI SetDecimalSep(char separator) { return HCtlSetIntlSeparator(separator, &settings.decimalSep); }
extern "C" int WINAPI SetDateSep(char separator) { return HCtlSetIntlSeparator(separator, &settings.dateSep); }
extern "C" int WINAPI SetTimeSep(char separator) { return HCtlSetIntlSeparator(separator, &settings.timeSep); }
extern "C" int WINAPI SetDefDateFormat(const char* picture) {
  return HCtlSetIntlPicture(picture, "dmy", settings.datePicture);
}
extern "C" int WINAPI SetDefTimeFormat(const char* picture) {
  return HCtlSetIntlPicture(picture, "hm", settings.timePicture);
}
