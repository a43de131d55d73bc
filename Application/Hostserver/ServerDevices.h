// The engines' and the acquisition controller's reach into the board: the DSP link, the general-IO
// board library, the DMA common buffer and the DSP's interrupt, as the server's process has them.
#pragma once

#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/CPaEngine.h"
#include "Application/Hostserver/CServerAcquisition.h"
#include "Application/Hostserver/CServerMessages.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"

namespace hostserver {

// Acquisition calls of the DSP link, with the acquisition driver's handle.
class CLinkAcquisitionDsp : public CAcquisitionDsp {
 public:
  explicit CLinkAcquisitionDsp(HANDLE driver) : m_driver(driver) {}
  void Init() override;
  void Start() override;
  void Stop() override;
  void QuickStart() override;
  bool IsRunning() override;
  void DefinePipe(uint32_t pipe, uint32_t words, const std::array<uint32_t, 4>& addresses) override;

 private:
  HANDLE m_driver;
};

// The contexts' C-scan processing and alarms on the DSP. Nothing in a context record says how its
// processing or alarms are set: the DSP keeps its default processing and no alarm condition.
class CLinkServerDsp : public CServerDsp {
 public:
  void SetCScanProcessing(uint16_t context, const ContextBody& body) override;
  bool RequestCScanProcessing(uint16_t context) override;
  void DefineAlarms(uint16_t context, const ContextBody& body) override;
  bool RequestAlarmDefine(uint16_t context) override;
};

// The general-IO board library (opened by the hardware start-up).
class CBoardGeneralIo : public CServerGeneralIo {
 public:
  bool GetConfig(uint8_t config[2]) override;
  double GetPaceFrequency() override;
  double GetPaceLimiter() override;
  void SetSlowPace(uint8_t on) override;
  void ResetEncoder(uint8_t encoder, uint8_t kind) override;
  unsigned GetDOutQty() override;
};

// The keyboard controller's application driver, opened from the program's folder; a failure to
// open it is queued as an error line and leaves every call without effect.
class CFrontalKeyboardLink : public CKeyboardController {
 public:
  CFrontalKeyboardLink(const CString& folder, CServerMessages& messages);
  ~CFrontalKeyboardLink() override;
  CFrontalKeyboardLink(const CFrontalKeyboardLink&) = delete;
  CFrontalKeyboardLink& operator=(const CFrontalKeyboardLink&) = delete;

  bool IsOpen() const { return m_open; }
  bool ReadTemperatures(std::array<uint32_t, 4>& readings) override;
  uint16_t ReadMaximum() override;
  void SetScreen(uint32_t level) override;
  bool ReadBoardTemperatures(std::array<uint32_t, 3>& readings) override;
  DWORD Deactivate() override;

 private:
  CDriverInitialisation m_drivers;
  CFrontalKeyboard m_keyboard;
  bool m_open = false;
};

// The fans of the general-IO board.
class CBoardFans : public CServerFans {
 public:
  unsigned Count() override;
  void Set(unsigned fan, bool on) override;
};

// The common buffer on PCI bus 0, not cached, and the interrupt bound to the bank event; the
// interrupt is given back with the buffer.
class CHalAcquisitionBoard : public CAcquisitionBoard {
 public:
  ~CHalAcquisitionBoard() override { FreeCommonBuffer(); }
  std::span<uint8_t> AllocateCommonBuffer(uint32_t& physicalAddress) override;
  void FreeCommonBuffer() override;
  bool BindInterrupt(DWORD systemInterrupt, HANDLE event) override;
  void InterruptDone(DWORD systemInterrupt) override;

 private:
  uint8_t* m_buffer = nullptr;
  uint32_t m_physical = 0;
  DWORD m_bound = 0;
};

}  // namespace hostserver
