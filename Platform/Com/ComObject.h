// Scaffolding for COM objects: IUnknown from an interface map, creation with FinalConstruct and
// FinalRelease, aggregation, the class factory's creator, ISupportErrorInfo from the map and an
// Error helper. A coclass takes a few lines:
//
//   class Counter : public platform::ComObjectRoot,
//                   public platform::ComCoClass<Counter, &CLSID_Counter>,
//                   public platform::SupportErrorInfo<Counter>,
//                   public ICounter {
//    public:
//     DECLARE_CLASS_REGISTRATION(u"Tessivor.Counter.1", u"Tessivor.Counter", u"Counter", u"Free")
//     BEGIN_COM_MAP(Counter)
//       COM_INTERFACE_ENTRY(ICounter)
//       COM_INTERFACE_ENTRY(ISupportErrorInfo)
//     END_COM_MAP()
//     STDMETHODIMP get_Count(LONG* count) override;
//   };
//   OBJECT_ENTRY_AUTO(CLSID_Counter, Counter);   // in the source file
//
// The concrete object is ComObject<Counter> (or ComAggObject<Counter> when aggregated); the
// class itself stays abstract and never implements IUnknown.
#pragma once

#include <atomic>
#include <initializer_list>
#include <new>

#include "Platform/Com/ComModule.h"
#include "Platform/Com/ErrorInfo.h"

namespace platform {

// One entry of an interface map: either where the interface lies within the object, or a query
// handed on to another object (an aggregated inner object).
struct InterfaceEntry {
  const IID* iid;
  IUnknown* (*cast)(void* object);
  HRESULT (*query)(void* object, REFIID iid, void** result);
};

// Answers a query from an interface map and AddRefs what it hands out. The first entry is the
// object's IUnknown.
HRESULT InternalQueryInterface(void* object, const InterfaceEntry* map, REFIID iid, void** result);
// S_OK when the map names the interface (IUnknown and handed-on entries excepted), else S_FALSE.
HRESULT InterfaceSupportsErrorInfo(const InterfaceEntry* map, REFIID iid);
// Sets the thread's error information from a module's message table (the system's text when the
// module has none for hr) and returns hr.
HRESULT ReportErrorFromTable(HINSTANCE module, LPCOLESTR source, HRESULT hr, REFIID iid,
                             const DWORD_PTR* inserts, size_t insertCount);

// Makes the tear-off behind COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF: `answer(object, iid)` answers
// InterfaceSupportsErrorInfo, `owner` (given a reference) answers every other query.
HRESULT MakeErrorInfoTearOff(IUnknown* owner, void* object, HRESULT (*answer)(void* object, REFIID iid),
                             void** result);

enum class Aggregation { NotAllowed, Allowed, Only };

template <class T>
class ComContainedObject;
// The unknown that controls `object`: the outer object's when it lives inside an aggregate, else
// its own.
template <class T>
IUnknown* ControllingUnknownOf(T* object);

// The common base of every object: reference count and construction hooks. Nothing more, so that
// it takes four bytes of an object; only an object inside an aggregate has an outer unknown, and
// ComContainedObject keeps it.
class ComObjectRoot {
 public:
  static constexpr Aggregation kAggregation = Aggregation::NotAllowed;

  // Called once the object is complete; a failure makes the creation fail and destroys the
  // object (FinalRelease runs then too, so it must cope with a partial construction).
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  ULONG InternalAddRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG InternalRelease() { return m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1; }

  // Whether the object lives inside an aggregate (ComContainedObject).
  bool IsContained() const { return m_refs.load(std::memory_order_relaxed) == kContained; }

 protected:
  ComObjectRoot() = default;
  ~ComObjectRoot() = default;
  ComObjectRoot(const ComObjectRoot&) = delete;
  ComObjectRoot& operator=(const ComObjectRoot&) = delete;

  // During destruction the count is parked high, so that an AddRef/Release pair made by
  // FinalRelease cannot destroy the object a second time.
  static constexpr ULONG kDestroying = 0x40000000;
  // The count of an object inside an aggregate, which counts on its outer object instead and
  // never changes its own: it tells such an object from one on its own.
  static constexpr ULONG kContained = 0x80000000;

  std::atomic<ULONG> m_refs{0};
};

#define BEGIN_COM_MAP(Class)                                                                           \
 public:                                                                                               \
  using ComMapClass = Class;                                                                           \
  IUnknown* GetUnknown() { return GetInterfaceMap()[0].cast(static_cast<ComMapClass*>(this)); }        \
  IUnknown* GetControllingUnknown() {                                                                  \
    return ::platform::ControllingUnknownOf(static_cast<ComMapClass*>(this));                          \
  }                                                                                                    \
  HRESULT InternalQueryInterface(REFIID iid, void** result) {                                          \
    return ::platform::InternalQueryInterface(static_cast<ComMapClass*>(this), GetInterfaceMap(), iid, \
                                              result);                                                 \
  }                                                                                                    \
  static const ::platform::InterfaceEntry* GetInterfaceMap() {                                         \
    static const ::platform::InterfaceEntry entries[] = {

#define COM_INTERFACE_ENTRY_IID(iid, I) \
  {&(iid), [](void* o) -> IUnknown* { return static_cast<I*>(static_cast<ComMapClass*>(o)); }, nullptr},

#define COM_INTERFACE_ENTRY(I) COM_INTERFACE_ENTRY_IID(__uuidof(I), I)

// I reached through Via, for an interface the class inherits more than once (IDispatch).
#define COM_INTERFACE_ENTRY2(I, Via)                                                                      \
  {&__uuidof(I),                                                                                          \
   [](void* o) -> IUnknown* { return static_cast<I*>(static_cast<Via*>(static_cast<ComMapClass*>(o))); }, \
   nullptr},

// An interface of an aggregated inner object, whose non-delegating unknown is `member`.
#define COM_INTERFACE_ENTRY_AGGREGATE(iid, member)               \
  {&(iid), nullptr, [](void* o, REFIID i, void** r) -> HRESULT { \
     IUnknown* inner = static_cast<ComMapClass*>(o)->member;     \
     return inner ? inner->QueryInterface(i, r) : E_NOINTERFACE; \
   }},

// ISupportErrorInfo made on request by a small object of its own (a tear-off), so that an object
// asked for it only after a failed call spends no room on it: the class's
// `HRESULT InterfaceSupportsErrorInfo(REFIID)` answers. Every other query goes to the object's
// controlling unknown, which the tear-off holds a reference to while it lives.
#define COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF()                                                  \
  {&IID_ISupportErrorInfo, nullptr, [](void* o, REFIID, void** r) -> HRESULT {                     \
     ComMapClass* const object = static_cast<ComMapClass*>(o);                                     \
     return ::platform::MakeErrorInfoTearOff(                                                      \
         object->GetControllingUnknown(), object,                                                  \
         [](void* p, REFIID i) { return static_cast<ComMapClass*>(p)->InterfaceSupportsErrorInfo(i); }, r); \
   }},

#define END_COM_MAP()           \
  { nullptr, nullptr, nullptr } \
  }                             \
  ;                             \
  return entries;               \
  }

#define DECLARE_AGGREGATABLE(Class) \
  static constexpr ::platform::Aggregation kAggregation = ::platform::Aggregation::Allowed;
#define DECLARE_NOT_AGGREGATABLE(Class) \
  static constexpr ::platform::Aggregation kAggregation = ::platform::Aggregation::NotAllowed;
#define DECLARE_ONLY_AGGREGATABLE(Class) \
  static constexpr ::platform::Aggregation kAggregation = ::platform::Aggregation::Only;

// The registration data of a class; a fifth argument names its type library (&LIBID_Foo).
#define DECLARE_CLASS_REGISTRATION(progId, versionIndependentProgId, description, threadingModel, ...) \
  static const ::platform::ClassRegistration& GetRegistration() {                                      \
    static constexpr ::platform::ClassRegistration registration{progId, versionIndependentProgId,      \
                                                                description, threadingModel, __VA_ARGS__}; \
    return registration;                                                                               \
  }

// The object as it is created on its own.
template <class T>
class ComObject final : public T {
 public:
  ComObject() { ThisModule().Lock(); }
  ~ComObject() {
    this->FinalRelease();
    ThisModule().Unlock();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    return this->InternalQueryInterface(iid, result);
  }
  // What a query for IUnknown answers, without the reference the query adds.
  IUnknown* Identity() { return this->GetUnknown(); }
  STDMETHODIMP_(ULONG) AddRef() override { return this->InternalAddRef(); }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG count = this->InternalRelease();
    if (count == 0) {
      this->m_refs.store(ComObjectRoot::kDestroying);
      delete this;
    }
    return count;
  }
};

// The object inside an aggregate: every interface but the inner unknown delegates to the outer.
template <class T>
class ComContainedObject final : public T {
 public:
  explicit ComContainedObject(IUnknown* outer) : m_outer(outer) {
    this->m_refs.store(ComObjectRoot::kContained, std::memory_order_relaxed);
  }
  IUnknown* Outer() const { return m_outer; }
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override { return m_outer->QueryInterface(iid, result); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_outer->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_outer->Release(); }

 private:
  IUnknown* const m_outer;  // the controlling unknown
};

template <class T>
IUnknown* ControllingUnknownOf(T* object) {
  // A class that is never aggregated never asks its count.
  if constexpr (T::kAggregation != Aggregation::NotAllowed) {
    if (object->IsContained()) return static_cast<ComContainedObject<T>*>(object)->Outer();
  }
  return object->GetUnknown();
}

// The inner (non-delegating) unknown of an aggregated object; only the outer object holds it.
template <class T>
class ComAggObject final : public IUnknown {
 public:
  explicit ComAggObject(IUnknown* outer) : m_contained(outer) { ThisModule().Lock(); }
  ~ComAggObject() {
    m_contained.FinalRelease();
    ThisModule().Unlock();
  }
  HRESULT FinalConstruct() { return m_contained.FinalConstruct(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (result && IsEqualIID(iid, IID_IUnknown)) {
      *result = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return m_contained.InternalQueryInterface(iid, result);
  }
  IUnknown* Identity() { return this; }
  STDMETHODIMP_(ULONG) AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG count = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
      m_refs.store(kDestroying);
      delete this;
    }
    return count;
  }

 private:
  static constexpr ULONG kDestroying = 0x40000000;
  std::atomic<ULONG> m_refs{0};
  ComContainedObject<T> m_contained;
};

// Runs FinalConstruct on a fresh object (count 0) and queries it; a failure destroys it.
template <class Object>
[[gnu::always_inline]] inline HRESULT ConstructAndQuery(Object* object, REFIID iid, void** result) {
  object->AddRef();  // keeps the object alive through FinalConstruct
  HRESULT hr;
  try {
    hr = object->FinalConstruct();
    if (SUCCEEDED(hr) && IsEqualIID(iid, IID_IUnknown)) {
      // Most creations ask for the identity, which needs no search of the map: the reference
      // taken above is the caller's.
      *result = object->Identity();
      return S_OK;
    }
    if (SUCCEEDED(hr)) hr = object->QueryInterface(iid, result);
  } catch (...) {
    hr = E_UNEXPECTED;  // no exception crosses a COM boundary
  }
  object->Release();
  return hr;
}

// Creates instances of T; the class factory calls it.
template <class T>
struct ComCreator {
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    try {
      if (outer) {
        if (T::kAggregation == Aggregation::NotAllowed || !IsEqualIID(iid, IID_IUnknown))
          return CLASS_E_NOAGGREGATION;
        auto* object = new (std::nothrow) ComAggObject<T>(outer);
        return object ? ConstructAndQuery(object, iid, result) : E_OUTOFMEMORY;
      }
      if (T::kAggregation == Aggregation::Only) return CLASS_E_NOAGGREGATION;
      auto* object = new (std::nothrow) ComObject<T>();
      return object ? ConstructAndQuery(object, iid, result) : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
};

// Creates an object for use by its own server, typed, with one reference held by the caller.
template <class T>
HRESULT CreateComObject(ComObject<T>** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  ComObject<T>* object = nullptr;
  try {
    object = new (std::nothrow) ComObject<T>();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (!object) return E_OUTOFMEMORY;
  object->AddRef();
  HRESULT hr;
  try {
    hr = object->FinalConstruct();
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  if (FAILED(hr)) {
    object->Release();
    return hr;
  }
  *result = object;
  return hr;
}

// The class half of a coclass: its CLSID, registration data and error reporting.
template <class T, const CLSID* Clsid>
class ComCoClass {
 public:
  static const CLSID& GetObjectCLSID() { return *Clsid; }

  static const ClassRegistration& GetRegistration() {
    static constexpr ClassRegistration registration{nullptr, nullptr, nullptr, u"Free"};
    return registration;
  }

  // Leaves error information (source: the class's ProgID) and returns hr.
  static HRESULT Error(LPCOLESTR description, REFIID iid = GUID_NULL, HRESULT hr = E_FAIL) {
    return ReportError(T::GetRegistration().progId, description, iid, hr);
  }
  // The same with the text that this module's message table holds for hr.
  static HRESULT ErrorFromTable(HRESULT hr, REFIID iid = GUID_NULL,
                                std::initializer_list<DWORD_PTR> inserts = {}) {
    return ReportErrorFromTable(ThisModule().Instance(), T::GetRegistration().progId, hr, iid,
                                inserts.begin(), inserts.size());
  }
};

// ISupportErrorInfo for every interface of T's map.
template <class T>
class SupportErrorInfo : public ISupportErrorInfo {
 public:
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
    return ::platform::InterfaceSupportsErrorInfo(T::GetInterfaceMap(), iid);
  }
};

}  // namespace platform
