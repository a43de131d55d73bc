#include "Application/Bootpanel/Descriptors/Crc32.h"

#include <array>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr std::array<DWORD, 256> MakeTable() {
  std::array<DWORD, 256> table{};
  for (DWORD n = 0; n < 256; ++n) {
    DWORD c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<DWORD, 256> kTable = MakeTable();

}  // namespace

DWORD Crc32Update(DWORD reg, const void* data, size_t size) {
  const auto* p = static_cast<const BYTE*>(data);
  for (size_t i = 0; i < size; ++i) reg = kTable[(reg ^ p[i]) & 0xFF] ^ (reg >> 8);
  return reg;
}

DWORD ComputeFileCrc32(LPCWSTR path, DWORD& crc) {
  crc = 0;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  BYTE block[4096];
  DWORD reg = kCrc32Start;
  DWORD read = 0;
  DWORD error = ERROR_SUCCESS;
  while (true) {
    if (!ReadFile(file, block, sizeof block, &read, nullptr)) {
      error = GetLastError();
      break;
    }
    if (read == 0) break;
    reg = Crc32Update(reg, block, read);
  }
  CloseHandle(file);
  if (error == ERROR_SUCCESS) crc = ~reg;
  return error;
}
