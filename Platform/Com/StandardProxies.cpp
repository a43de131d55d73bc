// Proxies and stubs of the platform's own interfaces that objects of other programs are used
// through: connection points (events across programs) and the error-information support.
// Enumerators do not travel: their methods answer E_NOTIMPL across programs.
#include <iterator>

#include "Platform/Com/ConnectionInterfaces.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Com/Marshalling.h"

namespace platform {

namespace {

constexpr ParamMarshal kGuidIn = {WireType::Guid, kParamIn, nullptr};
constexpr ParamMarshal kGuidOut = {WireType::Guid, kParamOut | kParamPointer, nullptr};
constexpr ParamMarshal kDwordIn = {WireType::Bytes4, kParamIn, nullptr};
constexpr ParamMarshal kDwordOut = {WireType::Bytes4, kParamOut | kParamPointer, nullptr};
constexpr ParamMarshal kUnknownIn = {WireType::Interface, kParamIn, &IID_IUnknown};
constexpr ParamMarshal kPointOut = {WireType::Interface, kParamOut | kParamPointer, &IID_IConnectionPoint};
constexpr ParamMarshal kContainerOut = {WireType::Interface, kParamOut | kParamPointer,
                                        &IID_IConnectionPointContainer};

HRESULT NotMarshalled(void*, void**) { return E_NOTIMPL; }

// IConnectionPointContainer

class ConnectionPointContainerProxy final : public IConnectionPointContainer {
 public:
  explicit ConnectionPointContainerProxy(ProxyLink& link) : m_link(link) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return m_link.QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_link.AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_link.Release(); }
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points) *points = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    void* args[] = {const_cast<IID*>(&iid), &point};
    return m_link.Call(4, args);
  }

 private:
  ProxyLink& m_link;
};

HRESULT StubFindConnectionPoint(void* object, void** args) {
  return static_cast<IConnectionPointContainer*>(object)->FindConnectionPoint(
      *static_cast<const IID*>(args[0]), *static_cast<IConnectionPoint***>(args[1]));
}

constexpr ParamMarshal kFindConnectionPointParams[] = {kGuidIn, kPointOut};
constexpr MethodMarshal kConnectionPointContainerMethods[] = {
    {"EnumConnectionPoints", nullptr, 0, NotMarshalled},
    {"FindConnectionPoint", kFindConnectionPointParams, 2, StubFindConnectionPoint},
};

// IConnectionPoint

class ConnectionPointProxy final : public IConnectionPoint {
 public:
  explicit ConnectionPointProxy(ProxyLink& link) : m_link(link) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return m_link.QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_link.AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_link.Release(); }
  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    void* args[] = {&iid};
    return m_link.Call(3, args);
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    void* args[] = {&container};
    return m_link.Call(4, args);
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    void* args[] = {&sink, &cookie};
    return m_link.Call(5, args);
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    void* args[] = {&cookie};
    return m_link.Call(6, args);
  }
  STDMETHODIMP EnumConnections(IEnumConnections** connections) override {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  }

 private:
  ProxyLink& m_link;
};

HRESULT StubGetConnectionInterface(void* object, void** args) {
  return static_cast<IConnectionPoint*>(object)->GetConnectionInterface(*static_cast<IID**>(args[0]));
}
HRESULT StubGetConnectionPointContainer(void* object, void** args) {
  return static_cast<IConnectionPoint*>(object)->GetConnectionPointContainer(
      *static_cast<IConnectionPointContainer***>(args[0]));
}
HRESULT StubAdvise(void* object, void** args) {
  return static_cast<IConnectionPoint*>(object)->Advise(*static_cast<IUnknown**>(args[0]),
                                                        *static_cast<DWORD**>(args[1]));
}
HRESULT StubUnadvise(void* object, void** args) {
  return static_cast<IConnectionPoint*>(object)->Unadvise(*static_cast<DWORD*>(args[0]));
}

constexpr ParamMarshal kGetConnectionInterfaceParams[] = {kGuidOut};
constexpr ParamMarshal kGetConnectionPointContainerParams[] = {kContainerOut};
constexpr ParamMarshal kAdviseParams[] = {kUnknownIn, kDwordOut};
constexpr ParamMarshal kUnadviseParams[] = {kDwordIn};
constexpr MethodMarshal kConnectionPointMethods[] = {
    {"GetConnectionInterface", kGetConnectionInterfaceParams, 1, StubGetConnectionInterface},
    {"GetConnectionPointContainer", kGetConnectionPointContainerParams, 1, StubGetConnectionPointContainer},
    {"Advise", kAdviseParams, 2, StubAdvise},
    {"Unadvise", kUnadviseParams, 1, StubUnadvise},
    {"EnumConnections", nullptr, 0, NotMarshalled},
};

// ISupportErrorInfo

class SupportErrorInfoProxy final : public ISupportErrorInfo {
 public:
  explicit SupportErrorInfoProxy(ProxyLink& link) : m_link(link) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return m_link.QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_link.AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_link.Release(); }
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
    void* args[] = {const_cast<IID*>(&iid)};
    return m_link.Call(3, args);
  }

 private:
  ProxyLink& m_link;
};

HRESULT StubInterfaceSupportsErrorInfo(void* object, void** args) {
  return static_cast<ISupportErrorInfo*>(object)->InterfaceSupportsErrorInfo(*static_cast<const IID*>(args[0]));
}

constexpr ParamMarshal kInterfaceSupportsErrorInfoParams[] = {kGuidIn};
constexpr MethodMarshal kSupportErrorInfoMethods[] = {
    {"InterfaceSupportsErrorInfo", kInterfaceSupportsErrorInfoParams, 1, StubInterfaceSupportsErrorInfo},
};

template <class Proxy, class Interface>
void* CreateProxy(ProxyLink& link) {
  return static_cast<Interface*>(new Proxy(link));
}
template <class Proxy, class Interface>
void DestroyProxy(void* proxy) {
  delete static_cast<Proxy*>(static_cast<Interface*>(proxy));
}

constexpr InterfaceMarshal kInterfaces[] = {
    {&IID_IConnectionPointContainer, "IConnectionPointContainer", 5, kConnectionPointContainerMethods,
     CreateProxy<ConnectionPointContainerProxy, IConnectionPointContainer>,
     DestroyProxy<ConnectionPointContainerProxy, IConnectionPointContainer>},
    {&IID_IConnectionPoint, "IConnectionPoint", 8, kConnectionPointMethods,
     CreateProxy<ConnectionPointProxy, IConnectionPoint>, DestroyProxy<ConnectionPointProxy, IConnectionPoint>},
    {&IID_ISupportErrorInfo, "ISupportErrorInfo", 4, kSupportErrorInfoMethods,
     CreateProxy<SupportErrorInfoProxy, ISupportErrorInfo>, DestroyProxy<SupportErrorInfoProxy, ISupportErrorInfo>},
};

// The platform's interfaces are marshalled in every program; they are never registered.
const ProxyStubLibrary kStandardInterfaces = {&IID_IConnectionPoint, kInterfaces, std::size(kInterfaces)};
const ProxyStubRegistrar s_standardInterfaces(kStandardInterfaces);

}  // namespace

}  // namespace platform
