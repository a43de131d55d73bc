// The connection point of an event source of this library: sinks in the first free place of a
// list, the cookie being that place + 1. Clients connect and disconnect on their own thread
// while events may be raised on another, so the list is locked and every event goes to a
// snapshot of it taken under the lock.
#pragma once

#include <mutex>
#include <vector>

#include "Platform/Com/ConnectionInterfaces.h"

namespace instrument {

class EventConnections final : public IConnectionPoint {
 public:
  // The point lives inside its container and counts its references there.
  EventConnections(IConnectionPointContainer* container, REFIID iid) : m_container(container), m_iid(iid) {}
  ~EventConnections();
  EventConnections(const EventConnections&) = delete;
  EventConnections& operator=(const EventConnections&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override { return m_container->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_container->Release(); }
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

  // Calls `call(sink)` on each sink connected when the event is raised, in place order, with a
  // reference held across the call; results are ignored.
  template <typename Sink, typename Call>
  void Raise(Call call) {
    for (IUnknown* sink : Snapshot()) {
      call(static_cast<Sink*>(sink));
      sink->Release();
    }
  }

  // The container answers FindConnectionPoint through this.
  HRESULT Find(REFIID iid, IConnectionPoint** point);
  void UnadviseAll();

 private:
  std::vector<IUnknown*> Snapshot();

  IConnectionPointContainer* m_container;
  IID m_iid;
  std::mutex m_lock;
  std::vector<IUnknown*> m_sinks;  // the outgoing interface of each sink; null: a free place
};

}  // namespace instrument
