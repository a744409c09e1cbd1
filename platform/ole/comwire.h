// The records of calls between a client and a local server: little-endian
// numbers, texts as 16-bit units with a 32-bit count, and VARIANTs with
// everything they may hold (scalars, BSTRs, SAFEARRAYs, references to a
// value, interfaces). Interfaces travel as object ids of the server; the
// side that writes or reads them says how through an InterfaceTable.
// Every read is checked against the record's end: a record cut short,
// holding a type the layer has not got or an array of other elements than
// its VARIANT declares is refused, never trusted.
#pragma once

#include <oleauto.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oleaut::wire {

class Writer {
 public:
  Writer() = default;
  // Writes into the room of a buffer used before (its bytes are dropped);
  // take() gives the buffer back.
  explicit Writer(std::string&& buffer) : bytes_(std::move(buffer)) { bytes_.clear(); }
  std::string take() { return std::move(bytes_); }

  void u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void u64(uint64_t v);
  void raw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  void guid(const GUID& g) { raw(&g, sizeof g); }
  // A BSTR keeps the difference between null and empty.
  void text(BSTR text);
  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  // A 32-bit number written before at `at` changed; the bytes after `at`
  // (from an earlier size()) dropped.
  void patchU32(size_t at, uint32_t v);
  void truncate(size_t at) { bytes_.resize(at); }

 private:
  std::string bytes_;
};

class Reader {
 public:
  Reader(const char* data, size_t size) : p_(data), end_(data + size) {}
  explicit Reader(const std::string& bytes) : Reader(bytes.data(), bytes.size()) {}
  bool u8(uint8_t* v);
  bool u16(uint16_t* v);
  bool u32(uint32_t* v);
  bool u64(uint64_t* v);
  bool raw(void* data, size_t size);
  bool guid(GUID* g) { return raw(g, sizeof *g); }
  // A new BSTR (null for a null one); false when the record is short.
  bool text(BSTR* text);
  size_t left() const { return static_cast<size_t>(end_ - p_); }

 private:
  const char* p_;
  const char* end_;
};

// How interfaces cross: the writer turns an interface into an id (0 for a
// null interface; false when it cannot be sent), the reader an id into an
// interface it owns one reference of.
class InterfaceTable {
 public:
  virtual bool exportInterface(IUnknown* object, bool dispatch, uint32_t* id) = 0;
  virtual bool importInterface(uint32_t id, bool dispatch, IUnknown** object) = 0;

 protected:
  ~InterfaceTable() = default;
};

// A VARIANT. One passed by reference is written as its type with VT_BYREF
// and the value it refers to.
bool writeVariant(Writer& out, const VARIANT& value, InterfaceTable* interfaces);
// A VARIANT into `value` (VariantInit'ed by the caller) holding its own
// data. A value sent by reference comes as the value itself (for
// VT_VARIANT|VT_BYREF the VARIANT referred to); *sentType (may be null)
// tells the type as it was sent. False for a malformed record (nothing is
// left allocated then).
bool readVariant(Reader& in, VARIANT* value, VARTYPE* sentType, InterfaceTable* interfaces);

// An exception's texts and codes (its deferred fill-in has run before).
void writeException(Writer& out, const EXCEPINFO& info);
bool readException(Reader& in, EXCEPINFO* info);

}  // namespace oleaut::wire
