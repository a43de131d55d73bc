#include "Platform/Devices/RemoteBoard.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/Devices/CallerBuffers.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceCaller.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/HostSocket.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform::devices {

using sim::host::Op;
using sim::host::ReplyHeader;
using sim::host::RequestHeader;

namespace {

// Posted writes wait at most this long for a read, a bus release or a full buffer to send them.
constexpr auto kPostDelay = std::chrono::microseconds(200);
constexpr size_t kPostBuffer = 64 * 1024;

std::atomic<uint64_t> g_nextBoardId{1};

// Posted writes come by the hundred thousand (an FPGA clocked in bit by bit): a plain copy.
void Append(std::vector<uint8_t>& buffer, const void* data, size_t size) {
  size_t at = buffer.size();
  buffer.resize(at + size);
  std::memcpy(buffer.data() + at, data, size);
}

template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// Whether the host has closed its end of `fd`: the kernel knows at once, the reader thread only
// when it next runs.
bool ClosedByHost(int fd) {
  pollfd state{fd, POLLRDHUP, 0};
  return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

}  // namespace

// What the attachment's reader tells: the listener of interrupts, shared with the reader thread.
struct RemoteBoard::Notify {
  std::atomic<sim::BoardListener*> listener{nullptr};
};

// The program's attachment: the host releases what the program holds when it closes.
struct RemoteBoard::Attachment {
  int fd = -1;
  uint64_t token = 0;
  std::atomic<bool> alive{true};
  ~Attachment() {
    if (fd >= 0) ::close(fd);
  }
};

// One thread's connection: its calls in order, its posted writes waiting to be sent.
class RemoteBoard::Lane {
 public:
  Lane(uint64_t board, int fd, std::shared_ptr<Attachment> attachment)
      : board(board), fd(fd), attachment(std::move(attachment)) {}
  ~Lane() {
    std::lock_guard guard(lock);
    FlushLocked();
    if (fd >= 0) ::close(fd);
  }
  bool Usable() {
    std::lock_guard guard(lock);
    return fd >= 0 && attachment->alive;
  }
  // A lane that broke inside a hold of the bus: what the thread does until it lets go would run
  // without the bus, so it fails instead.
  bool HoldLost() {
    std::lock_guard guard(lock);
    return busDepth > 0 && (fd < 0 || !attachment->alive);
  }
  void FlushLocked() {
    if (posted.empty() || fd < 0) return;
    if (!sim::host::SendAll(fd, posted.data(), posted.size())) BreakLocked();
    posted.clear();
  }
  void BreakLocked() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    posted.clear();
  }

  const uint64_t board;
  std::mutex lock;
  int fd;
  std::shared_ptr<Attachment> attachment;
  std::vector<uint8_t> posted;
  int busDepth = 0;  // holds of the bus this thread has taken on the lane
};

namespace {

// Sends what lanes have posted once it has waited kPostDelay, so that a write followed by a
// wait for an interrupt reaches its device.
class Flusher {
 public:
  static Flusher& The() {
    static auto* flusher = new Flusher;  // lanes may post until the process ends
    return *flusher;
  }
  void Add(const std::shared_ptr<RemoteBoard::Lane>& lane) {
    std::lock_guard guard(m_lock);
    std::erase_if(m_lanes, [](const auto& weak) { return weak.expired(); });
    m_lanes.push_back(lane);
  }
  void Wake() {
    {
      std::lock_guard guard(m_lock);
      if (m_dirty) return;
      m_dirty = true;
    }
    m_wake.notify_one();
  }

 private:
  Flusher() { std::thread([this] { Run(); }).detach(); }
  void Run() {
    for (;;) {
      std::vector<std::weak_ptr<RemoteBoard::Lane>> lanes;
      {
        std::unique_lock guard(m_lock);
        m_wake.wait(guard, [this] { return m_dirty; });
        lanes = m_lanes;
      }
      std::this_thread::sleep_for(kPostDelay);
      {
        std::lock_guard guard(m_lock);
        m_dirty = false;
      }
      for (const auto& weak : lanes) {
        if (auto lane = weak.lock()) {
          std::lock_guard guard(lane->lock);
          lane->FlushLocked();
        }
      }
    }
  }
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_dirty = false;
  std::vector<std::weak_ptr<RemoteBoard::Lane>> m_lanes;
};

// The thread's lane. At a program's end the thread's own objects go before the static ones, and
// a static object may still close a driver then (a program's global application object): once
// the slot is gone, each call makes a lane of its own that ends with the call.
thread_local bool t_laneSlotGone = false;  // plain data, still there when the slot is gone
struct LaneSlot {
  std::shared_ptr<RemoteBoard::Lane> lane;
  ~LaneSlot() {
    lane.reset();
    t_laneSlotGone = true;
  }
};
thread_local LaneSlot t_laneSlot;

// Null once the thread's slot is gone.
std::shared_ptr<RemoteBoard::Lane>* ThreadLane() { return t_laneSlotGone ? nullptr : &t_laneSlot.lane; }

// Reads the attachment's notices until the host closes it.
void ReadNotices(std::shared_ptr<RemoteBoard::Attachment> attachment, std::shared_ptr<void> notifyHolder,
                 std::atomic<sim::BoardListener*>* listener) {
  sim::host::CallerNotice notice;
  constexpr size_t kHead = sizeof(sim::host::InterruptNotice);
  while (sim::host::ReceiveAll(attachment->fd, &notice, kHead)) {
    if (notice.mark == sim::host::kCallerMark) {
      if (!sim::host::ReceiveAll(attachment->fd, reinterpret_cast<uint8_t*>(&notice) + kHead, sizeof notice - kHead)) break;
      platform::DeviceCallerMessage message{static_cast<platform::DeviceCallerMessage::Kind>(notice.kind), notice.hwnd,
                                            notice.message, notice.wParam, notice.lParam};
      // What the host's drivers post is checked here as well: only messages without pointers.
      platform::DeliverDeviceCallerMessage(message);
      continue;
    }
    uint32_t line = notice.kind;  // the second word of an InterruptNotice
    if (notice.mark != sim::host::kInterruptMark || line >= sim::kInterruptLines) break;
    if (sim::BoardListener* l = listener->load()) l->OnInterrupt(line);
  }
  attachment->alive = false;
}

int Hello(int fd, sim::host::Role role, uint64_t token, uint64_t* tokenOut, DWORD* refusal = nullptr) {
  RequestHeader h = sim::host::MakeRequest(Op::Hello, static_cast<uint32_t>(role), sim::host::kProtocolVersion,
                           static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32), 0);
  ReplyHeader reply{};
  // A host that refuses the connection says why at once and closes it, maybe before the hello
  // reaches it: its answer is read all the same.
  bool sent = sim::host::SendAll(fd, &h, sizeof h);
  if (!sim::host::ReceiveAll(fd, &reply, sizeof reply) || !sent || reply.size != 0 || reply.result != 1) {
    if (refusal) *refusal = reply.error;
    return -1;
  }
  if (tokenOut) *tokenOut = reply.value | (uint64_t{reply.value2} << 32);
  return 0;
}

}  // namespace

namespace {

// Keys of the program's activation and service handles: low bits 10 (kernel handles keep both
// clear, driver contexts set bit 0), and freed keys rest a long while before they come back.
constexpr HandleKeyLayout kHostHandleLayout{.tagBits = 2, .tag = 2, .indexBits = 14, .generationBits = 16,
                                            .capacity = 0x3FFF, .reuseAfterFree = 1024};

}  // namespace

RemoteBoard::RemoteBoard(std::string socketPath, std::string program)
    : m_socketPath(std::move(socketPath)), m_program(std::move(program)), m_id(g_nextBoardId++),
      m_notify(std::make_shared<Notify>()), m_handles(kHostHandleLayout) {}

RemoteBoard::~RemoteBoard() {
  std::shared_ptr<Lane>* slot = ThreadLane();
  if (slot && *slot && (*slot)->board == m_id) slot->reset();
  std::lock_guard guard(m_attachmentLock);
  if (m_attachment) ::shutdown(m_attachment->fd, SHUT_RDWR);
}

bool RemoteBoard::Connect(std::string* error) { return CurrentAttachment(true, error) != nullptr; }

std::shared_ptr<RemoteBoard::Attachment> RemoteBoard::CurrentAttachment(bool startHost, std::string* error) const {
  std::lock_guard guard(m_attachmentLock);
  if (m_attachment && m_attachment->alive) {
    if (!ClosedByHost(m_attachment->fd)) return m_attachment;
    m_attachment->alive = false;
  }
  int fd = sim::host::Connect(m_socketPath);
  if (fd < 0 && startHost && !m_program.empty()) {
    if (!StartDeviceHost(m_program, {}, error)) return nullptr;
    fd = sim::host::Connect(m_socketPath);
  }
  if (fd < 0) {
    if (error) *error = "the device host does not answer at " + m_socketPath + ": " + std::strerror(errno);
    return nullptr;
  }
  auto attachment = std::make_shared<Attachment>();
  attachment->fd = fd;
  DWORD refusal = 0;
  if (Hello(fd, sim::host::Role::Attachment, 0, &attachment->token, &refusal) != 0) {
    if (error) {
      *error = "the device host refused the attachment";
      if (refusal == ERROR_TOO_MANY_OPEN_FILES) *error += ": it serves as many programs as it takes";
    }
    return nullptr;
  }
  // The reader waits for notices as long as the attachment lasts.
  sim::host::SetTimeouts(fd, 0);
  std::thread(ReadNotices, attachment, m_notify, &m_notify->listener).detach();
  m_attachment = attachment;
  return attachment;
}

void RemoteBoard::ForgetClosedAttachment() const {
  std::lock_guard guard(m_attachmentLock);
  if (m_attachment && ClosedByHost(m_attachment->fd)) m_attachment->alive = false;
}

bool RemoteBoard::HoldLost() const {
  std::shared_ptr<Lane>* slot = ThreadLane();
  return slot && *slot && (*slot)->board == m_id && (*slot)->HoldLost();
}

std::shared_ptr<RemoteBoard::Lane> RemoteBoard::ThisLane() const {
  std::shared_ptr<Lane>* slot = ThreadLane();
  if (slot && *slot && (*slot)->board == m_id) {
    if ((*slot)->Usable()) return *slot;
    if ((*slot)->HoldLost()) {
      SetLastError(ERROR_BUS_RESET);
      return nullptr;
    }
  }
  if (slot) slot->reset();
  std::shared_ptr<Attachment> attachment = CurrentAttachment(false, nullptr);
  if (!attachment) return nullptr;
  int fd = sim::host::Connect(m_socketPath);
  if (fd < 0) return nullptr;
  if (Hello(fd, sim::host::Role::Lane, attachment->token, nullptr) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::shared_ptr<Lane> lane = std::make_shared<Lane>(m_id, fd, attachment);
  // A lane of one call sends what it holds as it ends.
  if (!slot) return lane;
  *slot = lane;
  Flusher::The().Add(lane);
  return lane;
}

void RemoteBoard::Post(Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d) const {
  std::shared_ptr<Lane> lane = ThisLane();
  if (!lane) return;  // nothing answers: the write is dropped, as on a dead bus
  bool wake;
  {
    std::lock_guard guard(lane->lock);
    wake = lane->posted.empty();
    RequestHeader h = sim::host::MakeRequest(op, a, b, c, d, 0);
    Append(lane->posted, &h, sizeof h);
    if (lane->posted.size() >= kPostBuffer) {
      lane->FlushLocked();
      wake = false;
    }
  }
  if (wake && ThreadLane()) Flusher::The().Wake();
}

void RemoteBoard::Flush() const {
  std::shared_ptr<Lane>* slot = ThreadLane();
  if (slot && *slot && (*slot)->board == m_id) {
    std::lock_guard guard((*slot)->lock);
    (*slot)->FlushLocked();
  }
}

bool RemoteBoard::Call(Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const void* payload,
                       size_t size, Reply& reply, uint64_t attachment) const {
  std::shared_ptr<Lane> lane = ThisLane();
  if (!lane) {
    reply.header.error = HoldLost() ? ERROR_BUS_RESET : ERROR_DEVICE_NOT_CONNECTED;
    return false;
  }
  if (attachment && lane->attachment->token != attachment) {
    reply.header.error = ERROR_INVALID_HANDLE;
    return false;
  }
  std::lock_guard guard(lane->lock);
  RequestHeader h = sim::host::MakeRequest(op, a, b, c, d, size);
  Append(lane->posted, &h, sizeof h);
  if (size) Append(lane->posted, payload, size);
  lane->FlushLocked();
  reply.fd = -1;
  bool ok = lane->fd >= 0 && sim::host::ReceiveAll(lane->fd, &reply.header, sizeof reply.header, &reply.fd) &&
            reply.header.size <= sim::host::kMaxPayload;
  if (ok) {
    reply.payload.resize(reply.header.size);
    ok = reply.header.size == 0 || sim::host::ReceiveAll(lane->fd, reply.payload.data(), reply.payload.size());
  }
  if (!ok) {
    // The stream is out of step or gone: this lane is done, the next call opens another.
    lane->BreakLocked();
    if (reply.fd >= 0) ::close(reply.fd);
    reply = Reply{};
    reply.header.error = lane->busDepth > 0 ? ERROR_BUS_RESET : ERROR_GEN_FAILURE;
    return false;
  }
  reply.attachment = lane->attachment->token;
  return true;
}

bool RemoteBoard::PowerOn(std::string* error) {
  if (IsPoweredOn()) return true;
  if (error) *error = "the board of the device host is off";
  return false;
}

bool RemoteBoard::IsPoweredOn() const {
  Reply reply;
  return Call(Op::IsPoweredOn, 0, 0, 0, 0, nullptr, 0, reply) && reply.header.result == 1;
}

void RemoteBoard::SetListener(sim::BoardListener* listener) { m_notify->listener = listener; }

// The host holds the bus for the lane; a lane it dropped for holding too long is never replaced
// inside the hold (see HoldLost).
bool RemoteBoard::LockBus() {
  std::shared_ptr<Lane>* slot = ThreadLane();
  if (slot && *slot && (*slot)->board == m_id) {
    const std::shared_ptr<Lane>& held = *slot;
    std::lock_guard guard(held->lock);
    if (held->busDepth > 0 && (held->fd < 0 || !held->attachment->alive || ClosedByHost(held->fd))) {
      held->BreakLocked();
      ++held->busDepth;
      SetLastError(ERROR_BUS_RESET);
      return false;
    }
  }
  std::shared_ptr<Lane> lane = ThisLane();
  if (!lane) return false;
  bool wake;
  {
    std::lock_guard guard(lane->lock);
    wake = lane->posted.empty();
    RequestHeader h = sim::host::MakeRequest(Op::LockBus);
    Append(lane->posted, &h, sizeof h);
    ++lane->busDepth;
  }
  if (wake && ThreadLane()) Flusher::The().Wake();
  return true;
}

bool RemoteBoard::UnlockBus() {
  std::shared_ptr<Lane>* slot = ThreadLane();
  std::shared_ptr<Lane> lane = slot && *slot && (*slot)->board == m_id ? *slot : nullptr;
  if (!lane) return false;
  bool held;
  {
    std::lock_guard guard(lane->lock);
    if (lane->busDepth == 0) return false;
    --lane->busDepth;
    if (lane->fd >= 0) {
      RequestHeader h = sim::host::MakeRequest(Op::UnlockBus);
      Append(lane->posted, &h, sizeof h);
      lane->FlushLocked();
    }
    held = lane->fd >= 0 && lane->attachment->alive;
  }
  if (!held) SetLastError(ERROR_BUS_RESET);
  return held;
}

uint32_t RemoteBoard::ReadBus(Op op, uint32_t address, unsigned width) const {
  Reply reply;
  if (!sim::IsValidWidth(width)) return sim::AllOnes(width);
  if (!Call(op, address, width, 0, 0, nullptr, 0, reply)) {
    if (reply.header.error == ERROR_BUS_RESET) SetLastError(ERROR_BUS_RESET);
    return sim::AllOnes(width);
  }
  return reply.header.value;
}

uint32_t RemoteBoard::ReadMemory(uint32_t address, unsigned width) { return ReadBus(Op::ReadMemory, address, width); }

void RemoteBoard::WriteMemory(uint32_t address, unsigned width, uint32_t value) {
  if (sim::IsValidWidth(width)) Post(Op::WriteMemory, address, width, value, 0);
}

uint32_t RemoteBoard::ReadPort(uint32_t port, unsigned width) { return ReadBus(Op::ReadPort, port, width); }

void RemoteBoard::WritePort(uint32_t port, unsigned width, uint32_t value) {
  if (sim::IsValidWidth(width)) Post(Op::WritePort, port, width, value, 0);
}

namespace {
uint32_t ConfigAddress(unsigned bus, unsigned device, unsigned function) {
  if (bus > 0xFF || device > 0xFF || function > 0xFF) return 0xFFFFFFFF;
  return bus << 16 | device << 8 | function;
}
}  // namespace

uint32_t RemoteBoard::ReadConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                                 unsigned width) {
  Reply reply;
  uint32_t target = ConfigAddress(bus, device, function);
  if (target == 0xFFFFFFFF || !sim::IsValidWidth(width) ||
      !Call(Op::ReadConfig, target, offset, width, 0, nullptr, 0, reply)) {
    return sim::AllOnes(width);
  }
  return reply.header.value;
}

void RemoteBoard::WriteConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                              unsigned width, uint32_t value) {
  uint32_t target = ConfigAddress(bus, device, function);
  if (target != 0xFFFFFFFF && sim::IsValidWidth(width)) Post(Op::WriteConfig, target, offset, width, value);
}

sim::RamView RemoteBoard::Adopt(Reply& reply, uint32_t offset) const {
  int fd = reply.fd;
  reply.fd = -1;
  if (reply.header.result != 1 || fd < 0) {
    if (fd >= 0) ::close(fd);
    return {};
  }
  std::shared_ptr<sim::RamRegion> region = sim::RamRegion::Adopt(fd, reply.header.value2);
  if (!region || offset >= region->Size()) return {};
  return sim::RamView{std::move(region), offset};
}

sim::RamView RemoteBoard::FindRam(uint32_t address, uint32_t size) {
  Reply reply;
  if (!Call(Op::FindRam, address, size, 0, 0, nullptr, 0, reply)) return {};
  return Adopt(reply, reply.header.value);
}

sim::DmaBuffer RemoteBoard::AllocateDmaBuffer(uint32_t length) {
  Reply reply;
  if (!Call(Op::AllocateDma, length, 0, 0, 0, nullptr, 0, reply)) return {};
  uint32_t physical = reply.header.value;
  sim::RamView view = Adopt(reply, 0);
  if (!view) {
    // The host gave it out, but this program cannot map it: give it back.
    if (reply.header.result == 1) Call(Op::FreeDma, physical, 0, 0, 0, nullptr, 0, reply);
    return {};
  }
  return sim::DmaBuffer{std::move(view.region), physical};
}

bool RemoteBoard::FreeDmaBuffer(uint32_t physical) {
  Reply reply;
  return Call(Op::FreeDma, physical, 0, 0, 0, nullptr, 0, reply) && reply.header.result == 1;
}

bool RemoteBoard::BindInterrupt(unsigned line) {
  Reply reply;
  if (!Call(Op::BindInterrupt, line, 0, 0, 0, nullptr, 0, reply)) return Fail(reply.header.error, false);
  if (reply.header.result != 1) return Fail(reply.header.error, false);
  return true;
}

void RemoteBoard::UnbindInterrupt(unsigned line) {
  Reply reply;
  Call(Op::UnbindInterrupt, line, 0, 0, 0, nullptr, 0, reply);
}

BOOL RemoteBoard::DeviceCall(Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const void* payload,
                             size_t size, Reply& reply, uint64_t attachment) const {
  if (!Call(op, a, b, c, d, payload, size, reply, attachment)) return Fail<BOOL>(reply.header.error, FALSE);
  SetLastError(reply.header.error);
  return reply.header.result ? TRUE : FALSE;
}

namespace {

// An open device of the host: the calls go to the host by the file's id, on the attachment that
// opened it and no other.
class RemoteDeviceFile final : public DeviceFile {
 public:
  RemoteDeviceFile(std::shared_ptr<const RemoteBoard> host, uint32_t id, uint64_t attachment)
      : m_host(std::move(host)), m_id(id), m_attachment(attachment) {}

  BOOL Read(LPVOID buffer, DWORD size, LPDWORD read) override {
    if (!buffer && size) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    if (size > sim::host::kMaxPayload) size = sim::host::kMaxPayload;
    RemoteBoard::Reply reply;
    if (!Call(Op::ReadDevice, m_id, size, 0, 0, nullptr, 0, reply)) return FALSE;
    DWORD got = static_cast<DWORD>(std::min<size_t>(reply.payload.size(), size));
    if (got) std::memcpy(buffer, reply.payload.data(), got);
    if (read) *read = got;
    return TRUE;
  }
  BOOL Write(LPCVOID buffer, DWORD size, LPDWORD written) override {
    if ((!buffer && size) || size > sim::host::kMaxPayload) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    RemoteBoard::Reply reply;
    if (!Call(Op::WriteDevice, m_id, 0, 0, 0, buffer, size, reply)) return FALSE;
    if (written) *written = std::min(reply.header.value, size);
    return TRUE;
  }
  DWORD Seek(LONG distance, PLONG distanceHigh, DWORD moveMethod) override {
    RemoteBoard::Reply reply;
    if (!Call(Op::SeekDevice, m_id, static_cast<uint32_t>(distance), moveMethod, 0, nullptr, 0, reply)) {
      return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = 0;
    return reply.header.value;
  }
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    if (!CallerBufferKeyOffsets(code).empty()) return TransferWithBuffers(code, in, inSize, out, outSize, returned);
    return TransferIoControl(*m_host, Op::IoControl, m_id, code, in, inSize, out, outSize, returned, m_attachment);
  }
  void Close() override {
    RemoteBoard::Reply reply;
    m_host->Call(Op::CloseDevice, m_id, 0, 0, 0, nullptr, 0, reply, m_attachment);
  }

  // An I/O control through the host: the input travels, the output comes back whole.
  static BOOL TransferIoControl(const RemoteBoard& host, Op op, uint32_t target, DWORD code, LPVOID in,
                                DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                                uint64_t attachment = 0) {
    if ((!in && inSize) || (!out && outSize) || uint64_t{inSize} + outSize > sim::host::kMaxPayload) {
      return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    }
    // The output goes along as the caller holds it: what the driver leaves alone stays.
    std::vector<uint8_t> payload(inSize + outSize);
    if (inSize) std::memcpy(payload.data(), in, inSize);
    if (outSize) std::memcpy(payload.data() + inSize, out, outSize);
    RemoteBoard::Reply reply;
    if (!host.Call(op, target, code, inSize, outSize, payload.data(), payload.size(), reply, attachment)) {
      return Fail<BOOL>(reply.header.error, FALSE);
    }
    if (out && reply.payload.size() == outSize) std::memcpy(out, reply.payload.data(), outSize);
    if (returned) *returned = std::min(reply.header.value, outSize);
    SetLastError(reply.header.error);
    return reply.header.result ? TRUE : FALSE;
  }

 private:
  bool Call(Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const void* payload, size_t size,
            RemoteBoard::Reply& reply) {
    if (!m_host->Call(op, a, b, c, d, payload, size, reply, m_attachment)) return Fail(reply.header.error, false);
    SetLastError(reply.header.error);
    return reply.header.result != 0;
  }

  // An I/O control whose record names caller buffers: copies of the loans it names travel with
  // it, and what the driver left in the record and in those buffers comes back. Only the named
  // loans, each within its own size, are read and written.
  BOOL TransferWithBuffers(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) {
    if ((!in && inSize) || (!out && outSize)) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    auto* record = static_cast<BYTE*>(in);
    std::vector<sim::host::CallerBufferBytes> buffers;
    uint64_t sent = uint64_t{inSize} + outSize + sizeof(uint32_t);
    uint64_t answered = uint64_t{inSize} + outSize;
    for (DWORD offset : CallerBufferKeyOffsets(code)) {
      if (uint64_t{offset} + sizeof(DWORD) > inSize) continue;
      DWORD key;
      std::memcpy(&key, record + offset, sizeof key);
      CallerBuffer buffer = FindCallerBuffer(key);
      // A key that names no loan goes without a copy: the driver refuses it as it would here.
      bool named = std::any_of(buffers.begin(), buffers.end(), [&](const auto& b) { return b.key == key; });
      if (!buffer.data || named) continue;
      buffers.push_back({key, buffer.data, buffer.size});
      sent += 2 * sizeof(uint32_t) + buffer.size;
      answered += buffer.size;
    }
    if (sent > sim::host::kMaxPayload) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    sim::host::PayloadWriter payload;
    payload.Bytes(in, inSize);
    payload.Bytes(out, outSize);
    sim::host::WriteCallerBuffers(payload, buffers);
    RemoteBoard::Reply reply;
    if (!m_host->Call(Op::IoControlWithBuffers, m_id, code, inSize, outSize, payload.Data().data(),
                      payload.Data().size(), reply, m_attachment)) {
      return Fail<BOOL>(reply.header.error, FALSE);
    }
    if (reply.payload.size() == answered) {
      const uint8_t* at = reply.payload.data();
      auto copyBack = [&at](void* to, size_t size) {
        // Bytes the driver left as they were are not written, so a loan of memory that the
        // caller only reads stays untouched.
        if (size && std::memcmp(to, at, size) != 0) std::memcpy(to, at, size);
        at += size;
      };
      copyBack(out, outSize);
      copyBack(in, inSize);
      for (const auto& buffer : buffers) copyBack(const_cast<uint8_t*>(buffer.data), buffer.size);
    } else if (reply.header.result) {
      return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    }
    if (returned) *returned = std::min(reply.header.value, outSize);
    SetLastError(reply.header.error);
    return reply.header.result ? TRUE : FALSE;
  }

  const std::shared_ptr<const RemoteBoard> m_host;
  const uint32_t m_id;
  const uint64_t m_attachment;
};

uint32_t Length(LPCWSTR text) { return static_cast<uint32_t>(wcsnlen(text, sim::host::kMaxText + 1)); }


}  // namespace

HANDLE RemoteBoard::Remember(uint64_t attachment, uint32_t key) {
  std::lock_guard guard(m_handlesLock);
  auto known = m_handleKeys.find({attachment, key});
  if (known != m_handleKeys.end()) return HandleFromKey(known->second);
  uint32_t ours = m_handles.Insert(HostHandle{attachment, key});
  if (ours == 0) return Fail<HANDLE>(ERROR_TOO_MANY_OPEN_FILES, nullptr);
  m_handleKeys[{attachment, key}] = ours;
  return HandleFromKey(ours);
}

RemoteBoard::HostHandle RemoteBoard::Recall(HANDLE handle) const {
  const uint32_t key = KeyOfHandle(handle);
  // The host's own key, as the active-driver list of the registry gives it (its low bit set):
  // it goes to the host as it stands, on the attachment of the moment.
  if (key & 1) return HostHandle{0, key};
  std::lock_guard guard(m_handlesLock);
  const HostHandle* held = m_handles.Find(key);
  return held ? *held : HostHandle{};
}

void RemoteBoard::Forget(HANDLE handle) {
  std::lock_guard guard(m_handlesLock);
  HostHandle held = m_handles.Remove(KeyOfHandle(handle));
  if (held.key) m_handleKeys.erase({held.attachment, held.key});
}

HANDLE RemoteBoard::Activate(LPCWSTR key, const REGINI* entries, DWORD entryCount, const DWORD* clientInfo) {
  if (!key || Length(key) == 0 || Length(key) > sim::host::kMaxText || entryCount > sim::host::kMaxRegEnts ||
      (entryCount && !entries)) {
    return Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  sim::host::PayloadWriter payload;
  payload.Text(key);
  for (DWORD i = 0; i < entryCount; ++i) {
    const REGINI& e = entries[i];
    if (!e.lpszVal || Length(e.lpszVal) > sim::host::kMaxText || (e.dwLen && !e.pData)) {
      return Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    payload.U32(Length(e.lpszVal));
    payload.U32(e.dwType);
    payload.U32(e.dwLen);
    payload.Text(e.lpszVal);
    payload.Bytes(e.pData, e.dwLen);
  }
  if (payload.Data().size() > sim::host::kMaxPayload) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  Reply reply;
  if (!DeviceCall(Op::Activate, Length(key), entryCount, clientInfo ? 1 : 0, clientInfo ? *clientInfo : 0,
                  payload.Data().data(), payload.Data().size(), reply)) {
    return INVALID_HANDLE_VALUE;
  }
  HANDLE ours = Remember(reply.attachment, reply.header.value);
  return ours ? ours : INVALID_HANDLE_VALUE;
}

BOOL RemoteBoard::Deactivate(HANDLE device) {
  HostHandle held = Recall(device);
  if (!held.key) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  Reply reply;
  if (!DeviceCall(Op::Deactivate, held.key, 0, 0, 0, nullptr, 0, reply, held.attachment)) return FALSE;
  Forget(device);
  return TRUE;
}

std::shared_ptr<DeviceFile> RemoteBoard::Open(LPCWSTR name, DWORD access, DWORD shareMode) {
  uint32_t chars = name ? Length(name) : 0;
  if (chars == 0 || chars > sim::host::kMaxText) return Fail<std::shared_ptr<DeviceFile>>(ERROR_FILE_NOT_FOUND, nullptr);
  Reply reply;
  if (!DeviceCall(Op::OpenDevice, chars, access, shareMode, 0, name, chars * sizeof(WCHAR), reply)) return nullptr;
  return std::make_shared<RemoteDeviceFile>(shared_from_this(), reply.header.value, reply.attachment);
}

HANDLE RemoteBoard::RegisterService(LPCWSTR prefix, DWORD index, LPCWSTR module, DWORD info) {
  uint32_t prefixChars = prefix ? Length(prefix) : 0, moduleChars = module ? Length(module) : 0;
  if (prefixChars == 0 || prefixChars > sim::host::kMaxText || moduleChars == 0 || moduleChars > sim::host::kMaxText) {
    return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  }
  std::u16string payload = std::u16string(prefix, prefixChars) + std::u16string(module, moduleChars);
  Reply reply;
  if (!DeviceCall(Op::RegisterService, prefixChars, index, moduleChars, info, payload.data(),
                  payload.size() * sizeof(WCHAR), reply)) {
    return nullptr;
  }
  return Remember(reply.attachment, reply.header.value);
}

BOOL RemoteBoard::DeregisterService(HANDLE service) {
  HostHandle held = Recall(service);
  if (!held.key) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  Reply reply;
  if (!DeviceCall(Op::DeregisterService, held.key, 0, 0, 0, nullptr, 0, reply, held.attachment)) return FALSE;
  Forget(service);
  return TRUE;
}

HANDLE RemoteBoard::GetServiceHandle(LPCWSTR name, LPWSTR dllName, LPDWORD dllNameBytes) {
  if (!IsDeviceName(name) || (dllName && !dllNameBytes)) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  Reply reply;
  if (!DeviceCall(Op::GetServiceHandle, 5, 0, 0, 0, name, 5 * sizeof(WCHAR), reply)) return INVALID_HANDLE_VALUE;
  if (dllNameBytes) {
    auto needed = static_cast<DWORD>(reply.payload.size() + sizeof(WCHAR));
    DWORD available = *dllNameBytes;
    *dllNameBytes = needed;
    if (dllName) {
      if (available < needed) return Fail<HANDLE>(ERROR_INSUFFICIENT_BUFFER, INVALID_HANDLE_VALUE);
      std::memcpy(dllName, reply.payload.data(), reply.payload.size());
      dllName[reply.payload.size() / sizeof(WCHAR)] = 0;
    }
  }
  HANDLE ours = Remember(reply.attachment, reply.header.value);
  if (!ours) return INVALID_HANDLE_VALUE;
  SetLastError(ERROR_SUCCESS);
  return ours;
}

BOOL RemoteBoard::ServiceIoControl(HANDLE service, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                   DWORD outSize, LPDWORD returned) {
  HostHandle held = Recall(service);
  if (!held.key) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  return RemoteDeviceFile::TransferIoControl(*this, Op::ServiceIoControl, held.key, code, in, inSize, out, outSize,
                                             returned, held.attachment);
}

// The choice of this process.
namespace {

struct Choice {
  std::mutex lock;
  bool decided = false;
  bool inProcess = false;
  std::shared_ptr<RemoteBoard> remote;
};

Choice& TheChoice() {
  static auto* choice = new Choice;
  return *choice;
}

std::shared_ptr<DeviceFile> OpenThroughHost(LPCWSTR name, DWORD access, DWORD shareMode) {
  std::shared_ptr<RemoteBoard> remote = Remote();
  if (!remote) return Fail<std::shared_ptr<DeviceFile>>(ERROR_FILE_NOT_FOUND, nullptr);
  return remote->Open(name, access, shareMode);
}

// A program whose environment names the host opens devices through it from its first call on,
// before anything else has asked for the board.
[[maybe_unused]] const bool g_openerInstalled = [] {
  const char* program = std::getenv(kDeviceHostVariable);
  if (program && *program) SetDeviceNameOpener(OpenThroughHost);
  return true;
}();

// Makes `remote` the board and the device opener of this process.
void Install(const std::shared_ptr<RemoteBoard>& remote) {
  SetCurrentBoard(remote);
  SetDeviceNameOpener(OpenThroughHost);
}

}  // namespace

std::shared_ptr<RemoteBoard> Remote() {
  Choice& choice = TheChoice();
  std::shared_ptr<RemoteBoard> made;
  {
    std::lock_guard guard(choice.lock);
    if (choice.decided || choice.inProcess) return choice.remote;
    choice.decided = true;
    const char* program = std::getenv(kDeviceHostVariable);
    if (!program || !*program) return nullptr;
    made = std::make_shared<RemoteBoard>(sim::host::SocketPath(), program);
    choice.remote = made;
  }
  // A host that cannot be reached leaves the process with a board whose calls fail, never with
  // a board of its own.
  made->Connect();
  Install(made);
  return made;
}

void ForgetClosedHostConnections() {
  Choice& choice = TheChoice();
  std::shared_ptr<RemoteBoard> remote;
  {
    std::lock_guard guard(choice.lock);
    remote = choice.remote;
  }
  if (remote) remote->ForgetClosedAttachment();
}

}  // namespace platform::devices

namespace platform {

bool UseDeviceHost(const std::string& program, std::string* error) {
  std::string chosen = program;
  if (chosen.empty()) {
    const char* variable = std::getenv(kDeviceHostVariable);
    chosen = variable ? variable : "";
  }
  auto remote = std::make_shared<devices::RemoteBoard>(sim::host::SocketPath(), chosen);
  if (!remote->Connect(error)) return false;
  if (!chosen.empty()) ::setenv(kDeviceHostVariable, chosen.c_str(), 1);
  devices::Choice& choice = devices::TheChoice();
  {
    std::lock_guard guard(choice.lock);
    choice.decided = true;
    choice.inProcess = false;
    choice.remote = remote;
  }
  devices::Install(remote);
  return true;
}

void StopUsingDeviceHost() {
  devices::Choice& choice = devices::TheChoice();
  std::shared_ptr<devices::RemoteBoard> remote;
  {
    std::lock_guard guard(choice.lock);
    remote = std::move(choice.remote);
    choice.decided = true;
  }
  ::unsetenv(kDeviceHostVariable);
  if (!remote) return;
  if (CurrentBoard() == remote) SetCurrentBoard(nullptr);
  SetDeviceNameOpener(nullptr);
}

bool IsUsingDeviceHost() { return devices::Remote() != nullptr; }

void HostDevicesInProcess() {
  devices::Choice& choice = devices::TheChoice();
  {
    std::lock_guard guard(choice.lock);
    choice.inProcess = true;
    choice.remote.reset();
  }
  // The environment may have named the host before this process knew it was the host: its
  // device names are its own, never a call to itself.
  DeviceNameOpener previous = SetDeviceNameOpener(nullptr);
  if (previous != devices::OpenThroughHost) SetDeviceNameOpener(previous);
}

bool StartDeviceHost(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
  return sim::host::StartHost(program, arguments, error);
}

}  // namespace platform
