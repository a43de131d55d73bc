// The driver's I/O-control entry with random codes, lengths and bytes. The first three bytes
// choose the code and the buffer lengths; the rest is the input. Buffers are exactly as long as
// stated, so that a read or write past them is caught.
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/KeyboardDriver/KeyboardDevice.h"

namespace {

struct Bench {
  Bench() {
    std::string path = root.path() + "/profile.txt";
    std::ofstream(path) << "platform = Mainboard\n";
    board = std::make_shared<sim::LocalBoard>(path);
    board->PowerOn();
    platform::SetCurrentBoard(board);
    device = std::make_unique<sim::KeyboardDevice>();
    device->Start();
  }
  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  std::unique_ptr<sim::KeyboardDevice> device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bench bench;
  if (size < 3) return 0;
  DWORD code = data[0] & 0x3F;
  DWORD outSize = data[1] % 40;
  std::vector<BYTE> input(data + 3, data + size);
  if (input.size() > data[2]) input.resize(data[2]);
  std::vector<BYTE> output(outSize);
  DWORD returned = 0;
  bench.device->IoControl(code, input.empty() ? nullptr : input.data(), static_cast<DWORD>(input.size()),
                          output.empty() ? nullptr : output.data(), outSize, &returned);
  return 0;
}
