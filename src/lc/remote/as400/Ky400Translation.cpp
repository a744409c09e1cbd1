// Ky400Translation: table set-up under the process-wide lock, and the
// fixed-width conversions.
#include "Ky400Translation.h"

#include <cstring>
#include <mutex>

#include "KyFncMessage.h"
#include "KyProfile.h"

namespace {

// The message shown by reportSubstitutions when a conversion reported substituted characters.
constexpr UINT kMsgConversionErrors = 57454;

// A function-local static, so it is built on first use; Init and the instance and process-value
// counters all serialize on this one lock.
std::mutex& translationLock() {
  static std::mutex lock;
  return lock;
}
int g_instances = 0;     // live Ky400TCPIPTranslation objects, under the lock
int g_processValue = 0;  // SetProcessValue's value, under the lock

// The setting's position in kKyCodePageSettings, found by pointer difference from the array's
// start; -1 when the code page has no setting.
int settingIndex(int iSetting) {
  const KyCodePageSetting* entry = KyFindCodePageSetting(iSetting);
  return entry ? static_cast<int>(entry - kKyCodePageSettings) : -1;
}

}  // namespace

Ky400Translation::~Ky400Translation() = default;

int Ky400Translation::Init(int iDataConversion, HWND hWnd, int iCodePage) {
  std::lock_guard guard(translationLock());
  m_iDataConversion = iDataConversion;
  m_hWnd = hWnd;
  m_iCodePage = iCodePage;
  // Every pair is reset first, so re-running Init with another code page keeps no tables from the
  // previous one; only the found setting's pair is loaded again.
  for (TablePair& pair : m_Tables)
    for (auto& table : pair) table.reset();
  const int index = settingIndex(iCodePage);
  m_iCurrent = index;
  if (index >= 0) {
    const KyCodePageSetting& entry = kKyCodePageSettings[index];
    m_Tables[index][0] = KyLoadGxtTable(entry.hostCcsid, entry.pcCcsid);
    m_Tables[index][1] = KyLoadGxtTable(entry.pcCcsid, entry.hostCcsid);
  }
  // Virtual, so the answer comes from the derived class; Ky400TCPIPTranslation always answers 1.
  return IsUsable();
}

const Ky400Translation::TablePair* Ky400Translation::current() const {
  // With no setting found (-1), both direction accessors return null.
  return m_iCurrent >= 0 ? &m_Tables[static_cast<size_t>(m_iCurrent)] : nullptr;
}

const KyGxtTable* Ky400Translation::HostToPc() const {
  const TablePair* pair = current();
  return pair ? (*pair)[0].get() : nullptr;
}

const KyGxtTable* Ky400Translation::PcToHost() const {
  const TablePair* pair = current();
  return pair ? (*pair)[1].get() : nullptr;
}

void Ky400Translation::reportSubstitutions(int iCount) {
  // The box shows only when something was substituted; the profile entry defaults to on.
  if (iCount > 0 && KyGetProfileBool("International Settings", "GXT Conversion Error Message", 1))
    KyShowMessageBox(KyFormatMessageId(kMsgConversionErrors));
}

// A single-byte table maps byte for byte and counts no substitution (its
// substitutes are ordinary entries): the fields of every remote call go
// this way, without the engine's walk.
void Ky400Translation::ToEbc(const char* pszText, char* pField, int iWidth) const {
  if (!pField || iWidth <= 0) return;
  // strnlen stops at the width, so the text needs no terminator within it. For example, "AB" into
  // width 5 gives 2 mapped bytes and 3 bytes of 0x40.
  const size_t length = pszText ? strnlen(pszText, static_cast<size_t>(iWidth)) : 0;
  const KyGxtTable* table = PcToHost();
  if (const uint8_t* map = table ? table->ByteMap() : nullptr) {
    for (size_t i = 0; i < length; ++i) pField[i] = static_cast<char>(map[static_cast<uint8_t>(pszText[i])]);
    std::memset(pField + length, 0x40, static_cast<size_t>(iWidth) - length);
    return;
  }
  // The engine gets the whole width and 0x40 as its fill.
  const KyGxtResult result = KyGxtConvert(table, reinterpret_cast<const uint8_t*>(pszText), length,
                                          reinterpret_cast<uint8_t*>(pField), iWidth, 0x40);
  reportSubstitutions(result.substitutions);
}

void Ky400Translation::FromEbc(const char* pField, char* pszText, int iLength) const {
  if (!pszText || iLength <= 0) return;
  if (!pField) {
    std::memset(pszText, 0, iLength);
    return;
  }
  const KyGxtTable* table = HostToPc();
  if (const uint8_t* map = table ? table->ByteMap() : nullptr) {
    // Exactly iLength bytes are mapped and no terminator is added, so the caller must supply one.
    for (int i = 0; i < iLength; ++i) pszText[i] = static_cast<char>(map[static_cast<uint8_t>(pField[i])]);
    return;
  }
  const KyGxtResult result = KyGxtConvert(table, reinterpret_cast<const uint8_t*>(pField), iLength,
                                          reinterpret_cast<uint8_t*>(pszText), iLength, 0);
  reportSubstitutions(result.substitutions);
}

Ky400TCPIPTranslation::Ky400TCPIPTranslation() {
  // The instance count shares the lock with Init, so counts and table loads never interleave.
  std::lock_guard guard(translationLock());
  ++g_instances;
}

Ky400TCPIPTranslation::~Ky400TCPIPTranslation() {
  std::lock_guard guard(translationLock());
  --g_instances;
}

void Ky400TCPIPTranslation::SetProcessValue(int iValue) {
  std::lock_guard guard(translationLock());
  g_processValue = iValue;
}

int Ky400TCPIPTranslation::InstanceCount() {
  std::lock_guard guard(translationLock());
  return g_instances;
}

int Ky400TCPIPTranslation::ProcessValue() {
  std::lock_guard guard(translationLock());
  return g_processValue;
}
