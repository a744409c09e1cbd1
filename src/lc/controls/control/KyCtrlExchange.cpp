// The field exchange of KyCtrl: values move between a field and its control
// by access mode (1 read, 2 and 12 show, 4 add an entry, 5 remove one, 3
// prepare a grid cell), through the value-pair table when the control has
// one, and keep the field's state when the user did not change the value.
//
// A control that cannot be read at all (a grid cell editor without a row
// buffer) answers a negative number: the field keeps its value and state,
// and the exchange answers 0.
//
// A value the control gives that the field cannot hold (300 for a byte, a
// double beyond a long's range, a text that is no decimal number) is
// refused: the field keeps its value and state, and the exchange answers 0.
#include <afxwin.h>

#include <mscrt.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "KyAppContext.h"
#include "KyBlobFld.h"
#include "KyCtrl.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyLocale.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"
#include "KyValueSlot.h"
#include "KyVariantFld.h"
#include "listcontrol.h"

namespace {

constexpr int kRead = 1, kShow = 2, kPrepareCell = 3, kAddEntry = 4, kRemoveEntry = 5, kShowAgain = 12;
constexpr int kDecimalBuffer = 513;

// Integral fields travel as doubles: cut toward zero, refused outside the
// field's range (and NaN).
template <class T>
struct IntegralTraits {
  using Typed = double;
  static constexpr KyTypedKind kind = KyTypedKind::Double;
  static Typed toTyped(T value) { return static_cast<double>(value); }
  static bool fromTyped(Typed typed, T& value) {
    if (std::isnan(typed)) return false;
    const double cut = std::trunc(typed);
    if (cut < static_cast<double>(std::numeric_limits<T>::min()) ||
        cut > static_cast<double>(std::numeric_limits<T>::max()))
      return false;
    value = static_cast<T>(cut);
    return true;
  }
};

struct SingleTraits {
  using Typed = double;
  static constexpr KyTypedKind kind = KyTypedKind::Double;
  static Typed toTyped(float value) { return value; }
  static bool fromTyped(Typed typed, float& value) {
    if (std::isfinite(typed) && std::fabs(typed) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(typed);
    return true;
  }
};

// Values whose typed form is their own representation.
template <class T, KyTypedKind Kind>
struct SameTraits {
  using Typed = T;
  static constexpr KyTypedKind kind = Kind;
  static Typed toTyped(const T& value) { return value; }
  static bool fromTyped(const Typed& typed, T& value) {
    value = typed;
    return true;
  }
};

KyLocale* threadLocale() {
  KyAppContext* pContext = KyAppContext::Current();
  return pContext ? pContext->GetLocale() : nullptr;
}

void trimBoth(KyCharFld& field) {
  field.TrimLeft();
  field.TrimRight();
}

// What the framework's trims take off: isspace of the "C" locale.
bool isTrimmed(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// The control's slot when it has bytes to exchange; null: through the
// value operations.
const KyValueSlot* boundSlot(const KyValueSlot* pSlot) { return pSlot && pSlot->pValue ? pSlot : nullptr; }

// The typed value straight from and into the slot's bytes: what the value
// operations of a control with that slot answer, without the call.
template <KyTypedKind Kind, class Typed>
int readSlotTyped(const KyValueSlot& slot, Typed& typed) {
  if constexpr (Kind == KyTypedKind::Double) {
    typed = KySlotNumber(slot, slot.pValue);
  } else if constexpr (Kind == KyTypedKind::LongLong) {
    typed = KySlotInteger(slot, slot.pValue);
  } else {
    KyReadSlotRecord<sizeof(Typed)>(slot, slot.pValue, &typed);
  }
  return 1;
}

template <KyTypedKind Kind, class Typed>
int writeSlotTyped(const KyValueSlot& slot, const Typed& typed) {
  if constexpr (Kind == KyTypedKind::Double) {
    return KyPutSlotDouble(slot, slot.pValue, typed) ? 1 : 0;
  } else if constexpr (Kind == KyTypedKind::LongLong) {
    return KyPutSlotInteger(slot, slot.pValue, typed) ? 1 : 0;
  } else {
    KyWriteSlotRecord<sizeof(Typed)>(slot, slot.pValue, &typed);
    return 1;
  }
}

// Text passes over 8 bytes at a time (the bytes of a word in memory order).
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;

uint64_t loadWord(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of the first zero byte of a word is the lowest one set
// (bits above it may be set too).
uint64_t zeroBytes(uint64_t word) { return (word - kOnes) & ~word & kHighs; }

// How many bytes of `text` (at most `most`) are not zero and equal the
// bytes of `other`, which can be read at `room` bytes.
size_t equalPrefix(const char* text, const char* other, size_t most, size_t room) {
  size_t at = 0;
  for (; at + 8 <= most && at + 8 <= room; at += 8) {
    const uint64_t word = loadWord(text + at);
    if (const uint64_t stop = (word ^ loadWord(other + at)) | zeroBytes(word))
      return at + static_cast<size_t>(std::countr_zero(stop)) / 8;
  }
  while (at < most && text[at] != '\0' && text[at] == other[at]) ++at;
  return at;
}

// The length of `text` from `at` on, at most `most`.
size_t textEnd(const char* text, size_t at, size_t most) {
  for (; at + 8 <= most; at += 8)
    if (const uint64_t zero = zeroBytes(loadWord(text + at))) return at + static_cast<size_t>(std::countr_zero(zero)) / 8;
  while (at < most && text[at] != '\0') ++at;
  return at;
}

// The sizes the slot's direct kinds are bound with (KyValueSlot.cpp).
static_assert(sizeof(tagODBCDATE) == 6 && sizeof(tagODBCTIME) == 6 && sizeof(tagODBCTIMESTAMP) == 16);

}  // namespace

// --- value pairs ------------------------------------------------------------------

bool KyCtrl::displayTextOf(KyRTType& field, KyString& display) {
  const CString text = field.strGetText();
  for (const ValuePair& pair : m_ValuePairs) {
    const int compared = iKyCompString(text, pair.value.GetString());
    if (CollateFieldStates(field, pair.value, compared) == 0) {
      display = pair.display.GetString();
      return true;
    }
  }
  display = "";
  return false;
}

void KyCtrl::valueOfDisplay(KyRTType& field, const char* pszDisplay, bool fTypedText) {
  if (fTypedText && m_iKind == KindComboBox && m_hWnd && SendMessageA(m_hWnd, KYM_LISTGETCURRENT, 0, 0) == -1) {
    field.PutText(pszDisplay);
    return;
  }
  for (const ValuePair& pair : m_ValuePairs) {
    if (_stricmp(pair.display.GetString(), pszDisplay) == 0) {
      field.PutText(pair.value.GetString());
      return;
    }
  }
  // A radio button whose text names no pair is not the one chosen.
  if (m_iKind != KindRadioButton) field.PutText("");
}

bool KyCtrl::readThroughPairs(KyRTType& field, bool fTypedText) {
  KyCharFld text;
  if (GetTextValue(text) == 0) return false;
  m_pPairField = &field;
  valueOfDisplay(field, text.GetString(), fTypedText);
  m_pPairField = nullptr;
  return true;
}

int KyCtrl::showThroughPairs(int iAccMode, KyRTType& field) {
  m_pPairField = &field;
  KyString display;
  const bool found = displayTextOf(field, display);
  if (iAccMode == kAddEntry) {
    if (!found) {
      // The value becomes a pair of its own, shown as its own text.
      display = field.strGetText();
      if (static_cast<int>(m_ValuePairs.size()) < kMaxValuePairs)
        m_ValuePairs.push_back(ValuePair{KyCharFld(display.GetString()), KyCharFld(display.GetString())});
    }
    KyCharFld entry(display.GetString());
    AddTextEntry(entry);
  } else if (iAccMode == kRemoveEntry) {
    KyCharFld entry(display.GetString());
    RemoveTextEntry(entry);
  } else {
    if (!found && m_iKind == KindComboBox) display = field.strGetText();
    SetTextValue(display.GetString());
  }
  m_pPairField = nullptr;
  return 1;
}

// --- the typed fields ---------------------------------------------------------------

template <class Traits, class Field>
int KyCtrl::exchangeTyped(int iAccMode, Field& field) {
  using Typed = typename Traits::Typed;
  const bool pairs = !m_ValuePairs.empty();
  const KyValueSlot* slot = pairs ? nullptr : boundSlot(m_pValueSlot);
  // A field holding a value reads a slot without the state steps below:
  // with state 0 they leave the field as the new value sets it. (A slot
  // holding the value as it lies was read inline: exchangeDirect.)
  if (slot && iAccMode == kRead && field.GetFieldState() == KyStateValue) {
    Typed typed{};
    readSlotTyped<Traits::kind>(*slot, typed);
    auto value = field.GetValue();
    if (!Traits::fromTyped(typed, value)) return 0;
    field.SetValue(value);
    return 1;
  }
  const auto saved = field.GetValue();
  const short savedState = static_cast<short>(field.GetFieldState());
  switch (iAccMode) {
    case kRead: {
      int result = 1;
      if (!KeepsState()) field.SetFieldState(KyStateValue);
      if (!pairs) {
        Typed typed{};
        const KyTypedValue value{Traits::kind, &typed, static_cast<int>(sizeof typed)};
        result = slot ? readSlotTyped<Traits::kind>(*slot, typed) : GetTypedValue(value);
        if (result < 0) {
          field.SetFieldState(savedState);
          return 0;
        }
        if (result == 0) {
          field.SetEmpty();
        } else {
          auto value = saved;
          if (!Traits::fromTyped(typed, value)) {
            field.SetValue(saved);
            field.SetFieldState(savedState);
            return 0;
          }
          field.SetValue(value);
          field.SetFieldState(KyStateValue);
        }
      } else if (!readThroughPairs(field, true)) {
        field.SetEmpty();
      }
      if (field.GetValue() == saved) field.SetFieldState(savedState);
      return result;
    }
    case kShow:
    case kShowAgain: {
      if (pairs) return showThroughPairs(kShow, field);
      Typed typed = Traits::toTyped(field.GetValue());
      const KyTypedValue value{Traits::kind, &typed, static_cast<int>(sizeof typed)};
      if (slot) return writeSlotTyped<Traits::kind>(*slot, typed);
      return SetTypedValue(value);
    }
    case kAddEntry:
    case kRemoveEntry: {
      if (pairs) return showThroughPairs(iAccMode, field);
      Typed typed = Traits::toTyped(field.GetValue());
      const KyTypedValue value{Traits::kind, &typed, static_cast<int>(sizeof typed)};
      return iAccMode == kAddEntry ? AddTypedEntry(value) : RemoveTypedEntry(value);
    }
    default:
      return 1;
  }
}

int KyCtrl::exchangeField(int iAccMode, KyByteFld& field) { return exchangeTyped<IntegralTraits<BYTE>>(iAccMode, field); }
int KyCtrl::exchangeField(int iAccMode, KyLongFld& field) { return exchangeTyped<IntegralTraits<LONG>>(iAccMode, field); }
int KyCtrl::exchangeField(int iAccMode, KySglFld& field) { return exchangeTyped<SingleTraits>(iAccMode, field); }
int KyCtrl::exchangeField(int iAccMode, KyLdblFld& field) {
  return exchangeTyped<SameTraits<double, KyTypedKind::Double>>(iAccMode, field);
}
int KyCtrl::exchangeField(int iAccMode, KyLLongFld& field) {
  return exchangeTyped<SameTraits<__int64, KyTypedKind::LongLong>>(iAccMode, field);
}
int KyCtrl::exchangeField(int iAccMode, KyDateFld& field) {
  return exchangeTyped<SameTraits<tagODBCDATE, KyTypedKind::Date>>(iAccMode, field);
}
int KyCtrl::exchangeField(int iAccMode, KyTimeFld& field) {
  return exchangeTyped<SameTraits<tagODBCTIME, KyTypedKind::Time>>(iAccMode, field);
}
int KyCtrl::exchangeField(int iAccMode, KyTimeStampFld& field) {
  return exchangeTyped<SameTraits<tagODBCTIMESTAMP, KyTypedKind::TimeStamp>>(iAccMode, field);
}

// Integer and double exchanges prepare a grid cell editor's picture.
int KyCtrl::exchangeField(int iAccMode, KyIntFld& field) {
  if (iAccMode == kPrepareCell) {
    if (IsGridCell()) ApplyColumnPicture();
    return 1;
  }
  return exchangeTyped<IntegralTraits<SHORT>>(iAccMode, field);
}

int KyCtrl::exchangeField(int iAccMode, KyDblFld& field) {
  if (iAccMode == kPrepareCell) {
    if (IsGridCell()) ApplyColumnPicture();
    return 1;
  }
  return exchangeTyped<SameTraits<double, KyTypedKind::Double>>(iAccMode, field);
}

// --- fixed decimals ----------------------------------------------------------------

int KyCtrl::exchangeDecimal(int iAccMode, KyFixedDecFld& field) {
  if (iAccMode != kRead && iAccMode != kShow && iAccMode != kAddEntry) return 1;
  const bool pairs = !m_ValuePairs.empty();
  const bool nativeSpin = m_iKind == KindSpinField && m_pNative;
  if (iAccMode != kRead) {
    if (pairs) return showThroughPairs(iAccMode, field);
    if (nativeSpin) {
      double typed = std::atof(field.strGetText());
      return SetTypedValue(KyTypedValue{KyTypedKind::Double, &typed, static_cast<int>(sizeof typed)});
    }
    CString text = field.strGetText();
    if (KyLocale* pLocale = threadLocale()) pLocale->ToIntlNumber(text);
    char buffer[kDecimalBuffer] = {};
    std::strncpy(buffer, text, sizeof buffer - 1);
    const KyTypedValue value{KyTypedKind::DecimalText, buffer, kDecimalBuffer};
    return iAccMode == kShow ? SetTypedValue(value) : AddTypedEntry(value);
  }

  const KyFixedDecImpl saved = field.GetValue();
  const short savedState = static_cast<short>(field.GetFieldState());
  int result = 1;
  if (!KeepsState()) field.SetFieldState(KyStateValue);
  if (pairs) {
    if (!readThroughPairs(field, false)) field.SetEmpty();
  } else {
    char buffer[kDecimalBuffer] = {};
    if (nativeSpin) {
      double typed = 0;
      result = GetTypedValue(KyTypedValue{KyTypedKind::Double, &typed, static_cast<int>(sizeof typed)});
      // Every digit a double holds, so that a value read back is the value shown.
      std::snprintf(buffer, sizeof buffer, "%.15g", typed);
    } else {
      result = GetTypedValue(KyTypedValue{KyTypedKind::DecimalText, buffer, kDecimalBuffer});
      if (result < 0) {
        field.SetFieldState(savedState);
        return 0;
      }
      buffer[kDecimalBuffer - 1] = '\0';
      if (KyLocale* pLocale = threadLocale()) pLocale->FromIntlNumber(buffer);
    }
    const bool blank = std::strspn(buffer, " ") == std::strlen(buffer);
    if (result == 0 || blank) {
      field.SetEmpty();
    } else {
      KyFixedDecImpl value(buffer);
      if (value.Number().state != 0) {
        field.SetValue(saved);
        field.SetFieldState(savedState);
        return 0;
      }
      field.SetValue(value);
      field.SetFieldState(KyStateValue);
    }
  }
  if (field.GetValue() == saved) field.SetFieldState(savedState);
  return result;
}

int KyCtrl::DDX(int iAccMode, KyFixedDecFld& field) { return exchangeDecimal(iAccMode, field); }

// --- text ---------------------------------------------------------------------------

// The same steps as the exchange through GetTextValue and SetTextValue
// below, on the slot's bytes: the text read is the field's text trimmed,
// and the field keeps its state when that equals the text it had (compared
// as C texts). A field whose maximum would cut the untrimmed text first
// goes the long way, where the cut comes before the trim.
//
// The field's text is compared in place and replaced only when it
// differs, in its own block when that has room. The text is measured and
// compared in one pass; the usual read (a field in state 0, a text within
// its maximum and without blanks at either end) ends there.
int KyCtrl::readSlotText(const KyValueSlot& slot, KyCharFld& field) {
  const auto* text = reinterpret_cast<const char*>(slot.pValue);
  const size_t most = static_cast<size_t>(std::min(slot.length, kKySlotMostRead));
  const char* saved = field.GetString();
  // Stops at the field's terminator at the latest: a zero in the slot ends
  // the text, and a byte that is not zero differs from it. The field's
  // block holds its room and a terminator.
  const size_t equal = equalPrefix(text, saved, most, static_cast<size_t>(field.GetAllocLength()) + 1);
  const size_t length = textEnd(text, equal, most);
  const int maxLength = field.GetMaxLength();
  const bool fits = maxLength < 0 || (!field.IsHostMixed() && length <= static_cast<size_t>(maxLength));
  if (fits && field.GetFieldState() == KyStateValue && (length == 0 || (!isTrimmed(text[0]) && !isTrimmed(text[length - 1])))) {
    if (equal != length || saved[length] != '\0' || length != static_cast<size_t>(field.GetLength()))
      field.SetBytes(static_cast<int>(length), text);
    return 1;
  }
  if (!fits) return -1;
  return readPaddedSlotText(text, length, equal == length && saved[length] == '\0', field);
}

// The rest of the read: the trims, and the state of a field that had the
// same text. `same`: the untrimmed text equals the field's.
int KyCtrl::readPaddedSlotText(const char* text, size_t length, bool same, KyCharFld& field) {
  size_t first = 0, end = length;
  while (first < end && isTrimmed(text[first])) ++first;
  while (end > first && isTrimmed(text[end - 1])) --end;
  const size_t count = end - first;
  const char* saved = field.GetString();
  const auto savedLength = static_cast<size_t>(field.GetLength());
  if (count != length)
    same = count <= savedLength && saved[count] == '\0' && std::memcmp(saved, text + first, count) == 0;
  const short savedState = static_cast<short>(field.GetFieldState());
  if (!same || count != savedLength) field.SetBytes(static_cast<int>(count), text + first);
  if (savedState == KyStateValue) return 1;
  field.SetFieldState(KyStateValue);
  // The same text: the special value of the state it had comes back.
  if (same) field.SetFieldState(savedState);
  return 1;
}

// The field's text (trimmed first for a show) cut to the slot with its
// terminator, zeros after it.
int KyCtrl::showSlotText(const KyValueSlot& slot, int iAccMode, KyCharFld& field) {
  int length = field.GetLength();
  const char* text = field.GetString();
  if (iAccMode == kShow && length > 0 && (isTrimmed(text[0]) || isTrimmed(text[length - 1]))) {
    trimBoth(field);
    text = field.GetString();
    length = field.GetLength();
  }
  const size_t count = std::min(static_cast<size_t>(length), static_cast<size_t>(std::max(slot.length - 1, 0)));
  std::memcpy(slot.pValue, text, count);
  std::memset(slot.pValue + count, 0, static_cast<size_t>(slot.length) - count);
  return 1;
}

int KyCtrl::exchangeText(int iAccMode, KyCharFld& field) {
  // A text slot was read and shown inline (DDX); this is the way through
  // the value operations and the value pairs.
  const bool pairs = !m_ValuePairs.empty();
  switch (iAccMode) {
    case kRead: {
      // A short text is kept without a heap block (the small-string buffer).
      const std::string saved(field.GetString(), static_cast<size_t>(field.GetLength()));
      const short savedState = static_cast<short>(field.GetFieldState());
      int result = 1;
      if (!pairs) {
        result = GetTextValue(field);
        if (result < 0) {
          field = KyCharFld(saved.c_str());
          field.SetFieldState(savedState);
          return 0;
        }
        if (result == 0) field.SetEmpty();
      } else if (!readThroughPairs(field, true)) {
        field.SetEmpty();
      }
      trimBoth(field);
      if (std::strcmp(field.GetString(), saved.c_str()) == 0) field.SetFieldState(savedState);
      return result;
    }
    case kShow:
    case kShowAgain:
      if (iAccMode == kShow) trimBoth(field);
      if (pairs) return showThroughPairs(kShow, field);
      return SetTextValue(field.GetString());
    case kAddEntry:
      trimBoth(field);
      if (pairs) return showThroughPairs(kAddEntry, field);
      return AddTextEntry(field);
    case kRemoveEntry:
      if (pairs) return showThroughPairs(kRemoveEntry, field);
      return RemoveTextEntry(field);
    default:
      return 1;
  }
}

namespace {

// The text field a BLOB or variant field is exchanged through: its text
// and state when shown, empty otherwise.
KyCharFld exchangeText(int iAccMode, const CString& text, int iState) {
  KyCharFld field;
  if (iAccMode == kShow) {
    field = KyCharFld(static_cast<const char*>(text));
    field.SetFieldState(static_cast<short>(iState));
  }
  return field;
}

}  // namespace

int KyCtrl::DDX(int iAccMode, KyBlobFld& field) {
  KyCharFld text = ::exchangeText(iAccMode, iAccMode == kShow ? CString(field.GetFileName()) : CString(),
                                  field.GetFieldState());
  const int result = DDX(iAccMode, text);
  if (iAccMode != kRead) return result;
  field.SetFileName(text.GetString());
  if (text.GetFieldState() != KyStateEmpty) field.SetFieldState(static_cast<short>(text.GetFieldState()));
  return result;
}

int KyCtrl::DDX(int iAccMode, KyVariantFld& field) {
  KyCharFld text = ::exchangeText(iAccMode, iAccMode == kShow ? field.strGetText() : CString(), field.GetFieldState());
  const int result = DDX(iAccMode, text);
  if (iAccMode != kRead) return result;
  const VARTYPE vt = field.GetType();
  KyVariantFld typed;
  typed.PutText(text.GetString());
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = vt == VT_EMPTY || vt == VT_BSTR ? VariantCopy(&value, &typed.GetVariant())
                                                     : VariantChangeType(&value, &typed.GetVariant(), 0, vt);
  if (FAILED(hr)) return 0;
  field.CastFrom(value);  // a variant's state is 0 after it takes a value
  VariantClear(&value);
  return result;
}
