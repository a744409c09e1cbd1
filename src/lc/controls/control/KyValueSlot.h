// KyValueSlot: a control value that lies as plain bytes in memory, in one
// of the control library's storages (a grid column in the grid's row
// buffer). It is bound once, when the place is known, and bound again when
// the place moves: where the bytes are, how many, the storage and that
// storage's number conversions. The field exchange then copies between a
// field and the bytes directly, with no window message, virtual call,
// allocation or text conversion per value (KyCtrlExchange.cpp); the value
// operations of a control that has a slot go through the same functions.
//
// Storage 's' is text: terminated, cut to the slot with its terminator,
// zeros after it; numbers in a text slot are read and written as their
// text. Dates, times and timestamps lie as their records.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "KyTypedValue.h"
#include "datatypes.h"

// The field kinds whose value lies in a slot as the field holds it, one bit
// each: a 1-byte unsigned in storage 'b', a 32-bit integer in 'i' or 'l', a
// 64-bit one in 'M', a float in 'f', a double in 'd' (each in a slot of at
// least its size), a date, time or timestamp record in a slot it fits, and
// text in a text slot. The field exchange copies such a value as its bytes
// (KyCtrl.h); the conversions give the same for every value of the kind.
enum KySlotDirect : uint16_t {
  KySlotDirectByte = 1u << 0,
  KySlotDirectLong = 1u << 1,
  KySlotDirectLLong = 1u << 2,
  KySlotDirectSingle = 1u << 3,
  KySlotDirectDouble = 1u << 4,
  KySlotDirectDate = 1u << 5,
  KySlotDirectTime = 1u << 6,
  KySlotDirectTimeStamp = 1u << 7,
  KySlotDirectText = 1u << 8,
};

struct KyValueSlot {
  BYTE* pValue = nullptr;  // null: nothing to exchange (unbound, no row buffer)
  int length = 0;          // bytes of the value
  char storage = 's';
  uint16_t direct = 0;     // KySlotDirect bits; none without bytes
  int numberSize = 0;      // bytes a number takes in the storage (0: none)
  HCtlNumberReader readNumber = nullptr;
  HCtlNumberWriter writeNumber = nullptr;

  // A slot over those bytes; a length below 1 leaves it without bytes.
  static KyValueSlot Bound(BYTE* pValue, int length, char storage);
  bool IsText() const { return storage == 's'; }
};

// The slot of a control whose value lies in no bytes of its own.
inline constexpr KyValueSlot kKyNoSlot{};

// Reads never take more than this of a text.
constexpr int kKySlotMostRead = 511;

// --- what the inline paths call for text slots and texts (KyValueSlot.cpp) ---
// The slot's text: up to its first zero, at most kKySlotMostRead bytes.
inline size_t KySlotTextLength(const BYTE* bytes, int length) {
  return strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::min(length, kKySlotMostRead)));
}
std::string KySlotText(const BYTE* bytes, int length);
// A text into the slot's bytes: cut to the slot with its terminator.
void KyPutSlotText(BYTE* out, int length, const char* pszText, size_t textLength);
// A number as the slot's text shows it ("%.15g").
std::string KyNumberText(double number);
// The text (terminated within size) into a typed text buffer of that size.
void KyPutTypedText(const KyTypedValue& value, const std::string& text);
// A number into a slot of text or number storage; false, the bytes
// untouched, when the storage cannot hold it.
bool KyPutSlotNumber(const KyValueSlot& slot, BYTE* out, double number);
double KySlotTextNumber(const BYTE* bytes, int length);
int64_t KySlotTextInteger(const BYTE* bytes, int length);
int KyReadSlotDecimal(const KyValueSlot& slot, const BYTE* bytes, const KyTypedValue& value);
bool KyWriteSlotDecimal(const KyValueSlot& slot, BYTE* out, const KyTypedValue& value);

// The slot's value as a double (a text slot is read as a number).
inline double KySlotNumber(const KyValueSlot& slot, const BYTE* bytes) {
  if (slot.IsText()) return KySlotTextNumber(bytes, slot.length);
  return slot.readNumber ? slot.readNumber(bytes) : 0.0;
}

// The slot's value as a 64-bit integer: an int64 storage as it lies, a
// text slot read as a number, any other storage through its double.
inline int64_t KySlotInteger(const KyValueSlot& slot, const BYTE* bytes) {
  if (slot.storage == 'M' && slot.length >= 8) {
    int64_t number;
    std::memcpy(&number, bytes, sizeof number);
    return number;
  }
  if (slot.IsText()) return KySlotTextInteger(bytes, slot.length);
  return static_cast<int64_t>(KySlotNumber(slot, bytes));
}

// A double into the slot; false, the bytes untouched, when refused.
inline bool KyPutSlotDouble(const KyValueSlot& slot, BYTE* out, double number) {
  if (!slot.IsText() && slot.length >= slot.numberSize && slot.writeNumber) return slot.writeNumber(out, number) != 0;
  return KyPutSlotNumber(slot, out, number);
}

inline bool KyPutSlotInteger(const KyValueSlot& slot, BYTE* out, int64_t number) {
  if (slot.storage == 'M' && slot.length >= 8) {
    std::memcpy(out, &number, sizeof number);
    for (int i = 8; i < slot.length; ++i) out[i] = 0;
    return true;
  }
  if (slot.IsText()) {
    const std::string text = std::to_string(number);
    KyPutSlotText(out, slot.length, text.data(), text.size());
    return true;
  }
  return KyPutSlotNumber(slot, out, static_cast<double>(number));
}

// A record of `size` bytes (a date, time or timestamp) out of the slot and
// into it: as many bytes as both have, zeros for the rest. The usual case
// (the slot holds the whole record) copies a constant size.
template <size_t Size>
inline void KyReadSlotRecord(const KyValueSlot& slot, const BYTE* bytes, void* out) {
  if (slot.length >= static_cast<int>(Size)) {
    std::memcpy(out, bytes, Size);
    return;
  }
  std::memset(out, 0, Size);
  std::memcpy(out, bytes, static_cast<size_t>(slot.length));
}
inline void KyReadSlotRecord(const KyValueSlot& slot, const BYTE* bytes, void* out, int size) {
  std::memset(out, 0, static_cast<size_t>(size));
  std::memcpy(out, bytes, static_cast<size_t>(std::min(slot.length, size)));
}
template <size_t Size>
inline void KyWriteSlotRecord(const KyValueSlot& slot, BYTE* out, const void* record) {
  if (slot.length >= static_cast<int>(Size)) {
    std::memcpy(out, record, Size);
    for (int i = static_cast<int>(Size); i < slot.length; ++i) out[i] = 0;
    return;
  }
  std::memcpy(out, record, static_cast<size_t>(slot.length));
}
inline void KyWriteSlotRecord(const KyValueSlot& slot, BYTE* out, const void* record, int size) {
  std::memset(out, 0, static_cast<size_t>(slot.length));
  std::memcpy(out, record, static_cast<size_t>(std::min(slot.length, size)));
}

// The bytes of the slot (`bytes`: the slot's own or a copy of them) into
// the caller's typed form: 1, or 0 when the form's buffer is too small.
inline int KyReadSlot(const KyValueSlot& slot, const BYTE* bytes, const KyTypedValue& value) {
  switch (value.kind) {
    case KyTypedKind::Double: {
      if (value.size < static_cast<int>(sizeof(double))) return 0;
      const double number = KySlotNumber(slot, bytes);
      std::memcpy(value.data, &number, sizeof number);
      return 1;
    }
    case KyTypedKind::LongLong: {
      if (value.size < static_cast<int>(sizeof(int64_t))) return 0;
      const int64_t number = KySlotInteger(slot, bytes);
      std::memcpy(value.data, &number, sizeof number);
      return 1;
    }
    case KyTypedKind::DecimalText: return KyReadSlotDecimal(slot, bytes, value);
    default:
      // Dates, times and timestamps lie in the slot as their records.
      KyReadSlotRecord(slot, bytes, value.data, value.size);
      return 1;
  }
}

// The caller's typed form into `out` (the slot's bytes or a scratch copy of
// the slot's length); false, `out` untouched, when refused.
inline bool KyWriteSlot(const KyValueSlot& slot, BYTE* out, const KyTypedValue& value) {
  switch (value.kind) {
    case KyTypedKind::Double: {
      if (value.size < static_cast<int>(sizeof(double))) return false;
      double number;
      std::memcpy(&number, value.data, sizeof number);
      return KyPutSlotDouble(slot, out, number);
    }
    case KyTypedKind::LongLong: {
      if (value.size < static_cast<int>(sizeof(int64_t))) return false;
      int64_t number;
      std::memcpy(&number, value.data, sizeof number);
      return KyPutSlotInteger(slot, out, number);
    }
    case KyTypedKind::DecimalText: return KyWriteSlotDecimal(slot, out, value);
    default: KyWriteSlotRecord(slot, out, value.data, value.size); return true;
  }
}
