// KyConversationList.
#include "KyConversationList.h"

#include "KyConversation.h"

// The node is named for the location and owns the conversation from here on.
KyConversationNode::KyConversationNode(const char* pszName, KyConversation* pConversation) : KyListNode(pszName) {
  SetCurrent(pConversation);
}

KyConversationNode::~KyConversationNode() { delete GetConversation(); }

// Storing the same pointer again deletes nothing, which would otherwise destroy the conversation
// just stored.
void KyConversationNode::Hold(KyConversation* pConversation) {
  KyConversation* pOld = GetConversation();
  SetCurrent(pConversation);
  if (pOld != pConversation) delete pOld;
}

// A name that is already listed keeps its node, and its older conversation is destroyed by Hold.
void KyConversationList::Push(const char* pszName, void* pConversation) {
  auto* pConv = static_cast<KyConversation*>(pConversation);
  if (KyListNode* pNode = FindNode(pszName, nullptr)) {
    static_cast<KyConversationNode*>(pNode)->Hold(pConv);
    return;
  }
  Add(new KyConversationNode(pszName, pConv));
}

// The index into "AUNJ#" matches the order of the default names. The loop stops at 5, so '\0'
// finds no index.
int KyConversationList::platformIndex(char cPlatform) {
  for (int i = 0; i < 5; ++i)
    if (cPlatform == kPlatforms[i]) return i;
  return -1;
}

const char* KyConversationList::GetDefaultLocation(char cPlatform) const {
  const int index = platformIndex(cPlatform);
  return index < 0 ? "" : static_cast<const char*>(m_DefaultLocations[static_cast<size_t>(index)]);
}

bool KyConversationList::SetDefaultLocation(char cPlatform, const char* pszLocation) {
  const int index = platformIndex(cPlatform);
  if (index < 0) return false;
  m_DefaultLocations[static_cast<size_t>(index)] = pszLocation ? pszLocation : "";
  return true;
}
