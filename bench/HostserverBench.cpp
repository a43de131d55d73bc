// The A-scan stream as a PC takes it: full banks of the common buffer sent as records through the
// A-scan data socket to a loopback client, against a bare loopback send of the same bytes from the
// same buffer. The module itself delivers 7.68 MB/s; "x_module" says how many times that the path
// carries.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Application/Hostserver/CSocketConnectionThread.h"
#include "Application/Hostserver/StreamBanks.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using namespace hostserver;

constexpr double kModuleBytesPerSecond = 7.68e6;
constexpr uint32_t kBytesPerAScan = 2048;

// Drains a connected socket on its own thread.
class Drain {
 public:
  // The thread starts inside the initializer list and reads m_socket at once, so m_socket has to
  // stay declared before m_thread. What arrives is thrown away; the loop ends when recv returns 0
  // or an error.
  explicit Drain(int socket) : m_socket(socket), m_thread([this] {
    std::vector<char> chunk(1 << 20);
    while (recv(m_socket, chunk.data(), chunk.size(), 0) > 0) {
    }
  }) {}
  ~Drain() {
    // The shutdown makes a blocked recv return, so the join does not depend on the sender closing
    // first. The descriptor is closed only after the join, so its number cannot be reused while
    // the thread still reads from it.
    shutdown(m_socket, SHUT_RDWR);
    m_thread.join();
    close(m_socket);
  }

 private:
  int m_socket;
  std::thread m_thread;
};

int ConnectTo(uint16_t port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int size = 0xC00000;
  // The 12 MiB receive buffer is requested before connecting, because TCP settles its window scale
  // during the handshake.
  setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // The listener may not be up yet, so a failed attempt is repeated every 10 ms, up to 500 times
  // or about 5 seconds.
  for (int i = 0; i < 500 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return s;
}

void Report(benchmark::State& state, size_t bytesPerIteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
  // kIsRate divides by the elapsed time: 76.8 MB sent in one second shows as 10.
  state.counters["x_module"] = benchmark::Counter(static_cast<double>(state.iterations() * bytesPerIteration) /
                                                      kModuleBytesPerSecond,
                                                  benchmark::Counter::kIsRate);
}

void BareLoopbackSend(benchmark::State& state) {
  std::vector<uint8_t> buffer(kCommonBufferSize, 0x5A);
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, so the kernel picks a free one and getsockname reads it back.
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 1);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // One thread can connect first and accept afterwards, since the kernel completes the connection
  // in the listen backlog.
  Drain drain(ConnectTo(ntohs(address.sin_port)));
  const int server = accept(listener, nullptr, nullptr);
  const int size = 0xC00000;
  setsockopt(server, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  // The division drops a partial A-scan at the end of the area: 5000 bytes would count as 2
  // A-scans, 4096 bytes.
  const size_t bytes = kRecordHeaderSize + (kMaxAScanArea / kBytesPerAScan) * kBytesPerAScan;
  for (auto _ : state) {
    size_t sent = 0;
    while (sent < bytes) {
      const ssize_t n = send(server, buffer.data() + 32 + sent, bytes - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }
  Report(state, bytes);
  close(server);
  close(listener);
}
BENCHMARK(BareLoopbackSend)->Unit(benchmark::kMillisecond)->UseRealTime();

void StreamAScanBanks(benchmark::State& state) {
  platform::TemporaryRoot root;
  // The process id picks a shift from 30000 to 49999, so that processes side by side rarely
  // collide: id 41234 gives 31234. It is set before the thread starts and before the client asks
  // for the shifted port.
  platform::SetPortShift(static_cast<uint16_t>(30000 + getpid() % 20000));
  // Manual-reset and signalled from the start, so a wait on this event passes at once and leaves
  // it signalled.
  HANDLE start = CreateEvent(nullptr, TRUE, TRUE, kDataThreadEventName);
  CSocketConnectionThread ascan(kAScanSocket);
  ascan.Start(kAScanSocket.threadName, kDataSocketPriority);
  Drain drain(ConnectTo(*platform::ShiftedPort(kAScanSocket.port)));
  while (!ascan.IsConnected()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<uint8_t> buffer(kCommonBufferSize, 0x5A);
  CStreamBanks banks(buffer);
  banks.Configure(AcquisitionMode::Conventional, kBytesPerAScan, 0);
  const uint32_t words = static_cast<uint32_t>(banks.AScanAreaSize() / 4);
  int bank = 0;
  for (auto _ : state) {
    // The DSP has filled the next bank.
    banks.SetWordCount(bank, 0, words);
    banks.SelectBanks();
    banks.SendSelectedBanks(1, nullptr, &ascan, nullptr);
    bank = 1 - bank;
  }
  Report(state, kRecordHeaderSize + banks.AScanAreaSize());
  // The drain is destroyed only at the end of the scope, so the client is still reading while the
  // sending thread stops.
  ascan.Stop();
  CloseHandle(start);
}
BENCHMARK(StreamAScanBanks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
