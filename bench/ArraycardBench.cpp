// What one per-context setting costs on its way to the module: the driver's I/O-control dispatch
// in the calling process (header test, record checks, handler, register writes), next to a bare
// function call and to one round trip over a Unix socket, the floor of any call that crosses
// into the device host.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/LocalBoard.h"
#include "System/Drivers/Arraycard/CPABoard.h"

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

void BM_UnixSocketRoundTrip(benchmark::State& state) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
    state.SkipWithError("socketpair failed");
    return;
  }
  std::thread echo([fd = pair[1]] {
    BYTE message[32];
    for (;;) {
      ssize_t n = read(fd, message, sizeof message);
      if (n <= 0 || write(fd, message, n) != n) break;
    }
  });
  BYTE message[32] = {};
  for (auto _ : state) {
    if (write(pair[0], message, sizeof message) != sizeof message ||
        read(pair[0], message, sizeof message) <= 0) {
      state.SkipWithError("socket failed");
      break;
    }
  }
  shutdown(pair[0], SHUT_RDWR);
  close(pair[0]);
  echo.join();
  close(pair[1]);
}
BENCHMARK(BM_UnixSocketRoundTrip);

}  // namespace
