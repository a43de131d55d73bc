// What the server's tests share: a driver that answers I/O controls from a script, and a
// general-IO board that records what it is asked.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/CSocketConnectionThread.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/SystemRoot.h"

namespace hostserver::testing {

using Bytes = std::vector<uint8_t>;

inline void PutLe32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t Le32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Answers each code from its handler (input bytes, output bytes without the status word, or the
// whole output for a code in `bare`, which the driver answers without one); a code without a
// handler fails.
class ScriptedDriver : public CIoControlSender {
 public:
  using Handler = std::function<bool(const Bytes& input, uint8_t* answer)>;
  std::map<DWORD, Handler> handlers;
  std::set<DWORD> bare{0x800E0802};  // the context count
  std::vector<std::pair<DWORD, Bytes>> calls;

  bool SendIoControl(DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
                     bool) override {
    Bytes in(static_cast<const uint8_t*>(input), static_cast<const uint8_t*>(input) + inputSize);
    {
      std::lock_guard lock(m_lock);
      calls.emplace_back(code, in);
    }
    auto it = handlers.find(code);
    if (it == handlers.end() || outputSize < 4) return false;
    std::memset(output, 0, outputSize);
    return it->second(in, static_cast<uint8_t*>(output) + (bare.count(code) ? 0 : 4));
  }
  int errorLevel = 0;
  int GetErrorLevel() const override { return errorLevel; }
  std::vector<DWORD> Codes() {
    std::lock_guard lock(m_lock);
    std::vector<DWORD> codes;
    for (const auto& call : calls) codes.push_back(call.first);
    return codes;
  }
 private:
  std::mutex m_lock;
};

class FakeGeneralIo : public CServerGeneralIo {
 public:
  uint8_t config[2] = {0, 0};
  double pace = 1000, limiter = 500;
  std::vector<std::pair<int, int>> resets;
  int slowPace = -1;
  bool GetConfig(uint8_t out[2]) override {
    out[0] = config[0];
    out[1] = config[1];
    return true;
  }
  double GetPaceFrequency() override { return pace; }
  double GetPaceLimiter() override { return limiter; }
  void SetSlowPace(uint8_t on) override { slowPace = on; }
  void ResetEncoder(uint8_t encoder, uint8_t kind) override { resets.emplace_back(encoder, kind); }
  unsigned GetDOutQty() override { return 4; }
};

// Up to `size` bytes from a socket, waiting at most 5 s for each part.
inline Bytes Receive(int s, size_t size) {
  Bytes bytes(size);
  size_t got = 0;
  while (got < size) {
    pollfd wait{s, POLLIN, 0};
    if (poll(&wait, 1, 5000) <= 0) break;
    const ssize_t n = recv(s, bytes.data() + got, size - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// A port shift of the root under which the five data sockets' ports are free on the loopback
// network.
inline uint16_t FreeDataSocketShift() {
  for (uint16_t shift = static_cast<uint16_t>(20000 + getpid() % 20000);; shift += 17) {
    bool free = true;
    for (uint16_t port : {1000, 1001, 6710, 6711, 6712}) {
      const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(port + shift));
      free = free && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(s);
    }
    if (free) return shift;
  }
}

// A root of its own whose five data sockets listen, released by the start event.
class ServedDataSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::SetPortShift(FreeDataSocketShift()));
    start = CreateEvent(nullptr, TRUE, FALSE, kDataThreadEventName);
    sockets.StartAll();
    SetEvent(start);
  }
  void TearDown() override {
    sockets.StopAll();
    CloseHandle(start);
  }

  platform::TemporaryRoot root;
  HANDLE start = nullptr;
  CDataSockets sockets;
};

}  // namespace hostserver::testing
