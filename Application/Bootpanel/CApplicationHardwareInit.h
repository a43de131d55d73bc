// The acquisition hardware of an older application of a hardware kind, prepared by the launcher
// just before it starts it: the board FPGAs, the module's acquisition FPGA, its stream driver,
// and a check of the driver's and the FPGA's versions. The outcome is a result code; nobody is
// told of it, the program starts whatever it is.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CApplicationHardwareInit {
 public:
  enum eResult {
    eDone = 0,
    eFpgaFileMissing = 1,
    eFpgaLoadFailed = 2,
    eAllocateGFRN352 = 3,
    eAllocateGFRN419 = 4,
    eFpgaNotSupported = 5,
    eFpgaTimeout = 6,
    eFpgaFileNotOpened = 7,
    eNoGpioBase = 8,
    eWrongModule = 9,
    eDriverFailed = 10,
    eDriverVersion = 11,
    eFpgaVersion = 12,
    eAllocateGFRL283 = 13,
    eUnknownPlatform = 14,
    eUnusableBoard = 15,
  };

  CApplicationHardwareInit() = default;
  virtual ~CApplicationHardwareInit() = default;

  int InitialiseKind25(const CString& folder, HANDLE* driver, HANDLE* activation);
  int InitialiseKind26(const CString& folder, HANDLE* driver, HANDLE* activation);
  int InitialiseKind28(const CString& folder, HANDLE* driver, HANDLE* activation);
  int CheckDriverAndFpgaVersion(const CString& deviceName, const CString& keyName, HANDLE* driver,
                                HANDLE* activation, int boardType);
  int ProgramBoardFpga(int slaveSerialId, const CString& file);
  CString GetErrorMessage(int result) const;

  const CString& GetFpgaName() const { return m_FpgaName; }

 private:
  int LoadAcquisitionFpga(const CString& file, WORD mode);

  int32_t m_Result = 0;
  uint32_t m_DriverVersion = 0;
  uint32_t m_ExpectedDriverVersion = 0;
  CString m_FpgaName;
  uint32_t m_FpgaVersion = 0;
  uint32_t m_ExpectedFpgaVersion = 0;
};
