// Eddy-current probe files from outside: whatever the bytes, the groups and elements read stay
// inside their tables, and packing them again stays inside the record.
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/CECTProbeInformation.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  HANDLE file = CreateFileW(u"\\Temp\\fuzz.ecp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  CECTProbeInformation probe;
  // A file shorter than the version word and the record is refused and changes nothing.
  if (probe.ReadFile(CString(u"\\Temp\\fuzz.ecp")) != 1) {
    if (size >= 2 + sizeof(stECTProbeID) || probe.m_groupCount != 1) __builtin_trap();
    return 0;
  }
  if (probe.m_groupCount > CECTProbeInformation::kRecordGroups) __builtin_trap();
  unsigned elements = 0;
  for (const CECTProbeGroup& group : probe.m_groups) elements += group.m_elementCount;
  if (elements > CECTProbeInformation::kRecordSlots) __builtin_trap();
  if (probe.m_model.GetLength() > 20 || probe.m_serialNumber.GetLength() > 20) __builtin_trap();
  // What a record unpacks to always fits it again, and packed, keeps its reserved tail clear.
  stECTProbeID packed{};
  if (probe.ReadInternalProbeID(&packed) != 1) __builtin_trap();
  for (size_t i = 0x1FA; i < sizeof packed; ++i) {
    if (packed.bytes[i] != 0) __builtin_trap();
  }
  return 0;
}
