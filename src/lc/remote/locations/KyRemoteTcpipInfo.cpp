// KyRemoteTcpipInfo and KyRemoteUnixInfo.
#include "KyRemoteTcpipInfo.h"

#include <algorithm>
#include <cstring>

#include "KyProfile.h"
#include "KyRecordKeys.h"

// Built once, on the first call. Protocol is read only, and its default "TCPIP" replaces the base
// record's empty default when the key is missing.
const std::vector<KyRecordKey<KyRemoteTcpipInfo>>& KyRemoteTcpipInfo::recordKeys() {
  using Key = KyRecordKey<KyRemoteTcpipInfo>;
  static const std::vector<Key> keys = {
      Key::text("Protocol", &KyRemoteTcpipInfo::m_strProtocol, "TCPIP", false),
      Key::text("UserId", &KyRemoteTcpipInfo::m_strUserId, ""),
      Key::text("Password", &KyRemoteTcpipInfo::m_strPassword, ""),
  };
  return keys;
}

// The base constructor has already read the base keys. These are read into the same section
// afterwards.
KyRemoteTcpipInfo::KyRemoteTcpipInfo(const char* pszLocation) : KyRemoteInfo(pszLocation) {
  KyReadRecordKeys(*this, m_strSection, recordKeys());
}

// First come the base keys, including the name registration, then UserId and Password as currently
// stored.
void KyRemoteTcpipInfo::Write() {
  KyRemoteInfo::Write();
  KyWriteRecordKeys(*this, m_strSection, recordKeys());
}

// The table arguments are ignored, and the text is kept unchanged.
KyString KyRemoteTcpipInfo::EncodePassword(const char* pszText, BYTE*, int) { return KyString(pszText); }

KyString KyRemoteTcpipInfo::DecodePassword(const char* pszStored) { return KyString(pszStored); }

// Program, Path and OpSys get Unix defaults when missing. They are written back through the base
// keys, not this list.
KyRemoteUnixInfo::KyRemoteUnixInfo(const char* pszLocation) : KyRemoteTcpipInfo(pszLocation) {
  using Key = KyRecordKey<KyRemoteUnixInfo>;
  static const std::vector<Key> keys = {
      Key::text("Program", &KyRemoteUnixInfo::m_strProgram, "dispatch"),
      Key::text("Path", &KyRemoteUnixInfo::m_strPath, "/usr/zunt/bin/"),
      Key::text("OpSys", &KyRemoteUnixInfo::m_strOpSys, "HPUX"),
  };
  KyReadRecordKeys(*this, m_strSection, keys);
}

// A null pointer or a width of zero or less writes nothing. For example, "ab" into width 5 copies
// 2 bytes and adds no terminator or padding.
void KyRemoteUnixInfo::ToHost(const char* pszText, char* pField, int iWidth) const {
  if (!pszText || !pField || iWidth <= 0) return;
  std::memcpy(pField, pszText, std::min(std::strlen(pszText), static_cast<size_t>(iWidth)));
}
