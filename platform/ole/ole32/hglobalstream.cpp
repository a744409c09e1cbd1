// IStream over a global memory block: the block grows as the stream is
// written past its end; the size of the stream is kept apart from the
// block's (which may be larger).
#include <objidl.h>
#include <windows.h>

#include <internal/ole/comobject.h>
#include <cstring>

namespace {

// A reference-counted stream that locks block_ for each read or write. Seek may put position_ past
// size_, and the next Write then grows the stream to cover the gap.
class GlobalStream final : public IStream {
 public:
  GlobalStream(HGLOBAL block, bool owns, ULONGLONG size) : block_(block), owns_(owns), size_(size) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // Answers with the same pointer for IUnknown, ISequentialStream and IStream.
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_ISequentialStream, this}, {&IID_IStream, this}});
  }
  KY_COM_REFCOUNT

  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // The bytes left after the position, capped at cb. With size_ 10, position_ 8 and cb 5, n is
    // 2. At or past the end n is 0 and the call still succeeds, which is how a reader sees the
    // end.
    const ULONGLONG n = position_ >= size_ ? 0 : std::min<ULONGLONG>(cb, size_ - position_);
    if (n) {
      const auto* data = static_cast<const BYTE*>(GlobalLock(block_));
      if (!data) return STG_E_READFAULT;
      std::memcpy(pv, data + position_, n);
      GlobalUnlock(block_);
    }
    position_ += n;
    if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // Grows the stream before copying when the write ends past size_. Any resize failure, running
    // out of memory included, is reported as STG_E_MEDIUMFULL and nothing is written.
    if (position_ + cb > size_ && FAILED(resize(position_ + cb))) return STG_E_MEDIUMFULL;
    if (cb) {
      auto* data = static_cast<BYTE*>(GlobalLock(block_));
      if (!data) return STG_E_WRITEFAULT;
      std::memcpy(data + position_, pv, cb);
      GlobalUnlock(block_);
    }
    position_ += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  // Moves only the position, never the size. A target past the end is allowed; a negative one is
  // refused without moving.
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(size_); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(target);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override { return resize(size.QuadPart); }
  // Copies through a 4096-byte buffer, so 10000 bytes go as 4096, 4096 and 1808. It stops early at
  // the end of this stream, and a failing target write returns its code without filling the
  // counts.
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                   ULARGE_INTEGER* pcbWritten) override {
    if (!target) return STG_E_INVALIDPOINTER;
    BYTE buffer[4096];
    ULONGLONG left = cb.QuadPart, read = 0, written = 0;
    while (left) {
      ULONG got = 0, put = 0;
      if (FAILED(Read(buffer, static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof buffer)), &got)) || !got) break;
      read += got;
      const HRESULT hr = target->Write(buffer, got, &put);
      written += put;
      if (FAILED(hr)) return hr;
      left -= got;
    }
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  // Fills only the type and the stream size; every other field, the name included, is left zero.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override {
    if (clone) *clone = nullptr;
    return E_NOTIMPL;
  }

  HGLOBAL block() const { return block_; }

 private:
  // Frees the block only when the stream was created to own it; otherwise the block stays the
  // caller's.
  ~GlobalStream() {
    if (owns_) GlobalFree(block_);
  }
  // Lengths above 0x7FFFFFFF are refused. The block grows to at least twice its current size, so a
  // 100-byte block asked for 150 becomes 200 bytes while size_ becomes 150. Shrinking changes only
  // size_ and keeps the block.
  HRESULT resize(ULONGLONG size) {
    if (size > 0x7FFFFFFF) return STG_E_MEDIUMFULL;
    if (size > GlobalSize(block_)) {
      HGLOBAL grown = GlobalReAlloc(block_, static_cast<SIZE_T>(std::max<ULONGLONG>(size, GlobalSize(block_) * 2)), GMEM_MOVEABLE);
      if (!grown) return E_OUTOFMEMORY;
      block_ = grown;
    }
    size_ = size;
    return S_OK;
  }

  win32::com::RefCount refs_;
  HGLOBAL block_;
  bool owns_;
  // The length of the stream's data, which can be less than GlobalSize(block_) after growth or
  // after a shrinking SetSize.
  ULONGLONG size_;
  ULONGLONG position_ = 0;
};

}  // namespace

// A given block's whole GlobalSize becomes the stream's size. With no block, an empty movable one
// is made and the stream starts at size 0.
extern "C" HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  ULONGLONG size = 0;
  if (hGlobal) {
    size = GlobalSize(hGlobal);
  } else if (!(hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0))) {
    return E_OUTOFMEMORY;
  }
  *ppstm = new GlobalStream(hGlobal, fDeleteOnRelease != FALSE, size);
  return S_OK;
}

// Returns the block only for streams made by CreateStreamOnHGlobal; any other stream answers
// E_INVALIDARG with a null block.
extern "C" HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
  if (!pstm || !phglobal) return E_INVALIDARG;
  // Only the layer's own streams have a block.
  IStream* stream = nullptr;
  if (FAILED(pstm->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)))) return E_INVALIDARG;
  auto* global = dynamic_cast<GlobalStream*>(stream);
  *phglobal = global ? global->block() : nullptr;
  // Drops the reference that the QueryInterface call added.
  stream->Release();
  return global ? S_OK : E_INVALIDARG;
}
