// KyLobManager: the content of a large object, its state changes and the
// piece copy between states; KyLobManagerList.
#include "KyLobManager.h"

#include <climits>
#include <new>
#include <vector>

#include "KyAppContext.h"
#include "KyDBHandles.h"
#include "KyLobHandleTable.h"
#include "KySerializableSegment.h"

namespace {

constexpr LONG kDefaultPieceSize = 5000;

}  // namespace

// A context whose piece size is 0 or negative reads as 5000, as does a thread with no context; the
// setter below stores any value it is given, and does nothing when the thread has no context.
LONG KyGetLobPieceSize() {
  KyAppContext* pContext = KyAppContext::Current();
  return pContext && pContext->m_lPieceSize > 0 ? pContext->m_lPieceSize : kDefaultPieceSize;
}

void KySetLobPieceSize(LONG lSize) {
  if (KyAppContext* pContext = KyAppContext::Current()) pContext->m_lPieceSize = lSize;
}

// The number is ignored; the reference count starts at 1, which is the creator's reference.
KyLobManager::KyLobManager(LONG) {}

// The manager leaves the handle table before its state is released, so from then on Find no longer
// returns it for its handle.
KyLobManager::~KyLobManager() {
  KyLobHandleTable::Forget(this);
  Clear();
}

void KyLobManager::Release() {
  if (--m_wRefCount == 0) delete this;
}

// The new state's reference passes to the manager; a caller that shares a state must add its
// reference first (see ShareState).
void KyLobManager::install(KyLobState* pState) {
  if (m_pState) m_pState->Release();
  m_pState = pState;
}

void KyLobManager::Clear() { install(nullptr); }

LONGLONG KyLobManager::GetLength() const { return m_pState ? m_pState->GetLength() : 0; }

const char* KyLobManager::GetFileName() const {
  auto* pFile = dynamic_cast<KyLobStateFile*>(m_pState);
  return pFile ? static_cast<const char*>(pFile->GetFileName()) : nullptr;
}

// A null new state (a failed allocation) or a manager with no state gives 0. On failure the old
// state stays installed and the new one is released.
int KyLobManager::copyInto(KyLobState* pNew) {
  if (!pNew) return 0;
  if (!m_pState || !CopyContent(pNew, m_pState, 0)) {
    pNew->Release();  // a temporary file it made goes with it
    return 0;
  }
  install(pNew);
  return 1;
}

// A memory state answers 1 whatever length is asked. Otherwise the length must fit a LONG, because
// the memory capacity is a LONG: 3,000,000,000 gives 0.
int KyLobManager::MakeMemory(LONGLONG lLength) {
  if (m_pState && m_pState->GetCode() == KyLobState::Memory) return 1;
  if (lLength < 0 || lLength > LONG_MAX) return 0;
  return copyInto(new (std::nothrow) KyLobStateMemory(static_cast<LONG>(lLength), nullptr));
}

BYTE* KyLobManager::GetData() {
  if (!m_pState) return nullptr;
  if (m_pState->GetCode() != KyLobState::Memory) {
    // A column's or a peer's length is only known once read: through a file.
    const int code = m_pState->GetCode();
    // Database and network states report length 0 (they use the base GetLength), so a memory state
    // made directly would have capacity 0 and refuse every nonzero piece; the temporary file gives
    // the real length first.
    if ((code == KyLobState::Database || code == KyLobState::Network) && !SetFile(nullptr)) return nullptr;
    if (!MakeMemory(GetLength())) return nullptr;
  }
  // Only a memory state reaches this cast: either it was one already or MakeMemory installed one.
  return static_cast<KyLobStateMemory*>(m_pState)->GetData();
}

void KyLobManager::SetData(LONG lSize, const void* pBytes) {
  // A failed allocation installs null, so the manager is left with no state, just as for a size of
  // 0.
  install(lSize > 0 ? new (std::nothrow) KyLobStateMemory(lSize, pBytes) : nullptr);
}

void KyLobManager::AttachFile(const char* pszName) {
  auto* pFile = dynamic_cast<KyLobStateFile*>(m_pState);
  if (pFile && pszName && *pszName && pFile->IsSameFile(pszName)) return;
  // A null or empty name always installs a fresh file state, even over a file state, and the old
  // content is released without being copied.
  install(new (std::nothrow) KyLobStateFile(pszName));
}

int KyLobManager::SetFile(const char* pszName) {
  if (auto* pFile = dynamic_cast<KyLobStateFile*>(m_pState)) {
    // Another spelling of the same file must not truncate it first.
    if (!pszName || !*pszName || pFile->IsSameFile(pszName)) return 1;
  }
  return copyInto(new (std::nothrow) KyLobStateFile(pszName));
}

void KyLobManager::AttachDB(KyDBStmtHandle* pStatement, WORD wColumn, WORD wColumnType) {
  install(new (std::nothrow) KyLobStateDB(pStatement, wColumn, wColumnType));
}

// A match needs the same statement and the same column; a different column type still counts as
// the same column.
int KyLobManager::PutToDB(KyDBStmtHandle* pStatement, WORD wColumn, WORD wColumnType) {
  if (auto* pDB = dynamic_cast<KyLobStateDB*>(m_pState)) {
    if (pDB->GetStatement() == pStatement && pDB->GetColumn() == wColumn) return 1;
  }
  if (!m_pState) return 0;
  KyLobState* pTarget = new (std::nothrow) KyLobStateDB(pStatement, wColumn, wColumnType);
  if (!pTarget) return 0;
  // The target lives only for the copy, so the manager's own state is never replaced.
  const int ok = CopyContent(pTarget, m_pState, 0);
  pTarget->Release();
  return ok;
}

void KyLobManager::AttachNetwork(void* pConversation) {
  install(new (std::nothrow) KyLobStateNetwork(pConversation));
}

int KyLobManager::PutToNetwork(void* pConversation) {
  if (auto* pNetwork = dynamic_cast<KyLobStateNetwork*>(m_pState)) {
    if (pNetwork->GetConversation() == pConversation) return 1;
  }
  if (!m_pState) return 0;
  KyLobState* pTarget = new (std::nothrow) KyLobStateNetwork(pConversation);
  if (!pTarget) return 0;
  const int ok = CopyContent(pTarget, m_pState, 0);
  pTarget->Release();
  return ok;
}

// A null other, or an other with no state, leaves this manager with no state; the result is still
// 1.
int KyLobManager::ShareState(KyLobManager* pOther) {
  KyLobState* pState = pOther ? pOther->m_pState : nullptr;
  if (pState) pState->AddRef();  // before the release: it may be this one's own
  install(pState);
  return 1;
}

int KyLobManager::TakeState(KyLobManager* pOther) {
  if (!pOther || pOther == this) return 1;
  // The reference moves with the pointer, so the count stays the same.
  install(pOther->m_pState);
  pOther->m_pState = nullptr;
  return 1;
}

// Example with a piece size of 5000: content of 12000 bytes goes as 5000, 5000 and 2000 (the
// last); 10000 bytes goes as 5000, 5000 and 0 (the last).
int KyLobManager::CopyContent(KyLobState* pTarget, KyLobState* pSource, LONG lPieceSize) {
  if (!pTarget || !pSource) return 0;
  if (lPieceSize <= 0) lPieceSize = KyGetLobPieceSize();
  std::vector<char> buffer;
  try {
    buffer.resize(static_cast<size_t>(lPieceSize));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!pTarget->BeginPut(lPieceSize)) return 0;
  LONGLONG offset = 0;
  LONG got = 0;
  int ok = 0;
  do {
    got = 0;
    ok = pSource->GetPiece(buffer.data(), lPieceSize, &got, offset);
    // A failed read stops the copy with 0, and the target gets no last piece.
    if (!ok) break;
    ok = pTarget->PutPiece(buffer.data(), got, offset, got < lPieceSize);
    offset += got;
  } while (ok && got == lPieceSize);
  return ok;
}

int KyLobManager::ReadPiece(KySerializablePiece& piece) {
  if (!m_pState) return 0;
  std::vector<BYTE> bytes(piece.GetCapacity());
  LONG got = 0;
  // The buffer has the piece's capacity; a short read tells the built-in that the transfer is
  // over.
  if (!m_pState->GetPiece(bytes.data(), static_cast<LONG>(bytes.size()), &got, piece.GetSent())) return 0;
  return piece.SetData(static_cast<DWORD>(got), bytes.data());
}

// m_dwRemote is cleared first, even when the piece is then refused.
int KyLobManager::WritePiece(KySerializablePiece& piece) {
  m_dwRemote = 0;
  if (!m_pState) return 0;
  const DWORD length = piece.GetLength();
  // The received total already counts this piece.
  const LONGLONG offset = static_cast<LONGLONG>(piece.GetReceived()) - length;
  if (offset == 0 && !m_pState->BeginPut(0)) return 0;
  return m_pState->PutPiece(piece.GetBytes(), static_cast<LONG>(length), offset, length < piece.GetCapacity());
}

KyLobManagerNode::KyLobManagerNode(const char* pszName, KyLobManager* pManager) : KyListNode(pszName) {
  if (pManager) pManager->AddRef();
  SetCurrent(pManager);
}

KyLobManagerNode::~KyLobManagerNode() {
  if (KyLobManager* pManager = GetManager()) pManager->Release();
}

void KyLobManagerList::Push(const char* pszName, KyLobManager* pManager) {
  // A null name is stored as "", so PushUnnamed and a null name both reach TakeUnnamed.
  Add(new KyLobManagerNode(pszName ? pszName : "", pManager));
}

KyLobManager* KyLobManagerList::TakeUnnamed() {
  for (KyListNode* pNode = GetHead(); pNode; pNode = pNode->GetNext()) {
    if (!pNode->GetName()->IsEmpty()) continue;
    auto* pManager = static_cast<KyLobManager*>(pNode->GetCurrent());
    // The caller's reference is taken before the node is removed, so the node's destructor cannot
    // drop the last reference.
    if (pManager) pManager->AddRef();
    RemoveExact("");  // the node's reference goes with it
    return pManager;
  }
  return nullptr;
}
