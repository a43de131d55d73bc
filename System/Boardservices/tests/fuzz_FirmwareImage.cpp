// Firmware images and the provisioning file are outside input: whatever they hold, the checks
// read only the bytes they are given and a file they accept has the shape they promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "System/Boardservices/FirmwareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace firmware;
  TBitFileHeader header;
  if (CheckBitFile(data, size, size, &header) == eImageOk) {
    if (header.bodyLength + kBitHeaderSize != size) std::abort();
  }
  CipherSettings settings;
  if (ParseCipherSettings(reinterpret_cast<const char*>(data), size, &settings)) {
    // What is accepted is written back the same way it reads.
    std::string text = FormatCipherSettings(settings);
    CipherSettings again;
    if (!ParseCipherSettings(text.data(), text.size(), &again) ||
        std::memcmp(&again, &settings, sizeof settings) != 0) {
      std::abort();
    }
  }
  CipherSettings fixed;
  fixed.key[1] = 0x9E3779B9;
  fixed.mask = 0x0F0F0F0F;
  fixed.multiplier = 0x41C64E6D;
  fixed.addend = 0x3039;
  CheckEncipheredImage(data, size < 16 ? size : 16, size, fixed);
  return 0;
}
