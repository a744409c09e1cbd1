// KyString in a single-byte code page: maximum length, assignment and
// appending, substrings, replacing, formatting and the free functions.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "KyString.h"

namespace {

// Each case builds the same text three ways: from a C pointer, from a CString and from an
// unlimited KyString. All three must cut alike. A zero maximum empties the text, and any negative
// maximum leaves it uncut, so "abc" with -7 stays "abc". A null pointer gives an empty string.
TEST(KyString, ConstructionCutsToTheMaximum) {
  struct Case {
    const char* text;
    int max;
    const char* expected;
  } cases[] = {
      {"abcdefg", 5, "abcde"}, {"abc", 5, "abc"}, {"abcde", 5, "abcde"},
      {"abc", 0, ""},          {"abc", -1, "abc"}, {"abc", -7, "abc"},
      {"", 3, ""},             {nullptr, 3, ""},
  };
  for (const Case& c : cases) {
    KyString fromC(c.text, c.max);
    // The maximum is streamed so that a failing case shows which limit it had.
    EXPECT_EQ(fromC, c.expected) << c.max;
    KyString fromCString(CString(c.text), c.max);
    EXPECT_EQ(fromCString, c.expected);
    KyString unlimited(c.text);
    KyString fromKy(unlimited, c.max);
    EXPECT_EQ(fromKy, c.expected);
  }
  KyString limited("abc", 2);
  KyString copy(limited);  // a copy has no maximum of its own
  // -1 is what GetMaxLength reports for a string with no maximum, the same value every Mid result
  // below reports.
  EXPECT_EQ(copy.GetMaxLength(), -1);
  EXPECT_EQ(copy, "ab");
}

// Assignment copies the text but not the limit. A target with maximum 3 receives "abcdef" as "abc"
// and still reports 3. The source assigned back keeps its own 10.
TEST(KyString, AssignmentKeepsTheTargetsLimits) {
  // The int constructor gives an empty string whose maximum is 3, so every later assignment to
  // target is cut to three bytes.
  KyString target(3);
  KyString source("abcdef", 10);
  target = source;
  EXPECT_EQ(target, "abc");
  EXPECT_EQ(target.GetMaxLength(), 3);
  source = target;
  EXPECT_EQ(source, "abc");
  EXPECT_EQ(source.GetMaxLength(), 10);

  target = "wxyz";
  EXPECT_EQ(target, "wxy");
  target = static_cast<const char*>(nullptr);
  EXPECT_TRUE(target.IsEmpty());
  target = "xyz";
  target = target.c_str();  // its own buffer: nothing changes
  EXPECT_EQ(target, "xyz");
  // The source overlaps the destination: from "xyz", the pointer one byte in reads "yz", and that
  // must be what remains.
  target = target.c_str() + 1;  // a tail of its own text
  EXPECT_EQ(target, "yz");
  target = CString("12345");
  EXPECT_EQ(target, "123");
  target = 'q';
  EXPECT_EQ(target, "q");
  // Assignment through a reference to itself must leave "q" intact.
  KyString& self = target;
  target = self;
  EXPECT_EQ(target, "q");
}

// SetBytes takes the byte count first. It copies that many bytes and then cuts to the maximum 4,
// so 6 bytes of "abcdef" give "abcd". A count of zero or below empties the string.
TEST(KyString, SetBytes) {
  KyString s(4);
  s.SetBytes(3, "abcdef");
  EXPECT_EQ(s, "abc");
  s.SetBytes(6, "abcdef");
  EXPECT_EQ(s, "abcd");
  s.SetBytes(0, "abc");
  EXPECT_TRUE(s.IsEmpty());
  s.SetBytes(-2, "abc");
  EXPECT_TRUE(s.IsEmpty());
}

// Appending cuts to the maximum as every other change does; a null pointer
// appends nothing; appending a string's own text doubles it.
TEST(KyString, AppendingKeepsTheMaximum) {
  KyString s(5);
  s = "abcdefg";
  EXPECT_EQ(s, "abcde");
  // The string is already at its maximum of 5, so nothing of "xyz" is kept.
  s += "xyz";
  EXPECT_EQ(s, "abcde");
  s.AppendFormat("%s", "");
  EXPECT_EQ(s, "abcde");

  KyString t("ab");
  t += static_cast<const char*>(nullptr);
  EXPECT_EQ(t, "ab");
  // The pointer refers to the buffer that is growing, yet "ab" must become "abab".
  t += t.c_str();
  EXPECT_EQ(t, "abab");
  // Appending the string to itself turns the four bytes "abab" into eight.
  t += t;
  EXPECT_EQ(t, "abababab");
  t.Append(KyString("!"));
  t.AppendCString(CString("?"));
  t += '.';
  EXPECT_EQ(t, "abababab!?.");

  KyString limited(4);
  limited = "ab";
  // Only two of the four appended bytes fit under the maximum 4.
  limited.Append(KyString("cdef"));
  EXPECT_EQ(limited, "abcd");
  limited = "ab";
  limited += 'c';
  limited += 'd';
  // Single characters past the maximum are dropped one at a time, so 'e' is lost.
  limited += 'e';
  EXPECT_EQ(limited, "abcd");
}

// The inherited editors also cut to the maximum 4. Insert(0, "xy") on "abc" gives "xyabc", kept as
// "xyab". Insert(1, 'z') gives "xzyab", kept as "xzya". Replace("z", "123") gives "x123ya", kept
// as "x123".
TEST(KyString, EditorsOfTheFrameworkKeepTheMaximum) {
  KyString s(4);
  s = "abc";
  s.Insert(0, "xy");
  EXPECT_EQ(s, "xyab");
  s.Insert(1, 'z');
  EXPECT_EQ(s, "xzya");
  s.Replace("z", "123");
  EXPECT_EQ(s, "x123");
  s.Replace('1', '9');
  EXPECT_EQ(s, "x923");
  // GetBuffer(10) lets nine characters and a NUL be written past the maximum. ReleaseBuffer then
  // cuts the text back to "1234".
  char* buffer = s.GetBuffer(10);
  std::memcpy(buffer, "123456789", 10);
  s.ReleaseBuffer();
  EXPECT_EQ(s, "1234");
}

// Mid clamps its arguments. A negative first counts from 0, so ("abc", -1, 2) gives "ab". A first
// at or past the length gives "". A count past the end stops at the end, and a zero or negative
// count gives "". The sentinel -100 selects the one-argument Mid.
TEST(KyString, Substrings) {
  struct Case {
    const char* text;
    int first;
    int count;  // -100: Mid(first)
    const char* expected;
  } mids[] = {
      {"abc", 5, 2, ""},   {"abc", 3, 1, ""},    {"abc", 0, 2, "ab"},  {"abc", 1, 10, "bc"},
      {"abc", -1, 2, "ab"}, {"abc", 1, 0, ""},   {"abc", 1, -3, ""},   {"abc", 1, -100, "bc"},
      {"abc", -4, -100, "abc"}, {"abc", 3, -100, ""}, {"", 0, 1, ""},
  };
  for (const Case& c : mids) {
    KyString s(c.text);
    KyString result = c.count == -100 ? s.Mid(c.first) : s.Mid(c.first, c.count);
    EXPECT_EQ(result, c.expected) << c.text << " " << c.first << " " << c.count;
    EXPECT_EQ(result.GetMaxLength(), -1);
  }
  struct Side {
    const char* text;
    int count;
    const char* left;
    const char* right;
  } sides[] = {
      {"abc", 2, "ab", "bc"}, {"abc", 5, "abc", "abc"}, {"abc", 0, "", ""}, {"abc", -1, "", ""}, {"", 2, "", ""},
  };
  // Left and Right return the whole text when the count exceeds the length, and an empty string
  // when the count is zero or negative.
  for (const Side& c : sides) {
    KyString s(c.text);
    EXPECT_EQ(s.Left(c.count), c.left) << c.count;
    EXPECT_EQ(s.Right(c.count), c.right) << c.count;
  }
  KyString limited("abcdef", 4);
  // A substring of a limited string still has no maximum of its own.
  EXPECT_EQ(limited.Mid(1).GetMaxLength(), -1);
  // The prefix comes from the stored text, which is already cut to four bytes.
  EXPECT_EQ(limited.SingleBytePrefix(), "abcd");
}

// ReplaceString changes only the first match and returns its position, or -1 when there is none.
// ReplaceAllString changes every match and returns the result. It resumes after each inserted
// replacement, so "aa" with a→aa gives "aaaa", and it never matches overlapping text, so "aaa"
// with aa→b gives "ba".
TEST(KyString, ReplaceFirstAndAll) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* first;
    int position;
    const char* all;
  } cases[] = {
      {"aXbX", "X", "YY", "aYYbX", 1, "aYYbYY"},
      {"aa", "a", "aa", "aaa", 0, "aaaa"},
      {"abc", "z", "Q", "abc", -1, "abc"},
      {"abab", "ab", "", "ab", 0, ""},
      {"aaa", "aa", "b", "ba", 0, "ba"},  // no overlap
      {"abc", "", "Q", "abc", -1, "abc"},  // an empty search text occurs nowhere
      {"", "a", "b", "", -1, ""},
  };
  for (const Case& c : cases) {
    KyString first(c.text);
    EXPECT_EQ(first.ReplaceString(KyString(c.search), KyString(c.replacement)), c.position) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
    KyString all(c.text);
    KyString result = all.ReplaceAllString(KyString(c.search), KyString(c.replacement));
    EXPECT_EQ(all, c.all) << c.text;
    EXPECT_EQ(result, c.all) << c.text;
  }
  KyString limited("aXbX", 4);
  // "aXbX" becomes "aYYbYY" and is then cut to the maximum 4.
  EXPECT_EQ(limited.ReplaceAllString(KyString("X"), KyString("YY")), "aYYb");
  EXPECT_EQ(limited, "aYYb");
  KyString notFound("abcdef");
  // After Init(0, 3, 0) the string reads "abc", and the failed search must leave that text as it
  // is.
  notFound.Init(0, 3, 0);
  EXPECT_EQ(notFound.ReplaceString(KyString("z"), KyString("")), -1);
  EXPECT_EQ(notFound, "abc");
}

TEST(KyString, ReplaceChar) {
  KyString s("a.b.c");
  EXPECT_EQ(s.ReplaceChar('.', ','), "a,b,c");
  // The copy is taken before the second replacement, so it checks that s alone receives the ';'
  // characters.
  KyString shared(s);
  s.ReplaceChar(',', ';');
  EXPECT_EQ(shared, "a,b,c");  // a copy sharing the text is not touched
  EXPECT_EQ(s, "a;b;c");
}

// Format sizes its output to the result. 20000 bytes inside "<>" give 20002, and the maximum still
// applies afterwards.
TEST(KyString, FormatIsNotLimitedToAWorkBuffer) {
  KyString s;
  s.Format("%d-%s", 42, "x");
  EXPECT_EQ(s, "42-x");
  const std::string big(20000, 'q');
  s.Format("<%s>", big.c_str());
  EXPECT_EQ(s.GetLength(), 20002);
  s.Format("%s%s", s.c_str(), "!");  // arguments may point into the string
  EXPECT_EQ(s.GetLength(), 20003);

  KyString limited(6);
  // "%08.3f" produces the eight characters "0003.142", which the maximum 6 cuts to "0003.1".
  limited.Format("%08.3f", 3.14159);
  EXPECT_EQ(limited, "0003.1");
  limited.Format("%s", big.c_str());
  EXPECT_EQ(limited, "qqqqqq");
  limited = "ab";
  // "ab" plus "12345" is cut to six bytes.
  limited.AppendFormat("%d", 12345);
  EXPECT_EQ(limited, "ab1234");
  KyString e;
  e.Format("%e", 1e17);
  EXPECT_EQ(e, "1.000000e+017");  // the C run-time's exponent form
}

// Equality compares exact bytes, so a change of case or a trailing blank makes two strings differ.
// An empty literal and a default-constructed string are equal.
TEST(KyString, EqualityIsByteExact) {
  EXPECT_TRUE(KyString::IsEqual(KyString("abc"), CString("abc")));
  EXPECT_FALSE(KyString::IsEqual(KyString("abc"), KyString("ABC")));
  EXPECT_TRUE(KyString::IsDifferent(KyString("abc"), KyString("abc ")));
  EXPECT_FALSE(KyString::IsDifferent(KyString(""), KyString()));
}

// This maps any comparison result to -1, 0 or 1, for example -5 to -1, because only the sign of a
// comparison is meaningful.
int signOf(int value) { return (value > 0) - (value < 0); }

// The word-at-a-time comparison agrees with the framework's rule at every
// length and every position of a difference, across block edges.
TEST(KyString, CompareNoCaseAgreesWithTheFramework) {
  const std::string base = "The Quick Brown Fox Jumps Over The Lazy Dog 0123456789 [\\]^_`{|}~@";
  const char replacements[] = {'a', 'Z', '[', '@', '`', '{', '\xc9', '\xe9', '\x8a', '\x9a', ' '};
  // Every prefix of base up to 40 bytes must equal its lowered form. Then each position in turn is
  // replaced by each byte in replacements. CString's CompareNoCase supplies the expected sign, and
  // swapping the operands must negate it.
  for (size_t length = 0; length <= 40; ++length) {
    const std::string left = base.substr(0, length);
    std::string lowered = left;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(KyString(left.c_str()).CompareNoCase(lowered.c_str()), 0) << left;
    EXPECT_EQ(KyString(left.c_str()).CompareNoCase(CString(lowered.c_str())), 0) << left;
    for (size_t at = 0; at < length; ++at) {
      for (char replacement : replacements) {
        std::string right = lowered;
        right[at] = replacement;
        const int expected = signOf(CString(left.c_str()).CompareNoCase(right.c_str()));
        EXPECT_EQ(signOf(KyString(left.c_str()).CompareNoCase(right.c_str())), expected) << left << "|" << right;
        EXPECT_EQ(signOf(KyString(right.c_str()).CompareNoCase(CString(left.c_str()))), -expected);
      }
    }
    // A prefix is less than the whole.
    if (length > 0) {
      // Dropping the last byte must give a negative result.
      EXPECT_LT(KyString(left.substr(0, length - 1).c_str()).CompareNoCase(left.c_str()), 0);
    }
  }
  EXPECT_EQ(KyString("\xc9T\xc9").CompareNoCase("\xe9t\xe9"), 0);  // code page 1252 pairs
  // A null argument must give the same result as CString gives for null.
  EXPECT_EQ(KyString("abc").CompareNoCase(static_cast<const char*>(nullptr)), CString("abc").CompareNoCase(nullptr));
  KyString withNul("ab");
  withNul += 'c';
  withNul.SetBytes(5, "ab\0xy");  // the text ends at its NUL
  EXPECT_EQ(withNul.CompareNoCase("AB"), 0);
}

TEST(KyString, MoveLeavesTheSourceUsable) {
  KyString source("moved text");
  KyString target(std::move(source));
  EXPECT_EQ(target, "moved text");
  KyString limited(4);
  limited = std::move(target);
  EXPECT_EQ(limited, "move");
  source = "again";
  EXPECT_EQ(source, "again");
}

// The copy is owned through unique_ptr<char[]> and released with delete[]. A null source yields an
// empty string.
TEST(KyStringFunctions, StrDupAndTrim) {
  std::unique_ptr<char[]> copy(pszKyStrDup("abc"));
  EXPECT_STREQ(copy.get(), "abc");
  std::unique_ptr<char[]> empty(pszKyStrDup(nullptr));
  EXPECT_STREQ(empty.get(), "");

  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {{"  a  ", "  a"}, {"abc", "abc"}, {"   ", ""}, {"", ""}, {"a\t ", "a\t"}};
  // pszKyTrimSpaces works in place on the writable buffer and removes only trailing spaces. Tabs
  // and leading spaces stay, so "a\t " becomes "a\t". A null pointer comes back as null.
  for (const Case& c : cases) {
    std::string buffer = c.text;
    EXPECT_STREQ(pszKyTrimSpaces(buffer.data()), c.trimmed);
  }
  EXPECT_EQ(pszKyTrimSpaces(nullptr), nullptr);
}

// Both functions ignore trailing blanks but not leading ones, so " abc" sorts before "abc". A null
// pointer compares like an empty string. The case-blind form lowers only the ASCII capitals. The
// twenty-byte cases place their difference after the first sixteen bytes.
TEST(KyStringFunctions, CompareWithoutTrailingBlanks) {
  struct Case {
    const char* a;
    const char* b;
    int compare;
    int compareNoCase;
  } cases[] = {
      {"abc", "abc   ", 0, 0}, {"ABC", "abc ", -1, 0},  {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},
      {"abc", "ab ", 1, 1},     {" abc", "abc", -1, -1}, {"", "   ", 0, 0},      {nullptr, "", 0, 0},
      {"a\xe9", "a\xc9", 1, 1},  // only ASCII letters change case
      {"0123456789abcdefGHIJ", "0123456789ABCDEFghij  ", 1, 0},
      {"0123456789abcdefGHIJ", "0123456789ABCDEFghiK", 1, -1},
      {"0123456789ABCDEF[", "0123456789abcdef{", -1, -1},  // '[' is no capital
  };
  for (const Case& c : cases) {
    EXPECT_EQ(signOf(iKyCompString(c.a, c.b)), c.compare) << (c.a ? c.a : "null") << "|" << c.b;
    EXPECT_EQ(signOf(iKyiCompString(c.a, c.b)), c.compareNoCase) << (c.a ? c.a : "null") << "|" << c.b;
    EXPECT_EQ(signOf(iKyCompString(c.b, c.a)), -c.compare);
  }
}

TEST(KyStringFunctions, CompareIgnoringCaseAtAPageEndAndPastBlanks) {
  // Each text lies at the very end of a readable page with an unreadable one
  // after it: the comparison reads nothing past the terminator's page. Then
  // each starts a few bytes before the boundary of two readable pages, at
  // different distances, so the comparison crosses the boundary on one side
  // before the other. The results follow a plain model: trim trailing
  // blanks, lower ASCII letters, compare bytes.
  const long page = sysconf(_SC_PAGESIZE);
  // Six pages are mapped, and pages 2 and 5 are then made unreadable, so pages 1 and 4 each end at
  // a wall.
  auto* pages = static_cast<char*>(mmap(nullptr, 6 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
  ASSERT_EQ(mprotect(pages + 5 * page, page, PROT_NONE), 0);
  auto atPageEnd = [&](char* pageStart, const std::string& text) {
    // The text is placed so that its NUL lands on the last readable byte of the page.
    char* at = pageStart + page - text.size() - 1;
    std::memcpy(at, text.c_str(), text.size() + 1);
    return at;
  };
  // The model trims trailing spaces and raises only 'A' to 'Z' by 32 before a byte comparison. For
  // example, "Zeta " against "zeta   " gives 0.
  auto model = [](std::string a, std::string b) {
    while (!a.empty() && a.back() == ' ') a.pop_back();
    while (!b.empty() && b.back() == ' ') b.pop_back();
    for (std::string* t : {&a, &b})
      for (char& c : *t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    int order = std::strcmp(a.c_str(), b.c_str());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  };
  // The 40-byte prefix pushes each difference well past the start of both texts.
  const std::string longer(40, 'q');
  const char* pairs[][2] = {
      {"ab c", "ab"},   {"ab  x", "AB"},          {"ab   ", "AB"},  {"ab", "ab x"},        {"a b", "a  "},
      {"x", ""},        {"", ""},                 {"  ", ""},      {"Zeta ", "zeta   "}, {"zeta!", "ZETA "},
      {"a\xe9", "A\xc9"}, {"0123456789abcdefXYZ ", "0123456789ABCDEFxyz"},
  };
  for (const auto& p : pairs)
    for (const std::string& prefix : {std::string(), longer}) {
      const std::string a = prefix + p[0], b = prefix + p[1];
      const char* pa = atPageEnd(pages + page, a);
      const char* pb = atPageEnd(pages + 4 * page, b);
      EXPECT_EQ(signOf(iKyiCompString(pa, pb)), model(a, b)) << a << "|" << b;
      EXPECT_EQ(signOf(iKyiCompString(pb, pa)), -model(a, b)) << b << "|" << a;
      // sa begins 7 bytes before the end of page 0, and sb begins 3 bytes before the end of page
      // 3. Both run into the readable page that follows, each crossing it at a different offset.
      char* sa = pages + page - 7;
      char* sb = pages + 4 * page - 3;
      std::memcpy(sa, a.c_str(), a.size() + 1);
      std::memcpy(sb, b.c_str(), b.size() + 1);
      EXPECT_EQ(signOf(iKyiCompString(sa, sb)), model(a, b)) << "across a boundary: " << a << "|" << b;
      EXPECT_EQ(signOf(iKyiCompString(sb, sa)), -model(a, b)) << "across a boundary: " << b << "|" << a;
    }
  // The mapping is released only when every assertion before it has passed. A failed ASSERT
  // returns early and leaves it mapped.
  munmap(pages, 6 * page);
}

// The part comes first and the whole second. An empty part is contained in any text and starts it.
// Overlapping matches such as "aba" in "xabab" count.
TEST(KyStringFunctions, ContainsAndStartsWith) {
  struct Case {
    const char* part;
    const char* whole;
    BOOL contains;
    BOOL starts;
  } cases[] = {
      {"ab", "xab", TRUE, FALSE}, {"ab", "abab", TRUE, TRUE}, {"", "xyz", TRUE, TRUE},
      {"ab", "a", FALSE, FALSE},  {"ab", "", FALSE, FALSE},   {"aba", "xabab", TRUE, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fKyStringCT(c.part, c.whole), c.contains) << c.part << "|" << c.whole;
    EXPECT_EQ(fKyStringST(c.part, c.whole), c.starts) << c.part << "|" << c.whole;
  }
}

// strKySubString takes a length and then a start that counts from one, so (3, 2) gives "bcd". A
// start past the end gives "". A start of zero or below counts from the first character, and a
// length past the end stops at the end.
TEST(KyStringFunctions, SubStringCountsFromOne) {
  struct Case {
    int length;
    int start;
    const char* expected;
  } cases[] = {
      {3, 2, "bcd"}, {3, 1, "abc"}, {10, 4, "def"}, {2, 7, ""}, {0, 2, ""},
      {3, 0, "abc"}, {3, -5, "abc"},  // a start before the text counts from the first character
  };
  const KyString source("abcdef");
  for (const Case& c : cases) EXPECT_EQ(strKySubString(source, c.length, c.start), c.expected) << c.start;
}

}  // namespace
