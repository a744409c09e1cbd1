// The parameter arrays of a function started through COM, as a client in
// another process sends them: two values read from a call record of
// arbitrary bytes (arrays of any element type, dimensions and bounds, or no
// array at all) become the input and output arrays of the transaction
// stream (state and value texts in pairs) or of the automation stream (a
// value a field), which read them into fields of every kind and write the
// fields back.
//
// Nothing may read or write outside an array or confuse an element for
// another type; a field read is left in a known state; the arrays keep
// their type, dimensions and bounds, and are freed whole afterwards.
#include <oleauto.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "KyCOM_TXStream.h"
#include "KyOLEStream.h"
#include "../../bench/common/benchapp.h"
#include "../../platform/ole/comwire.h"
#include "../common/fieldkinds.h"
#include "../common/require.h"

namespace {

bool knownState(int state) { return state == 0 || state == 1 || state == 2 || state == 4 || state == 8; }

// An array's type, dimensions and bounds.
struct Shape {
  VARTYPE vt = VT_EMPTY;
  std::vector<LONG> bounds;
  explicit Shape(SAFEARRAY* array) {
    if (!array) return;
    SafeArrayGetVartype(array, &vt);
    for (UINT d = 1; d <= SafeArrayGetDim(array); ++d) {
      LONG lower = 0, upper = 0;
      SafeArrayGetLBound(array, d, &lower);
      SafeArrayGetUBound(array, d, &upper);
      bounds.push_back(lower);
      bounds.push_back(upper);
    }
  }
  bool operator==(const Shape&) const = default;
};

SAFEARRAY* arrayOf(const VARIANT& value) { return value.vt & VT_ARRAY ? value.parray : nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kybench::BenchApp app("com_txstream_fuzz", "[Message Box]\nAS400connection=False\n");
  if (size < 1 || size > 16 * 1024) return 0;
  const bool transaction = data[0] & 1;
  oleaut::wire::Reader in(reinterpret_cast<const char*>(data + 1), size - 1);
  VARIANT input, output;
  VariantInit(&output);
  if (!oleaut::wire::readVariant(in, &input, nullptr, nullptr)) return 0;
  if (!oleaut::wire::readVariant(in, &output, nullptr, nullptr)) VariantInit(&output);
  const Shape inputShape(arrayOf(input)), outputShape(arrayOf(output));
  {
    kyfuzz::EveryFieldKind kinds;
    auto& fields = kinds.all;
    std::unique_ptr<KyStream> stream;
    if (transaction)
      stream = std::make_unique<KyCOM_TXStream>(arrayOf(input), arrayOf(output));
    else
      stream = std::make_unique<KyOLEStream>(arrayOf(input), arrayOf(output));
    stream->BeginRead();
    for (KyRTType* field : fields) {
      KyStreamField f;
      f.pField = field;
      stream->Get(f);
      require(knownState(field->GetFieldState()));
    }
    stream->BeginWrite();
    const char classes[] = {'I', 'O', 'B', 'L'};
    int i = 0;
    for (KyRTType* field : fields) {
      KyStreamField f;
      f.pField = field;
      f.cVarClass = classes[i++ % 4];
      stream->Put(f);
    }
  }
  require(Shape(arrayOf(input)) == inputShape && Shape(arrayOf(output)) == outputShape);
  VariantClear(&input);
  VariantClear(&output);
  return 0;
}
