// CObject and CRuntimeClass: class tests, creation by class, and the
// process's list of registered classes.
#include <afx.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

// The root of every class chain. Its null base pointer ends IsDerivedFrom's walk, and without a
// creation function, CreateObject on it fails with ERROR_NOT_SUPPORTED.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

namespace {

// Classes of every loaded module; a module's classes leave when it unloads
// (the static AFX_CLASSINIT objects are destroyed then).
struct ClassList {
  std::mutex lock;
  std::vector<const CRuntimeClass*> classes;
};

// Allocated and never freed, so AFX_CLASSINIT destructors that run while a module unloads still
// find a live list.
ClassList& classList() {
  static ClassList* list = new ClassList;  // outlives every module's statics
  return *list;
}

}  // namespace

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

// A null class answers FALSE.
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return pClass && GetRuntimeClass()->IsDerivedFrom(pClass);
}

// Walks up the base chain comparing pointers, so every class counts as derived from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
    if (p == pBaseClass) return TRUE;
  return FALSE;
}

// Failures return null and set the last error. A missing factory gives ERROR_NOT_SUPPORTED. A
// CException (which is deleted) or a bad_alloc from the factory gives ERROR_NOT_ENOUGH_MEMORY. Any
// other exception propagates.
CObject* CRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  try {
    return m_pfnCreateObject();
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

// CObject is matched first because no AFX_CLASSINIT here registers it. When two registered classes
// share a name, the one registered earlier wins.
const CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  if (std::strcmp(lpszClassName, CObject::classCObject.m_lpszClassName) == 0) return &CObject::classCObject;
  ClassList& list = classList();
  std::lock_guard guard(list.lock);
  for (const CRuntimeClass* p : list.classes)
    if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  const CRuntimeClass* pClass = FromName(lpszClassName);
  if (!pClass) {
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
  }
  return pClass->CreateObject();
}

// Appends without checking for duplicates, in the order the static objects are constructed.
AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  ClassList& list = classList();
  std::lock_guard guard(list.lock);
  list.classes.push_back(pNewClass);
}

// std::erase removes every entry equal to this pointer.
AFX_CLASSINIT::~AFX_CLASSINIT() {
  ClassList& list = classList();
  std::lock_guard guard(list.lock);
  std::erase(list.classes, m_pClass);
}
