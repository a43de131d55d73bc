// CObject, the root of the framework's classes, and the run-time class records behind
// IsKindOf, RUNTIME_CLASS and CreateObject. A record is a constant aggregate, initialised
// before any code runs, so that classes of every module can name each other's records from
// their own static constructors.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/Diagnostics.h"

class CObject;
class CArchive;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF unless the class is serial
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class, or null when the class cannot be created dynamically or its
  // construction failed with a framework exception.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;
};

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = 0;

  BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
  virtual void AssertValid() const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;

 public:
  // Framework objects are not copied unless a class says how.
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// The object when it is of the class (or derived from it), else null.
CObject* AfxDynamicDownCast(CRuntimeClass* runtimeClass, CObject* object);
void AfxAssertValidObject(const CObject* object, LPCSTR fileName, int line);

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

// GetRuntimeClass is declared `override`, so that classes that mark their overrides stay
// consistent.
#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// Serial classes keep their schema number; there is no archive to store them through.
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                   \
  const CRuntimeClass class_name::class##class_name = {                                      \
      #class_name, static_cast<int>(sizeof(class_name)), schema, create,                     \
      RUNTIME_CLASS(base_class_name)};                                                       \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)             \
  CObject* class_name::CreateObject() { return new class_name; }     \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)        \
  CObject* class_name::CreateObject() { return new class_name; }     \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(::AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

#ifndef NDEBUG
#define ASSERT_VALID(object) ::AfxAssertValidObject(object, __FILE__, __LINE__)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#else
#define ASSERT_VALID(object) ((void)0)
#define ASSERT_KINDOF(class_name, object) ((void)0)
#endif
