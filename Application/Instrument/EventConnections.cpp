/*
 * Holds the sinks connected for one outgoing interface and gives each event a counted copy of the
 * list. Advise stores the reference it obtains from the sink, Unadvise and UnadviseAll give it
 * back after leaving the lock, and Snapshot adds a reference that the raiser drops after its call.
 */
#include "Application/Instrument/EventConnections.h"

#include <new>

namespace instrument {

EventConnections::~EventConnections() { UnadviseAll(); }

STDMETHODIMP EventConnections::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
    *result = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP EventConnections::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = m_iid;
  return S_OK;
}

STDMETHODIMP EventConnections::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = m_container;
  m_container->AddRef();
  return S_OK;
}

STDMETHODIMP EventConnections::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  IUnknown* events = nullptr;
  // Asked before the lock is taken, since this runs the sink's own code. The stored pointer is the
  // m_iid interface, which lets Raise cast it to the sink type.
  if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&events))) || !events)
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard hold(m_lock);
  size_t place = 0;
  while (place < m_sinks.size() && m_sinks[place]) ++place;
  try {
    if (place == m_sinks.size()) m_sinks.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    events->Release();
    return CONNECT_E_ADVISELIMIT;
  }
  m_sinks[place] = events;
  *cookie = static_cast<DWORD>(place + 1);
  return S_OK;
}

STDMETHODIMP EventConnections::Unadvise(DWORD cookie) {
  IUnknown* released = nullptr;
  {
    std::lock_guard hold(m_lock);
    if (cookie == 0 || cookie > m_sinks.size() || !m_sinks[cookie - 1]) return CONNECT_E_NOCONNECTION;
    // The place stays in the list as null, so the other cookies keep their meaning. With cookies
    // 1, 2 and 3 given out, removing 2 makes 2 the next cookie Advise returns.
    std::swap(released, m_sinks[cookie - 1]);
  }
  released->Release();  // outside the lock: the sink may call back
  return S_OK;
}

STDMETHODIMP EventConnections::EnumConnections(IEnumConnections** connections) {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

HRESULT EventConnections::Find(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (!IsEqualIID(iid, m_iid)) return CONNECT_E_NOCONNECTION;
  *point = this;
  AddRef();
  return S_OK;
}

void EventConnections::UnadviseAll() {
  std::vector<IUnknown*> sinks;
  {
    std::lock_guard hold(m_lock);
    sinks.swap(m_sinks);
  }
  for (IUnknown* sink : sinks)
    if (sink) sink->Release();
}

std::vector<IUnknown*> EventConnections::Snapshot() {
  std::vector<IUnknown*> sinks;
  std::lock_guard hold(m_lock);
  // Room is reserved first so that push_back cannot throw after an AddRef and lose the reference.
  sinks.reserve(m_sinks.size());
  for (IUnknown* sink : m_sinks) {
    if (!sink) continue;
    sink->AddRef();
    sinks.push_back(sink);
  }
  return sinks;
}

}  // namespace instrument
