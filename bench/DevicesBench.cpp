// Costs of the hardware accesses a driver makes per acquisition cycle: a register read through a
// physical window, a read of RAM-like memory, a port read and an index/data pair under the bus.
#include <benchmark/benchmark.h>

#include <fstream>

#include "Platform/Devices.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Win32.h"
#include "Simulator/Bus/LocalBoard.h"

namespace {

constexpr uint32_t kRegisters = 0xE8000000;
constexpr uint32_t kMemory = 0x30000000;
constexpr uint32_t kPort = 0x300;

struct BenchPlatform final : sim::DeviceModel {
  explicit BenchPlatform(sim::LocalBoard& board) {
    sim::RegisterHandlers handlers{[this](uint32_t offset, unsigned) { return value + offset; },
                                   [this](uint32_t, unsigned, uint32_t v) { value = v; }};
    board.Memory().MapRegisters(kRegisters, 0x1000, handlers);
    board.Memory().MapRam(kMemory, 0x10000);
    board.Ports().Map(kPort, 4, handlers);
  }
  uint32_t value = 0;
};

// A board powered on with the bench platform, current for the life of the fixture.
class Board {
 public:
  Board() {
    std::string profile = root.path() + "/profile.txt";
    std::ofstream(profile) << "platform = BenchPlatform\n";
    board = std::make_shared<sim::LocalBoard>(profile);
    platform::SetCurrentBoard(board);
    board->PowerOn();
  }
  ~Board() { platform::SetCurrentBoard(nullptr); }

 private:
  platform::TemporaryRoot root;
  sim::ModelRegistration registration{"BenchPlatform", [](sim::LocalBoard& b) {
                                        return std::make_unique<BenchPlatform>(b);
                                      }};
  std::shared_ptr<sim::LocalBoard> board;
};

}  // namespace

static void BM_RegisterRead(benchmark::State& state) {
  Board board;
  auto window = platform::MapPhysicalWindow(kRegisters, 0x1000);
  for (auto _ : state) benchmark::DoNotOptimize(window->Read32(0x10));
}
BENCHMARK(BM_RegisterRead);

static void BM_RamReadThroughAWindow(benchmark::State& state) {
  Board board;
  auto window = platform::MapPhysicalWindow(kMemory, 0x10000);
  for (auto _ : state) benchmark::DoNotOptimize(window->Read32(0x100));
}
BENCHMARK(BM_RamReadThroughAWindow);

static void BM_PortRead(benchmark::State& state) {
  Board board;
  for (auto _ : state) benchmark::DoNotOptimize(READ_PORT_ULONG(reinterpret_cast<PULONG>(uintptr_t{kPort})));
}
BENCHMARK(BM_PortRead);

static void BM_IndexDataPairUnderTheBus(benchmark::State& state) {
  Board board;
  auto window = platform::MapPhysicalWindow(kRegisters, 0x1000);
  for (auto _ : state) {
    platform::BusLock bus;
    window->Write32(0x20, 3);
    benchmark::DoNotOptimize(window->Read32(0x24));
  }
}
BENCHMARK(BM_IndexDataPairUnderTheBus);
