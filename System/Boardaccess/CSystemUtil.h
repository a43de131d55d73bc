// The single door to the board's hardware below the drivers: port I/O, PCI configuration space of
// bus 0 (mechanism 1), the Super I/O and real-time-clock configuration registers, physical
// memory, the processor's configuration registers, the companion chip's fixed functions and the
// PCI windows of the FPGAs.
//
// A two-step register access (index then data, or a configuration address then its data) runs
// inside a lift: the calling thread goes to the highest priority with a quantum of 0 and holds
// the board's bus, so that no other access comes between the two steps.
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"
#include "System/Boardaccess/FpgaId.h"

namespace platform {
class BusLock;
}

// The configuration-space accesses that do not lift the priority. False for a slot from 32 up
// or a function above 7.
bool ReadPCIConfigDWord(DWORD slot, DWORD function, DWORD reg, DWORD* value);
bool WritePCIConfigByte(DWORD slot, DWORD function, DWORD reg, BYTE value);

class CSystemUtil {
 public:
  enum EResult {
    eSuccess = 0,
    eFailedGFRN419 = 1,
    eFailedGFRN352 = 2,
    eFailedGFRW652 = 3,
    eFailedGFRL283 = 4,
    eFailedGFRW657 = 5,
    eUnknownFPGA = 6,
  };

  CSystemUtil();
  virtual ~CSystemUtil();
  CSystemUtil(const CSystemUtil&) = delete;
  CSystemUtil& operator=(const CSystemUtil&) = delete;

  static BYTE IOReadByte(DWORD port);
  static WORD IOReadWord(DWORD port);
  static DWORD IOReadDWord(DWORD port);
  static void IOWrite(DWORD port, BYTE value);
  static void IOWrite(DWORD port, WORD value);
  static void IOWrite(DWORD port, DWORD value);

  // Physical RAM-like memory mapped into the process (registers are reached through windows).
  static bool AllocatePhysicalMemory(void** pointer, DWORD physical, DWORD size, bool unused = false);
  static bool FreePhysicalMemory(void*& pointer, DWORD physical);
  static WORD Get16BitsOffset(DWORD* address);
  static bool ReadPhysicalMemory(DWORD physical, void* buffer, DWORD length);
  static bool ReadPhysicalMemory(DWORD physical, BYTE* value);
  static bool ReadPhysicalMemory(DWORD physical, WORD* value);
  static bool ReadPhysicalMemory(DWORD physical, DWORD* value);
  static bool WritePhysicalMemory(DWORD physical, const void* buffer, DWORD length);
  static bool WritePhysicalMemory(DWORD physical, BYTE value);
  static bool WritePhysicalMemory(DWORD physical, WORD value);
  static bool WritePhysicalMemory(DWORD physical, DWORD value);

  bool SetHighestPriority();
  bool RestorePriority();
  DWORD RestartPlatform();

  bool FindDeviceOnPCIBus(WORD deviceId, DWORD& slot, DWORD firstSlot = 0);
  bool FindPCIBaseAddress(DWORD& value, WORD& deviceId, BYTE& function, BYTE& reg, DWORD& mask);
  bool AllocatePciDevice(WORD deviceId, BYTE function, BYTE reg, DWORD address, DWORD& mask);
  bool AllocatePciDevice(DWORD slot, BYTE function, BYTE reg, DWORD address);

  BYTE ReadPCIConfigRegisterByte(DWORD slot, DWORD function, DWORD reg);
  WORD ReadPCIConfigRegisterWord(DWORD slot, DWORD function, DWORD reg);
  DWORD ReadPCIConfigRegisterDWord(DWORD slot, DWORD function, DWORD reg);
  bool WritePCIConfigRegister(DWORD slot, DWORD function, DWORD reg, BYTE value);
  bool WritePCIConfigRegister(DWORD slot, DWORD function, DWORD reg, WORD value);
  bool WritePCIConfigRegister(DWORD slot, DWORD function, DWORD reg, DWORD value);

  bool ReadSuperIORegister(BYTE reg, BYTE& value);
  bool WriteSuperIORegister(BYTE reg, BYTE value);
  bool FindRTCStandardBaseAddress(WORD& indexPort, WORD& dataPort);
  bool FindRTCExtendedBaseAddress(WORD& indexPort, WORD& dataPort);
  bool ReadRTCConfigRegister(BYTE reg, BYTE& value);
  bool WriteRTCConfigRegister(BYTE reg, BYTE value);

  BYTE ReadGX1ConfigRegister(BYTE reg);
  BYTE WriteGX1ConfigRegister(BYTE reg, BYTE value);
  DWORD GetGX1BaseAddress();
  bool GetFrameBufferBaseAddress(DWORD& address);
  DWORD GetGPIOBaseAddress();

  EResult Allocate(const eFPGA_ID& id);

 protected:
  void SetPCIConfigRegister(DWORD slot, DWORD function, DWORD reg);
  bool FindSuperIORegister(WORD& indexPort, WORD& dataPort);
  bool FindRTCBaseAddress(BYTE lowByteRegister, WORD& indexPort, WORD& dataPort);
  bool AllocateGFRN352();
  bool AllocateGFRN419();
  bool AllocateGFRW652();
  bool AllocateGFRL283();
  bool AllocateGFRW657();

 private:
  bool AllocateWindows(WORD deviceId, const DWORD* addresses, int count);
  DWORD ReadConfig(DWORD slot, DWORD function, DWORD reg, unsigned width);
  bool WriteConfig(DWORD slot, DWORD function, DWORD reg, unsigned width, DWORD value);

  HANDLE m_raisedThread = nullptr;
  int m_savedPriority = 0;
  DWORD m_savedQuantum = 0;
  std::unique_ptr<platform::BusLock> m_bus;  // held while the priority is lifted
};
