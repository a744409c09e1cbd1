// KyRemoteInfo::Create: the platform records, built by letter and kept in
// the calling thread's remote-info list.
#include <memory>

#include "KyCallMgr.h"
#include "KyFncMessage.h"
#include "KyRemote400Info.h"
#include "KyRemoteTcpipInfo.h"
#include "KyRemoteVMInfo.h"
#include "KyRemoteWinNTInfo.h"

namespace {

// Shown when the list already holds a record of the location built for another letter.
constexpr UINT kMsgOtherOpSys = 0xE050;

// A letter outside the five gives null, which Create returns without touching the list.
std::unique_ptr<KyRemoteInfo> build(const char* pszLocation, char cPlatform) {
  switch (cPlatform) {
    case '#': return std::make_unique<KyRemoteCSharpInfo>(pszLocation);
    case 'A': return std::make_unique<KyRemote400Info>(pszLocation);
    case 'J': return std::make_unique<KyRemoteJavaInfo>(pszLocation);
    case 'N': return std::make_unique<KyRemoteWinNTInfo>(pszLocation);
    case 'U': return std::make_unique<KyRemoteUnixInfo>(pszLocation);
    default: return nullptr;
  }
}

}  // namespace

// A found record is returned even when the letters differ. For example, "Remote" built as 'A' and
// then asked for as 'N' still gives the AS/400 record, with the message box.
KyRemoteInfo* KyRemoteInfo::Create(const char* pszLocation, char cPlatform, int fRegister) {
  KyCallMgr* pCallMgr = KyCallMgr::GetCallMgr();
  if (!pCallMgr || !pszLocation) return nullptr;
  KyRemoteInfoList* pList = pCallMgr->GetRemoteInfoList();
  if (auto* pFound = static_cast<KyRemoteInfo*>(pList->Find(pszLocation))) {
    if (pFound->m_cCreatedAs != cPlatform) KyShowMessageBox(KyFormatMessageId(kMsgOtherOpSys));
    return pFound;
  }
  std::unique_ptr<KyRemoteInfo> pRecord = build(pszLocation, cPlatform);
  if (!pRecord) return nullptr;
  // This letter, not the OpSys text, is what a later request is compared with.
  pRecord->m_cCreatedAs = cPlatform;
  // A platform's default section holds every key once it has been used.
  if (IsPlatformDefault(pszLocation)) pRecord->Write();
  // The pointer is taken before release, because the list owns the record from then on.
  KyRemoteInfo* pInfo = pRecord.get();
  pList->Replace(pszLocation, pRecord.release());
  if (fRegister) AddLocationName(pszLocation);
  return pInfo;
}
