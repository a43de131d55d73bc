// _com_ptr_t: the smart pointer of callers inside the system. It holds one reference, queries
// when it is given another interface, creates objects, and raises _com_error(E_POINTER) when
// dereferenced while null. `_COM_SMARTPTR_TYPEDEF(IFoo, __uuidof(IFoo))` names it IFooPtr.
#pragma once

#include "Platform/Com/ComRuntime.h"

[[noreturn]] void _com_issue_error(HRESULT hr);

namespace platform {

// Out of line, so that the template stays small.
HRESULT CreateInstanceFromText(LPCOLESTR clsidOrProgId, IUnknown* outer, DWORD context, REFIID iid,
                               void** object);
HRESULT CreateInstanceFromText(LPCSTR clsidOrProgId, IUnknown* outer, DWORD context, REFIID iid,
                               void** object);
// Compares the identities (IUnknown) of two objects: <0, 0 or >0. Null is less than any object.
int CompareComObjects(IUnknown* a, IUnknown* b);

template <typename T>
concept ComInterfacePointer = requires(T* p, void** out) {
  p->QueryInterface(IID_NULL, out);
};

}  // namespace platform

template <typename Interface, const IID* Iid = &__uuidof(Interface)>
class _com_ptr_t {
 public:
  typedef Interface ThisInterface;
  static const IID& GetIID() noexcept { return *Iid; }

  _com_ptr_t() noexcept = default;
  _com_ptr_t(Interface* p) noexcept : m_p(p) { AddRefHeld(); }
  _com_ptr_t(Interface* p, bool addRef) noexcept : m_p(p) {
    if (addRef) AddRefHeld();
  }
  _com_ptr_t(const _com_ptr_t& other) noexcept : m_p(other.m_p) { AddRefHeld(); }
  _com_ptr_t(_com_ptr_t&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
  // From another interface: queries for ours; null when the object does not have it.
  template <typename Q, const IID* QIid>
  _com_ptr_t(const _com_ptr_t<Q, QIid>& other) noexcept {
    QueryFrom(other.GetInterfacePtr());
  }
  template <platform::ComInterfacePointer Q>
  _com_ptr_t(Q* p) noexcept {
    QueryFrom(p);
  }
  // Creates the object; raises _com_error unless it merely lacks the interface.
  explicit _com_ptr_t(const CLSID& clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
    HRESULT hr = CreateInstance(clsid, outer, context);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  explicit _com_ptr_t(LPCOLESTR clsidOrProgId, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
    HRESULT hr = CreateInstance(clsidOrProgId, outer, context);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  ~_com_ptr_t() {
    if (m_p) m_p->Release();
  }

  _com_ptr_t& operator=(Interface* p) noexcept {
    if (p) p->AddRef();
    Reset(p);
    return *this;
  }
  _com_ptr_t& operator=(const _com_ptr_t& other) noexcept { return *this = other.m_p; }
  _com_ptr_t& operator=(_com_ptr_t&& other) noexcept {
    if (this != __builtin_addressof(other)) {  // operator& is taken
      Reset(other.m_p);
      other.m_p = nullptr;
    }
    return *this;
  }
  template <typename Q, const IID* QIid>
  _com_ptr_t& operator=(const _com_ptr_t<Q, QIid>& other) noexcept {
    return *this = _com_ptr_t(other);
  }
  template <platform::ComInterfacePointer Q>
  _com_ptr_t& operator=(Q* p) noexcept {
    return *this = _com_ptr_t(p);
  }

  void Attach(Interface* p) noexcept { Reset(p); }
  void Attach(Interface* p, bool addRef) noexcept {
    if (addRef && p) p->AddRef();
    Reset(p);
  }
  Interface* Detach() noexcept {
    Interface* p = m_p;
    m_p = nullptr;
    return p;
  }
  Interface* GetInterfacePtr() const noexcept { return m_p; }
  Interface*& GetInterfacePtr() noexcept { return m_p; }

  operator Interface*() const noexcept { return m_p; }
  Interface& operator*() const {
    if (!m_p) _com_issue_error(E_POINTER);
    return *m_p;
  }
  Interface* operator->() const {
    if (!m_p) _com_issue_error(E_POINTER);
    return m_p;
  }
  // Releases what is held and hands out the address for an out parameter.
  Interface** operator&() noexcept {
    Reset(nullptr);
    return &m_p;
  }
  explicit operator bool() const noexcept { return m_p != nullptr; }
  bool operator!() const noexcept { return m_p == nullptr; }

  void AddRef() {
    if (!m_p) _com_issue_error(E_POINTER);
    m_p->AddRef();
  }
  void Release() {
    if (!m_p) _com_issue_error(E_POINTER);
    m_p->Release();
    m_p = nullptr;
  }

  HRESULT CreateInstance(const CLSID& clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) noexcept {
    Reset(nullptr);
    return CoCreateInstance(clsid, outer, context, GetIID(), reinterpret_cast<void**>(&m_p));
  }
  HRESULT CreateInstance(LPCOLESTR clsidOrProgId, IUnknown* outer = nullptr,
                         DWORD context = CLSCTX_ALL) noexcept {
    Reset(nullptr);
    return platform::CreateInstanceFromText(clsidOrProgId, outer, context, GetIID(),
                                            reinterpret_cast<void**>(&m_p));
  }
  HRESULT CreateInstance(LPCSTR clsidOrProgId, IUnknown* outer = nullptr,
                         DWORD context = CLSCTX_ALL) noexcept {
    Reset(nullptr);
    return platform::CreateInstanceFromText(clsidOrProgId, outer, context, GetIID(),
                                            reinterpret_cast<void**>(&m_p));
  }

  template <typename Q>
  HRESULT QueryInterface(const IID& iid, Q** result) const noexcept {
    if (!m_p) return E_POINTER;
    return m_p->QueryInterface(iid, reinterpret_cast<void**>(result));
  }
  template <typename Q>
  HRESULT QueryInterface(const IID& iid, Q*& result) const noexcept {
    return QueryInterface(iid, &result);
  }

  // Comparisons are by object identity, as IUnknown defines it.
  template <platform::ComInterfacePointer Q>
  bool operator==(Q* p) const {
    return platform::CompareComObjects(m_p, p) == 0;
  }
  bool operator==(Interface* p) const { return platform::CompareComObjects(m_p, p) == 0; }
  bool operator==(const _com_ptr_t& other) const { return platform::CompareComObjects(m_p, other.m_p) == 0; }
  template <typename Q, const IID* QIid>
  bool operator==(const _com_ptr_t<Q, QIid>& other) const {
    return platform::CompareComObjects(m_p, other.GetInterfacePtr()) == 0;
  }
  bool operator==(std::nullptr_t) const noexcept { return m_p == nullptr; }
  bool operator<(const _com_ptr_t& other) const { return platform::CompareComObjects(m_p, other.m_p) < 0; }

 private:
  void AddRefHeld() noexcept {
    if (m_p) m_p->AddRef();
  }
  void Reset(Interface* p) noexcept {
    Interface* old = m_p;
    m_p = p;
    if (old) old->Release();
  }
  template <typename Q>
  void QueryFrom(Q* p) noexcept {
    if (!p || FAILED(p->QueryInterface(GetIID(), reinterpret_cast<void**>(&m_p)))) m_p = nullptr;
  }

  Interface* m_p = nullptr;
};

#define _COM_SMARTPTR_TYPEDEF(Interface, iid) typedef _com_ptr_t<Interface, &(iid)> Interface##Ptr
