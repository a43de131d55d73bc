// What one per-context setting costs on its way to the module: the driver's I/O-control dispatch
// in the calling process (header test, record checks, handler, register writes) and through the
// device host, next to a bare function call and to the socket ping-pong of the same sizes with
// another process, the floor of any call that crosses into the device host.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Platform/Devices.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/HostProtocol.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Drivers/Arraycard/CPABoard.h"
#include "bench/HostedArraycard.h"
#include "bench/SocketFloor.h"

namespace {

class OpenModule {
 public:
  OpenModule() {
    std::string profile = root.path() + "/profile.txt";
    std::ofstream(profile) << "platform = Mainboard\nmodule = PhasedArray16x128\n";
    board = std::make_shared<sim::LocalBoard>(profile);
    board->PowerOn();
    platform::SetCurrentBoard(board);
    device = std::make_unique<CPABoard>();
    device->Open();
  }
  ~OpenModule() {
    device.reset();
    platform::SetCurrentBoard(nullptr);
  }

  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  std::unique_ptr<CPABoard> device;
};

void BM_PerContextSetterInProcess(benchmark::State& state) {
  OpenModule module;
  // One context's value (code 0x80020874): a range, a limit and one register field.
  BYTE in[6] = {7, 0, 7, 0, 120, 0};
  BYTE out[10];
  DWORD returned = 0;
  for (auto _ : state) {
    module.device->IoControl(0x80020874, in, sizeof in, out, sizeof out, &returned);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PerContextSetterInProcess);

__attribute__((noinline)) DWORD BareSetter(const BYTE* in, BYTE* out) {
  std::memcpy(out + 4, in, 6);
  return 0;
}

void BM_BareFunctionCall(benchmark::State& state) {
  BYTE in[6] = {7, 0, 7, 0, 120, 0};
  BYTE out[10];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BareSetter(in, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareFunctionCall);

// The same setting through the device host: the driver lives in the host's process, reached by
// one I/O-control round trip. The host is the instrument's own program, for a root of its own.
class HostedModule : public bench_hosted::HostedArraycard {
 public:
  HostedModule() : HostedArraycard(ARRAYCARD_BENCH_HOST, ARRAYCARD_BENCH_DRIVER, nullptr) {}
};

// The floor under the hosted call: a ping-pong with another process carrying what the I/O-control
// request and its reply carry.
void BM_SocketPingPongPerContextSetter(benchmark::State& state) {
  bench_floor::Echo echo(sizeof(sim::host::RequestHeader) + 6 + 10, sizeof(sim::host::ReplyHeader) + 10);
  bench_floor::MeasureP50(state, [&] { echo.RoundTrip(); });
}
BENCHMARK(BM_SocketPingPongPerContextSetter)->UseRealTime();

void BM_PerContextSetterThroughHost(benchmark::State& state) {
  HostedModule module;
  if (!module.Ready()) return state.SkipWithError(module.error.c_str());
  BYTE in[6] = {7, 0, 7, 0, 120, 0};
  BYTE out[10];
  DWORD returned = 0;
  bench_floor::MeasureP50(state, [&] {
    benchmark::DoNotOptimize(
        DeviceIoControl(module.device, 0x80020874, in, sizeof in, out, sizeof out, &returned, nullptr));
  });
}
BENCHMARK(BM_PerContextSetterThroughHost)->UseRealTime();

}  // namespace
