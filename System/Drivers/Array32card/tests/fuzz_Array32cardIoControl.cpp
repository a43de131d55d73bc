// The driver's I/O-control entry with random codes, lengths and bytes. The first eight bytes
// choose the code, an optional request header and the buffer lengths; the rest is the input.
// Buffers are exactly as long as stated, so that a read or write past them is caught.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/LocalBoard.h"
#include "System/Drivers/Array32card/CPA32DriverContext.h"
#include "System/Drivers/Moduledriver/AcqRequest.h"

namespace {

struct Bench {
  Bench() {
    std::string path = root.path() + "/profile.txt";
    std::ofstream(path) << "platform = Mainboard\nmodule = PhasedArray32\nplatform.type = 4\n";
    board = std::make_shared<sim::LocalBoard>(path);
    board->PowerOn();
    platform::SetCurrentBoard(board);
    device = std::make_unique<CPA32DriverContext>();
    device->Open();
  }
  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  std::unique_ptr<CPA32DriverContext> device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bench bench;
  if (size < 8) return 0;
  // Mostly the driver's own code ranges, sometimes any code at all.
  static const DWORD families[4] = {0x80020800, 0x800E0800, 0x800A0800, 0x80020900};
  DWORD code = families[data[0] & 3] | (data[1] & 0xFF);
  if ((data[0] & 0xC0) == 0xC0) std::memcpy(&code, data + 1, 3), code |= 0x80000000;
  // With the pace running every update waits for the sequence to settle, up to seconds for long
  // sequences: the pace stays off so that runs stay short.
  if (code == 0x80020850) code = 0x80020851;
  bool header = data[3] & 1;
  WORD subUnit = data[3] >> 1;
  DWORD outSize = (data[4] | data[5] << 8) % 2200;
  DWORD inLimit = data[6] | data[7] << 8;
  std::vector<BYTE> input;
  if (header) {
    input.resize(20);
    DWORD headerSize = 20, magic = 0xDEADC0DE, version = 1;
    std::memcpy(input.data(), &headerSize, 4);
    std::memcpy(input.data() + 4, &magic, 4);
    std::memcpy(input.data() + 8, &version, 4);
    std::memcpy(input.data() + 12, &subUnit, 2);
    DWORD sum = acqdriver::RequestHeaderChecksum(input.data(), 20);
    std::memcpy(input.data() + 16, &sum, 4);
  }
  input.insert(input.end(), data + 8, data + size);
  if (input.size() > inLimit) input.resize(inLimit);
  std::vector<BYTE> output(outSize);
  DWORD returned = 0;
  bench.device->IoControl(code, input.empty() ? nullptr : input.data(), static_cast<DWORD>(input.size()),
                          output.empty() ? nullptr : output.data(), outSize, &returned);
  return 0;
}
