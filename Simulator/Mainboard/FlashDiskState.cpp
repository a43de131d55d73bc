/*
 * Builds the paths of the flash disk's files, with an empty path when there is no state directory,
 * and reads single bytes of the IPL from its file.
 */
#include "Simulator/Mainboard/FlashDiskState.h"

#include <cstdio>

#include "Platform/Kernel/SystemRoot.h"

namespace sim {

std::string FlashDiskFolder() {
  std::string state = platform::PlatformStateDir();
  return state.empty() ? std::string() : state + "/flashdisk";
}

std::string FlashDiskFile(const char* name) {
  std::string folder = FlashDiskFolder();
  return folder.empty() ? std::string() : folder + "/" + name;
}

uint8_t FlashDiskIplByte(uint32_t offset) {
  std::FILE* file = std::fopen(FlashDiskFile("ipl.bin").c_str(), "rb");
  if (!file) return 0xFF;
  // Seeking past the end can succeed; fgetc then gives EOF, which also reads as erased flash.
  int byte = std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 ? std::fgetc(file) : EOF;
  std::fclose(file);
  return byte == EOF ? 0xFF : static_cast<uint8_t>(byte);
}

}  // namespace sim
