// KyConversationAPI: the members that reach the remote subsystem's records
// and the network provider (the others are in KyAppAPI.cpp).
#include "KyAppContext.h"
#include "KyCallMgr.h"
#include "KyConversation.h"
#include "KyProfile.h"
#include "KyPropertyAPI.h"
#include "KyRemote400Info.h"
#include "KyStaticAPI.h"

namespace {

using WNetGetUserAFn = DWORD(WINAPI*)(LPCSTR, LPSTR, LPDWORD);
// Room for the login name, terminator included.
constexpr DWORD kLoginNameRoom = 128;

}  // namespace

// The name is emptied first, so every failure leaves it empty. With a null device name
// WNetGetUserA gives the current default user name, and only NO_ERROR counts; a name longer than
// the room fails with 0.
int KyConversationAPI::GetLoginName(CString& name) {
  name.Empty();
  // The network provider's library is loaded for the call only.
  HMODULE module = LoadLibraryA("MPR.DLL");
  if (!module) return 0;
  auto getUser = reinterpret_cast<WNetGetUserAFn>(reinterpret_cast<void*>(GetProcAddress(module, "WNetGetUserA")));
  char text[kLoginNameRoom] = {};
  DWORD length = kLoginNameRoom;
  const bool ok = getUser && getUser(nullptr, text, &length) == NO_ERROR;
  FreeLibrary(module);
  if (!ok) return 0;
  name = text;
  return 1;
}

void KyConversationAPI::GetSystemName(CString& name) { KyPropertyAPI::GetValue(name, KyConversation::kAtomHostName, 0, 0); }

void KyConversationAPI::GetUserId(CString& user) { KyPropertyAPI::GetValue(user, KyConversation::kAtomUserId, 0, 0); }

// Without a call manager nothing changes, and a letter with no default is ignored.
void KyConversationAPI::SetDefault(CString& location, char cSystemType) {
  if (KyCallMgr* pCallMgr = KyCallMgr::GetCallMgr(FALSE))
    pCallMgr->GetConversationList()->SetDefaultLocation(cSystemType, location);
}

// The system must name a listed AS/400 record whose translation starts; otherwise it gives 0 and
// writes nothing. The password keeps the record's own remember setting, and both the stored
// password and the user id go to the record's profile section.
int KyConversationAPI::SetAS400Password(CString system, CString password, CString user) {
  KyCallMgr* pCallMgr = KyCallMgr::GetCallMgr(FALSE);
  auto* pInfo =
      pCallMgr ? dynamic_cast<KyRemote400Info*>(static_cast<KyRemoteInfo*>(pCallMgr->GetRemoteInfoList()->Find(system)))
               : nullptr;
  if (!pInfo || !pInfo->InitTranslation()) return 0;
  pInfo->SetPassword(password, pInfo->RemembersPassword(), 0);
  pInfo->m_strUserId = static_cast<const char*>(user);
  // The stored form, as the record keeps it.
  KyWriteProfileString(pInfo->GetSection(), "Password", pInfo->GetPassword(1, 0));
  KyWriteProfileString(pInfo->GetSection(), "UserId", user);
  return 1;
}
