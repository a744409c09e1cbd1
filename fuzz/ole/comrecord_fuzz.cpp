// The values of the call records a local server reads from its clients and
// a client from its server: any bytes are read or refused, every read stays
// within the record, and what was read is freed. Interfaces are taken for
// the ids of a table that answers some of them.
#include <oleauto.h>

#include <cstdint>

#include "../../platform/ole/comwire.h"

namespace {

class Objects : public oleaut::wire::InterfaceTable {
 public:
  bool exportInterface(IUnknown*, bool, uint32_t*) override { return false; }
  bool importInterface(uint32_t id, bool, IUnknown** object) override {
    *object = nullptr;
    return id % 2 == 0;  // a null interface stands for a known one
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Objects objects;
  oleaut::wire::Reader in(reinterpret_cast<const char*>(data), size);
  // A record is a run of values, then perhaps an exception.
  for (int i = 0; i < 16 && in.left(); ++i) {
    VARIANT value;
    if (!oleaut::wire::readVariant(in, &value, nullptr, &objects)) break;
    oleaut::wire::Writer again;  // what was read can be written again
    oleaut::wire::writeVariant(again, value, nullptr);
    VariantClear(&value);
  }
  EXCEPINFO exception;
  if (oleaut::wire::readException(in, &exception)) {
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }
  return 0;
}
