// Allocation and lookup of machine-wide window handles (see windowhandle.h).
#include "windowhandle.h"
#include "windowtable.h"

#include <internal/kernel/sharedsegment.h>
#include <winbase.h>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>

namespace win32::user {
namespace {

using namespace windowtable;

// How long a table operation waits for another process to let go of it.
constexpr int kLockWaitSeconds = 2;

// The kernel's start time of process `pid` in clock ticks (field 22 of
// /proc/<pid>/stat), 0 when the process does not exist.
unsigned long long processStartTime(pid_t pid) {
  char path[64];
  if (pid <= 0) return 0;
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  char buf[1024];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  const char* p = strrchr(buf, ')');  // the command name may hold spaces
  if (!p) return 0;
  // After ")": state is field 3; start time is field 22.
  int field = 2;
  for (++p; *p && field < 22; ++p)
    if (*p == ' ') ++field;
  return strtoull(p, nullptr, 10);
}

// Whether the process that took `slot` still runs. A slot whose pid names
// no process is dead whatever start time it carries (0 included: any
// program of the user can write the table).
bool alive(const Slot& slot) {
  const unsigned long long started = processStartTime((pid_t)slot.pid);
  return started != 0 && started == slot.startTime;
}

class Registry {
 public:
  Registry() {
    bool created = false;
    segment_ = SharedSegment::open("windows", "table", sizeof(Table), created);
    // A table another program of the user made smaller than ours would
    // fault on the first slot past its end: it is not used.
    if (!segment_ || segment_->size() < sizeof(Table)) return;
    void* view = mmap(nullptr, sizeof(Table), PROT_READ | PROT_WRITE, MAP_SHARED, segment_->fd(), 0);
    if (view == MAP_FAILED) {
      segment_.reset();  // a creator's set-up ends with it: nobody waits for it
      return;
    }
    table_ = static_cast<Table*>(view);
    if (created) {
      pthread_mutexattr_t attributes;
      pthread_mutexattr_init(&attributes);
      pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
      pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
      pthread_mutex_init(&table_->mutex, &attributes);
      pthread_mutexattr_destroy(&attributes);
      table_->ready.store(1, std::memory_order_release);
      segment_->setUpDone();
    } else if (!table_->ready.load(std::memory_order_acquire)) {
      // Its creator died while making it (the open waited for that, however
      // long it took).
      table_ = nullptr;
    }
  }

  ~Registry() {
    // Slots of windows still open when the process ends would look alive to
    // a later process that reuses the pid; free them.
    if (table_) {
      Locked locked(*table_);
      if (locked.held())
        for (uint32_t slot : mine_) table_->slots[slot].used = 0;
    }
  }

  HWND allocate(DWORD threadId) {
    std::lock_guard guard(lock_);
    if (!table_) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    Locked locked(*table_);
    if (!locked.held()) {
      SetLastError(ERROR_TIMEOUT);
      return nullptr;
    }
    // First a free slot; failing that, one whose process is gone.
    for (int pass = 0; pass < 2; ++pass) {
      for (uint32_t n = 0; n < kSlots; ++n) {
        const uint32_t index = (table_->cursor + n) % kSlots;
        Slot& slot = table_->slots[index];
        if (slot.used && (pass == 0 || slot.pid == (uint32_t)GetCurrentProcessId() || alive(slot))) continue;
        slot.used = 1;
        slot.generation = (slot.generation + 1) % kGenerations;
        slot.pid = (uint32_t)GetCurrentProcessId();
        slot.tid = threadId;
        slot.startTime = startTime_;
        table_->cursor = (index + 1) % kSlots;
        mine_.insert(index);
        return (HWND)(uintptr_t)handleOf(index, slot.generation);
      }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }

  void release(HWND hwnd) {
    std::lock_guard guard(lock_);
    const auto value = (uint32_t)(uintptr_t)hwnd;
    const uint32_t index = (value >> 1) & (kSlots - 1);
    if (!table_ || !mine_.count(index)) return;
    Locked locked(*table_);
    if (!locked.held()) return;  // kept: the slot is freed when the process ends
    mine_.erase(index);
    table_->slots[index].used = 0;
  }

  bool findForeign(HWND hwnd, ForeignWindow& out) {
    const uintptr_t value = (uintptr_t)hwnd;
    if (!table_ || value < kFirstHandle || value > kLastHandle || (value & 1)) return false;
    const uint32_t index = ((uint32_t)value >> 1) & (kSlots - 1);
    const uint32_t generation = ((uint32_t)value >> (kSlotBits + 1)) - 1;
    Locked locked(*table_);
    if (!locked.held()) return false;
    Slot& slot = table_->slots[index];
    if (!slot.used || slot.generation != generation || slot.pid == (uint32_t)GetCurrentProcessId()) return false;
    if (!alive(slot)) {
      slot.used = 0;  // its process is gone (or its pid was reused): the slot is free again
      return false;
    }
    out.processId = slot.pid;
    out.threadId = slot.tid;
    return true;
  }

 private:
  // Holds the table's mutex; a holder that died leaves the table as it was
  // between two whole changes, so it is taken over as it stands. The wait
  // is bounded: the mutex is bytes any program of the user can write, and
  // a lock word naming a thread that never releases it (or no mutex at all)
  // must fail the operation, not hang every process that makes a window.
  class Locked {
   public:
    explicit Locked(Table& table) : table_(table) {
      timespec deadline{};
      clock_gettime(CLOCK_MONOTONIC, &deadline);
      deadline.tv_sec += kLockWaitSeconds;
      int result = pthread_mutex_clocklock(&table_.mutex, CLOCK_MONOTONIC, &deadline);
      if (result == EOWNERDEAD) {  // it is ours now, marked whole again
        pthread_mutex_consistent(&table_.mutex);
        result = 0;
      }
      held_ = result == 0;
    }
    ~Locked() {
      if (held_) pthread_mutex_unlock(&table_.mutex);
    }
    bool held() const { return held_; }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    Table& table_;
    bool held_ = false;
  };

  std::unique_ptr<SharedSegment> segment_;
  Table* table_ = nullptr;
  std::mutex lock_;
  std::set<uint32_t> mine_;
  unsigned long long startTime_ = processStartTime(getpid());
};

Registry& handleRegistry() {
  static Registry instance;
  return instance;
}

}  // namespace

HWND allocateWindowHandle(DWORD threadId) { return handleRegistry().allocate(threadId); }

void releaseWindowHandle(HWND hwnd) { handleRegistry().release(hwnd); }

bool findForeignWindow(HWND hwnd, ForeignWindow& out) { return handleRegistry().findForeign(hwnd, out); }

}  // namespace win32::user
