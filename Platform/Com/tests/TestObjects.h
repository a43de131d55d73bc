// Interfaces and classes that the tests create, declared the way a server declares its own.
#pragma once

#include <atomic>

#include "Platform/Com.h"

DEFINE_GUID(IID_ICounter, 0x7CECA5EA, 0xC7B2, 0x42B4, 0xB2, 0x6E, 0xA6, 0xA5, 0x82, 0x29, 0x87, 0x81);
DEFINE_GUID(IID_ICounterEvents, 0xF5D1615E, 0x8693, 0x4FF2, 0x8E, 0x4A, 0xA5, 0x8B, 0x22, 0xC9, 0xF9, 0xB8);
inline constexpr IID IID_IInner = platform::GuidFromText("{2360F7C5-FE97-4D8F-A00E-CAFE393B653E}");
inline constexpr IID IID_IOuter = platform::GuidFromText("CFC1F4DC-8738-440F-8950-3C33DC0DCF4D");
inline constexpr IID IID_IExtra = platform::GuidFromText("BEE212F0-37C4-4FAD-96FB-9FBB9BE8FEAC");
inline constexpr CLSID CLSID_Counter = platform::GuidFromText("35739669-E343-4F5B-B51B-7840BA31EEAC");
inline constexpr CLSID CLSID_Faulty = platform::GuidFromText("90609720-0319-40D0-8E06-AF0D4D8DE459");
inline constexpr CLSID CLSID_Inner = platform::GuidFromText("0F0702CA-00C5-4A64-A25D-6777972EFFD0");
inline constexpr CLSID CLSID_Outer = platform::GuidFromText("779C23FC-9811-43D5-B052-E7ACF809CD21");
inline constexpr CLSID CLSID_Missing = platform::GuidFromText("7BB91567-F5FB-44D7-95DC-2B145B4A5933");

struct ICounter;
struct ICounterEvents;
struct IInner;
struct IOuter;
struct IExtra;
DECLARE_UUIDOF(ICounter, IID_ICounter);
DECLARE_UUIDOF(ICounterEvents, IID_ICounterEvents);
DECLARE_UUIDOF(IInner, IID_IInner);
DECLARE_UUIDOF(IOuter, IID_IOuter);
DECLARE_UUIDOF(IExtra, IID_IExtra);

// A dual interface with the throwing form of its property beside the raw methods.
struct ICounter : public IDispatch {
  STDMETHOD(get_Count)(LONG* count) = 0;
  STDMETHOD(put_Count)(LONG count) = 0;
  STDMETHOD(Increment)() = 0;
  COM_THROWING_GET(ICounter, LONG, Count)
  COM_THROWING_PUT(ICounter, LONG, Count)
};

struct ICounterEvents : public IUnknown {
  STDMETHOD(OnChanged)(LONG count) = 0;
};

struct IInner : public IUnknown {
  STDMETHOD(get_Value)(LONG* value) = 0;
};

struct IOuter : public IUnknown {
  STDMETHOD(get_Name)(BSTR* name) = 0;
};

// An interface no test class implements.
struct IExtra : public IUnknown {
  STDMETHOD(Nothing)() = 0;
};

_COM_SMARTPTR_TYPEDEF(ICounter, __uuidof(ICounter));
_COM_SMARTPTR_TYPEDEF(ICounterEvents, __uuidof(ICounterEvents));
_COM_SMARTPTR_TYPEDEF(IInner, __uuidof(IInner));
_COM_SMARTPTR_TYPEDEF(IOuter, __uuidof(IOuter));
_COM_SMARTPTR_TYPEDEF(IExtra, __uuidof(IExtra));
_COM_SMARTPTR_TYPEDEF(IUnknown, __uuidof(IUnknown));
_COM_SMARTPTR_TYPEDEF(IDispatch, __uuidof(IDispatch));
_COM_SMARTPTR_TYPEDEF(IConnectionPointContainer, __uuidof(IConnectionPointContainer));
_COM_SMARTPTR_TYPEDEF(IConnectionPoint, __uuidof(IConnectionPoint));
_COM_SMARTPTR_TYPEDEF(ISupportErrorInfo, __uuidof(ISupportErrorInfo));

class Counter : public platform::ComObjectRoot,
                public platform::ComCoClass<Counter, &CLSID_Counter>,
                public platform::SupportErrorInfo<Counter>,
                public platform::ConnectionPointContainer<Counter>,
                public platform::DispatchImpl<ICounter> {
 public:
  DECLARE_CLASS_REGISTRATION(u"Tessivor.Counter.1", u"Tessivor.Counter", u"Counter", u"Free")
  BEGIN_COM_MAP(Counter)
    COM_INTERFACE_ENTRY(ICounter)
    COM_INTERFACE_ENTRY2(IDispatch, ICounter)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(Counter)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  static inline std::atomic<int> s_destroyed{0};
  void FinalRelease() { ++s_destroyed; }

  STDMETHODIMP get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = m_count;
    return S_OK;
  }
  STDMETHODIMP put_Count(LONG count) override {
    if (count < 0) return Error(u"Count must not be negative", IID_ICounter, E_INVALIDARG);
    m_count = count;
    Changed();
    return S_OK;
  }
  STDMETHODIMP Increment() override {
    ++m_count;
    Changed();
    return S_OK;
  }

  platform::ConnectionPoint& Events() { return m_events; }

 private:
  void Changed() {
    const LONG count = m_count;
    m_events.Fire<ICounterEvents>([count](ICounterEvents* sink) { sink->OnChanged(count); });
  }

  std::atomic<LONG> m_count{0};
  platform::ConnectionPoint m_events{this, IID_ICounterEvents};
};

// A class whose FinalConstruct acquires something and then fails.
class Faulty : public platform::ComObjectRoot,
               public platform::ComCoClass<Faulty, &CLSID_Faulty>,
               public IInner {
 public:
  BEGIN_COM_MAP(Faulty)
    COM_INTERFACE_ENTRY(IInner)
  END_COM_MAP()

  static inline std::atomic<int> s_constructed{0};
  static inline std::atomic<int> s_destroyed{0};
  Faulty() { ++s_constructed; }
  ~Faulty() { ++s_destroyed; }

  HRESULT FinalConstruct() {
    m_buffer = SysAllocString(u"acquired before the failure");
    return E_ACCESSDENIED;
  }
  void FinalRelease() { SysFreeString(m_buffer); }

  STDMETHODIMP get_Value(LONG*) override { return E_UNEXPECTED; }

 private:
  BSTR m_buffer = nullptr;
};

// An object that can live inside another (aggregation).
class Inner : public platform::ComObjectRoot,
              public platform::ComCoClass<Inner, &CLSID_Inner>,
              public IInner {
 public:
  DECLARE_AGGREGATABLE(Inner)
  BEGIN_COM_MAP(Inner)
    COM_INTERFACE_ENTRY(IInner)
  END_COM_MAP()

  static inline std::atomic<int> s_destroyed{0};
  void FinalRelease() { ++s_destroyed; }

  STDMETHODIMP get_Value(LONG* value) override {
    if (!value) return E_POINTER;
    *value = 42;
    return S_OK;
  }
};

// An object that offers Inner's interface as its own.
class Outer : public platform::ComObjectRoot,
              public platform::ComCoClass<Outer, &CLSID_Outer>,
              public IOuter {
 public:
  BEGIN_COM_MAP(Outer)
    COM_INTERFACE_ENTRY(IOuter)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IInner, m_inner)
  END_COM_MAP()

  static inline std::atomic<int> s_destroyed{0};

  HRESULT FinalConstruct() {
    return CoCreateInstance(CLSID_Inner, GetControllingUnknown(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&m_inner));
  }
  void FinalRelease() {
    if (m_inner) m_inner->Release();
    ++s_destroyed;
  }

  STDMETHODIMP get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(u"outer");
    return *name ? S_OK : E_OUTOFMEMORY;
  }

 private:
  IUnknown* m_inner = nullptr;
};

// Offers this binary's classes through the process's class table while it lives.
class RegisteredClasses {
 public:
  explicit RegisteredClasses(DWORD context = CLSCTX_INPROC_SERVER, DWORD flags = REGCLS_MULTIPLEUSE) {
    result = platform::ThisModule().RegisterClassObjects(context, flags);
  }
  ~RegisteredClasses() { platform::ThisModule().RevokeClassObjects(); }
  HRESULT result;
};
