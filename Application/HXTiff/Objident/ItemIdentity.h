// ItemIdentity: the id and name of an item of the setup document. Containers recognise their
// elements by it: Equals tells whether another object's identity carries the same id.
#pragma once

#include <atomic>
#include <mutex>

#include "OBJIDENTLib.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Kernel/CString.h"

class ItemIdentity : public platform::ComObjectRoot,
                     public platform::ComCoClass<ItemIdentity, &CLSID_ItemIdentity>,
                     public platform::SupportErrorInfo<ItemIdentity>,
                     public platform::DispatchImpl<IItemIdentity>,
                     public IEqualityObject {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_OBJIDENTLib)
  DECLARE_AGGREGATABLE(ItemIdentity)
  BEGIN_COM_MAP(ItemIdentity)
    COM_INTERFACE_ENTRY(IItemIdentity)
    COM_INTERFACE_ENTRY2(IDispatch, IItemIdentity)
    COM_INTERFACE_ENTRY(IEqualityObject)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // IItemIdentity
  STDMETHODIMP get_Id(LONG* id) override;
  STDMETHODIMP put_Id(LONG id) override;
  STDMETHODIMP GetName(BSTR* name) override;
  STDMETHODIMP SetName(BSTR name) override;
  STDMETHODIMP Set(IItemIdentity* source) override;
  STDMETHODIMP Define(LONG id, BSTR name) override;

  // IEqualityObject
  STDMETHODIMP Equals(IUnknown* object, LONG* equals) override;

 private:
  void Store(LONG id, const CString& name);

  std::atomic<LONG> m_id{-1};
  // An identity is shared between threads: a name must not be replaced while it is copied.
  std::mutex m_nameLock;
  CString m_name{u"No identity defined"};
};
