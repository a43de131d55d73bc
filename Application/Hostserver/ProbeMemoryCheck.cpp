#include "Application/Hostserver/ProbeMemoryCheck.h"

#include <array>
#include <initializer_list>

#include "Platform/Kernel/Clock.h"
#include "System/Boardservices/OneWire.h"

namespace hostserver {
namespace {

constexpr DWORD kPageBytes = 32;
constexpr BYTE kWriteScratchpad = 0x0F;
constexpr BYTE kReadScratchpad = 0xAA;
constexpr BYTE kCopyScratchpad = 0x55;
constexpr BYTE kReadMemory = 0xF0;
// What the memory needs to program a page after a copy.
constexpr DWORD kCopyMilliseconds = 5;

using Memory = std::array<BYTE, kProbeMemoryTestBytes>;

bool Command(std::initializer_list<BYTE> bytes) {
  if (!OneWire_SelectDevice(0)) return false;
  for (BYTE byte : bytes)
    if (!OneWire_WriteByte(byte)) return false;
  return true;
}

bool Receive(BYTE* bytes, DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    if (!OneWire_ReadByte(&bytes[i])) return false;
  return true;
}

bool ReadMemory(Memory& memory) {
  return Command({kReadMemory, 0x00, 0x00}) && Receive(memory.data(), static_cast<DWORD>(memory.size()));
}

// Writes the memory page by page; the result is a code of the test.
DWORD WriteMemory(const Memory& memory) {
  for (DWORD address = 0; address < kProbeMemoryTestBytes; address += kPageBytes) {
    const BYTE low = static_cast<BYTE>(address), high = static_cast<BYTE>(address >> 8);
    if (!Command({kWriteScratchpad, low, high})) return eProbeMemoryNoBus;
    for (DWORD i = 0; i < kPageBytes; ++i)
      if (!OneWire_WriteByte(memory[address + i])) return eProbeMemoryNoBus;
    // The scratchpad gives the target, the ending offset and the page: the copy needs all three.
    BYTE readBack[3 + kPageBytes];
    if (!Command({kReadScratchpad}) || !Receive(readBack, sizeof readBack)) return eProbeMemoryNoBus;
    if (readBack[0] != low || readBack[1] != high) return eProbeMemoryScratchpad;
    for (DWORD i = 0; i < kPageBytes; ++i)
      if (readBack[3 + i] != memory[address + i]) return eProbeMemoryScratchpad;
    if (!Command({kCopyScratchpad, readBack[0], readBack[1], readBack[2]})) return eProbeMemoryNoBus;
    Sleep(kCopyMilliseconds);
  }
  return eProbeMemoryGood;
}

DWORD RunTest() {
  DWORD count = 0;
  if (!OneWire_InitBus(&count) || count == 0) return eProbeMemoryNoBus;
  Memory own{};
  if (!ReadMemory(own)) return eProbeMemoryNoBus;

  Memory pattern;
  pattern.fill(kProbeMemoryPattern);
  DWORD result = WriteMemory(pattern);
  if (result == eProbeMemoryGood) {
    Memory read{};
    if (!ReadMemory(read)) {
      result = eProbeMemoryNoBus;
    } else if (read != pattern) {
      result = eProbeMemoryContent;
    }
  }
  // Whatever the test found, the probe gets its record back; one that kept the pattern has lost
  // its identity, and that is what the caller must hear first.
  Memory restored{};
  if (WriteMemory(own) != eProbeMemoryGood || !ReadMemory(restored) || restored != own) return eProbeMemoryNotRestored;
  return result;
}

}  // namespace

DWORD TestProbeIdMemory() {
  const DWORD result = RunTest();
  OneWire_DeInitBus();
  return result;
}

}  // namespace hostserver
