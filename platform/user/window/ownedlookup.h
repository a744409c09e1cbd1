// Recent look-ups of windows made by the calling thread, answered without the
// user mutex while procedureGeneration() stands: it moves when a window is
// freed, a procedure is replaced or a control state is set by a thread other
// than the window's (its own thread forgets its entry instead). Each thread keeps
// its own entries, so a hit needs no lock; an entry is made only for a window
// of the calling thread (only the owning thread destroys it, and freeing it
// moves the count), and a stale entry is never answered.
#pragma once

#include <windef.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

#include "window.h"

namespace win32::user {

template <typename Value, size_t N = 8>
class OwnedLookup {
  static_assert((N & (N - 1)) == 0, "a power of two");

 public:
  // The value remembered for the window and key, while the count stands.
  bool find(HWND hwnd, const void* key, Value& out) const {
    const Value* value = lookup(hwnd, key);
    if (!value) return false;
    out = *value;
    return true;
  }
  // The same, read where it is kept: a large value compared in place is not
  // copied first (a wide read of bytes just stored stalls the processor).
  const Value* lookup(HWND hwnd, const void* key) const {
    const Entry& e = m_entries[slotOf(hwnd)];
    if (e.hwnd != hwnd || hwnd == nullptr || e.key != key ||
        e.generation != procedureGeneration().load(std::memory_order_acquire))
      return nullptr;
    return &e.value;
  }
  // `generation`: the count read before the value was looked up, so that a
  // change made meanwhile leaves the entry stale.
  void remember(HWND hwnd, const void* key, const Value& value, uint64_t generation) {
    m_entries[slotOf(hwnd)] = Entry{hwnd, key, value, generation};
  }
  // Drops what is remembered for the window, whatever its key.
  void forget(HWND hwnd) {
    Entry& e = m_entries[slotOf(hwnd)];
    if (e.hwnd == hwnd) e = Entry{};
  }

 private:
  struct Entry {
    HWND hwnd = nullptr;
    const void* key = nullptr;
    Value value{};
    uint64_t generation = 0;
  };
  static size_t slotOf(HWND hwnd) {
    constexpr unsigned kBits = std::bit_width(N) - 1;
    if constexpr (kBits == 0) return 0;
    return (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)) * 0x9E3779B1u) >> (32 - kBits);
  }
  std::array<Entry, N> m_entries{};
};

}  // namespace win32::user
