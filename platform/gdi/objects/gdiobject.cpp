// The GDI handle table, DeleteObject, GetObjectType and GetObjectA.
#include "gdiobject.h"

#include <unordered_map>

namespace win32::gdi {
namespace {

// Handles run from 0x40000004 to 0x4FFFFFFC in steps of 4. kFirstHandle itself is never issued,
// because next starts past it and wraps back to past it.
constexpr uintptr_t kFirstHandle = 0x40000000;
constexpr uintptr_t kLastHandle = 0x4FFFFFFC;

struct ObjectTable {
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  uintptr_t next = kFirstHandle + 4;

  static ObjectTable& instance() {
    static ObjectTable* table = new ObjectTable;  // outlives static destructors of users
    return *table;
  }
};

}  // namespace

// The lock is recursive so that locked functions can call other locked ones: DeleteObject calls
// DeleteDC, and CreateCompatibleBitmap calls defaultBitmap.
std::recursive_mutex& gdiMutex() {
  static std::recursive_mutex* mutex = new std::recursive_mutex;
  return *mutex;
}

HGDIOBJ registerObject(std::shared_ptr<GdiObject> object, bool stock) {
  GdiLock lock(gdiMutex());
  auto& table = ObjectTable::instance();
  // Handles are handed out round-robin, and values still in use are skipped. For example, issuing
  // 0x4FFFFFFC sets next back to 0x40000004. The loop is bounded by the number of slots, so a full
  // table fails instead of spinning.
  for (uintptr_t tries = 0; tries < (kLastHandle - kFirstHandle) / 4; ++tries) {
    uintptr_t value = table.next;
    table.next = value >= kLastHandle ? kFirstHandle + 4 : value + 4;
    if (table.objects.count(value)) continue;
    object->handle_ = reinterpret_cast<HGDIOBJ>(value);
    object->stock_ = stock;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

std::shared_ptr<GdiObject> findObject(HGDIOBJ handle) {
  GdiLock lock(gdiMutex());
  auto& table = ObjectTable::instance();
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

void unregisterObject(HGDIOBJ handle) {
  // doomed is declared before the guard, so the last reference is dropped only after the map erase
  // has finished and after this guard unlocks.
  std::shared_ptr<GdiObject> doomed;  // destroyed after the erase
  GdiLock lock(gdiMutex());
  auto& table = ObjectTable::instance();
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.objects.end()) return;
  doomed = std::move(it->second);
  table.objects.erase(it);
}

void releaseSelection(const std::shared_ptr<GdiObject>& object) {
  if (!object) return;
  // The count never goes below 0. A deferred DeleteObject takes effect only when the last
  // selecting DC releases the object.
  if (object->selections > 0) --object->selections;
  if (object->selections == 0 && object->deletePending) unregisterObject(object->handle());
}

}  // namespace win32::gdi

using namespace win32::gdi;

// Deleting a DC goes through DeleteDC. A pen, brush, font or palette still
// selected into a DC is deleted once the last DC lets go of it (TRUE now); a
// selected bitmap is refused (FALSE), as Windows does. Stock objects are
// never deleted (TRUE).
extern "C" BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  GdiLock lock(gdiMutex());
  auto object = findObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects answer TRUE before any check on their selections.
  if (object->isStock()) return TRUE;
  switch (object->type()) {
    case OBJ_DC:
    case OBJ_MEMDC:
      return DeleteDC(static_cast<HDC>(handle));
    case OBJ_BITMAP:
      if (object->selections > 0) return FALSE;
      break;
    default:
      if (object->selections > 0) {
        object->deletePending = true;
        return TRUE;
      }
  }
  unregisterObject(handle);
  return TRUE;
}

extern "C" DWORD WINAPI GetObjectType(HGDIOBJ handle) {
  auto object = findObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->type();
}

extern "C" int WINAPI GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  GdiLock lock(gdiMutex());
  auto object = findObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A null buffer is passed down with size 0, so describe reports the bytes it needs.
  return object->describe(buffer ? size : 0, buffer);
}

namespace win32::gdi {

// Marking an object as stock makes DeleteObject answer TRUE without removing it, and SetBitmapBits
// and SetPaletteEntries refuse to change it.
void makePermanent(HGDIOBJ handle) {
  GdiLock lock(gdiMutex());
  if (auto object = findObject(handle)) object->stock_ = true;
}

}  // namespace win32::gdi
