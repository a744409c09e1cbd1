// KyRemoteWinNTInfo.
#include "KyRemoteWinNTInfo.h"

#include "KyRecordKeys.h"

namespace {

using Key = KyRecordKey<KyRemoteWinNTInfo>;
// Protocol, OpSys and Program carry false, so the base keys write them. Unlike the base list, the
// four RPC keys are written here, along with their Windows defaults.
const std::vector<Key> winNTKeys = {
    Key::text("Protocol", &KyRemoteWinNTInfo::m_strProtocol, "RPC", false),
    Key::text("OpSys", &KyRemoteWinNTInfo::m_strOpSys, "WINNT", false),
    Key::text("Program", &KyRemoteWinNTInfo::m_strProgram, "ZUNT_NT_DISPATCHER", false),
    Key::flag("UseSecurity", &KyRemoteWinNTInfo::m_fUseSecurity, 0),
    Key::number("SecurityLevel", &KyRemoteWinNTInfo::m_iSecurityLevel, 1),
    Key::text("Environment", &KyRemoteWinNTInfo::m_strEnvironment, ""),
    Key::text("RpcProtocol", &KyRemoteWinNTInfo::m_strRpcProtocol, "ncacn_np"),
    Key::text("RpcEndPoint", &KyRemoteWinNTInfo::m_strRpcEndPoint, ""),
    Key::text("RpcOptions", &KyRemoteWinNTInfo::m_strRpcOptions, ""),
    Key::text("RpcBindDynamic", &KyRemoteWinNTInfo::m_strRpcBindDynamic, "False"),
};

}  // namespace

// The base keys are read first. These then give Protocol, OpSys, Program and the RPC keys their
// Windows defaults when missing.
KyRemoteWinNTInfo::KyRemoteWinNTInfo(const char* pszLocation) : KyRemoteInfo(pszLocation) {
  KyReadRecordKeys(*this, m_strSection, winNTKeys);
}

// The base writes System, Protocol, OpSys, Program, Path and Buffer Size. This list adds only its
// written keys, so no key is written twice.
void KyRemoteWinNTInfo::Write() {
  KyRemoteInfo::Write();
  KyWriteRecordKeys(*this, m_strSection, winNTKeys);
}
