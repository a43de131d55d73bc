// IdentityPropertyBase: the identity property (IIdentityProperty) that classes of any server
// compile in. The object creates its own ItemIdentity when Identity is first read (most objects,
// the lists of every setup among them, are never asked); Identity put shares another one
// instead, so that its holders see each other's changes.
//
//   class Thing : public platform::ComObjectRoot, ..., public IdentityPropertyBase<Thing> {
//     BEGIN_COM_MAP(Thing)
//       COM_INTERFACE_ENTRY(IIdentityProperty)
//       ...
//   };
//
// T names the class, whose ProgID is the source of the error information.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mutex>

#include "Application/HXTiff/Common/FailureText.h"
#include "OBJIDENTLib.h"

template <class T>
class IdentityPropertyBase : public platform::DispatchImpl<IIdentityProperty> {
 public:
  IdentityPropertyBase() = default;
  ~IdentityPropertyBase() {
    if (m_identity) m_identity->Release();
  }
  IdentityPropertyBase(const IdentityPropertyBase&) = delete;
  IdentityPropertyBase& operator=(const IdentityPropertyBase&) = delete;

  STDMETHODIMP get_Identity(IItemIdentity** identity) override {
    return Guard(__LINE__, [&] {
      if (!identity) _com_issue_error(E_POINTER);
      *identity = nullptr;
      std::lock_guard<std::mutex> hold(IdentityLock());
      if (!m_identityDecided) {
        // Without an identity the object still works; only Identity get fails then.
        m_identityDecided = true;
        if (FAILED(CoCreateInstance(CLSID_ItemIdentity, nullptr, CLSCTX_ALL, IID_IItemIdentity,
                                    reinterpret_cast<void**>(&m_identity))))
          m_identity = nullptr;
      }
      if (!m_identity) _com_issue_error(E_POINTER);
      m_identity->AddRef();
      *identity = m_identity;
    });
  }

  STDMETHODIMP put_Identity(IItemIdentity* identity) override {
    return Guard(__LINE__, [&] {
      IItemIdentity* kept = nullptr;
      if (identity) {
        const HRESULT hr = identity->QueryInterface(IID_IItemIdentity, reinterpret_cast<void**>(&kept));
        if (FAILED(hr)) {
          kept = nullptr;
          if (hr != E_NOINTERFACE) _com_issue_error(hr);
        }
      }
      IItemIdentity* previous = nullptr;
      {
        std::lock_guard<std::mutex> hold(IdentityLock());
        previous = m_identity;
        m_identity = kept;
        m_identityDecided = true;
      }
      // Released outside the lock: the last release runs the identity's destruction.
      if (previous) previous->Release();
    });
  }

 private:
  template <typename Operation>
  static HRESULT Guard(int line, Operation&& operation) {
    return hxtiff::RunGuarded(T::GetRegistration().progId, IID_IIdentityProperty,
                              u"Application/HXTiff/Objident/IdentityPropertyBase", line, operation);
  }

  // Identity get and put may meet on two threads: the pointer changes hands under the lock. The
  // identity is seldom asked for, and the lists of a setup document are made by the ten
  // thousand: objects share a few locks rather than carry one each.
  std::mutex& IdentityLock() const {
    static std::mutex locks[16];
    return locks[(reinterpret_cast<uintptr_t>(this) / alignof(std::max_align_t)) % std::size(locks)];
  }
  IItemIdentity* m_identity = nullptr;
  bool m_identityDecided = false;  // made or put: a null identity then stays null
};
