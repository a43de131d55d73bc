// Slave-serial configuration of the board's FPGAs, bit by bit over the companion chip's
// general-purpose I/O lines: DIN (GPIO 7) and INIT (GPIO 18) are shared, each FPGA has its CCLK
// and PROG line. The same identifiers name the FPGAs for PCI window placement and for the
// hardware initialisation.
//
// Nothing here takes a lock: programming rewrites whole GPIO bank registers, so one thread of one
// program programs at a time (the start-up path).
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "System/Boardaccess/FpgaId.h"

class CSlaveSerial {
 public:
  using eFPGA_ID = ::eFPGA_ID;
  using enum ::eFPGA_ID;

  enum eErrorCode {
    eSuccess = 0,
    eUnsupportedFpga = 1,
    eInitNotLow = 2,
    eInitNotHigh = 3,
    eCannotOpenFile = 4,
    eNoGpioBase = 5,
    // The file is not a bit file of ours (header, length or stream): nothing was clocked.
    eBadBitFile = 6,
  };

  CSlaveSerial() = default;
  CSlaveSerial(const CSlaveSerial&) = default;
  CSlaveSerial& operator=(const CSlaveSerial&) = default;
  virtual ~CSlaveSerial() = default;

  // `attempted` (may be null) tells whether programming was tried; the FPGA gets its 128 clock
  // pulses in every case.
  eErrorCode ProgramFPGA(eFPGA_ID id, const WCHAR* path, const bool& force, bool* attempted);
  void ClockFPGA(const eFPGA_ID& id);

 protected:
  WORD GetGPIOBaseAddress();
  void SetGpioPin(BYTE pin, bool level);
  bool GetGpioPin(BYTE pin);
  void SetupPinToOut(BYTE pin, bool level);
  void SetupPinToIn(BYTE pin);
  bool ConfigureFpgaProgGpioPins(eFPGA_ID id, BYTE progPin);
  eErrorCode InitFpgaDownload(eFPGA_ID id, bool pulseMode);
  void DownloadData(const BYTE* data, DWORD count);
  bool IsFPGAProgrammationNeeded(const eFPGA_ID& id);

 private:
  eErrorCode ClearProgPin(eFPGA_ID id);
  eErrorCode SetProgPinState(eFPGA_ID id, bool level);

  bool m_progHeld = false;     // another FPGA's PROG line is held low
  DWORD m_clockMask = 0x8000;  // bank-0 bit of the current CCLK line
  WORD m_gpioBase = 0;
};
