// An acquisition module as a stream device: its PCI windows, its family code, the selector and
// interrupt-line bytes and the status its construction left.
#pragma once

#include <memory>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/WinTypes.h"

class CAcqDevice {
 public:
  CAcqDevice();
  virtual ~CAcqDevice();
  CAcqDevice(const CAcqDevice&) = delete;
  CAcqDevice& operator=(const CAcqDevice&) = delete;

  virtual bool Open() = 0;
  virtual bool Close() = 0;
  // The stream side of the device; a module without a memory window answers -1.
  virtual DWORD Read(void* buffer, DWORD size) { return static_cast<DWORD>(-1); }
  virtual DWORD Seek(long distance, WORD method) { return static_cast<DWORD>(-1); }
  virtual DWORD Write(const void* buffer, DWORD size) { return static_cast<DWORD>(-1); }

  WORD GetFamilyCode() const { return m_familyCode; }
  BYTE GetInterruptLine() const { return m_interruptLine; }
  BYTE GetSelector() const { return m_selector; }
  DWORD GetStatus() const { return m_status; }
  // Reason 0 clears the status; any other stores 0x800B0000 + reason.
  void SetStatus(DWORD reason);

 protected:
  static std::shared_ptr<platform::PhysicalWindow> MapPhysical(DWORD address, DWORD size);
  // Configuration registers 0x10 to 0x24 of bus 0, `device`, function 0.
  void ReadBaseAddresses(unsigned device);
  // One 32-bit word of physical memory through a temporary 64 KB window; all ones when nothing
  // answers.
  static DWORD ReadPhysical32(DWORD address);
  void ReleaseRegisterWindow() { m_registers.reset(); }

  WORD m_familyCode = 0;
  BYTE m_interruptLine = 0;
  BYTE m_selector = 21;
  DWORD m_status = 0;
  DWORD m_baseAddresses[6] = {};
  std::shared_ptr<platform::PhysicalWindow> m_registers;
  DWORD m_registerWindowSize = 0;
};
