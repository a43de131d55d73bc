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
  const Code* FindOwnCode(DWORD code) const override;

 private:
  // Focal laws, summed gain, filters, pulse widths, voltage and calibration.
  DWORD OnSetCalibration(acqdriver::AcqRequest& request);
  DWORD OnGetCalibration(acqdriver::AcqRequest& request);
  DWORD OnTransmitElement(acqdriver::AcqRequest& request);
  DWORD OnGetTransmitElement(acqdriver::AcqRequest& request);
  DWORD OnReceiveElement(acqdriver::AcqRequest& request);
  DWORD OnGetReceiveElement(acqdriver::AcqRequest& request);
  DWORD OnSetSummedGain(acqdriver::AcqRequest& request);
  DWORD OnGetSummedGain(acqdriver::AcqRequest& request);
  DWORD OnClearLaw(acqdriver::AcqRequest& request);
  DWORD OnSetFocalLaw(acqdriver::AcqRequest& request);
  DWORD OnGetFocalLaw(acqdriver::AcqRequest& request);
  DWORD OnSetPaFilterKind(acqdriver::AcqRequest& request);
  DWORD OnSetPulseWidths(acqdriver::AcqRequest& request);
  DWORD OnGetPulseWidths(acqdriver::AcqRequest& request);
  DWORD OnGetPaFilterKind(acqdriver::AcqRequest& request);
  DWORD OnSetVoltage(acqdriver::AcqRequest& request);
  DWORD OnGetVoltage(acqdriver::AcqRequest& request);
  DWORD OnPaNothing(acqdriver::AcqRequest& request);
  DWORD OnPaInformation(acqdriver::AcqRequest& request);
  DWORD OnPaFamily(acqdriver::AcqRequest& request);

  // Registers of phased-array board b.
  DWORD BoardWord(unsigned board, unsigned context, unsigned word) const;
  void SetBoardWord(unsigned board, unsigned context, unsigned word, DWORD value);
  WORD ElementCount() const;
  bool ElementSharing() const;
  unsigned BoardOf(unsigned element) const { return (element / 16) % m_paBoardCount; }
  DWORD ContextCheck(unsigned context) const;
  DWORD ElementChange(acqdriver::AcqRequest& request, bool transmit);
  DWORD ElementState(acqdriver::AcqRequest& request, bool transmit);
  // Applies a summed gain to a context; the applied gain in tenths of a dB.
  WORD ApplySummedGain(unsigned context, bool automatic, WORD gain);
  // Re-applies the frequency; true with the new frequency when it changed.
  bool ReapplyFrequency(WORD* newFrequency);
  // Re-applies the frequency and, when it changed, replies 1 at `changedAt` and the new
  // frequency at `frequencyAt`.
  void FrequencyTail(acqdriver::AcqRequest& r, DWORD changedAt, DWORD frequencyAt);
  void SetVoltageCode(DWORD code);

  DWORD PaContextWord(unsigned context, unsigned word) const;
  void SetPaContextWord(unsigned context, unsigned word, DWORD value);
  void ResetPaContext(unsigned context);
  void FillPhasedArrayRecord();
  DWORD PaPulseWidthCode(DWORD width) const;

  static const Code kPaCodes[];

  WORD m_paBoardCount = 1;
  BYTE m_paRecord[kPaRecordSize] = {};
  BYTE m_sumAutomatic[kMaxContexts] = {};
  WORD m_sumGain[kMaxContexts] = {};
};
