#include "Platform/Mfc/Object.h"

#include <new>

#include "Platform/Mfc/Exceptions.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

CObject::~CObject() = default;

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

void CObject::AssertValid() const {}

CObject* CRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) {
    TRACE("Cannot create an object of class %s dynamically.\n", m_lpszClassName);
    return nullptr;
  }
  try {
    return m_pfnCreateObject();
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const {
  if (!baseClass) return FALSE;
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == baseClass) return TRUE;
  }
  return FALSE;
}

CObject* AfxDynamicDownCast(CRuntimeClass* runtimeClass, CObject* object) {
  return object && object->IsKindOf(runtimeClass) ? object : nullptr;
}

void AfxAssertValidObject(const CObject* object, LPCSTR fileName, int line) {
  if (!object) {
    AfxAssertFailedLine(fileName, line);
    return;
  }
  object->AssertValid();
}
