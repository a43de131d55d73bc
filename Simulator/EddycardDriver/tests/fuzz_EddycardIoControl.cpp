// The eddy-current driver's I/O-control entry with random codes, lengths and bytes. The first
// three bytes choose the code (among the driver's own and a few others) and the buffer lengths;
// the rest is the input. Buffers are exactly as long as stated, so that an access past them is
// caught.
#include <cstdint>
#include <vector>

#include "Simulator/EddycardDriver/EddyCurrentDevice.h"

namespace {

constexpr DWORD kCodes[] = {0x80040835, 0x800E0802, 0x8004082F, 0x8004081E, 0x8004081F, 0x8004083B,
                            0x80040827, 0x800E0826, 0x800E0800, 0x800E0803, 0x800E0804, 0x800E0805,
                            0x800E0806, 0x800E080C, 0x800E080F, 0x80040810, 0x80040814, 0x80040816,
                            0x80040822, 0x8004082B, 0x8004082E, 0x80040830, 0x8004083A, 0x8004083C,
                            0x8004083D, 0x8004083E, 0x800E0801, 0x800E0825, 0x80040837, 0x80040838,
                            0x80020840, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static sim::EddyCurrentDevice device;
  if (size < 3) return 0;
  DWORD code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
  DWORD outSize = data[1] % 2 ? 1032 : data[1] % 32;
  std::vector<BYTE> input(data + 3, data + size);
  if (input.size() > data[2] * 3u) input.resize(data[2] * 3u);
  std::vector<BYTE> output(outSize);
  DWORD returned = 0;
  device.IoControl(code, input.empty() ? nullptr : input.data(), static_cast<DWORD>(input.size()),
                   output.empty() ? nullptr : output.data(), outSize, &returned);
  return 0;
}
