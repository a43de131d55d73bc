// Where the flash disk of the board keeps its contents in the system root: the IPL, the binary
// partitions and the layout its last format gave. The flash-disk driver writes them; the main
// board shows the IPL in its memory window at 0xCA000.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The flash disk's folder in the platform state of the root.
std::string FlashDiskFolder();
// The host file of one of its parts: "ipl.bin", "binary0.bin", "binary1.bin", "layout.txt".
std::string FlashDiskFile(const char* name);

// Byte `offset` of the IPL as the memory window shows it: erased flash (0xFF) where nothing
// was written.
uint8_t FlashDiskIplByte(uint32_t offset);

}  // namespace sim
