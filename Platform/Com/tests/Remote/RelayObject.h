// The relay class of the tests of calls across programs, as its server implements it.
#pragma once

#include <string>

#include "Platform/Com/ComObject.h"
#include "Platform/Com/ConnectionPoint.h"
#include "RelayLib.h"

class RelayItem : public platform::ComObjectRoot, public IRelayItem {
 public:
  BEGIN_COM_MAP(RelayItem)
    COM_INTERFACE_ENTRY(IRelayItem)
  END_COM_MAP()

  STDMETHODIMP get_Name(BSTR* name) override;
  STDMETHODIMP put_Name(BSTR name) override;

  std::u16string m_name;
};

class Relay : public platform::ComObjectRoot,
              public platform::ComCoClass<Relay, &CLSID_Relay>,
              public platform::SupportErrorInfo<Relay>,
              public platform::ConnectionPointContainer<Relay>,
              public IRelay {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_RelayLib)
  BEGIN_COM_MAP(Relay)
    COM_INTERFACE_ENTRY(IRelay)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(Relay)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  STDMETHODIMP Reverse(BSTR text, BSTR* reversed) override;
  STDMETHODIMP Twice(VARIANT* value) override;
  STDMETHODIMP Sum(SAFEARRAY** values, LONG* total, DOUBLE* mean) override;
  STDMETHODIMP Items(LONG count, SAFEARRAY** texts) override;
  STDMETHODIMP Describe(VARIANT value, BSTR* description) override;
  STDMETHODIMP Fail(LONG code, BSTR description) override;
  STDMETHODIMP Ring(BSTR message) override;
  STDMETHODIMP Rename(IRelayItem* item, BSTR name, BSTR* previous) override;
  STDMETHODIMP get_Item(LONG number, IRelayItem** item) override;
  STDMETHODIMP get_Process(LONG* id) override;
  STDMETHODIMP Crash() override;

 private:
  platform::ConnectionPoint m_events{this, IID_IRelayEvents};
  LONG m_rings = 0;
};

// The relay's class object, for a test that serves the class in its own program.
class RelayFactory : public platform::ComObjectRoot, public IClassFactory {
 public:
  BEGIN_COM_MAP(RelayFactory)
    COM_INTERFACE_ENTRY(IClassFactory)
  END_COM_MAP()
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return platform::ComCreator<Relay>::CreateInstance(outer, iid, object);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};
