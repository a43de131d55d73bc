#include "Platform/Com/ObjectChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Com/ComRuntime.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Com/LocalServer.h"
#include "Platform/Com/WireFormat.h"

namespace platform::com {

namespace {

// Asked of an object to tell a proxy of a channel from anything else; never leaves the process.
constexpr IID IID_ChannelProxy = GuidFromText("8C3A51E2-6F0B-4C1D-9E47-2B5D0A13C6F9");

// Calls that a channel serves at once; more wait for one of them to end. Each waits in its own
// thread, since a call may call back across the same channel before it returns.
constexpr size_t kMaxServingThreads = 16;
// A peer that takes no bytes for this long is taken for dead.
constexpr int kSendTimeoutMs = 30000;

std::atomic<size_t> g_liveChannels{0};

class ProxyManager;

struct Pending {
  bool done = false;
  bool lost = false;  // the channel went before the reply came
  std::vector<uint8_t> reply;
};

struct Request {
  FrameHeader header;
  std::vector<uint8_t> payload;
};

struct Export {
  IUnknown* identity = nullptr;                             // one reference held
  std::vector<std::pair<IID, IUnknown*>> interfaces;        // one reference held each
  uint64_t handedOut = 0;                                   // references the peer holds
};

bool Holds(const Export& entry, REFIID iid) {
  for (const auto& [known, pointer] : entry.interfaces)
    if (IsEqualIID(known, iid)) return true;
  return false;
}

}  // namespace

class Channel final : public ReferenceWire, public std::enable_shared_from_this<Channel> {
 public:
  Channel(int socket, ChannelSide side) : m_socket(socket), m_side(side) {
    timeval bound{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    g_liveChannels.fetch_add(1);
  }
  ~Channel() {
    ::close(m_socket);
    g_liveChannels.fetch_sub(1);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  void Start() {
    std::thread([self = shared_from_this()] { self->ReadLoop(); }).detach();
  }

  HRESULT Activate(REFCLSID clsid, REFIID iid, void** object);
  HRESULT Call(uint64_t object, const InterfaceMarshal& marshal, uint32_t slot, void** args);
  HRESULT RemoteQueryInterface(uint64_t object, REFIID iid);
  // A proxy manager ended: the references it received go back to the exporter.
  void Forget(uint64_t object, ProxyManager* manager, uint32_t received);
  void Shutdown() { ::shutdown(m_socket, SHUT_RDWR); }

  HRESULT WriteReference(WireWriter& out, IUnknown* object, REFIID iid) override;
  HRESULT ReadReference(WireReader& in, REFIID iid, void** object) override;

 private:
  void ReadLoop();
  bool ReadExactly(void* data, size_t size);
  bool Send(FrameKind kind, uint32_t callId, const std::vector<uint8_t>& payload);
  // Sends a request and waits for its reply; false when the channel went first.
  bool Transact(FrameKind kind, const std::vector<uint8_t>& payload, std::vector<uint8_t>& reply, bool& lost);
  void Enqueue(Request request);
  void Serve();
  void Dispatch(const Request& request);
  void ServeActivate(uint32_t callId, WireReader& in);
  void ServeCall(uint32_t callId, WireReader& in);
  void ServeQueryInterface(uint32_t callId, WireReader& in);
  void ServeRelease(WireReader& in);
  void Reply(uint32_t callId, HRESULT hr, const std::vector<uint8_t>& rest = {});
  void Lost();
  // Closes the channel when nothing of either side is held across it any more.
  void CloseIfIdle();
  IUnknown* ExportedInterface(uint64_t object, REFIID iid);  // AddRef'd, or null

  const int m_socket;
  const ChannelSide m_side;
  std::mutex m_sendLock;

  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_dead = false;
  bool m_settled = false;  // the activation is over: from now on an idle channel closes
  uint32_t m_lastCallId = 0;
  std::unordered_map<uint32_t, Pending*> m_pending;
  uint64_t m_lastExport = 0;
  std::unordered_map<uint64_t, Export> m_exports;
  std::unordered_map<IUnknown*, uint64_t> m_exportOf;
  std::unordered_map<uint64_t, ProxyManager*> m_imports;
  std::deque<Request> m_requests;
  size_t m_servers = 0;
  size_t m_idleServers = 0;
};

namespace {

// The proxy of one interface of a remote object.
class InterfaceProxy final : public ProxyLink {
 public:
  InterfaceProxy(ProxyManager& manager, const InterfaceMarshal& marshal) : m_manager(manager), m_marshal(marshal) {
    m_proxy = marshal.createProxy(*this);
  }
  ~InterfaceProxy() { m_marshal.destroyProxy(m_proxy); }
  InterfaceProxy(const InterfaceProxy&) = delete;
  InterfaceProxy& operator=(const InterfaceProxy&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Call(uint32_t slot, void** args) override;

  REFIID iid() const { return *m_marshal.iid; }
  void* proxy() const { return m_proxy; }

 private:
  ProxyManager& m_manager;
  const InterfaceMarshal& m_marshal;
  void* m_proxy = nullptr;
};

// The identity of a remote object in this program: its IUnknown, and its interface proxies.
class ProxyManager final : public IUnknown {
 public:
  ProxyManager(std::shared_ptr<Channel> channel, uint64_t object) : m_channel(std::move(channel)), m_object(object) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return Get(iid, object, true);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG count = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
      m_channel->Forget(m_object, this, m_received);
      delete this;
    }
    return count;
  }

  // Under the channel's lock: a manager whose count reached zero is on its way out.
  bool TryAddRef() {
    ULONG count = m_refs.load(std::memory_order_relaxed);
    while (count != 0)
      if (m_refs.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) return true;
    return false;
  }
  void Received() { ++m_received; }  // under the channel's lock

  // An interface that the exporter handed out as such: no need to ask it.
  HRESULT Interface(REFIID iid, void** object) { return Get(iid, object, false); }

  Channel* channel() const { return m_channel.get(); }
  uint64_t object() const { return m_object; }
  HRESULT Call(const InterfaceMarshal& marshal, uint32_t slot, void** args) {
    return m_channel->Call(m_object, marshal, slot, args);
  }

 private:
  ~ProxyManager() {
    for (InterfaceProxy* proxy : m_interfaces) delete proxy;
  }

  // The interface, a proxy made for it when there is none yet; `ask`: whether the object must be
  // asked first whether it has the interface.
  HRESULT Get(REFIID iid, void** object, bool ask) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ChannelProxy)) {
      AddRef();
      *object = static_cast<IUnknown*>(this);
      return S_OK;
    }
    void* found = Known(iid);
    if (!found) {
      const InterfaceMarshal* marshal = FindInterfaceMarshal(iid);
      if (!marshal) return ask ? E_NOINTERFACE : RPC_E_NOT_REGISTERED;
      if (ask) {
        HRESULT hr = m_channel->RemoteQueryInterface(m_object, iid);
        if (FAILED(hr)) return hr;
      }
      found = Make(*marshal);
    }
    AddRef();
    *object = found;
    return S_OK;
  }

  void* Known(REFIID iid) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (InterfaceProxy* proxy : m_interfaces)
      if (IsEqualIID(proxy->iid(), iid)) return proxy->proxy();
    return nullptr;
  }
  void* Make(const InterfaceMarshal& marshal) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (InterfaceProxy* proxy : m_interfaces)
      if (IsEqualIID(proxy->iid(), *marshal.iid)) return proxy->proxy();
    m_interfaces.push_back(new InterfaceProxy(*this, marshal));
    return m_interfaces.back()->proxy();
  }

  std::shared_ptr<Channel> m_channel;
  const uint64_t m_object;
  std::atomic<ULONG> m_refs{0};
  uint32_t m_received = 0;
  std::mutex m_lock;
  std::vector<InterfaceProxy*> m_interfaces;
};

HRESULT InterfaceProxy::QueryInterface(REFIID iid, void** object) { return m_manager.QueryInterface(iid, object); }
ULONG InterfaceProxy::AddRef() { return m_manager.AddRef(); }
ULONG InterfaceProxy::Release() { return m_manager.Release(); }
HRESULT InterfaceProxy::Call(uint32_t slot, void** args) { return m_manager.Call(m_marshal, slot, args); }

ProxyManager* ProxyOf(IUnknown* object) {
  IUnknown* found = nullptr;
  if (FAILED(object->QueryInterface(IID_ChannelProxy, reinterpret_cast<void**>(&found))) || !found) return nullptr;
  found->Release();  // the caller holds the object, and so the manager
  return static_cast<ProxyManager*>(found);
}

void WriteErrorInfo(WireWriter& out, HRESULT hr) {
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(hr) || GetErrorInfo(0, &info) != S_OK || !info) {
    out.U8(0);
    return;
  }
  GUID guid{};
  BSTR source = nullptr, description = nullptr, helpFile = nullptr;
  DWORD context = 0;
  info->GetGUID(&guid);
  info->GetSource(&source);
  info->GetDescription(&description);
  info->GetHelpFile(&helpFile);
  info->GetHelpContext(&context);
  info->Release();
  out.U8(1);
  out.Guid(guid);
  out.Text(source);
  out.Text(description);
  out.Text(helpFile);
  out.U32(context);
  SysFreeString(source);
  SysFreeString(description);
  SysFreeString(helpFile);
}

// Sets the caller's error information from the reply (or clears it); false for bytes that do
// not make one.
bool ReadErrorInfo(WireReader& in) {
  uint8_t present = 0;
  if (!in.U8(present) || present > 1) return false;
  if (!present) {
    SetErrorInfo(0, nullptr);
    return true;
  }
  GUID guid{};
  std::u16string source, description, helpFile;
  uint32_t context = 0;
  if (!in.Guid(guid) || !in.Text(source) || !in.Text(description) || !in.Text(helpFile) || !in.U32(context))
    return false;
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create))) return true;
  create->SetGUID(guid);
  create->SetSource(source.data());
  create->SetDescription(description.data());
  create->SetHelpFile(helpFile.data());
  create->SetHelpContext(context);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
  return true;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// Reading and sending

bool Channel::ReadExactly(void* data, size_t size) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    ssize_t got = ::recv(m_socket, bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool Channel::Send(FrameKind kind, uint32_t callId, const std::vector<uint8_t>& payload) {
  FrameHeader header{static_cast<uint32_t>(payload.size()), static_cast<uint8_t>(kind), 0, 0, callId};
  std::lock_guard<std::mutex> hold(m_sendLock);
  iovec parts[2] = {{&header, sizeof header}, {const_cast<uint8_t*>(payload.data()), payload.size()}};
  size_t total = sizeof header + payload.size();
  size_t sent = 0;
  while (sent < total) {
    msghdr message{};
    // Skip what went already.
    iovec rest[2];
    int count = 0;
    size_t skip = sent;
    for (const iovec& part : parts) {
      if (skip >= part.iov_len) {
        skip -= part.iov_len;
        continue;
      }
      rest[count++] = {static_cast<uint8_t*>(part.iov_base) + skip, part.iov_len - skip};
      skip = 0;
    }
    message.msg_iov = rest;
    message.msg_iovlen = static_cast<size_t>(count);
    ssize_t done = ::sendmsg(m_socket, &message, MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      Shutdown();  // the reader sees the end and fails what waits
      return false;
    }
    sent += static_cast<size_t>(done);
  }
  return true;
}

void Channel::ReadLoop() {
  for (;;) {
    FrameHeader header{};
    if (!ReadExactly(&header, sizeof header)) break;
    const auto kind = static_cast<FrameKind>(header.kind);
    const bool known = kind == FrameKind::Activate || kind == FrameKind::Call || kind == FrameKind::QueryInterface ||
                       kind == FrameKind::Reply || kind == FrameKind::Release;
    // A frame that this side cannot take ends the channel: what follows could not be trusted.
    if (!known || header.reserved0 || header.reserved1 || header.size > kMaxFramePayload) break;
    if (kind == FrameKind::Activate && m_side != ChannelSide::Server) break;
    std::vector<uint8_t> payload(header.size);
    if (!ReadExactly(payload.data(), payload.size())) break;
    if (kind == FrameKind::Reply) {
      std::lock_guard<std::mutex> hold(m_lock);
      auto it = m_pending.find(header.callId);
      if (it == m_pending.end()) break;  // nobody asked
      it->second->done = true;
      it->second->reply = std::move(payload);
      m_pending.erase(it);
      m_changed.notify_all();
      continue;
    }
    Enqueue(Request{header, std::move(payload)});
  }
  Lost();
}

void Channel::Lost() {
  std::vector<IUnknown*> released;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_dead = true;
    for (auto& [id, pending] : m_pending) {
      pending->done = true;
      pending->lost = true;
    }
    m_pending.clear();
    m_requests.clear();
    for (auto& [id, entry] : m_exports) {
      released.push_back(entry.identity);
      for (auto& [iid, pointer] : entry.interfaces) released.push_back(pointer);
    }
    m_exports.clear();
    m_exportOf.clear();
    m_imports.clear();  // the managers stay with their holders; their calls fail from now on
    m_changed.notify_all();
  }
  Shutdown();
  // Outside the lock: an object's end may run anything.
  for (IUnknown* object : released) object->Release();
}

bool Channel::Transact(FrameKind kind, const std::vector<uint8_t>& payload, std::vector<uint8_t>& reply,
                       bool& lost) {
  Pending pending;
  uint32_t callId;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_dead) {
      lost = false;
      return false;
    }
    do {
      callId = ++m_lastCallId;
    } while (callId == 0 || m_pending.count(callId));
    m_pending[callId] = &pending;
  }
  Send(kind, callId, payload);
  std::unique_lock<std::mutex> hold(m_lock);
  m_changed.wait(hold, [&] { return pending.done; });
  if (pending.lost) {
    lost = true;
    return false;
  }
  reply = std::move(pending.reply);
  return true;
}

// ------------------------------------------------------------------------------------------
// Serving the other side's requests

void Channel::Enqueue(Request request) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_dead) return;
  m_requests.push_back(std::move(request));
  if (m_idleServers > 0) {
    m_changed.notify_all();
    return;
  }
  if (m_servers >= kMaxServingThreads) return;  // one of them takes it when done
  ++m_servers;
  std::thread([self = shared_from_this()] { self->Serve(); }).detach();
}

void Channel::Serve() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    ++m_idleServers;
    m_changed.wait(hold, [&] { return m_dead || !m_requests.empty(); });
    --m_idleServers;
    if (m_dead) break;
    Request request = std::move(m_requests.front());
    m_requests.pop_front();
    hold.unlock();
    Dispatch(request);
    hold.lock();
  }
  --m_servers;
}

void Channel::Dispatch(const Request& request) {
  WireReader in(request.payload.data(), request.payload.size());
  switch (static_cast<FrameKind>(request.header.kind)) {
    case FrameKind::Activate:
      ServeActivate(request.header.callId, in);
      break;
    case FrameKind::Call:
      ServeCall(request.header.callId, in);
      break;
    case FrameKind::QueryInterface:
      ServeQueryInterface(request.header.callId, in);
      break;
    case FrameKind::Release:
      ServeRelease(in);
      break;
    default:
      break;
  }
}

void Channel::Reply(uint32_t callId, HRESULT hr, const std::vector<uint8_t>& rest) {
  WireWriter out;
  out.U32(static_cast<uint32_t>(hr));
  out.Bytes(rest.data(), rest.size());
  Send(FrameKind::Reply, callId, out.bytes());
}

void Channel::ServeActivate(uint32_t callId, WireReader& in) {
  CLSID clsid{};
  IID iid{};
  if (!in.Guid(clsid) || !in.Guid(iid) || in.left() != 0) {
    Shutdown();
    return;
  }
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory));
  IUnknown* object = nullptr;
  if (SUCCEEDED(hr)) {
    hr = factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&object));
    factory->Release();
  }
  if (SUCCEEDED(hr)) ClassObjectServed(clsid);
  WireWriter out;
  if (SUCCEEDED(hr)) hr = WriteReference(out, object, iid);
  if (object) object->Release();  // the export holds its own
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_settled = true;
  }
  Reply(callId, hr, SUCCEEDED(hr) ? out.bytes() : std::vector<uint8_t>{});
  CloseIfIdle();
}

IUnknown* Channel::ExportedInterface(uint64_t object, REFIID iid) {
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_exports.find(object);
  if (it == m_exports.end()) return nullptr;
  for (auto& [known, pointer] : it->second.interfaces) {
    if (IsEqualIID(known, iid)) {
      pointer->AddRef();
      return pointer;
    }
  }
  return nullptr;
}

void Channel::ServeCall(uint32_t callId, WireReader& in) {
  uint64_t object = 0;
  IID iid{};
  uint32_t slot = 0;
  if (!in.U64(object) || !in.Guid(iid) || !in.U32(slot)) {
    Reply(callId, RPC_E_INVALID_DATA);
    return;
  }
  const InterfaceMarshal* marshal = FindInterfaceMarshal(iid);
  if (!marshal || slot < 3 || slot >= marshal->slotCount) {
    Reply(callId, marshal ? RPC_E_INVALID_DATA : RPC_E_NOT_REGISTERED);
    return;
  }
  IUnknown* target = ExportedInterface(object, iid);
  if (!target) {
    Reply(callId, RPC_E_DISCONNECTED);  // released already, or never handed out
    return;
  }
  const MethodMarshal& method = marshal->methods[slot - 3];
  HRESULT hr;
  WireWriter out;
  {
    StubArguments arguments(method);
    hr = arguments.Read(in, *this);
    if (SUCCEEDED(hr) && in.left() != 0) hr = RPC_E_INVALID_DATA;
    if (SUCCEEDED(hr)) {
      SetErrorInfo(0, nullptr);
      try {
        hr = method.stub(target, arguments.args());
      } catch (...) {
        hr = RPC_E_SERVERFAULT;  // a method must not throw; its caller gets a failure instead
      }
      WriteErrorInfo(out, hr);
      if (SUCCEEDED(hr)) {
        HRESULT written = arguments.WriteOut(out, *this);
        if (FAILED(written)) {
          hr = written;
          out = WireWriter();
          out.U8(0);
        }
      }
    } else {
      out.U8(0);
    }
  }
  target->Release();
  Reply(callId, hr, out.bytes());
}

void Channel::ServeQueryInterface(uint32_t callId, WireReader& in) {
  uint64_t object = 0;
  IID iid{};
  if (!in.U64(object) || !in.Guid(iid) || in.left() != 0) {
    Reply(callId, RPC_E_INVALID_DATA);
    return;
  }
  IUnknown* identity = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_exports.find(object);
    if (it != m_exports.end()) {
      identity = it->second.identity;
      identity->AddRef();
    }
  }
  if (!identity) {
    Reply(callId, RPC_E_DISCONNECTED);
    return;
  }
  HRESULT hr = FindInterfaceMarshal(iid) ? S_OK : E_NOINTERFACE;
  IUnknown* pointer = nullptr;
  if (SUCCEEDED(hr)) hr = identity->QueryInterface(iid, reinterpret_cast<void**>(&pointer));
  identity->Release();
  if (SUCCEEDED(hr)) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_exports.find(object);
    // Released meanwhile, or asked before: then the new reference is not needed.
    if (it != m_exports.end() && !Holds(it->second, iid)) {
      it->second.interfaces.emplace_back(iid, pointer);
      pointer = nullptr;
    }
  }
  if (pointer) pointer->Release();
  Reply(callId, hr);
}

void Channel::ServeRelease(WireReader& in) {
  uint64_t object = 0;
  uint32_t count = 0;
  if (!in.U64(object) || !in.U32(count) || in.left() != 0) {
    Shutdown();
    return;
  }
  std::vector<IUnknown*> released;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_exports.find(object);
    if (it == m_exports.end()) return;
    Export& entry = it->second;
    // A peer that gives back more than it was given gives back what it had.
    entry.handedOut -= std::min<uint64_t>(entry.handedOut, count);
    if (entry.handedOut == 0) {
      released.push_back(entry.identity);
      for (auto& [iid, pointer] : entry.interfaces) released.push_back(pointer);
      m_exportOf.erase(entry.identity);
      m_exports.erase(it);
    }
  }
  for (IUnknown* pointer : released) pointer->Release();
  CloseIfIdle();
}

void Channel::CloseIfIdle() {
  bool idle;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    idle = m_settled && !m_dead && m_exports.empty() && m_imports.empty() && m_pending.empty();
  }
  if (idle) Shutdown();
}

// ------------------------------------------------------------------------------------------
// Calling the other side

HRESULT Channel::Activate(REFCLSID clsid, REFIID iid, void** object) {
  WireWriter out;
  out.Guid(clsid);
  out.Guid(iid);
  std::vector<uint8_t> reply;
  bool lost = false;
  HRESULT hr = RPC_E_SERVER_DIED;  // the server went before it answered
  if (Transact(FrameKind::Activate, out.bytes(), reply, lost)) {
    WireReader in(reply.data(), reply.size());
    uint32_t result = 0;
    if (!in.U32(result)) {
      hr = RPC_E_INVALID_DATA;
    } else {
      hr = static_cast<HRESULT>(result);
      if (SUCCEEDED(hr)) {
        hr = ReadReference(in, iid, object);
        if (SUCCEEDED(hr) && !*object) hr = RPC_E_INVALID_DATA;
      }
    }
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_settled = true;
  }
  CloseIfIdle();
  return hr;
}

HRESULT Channel::Call(uint64_t object, const InterfaceMarshal& marshal, uint32_t slot, void** args) {
  const MethodMarshal& method = marshal.methods[slot - 3];
  WireWriter out;
  out.U64(object);
  out.Guid(*marshal.iid);
  out.U32(slot);
  HRESULT hr = WriteInParameters(out, method, args, *this);
  if (FAILED(hr)) {
    ClearOutParameters(method, args);
    return hr;
  }
  std::vector<uint8_t> reply;
  bool lost = false;
  if (!Transact(FrameKind::Call, out.bytes(), reply, lost)) {
    ClearOutParameters(method, args);
    return lost ? RPC_E_SERVER_DIED : RPC_E_DISCONNECTED;
  }
  WireReader in(reply.data(), reply.size());
  uint32_t result = 0;
  if (!in.U32(result) || !ReadErrorInfo(in)) {
    ClearOutParameters(method, args);
    return RPC_E_INVALID_DATA;
  }
  hr = static_cast<HRESULT>(result);
  if (SUCCEEDED(hr)) {
    HRESULT read = ReadOutParameters(in, method, args, *this);
    if (FAILED(read)) hr = read;
  }
  if (FAILED(hr)) ClearOutParameters(method, args);
  return hr;
}

HRESULT Channel::RemoteQueryInterface(uint64_t object, REFIID iid) {
  WireWriter out;
  out.U64(object);
  out.Guid(iid);
  std::vector<uint8_t> reply;
  bool lost = false;
  if (!Transact(FrameKind::QueryInterface, out.bytes(), reply, lost)) return lost ? RPC_E_SERVER_DIED : RPC_E_DISCONNECTED;
  WireReader in(reply.data(), reply.size());
  uint32_t result = 0;
  if (!in.U32(result)) return RPC_E_INVALID_DATA;
  return static_cast<HRESULT>(result);
}

void Channel::Forget(uint64_t object, ProxyManager* manager, uint32_t received) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // A newer manager of the same object keeps the entry; its own count goes back later.
    auto it = m_imports.find(object);
    if (it != m_imports.end() && it->second == manager) m_imports.erase(it);
    if (m_dead) return;
  }
  if (received > 0) {
    WireWriter out;
    out.U64(object);
    out.U32(received);
    Send(FrameKind::Release, 0, out.bytes());
  }
  CloseIfIdle();
}

// ------------------------------------------------------------------------------------------
// References

HRESULT Channel::WriteReference(WireWriter& out, IUnknown* object, REFIID iid) {
  if (!object) {
    out.U8(static_cast<uint8_t>(ReferenceTag::Null));
    return S_OK;
  }
  if (ProxyManager* proxy = ProxyOf(object); proxy && proxy->channel() == this) {
    // The other side's own object goes back to it as itself.
    out.U8(static_cast<uint8_t>(ReferenceTag::ReceiverObject));
    out.U64(proxy->object());
    out.Guid(iid);
    return S_OK;
  }
  IUnknown* identity = nullptr;
  HRESULT hr = object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  if (FAILED(hr) || !identity) return FAILED(hr) ? hr : E_NOINTERFACE;
  uint64_t id = 0;
  IUnknown* unneeded = identity;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_dead) {
      unneeded->Release();
      return RPC_E_DISCONNECTED;
    }
    auto found = m_exportOf.find(identity);
    if (found == m_exportOf.end()) {
      id = ++m_lastExport;
      Export& entry = m_exports[id];
      entry.identity = identity;
      m_exportOf[identity] = id;
      unneeded = nullptr;  // the entry keeps it
    } else {
      id = found->second;
    }
    Export& entry = m_exports[id];
    if (!Holds(entry, iid)) {
      object->AddRef();
      entry.interfaces.emplace_back(iid, object);
    }
    ++entry.handedOut;
  }
  if (unneeded) unneeded->Release();
  out.U8(static_cast<uint8_t>(ReferenceTag::SenderObject));
  out.U64(id);
  out.Guid(iid);
  return S_OK;
}

HRESULT Channel::ReadReference(WireReader& in, REFIID iid, void** object) {
  *object = nullptr;
  uint8_t tag = 0;
  if (!in.U8(tag)) return RPC_E_INVALID_DATA;
  if (tag == static_cast<uint8_t>(ReferenceTag::Null)) return S_OK;
  uint64_t id = 0;
  IID sent{};
  if (!in.U64(id) || !in.Guid(sent)) return RPC_E_INVALID_DATA;
  if (tag == static_cast<uint8_t>(ReferenceTag::ReceiverObject)) {
    IUnknown* identity = nullptr;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      auto it = m_exports.find(id);
      if (it == m_exports.end()) return RPC_E_INVALID_DATA;
      identity = it->second.identity;
      identity->AddRef();
    }
    HRESULT hr = identity->QueryInterface(iid, object);
    identity->Release();
    return hr;
  }
  if (tag != static_cast<uint8_t>(ReferenceTag::SenderObject)) return RPC_E_INVALID_DATA;
  ProxyManager* manager = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_dead) return RPC_E_DISCONNECTED;
    auto it = m_imports.find(id);
    if (it != m_imports.end() && it->second->TryAddRef()) {
      manager = it->second;
    } else {
      manager = new ProxyManager(shared_from_this(), id);
      manager->AddRef();
      m_imports[id] = manager;
    }
    manager->Received();
  }
  HRESULT hr = IsEqualIID(iid, sent) || IsEqualIID(iid, IID_IUnknown) ? manager->Interface(iid, object)
                                                                      : manager->QueryInterface(iid, object);
  manager->Release();
  return hr;
}

// ------------------------------------------------------------------------------------------

std::shared_ptr<Channel> OpenChannel(int socket, ChannelSide side) {
  auto channel = std::make_shared<Channel>(socket, side);
  channel->Start();
  return channel;
}

HRESULT ActivateThrough(const std::shared_ptr<Channel>& channel, REFCLSID clsid, REFIID iid, void** object) {
  return channel->Activate(clsid, iid, object);
}

void CloseChannel(const std::shared_ptr<Channel>& channel) { channel->Shutdown(); }

size_t LiveChannelCount() { return g_liveChannels.load(); }

}  // namespace platform::com
