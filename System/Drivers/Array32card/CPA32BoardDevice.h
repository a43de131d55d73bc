// The 32-channel phased-array module as the general dispatcher sees it: its register windows
// (general registers, one 128-byte context record per hardware context, the TCG memory), the
// acquisition settings of the contexts, the pulse-repetition-frequency limit and the TCG tables.
// The beams, channel banks and board memory are the driver context's (CPA32DriverContext).
#pragma once

#include <cstddef>

#include "System/Drivers/Moduledriver/CAcqBoard.h"

// Serves the module's I/O controls from a code table of its own, whose handlers decode a request,
// write bit fields of the module registers or context records and answer with the values applied.
// Context settings depend on each other, so a handler that changes gate times, sync or A-scan
// fields then calls the matching Recompute and Limit helpers, and finally ApplyFrequency where the
// acquisition time may have changed. Settings that the registers cannot give back, such as filter
// numbers and TCG records, are kept in member arrays. A derived driver context joins in through
// virtual hooks.
class CPA32BoardDevice : public CAcqBoard {
 public:
  static constexpr DWORD kGeneralRegisters = 0x840000;
  static constexpr DWORD kContextRecords = 0x880000;
  // 128 bytes make 32 words of 32 bits; the context accessors take the word index, not a byte
  // offset.
  static constexpr DWORD kContextRecordSize = 128;
  static constexpr DWORD kTcgMemory = 0x900000;
  static constexpr DWORD kBankStride = 0x200000;
  static constexpr DWORD kResetRegister = 0x80000C;
  // OnVersionCheck32 compares this with the general register at 0x20 and reports a mismatch with
  // both values.
  static constexpr DWORD kFpgaVersion = 0x6103020C;
  static constexpr DWORD kBankVersion = 0xC1020100;
  // Gate g uses context words 2g (start, level) and 2g + 1 (width, flags), and its enable is bit
  // 27 + g of word 12. Five gates therefore fill words 0 to 9 and bits 27 to 31, so a sixth would
  // collide with word 10.
  static constexpr unsigned kGates = 5;
  static constexpr unsigned kTcgSamples = 1024;
  static constexpr unsigned kCurveSamples = 257;
  // In the registers' 10 ns steps this is 990080, which fits the 20-bit time fields (largest value
  // 1048575).
  static constexpr DWORD kTimeLimit = 9900800;  // ns

  // How a beam's sum gain is chosen, and how an A-scan stores its points: two enumerations that
  // share their small numbers and nothing else.
  enum class LawMode : BYTE { Given = 0, ElementCount = 1 };
  // The values double as the code in bits 22 and 23 of context word 12. Words sets bit 22, which
  // also moves the gate level scale from 511 to 2047.
  enum class ScanDataMode : BYTE { Bytes = 0, Words = 1, WordsSigned = 2 };

#pragma pack(push, 1)
  // Eight bytes packed, so 256 points after the 16-byte head give the 2064 bytes asserted below.
  struct TcgPoint {
    DWORD time;
    WORD gain;
    WORD reserved;
  };
  // Copied byte for byte from the request and into the answer, so the order and size of the fields
  // are part of the interface.
  struct TcgPointRecord {  // 2064 bytes
    // The context range the record applies to; the set handler replaces it with the range it
    // accepted.
    WORD first, last;
    BYTE on, reserved5;
    WORD count;
    BYTE byte8, logMode;
    WORD reserved10;
    // Nanoseconds, rounded to 10. It counts towards the earliest time allowed for the first point.
    DWORD delay;
    TcgPoint points[256];
  };
  // Head of 10 bytes, 257 samples of 2 bytes and the start at 524 make 528 bytes, the request size
  // in the code table.
  struct TcgCurveRecord {  // 528 bytes
    WORD first, last;
    BYTE on, reserved5;
    WORD count;
    WORD step;
    WORD samples[kCurveSamples];
    // In 10 ns steps, unlike the delay of the point record: it is taken straight from the A-scan
    // start field.
    DWORD start;
  };
#pragma pack(pop)
  static_assert(sizeof(TcgPointRecord) == 2064);
  static_assert(offsetof(TcgPointRecord, delay) == 12);
  static_assert(offsetof(TcgPointRecord, points) == 16);
  static_assert(sizeof(TcgCurveRecord) == 528);
  static_assert(offsetof(TcgCurveRecord, samples) == 10);
  static_assert(offsetof(TcgCurveRecord, start) == 524);

  explicit CPA32BoardDevice(std::shared_ptr<acqdriver::GeneralIoPort> generalIo = nullptr,
                            std::shared_ptr<acqdriver::ModuleIdentityPort> identity = nullptr);
  ~CPA32BoardDevice() override;

  bool Open() override;
  bool Close() override;
  // The handlers call this with 0.0 and no reply pointer after changing something that affects
  // acquisition time.
  DWORD ApplyFrequency(double requested, double* replied) override;
  DWORD SequenceDuration(unsigned subUnit) const override;

  // Results public for the board's own tests.
  BYTE SubType() const { return m_subType; }
  double CurrentFrequency() const { return m_appliedFrequency; }
  // Added to the acquisition length of a firing when OnSetRangePrf works out the shortest period.
  DWORD ExtraTime(unsigned context) const;  // ns
  DWORD Points(unsigned context) const;
  // Feeds both the volume totals and the data-rate ceiling of a manually set PRF.
  DWORD DataBytes(unsigned context) const;
  // The largest PRF the context set allows before the requested one is applied.
  struct Limit {
    double prf = 0;
    double secondPower = 0;
    DWORD firings = 0;
    double total = 0;  // ns
  };
  Limit ComputeLimit();
  // The power limit of the phased-array pulsers, 0 for none (operation 24).
  virtual DWORD PowerLimit(DWORD requested, DWORD meanAcquisitionNs, DWORD mode) { return 0; }

 protected:
  const Code* FindOwnCode(DWORD code) const override;
  DWORD SetContextQuantity(unsigned subUnit, DWORD quantity) override;
  void ResetContext(unsigned subUnit, unsigned context) override;
  void ArmSubUnits() override;
  void FillCapabilities() override;

  // Hooks of the driver context.
  virtual void InitialiseBeam(unsigned context) {}
  // Does nothing here, like the other empty hooks, so the class works without a driver context.
  virtual void LoadElementTables(bool identificationFailed) {}
  // Called for gate 0 alone, with the level on the 511 scale whatever the data mode.
  virtual void GateLevelChanged(unsigned context, DWORD levelRegister) {}
  virtual unsigned BankCount() const;

  // Takes a byte offset and turns it into a word index, so offsets must be multiples of 4: 0x18 is
  // word 6.
  DWORD General(DWORD offset) const { return ModuleWord(0, offset / 4); }
  void SetGeneral(DWORD offset, DWORD value) { SetModuleWord(0, offset / 4, value); }
  DWORD GeneralBits(DWORD offset, unsigned shift, unsigned width) const {
    return ModuleBits(0, offset / 4, shift, width);
  }
  void SetGeneralBits(DWORD offset, unsigned shift, unsigned width, DWORD value) {
    SetModuleBits(0, offset / 4, shift, width, value);
  }
  // Sub-unit 0 is fixed here, and the word is an index from 0, in contrast to the byte offsets of
  // General.
  DWORD Ctx(unsigned c, unsigned word, unsigned shift, unsigned width) const {
    return ContextBits(0, c, word, shift, width);
  }
  void SetCtx(unsigned c, unsigned word, unsigned shift, unsigned width, DWORD value) {
    SetContextBits(0, c, word, shift, width, value);
  }
  DWORD Quantity() const { return m_contextQuantity[0]; }
  void RecomputeTriggerMode();
  // To be called after a change of the sync bit, the gates or the TCG records, since it works from
  // what they hold by then.
  void RecomputeTcgSync(unsigned context);
  void RecomputeAcquisitionLength(unsigned context);
  // One bit of the mask per gate, 1 << g. The flag is true when the caller has just set starts and
  // false when it has set widths or a whole gate.
  void LimitGateEnds(unsigned context, unsigned changedMask, bool startsGiveWay);
  // The result is in 10 ns steps; ApplyAScan multiplies it by 10 before adding it to nanoseconds.
  DWORD GateAbsoluteEnd(unsigned context, unsigned gate, bool limit);
  // Divides the percentage in the level formulas, so it must not return 0.
  unsigned LevelFactor(unsigned context) const;
  DWORD WriteFilter(unsigned context, DWORD code, DWORD parameter);
  DWORD ApplyPulserVoltage(BYTE index);
  // Applies the PRF limit and reports whether the current PRF changed, with the new one.
  void PrfTail(acqdriver::AcqRequest& request, DWORD changedAt, DWORD prfAt);
  // Volts of a driver voltage index in the module's own list; 0 when it is not in it.
  WORD VoltsOf(BYTE index) const;

  BYTE m_subType = 0;
  BYTE m_variant = 0;
  bool m_option = false;
  DWORD m_voltageHandle = 0;
  // 1 while the PRF is automatic, 0 once OnSetRangePrf has been given a usable value of its own.
  DWORD m_prfComputing = 1;
  // When 0, OnSetSmoothing32 clears the smoothing bit whatever was requested.
  BYTE m_filterAllowed = 1;
  BYTE m_sumGainMode = 1;
  WORD m_lastSumGain = 0;
  // Held in memory only: the set and get handlers for it touch no register.
  BYTE m_receiverMode[8] = {};
  // Type and number are remembered because the register cannot tell them apart: numbers 2, 3 and 4
  // all write the same setting.
  BYTE m_utFilterType[kMaxContexts] = {};
  BYTE m_utFilterNumber[kMaxContexts] = {};
  WORD m_paFilterType[kMaxContexts] = {};
  WORD m_paFilterNumber[kMaxContexts] = {};
  // Holds the record as corrected by OnSetTcgPoints, which is also what the get handler returns.
  TcgPointRecord m_tcgPoints[kMaxContexts] = {};
  TcgCurveRecord m_tcgCurves[kMaxContexts] = {};
  // The voltage list of the module: volts and driver index.
  WORD m_voltages[4][2] = {};
  WORD m_voltageCount = 0;

 private:
  DWORD OnModuleInformation32(acqdriver::AcqRequest& r);
  DWORD OnSetVoltageHandle(acqdriver::AcqRequest& r);
  DWORD OnVersionCheck32(acqdriver::AcqRequest& r);
  DWORD OnSetEncoderDirection(acqdriver::AcqRequest& r);
  DWORD OnGetEncoderDirection(acqdriver::AcqRequest& r);
  DWORD OnSetSource(acqdriver::AcqRequest& r);
  DWORD OnGetSource(acqdriver::AcqRequest& r);
  DWORD OnPurgeFifo(acqdriver::AcqRequest& r);
  DWORD OnIdentification32(acqdriver::AcqRequest& r);
  DWORD OnSetCountA(acqdriver::AcqRequest& r);
  DWORD OnGetCountA(acqdriver::AcqRequest& r);
  DWORD OnSetCountB(acqdriver::AcqRequest& r);
  DWORD OnGetCountB(acqdriver::AcqRequest& r);
  DWORD OnSetContextQuantity32(acqdriver::AcqRequest& r);
  DWORD OnGetGeneralLowByte(acqdriver::AcqRequest& r);
  DWORD OnSetVoltage(acqdriver::AcqRequest& r);
  DWORD OnGetVoltage(acqdriver::AcqRequest& r);
  DWORD OnSetTrigger(acqdriver::AcqRequest& r);
  DWORD OnGetTrigger(acqdriver::AcqRequest& r);
  DWORD OnSetReceiverMode32(acqdriver::AcqRequest& r);
  DWORD OnGetReceiverMode32(acqdriver::AcqRequest& r);
  DWORD OnSetRejectLevel(acqdriver::AcqRequest& r);
  DWORD OnGetRejectLevel(acqdriver::AcqRequest& r);
  DWORD OnSetUtFilter(acqdriver::AcqRequest& r);
  DWORD OnGetUtFilter(acqdriver::AcqRequest& r);
  DWORD OnSetGate32(acqdriver::AcqRequest& r);
  DWORD OnGetGate32(acqdriver::AcqRequest& r);
  DWORD OnSetAveraging32(acqdriver::AcqRequest& r);
  DWORD OnGetAveraging32(acqdriver::AcqRequest& r);
  DWORD OnSetPulseWidth32(acqdriver::AcqRequest& r);
  DWORD OnGetPulseWidth32(acqdriver::AcqRequest& r);
  DWORD OnSetRectification32(acqdriver::AcqRequest& r);
  DWORD OnGetRectification32(acqdriver::AcqRequest& r);
  DWORD OnSetContextType32(acqdriver::AcqRequest& r);
  DWORD OnGetContextType32(acqdriver::AcqRequest& r);
  DWORD OnSetAScan32(acqdriver::AcqRequest& r);
  DWORD OnGetAScan32(acqdriver::AcqRequest& r);
  DWORD OnSetCompression32(acqdriver::AcqRequest& r);
  DWORD OnGetCompression32(acqdriver::AcqRequest& r);
  DWORD OnSetGain32(acqdriver::AcqRequest& r);
  DWORD OnGetGain32(acqdriver::AcqRequest& r);
  DWORD OnSetReject32(acqdriver::AcqRequest& r);
  DWORD OnGetReject32(acqdriver::AcqRequest& r);
  DWORD OnSetGains32(acqdriver::AcqRequest& r);
  DWORD OnGetGains32(acqdriver::AcqRequest& r);
  DWORD OnSetPulserReceiver32(acqdriver::AcqRequest& r);
  DWORD OnEchoContext(acqdriver::AcqRequest& r);
  DWORD OnSetContextValue32(acqdriver::AcqRequest& r);
  DWORD OnNotSupported32(acqdriver::AcqRequest& r);
  DWORD OnNothing32(acqdriver::AcqRequest& r);
  DWORD OnDataFormat(acqdriver::AcqRequest& r);
  DWORD OnSetSmoothing32(acqdriver::AcqRequest& r);
  DWORD OnGetSmoothing32(acqdriver::AcqRequest& r);
  DWORD OnSetReceiverFilter32(acqdriver::AcqRequest& r);
  DWORD OnGetReceiverFilter32(acqdriver::AcqRequest& r);
  DWORD OnGateStarts32(acqdriver::AcqRequest& r);
  DWORD OnGateWidths32(acqdriver::AcqRequest& r);
  DWORD OnAScanStarts32(acqdriver::AcqRequest& r);
  DWORD OnDataProduction32(acqdriver::AcqRequest& r);
  DWORD OnSetAScanCompression32(acqdriver::AcqRequest& r);
  DWORD OnGetAScanCompression32(acqdriver::AcqRequest& r);
  DWORD OnDataVolume(acqdriver::AcqRequest& r);
  DWORD OnSetTriggered(acqdriver::AcqRequest& r);
  DWORD OnGetTriggered(acqdriver::AcqRequest& r);
  DWORD OnSetSyncOnGate0(acqdriver::AcqRequest& r);
  DWORD OnGetSyncOnGate0(acqdriver::AcqRequest& r);
  DWORD OnSetEnables(acqdriver::AcqRequest& r);
  DWORD OnGetEnables(acqdriver::AcqRequest& r);
  DWORD OnSetGateMode(acqdriver::AcqRequest& r);
  DWORD OnGetGateMode(acqdriver::AcqRequest& r);
  DWORD OnSetRangePrf(acqdriver::AcqRequest& r);
  DWORD OnGetRangePrf(acqdriver::AcqRequest& r);
  DWORD OnSetTcgPoints(acqdriver::AcqRequest& r);
  DWORD OnGetTcgPoints(acqdriver::AcqRequest& r);
  DWORD OnSetTcgCurve(acqdriver::AcqRequest& r);
  DWORD OnGetTcgCurve(acqdriver::AcqRequest& r);
  DWORD OnTcgFromPoints(acqdriver::AcqRequest& r);
  DWORD OnTcgFromCurves(acqdriver::AcqRequest& r);

  // Shared by the gate start and gate width requests; the flag picks the field and which side
  // gives way at the time limit.
  DWORD SetGateTimes32(acqdriver::AcqRequest& r, bool starts);
  // One context of an A-scan request; start and range come back as applied.
  DWORD ApplyAScan(unsigned context, INT32& start, DWORD& range, DWORD points, ScanDataMode mode,
                   bool applyStart, BYTE sync, bool& startChanged);
  // The offset is where the first context word of the reply goes; the other fields are placed
  // relative to it.
  void FillAScanReply32(unsigned context, acqdriver::AcqRequest& r, DWORD offset);
  void WriteTcgTable(unsigned context, const WORD* samples, unsigned count);
  DWORD TcgMinimumTime() const;

  // Must stay sorted by code, because FindOwnCode searches it by halving.
  static const Code kOwnCodes[];
  static const size_t kOwnCodeCount;
};
