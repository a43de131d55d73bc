// The phased-array board: 16 pulser-receiver channels over up to 128 elements, its board
// registers and context blocks, calibration tables, phased-array record and pulser power limit.
#pragma once

#include "System/Drivers/Moduledriver/CAcqBoard.h"

class CPABoard : public CAcqBoard {
 public:
  static constexpr DWORD kPaBoardRegisters = 0x0000;
  static constexpr DWORD kPaContextBlocks = 0x8000;
  static constexpr DWORD kPaContextBlockSize = 88;
  static constexpr unsigned kPaContextWords = 22;
  static constexpr DWORD kPaRecordSize = 100;

  explicit CPABoard(std::shared_ptr<acqdriver::GeneralIoPort> generalIo = nullptr,
                    std::shared_ptr<acqdriver::ModuleIdentityPort> identity = nullptr);
  ~CPABoard() override;

  bool Open() override;
  bool Close() override;
  DWORD PulserPowerLimit(double meanListeningNs, DWORD speedMode) override;
  const BYTE* PhasedArrayRecord() const { return m_paRecord; }
  WORD HardwareRevision() const { return m_hardwareRevision; }

 protected:
  DWORD SetContextQuantity(unsigned subUnit, DWORD quantity) override;
  void LoadBoardCalibration() override;
  void FillCapabilities() override;

 private:
  DWORD PaContextWord(unsigned context, unsigned word) const;
  void SetPaContextWord(unsigned context, unsigned word, DWORD value);
  void ResetPaContext(unsigned context);
  void FillPhasedArrayRecord();
  DWORD PaPulseWidthCode(DWORD width) const;

  WORD m_paBoardCount = 1;
  BYTE m_paRecord[kPaRecordSize] = {};
};
