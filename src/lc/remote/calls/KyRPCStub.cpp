// KyRPCStub: the three procedures of the dispatcher's interface.
#include "KyRPCStub.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The interface descriptor the stub descriptor points at. Its first identifier and version are the
// interface the header names. The second pair fills the transfer-syntax field of
// RPC_CLIENT_INTERFACE. Every later field is left zero by aggregate initialization.
const RPC_CLIENT_INTERFACE kInterface = {
    sizeof(RPC_CLIENT_INTERFACE),
    {{0xc57c89c9, 0xd100, 0x4ccd, {0xa5, 0x60, 0x57, 0x47, 0x9f, 0xfb, 0xd0, 0x24}}, {7, 21}},
    {{0x8a885d04, 0x1ceb, 0x11c9, {0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60}}, {2, 0}},
};

// The stub descriptor hands these two wrappers to the NDR routines as its allocate and free pair,
// so anything those routines allocate comes from malloc and goes back through free.
void* allocate(size_t size) { return std::malloc(size); }
void release(void* p) { std::free(p); }
const MIDL_STUB_DESC kStubDesc = {&kInterface, allocate, release};

// Rounds n up to the next multiple of `to`, which must be a power of two for the mask to work;
// align(5, 4) is 8 and align(8, 4) stays 8.
size_t align(size_t n, size_t to) { return (n + to - 1) & ~(to - 1); }

// A simple value at its alignment; false past the buffer's end.
template <class T>
bool putValue(MIDL_STUB_MESSAGE& m, T value) {
  // The alignment is measured from BufferStart, not from the absolute address. With Buffer 3 bytes
  // in, a WORD lands at offsets 4-5 and Buffer moves to 6.
  const size_t at = align(static_cast<size_t>(m.Buffer - m.BufferStart), sizeof(T));
  // Nothing is written once an earlier step has failed, so the first failure stays in Status; the
  // bound check keeps the value inside BufferEnd.
  if (m.Status != RPC_S_OK || at + sizeof(T) > static_cast<size_t>(m.BufferEnd - m.BufferStart)) return false;
  std::memcpy(m.BufferStart + at, &value, sizeof(T));  // little-endian, the local representation
  m.Buffer = m.BufferStart + at + sizeof(T);
  return true;
}
template <class T>
bool getValue(MIDL_STUB_MESSAGE& m, T* value) {
  const size_t at = align(static_cast<size_t>(m.Buffer - m.BufferStart), sizeof(T));
  // Unlike putValue, this also refuses a message that has no buffer at all.
  if (m.Status != RPC_S_OK || !m.BufferStart || at + sizeof(T) > static_cast<size_t>(m.BufferEnd - m.BufferStart))
    return false;
  std::memcpy(value, m.BufferStart + at, sizeof(T));
  m.Buffer = m.BufferStart + at + sizeof(T);
  return true;
}

// A null string is marshalled as "", so the sizing pass and the marshalling pass always see the
// same text.
unsigned char* text(const char* psz) { return reinterpret_cast<unsigned char*>(const_cast<char*>(psz ? psz : "")); }

// Sends the marshalled request and takes the reply; false on failure
// (the status in the stub message).
bool exchange(const KyRPCEntries& rpc, MIDL_STUB_MESSAGE& m) {
  // A message whose marshalling already failed is never sent.
  if (m.Status != RPC_S_OK) return false;
  // m.Buffer marks the end of the marshalled data, which is what tells the send how much of the
  // buffer to transmit.
  rpc.NdrSendReceive(&m, m.Buffer);
  // The reply is converted only after a successful exchange, so a failed send keeps its own
  // status.
  if (m.Status == RPC_S_OK) rpc.NdrConvert(&m, nullptr);
  return m.Status == RPC_S_OK;
}

}  // namespace

// Each entry is looked up in its own module and the result is stored in its slot even when the
// lookup fails. A second Resolve therefore nulls an entry that is missing now. Optional entries
// can stay null without affecting the result.
std::string KyRPCEntries::Resolve(HMODULE hRuntime, HMODULE hNameService) {
  struct Entry {
    HMODULE module;
    const char* name;
    void** slot;
    bool required;
  } entries[] = {
      {hRuntime, "RpcBindingFree", (void**)&RpcBindingFree, true},
      {hNameService, "RpcNsBindingImportBeginA", (void**)&RpcNsBindingImportBeginA, true},
      {hNameService, "RpcNsBindingImportNext", (void**)&RpcNsBindingImportNext, true},
      {hNameService, "RpcNsBindingImportDone", (void**)&RpcNsBindingImportDone, true},
      {hRuntime, "RpcBindingToStringBindingA", (void**)&RpcBindingToStringBindingA, true},
      {hRuntime, "RpcStringBindingParseA", (void**)&RpcStringBindingParseA, true},
      {hRuntime, "RpcStringFreeA", (void**)&RpcStringFreeA, true},
      {hRuntime, "RpcBindingSetAuthInfoA", (void**)&RpcBindingSetAuthInfoA, true},
      {hRuntime, "RpcBindingFromStringBindingA", (void**)&RpcBindingFromStringBindingA, true},
      {hRuntime, "RpcStringBindingComposeA", (void**)&RpcStringBindingComposeA, true},
      {hRuntime, "RpcEpResolveBinding", (void**)&RpcEpResolveBinding, true},
      {hRuntime, "NdrClientInitializeNew", (void**)&NdrClientInitializeNew, true},
      {hRuntime, "NdrGetBuffer", (void**)&NdrGetBuffer, true},
      {hRuntime, "NdrSendReceive", (void**)&NdrSendReceive, true},
      {hRuntime, "NdrConvert", (void**)&NdrConvert, true},
      {hRuntime, "NdrClientContextUnmarshall", (void**)&NdrClientContextUnmarshall, true},
      {hRuntime, "NdrFreeBuffer", (void**)&NdrFreeBuffer, true},
      {hRuntime, "NDRCContextBinding", (void**)&NDRCContextBinding, true},
      {hRuntime, "NdrConformantStringBufferSize", (void**)&NdrConformantStringBufferSize, true},
      {hRuntime, "NdrConformantArrayBufferSize", (void**)&NdrConformantArrayBufferSize, true},
      {hRuntime, "NdrClientContextMarshall", (void**)&NdrClientContextMarshall, true},
      {hRuntime, "NdrConformantStringMarshall", (void**)&NdrConformantStringMarshall, true},
      {hRuntime, "NdrConformantArrayMarshall", (void**)&NdrConformantArrayMarshall, true},
      {hRuntime, "NdrConformantArrayUnmarshall", (void**)&NdrConformantArrayUnmarshall, true},
      {hRuntime, "NdrRpcSmClientAllocate", (void**)&NdrRpcSmClientAllocate, true},
      {hRuntime, "NdrRpcSmClientFree", (void**)&NdrRpcSmClientFree, true},
      {hRuntime, "RpcBindingSetOption", (void**)&RpcBindingSetOption, false},
      {hRuntime, "RpcSsDestroyClientContext", (void**)&RpcSsDestroyClientContext, false},
  };
  std::string missing;
  for (const Entry& e : entries) {
    *e.slot = reinterpret_cast<void*>(GetProcAddress(e.module, e.name));
    // The empty-check keeps the first missing required name; later misses do not overwrite it.
    if (!*e.slot && e.required && missing.empty()) missing = e.name;
  }
  return missing;
}

const RPC_CLIENT_INTERFACE& KyRPCStub::Interface() { return kInterface; }

// Two passes in the same order: the first adds up BufferLength from the version string, the code
// page and the program; the second marshals the same items into the buffer that NdrGetBuffer
// supplies.
NDR_CCONTEXT KyRPCStub::Open(const KyRPCEntries& rpc, RPC_BINDING_HANDLE hBinding, WORD wCodePage,
                             const char* pszProgram, RPC_STATUS* pStatus) {
  RPC_MESSAGE message;
  MIDL_STUB_MESSAGE m;
  rpc.NdrClientInitializeNew(&message, &m, &kStubDesc, 0);
  // The sizing routines add to BufferLength, so it must start from zero.
  m.BufferLength = 0;
  rpc.NdrConformantStringBufferSize(&m, text("721"), nullptr);
  // The WORD code page is 2-aligned and then adds 2 bytes; a running length of 15 becomes 16, then
  // 18.
  m.BufferLength = static_cast<unsigned int>(align(m.BufferLength, 2) + 2);
  rpc.NdrConformantStringBufferSize(&m, text(pszProgram), nullptr);
  NDR_CCONTEXT context = nullptr;
  // When no buffer is obtained, nothing is marshalled or sent and the status is reported as it
  // stands.
  if (rpc.NdrGetBuffer(&m, m.BufferLength, hBinding)) {
    rpc.NdrConformantStringMarshall(&m, text("721"), nullptr);
    // A failed put sets a status only if none was set before, so an earlier failure is not masked.
    if (!putValue<WORD>(m, wCodePage) && m.Status == RPC_S_OK) m.Status = RPC_X_BAD_STUB_DATA;
    rpc.NdrConformantStringMarshall(&m, text(pszProgram), nullptr);
    // The context handle is read only from a reply that arrived and converted cleanly.
    if (exchange(rpc, m)) rpc.NdrClientContextUnmarshall(&m, &context, hBinding);
    // Once a buffer was obtained, it is freed on every path.
    rpc.NdrFreeBuffer(&m);
  }
  *pStatus = m.Status;
  // Any failure yields a null context, even if the unmarshalling stored one.
  return m.Status == RPC_S_OK ? context : nullptr;
}

// Works on the caller's stub message: it reads the conformant array and then the status byte that
// follows it, and writes any failure into pStub->Status.
RPC_STATUS KyRPCStub::DecodeCallReply(const KyRPCEntries& rpc, MIDL_STUB_MESSAGE* pStub, DWORD dwLength, BYTE* pData,
                                      BYTE* pbStatus) {
  // Into a block of its own first: a reply cut short leaves the data alone.
  std::vector<BYTE> reply(dwLength ? dwLength : 1);
  // The unmarshaller is given a target that already points at the local block, so the data lands
  // there and not in pData.
  unsigned char* target = reply.data();
  // The expected count is set before the unmarshall, since the array routine takes its conformance
  // from MaxCount.
  pStub->MaxCount = dwLength;
  rpc.NdrConformantArrayUnmarshall(pStub, &target, nullptr, 0);
  BYTE status = 0;
  // The status byte follows the array at its own alignment; a reply too short to hold it counts as
  // bad stub data.
  if (pStub->Status == RPC_S_OK && !getValue<BYTE>(*pStub, &status)) pStub->Status = RPC_X_BAD_STUB_DATA;
  if (pStub->Status != RPC_S_OK) return pStub->Status;
  // pData changes only after both the array and the status byte were read.
  if (dwLength) std::memcpy(pData, reply.data(), dwLength);
  *pbStatus = status;
  return RPC_S_OK;
}

// The request is the context handle, the program string twice, the 32-bit length (4-aligned) and
// then the conformant array, sized and marshalled in that same order.
BYTE KyRPCStub::Call(const KyRPCEntries& rpc, NDR_CCONTEXT hContext, const char* pszProgram, DWORD dwLength,
                     BYTE* pData, RPC_STATUS* pStatus) {
  RPC_MESSAGE message;
  MIDL_STUB_MESSAGE m;
  rpc.NdrClientInitializeNew(&message, &m, &kStubDesc, 1);
  RPC_BINDING_HANDLE hBinding = rpc.NDRCContextBinding(hContext);
  // The context handle comes first at 20 bytes, so no alignment precedes it.
  m.BufferLength = 20;  // the context handle
  rpc.NdrConformantStringBufferSize(&m, text(pszProgram), nullptr);
  rpc.NdrConformantStringBufferSize(&m, text(pszProgram), nullptr);
  // The DWORD length is 4-aligned and then adds 4 bytes; a running length of 37 becomes 40, then
  // 44.
  m.BufferLength = static_cast<unsigned int>(align(m.BufferLength, 4) + 4);
  m.MaxCount = dwLength;
  rpc.NdrConformantArrayBufferSize(&m, pData, nullptr);
  BYTE status = 0;
  if (rpc.NdrGetBuffer(&m, m.BufferLength, hBinding)) {
    rpc.NdrClientContextMarshall(&m, hContext, 1);
    rpc.NdrConformantStringMarshall(&m, text(pszProgram), nullptr);
    rpc.NdrConformantStringMarshall(&m, text(pszProgram), nullptr);
    if (!putValue<DWORD>(m, dwLength) && m.Status == RPC_S_OK) m.Status = RPC_X_BAD_STUB_DATA;
    // The array marshaller takes its count from MaxCount, so it is set immediately before that
    // call.
    m.MaxCount = dwLength;
    rpc.NdrConformantArrayMarshall(&m, pData, nullptr);
    // DecodeCallReply works on m itself, so its failure ends up in m.Status, which is what
    // *pStatus reports; its return value adds nothing here.
    if (exchange(rpc, m)) DecodeCallReply(rpc, &m, dwLength, pData, &status);
    rpc.NdrFreeBuffer(&m);
  }
  *pStatus = m.Status;
  // A failed call returns 0, and pData keeps the request bytes.
  return m.Status == RPC_S_OK ? status : 0;
}

// The request is only the fixed 20-byte context, so no sizing pass precedes NdrGetBuffer.
RPC_STATUS KyRPCStub::Close(const KyRPCEntries& rpc, NDR_CCONTEXT* phContext) {
  RPC_MESSAGE message;
  MIDL_STUB_MESSAGE m;
  rpc.NdrClientInitializeNew(&message, &m, &kStubDesc, 2);
  RPC_BINDING_HANDLE hBinding = rpc.NDRCContextBinding(*phContext);
  if (rpc.NdrGetBuffer(&m, 20, hBinding)) {
    rpc.NdrClientContextMarshall(&m, *phContext, 1);
    // *phContext is rewritten only from a reply that came back cleanly; on any failure it keeps
    // its old value.
    if (exchange(rpc, m)) rpc.NdrClientContextUnmarshall(&m, phContext, hBinding);
    rpc.NdrFreeBuffer(&m);
  }
  return m.Status;
}
