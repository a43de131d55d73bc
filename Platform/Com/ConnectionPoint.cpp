#include "Platform/Com/ConnectionPoint.h"

#include <mutex>
#include <vector>

#include "Platform/Com/ComObject.h"

namespace platform {

namespace {

// Enumerators over a snapshot; each item holds a reference of its own.
template <class Enum, class Item, const IID* EnumIid>
class Enumerator : public ComObjectRoot, public Enum {
 public:
  BEGIN_COM_MAP(Enumerator)
    COM_INTERFACE_ENTRY_IID(*EnumIid, Enum)
  END_COM_MAP()

  void Init(std::vector<Item> items, size_t position) {
    m_items = std::move(items);
    m_position = position;
    for (auto& item : m_items) Unknown(item)->AddRef();
  }
  void FinalRelease() {
    for (auto& item : m_items) Unknown(item)->Release();
  }

  STDMETHODIMP Next(ULONG count, Item* items, ULONG* fetched) override {
    if (!items || (count != 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && m_position < m_items.size(); ++n, ++m_position) {
      items[n] = m_items[m_position];
      Unknown(items[n])->AddRef();
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const size_t left = m_items.size() - m_position;
    m_position += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    m_position = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Enum** clone) override {
    if (!clone) return E_POINTER;
    *clone = nullptr;
    return Create(m_items, m_position, clone);
  }

  static HRESULT Create(const std::vector<Item>& items, size_t position, Enum** result) {
    ComObject<Enumerator>* object = nullptr;
    HRESULT hr = CreateComObject(&object);
    if (FAILED(hr)) return hr;
    try {
      object->Init(items, position);
    } catch (...) {
      object->Release();
      return E_OUTOFMEMORY;
    }
    *result = object;
    return S_OK;
  }

 private:
  static IUnknown* Unknown(const CONNECTDATA& item) { return item.pUnk; }
  static IUnknown* Unknown(IConnectionPoint* item) { return item; }

  std::vector<Item> m_items;
  size_t m_position = 0;
};

using ConnectionEnumerator = Enumerator<IEnumConnections, CONNECTDATA, &IID_IEnumConnections>;
using PointEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*, &IID_IEnumConnectionPoints>;

struct Sink {
  DWORD cookie;
  IUnknown* sink;  // the outgoing interface the sink answered
};

// References to a set of sinks, dropped when the holder goes.
class SinkSnapshot {
 public:
  ~SinkSnapshot() {
    for (auto& s : sinks) s.sink->Release();
  }
  std::vector<Sink> sinks;
};

}  // namespace

struct ConnectionPoint::Impl {
  IID iid;
  mutable std::mutex lock;
  std::vector<Sink> sinks;
  DWORD lastCookie = 0;

  // References to the current sinks.
  void Snapshot(SinkSnapshot& snapshot) const {
    std::lock_guard<std::mutex> hold(lock);
    snapshot.sinks.reserve(sinks.size());
    for (const auto& s : sinks) {
      s.sink->AddRef();
      snapshot.sinks.push_back(s);
    }
  }
};

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, REFIID iid)
    : m_container(container), m_impl(new Impl) {
  m_impl->iid = iid;
}

ConnectionPoint::~ConnectionPoint() {
  UnadviseAll();
  delete m_impl;
}

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
    *result = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() { return m_container->AddRef(); }

STDMETHODIMP_(ULONG) ConnectionPoint::Release() { return m_container->Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = m_impl->iid;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  m_container->AddRef();
  *container = m_container;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  IUnknown* outgoing = nullptr;
  if (FAILED(sink->QueryInterface(m_impl->iid, reinterpret_cast<void**>(&outgoing))) || !outgoing)
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard<std::mutex> hold(m_impl->lock);
  // Cookies count up from 1 and skip those still in use once they wrap.
  DWORD next = m_impl->lastCookie;
  bool inUse;
  do {
    if (++next == 0) next = 1;
    inUse = false;
    for (const auto& s : m_impl->sinks) inUse = inUse || s.cookie == next;
  } while (inUse);
  try {
    m_impl->sinks.push_back({next, outgoing});
  } catch (...) {
    outgoing->Release();
    return E_OUTOFMEMORY;
  }
  m_impl->lastCookie = next;
  *cookie = next;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
  IUnknown* released = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    for (auto it = m_impl->sinks.begin(); it != m_impl->sinks.end(); ++it) {
      if (it->cookie != cookie) continue;
      released = it->sink;
      m_impl->sinks.erase(it);
      break;
    }
  }
  if (!released) return CONNECT_E_NOCONNECTION;
  released->Release();  // outside the lock: the sink may call back into the point
  return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (!connections) return E_POINTER;
  *connections = nullptr;
  try {
    SinkSnapshot snapshot;
    m_impl->Snapshot(snapshot);
    std::vector<CONNECTDATA> items;
    items.reserve(snapshot.sinks.size());
    for (const auto& s : snapshot.sinks) items.push_back({s.sink, s.cookie});
    return ConnectionEnumerator::Create(items, 0, connections);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

size_t ConnectionPoint::SinkCount() const {
  std::lock_guard<std::mutex> hold(m_impl->lock);
  return m_impl->sinks.size();
}

void ConnectionPoint::UnadviseAll() {
  SinkSnapshot dropped;
  {
    std::lock_guard<std::mutex> hold(m_impl->lock);
    dropped.sinks.swap(m_impl->sinks);
  }
}

size_t ConnectionPoint::ForEachSink(void (*visit)(void* sink, void* context), void* context) {
  SinkSnapshot snapshot;
  m_impl->Snapshot(snapshot);
  for (const auto& s : snapshot.sinks) visit(s.sink, context);
  return snapshot.sinks.size();
}

HRESULT FindConnectionPointIn(void* object, const ConnectionPointEntry* map, REFIID iid,
                              IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  for (const ConnectionPointEntry* entry = map; entry->point; ++entry) {
    ConnectionPoint* candidate = entry->point(object);
    IID connected;
    candidate->GetConnectionInterface(&connected);
    if (IsEqualIID(connected, iid)) {
      candidate->AddRef();
      *point = candidate;
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT EnumConnectionPointsIn(void* object, const ConnectionPointEntry* map,
                               IEnumConnectionPoints** points) {
  if (!points) return E_POINTER;
  *points = nullptr;
  try {
    std::vector<IConnectionPoint*> items;
    for (const ConnectionPointEntry* entry = map; entry->point; ++entry)
      items.push_back(entry->point(object));
    return PointEnumerator::Create(items, 0, points);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace platform
