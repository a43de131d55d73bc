// What reaching the board costs: in the process (a register read through a physical window,
// against a plain virtual call) and through the device host (a register read round trip, posted
// register writes, a 2 KB I/O control round trip), each against a plain Unix-socket ping-pong
// of the same sizes with a second process, measured in the same run: the floor of this machine.
//
// The host runs in a child of the benchmark (forked before any thread starts), with the bench
// board model built in; the I/O control goes to the test driver of the test image, when the
// tree was built with its tests. Latencies are given as p50 in microseconds (counter "p50_us"),
// rates as items per second.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/HostProtocol.h"
#include "Platform/Devices/HostSocket.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/DeviceHost/DeviceHost.h"
#include "bench/DriverKey.h"
#include "bench/SocketFloor.h"

namespace {

using bench_floor::Echo;
using bench_floor::MeasureP50;

constexpr uint32_t kRegisters = 0xE8000000;
constexpr DWORD kEchoCode = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x805, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr size_t kIoControlBytes = 2048;

struct BenchHostPlatform final : sim::DeviceModel {
  explicit BenchHostPlatform(sim::LocalBoard& board) {
    board.Memory().MapRegisters(kRegisters, 0x1000,
                                sim::RegisterHandlers{[this](uint32_t offset, unsigned) { return value + offset; },
                                                      [this](uint32_t, unsigned, uint32_t v) { value = v; }});
  }
  uint32_t value = 0;
};

sim::ModelRegistration g_registration("BenchHostPlatform", [](sim::LocalBoard& board) {
  return std::make_unique<BenchHostPlatform>(board);
});

// The device host of a temporary root, in a child process, and this process on it.
class Host {
 public:
  static Host& The() {
    static Host host;  // one for the run, forked before the benchmarks' threads
    return host;
  }
  ~Host() {
    if (m_child <= 0) return;
    {
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
    int status;
    ::waitpid(m_child, &status, 0);
  }
  bool Ready() const { return m_ready; }
  bool HasDriver() const { return m_driver; }

 private:
  Host() {
    std::string profile = m_root.path() + "/profile.txt";
    std::ofstream(profile) << "platform = BenchHostPlatform\n";
#ifdef DEVICE_HOST_BENCH_DRIVER
    std::string manifest = m_root.path() + "/driver-manifest.txt";
    std::ofstream(manifest) << DEVICE_HOST_BENCH_DRIVER << "|Windows/TestDriver.dll\n";
    m_driver = platform::StageImage(manifest);
#endif
    pid_t child = ::fork();
    if (child == 0) {
      // The registry is opened here first: nothing of it is shared across the fork.
      if (m_driver) WriteDriverKey();
      sim::DeviceHostOptions options;
      options.profile = profile;
      sim::DeviceHost host(options);
      ::_exit(host.Run());
    }
    m_child = child;
    for (int i = 0; i < 500 && !m_ready; ++i) {
      m_ready = sim::Control().Connected();
      if (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_ready = m_ready && platform::UseDeviceHost();
    if (m_driver) m_driver = ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 0) != INVALID_HANDLE_VALUE;
  }

  static void WriteDriverKey() {
    bench_hosted::WriteDriverKey(u"Drivers\\KestrixNDT\\TestDriver", u"TestDriver.dll", u"TST", nullptr);
  }

  platform::TemporaryRoot m_root;
  pid_t m_child = -1;
  bool m_ready = false;
  bool m_driver = false;
};

struct Virtual {
  virtual ~Virtual() = default;
  virtual uint32_t Read(uint32_t offset) = 0;
};
struct Register final : Virtual {
  uint32_t Read(uint32_t offset) override { return value + offset; }
  uint32_t value = 0;
};

}  // namespace

// The floor of an in-process register read: one virtual call into a model's handler.
static void BM_VirtualCall(benchmark::State& state) {
  std::unique_ptr<Virtual> model = std::make_unique<Register>();
  benchmark::DoNotOptimize(model);
  for (auto _ : state) benchmark::DoNotOptimize(model->Read(0x10));
}
BENCHMARK(BM_VirtualCall);

// A window adds its bounds check to the board's own (virtual) read: that read, called directly.
static void BM_InProcessBoardRead32(benchmark::State& state) {
  platform::TemporaryRoot root;
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << "platform = BenchHostPlatform\n";
  std::unique_ptr<sim::Board> board = std::make_unique<sim::LocalBoard>(profile);
  board->PowerOn();
  for (auto _ : state) benchmark::DoNotOptimize(board->ReadMemory(kRegisters + 0x10, 4));
}
BENCHMARK(BM_InProcessBoardRead32);

static void BM_InProcessWindowRead32(benchmark::State& state) {
  platform::TemporaryRoot root;
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << "platform = BenchHostPlatform\n";
  auto board = std::make_shared<sim::LocalBoard>(profile);
  board->PowerOn();
  std::shared_ptr<sim::Board> previous = platform::CurrentBoard();
  platform::SetCurrentBoard(board);
  auto window = platform::MapPhysicalWindow(kRegisters, 0x1000);
  for (auto _ : state) benchmark::DoNotOptimize(window->Read32(0x10));
  platform::SetCurrentBoard(previous);
}
BENCHMARK(BM_InProcessWindowRead32);

static void BM_SocketPingPong24(benchmark::State& state) {
  Echo echo(sizeof(sim::host::RequestHeader), sizeof(sim::host::ReplyHeader));
  MeasureP50(state, [&] { echo.RoundTrip(); });
}
BENCHMARK(BM_SocketPingPong24)->UseRealTime();

static void BM_HostRegisterRead(benchmark::State& state) {
  if (!Host::The().Ready()) return state.SkipWithError("no device host");
  auto window = platform::MapPhysicalWindow(kRegisters, 0x1000);
  MeasureP50(state, [&] { benchmark::DoNotOptimize(window->Read32(0x10)); });
}
BENCHMARK(BM_HostRegisterRead)->UseRealTime();

// The floor of posted writes: 24-byte records streamed to another process, 64 KiB per send.
static void BM_SocketStream24(benchmark::State& state) {
  Echo echo(sizeof(sim::host::RequestHeader), 0);
  constexpr size_t kBatch = 65536 / sizeof(sim::host::RequestHeader);
  for (auto _ : state) echo.Stream(kBatch, kBatch);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatch));
}
BENCHMARK(BM_SocketStream24)->UseRealTime();

static void BM_HostPostedWrites(benchmark::State& state) {
  if (!Host::The().Ready()) return state.SkipWithError("no device host");
  auto window = platform::MapPhysicalWindow(kRegisters, 0x1000);
  constexpr int kRun = 4096;
  for (auto _ : state) {
    for (int i = 0; i < kRun; ++i) window->Write32(0x20, static_cast<DWORD>(i));
    // Everything posted has reached the model before the clock stops: the read comes after
    // the writes of its run, and only then the next run starts.
    benchmark::DoNotOptimize(window->Read32(0x20));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRun));
}
BENCHMARK(BM_HostPostedWrites)->UseRealTime();

// The I/O control's request carries its input and the output as the caller holds it.
static void BM_SocketPingPong2K(benchmark::State& state) {
  Echo echo(sizeof(sim::host::RequestHeader) + 2 * kIoControlBytes, sizeof(sim::host::ReplyHeader) + kIoControlBytes);
  MeasureP50(state, [&] { echo.RoundTrip(); });
}
BENCHMARK(BM_SocketPingPong2K)->UseRealTime();

static void BM_HostIoControl2K(benchmark::State& state) {
  if (!Host::The().Ready() || !Host::The().HasDriver()) return state.SkipWithError("no test driver in the host");
  HANDLE device = CreateFile(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  std::vector<BYTE> in(kIoControlBytes, 0x5A), out(kIoControlBytes);
  DWORD returned = 0;
  MeasureP50(state, [&] {
    benchmark::DoNotOptimize(DeviceIoControl(device, kEchoCode, in.data(), static_cast<DWORD>(in.size()), out.data(),
                                             static_cast<DWORD>(out.size()), &returned, nullptr));
  });
  CloseHandle(device);
}
BENCHMARK(BM_HostIoControl2K)->UseRealTime();
