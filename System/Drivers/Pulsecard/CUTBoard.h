// The conventional UT board: one or two sub-units of 16 contexts behind the module interface,
// coarse and fine receiver gain, TCG curves and linear TCG, and contexts linked across the two
// sub-units so that the second listens on the neighbouring receivers at a lower gain.
#pragma once

#include "System/Drivers/Moduledriver/CAcqBoard.h"

class CUTBoard : public CAcqBoard {
 public:
  static constexpr unsigned kContexts = 16;
  static constexpr DWORD kInformationSize = 536;
  static constexpr DWORD kDescriptionSize = 108;
  static constexpr DWORD kTcgTableSize = 2064;
  static constexpr unsigned kTcgPoints = 256;
  static constexpr DWORD kCurveRecordSize = 528;
  static constexpr unsigned kCurveSamples = 257;
  static constexpr DWORD kLinearTcgSize = 140;
  static constexpr unsigned kLinearTcgPoints = 16;
  static constexpr unsigned kCurveEntries = 1024;
  static constexpr DWORD kCurveMemory[2] = {0x100000, 0x200000};
  static constexpr DWORD kBoardControlAddress = 0xD180000C;
  static constexpr DWORD kSelfTestOffsets[2] = {0x80004C, 0x800050};
  static constexpr DWORD kSelfTestWords[2] = {0xE1010201, 0xE1030301};
  static constexpr BYTE kNoChannel = 8;
  static constexpr DWORD kLinkedGainRefused = 27;

  explicit CUTBoard(std::shared_ptr<acqdriver::GeneralIoPort> generalIo = nullptr,
                    std::shared_ptr<acqdriver::ModuleIdentityPort> identity = nullptr);
  ~CUTBoard() override;

  bool Open() override;
  DWORD PulserPowerLimit(double meanListeningNs, DWORD speedMode) override;

  // Board operations.
  DWORD WriteReceiverGain(unsigned context, DWORD gain, unsigned subUnit);
  void ApplyReceiverGain(unsigned context, unsigned subUnit);
  void UpdateTcgSynchronisation(unsigned context, unsigned subUnit);
  void PrepareLinkedSubUnits();
  void WriteTcgCurves(unsigned subUnit);
  void WriteCurveRecords(unsigned subUnit);
  void BuildChannelMap(bool defaultChannels);
  DWORD GetPulserPrfLimit(unsigned subUnit) const;
  // The version words of the module; the four words after the status of the reply.
  DWORD SelfTest(DWORD record[4]);

  unsigned SubUnitCount() const { return m_subUnits; }
  bool Linkable() const;
  WORD HardwareRevision() const { return m_hardwareRevision; }
  const BYTE* InformationBlock() const { return m_information; }
  BYTE ChannelMap(unsigned subUnit, unsigned index) const { return m_channelMap[subUnit & 1][index & 7]; }

 protected:
  // A write answers 0 bytes written; the device has no stream.
  DWORD Write(const void* buffer, DWORD size) override { return 0; }
  const Code* FindOwnCode(DWORD code) const override;
  DWORD SetContextQuantity(unsigned subUnit, DWORD quantity) override;
  void ResetContext(unsigned subUnit, unsigned context) override;
  void ArmSubUnits() override;

 private:
  bool ReadIdentification();
  void FillInformationBlock();
  WORD Info16(DWORD offset) const;
  DWORD Info32(DWORD offset) const;
  WORD GainConstant(unsigned context, unsigned subUnit, bool linkedTable) const;
  bool Linked(unsigned context) const;
  WORD KeptGain(unsigned context, unsigned subUnit) const;
  unsigned DataModeFactor(unsigned subUnit, unsigned context) const;
  DWORD TcgStartConstant(unsigned context, unsigned subUnit) const;
  void WritePulseWidthRegister(unsigned subUnit, unsigned context);
  void UpdateReceiverUnion();
  // Writes 1024 entries at `word` (in words from the sub-unit's curve memory) and moves past them.
  void WriteCurve(unsigned subUnit, DWORD& word, const WORD* entries);
  // Links or unlinks the contexts; the link gain offset as applied to the first.
  WORD LinkContexts(unsigned first, unsigned last, bool link, WORD requestedOffset);
  DWORD SetGains(acqdriver::AcqRequest& r, bool perContext);

  DWORD OnSetVoltage(acqdriver::AcqRequest& r);
  DWORD OnGetVoltage(acqdriver::AcqRequest& r);
  DWORD OnSetReceiverModes(acqdriver::AcqRequest& r);
  DWORD OnGetReceiverModes(acqdriver::AcqRequest& r);
  DWORD OnNotSupported(acqdriver::AcqRequest& r);
  DWORD OnStartPace(acqdriver::AcqRequest& r);
  DWORD OnSetReject(acqdriver::AcqRequest& r);
  DWORD OnGetReject(acqdriver::AcqRequest& r);
  DWORD OnSetFilter(acqdriver::AcqRequest& r);
  DWORD OnWriteTcgCurves(acqdriver::AcqRequest& r);
  DWORD OnModuleInformation(acqdriver::AcqRequest& r);
  DWORD OnSelfTest(acqdriver::AcqRequest& r);
  DWORD OnSetGate(acqdriver::AcqRequest& r);
  DWORD OnGetGate(acqdriver::AcqRequest& r);
  DWORD OnSetAveraging(acqdriver::AcqRequest& r);
  DWORD OnGetAveraging(acqdriver::AcqRequest& r);
  DWORD OnSetPulseWidth(acqdriver::AcqRequest& r);
  DWORD OnGetPulseWidth(acqdriver::AcqRequest& r);
  DWORD OnCheckContext(acqdriver::AcqRequest& r);
  DWORD OnContextZero(acqdriver::AcqRequest& r);
  DWORD OnSetTcg(acqdriver::AcqRequest& r);
  DWORD OnGetTcg(acqdriver::AcqRequest& r);
  DWORD OnSetGain(acqdriver::AcqRequest& r);
  DWORD OnGetGain(acqdriver::AcqRequest& r);
  DWORD OnSetGains(acqdriver::AcqRequest& r);
  DWORD OnGetGains(acqdriver::AcqRequest& r);
  DWORD OnSetRepetition(acqdriver::AcqRequest& r);
  DWORD OnGetRepetition(acqdriver::AcqRequest& r);
  DWORD OnSetChannels(acqdriver::AcqRequest& r);
  // The place in the sub-unit's channel map of the channel a one-hot mask holds; 8 for none.
  BYTE ConnectorOf(unsigned subUnit, DWORD mask) const;
  DWORD OnGetChannels(acqdriver::AcqRequest& r);
  DWORD OnFilterCode(acqdriver::AcqRequest& r);
  DWORD OnSetCurve(acqdriver::AcqRequest& r);
  DWORD OnWriteCurves(acqdriver::AcqRequest& r);
  DWORD OnGetCurve(acqdriver::AcqRequest& r);
  DWORD OnSetSyncOnGateI(acqdriver::AcqRequest& r);
  DWORD OnGetSyncOnGateI(acqdriver::AcqRequest& r);
  DWORD OnPrepareLinked(acqdriver::AcqRequest& r);
  DWORD OnRebuildChannelMap(acqdriver::AcqRequest& r);
  DWORD OnSetLinearTcg(acqdriver::AcqRequest& r);
  DWORD OnGetLinearTcg(acqdriver::AcqRequest& r);

  unsigned m_subUnits = 1;
  bool m_linkOption = false;
  BYTE m_information[kInformationSize] = {};
  BYTE m_description[kDescriptionSize] = {};
  BYTE m_channelMap[kSubUnits][8] = {};
  WORD m_gain[kSubUnits][kContexts] = {};
  WORD m_linkGainOffset[kContexts] = {};
  BYTE m_tcg[kSubUnits][kContexts][kTcgTableSize] = {};
  BYTE m_curves[kSubUnits][kContexts][kCurveRecordSize] = {};
  DWORD m_linearReference[kSubUnits][kContexts] = {};
  DWORD m_linearSlope[kSubUnits][kContexts] = {};
  BYTE m_receiverModes[kSubUnits][8] = {};
  DWORD m_repetitionMode = 0;
};
