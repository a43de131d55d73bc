// Palette files from outside, text or XML: what the reader accepts must be whole arrays.
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/CPaletteInformation.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  HANDLE file = CreateFileW(u"\\Temp\\fuzz.pal", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  CPaletteInformation reader;
  PALETTEENTRY* main = nullptr;
  PALETTEENTRY* special = nullptr;
  DWORD mainCount = 0, specialCount = 0;
  if (reader.GetColorFromFile(CString(u"\\Temp\\fuzz.pal"), &main, mainCount, &special, specialCount) != 0) return 0;
  // Every colour handed out is read: a short array shows as an overflow.
  unsigned sum = 0;
  for (DWORD i = 0; i < mainCount; ++i) sum += main[i].peRed + main[i].peFlags;
  for (DWORD i = 0; i < specialCount; ++i) sum += special[i].peBlue;
  if ((special == nullptr) != (specialCount == 0)) __builtin_trap();
  CPaletteInformation::ReleaseColors(main);
  CPaletteInformation::ReleaseColors(special);
  return static_cast<int>(sum & 0);
}
