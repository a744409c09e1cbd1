// KySerializablePiece: a large-object piece.
#include "KySerializableSegment.h"

#include <cstring>

#include "KyRPCStream.h"

// assign replaces the buffer with dwCapacity zero bytes and drops earlier content. The length is
// clipped so it never exceeds the new capacity.
void KySerializablePiece::SetCapacity(DWORD dwCapacity) {
  m_Buffer.assign(dwCapacity, 0);
  if (m_dwLength > dwCapacity) m_dwLength = dwCapacity;
}

// A size of 0 is accepted with a null pointer and just clears the length. A refused call leaves
// buffer and length as they were.
int KySerializablePiece::SetData(DWORD dwSize, const void* pBytes) {
  if (dwSize > GetCapacity() || (dwSize && !pBytes)) return 0;
  if (dwSize) std::memcpy(m_Buffer.data(), pBytes, dwSize);
  m_dwLength = dwSize;
  return 1;
}

// The totals accumulate over every piece until Reset. A failed write or read leaves them
// unchanged.
int KySerializablePiece::Serialize(KyRPCStream& stream, const char*) {
  if (stream.IsWriting()) {
    if (!stream.WritePiece(*this)) return 0;
    m_dwSent += m_dwLength;
    return 1;
  }
  if (!stream.ReadPiece(*this)) return 0;
  m_dwReceived += m_dwLength;
  return 1;
}
