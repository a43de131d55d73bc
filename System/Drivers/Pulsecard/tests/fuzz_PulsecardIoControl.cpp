// The conventional UT driver's I/O-control entry with random codes, lengths and bytes, on an opened
// board of the simulator.
#include <cstdint>
#include <fstream>
#include <memory>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/LocalBoard.h"
#include "System/Drivers/Pulsecard/CUTBoard.h"
#include "System/Drivers/Moduledriver/tests/IoControlFuzz.h"

namespace {

struct Bench {
  Bench() {
    std::string path = root.path() + "/profile.txt";
    std::ofstream(path) << "platform = Mainboard\nmodule = ConventionalUt\n";
    board = std::make_shared<sim::LocalBoard>(path);
    board->PowerOn();
    platform::SetCurrentBoard(board);
    device = std::make_unique<CUTBoard>();
    device->Open();
  }
  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  std::unique_ptr<CUTBoard> device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bench bench;
  acqdriver::FuzzIoControl(*bench.device, data, size);
  return 0;
}
