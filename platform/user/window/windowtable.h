// The bytes of the user's window-handle table (see windowhandle.h), the
// same in every process that maps it. Any program of the user can write
// there, so a reader trusts no field: indexes are masked, process ids and
// start times are checked against the kernel.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace win32::user::windowtable {

// A handle is ((generation + 1) << 19) | (slot << 1): even, from 0x00080000
// up to 0x3FFFFFFE (GDI objects and icons live above). The generation grows
// each time a slot is taken, so a handle value comes back only after 2,047
// windows had that slot.
inline constexpr uint32_t kSlotBits = 18;
inline constexpr uint32_t kSlots = 1u << kSlotBits;
inline constexpr uint32_t kGenerations = 0x3FFFFFFEu >> (kSlotBits + 1);  // 2,047
inline constexpr uint32_t kFirstHandle = 1u << (kSlotBits + 1);
inline constexpr uint32_t kLastHandle = 0x3FFFFFFE;

inline uint32_t handleOf(uint32_t slot, uint32_t generation) { return ((generation + 1) << (kSlotBits + 1)) | (slot << 1); }

struct Slot {
  uint32_t used;
  uint32_t generation;  // of the handle that holds the slot (or held it last)
  uint32_t pid;
  uint32_t tid;
  uint64_t startTime;  // of the process, to tell a reused pid
};

// The table, in a shared mapping of the user's processes. Pages of slots
// never used are never touched, so the mapping costs what it holds.
struct Table {
  std::atomic<uint32_t> ready;  // set once the creator made the mutex
  pthread_mutex_t mutex;         // robust: a process that dies holding it does not block the others
  uint32_t cursor;               // where the next search for a free slot starts
  Slot slots[kSlots];
};
static_assert(sizeof(Slot) == 24);

}  // namespace win32::user::windowtable
