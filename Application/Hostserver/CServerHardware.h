// The server's own start-up of the acquisition hardware: the board FPGAs, the module's acquisition
// FPGA, the module's driver and the DSP program, each step and every version check reported as a
// numbered text into the message queue. The open driver handle then serves the engines and the
// acquisition controller through SendIoControl.
#pragma once

#include <array>
#include <cstdint>

#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/CServerMessages.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

namespace hostserver {

// The texts the start-up and the driver calls queue.
enum EServerText : UINT {
  kTextFpgaFileMissing = 1,
  kTextFpgaLoadFailed = 2,
  kTextFpgaLoaded = 3,
  kTextDriverFailed = 6,
  kTextDriverSuccess = 7,
  kTextDspFailed = 8,
  kTextDspSuccess = 9,
  kTextDriverKeysMissing = 14,
  kTextCallDriverError = 1100,
  kTextVersions = 33120,
  kTextWrongDriverFile = 33121,
  kTextWrongFpgaFile = 33122,
  kTextWrongDspFile = 33123,
  kTextWrongComponent = 33124,
};

// Board families the engines are chosen by.
enum EBoardFamily : int { kFamilyPa32 = 0, kFamilyPa = 1, kFamilyUt = 2 };

class CServerHardware : public CIoControlSender {
 public:
  CServerHardware(CServerMessages& messages, const CString& root);
  ~CServerHardware() override;
  CServerHardware(const CServerHardware&) = delete;
  CServerHardware& operator=(const CServerHardware&) = delete;

  void QueueText(const CString& text, int kind) { m_messages.QueueText(std::u16string(text.GetString()), kind); }
  void QueueTextId(UINT id, int kind);

  bool SendIoControl(DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
                     bool quiet = false) override;
  int GetErrorLevel() const override { return m_messages.GetErrorLevel(); }
  void ResetErrorLevel() { m_messages.ResetErrorLevel(); }
  const CString& GetProgramFolder() const { return m_programFolder; }

  // 0 when an FPGA step failed; driver, DSP and version problems are only queued.
  int StartHardware();
  // The DSP's second stage, run by the server once its programs are up.
  void StartDsp();

  HANDLE GetDriverHandle() const { return m_driver; }
  int GetBoardFamily() const { return m_boardFamily; }
  int GetBoardType() const { return m_boardType; }
  void SetPlatformIdentity(const std::array<uint8_t, 6>& address, int platformClass) {
    m_hardwareAddress = address;
    m_platformClass = platformClass;
  }
  const std::array<uint8_t, 6>& GetHardwareAddress() const { return m_hardwareAddress; }
  int GetPlatformClass() const { return m_platformClass; }

  // "<root>\APP\LMCTRL\Hardware\<kind>\<name>", else the system's own "\System\Hardware\<kind>\";
  // empty when neither exists.
  CString LocateFile(const char16_t* kind, const char16_t* name) const;

 private:
  bool ProgramBoardFpga(const char16_t* name, int fpgaId);
  bool StartDriver();
  void StartDspProgram();
  void CheckAcquisitionFpga();
  void CheckGeneralIo();
  void QueueVersions(DWORD current, DWORD expected);
  void QueueWrong(UINT id, const CString& name, DWORD current, DWORD expected);
  void AdjustDisplayController();

  CServerMessages& m_messages;
  CString m_root;
  CString m_programFolder;
  std::array<uint8_t, 6> m_hardwareAddress{};
  int m_platformClass = 0;
  int m_boardFamily = -1;
  int m_boardType = 0;
  int m_platformType = 0;
  HANDLE m_driver = nullptr;
  HANDLE m_activation = nullptr;
  bool m_generalIoOpen = false;
  bool m_dspLinkOpen = false;  // the DSP link library, opened for the program load
  std::array<BYTE, kAcqIoAnswerSize> m_versionBlock{};
};

}  // namespace hostserver
