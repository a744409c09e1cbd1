// Type and storage letters: validity, sizes, prefixes, numeric values,
// copies, comparisons.
#include "datatypes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#include "datetime.h"
#include "textbuffer.h"

namespace {

// One row of the type table: a type letter and the storage letters it accepts, searched with find.
// A type appears in one row only, so the first match decides.
struct Pair {
  char type;
  std::string_view storages;
};

// The twelve type letters that HCtlTypeValid accepts; the same letters head the rows of kPairs.
constexpr std::string_view kTypes = "akdtbcnzihms";
constexpr std::string_view kIntegerStorages = "hbswiluW";

// Which storages each type takes (the table every control shares).
constexpr Pair kPairs[] = {
    {'a', "DQTmqsu"}, {'k', "T"},          {'d', "Aadl"},       {'t', "Iit"},
    {'b', "hbswiluW"}, {'c', "hbswiluWfdM"}, {'n', "hbswiluWfdM"}, {'i', "hbswiluWfd"},
    {'z', "fd"},       {'h', "h"},          {'m', "s"},          {'s', "s"},
};

// Bytes of a numeric storage; 0 for any other letter. The letter 's' is 2 here (int16) but 16 in
// dateSize, so HCtlStorageSize picks the table by type before asking.
int numericSize(char storage) {
  switch (storage) {
    case 'h': case 'b': return 1;
    case 's': case 'w': return 2;
    case 'i': case 'l': case 'u': case 'W': case 'f': return 4;
    case 'd': case 'M': return 8;
    default: return 0;
  }
}

// Bytes of a date or time storage; 0 for any other letter. For example, ('a','s') gives 16 and
// ('d','A') gives 2.
int dateSize(char storage) {
  switch (storage) {
    case 'A': case 'I': return 2;
    case 'l': case 'i': case 'q': return 4;
    case 'a': case 'd': case 't': return 6;
    case 'Q': case 'u': case 'T': return 8;
    case 'D': return 10;
    case 's': return 16;
    case 'm': return 36;
    default: return 0;
  }
}

template <typename T>
void storeAs(void* value, T number) {
  HCtlStore(value, 0, number);
}

// Truncates toward zero and stores when the result lies in T's range:
// [min, 2^bits) unsigned, [-2^(bits-1), 2^(bits-1)) signed. Both bounds
// are exact doubles, so the check holds up to 64 bits.
template <typename T>
bool storeInteger(void* value, double number) {
  // NaN has no integer to truncate to; the negated range test below would refuse it too, because
  // every comparison with NaN is false.
  if (std::isnan(number)) return false;
  const double truncated = std::trunc(number);
  // For int8 this is 7, giving [-128, 128); for uint8 it is 8, giving [0, 256). So 127.9 truncates
  // to 127 and is stored, -128.5 becomes -128 and is stored, and 128.0 is refused.
  constexpr int bits = std::numeric_limits<T>::digits;  // without the sign bit
  const double low = std::numeric_limits<T>::is_signed ? -std::ldexp(1.0, bits) : 0.0;
  const double highExclusive = std::ldexp(1.0, bits);
  // Written as a negation so that infinities are refused as well: -inf fails the low test and +inf
  // fails the high one.
  if (!(truncated >= low && truncated < highExclusive)) return false;
  storeAs(value, static_cast<T>(truncated));
  return true;
}

}  // namespace

// A zero letter is refused before the search.
int HCtlTypeValid(char type) { return type && kTypes.find(type) != std::string_view::npos; }

// An unknown type finds no row and gives 0, like a storage missing from its row.
int HCtlStorageValid(char type, char storage) {
  if (!storage) return 0;
  for (const Pair& pair : kPairs)
    if (pair.type == type) return pair.storages.find(storage) != std::string_view::npos;
  return 0;
}

// Examples: ('c','d') gives 8 from numericSize, ('t','I') gives 2 from dateSize, ('s','s') gives
// -1, and ('z','b') gives 0 because 'z' takes only 'f' and 'd'.
int HCtlStorageSize(char type, char storage) {
  if (!HCtlStorageValid(type, storage)) return 0;
  switch (type) {
    case 'a': case 'k': case 'd': case 't': return dateSize(storage);
    case 'm': case 's': return -1;
    default: return numericSize(storage);
  }
}

// The defaults are set first, so the outputs hold a result on every return, even for a null text.
const char* HCtlParsePrefix(const char* text, char* type, char* storage, char* type2, char* storage2) {
  if (type) *type = 's';
  if (storage) *storage = 's';
  if (type2) *type2 = 0;
  if (storage2) *storage2 = 0;
  if (!text) return text;
  // strnlen: only as far as the prefix can reach.
  const size_t length = strnlen(text, 6);
  // "%nd..." sets 'n','d' and returns text + 3 unless a second valid pair follows; "%ds%bb" fills
  // both pairs and returns text + 6.
  if (length < 3 || text[0] != '%' || !HCtlStorageValid(text[1], text[2])) return text;
  if (type) *type = text[1];
  if (storage) *storage = text[2];
  // A valid first pair with a missing or invalid second pair consumes only the first three
  // characters.
  if (length < 6 || text[3] != '%' || !HCtlStorageValid(text[4], text[5])) return text + 3;
  if (type2) *type2 = text[4];
  if (storage2) *storage2 = text[5];
  return text + 6;
}

namespace {

template <typename T>
double readNumber(const void* value) {
  // Widening to double is exact up to 2^53; larger int64 values lose their lowest digits.
  return static_cast<double>(HCtlLoad<T>(value));
}

template <typename T>
int writeInteger(void* value, double number) {
  return storeInteger<T>(value, number) ? 1 : 0;
}

// Infinities and NaN are still stored, as their float counterparts.
int writeFloat(void* value, double number) {
  // A finite double beyond the float range would become infinity.
  if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) return 0;
  storeAs(value, static_cast<float>(number));
  return 1;
}

int writeDouble(void* value, double number) {
  storeAs(value, number);
  return 1;
}

}  // namespace

// The lambda's parameter type picks the readNumber instance; a letter the visitor does not know,
// such as 'T', leaves the reader null.
HCtlNumberReader HCtlNumberReaderOf(char storage) {
  HCtlNumberReader reader = nullptr;
  HCtlVisitNumericStorage(storage, [&](auto zero) { reader = readNumber<decltype(zero)>; });
  return reader;
}

HCtlNumberWriter HCtlNumberWriterOf(char storage) {
  HCtlNumberWriter writer = nullptr;
  HCtlVisitNumericStorage(storage, [&](auto zero) {
    using T = decltype(zero);
    // Floats and doubles skip the integer range check; every other visited type writes through
    // storeInteger.
    if constexpr (std::is_same_v<T, float>)
      writer = writeFloat;
    else if constexpr (std::is_same_v<T, double>)
      writer = writeDouble;
    else
      writer = writeInteger<T>;
  });
  return writer;
}

double HCtlValueToDouble(const void* value, char storage) {
  const HCtlNumberReader read = HCtlNumberReaderOf(storage);
  // A missing value and an unknown storage both read as 0.0, the same as a stored zero.
  return value && read ? read(value) : 0.0;
}

int HCtlDoubleToValue(void* value, char storage, double number) {
  const HCtlNumberWriter write = HCtlNumberWriterOf(storage);
  // Returns 0 without touching the value when either is missing.
  return value && write ? write(value, number) : 0;
}

int HCtlBoolValue(const void* value, char storage) {
  if (!value) return 0;
  switch (storage) {
    // Signed and unsigned storages of a width read alike, since only a non-zero test follows.
    // Float, double and 'M' storages fall to the default and count as false.
    case 'b': case 'h': return HCtlLoad<uint8_t>(value) != 0;
    case 's': case 'w': return HCtlLoad<uint16_t>(value) != 0;
    case 'i': case 'l': case 'u': case 'W': return HCtlLoad<uint32_t>(value) != 0;
    default: return 0;
  }
}

HCtlBoolTexts HCtlBoolPicture(const char* picture) {
  if (!picture || !*picture) picture = "TRUE;FALSE";
  const char* separator = std::strchr(picture, ';');
  // Without ';' the whole picture is the true text and the false text is empty. The returned texts
  // point into the picture, so they live only as long as it does.
  if (!separator) return {picture, static_cast<int>(std::strlen(picture)), "", 0};
  // "Yes;No" gives ("Yes", 3, "No", 2).
  return {picture, static_cast<int>(separator - picture), separator + 1, static_cast<int>(std::strlen(separator + 1))};
}

int HCtlValueCopy(void* target, const void* source, char type, char storage, int size) {
  if (!target || !source) return 0;
  const int pairSize = HCtlStorageSize(type, storage);
  // Fixed-size pairs copy their full width and ignore size.
  if (pairSize > 0) {
    std::memcpy(target, source, pairSize);
    return pairSize;
  }
  // Only terminated strings (-1) reach the copy below; size must leave room for the terminator.
  if (pairSize == 0 || size <= 0) return 0;
  const char* from = static_cast<const char*>(source);
  char* to = static_cast<char*>(target);
  // strnlen bounds the read, so a source without a terminator is read at most size - 1 bytes. For
  // size 4 and "abcdef", "abc" is copied and 3 is returned.
  const size_t count = strnlen(from, static_cast<size_t>(size - 1));
  std::memcpy(to, from, count);
  to[count] = 0;
  return static_cast<int>(count);
}

int HCtlValueDiffers(const void* a, const void* b, char type, char storage) {
  if (!a || !b) return 0;
  const int pairSize = HCtlStorageSize(type, storage);
  if (pairSize > 0) return std::memcmp(a, b, pairSize) != 0;
  // Strings compare byte by byte here, not by locale order; an invalid pair counts as equal.
  if (pairSize < 0) return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) != 0;
  return 0;
}
