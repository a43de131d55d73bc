// The FPGA and driver part of the older firmware chain: the platform FPGAs, the module's
// interface and acquisition FPGAs from the application folders of a system root, then the
// activation of the module's driver from its key under "Drivers\Halvex" and its version check.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Boardservices/CSlaveSerial.h"

class CFPGAProgrammation {
 public:
  enum EError {
    eSuccess = 0,
    eAcquisitionImageMissing = 1,
    eAcquisitionLoadFailed = 2,
    eWindowGFRN352 = 3,
    eWindowInterface = 4,
    eUnsupportedFpga = 5,
    eInitTimeout = 6,
    eBitFileNotOpened = 7,
    eNoGpioBase = 8,
    eNoMatchingBoard = 9,
    eDriverFailed = 10,
    eDriverVersion = 11,
    eFpgaVersionMismatch = 12,
    eWindowGFRL283 = 13,
    ePlatformRecord = 14,
    eNoDriverKey = 15,
  };

  CFPGAProgrammation() = default;
  CFPGAProgrammation(const CFPGAProgrammation&) = default;
  CFPGAProgrammation& operator=(const CFPGAProgrammation&) = default;
  virtual ~CFPGAProgrammation() = default;

  DWORD GetDriverVersion() const { return m_driverVersion; }
  DWORD GetExpectedDriverVersion() const { return m_expectedDriverVersion; }
  CString GetFPGAName() const { return m_fpgaName; }
  DWORD GetFPGAVersion() const { return m_fpgaVersion; }
  DWORD GetFPGAExpectedVersion() const { return m_fpgaExpectedVersion; }

 protected:
  // What the search of the module information found.
  struct BoardSearch {
    BYTE boardType = 0;
    bool revisionB = false;
    bool option = false;
  };

  // The FPGAs and the driver; `phasedArray` picks the search, the folder and the tables.
  EError ProgramFPGAs(const CString& root, bool phasedArray, HANDLE& activation, HANDLE& ioControl);
  static EError SearchBoard(bool phasedArray, BoardSearch& found);
  // The platform type of the platform record; false when unreadable or not 0, 3 or 4.
  static bool PlatformType(BYTE& type);
  static CString HardwareFolder(const CString& root, bool phasedArray);

 private:
  static EError ProgramFpga(CSlaveSerial::eFPGA_ID id, const CString& path);
  EError StartDriver(const BoardSearch& board, bool phasedArray, HANDLE& activation, HANDLE& ioControl);

  DWORD m_driverVersion = 0;
  DWORD m_expectedDriverVersion = 0;
  CString m_fpgaName;
  DWORD m_fpgaVersion = 0;
  DWORD m_fpgaExpectedVersion = 0;
};
