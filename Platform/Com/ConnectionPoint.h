// Connection-point helpers: a container implementation driven by a map, and a connection point
// per outgoing interface that stores its sinks under 32-bit cookies and fires to all of them.
//
//   class Counter : public platform::ComObjectRoot,
//                   public platform::ConnectionPointContainer<Counter>, public ICounter {
//    public:
//     BEGIN_COM_MAP(Counter) ... COM_INTERFACE_ENTRY(IConnectionPointContainer) END_COM_MAP()
//     BEGIN_CONNECTION_POINT_MAP(Counter)
//       CONNECTION_POINT_MEMBER(m_events)
//     END_CONNECTION_POINT_MAP()
//     void Changed() { m_events.Fire<ICounterEvents>([&](ICounterEvents* s) { s->OnChanged(m_count); }); }
//    private:
//     platform::ConnectionPoint m_events{this, IID_ICounterEvents};
//   };
#pragma once

#include <cstddef>

#include "Platform/Com/ConnectionInterfaces.h"

namespace platform {

class ConnectionPoint final : public IConnectionPoint {
 public:
  // The point lives inside its container and shares its lifetime: its references are the
  // container's.
  ConnectionPoint(IConnectionPointContainer* container, REFIID iid);
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // The sink is queried for the outgoing interface (CONNECT_E_CANNOTCONNECT without it).
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that names no current connection.
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

  // Calls `call(sink)` for each sink connected when firing begins, the sink typed as the
  // outgoing interface Sink; sinks may advise or unadvise meanwhile. Returns the number called.
  template <typename Sink, typename Call>
  size_t Fire(Call call) {
    return ForEachSink(
        [](void* sink, void* context) { (*static_cast<Call*>(context))(static_cast<Sink*>(sink)); }, &call);
  }

  size_t SinkCount() const;
  // Drops every connection (when the object shuts down).
  void UnadviseAll();

 private:
  size_t ForEachSink(void (*visit)(void* sink, void* context), void* context);

  struct Impl;
  IConnectionPointContainer* m_container;
  Impl* m_impl;
};

struct ConnectionPointEntry {
  ConnectionPoint* (*point)(void* object);
};

HRESULT FindConnectionPointIn(void* object, const ConnectionPointEntry* map, REFIID iid,
                              IConnectionPoint** point);
HRESULT EnumConnectionPointsIn(void* object, const ConnectionPointEntry* map, IEnumConnectionPoints** points);

// IConnectionPointContainer over T's connection point map.
template <class T>
class ConnectionPointContainer : public IConnectionPointContainer {
 public:
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override {
    return EnumConnectionPointsIn(static_cast<T*>(this), T::GetConnectionPointMap(), points);
  }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    return FindConnectionPointIn(static_cast<T*>(this), T::GetConnectionPointMap(), iid, point);
  }
};

}  // namespace platform

#define BEGIN_CONNECTION_POINT_MAP(Class)                                  \
  static const ::platform::ConnectionPointEntry* GetConnectionPointMap() { \
    using ConnectionPointMapClass = Class;                                 \
    static const ::platform::ConnectionPointEntry entries[] = {
#define CONNECTION_POINT_MEMBER(member) \
  {[](void* o) -> ::platform::ConnectionPoint* { return &static_cast<ConnectionPointMapClass*>(o)->member; }},

#define END_CONNECTION_POINT_MAP() \
  { nullptr }                      \
  }                                \
  ;                                \
  return entries;                  \
  }
