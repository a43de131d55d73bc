// Identification memories are outside input: whatever a memory holds, reading its module,
// board and platform records stays inside the memory and the caller's records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "System/Boardaccess/ModuleIdentification.h"

namespace {

std::vector<uint8_t> g_memory;

int MemoryReader(int, BYTE* buffer, DWORD length, DWORD address) {
  if (address > g_memory.size() || length > g_memory.size() - address) return eModuleID_BadLength;
  std::memcpy(buffer, g_memory.data() + address, length);
  return eModuleID_Success;
}

int MemoryWriter(int, BYTE* buffer, DWORD length, DWORD address) {
  if (address > g_memory.size() || length > g_memory.size() - address) return eModuleID_BadLength;
  std::memcpy(g_memory.data() + address, buffer, length);
  return eModuleID_Success;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_memory.assign(8192, 0xFF);
  std::memcpy(g_memory.data(), data, size < 8192 ? size : 8192);

  SModuleInformations info;
  int code = moduleID_ReadExternModuleInfo(0, &info, MemoryReader);
  BYTE boards[4][280];
  for (int board = -1; board <= 4; ++board) {
    BYTE record[280];
    moduleID_ReadExternBoardInfo(0, board, record, MemoryReader);
    if (board >= 0 && board < 4) std::memcpy(boards[board], record, sizeof record);
  }
  int count = 0;
  moduleID_GetExternModuleQuantity(&count, MemoryReader);
  tPlatformIdInformation2 platform;
  ReadPlatformRecord(&platform, MemoryReader);

  // What was read can be written back, whatever its fields say.
  if (code == eModuleID_Success || code == eModuleID_Checksum) {
    moduleID_WriteExternInfo(0, &info, boards[0], boards[1], boards[2], boards[3], MemoryWriter);
  }
  return 0;
}
