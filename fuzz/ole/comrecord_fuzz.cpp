// The values of the call records a local server reads from its clients and
// a client from its server: any bytes are read or refused, every read stays
// within the record, and what was read is freed. What was read is written
// again and read back: that second read takes the written record whole and
// writes it again to the same bytes (the first read may normalise: a value
// sent by reference comes as the value). Interfaces are objects of a table
// that knows each by its id, so that they travel the same way back.
#include <internal/ole/comobject.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "../../platform/ole/comwire.h"
#include "../common/require.h"

namespace {

// An interface of the other side, known by its id.
class Remote final : public IDispatch {
 public:
  explicit Remote(uint32_t id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return win32::com::answerQuery(riid, ppv, {{&IID_IUnknown, this}, {&IID_IDispatch, this}});
  }
  KY_COM_REFCOUNT
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  uint32_t id() const { return id_; }

 private:
  win32::com::RefCount refs_;
  uint32_t id_;
};

// Ids of the other side: odd ones are known, even ones refused.
class Objects : public oleaut::wire::InterfaceTable {
 public:
  bool exportInterface(IUnknown* object, bool, uint32_t* id) override {
    *id = static_cast<Remote*>(static_cast<IDispatch*>(object))->id();
    return true;
  }
  bool importInterface(uint32_t id, bool, IUnknown** object) override {
    *object = nullptr;
    if (id % 2 == 0) return false;
    *object = new Remote(id);
    return true;
  }
};

// The value read again from what it was written as: the same bytes again.
void roundTrip(const VARIANT& value, Objects& objects) {
  oleaut::wire::Writer first;
  require(oleaut::wire::writeVariant(first, value, &objects));
  oleaut::wire::Reader in(first.bytes());
  VARIANT again;
  require(oleaut::wire::readVariant(in, &again, nullptr, &objects));
  require(in.left() == 0);
  require(again.vt == value.vt);
  oleaut::wire::Writer second;
  require(oleaut::wire::writeVariant(second, again, &objects));
  require(second.bytes() == first.bytes());
  VariantClear(&again);
}

bool sameText(BSTR a, BSTR b) {
  if (!a || !b) return a == b;
  return SysStringLen(a) == SysStringLen(b) && std::equal(a, a + SysStringLen(a), b);
}

void freeException(EXCEPINFO& exception) {
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Objects objects;
  oleaut::wire::Reader in(reinterpret_cast<const char*>(data), size);
  // A record is a run of values, then perhaps an exception.
  for (int i = 0; i < 16 && in.left(); ++i) {
    VARIANT value;
    VARTYPE sent = VT_EMPTY;
    if (!oleaut::wire::readVariant(in, &value, &sent, &objects)) break;
    require((sent & ~VT_BYREF) == value.vt || (sent & VT_TYPEMASK) == VT_VARIANT);
    roundTrip(value, objects);
    VariantClear(&value);
  }
  EXCEPINFO exception;
  if (oleaut::wire::readException(in, &exception)) {
    oleaut::wire::Writer out;
    oleaut::wire::writeException(out, exception);
    oleaut::wire::Reader back(out.bytes());
    EXCEPINFO again;
    require(oleaut::wire::readException(back, &again) && back.left() == 0);
    require(again.wCode == exception.wCode && again.scode == exception.scode &&
            again.dwHelpContext == exception.dwHelpContext && sameText(again.bstrSource, exception.bstrSource) &&
            sameText(again.bstrDescription, exception.bstrDescription) &&
            sameText(again.bstrHelpFile, exception.bstrHelpFile));
    freeException(again);
    freeException(exception);
  }
  return 0;
}
