// National language support: code pages, character types and locale data.
// Code pages: codepage.cpp; locale data: locale.cpp and locale_data.cpp;
// formatting: locale_number.cpp and locale_datetime.cpp; comparison, mapping and
// character types: locale_collation.cpp.
#pragma once
#include "windef.h"

// --- code pages (codepage.cpp) ----------------------------------------------
#define CP_ACP 0
// CP_OEMCP, CP_MACCP and CP_THREAD_ACP, like CP_ACP, are small pseudo ids below every real page
// number in the supported list. CP_SYMBOL, CP_UTF7 and CP_UTF8 are numeric ids of their own, and
// CP_UTF8 equals the 65001 named among the supported pages.
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

// Bits for the dwFlags of MultiByteToWideChar; each has its own bit, so they can be ORed together.
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

// Bits for the dwFlags of WideCharToMultiByte. WC_ERR_INVALID_CHARS is 0x80 while
// MB_ERR_INVALID_CHARS is 0x08, so the two families are not interchangeable even where the names
// match.
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Array lengths of DefaultChar and LeadByte in CPINFO and CPINFOEXA; changing either one changes
// the size and field offsets of both structures.
#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

// Filled by GetCPInfo. CPINFOEXA repeats these three fields first and in the same order, so code
// that reads only them sees the same offsets in either structure.
typedef struct _cpinfo {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;

typedef struct _cpinfoexA {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
  // Fields past LeadByte exist only in the extended form filled by GetCPInfoExA; CodePageName
  // holds up to MAX_PATH single-byte characters.
  WCHAR UnicodeDefaultChar;
  UINT CodePage;
  CHAR CodePageName[MAX_PATH];
} CPINFOEXA, *LPCPINFOEXA;

// The ANSI code page is 1252 unless the environment variable KY_ACP names
// another supported one (e.g. 932), read once per process; the OEM code
// page is 850 unless KY_OEMCP names another.
// Supported: 1252, 1250, 1251, 1253, 1254, 437, 850, 20127, 65001 (UTF-8),
// and the double-byte pages 932, 936, 949, 950.
WINBASEAPI UINT WINAPI GetACP(void);
WINBASEAPI UINT WINAPI GetOEMCP(void);
WINBASEAPI BOOL WINAPI IsValidCodePage(UINT CodePage);
WINBASEAPI BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
WINBASEAPI BOOL WINAPI GetCPInfoExA(UINT CodePage, DWORD dwFlags, LPCPINFOEXA lpCPInfoEx);
// IsDBCSLeadByte takes no code page, while IsDBCSLeadByteEx tests the byte against the page passed
// in.
WINBASEAPI BOOL WINAPI IsDBCSLeadByte(BYTE TestChar);
WINBASEAPI BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
// cbMultiByte counts bytes of the input and cchWideChar counts WCHAR units of the output; in
// WideCharToMultiByte the two roles swap.
WINBASEAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                          LPWSTR lpWideCharStr, int cchWideChar);
WINBASEAPI int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                          LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                          LPBOOL lpUsedDefaultChar);

// --- locales (locale.cpp) ----------------------------------------------------
typedef DWORD LCTYPE;

// Language ids (also declared, guarded, beside the resource types in winbase.h).
#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#endif
#ifndef LANG_INVARIANT
// The guards keep whichever definition is seen first, so these values must stay equal to the ones
// in winbase.h; otherwise the result would depend on include order.
#define LANG_INVARIANT 0x7f
#endif
#ifndef LANG_ENGLISH
#define LANG_ENGLISH 0x09
#endif
#ifndef SUBLANG_NEUTRAL
#define SUBLANG_NEUTRAL 0x00
#endif
#ifndef SUBLANG_DEFAULT
#define SUBLANG_DEFAULT 0x01
#endif
#ifndef SUBLANG_SYS_DEFAULT
#define SUBLANG_SYS_DEFAULT 0x02
#endif
#ifndef SUBLANG_ENGLISH_US
#define SUBLANG_ENGLISH_US 0x01
#endif
#ifndef SORT_DEFAULT
#define SORT_DEFAULT 0x0
#endif
#ifndef MAKELANGID
// Packs a primary id into the low 10 bits and a sublanguage into the bits above. For example,
// MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) is (1 << 10) | 0x09 = 0x0409.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#endif
#ifndef PRIMARYLANGID
// Inverse of MAKELANGID: PRIMARYLANGID(0x0409) is 0x0409 & 0x3ff = 0x09, which is LANG_ENGLISH.
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#endif
#ifndef SUBLANGID
// SUBLANGID(0x0409) is 0x0409 >> 10 = 1. A primary id wider than 10 bits would spill into this
// field.
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#endif
#ifndef MAKELCID
// The sort id goes into the high word and the language id into the low word, so MAKELCID(0x0409,
// SORT_DEFAULT) is 0x00000409.
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#endif
#ifndef LANGIDFROMLCID
// Drops the sort id by truncating to the low word: LANGIDFROMLCID(0x00010409) is 0x0409.
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#endif
#ifndef LANG_SYSTEM_DEFAULT
// Evaluates to (SUBLANG_SYS_DEFAULT 2 << 10) | LANG_NEUTRAL 0 = 0x0800.
#define LANG_SYSTEM_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT)
#endif
#ifndef LANG_USER_DEFAULT
// Evaluates to (1 << 10) | 0 = 0x0400, which differs from LANG_SYSTEM_DEFAULT only in the
// sublanguage bits.
#define LANG_USER_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)
#endif
// With SORT_DEFAULT the high word is zero. LOCALE_SYSTEM_DEFAULT is therefore 0x00000800 and
// LOCALE_USER_DEFAULT is 0x00000400, while LOCALE_NEUTRAL is 0 and LOCALE_INVARIANT is 0x0000007F.
#define LOCALE_SYSTEM_DEFAULT MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT)
#define LOCALE_USER_DEFAULT MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT)
#define LOCALE_NEUTRAL MAKELCID(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), SORT_DEFAULT)
#define LOCALE_INVARIANT MAKELCID(MAKELANGID(LANG_INVARIANT, SUBLANG_NEUTRAL), SORT_DEFAULT)

// High flag bits ORed into an LCType. Every LOCALE_ id below is 0x1014 or less, so these bits
// never collide with an id. Masking them off recovers the id; for example, (LOCALE_RETURN_NUMBER |
// LOCALE_IDIGITS) & 0x0FFFFFFF gives 0x11.
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000
#define LOCALE_RETURN_NUMBER 0x20000000
#define LOCALE_RETURN_GENITIVE_NAMES 0x10000000

#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SLANGUAGE 0x00000002
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_SNATIVELANGNAME 0x00000004
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SCOUNTRY 0x00000006
#define LOCALE_SABBREVCTRYNAME 0x00000007
#define LOCALE_SNATIVECTRYNAME 0x00000008
#define LOCALE_IDEFAULTLANGUAGE 0x00000009
#define LOCALE_IDEFAULTCOUNTRY 0x0000000A
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_SLIST 0x0000000C
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SGROUPING 0x00000010
#define LOCALE_IDIGITS 0x00000011
#define LOCALE_ILZERO 0x00000012
#define LOCALE_SNATIVEDIGITS 0x00000013
#define LOCALE_SCURRENCY 0x00000014
#define LOCALE_SINTLSYMBOL 0x00000015
#define LOCALE_SMONDECIMALSEP 0x00000016
#define LOCALE_SMONTHOUSANDSEP 0x00000017
#define LOCALE_SMONGROUPING 0x00000018
#define LOCALE_ICURRDIGITS 0x00000019
#define LOCALE_IINTLCURRDIGITS 0x0000001A
#define LOCALE_ICURRENCY 0x0000001B
#define LOCALE_INEGCURR 0x0000001C
#define LOCALE_SDATE 0x0000001D
#define LOCALE_STIME 0x0000001E
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_SLONGDATE 0x00000020
#define LOCALE_IDATE 0x00000021
#define LOCALE_ILDATE 0x00000022
#define LOCALE_ITIME 0x00000023
#define LOCALE_ICENTURY 0x00000024
#define LOCALE_ITLZERO 0x00000025
#define LOCALE_IDAYLZERO 0x00000026
#define LOCALE_IMONLZERO 0x00000027
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029
// The seven day names and the seven abbreviated day names are consecutive ids, so LOCALE_SDAYNAME1
// + i for i in 0..6 reaches each one. For example, 0x2A + 6 = 0x30 = LOCALE_SDAYNAME7, and
// LOCALE_SABBREVDAYNAME1 follows at 0x31.
#define LOCALE_SDAYNAME1 0x0000002A
#define LOCALE_SDAYNAME2 0x0000002B
#define LOCALE_SDAYNAME3 0x0000002C
#define LOCALE_SDAYNAME4 0x0000002D
#define LOCALE_SDAYNAME5 0x0000002E
#define LOCALE_SDAYNAME6 0x0000002F
#define LOCALE_SDAYNAME7 0x00000030
#define LOCALE_SABBREVDAYNAME1 0x00000031
#define LOCALE_SABBREVDAYNAME2 0x00000032
#define LOCALE_SABBREVDAYNAME3 0x00000033
#define LOCALE_SABBREVDAYNAME4 0x00000034
#define LOCALE_SABBREVDAYNAME5 0x00000035
#define LOCALE_SABBREVDAYNAME6 0x00000036
#define LOCALE_SABBREVDAYNAME7 0x00000037
// Month names 1..12 run consecutively from 0x38 to 0x43 and their abbreviations from 0x44 to 0x4F.
// The thirteenth-month ids sit apart at 0x100E and 0x100F, so index arithmetic from
// LOCALE_SMONTHNAME1 does not extend to month 13.
#define LOCALE_SMONTHNAME1 0x00000038
#define LOCALE_SMONTHNAME2 0x00000039
#define LOCALE_SMONTHNAME3 0x0000003A
#define LOCALE_SMONTHNAME4 0x0000003B
#define LOCALE_SMONTHNAME5 0x0000003C
#define LOCALE_SMONTHNAME6 0x0000003D
#define LOCALE_SMONTHNAME7 0x0000003E
#define LOCALE_SMONTHNAME8 0x0000003F
#define LOCALE_SMONTHNAME9 0x00000040
#define LOCALE_SMONTHNAME10 0x00000041
#define LOCALE_SMONTHNAME11 0x00000042
#define LOCALE_SMONTHNAME12 0x00000043
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#define LOCALE_SABBREVMONTHNAME2 0x00000045
#define LOCALE_SABBREVMONTHNAME3 0x00000046
#define LOCALE_SABBREVMONTHNAME4 0x00000047
#define LOCALE_SABBREVMONTHNAME5 0x00000048
#define LOCALE_SABBREVMONTHNAME6 0x00000049
#define LOCALE_SABBREVMONTHNAME7 0x0000004A
#define LOCALE_SABBREVMONTHNAME8 0x0000004B
#define LOCALE_SABBREVMONTHNAME9 0x0000004C
#define LOCALE_SABBREVMONTHNAME10 0x0000004D
#define LOCALE_SABBREVMONTHNAME11 0x0000004E
#define LOCALE_SABBREVMONTHNAME12 0x0000004F
// Sign text and sign/symbol placement ids. No name is given to 0x58, so the run continues at 0x59
// with the ISO names.
#define LOCALE_SPOSITIVESIGN 0x00000050
#define LOCALE_SNEGATIVESIGN 0x00000051
#define LOCALE_IPOSSIGNPOSN 0x00000052
#define LOCALE_INEGSIGNPOSN 0x00000053
#define LOCALE_IPOSSYMPRECEDES 0x00000054
#define LOCALE_IPOSSEPBYSPACE 0x00000055
#define LOCALE_INEGSYMPRECEDES 0x00000056
#define LOCALE_INEGSEPBYSPACE 0x00000057
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A
// LOCALE_SNAME and the ids after it are not contiguous with the earlier block; only the values
// listed here are defined by this header.
#define LOCALE_SNAME 0x0000005C
#define LOCALE_SISO639LANGNAME2 0x00000067
#define LOCALE_SISO3166CTRYNAME2 0x00000068
#define LOCALE_SPARENT 0x0000006D
#define LOCALE_SSHORTTIME 0x00000079
// Ids from 0x1001 upward form a second block. They are not listed in numeric order:
// LOCALE_IDIGITSUBSTITUTION (0x1014) appears before 0x100E, so a lookup keyed on these values
// cannot assume the listing is sorted.
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_ITIMEMARKPOSN 0x00001005
#define LOCALE_SYEARMONTH 0x00001006
#define LOCALE_SENGCURRNAME 0x00001007
#define LOCALE_SNATIVECURRNAME 0x00001008
#define LOCALE_ICALENDARTYPE 0x00001009
#define LOCALE_IPAPERSIZE 0x0000100A
#define LOCALE_IOPTIONALCALENDAR 0x0000100B
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100C
#define LOCALE_IFIRSTWEEKOFYEAR 0x0000100D
#define LOCALE_IDIGITSUBSTITUTION 0x00001014
#define LOCALE_SMONTHNAME13 0x0000100E
#define LOCALE_SABBREVMONTHNAME13 0x0000100F
#define LOCALE_INEGNUMBER 0x00001010
#define LOCALE_IDEFAULTMACCODEPAGE 0x00001011
#define LOCALE_IDEFAULTEBCDICCODEPAGE 0x00001012

// The locales known are en-US, en-GB, de-DE, fr-FR and ja-JP (and their
// neutral language ids); the user and system default is en-US unless
// KY_LOCALE names another; other ids fail with ERROR_INVALID_PARAMETER.
// User overrides are not read (the run-time reads WIN.INI "intl" itself).
WINBASEAPI int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
// Takes the same Locale and LCType as GetLocaleInfoA and differs in writing WCHAR text into
// lpLCData.
WINBASEAPI int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
// The LCID getters return full locale ids, with the language id in the low word, and the LangID
// getters return only the 16-bit language id; LANGIDFROMLCID turns the former into the latter.
WINBASEAPI LCID WINAPI GetUserDefaultLCID(void);
WINBASEAPI LCID WINAPI GetSystemDefaultLCID(void);
WINBASEAPI LANGID WINAPI GetUserDefaultLangID(void);
WINBASEAPI LANGID WINAPI GetSystemDefaultLangID(void);
WINBASEAPI LANGID WINAPI GetUserDefaultUILanguage(void);
WINBASEAPI LANGID WINAPI GetSystemDefaultUILanguage(void);
// lstrcmpA and lstrcmpiA compare through CompareStringA with the thread locale, so SetThreadLocale
// decides which locale those calls pass.
WINBASEAPI LCID WINAPI GetThreadLocale(void);
WINBASEAPI BOOL WINAPI SetThreadLocale(LCID Locale);
// dwFlags takes LCID_INSTALLED or LCID_SUPPORTED, defined just below.
WINBASEAPI BOOL WINAPI IsValidLocale(LCID Locale, DWORD dwFlags);
#define LCID_INSTALLED 0x00000001
#define LCID_SUPPORTED 0x00000002

// --- comparison, mapping and character types (locale_collation.cpp) --------
#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define LINGUISTIC_IGNORECASE 0x00000010
#define LINGUISTIC_IGNOREDIACRITIC 0x00000020
// SORT_STRINGSORT switches off the word-sort rule described at CompareStringA, so '-' and '\'' no
// longer count only as a last tie-break.
#define SORT_STRINGSORT 0x00001000
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000
#define NORM_LINGUISTIC_CASING 0x08000000

// CompareString results. None is 0, and subtracting 2 maps them to the C convention:
// CSTR_LESS_THAN 1 - 2 = -1, matching the -1, 0, 1 that lstrcmpA returns.
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// Bits of LCMapStringA's dwMapFlags. They lie at 0x100..0x800, apart from every NORM_ bit, so both
// families can share one flag word.
#define LCMAP_LOWERCASE 0x00000100
#define LCMAP_UPPERCASE 0x00000200
#define LCMAP_SORTKEY 0x00000400
#define LCMAP_BYTEREV 0x00000800

// Selects the class table for GetStringType. The A forms yield one WORD in lpCharType per input
// byte, as the comment at GetStringTypeA states.
#define CT_CTYPE1 0x00000001
#define CT_CTYPE2 0x00000002
#define CT_CTYPE3 0x00000004
// C1 bits combine in each output WORD; for example, 0x0048 means C1_SPACE | C1_BLANK and 0x0084
// means C1_DIGIT | C1_XDIGIT.
#define C1_UPPER 0x0001
#define C1_LOWER 0x0002
#define C1_DIGIT 0x0004
#define C1_SPACE 0x0008
#define C1_PUNCT 0x0010
#define C1_CNTRL 0x0020
#define C1_BLANK 0x0040
#define C1_XDIGIT 0x0080
#define C1_ALPHA 0x0100
#define C1_DEFINED 0x0200

// Word sort of the ANSI code page, close to Windows': symbols before digits
// before letters; letters compare case-insensitively and without accents
// first, then by accent, then lower case before upper case; in word sort
// (without SORT_STRINGSORT) '-' and '\'' weigh only when all else is equal.
// Counts of -1 mean "up to the terminator".
WINBASEAPI int WINAPI CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                                     LPCSTR lpString2, int cchCount2);
// Takes UTF-16 strings, so cchCount1 and cchCount2 count WCHARs rather than bytes.
WINBASEAPI int WINAPI CompareStringW(LCID Locale, DWORD dwCmpFlags, LPCWSTR lpString1, int cchCount1,
                                     LPCWSTR lpString2, int cchCount2);
// LCMAP_UPPERCASE / LCMAP_LOWERCASE in the ANSI code page.
WINBASEAPI int WINAPI LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                                   int cchDest);
// CT_CTYPE1 of each byte (both bytes of a double-byte character get the
// character's type).
WINBASEAPI BOOL WINAPI GetStringTypeA(LCID Locale, DWORD dwInfoType, LPCSTR lpSrcStr, int cchSrc,
                                      LPWORD lpCharType);
// Has the same parameters as GetStringTypeA, while GetStringTypeW below takes no locale at all.
WINBASEAPI BOOL WINAPI GetStringTypeExA(LCID Locale, DWORD dwInfoType, LPCSTR lpSrcStr, int cchSrc,
                                        LPWORD lpCharType);
WINBASEAPI BOOL WINAPI GetStringTypeW(DWORD dwInfoType, LPCWSTR lpSrcStr, int cchSrc, LPWORD lpCharType);

// --- locale enumeration (locale.cpp) -----------------------------------------
#define LCID_ALTERNATE_SORTS 0x00000004
// Callback receiving each id as text. For en-US the text is "00000409", which is MAKELCID(0x0409,
// SORT_DEFAULT) written as eight hex digits.
typedef BOOL(CALLBACK* LOCALE_ENUMPROCA)(LPSTR);
// Passes each known id as eight hexadecimal digits ("00000407").
WINBASEAPI BOOL WINAPI EnumSystemLocalesA(LOCALE_ENUMPROCA lpLocaleEnumProc, DWORD dwFlags);

// --- numbers and currency (locale_number.cpp) --------------------------------
typedef struct _numberfmtA {
  // NumDigits sets where rounding happens. With NumDigits 1, "-2.25" rounds half away from zero to
  // -2.3; with NumDigits 0, "2.25" becomes 2 because the dropped 0.25 is under half.
  UINT NumDigits;      // 0..9 fractional digits
  UINT LeadingZero;    // 0 or 1
  UINT Grouping;       // 0..9, or 32 for 3;2;0
  LPSTR lpDecimalSep;
  LPSTR lpThousandSep;
  UINT NegativeOrder;  // 0..4
} NUMBERFMTA, *LPNUMBERFMTA;
// Wide twin of NUMBERFMTA with an identical field order; only the separator strings are UTF-16.
typedef struct _numberfmtW {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;
} NUMBERFMTW, *LPNUMBERFMTW;
// Begins with the six NUMBERFMTA fields in the same order and adds PositiveOrder and the currency
// symbol. NegativeOrder here ranges wider (0..15) than in NUMBERFMTA (0..4).
typedef struct _currencyfmtA {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPSTR lpDecimalSep;
  LPSTR lpThousandSep;
  UINT NegativeOrder;  // 0..15
  UINT PositiveOrder;  // 0..3
  LPSTR lpCurrencySymbol;
} CURRENCYFMTA, *LPCURRENCYFMTA;
// Wide twin of CURRENCYFMTA with the same field order and UTF-16 string pointers.
typedef struct _currencyfmtW {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;
  UINT PositiveOrder;
  LPWSTR lpCurrencySymbol;
} CURRENCYFMTW, *LPCURRENCYFMTW;

// lpValue: an optional leading '-', digits, at most one '.'; rounded half
// away from zero. A null format takes the locale's values.
WINBASEAPI int WINAPI GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                                       LPSTR lpNumberStr, int cchNumber);
WINBASEAPI int WINAPI GetNumberFormatW(LCID Locale, DWORD dwFlags, LPCWSTR lpValue, const NUMBERFMTW* lpFormat,
                                       LPWSTR lpNumberStr, int cchNumber);
WINBASEAPI int WINAPI GetCurrencyFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const CURRENCYFMTA* lpFormat,
                                         LPSTR lpCurrencyStr, int cchCurrency);
WINBASEAPI int WINAPI GetCurrencyFormatW(LCID Locale, DWORD dwFlags, LPCWSTR lpValue, const CURRENCYFMTW* lpFormat,
                                         LPWSTR lpCurrencyStr, int cchCurrency);

// --- dates and times (locale_datetime.cpp) ------------------------------------
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_USE_ALT_CALENDAR 0x00000004
#define DATE_YEARMONTH 0x00000008
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020
// Bits of GetTimeFormat's dwFlags; they combine, for example TIME_NOSECONDS | TIME_NOTIMEMARKER =
// 0x6.
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

// A null SYSTEMTIME formats the local time now; a null picture takes the
// locale's (LOCALE_SSHORTDATE, LOCALE_SLONGDATE, LOCALE_SYEARMONTH,
// LOCALE_STIMEFORMAT). The day of the week is computed, not read.
WINBASEAPI int WINAPI GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                                     LPSTR lpDateStr, int cchDate);
// The wide forms take a UTF-16 picture and write UTF-16 text, and otherwise have the same
// parameters as the A forms.
WINBASEAPI int WINAPI GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat,
                                     LPWSTR lpDateStr, int cchDate);
WINBASEAPI int WINAPI GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                                     LPSTR lpTimeStr, int cchTime);
WINBASEAPI int WINAPI GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat,
                                     LPWSTR lpTimeStr, int cchTime);
