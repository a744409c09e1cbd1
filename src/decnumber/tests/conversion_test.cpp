// Conversion to int, 64-bit integers and floating point: exact digits, range
// checks, NaN and infinities.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "FixedDecimalTestUtil.h"

namespace {

// One row of the integer table: the decimal text and what the int and the long long conversions
// should give for it.
struct IntegerCase {
  const char* text;
  int asInt;
  long long asLongLong;
};

// Fractions are cut toward zero, so "-2.9" gives -2 and "-0.5" gives 0. Values out of range clamp
// to the type's limit: "12345678901.7" gives 12345678901 as long long but INT_MAX as int. NaN
// gives 0 in both.
TEST(Conversion, IntegersTruncateAndSaturate) {
  const IntegerCase cases[] = {
      {"-2.9", -2, -2},
      {"2.9", 2, 2},
      {"0.0", 0, 0},
      {"-0.5", 0, 0},
      {"12345678901.7", INT_MAX, 12345678901LL},
      {"2147483647.99", INT_MAX, 2147483647LL},
      {"-2147483648.5", INT_MIN, -2147483648LL},
      {"2147483648", INT_MAX, 2147483648LL},
      {"1.5E+3", 1500, 1500},
      // Above 2^53: every digit kept.
      {"9007199254740993", INT_MAX, 9007199254740993LL},
      {"9223372036854775807.9", INT_MAX, LLONG_MAX},
      {"-9223372036854775808", INT_MIN, LLONG_MIN},
      {"9223372036854775808", INT_MAX, LLONG_MAX},
      {"-9999999999999999999", INT_MIN, LLONG_MIN},
      {"1E+40", INT_MAX, LLONG_MAX},
      {"-1E+999999", INT_MIN, LLONG_MIN},
      {"1E-999999", 0, 0},
      {"Infinity", INT_MAX, LLONG_MAX},
      {"-Infinity", INT_MIN, LLONG_MIN},
      {"NaN", 0, 0},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.text);
    const KyFixedDecimal value(c.text);
    EXPECT_EQ(KyFixedDecimal::toIntKyFixedDecimal(value), c.asInt);
    EXPECT_EQ(KyFixedDecimal::toLongLongKyFixedDecimal(value), c.asLongLong);
  }
}

// Text beyond the double range becomes an infinity, text below it becomes zero, and "5E-324" keeps
// the smallest subnormal double.
TEST(Conversion, DoubleIsTheNearestToTheText) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5},
      {"-0.1", -0.1},
      {"12345678901.7", 12345678901.7},
      {"1.5E+3", 1500.0},
      {"0.3333333333333333333333333333333333", 1.0 / 3.0},
      {"1E+400", std::numeric_limits<double>::infinity()},
      {"-1E+400", -std::numeric_limits<double>::infinity()},
      {"1E-400", 0.0},
      {"5E-324", 5e-324},
      {"-Infinity", -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const KyFixedDecimal value(c.text);
    // The expected double is widened to long double so that it compares with the conversion's
    // result.
    EXPECT_EQ(KyFixedDecimal::toDoubleKyFixedDecimal(value), static_cast<long double>(c.value));
    // The implicit conversion must give the same value as the named function.
    const long double viaOperator = value;
    EXPECT_EQ(viaOperator, static_cast<long double>(c.value));
  }
  // Quiet and signalling NaN both convert to a NaN.
  EXPECT_TRUE(std::isnan(KyFixedDecimal::toDoubleKyFixedDecimal(KyFixedDecimal("NaN"))));
  EXPECT_TRUE(std::isnan(KyFixedDecimal::toDoubleKyFixedDecimal(KyFixedDecimal("sNaN"))));
}

// A locale with a decimal comma compiled into a directory of its own (the
// machine need not have one installed) and made the C library's LC_NUMERIC
// while it lives.
class DecimalCommaLocale {
 public:
  // If mkdtemp fails, dir_ stays empty and active_ stays false, so the destructor removes nothing.
  DecimalCommaLocale() {
    char pattern[] = "/tmp/ky-locale-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    dir_ = pattern;
    const std::string compile = "localedef -c -i '" KY_TEST_DATA "/decimal_comma.locale' '" + dir_ + "/kycomma' >/dev/null 2>&1";
    (void)std::system(compile.c_str());  // warns (and answers 1) of the categories it leaves out
    // setlocale's returned name may be overwritten by the next call, so it is copied into saved_
    // before LC_NUMERIC changes. A null result falls back to "C".
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    saved_ = previous ? previous : "C";
    ::setenv("LOCPATH", dir_.c_str(), 1);
    // The locale counts as active only if the switch worked and the decimal point really is a
    // comma.
    active_ = std::setlocale(LC_NUMERIC, "kycomma") && std::localeconv()->decimal_point[0] == ',';
  }
  ~DecimalCommaLocale() {
    std::setlocale(LC_NUMERIC, saved_.c_str());
    ::unsetenv("LOCPATH");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Copying is deleted so that only one object restores the locale and removes the directory.
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
  bool active() const { return active_; }

 private:
  std::string dir_, saved_ = "C";
  bool active_ = false;
};

// Both conversions run while the decimal comma is in force, yet they must still use '.'. The
// results are checked only after the locale has been restored.
TEST(Conversion, IndependentOfTheCLocale) {
  long double back = 0;
  std::string fromDouble;
  {
    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << "localedef could not make a locale with a decimal comma";
    fromDouble = textOf(KyFixedDecimal(1.5));
    back = KyFixedDecimal::toDoubleKyFixedDecimal(KyFixedDecimal("2.25"));
  }
  EXPECT_EQ(fromDouble, "1.500000000");
  EXPECT_EQ(back, 2.25L);
}

}  // namespace
