// The 32-channel module's driver context: the channel banks and their beam records, the element
// tables, the phased-array I/O controls, the pulser power limit and the board-memory windows that
// ReadFile and WriteFile reach.
#pragma once

#include "System/Drivers/Array32card/CPA32BoardDevice.h"

class CPA32DriverContext : public CPA32BoardDevice {
 public:
  // Offset of the first beam record within each bank, so beam 2 starts at 0x40000 + 2 * 96 =
  // 0x400C0.
  static constexpr DWORD kBeamRecords = 0x40000;
  static constexpr DWORD kBeamRecordSize = 96;
  // Largest byte count of a single Read or Write call; a longer request fails as a whole.
  static constexpr DWORD kWindowLimit = 524288;
  static constexpr DWORD kStatusBlockSize = 100;
  // Delays above these two limits are cut to them before they are encoded.
  static constexpr DWORD kTransmitDelayLimit = 102375;
  static constexpr DWORD kReceiveDelayLimit = 102175;

  explicit CPA32DriverContext(std::shared_ptr<acqdriver::GeneralIoPort> generalIo = nullptr,
                              std::shared_ptr<acqdriver::ModuleIdentityPort> identity = nullptr);
  ~CPA32DriverContext() override;

  bool Open() override;
  DWORD Read(void* buffer, DWORD size) override;
  DWORD Write(const void* buffer, DWORD size) override;
  // The first argument does not affect the result. A result of 0 means no limit, so callers must
  // not take it as a rate.
  DWORD PowerLimit(DWORD requested, DWORD meanAcquisitionNs, DWORD mode) override;

  // Points at the context's own 100 bytes, which Open fills; the pointer must not outlive the
  // context.
  const BYTE* StatusBlock() const { return m_statusBlock; }
  unsigned Banks() const { return m_banks; }
  // The width register value of a pulse width (0.1 ns) on a beam, after the voltage correction.
  DWORD CorrectedWidth(unsigned beam, DWORD width) const;
  // The sum-gain register value and the gain it stands for (tenths of dB).
  static DWORD SumGainRegister(DWORD gain);
  static DWORD SumGainOf(DWORD reg);
  static WORD ElementCountGain(unsigned channels);

 protected:
  const Code* FindOwnCode(DWORD code) const override;
  void InitialiseBeam(unsigned beam) override;
  void LoadElementTables(bool identificationFailed) override;
  void GateLevelChanged(unsigned beam, DWORD levelRegister) override;
  void ArmSubUnits() override;
  unsigned BankCount() const override { return m_banks; }

 private:
  DWORD Bank(unsigned bank, DWORD offset) const { return RegisterWord(bank * kBankStride + offset); }
  void SetBank(unsigned bank, DWORD offset, DWORD value) { SetRegisterWord(bank * kBankStride + offset, value); }
  DWORD Beam(unsigned bank, unsigned beam, DWORD offset) const {
    return Bank(bank, kBeamRecords + kBeamRecordSize * beam + offset);
  }
  void SetBeam(unsigned bank, unsigned beam, DWORD offset, DWORD value) {
    SetBank(bank, kBeamRecords + kBeamRecordSize * beam + offset, value);
  }
  // The enable words run downwards: elements 0 to 31 use 0x10, 32 to 63 use 0x0C and 96 to 127 use
  // 0x04. An element of 128 would land on 0x00, the word of the channel masks, so the number has
  // to be checked first.
  static DWORD EnableOffset(unsigned element) { return 0x10 - 4 * (element / 32); }
  void BuildStatusBlock();
  DWORD ElementQuantity() const;
  DWORD ChannelQuantity() const;
  DWORD ReceivingChannels(unsigned beam) const;
  DWORD ApplySumGain(unsigned first, unsigned last, LawMode mode, WORD gain);
  // Builds the word without writing it. The fields that tx and rx do not select come from keep.
  DWORD ChannelWord(unsigned beam, DWORD txDelay, DWORD width, DWORD rxDelay, DWORD keep, bool tx, bool rx) const;
  DWORD CheckBeam(WORD beam) const;

  DWORD OnWriteElementTable(acqdriver::AcqRequest& r);
  DWORD OnReadElementTable(acqdriver::AcqRequest& r);
  DWORD OnTransmitElement(acqdriver::AcqRequest& r);
  DWORD OnReadTransmitElement(acqdriver::AcqRequest& r);
  DWORD OnReceiveElement(acqdriver::AcqRequest& r);
  DWORD OnReadReceiveElement(acqdriver::AcqRequest& r);
  DWORD OnSumGain(acqdriver::AcqRequest& r);
  DWORD OnReadSumGain(acqdriver::AcqRequest& r);
  DWORD OnClearBeam(acqdriver::AcqRequest& r);
  DWORD OnWholeBeam(acqdriver::AcqRequest& r);
  DWORD OnReadWholeBeam(acqdriver::AcqRequest& r);
  DWORD OnPaFilter(acqdriver::AcqRequest& r);
  DWORD OnPulseWidth(acqdriver::AcqRequest& r);
  DWORD OnReadPulseWidth(acqdriver::AcqRequest& r);
  DWORD OnReadPaFilter(acqdriver::AcqRequest& r);
  DWORD OnPaVoltage(acqdriver::AcqRequest& r);
  DWORD OnReadPaVoltage(acqdriver::AcqRequest& r);
  DWORD OnPaNothing(acqdriver::AcqRequest& r);
  DWORD OnCapabilities(acqdriver::AcqRequest& r);
  DWORD OnSelectWindow(acqdriver::AcqRequest& r);
  DWORD ElementChange(acqdriver::AcqRequest& r, bool transmit);
  DWORD ElementRead(acqdriver::AcqRequest& r, bool transmit);
  DWORD ApplyPaFilter(unsigned beam, WORD type, WORD number);

  static const Code kPaCodes[];
  static const size_t kPaCodeCount;

  // Set once by the constructor, from 1 to 4; each bank has 16 channels.
  unsigned m_banks = 1;
  // Zero means that no window is selected.
  WORD m_window = 0;
  // Register offset to which Read and Write add the position in the buffer; each call starts here
  // again, as no position is kept between calls.
  DWORD m_windowStart = 0;
  DWORD m_windowEnd = 0;
  BYTE m_statusBlock[kStatusBlockSize] = {};
  // True for variant 3 only.
  bool m_matchingChannels = false;
  // Model constants of the power limit.
  double m_k[5] = {};
};
