// vioBigIntOra: Oracle NUMBER bytes through the OCI binding.
#include "vioBigIntOra.h"

#include "KyDBHandles.h"
#include "KyDatabaseConnection.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The OCI binding and error handle of the value's connection.
KyOCI* bindingOf(KyDatabaseConnection* pConnection, OCIError** ppError) {
  *ppError = nullptr;
  // Only an OCI connection that has a connection handle yields a binding; any other connection
  // leaves the binding and the error handle null, so the conversions below fail softly rather than
  // touch OCI.
  if (!pConnection || pConnection->GetKind() != KyDatabaseConnection::KindOCI) return nullptr;
  auto* handle = static_cast<KyOCIConnHandle*>(pConnection->GetConnHandle());
  if (!handle) return nullptr;
  *ppError = handle->GetErrorHandle();
  return handle->GetOCI();
}

}  // namespace

// The NUMBER is set to zero through OCI when a binding is available; otherwise it keeps its
// value-initialized bytes.
vioBigIntOra::vioBigIntOra(KyDatabaseConnection* pConnection) : vioType(pConnection, vioTypeBigInt, OCI_NUMBER_SIZE, 0) {
  OCIError* error = nullptr;
  if (KyOCI* oci = bindingOf(pConnection, &error)) oci->OCINumberSetZero(error, &m_Number);
}

vioBigIntOra::vioBigIntOra(KyDatabaseConnection* pConnection, LONGLONG value) : vioBigIntOra(pConnection) {
  SetValue(value);
}

LONGLONG vioBigIntOra::GetValue() const {
  OCIError* error = nullptr;
  KyOCI* oci = bindingOf(m_pConnection, &error);
  LONGLONG value = 0;
  // No binding or bytes OCI cannot convert both read as 0, so a returned 0 does not tell a stored
  // zero from a failure.
  if (!oci || oci->OCINumberToInt(error, &m_Number, sizeof value, OCI_NUMBER_SIGNED, &value) != OCI_SUCCESS) return 0;
  return value;
}

bool vioBigIntOra::SetValue(LONGLONG value) {
  OCIError* error = nullptr;
  KyOCI* oci = bindingOf(m_pConnection, &error);
  // The conversion goes into a temporary so m_Number is replaced only after OCI succeeds.
  OCINumber number{};
  if (!oci || oci->OCINumberFromInt(error, &value, sizeof value, OCI_NUMBER_SIGNED, &number) != OCI_SUCCESS)
    return false;
  m_Number = number;
  return true;
}

const char* vioBigIntOra::GetText() const {
  // The text is rebuilt into the mutable buffer on every call; 32 bytes hold any %lld value, which
  // is at most 20 characters with its sign.
  std::snprintf(m_TextForm.data(), m_TextForm.size(), "%lld", static_cast<long long>(GetValue()));
  return m_TextForm.data();
}

void vioBigIntOra::PutText(const char* pszText) {
  errno = 0;
  // strtoll stops at the first non-digit, so "42abc" gives 42 and "abc" or a null text gives 0.
  const long long value = pszText ? std::strtoll(pszText, nullptr, 10) : 0;  // strtoll saturates
  SetValue(value);
}

bool vioBigIntOra::Equals(const vioType& other) const {
  if (other.GetType() != m_Type) return false;
  // Two NULLs are equal; a NULL against a value that is not NULL is not.
  if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
  const auto* number = dynamic_cast<const vioBigIntOra*>(&other);
  // The converted integers are compared, not the 22 bytes; another class with the same type tag
  // falls back to vioType::Equals.
  return number ? GetValue() == number->GetValue() : vioType::Equals(other);
}
