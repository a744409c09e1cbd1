// The out-of-line part of KyValueSlot.h: binding, and the text forms.
#include "KyValueSlot.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The bit set of kinds a slot holds directly. For example, length 4 with storage 'l' gives only
// KySlotDirectLong, and length 8 with 'd' gives Double, Date and Time, because those last two
// accept any storage.
uint16_t directKinds(int length, char storage) {
  // Which kinds lie as they are, by storage, with the size each needs.
  struct Rule {
    uint16_t kind;
    const char* storages;  // null: any storage
    int size;
  };
  static constexpr Rule kRules[] = {
      {KySlotDirectByte, "b", 1},       {KySlotDirectLong, "il", 4}, {KySlotDirectLLong, "M", 8},
      {KySlotDirectSingle, "f", 4},     {KySlotDirectDouble, "d", 8}, {KySlotDirectDate, nullptr, 6},
      {KySlotDirectTime, nullptr, 6},   {KySlotDirectTimeStamp, nullptr, 16},
      {KySlotDirectText, "s", 1},
  };
  uint16_t kinds = 0;
  for (const Rule& rule : kRules)
    if (length >= rule.size && (!rule.storages || std::strchr(rule.storages, storage))) kinds |= rule.kind;
  return kinds;
}

}  // namespace

KyValueSlot KyValueSlot::Bound(BYTE* pValue, int length, char storage) {
  KyValueSlot slot;
  // A length below 1 leaves the slot without a buffer, and therefore with no direct kinds.
  slot.pValue = length >= 1 ? pValue : nullptr;
  slot.length = length;
  slot.storage = storage;
  // A storage of 0 also gets no direct kinds.
  slot.direct = slot.pValue && storage ? directKinds(length, storage) : 0;
  slot.numberSize = HCtlStorageSize('n', storage);
  slot.readNumber = HCtlNumberReaderOf(storage);
  slot.writeNumber = HCtlNumberWriterOf(storage);
  return slot;
}

std::string KySlotText(const BYTE* bytes, int length) {
  return std::string(reinterpret_cast<const char*>(bytes), KySlotTextLength(bytes, length));
}

void KyPutSlotText(BYTE* out, int length, const char* pszText, size_t textLength) {
  // The whole buffer is zeroed and at most length - 1 bytes are copied, so the text stays
  // terminated and is cut off when too long.
  std::memset(out, 0, static_cast<size_t>(length));
  std::memcpy(out, pszText, std::min(textLength, static_cast<size_t>(std::max(length - 1, 0))));
}

std::string KyNumberText(double number) {
  char text[64];
  // Fifteen significant digits; 0.1 gives "0.1", and 1e20 gives "1e+20".
  std::snprintf(text, sizeof text, "%.15g", number);
  return text;
}

void KyPutTypedText(const KyTypedValue& value, const std::string& text) {
  // Truncates to size - 1 and terminates; the caller must pass a size of at least 1.
  const size_t length = std::min(text.size(), static_cast<size_t>(value.size - 1));
  std::memcpy(value.data, text.data(), length);
  static_cast<char*>(value.data)[length] = '\0';
}

bool KyPutSlotNumber(const KyValueSlot& slot, BYTE* out, double number) {
  if (slot.IsText()) {
    const std::string text = KyNumberText(number);
    KyPutSlotText(out, slot.length, text.data(), text.size());
    return true;
  }
  // Refused when the slot is shorter than its storage's number size or has no writer.
  if (slot.length < slot.numberSize || !slot.writeNumber) return false;
  return slot.writeNumber(out, number) != 0;
}

double KySlotTextNumber(const BYTE* bytes, int length) {
  return std::strtod(KySlotText(bytes, length).c_str(), nullptr);
}

int64_t KySlotTextInteger(const BYTE* bytes, int length) {
  return std::strtoll(KySlotText(bytes, length).c_str(), nullptr, 10);
}

int KyReadSlotDecimal(const KyValueSlot& slot, const BYTE* bytes, const KyTypedValue& value) {
  // An empty target buffer takes nothing and gives 0.
  if (value.size < 1) return 0;
  // A text slot passes its text unchanged, while a number slot goes through a double and keeps at
  // most fifteen significant digits.
  KyPutTypedText(value, slot.IsText() ? KySlotText(bytes, slot.length) : KyNumberText(KySlotNumber(slot, bytes)));
  return 1;
}

bool KyWriteSlotDecimal(const KyValueSlot& slot, BYTE* out, const KyTypedValue& value) {
  const auto* text = static_cast<const char*>(value.data);
  // strnlen keeps the read within the buffer even without a terminator.
  const std::string decimal(text, strnlen(text, static_cast<size_t>(value.size)));
  if (slot.IsText()) {
    KyPutSlotText(out, slot.length, decimal.data(), decimal.size());
    return true;
  }
  // strtod reads only up to the first character it cannot take, so any digits after that are
  // dropped.
  return KyPutSlotNumber(slot, out, std::strtod(decimal.c_str(), nullptr));
}
