// KyFixedDecImpl: the owned number and the operations on it.
#include "KyFixedDecImpl.h"

namespace {

// A new value (decimal places 1) assigned a number.
KyFixedDecImpl holding(const KyFixedDecimal& number) {
  // The result of every arithmetic operator and of round and truncate: a new value whose number is
  // then overwritten.
  KyFixedDecImpl result;
  result.Number() = number;
  return result;
}

}  // namespace

// Each constructor allocates its own KyFixedDecimal, so m_pNumber is never null and no two values
// share a number.
KyFixedDecImpl::KyFixedDecImpl() : m_pNumber(std::make_unique<KyFixedDecimal>()) {}
KyFixedDecImpl::KyFixedDecImpl(unsigned char value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(unsigned short value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(int value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(int mantissa, int exponent)
    : m_pNumber(std::make_unique<KyFixedDecimal>(mantissa, exponent)) {}
KyFixedDecImpl::KyFixedDecImpl(unsigned int value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(long value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(long mantissa, int exponent)
    : m_pNumber(std::make_unique<KyFixedDecimal>(mantissa, exponent)) {}
KyFixedDecImpl::KyFixedDecImpl(unsigned long value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(long long value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(unsigned long long value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(float value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(double value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(long double value) : m_pNumber(std::make_unique<KyFixedDecimal>(value)) {}
KyFixedDecImpl::KyFixedDecImpl(const char* pszText) : m_pNumber(std::make_unique<KyFixedDecimal>(pszText)) {}
KyFixedDecImpl::KyFixedDecImpl(const KyFixedDecimal& number) : m_pNumber(std::make_unique<KyFixedDecimal>(number)) {}
// The copy is deep: the source's number is copied into a new allocation.
KyFixedDecImpl::KyFixedDecImpl(const KyFixedDecImpl& other)
    : m_pNumber(std::make_unique<KyFixedDecimal>(*other.m_pNumber)) {}
KyFixedDecImpl::~KyFixedDecImpl() = default;

// The number is assigned into the existing allocation, so no new number is made and m_pNumber
// keeps pointing at its own object.
KyFixedDecImpl& KyFixedDecImpl::operator=(const KyFixedDecImpl& other) {
  *m_pNumber = *other.m_pNumber;
  return *this;
}

KyFixedDecImpl::operator long double() const {
  return KyFixedDecimal::toDoubleKyFixedDecimal(KyFixedDecimal::KyFixedDecimalRound(*m_pNumber, 9));
}

// Each comparison compares the numbers and returns an int.
int operator==(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return a.Number() == b.Number(); }
int operator!=(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return a.Number() != b.Number(); }
int operator<(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return a.Number() < b.Number(); }
int operator<=(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return a.Number() <= b.Number(); }
int operator>(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return a.Number() > b.Number(); }
int operator>=(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return a.Number() >= b.Number(); }

// Each result is a new value built by holding, with its own number.
KyFixedDecImpl operator+(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return holding(a.Number() + b.Number()); }
KyFixedDecImpl operator-(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return holding(a.Number() - b.Number()); }
KyFixedDecImpl operator*(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return holding(a.Number() * b.Number()); }
KyFixedDecImpl operator/(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return holding(a.Number() / b.Number()); }
KyFixedDecImpl operator%(const KyFixedDecImpl& a, const KyFixedDecImpl& b) { return holding(a.Number() % b.Number()); }
// These overloads take a long as the right operand and pass it to the KyFixedDecimal operator.
KyFixedDecImpl operator+(const KyFixedDecImpl& a, long b) { return holding(a.Number() + b); }
KyFixedDecImpl operator-(const KyFixedDecImpl& a, long b) { return holding(a.Number() - b); }
KyFixedDecImpl operator*(const KyFixedDecImpl& a, long b) { return holding(a.Number() * b); }
KyFixedDecImpl operator/(const KyFixedDecImpl& a, long b) { return holding(a.Number() / b); }

// Rounds to n decimals. KyFixedDecFld's operator<<= calls this with its scale, while operator=
// uses truncate; for example, 2.345 to 2 places rounds to 2.35 and truncates to 2.34.
KyFixedDecImpl round(const KyFixedDecImpl& value, int n) {
  return holding(KyFixedDecimal::KyFixedDecimalRound(value.Number(), n));
}

KyFixedDecImpl truncate(const KyFixedDecImpl& value, int n) {
  return holding(KyFixedDecimal::KyFixedDecimalTruncate(value.Number(), n));
}

// No rounding step, unlike the long double conversion operator.
long double toDouble(const KyFixedDecImpl& value) { return KyFixedDecimal::toDoubleKyFixedDecimal(value.Number()); }

int toInt(const KyFixedDecImpl& value) { return KyFixedDecimal::toIntKyFixedDecimal(value.Number()); }

// The text is the one strGetString writes for the number, the same text KyFixedDecFld::strGetText
// gives.
KyString toString(const KyFixedDecImpl& value) {
  CString text;
  value.Number().strGetString(text);
  return KyString(text);
}
