// The ten most common conversions between field types, each beside the C
// library doing the same text work (strtol, strtod, snprintf).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "KyCharFld.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"

namespace {

// Opens the protected casts.
template <class T>
struct Caster : T {
  using T::T;
  template <class Source>
  void From(const Source& source) {
    // The this-> qualifier is needed because CastFrom belongs to a base that depends on T, so an
    // unqualified call would not be found at the template's definition.
    this->CastFrom(source);
  }
};

// Sets the scale to 2 before the text goes in, and returns the field by value, so each caller owns
// its own copy.
KyFixedDecFld fixedOf(const char* text) {
  KyFixedDecFld field;
  field.SetScale(2);
  field.PutText(text);
  return field;
}

// 1. Character to integer.
void CharToLong(benchmark::State& state) {
  // Source and target are made once, outside the loop, so only the conversion itself is timed.
  const KyCharFld source("1234567");
  Caster<KyLongFld> target;
  for (auto _ : state) {
    target.From(source);
    // Passing the converted value to DoNotOptimize keeps the compiler from discarding the
    // conversion as unused.
    benchmark::DoNotOptimize(target.GetValue());
  }
}
void CharToLong_strtol(benchmark::State& state) {
  const char* text = "1234567";
  for (auto _ : state) {
    // Handing the pointer to DoNotOptimize first hides the constant string from the compiler, so
    // strtol cannot be folded into a constant at build time.
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strtol(text, nullptr, 10));
  }
}

// 2. Integer to character.
void LongToChar(benchmark::State& state) {
  const KyLongFld source(1234567, 0);
  Caster<KyCharFld> target;
  for (auto _ : state) {
    target.From(source);
    benchmark::DoNotOptimize(target.GetLength());
  }
}
void LongToChar_snprintf(benchmark::State& state) {
  char text[32];
  int value = 1234567;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%d", value));
  }
}

// 3. Character to fixed decimal.
void CharToFixed(benchmark::State& state) {
  const KyCharFld source("12345.67");
  Caster<KyFixedDecFld> target;
  // The scale is set once, before timing, and matches the two decimal digits of the source text.
  target.SetScale(2);
  for (auto _ : state) {
    target.From(source);
    benchmark::DoNotOptimize(target.GetScale());
  }
}
void CharToFixed_strtod(benchmark::State& state) {
  const char* text = "12345.67";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strtod(text, nullptr));
  }
}

// 4. Fixed decimal to character.
void FixedToChar(benchmark::State& state) {
  const KyFixedDecFld source = fixedOf("12345.67");
  Caster<KyCharFld> target;
  for (auto _ : state) {
    target.From(source);
    benchmark::DoNotOptimize(target.GetLength());
  }
}
void FixedToChar_snprintf(benchmark::State& state) {
  char text[64];
  double value = 12345.67;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    // "%.2f" prints two decimal places, the same count as the fixed field's scale 2.
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.2f", value));
  }
}

// 5. Date to text.
void DateToChar(benchmark::State& state) {
  const KyDateFld source(2017, 2, 28);
  Caster<KyCharFld> target;
  for (auto _ : state) {
    target.From(source);
    benchmark::DoNotOptimize(target.GetLength());
  }
}
void DateToChar_snprintf(benchmark::State& state) {
  char text[32];
  int y = 2017, m = 2, d = 28;
  for (auto _ : state) {
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d));
  }
}

// 6. Text to date.
void CharToDate(benchmark::State& state) {
  const KyCharFld source("2017-02-28");
  Caster<KyDateFld> target;
  for (auto _ : state) {
    target.From(source);
    benchmark::DoNotOptimize(target.GetValue());
  }
}
void CharToDate_strtol(benchmark::State& state) {
  const char* text = "2017-02-28";
  for (auto _ : state) {
    char* end;
    benchmark::DoNotOptimize(text);
    const char* p = text;
    // Each strtol call stops at the next '-' and the following call starts one character past it.
    // For "2017-02-28", end stops at index 4, giving 2017; "02-28" then gives 2, and "28" gives
    // 28.
    long y = std::strtol(p, &end, 10);
    long m = std::strtol(end + 1, &end, 10);
    long d = std::strtol(end + 1, &end, 10);
    // Summing the three parts makes all of them count as used, so none of the parses can be
    // dropped.
    benchmark::DoNotOptimize(y + m + d);
  }
}

// 7. Double to fixed decimal.
void DoubleToFixed(benchmark::State& state) {
  const KyDblFld source(12345.678, 0);
  // Starting from fixedOf("0") gives a target built at scale 2 instead of a default-constructed
  // one.
  KyFixedDecFld target = fixedOf("0");
  for (auto _ : state) {
    // This conversion goes through plain assignment between fields, not through the protected cast
    // that Caster exposes.
    target = source;
    benchmark::DoNotOptimize(target.GetScale());
  }
}
void DoubleToFixed_snprintf(benchmark::State& state) {
  char text[64];
  double value = 12345.678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    // "%5.9f" asks for nine digits after the point, with a minimum width of five.
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%5.9f", value));
  }
}

// 8. Fixed decimal to double.
void FixedToDouble(benchmark::State& state) {
  const KyFixedDecFld source = fixedOf("12345.67");
  KyDblFld target;
  for (auto _ : state) {
    target = source;
    benchmark::DoNotOptimize(target.GetValue());
  }
}
void FixedToDouble_strtod(benchmark::State& state) {
  const char* text = "12345.67";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strtod(text, nullptr));
  }
}

// 9. Double to character.
void DoubleToChar(benchmark::State& state) {
  const KyDblFld source(12345.678, 0);
  Caster<KyCharFld> target;
  for (auto _ : state) {
    target.From(source);
    benchmark::DoNotOptimize(target.GetLength());
  }
}
void DoubleToChar_snprintf(benchmark::State& state) {
  char text[64];
  double value = 12345.678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    // "%.15g" gives fifteen significant digits, which is enough to print 12345.678 back as
    // "12345.678".
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15g", value));
  }
}

// 10. Character to double.
void CharToDouble(benchmark::State& state) {
  const KyCharFld source("12345.678");
  Caster<KyDblFld> target;
  for (auto _ : state) {
    target.From(source);
    benchmark::DoNotOptimize(target.GetValue());
  }
}
void CharToDouble_strtod(benchmark::State& state) {
  const char* text = "12345.678";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strtod(text, nullptr));
  }
}

}  // namespace

// Each field conversion is registered directly before its C-library counterpart, so the two
// results of a pair sit next to each other in the report.
BENCHMARK(CharToLong);
BENCHMARK(CharToLong_strtol);
BENCHMARK(LongToChar);
BENCHMARK(LongToChar_snprintf);
BENCHMARK(CharToFixed);
BENCHMARK(CharToFixed_strtod);
BENCHMARK(FixedToChar);
BENCHMARK(FixedToChar_snprintf);
BENCHMARK(DateToChar);
BENCHMARK(DateToChar_snprintf);
BENCHMARK(CharToDate);
BENCHMARK(CharToDate_strtol);
BENCHMARK(DoubleToFixed);
BENCHMARK(DoubleToFixed_snprintf);
BENCHMARK(FixedToDouble);
BENCHMARK(FixedToDouble_strtod);
BENCHMARK(DoubleToChar);
BENCHMARK(DoubleToChar_snprintf);
BENCHMARK(CharToDouble);
BENCHMARK(CharToDouble_strtod);

// BENCHMARK_MAIN supplies main, which parses the benchmark flags and runs every benchmark
// registered above.
BENCHMARK_MAIN();
