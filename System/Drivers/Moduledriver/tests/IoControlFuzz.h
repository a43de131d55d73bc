// One I/O control from fuzzer bytes, for the drivers' fuzz targets. The first eight bytes choose
// the code, an optional request header and its sub-unit, and the buffer lengths; the rest is the
// input. Buffers are exactly as long as stated, so that a read or write past them is caught.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Drivers/Moduledriver/AcqRequest.h"
#include "System/Drivers/Moduledriver/CAcqBoard.h"
#include "System/Drivers/Moduledriver/tests/SubUnitRequest.h"

namespace acqdriver {

// The driver of one module on an opened board of the simulator, made once per fuzz run.
template <class Device>
struct FuzzBench {
  explicit FuzzBench(const char* profile) {
    std::string path = root.path() + "/profile.txt";
    std::ofstream(path) << profile;
    board = std::make_shared<sim::LocalBoard>(path);
    board->PowerOn();
    platform::SetCurrentBoard(board);
    device = std::make_unique<Device>();
    device->Open();
  }
  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  std::unique_ptr<Device> device;
};

// The buffers of one call for a code already chosen from the first bytes.
inline void FuzzIoControlBuffers(CAcqBoard& board, DWORD code, const uint8_t* data, size_t size) {
  bool header = data[3] & 1;
  WORD subUnit = data[3] >> 1;
  DWORD outSize = (data[4] | data[5] << 8) % 2200;
  DWORD inLimit = data[6] | data[7] << 8;
  std::vector<BYTE> record(data + 8, data + size);
  std::vector<BYTE> input = header ? ForSubUnit(subUnit, record) : record;
  if (input.size() > inLimit) input.resize(inLimit);
  std::vector<BYTE> output(outSize);
  DWORD returned = 0;
  board.IoControl(code, input.empty() ? nullptr : input.data(), static_cast<DWORD>(input.size()),
                  output.empty() ? nullptr : output.data(), outSize, &returned);
}

inline void FuzzIoControl(CAcqBoard& board, const uint8_t* data, size_t size) {
  if (size < 8) return;
  static const DWORD families[4] = {0x80020000, 0x800E0000, 0x800A0000, 0x80020000};
  DWORD code = families[data[0] & 3] | ((data[1] | data[2] << 8) & 0xFFF);
  if ((data[0] & 0xC0) == 0xC0) std::memcpy(&code, data + 1, 3), code |= 0x80000000;
  FuzzIoControlBuffers(board, code, data, size);
}

}  // namespace acqdriver
