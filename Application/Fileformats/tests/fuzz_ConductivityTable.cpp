// Conductivity tables from outside: whatever the text, every entry read gives its description
// and its value in both units, and the lookup by value finds the first entry of each value.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/CMaterialConductivityTextParser.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  HANDLE file = CreateFileW(u"\\Temp\\fuzz.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  CMaterialConductivityTextParser table;
  table.Contruct(CString(u"\\Temp\\fuzz.txt"));
  // Every entry comes from at least two commas of a line.
  if (static_cast<size_t>(table.GetNumberEntries()) * 2 > size) __builtin_trap();
  for (int i = 0; i < table.GetNumberEntries(); ++i) {
    if (table.GetMaterialDescription(i).GetLength() > CMaterialConductivityTextParser::kMaxLineCharacters) __builtin_trap();
    const double iacs = table.GetMaterialValue(i, 0);
    if (std::isnan(iacs)) continue;
    // The lookup gives the first entry of that value.
    int first = 0;
    while (table.GetMaterialValue(first, 0) != iacs) ++first;
    if (table.GetMaterialDescriptionbyValue(iacs, 0) != table.GetMaterialDescription(first)) __builtin_trap();
    volatile double ms = table.GetMaterialValue(i, 1);
    (void)ms;
  }
  return 0;
}
