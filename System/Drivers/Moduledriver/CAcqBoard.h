// The acquisition board: the module and context register blocks of each sub-unit, the general
// I/O-control dispatcher and its handlers, pace stop and start around sequence changes and the
// pulse-repetition-frequency computation. The phased-array, conventional and 32-channel boards
// derive from it with their own layout.
#pragma once

#include <memory>
#include <mutex>

#include "Platform/Devices/AcqContextBlock.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"
#include "System/Drivers/Moduledriver/AcqRequest.h"
#include "System/Drivers/Moduledriver/CAcqDevice.h"
#include "System/Drivers/Moduledriver/CDeviceState.h"
#include "System/Drivers/Moduledriver/GeneralIoPort.h"

// Where a board's registers lie and how many contexts it has.
struct AcqBoardLayout {
  unsigned pciDevice = 12;
  DWORD registerWindowSize = 0xD800;
  DWORD memoryWindowSize = 0x100000;
  DWORD moduleBlock = 0x2000;
  DWORD contextBlocks = 0x4000;
  DWORD contextBlockSize = 64;
  unsigned contextCount = 256;
  DWORD gainCurveArea = 0x80000;
  DWORD driverVersion = 0xC1020400;
  DWORD moduleVersion = 0xC1020300;
  DWORD interfaceVersion = 0xE1010201;
  DWORD interfaceVersionOffset = 0x80004C;
  // Where the boards differ inside the common handlers: the sign of the A-scan delay (word 6),
  // the 16-bit sample flag (word 8) and the per-context channel mask of the data synchronisation.
  unsigned startSignBit = 21;
  unsigned sampleSizeBit = 27;
  unsigned channelMaskWord = 10;
  unsigned channelMaskShift = 16;
  // A board whose second sub-unit has blocks of its own (otherwise both share the first).
  bool secondSubUnitBlocks = false;
  DWORD secondModuleBlock = 0;
  DWORD secondContextBlocks = 0;
};

class CAcqBoard : public CAcqDevice, public CDeviceState {
 public:
  static constexpr unsigned kSubUnits = 2;
  static constexpr unsigned kMaxContexts = 256;
  static constexpr unsigned kGateCount = 3;

  explicit CAcqBoard(const AcqBoardLayout& layout = {},
                     std::shared_ptr<acqdriver::GeneralIoPort> generalIo = nullptr,
                     std::shared_ptr<acqdriver::ModuleIdentityPort> identity = nullptr);
  ~CAcqBoard() override;

  bool Open() override;
  bool Close() override;
  // Open and close under the lock that the I/O controls take.
  bool OpenDevice();
  bool CloseDevice();
  // The stream calls, under the same lock.
  DWORD ReadDevice(void* buffer, DWORD size);
  DWORD WriteDevice(const void* buffer, DWORD size);
  DWORD SeekDevice(long distance, WORD method);

  // The I/O-control entry: header test, the checks of the code's record sizes, dispatch. FALSE
  // for an unknown code (nothing written) and for buffers shorter than the code's records
  // (ERROR_INSUFFICIENT_BUFFER, nothing written); TRUE otherwise, the outcome in the status word.
  BOOL IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                 DWORD* returned);

  // Handlers and what they need to be found by code.
  using Handler = DWORD (CAcqBoard::*)(acqdriver::AcqRequest& request);
  enum class ReplyKind : BYTE { Status, NoStatus, Untouched };
  struct Code {
    DWORD code;
    DWORD inputSize;
    DWORD replySize;
    ReplyKind kind;
    Handler handler;
  };

  // Computation results, public for the board's own tests.
  struct FrequencyLimits {
    double maximum = 0;
    double speedLimit = 0;
    DWORD firings = 0;
    double sequenceNs = 0;
  };
  FrequencyLimits MaximumFrequency(unsigned subUnit, DWORD speedMode);
  // Applies `requested` Hz (0: the stored request); the status of the pace generator. A board
  // with its own timing registers gives its own.
  virtual DWORD ApplyFrequency(double requested, double* replied);
  // In units of 10 ns.
  virtual DWORD SequenceDuration(unsigned subUnit) const;
  virtual DWORD PulserPowerLimit(double meanListeningNs, DWORD speedMode) { return 0; }
  double GetRequestedFrequency() const { return m_requestedFrequency; }
  double GetAppliedFrequency() const { return m_appliedFrequency; }
  const TAcqModuleCapabilities& Capabilities() const { return m_capabilities; }

 protected:
  // Sub-class hooks, in the order the board calls them.
  virtual const Code* FindOwnCode(DWORD code) const { return nullptr; }
  virtual DWORD SetContextQuantity(unsigned subUnit, DWORD quantity);
  virtual void ResetContext(unsigned subUnit, unsigned context);
  virtual void LoadBoardCalibration() {}
  virtual void ArmSubUnits();
  virtual void FillCapabilities();

  // Registers of a sub-unit: module words and context words. Nothing happens without a window.
  DWORD ModuleWord(unsigned subUnit, unsigned word) const;
  void SetModuleWord(unsigned subUnit, unsigned word, DWORD value);
  DWORD ModuleBits(unsigned subUnit, unsigned word, unsigned shift, unsigned width) const;
  void SetModuleBits(unsigned subUnit, unsigned word, unsigned shift, unsigned width, DWORD value);
  DWORD ContextWord(unsigned subUnit, unsigned context, unsigned word) const;
  void SetContextWord(unsigned subUnit, unsigned context, unsigned word, DWORD value);
  DWORD ContextBits(unsigned subUnit, unsigned context, unsigned word, unsigned shift,
                    unsigned width) const;
  void SetContextBits(unsigned subUnit, unsigned context, unsigned word, unsigned shift,
                      unsigned width, DWORD value);
  DWORD ContextBits(unsigned subUnit, unsigned context, AcqContextField field) const {
    return ContextBits(subUnit, context, field.word, field.shift, field.width);
  }
  void SetContextBits(unsigned subUnit, unsigned context, AcqContextField field, DWORD value) {
    SetContextBits(subUnit, context, field.word, field.shift, field.width, value);
  }
  DWORD RegisterWord(DWORD offset) const;
  DWORD ModuleBlock(unsigned subUnit) const;
  DWORD ContextBlocks(unsigned subUnit) const;
  void SetRegisterWord(DWORD offset, DWORD value);
  unsigned SubUnitOf(const acqdriver::AcqRequest& request) const { return request.SubUnit() ? 1 : 0; }

  // The pace generator as an opened board starts: reference clock, stopped, 20 Hz, no slow mode.
  void ResetPaceGenerator();
  // Sets the limiter to `frequency` and the pace to it, capped at 20 Hz and `powerLimit` (0: none)
  // while the pace is internal; the reply is the limiter then. The pace generator's status.
  DWORD ApplyPaceFrequency(double frequency, double powerLimit, double* replied);
  // Stops the pace when it runs and waits two sequences (at least 10 ms); true when it ran.
  bool StopPace();
  void StartPace();
  // Stops the pace for a sequence change and restarts it on every way out.
  class PaceHold {
   public:
    explicit PaceHold(CAcqBoard& board) : m_board(board), m_wasRunning(board.StopPace()) {}
    ~PaceHold() {
      if (m_wasRunning) m_board.StartPace();
    }
    PaceHold(const PaceHold&) = delete;
    PaceHold& operator=(const PaceHold&) = delete;

   private:
    CAcqBoard& m_board;
    bool m_wasRunning;
  };

  // Context engine shared by the setters.
  void RecomputeListening(unsigned subUnit, unsigned context);
  void LimitGateEnd(unsigned subUnit, unsigned context, unsigned gate, bool adjustStart);
  DWORD GateEnd(unsigned subUnit, unsigned context, unsigned gate) const;
  DWORD PointQuantity(unsigned subUnit, unsigned context) const;
  DWORD DataAmount(unsigned subUnit, unsigned context) const;
  void RecomputeDataSync(unsigned subUnit);
  unsigned LevelScale(unsigned subUnit, unsigned context) const;
  // The record a gate read answers: the enable bit, times and options from the context's words,
  // with the level in percent as the module scales it. The sub-unit link fields stay zero.
  TAcqGate GateRecord(unsigned subUnit, unsigned context, unsigned gate, BYTE level) const;
  DWORD ApplyGain(unsigned subUnit, unsigned context, DWORD gain);
  DWORD ReadGain(unsigned subUnit, unsigned context) const;
  void SetPulseWidthCode(unsigned subUnit, unsigned context, DWORD width);
  DWORD ContextQuantity(unsigned subUnit) const { return m_contextQuantity[subUnit]; }
  void WriteReceiverFilter(unsigned subUnit, unsigned context, DWORD filter, DWORD value);

  const AcqBoardLayout m_layout;
  std::shared_ptr<acqdriver::GeneralIoPort> m_io;
  std::shared_ptr<acqdriver::ModuleIdentityPort> m_identity;
  std::shared_ptr<platform::PhysicalWindow> m_memory;
  std::recursive_mutex m_ioLock;

  WORD m_contextQuantity[kSubUnits] = {1, 1};
  double m_requestedFrequency = 20.0;
  double m_appliedFrequency = 0.0;
  DWORD m_spread = 1;
  DWORD m_speedMode = 0;
  DWORD m_repetitionLimit = 12000;
  BYTE m_moduleKind = 0;
  WORD m_hardwareRevision = 66;
  bool m_moduleValid = false;
  TAcqModuleCapabilities m_capabilities{};
  BYTE m_moduleInformation[kModuleInformationSize] = {};
  BYTE m_boardRecords[kModuleBoardRecords][kBoardInformationSize] = {};
  WORD m_pulseWidth[kSubUnits][kMaxContexts] = {};
  BYTE m_smoothingType[kSubUnits][kMaxContexts] = {};
  WORD m_filterKind[kSubUnits][kMaxContexts] = {};
  WORD m_filterValue[kSubUnits][kMaxContexts] = {};
  // The last curve and gain table sent for every context; cleared at open.
  std::unique_ptr<TAcqTCG[]> m_curves;
  std::unique_ptr<TAcqGainTable[]> m_gainTables;

 private:
  const Code* FindCode(DWORD code) const;

  // Module services and general board codes.
  DWORD OnConstructionStatus(acqdriver::AcqRequest& request);
  DWORD OnSetContextQuantity(acqdriver::AcqRequest& request);
  DWORD OnGetContextQuantity(acqdriver::AcqRequest& request);
  DWORD OnCheckModuleSelect(acqdriver::AcqRequest& request);
  DWORD OnGetZeroByte(acqdriver::AcqRequest& request);
  DWORD OnSetSelector(acqdriver::AcqRequest& request);
  DWORD OnGetSelector(acqdriver::AcqRequest& request);
  DWORD OnSetModuleField(acqdriver::AcqRequest& request);
  DWORD OnGetModuleField(acqdriver::AcqRequest& request);
  DWORD OnSetModuleSelect(acqdriver::AcqRequest& request);
  DWORD OnGetModuleSelect(acqdriver::AcqRequest& request);
  DWORD OnGetModuleStatus(acqdriver::AcqRequest& request);
  DWORD OnGetInterruptLine(acqdriver::AcqRequest& request);
  DWORD OnPurgeEncoderFifo(acqdriver::AcqRequest& request);
  DWORD OnGetFamilyCode(acqdriver::AcqRequest& request);
  DWORD OnPaceRunning(acqdriver::AcqRequest& request);
  DWORD OnGetGeneralIoStatus(acqdriver::AcqRequest& request);
  DWORD OnGetGeneralIoControl(acqdriver::AcqRequest& request);
  DWORD OnSetGeneralIoControl(acqdriver::AcqRequest& request);
  DWORD OnGetGeneralIoConfig(acqdriver::AcqRequest& request);
  DWORD OnSetGeneralIoConfig(acqdriver::AcqRequest& request);
  DWORD OnIdentification(acqdriver::AcqRequest& request);
  DWORD OnSetCountA(acqdriver::AcqRequest& request);
  DWORD OnGetCountA(acqdriver::AcqRequest& request);
  DWORD OnSetCountB(acqdriver::AcqRequest& request);
  DWORD OnGetCountB(acqdriver::AcqRequest& request);
  DWORD OnSetUtVoltage(acqdriver::AcqRequest& request);
  DWORD OnGetUtVoltage(acqdriver::AcqRequest& request);
  DWORD OnSetSyncPeriod(acqdriver::AcqRequest& request);
  DWORD OnGetSyncPeriod(acqdriver::AcqRequest& request);
  DWORD OnSetReceiverMode(acqdriver::AcqRequest& request);
  DWORD OnGetReceiverMode(acqdriver::AcqRequest& request);
  DWORD OnSetAttenuation(acqdriver::AcqRequest& request);
  DWORD OnGetAttenuation(acqdriver::AcqRequest& request);
  DWORD OnSetFrequency(acqdriver::AcqRequest& request);
  DWORD OnGetFrequency(acqdriver::AcqRequest& request);
  DWORD OnNothing(acqdriver::AcqRequest& request);
  DWORD OnStartPace(acqdriver::AcqRequest& request);
  DWORD OnStopPace(acqdriver::AcqRequest& request);
  DWORD OnPhysicalAddresses(acqdriver::AcqRequest& request);
  DWORD OnSinglePace(acqdriver::AcqRequest& request);
  DWORD OnSequenceDuration(acqdriver::AcqRequest& request);
  DWORD OnModuleInformation(acqdriver::AcqRequest& request);
  DWORD OnVersionCheck(acqdriver::AcqRequest& request);
  DWORD OnSetFrequencyMilli(acqdriver::AcqRequest& request);
  DWORD OnGetFrequencyMilli(acqdriver::AcqRequest& request);
  DWORD OnSetRepetitionLimit(acqdriver::AcqRequest& request);
  DWORD OnGetRepetitionLimit(acqdriver::AcqRequest& request);
  DWORD OnZeroRecord(acqdriver::AcqRequest& request);
  DWORD OnSetSpeedMode(acqdriver::AcqRequest& request);
  DWORD OnGetSpeedMode(acqdriver::AcqRequest& request);
  DWORD OnNotSupported(acqdriver::AcqRequest& request);

  // Per-context settings.
  DWORD OnSetGate(acqdriver::AcqRequest& request);
  DWORD OnGetGate(acqdriver::AcqRequest& request);
  DWORD OnGateStarts(acqdriver::AcqRequest& request);
  DWORD OnGateWidths(acqdriver::AcqRequest& request);
  DWORD OnSetAveraging(acqdriver::AcqRequest& request);
  DWORD OnGetAveraging(acqdriver::AcqRequest& request);
  DWORD OnSetUtPulseWidth(acqdriver::AcqRequest& request);
  DWORD OnGetUtPulseWidth(acqdriver::AcqRequest& request);
  DWORD OnSetRectification(acqdriver::AcqRequest& request);
  DWORD OnGetRectification(acqdriver::AcqRequest& request);
  DWORD OnSetContextType(acqdriver::AcqRequest& request);
  DWORD OnGetContextType(acqdriver::AcqRequest& request);
  DWORD OnSetAScan(acqdriver::AcqRequest& request);
  DWORD OnGetAScan(acqdriver::AcqRequest& request);
  DWORD OnSetAScanCompression(acqdriver::AcqRequest& request);
  DWORD OnGetAScanCompression(acqdriver::AcqRequest& request);
  DWORD OnSetCompression(acqdriver::AcqRequest& request);
  DWORD OnGetCompression(acqdriver::AcqRequest& request);
  DWORD OnAScanStarts(acqdriver::AcqRequest& request);
  DWORD OnSetGains(acqdriver::AcqRequest& request);
  DWORD OnGetGains(acqdriver::AcqRequest& request);
  DWORD OnSetGain(acqdriver::AcqRequest& request);
  DWORD OnGetGain(acqdriver::AcqRequest& request);
  DWORD OnSetContextValue(acqdriver::AcqRequest& request);
  DWORD OnGetContextValue(acqdriver::AcqRequest& request);
  DWORD OnSetPulserReceiver(acqdriver::AcqRequest& request);
  DWORD OnGetPulserReceiver(acqdriver::AcqRequest& request);
  DWORD OnSetContextField(acqdriver::AcqRequest& request);
  DWORD OnGetContextField(acqdriver::AcqRequest& request);
  DWORD OnContextDescription(acqdriver::AcqRequest& request);
  DWORD OnSetSmoothing(acqdriver::AcqRequest& request);
  DWORD OnGetSmoothing(acqdriver::AcqRequest& request);
  DWORD OnSetReceiverFilter(acqdriver::AcqRequest& request);
  DWORD OnGetReceiverFilter(acqdriver::AcqRequest& request);
  DWORD OnSetFilterKind(acqdriver::AcqRequest& request);
  DWORD OnGetFilterKind(acqdriver::AcqRequest& request);
  DWORD OnRangeEcho(acqdriver::AcqRequest& request);
  DWORD OnFirstContextEcho(acqdriver::AcqRequest& request);
  DWORD OnSetReject(acqdriver::AcqRequest& request);
  DWORD OnGetReject(acqdriver::AcqRequest& request);
  DWORD OnDataProduction(acqdriver::AcqRequest& request);
  DWORD OnSetDataSync(acqdriver::AcqRequest& request);
  DWORD OnGetDataSync(acqdriver::AcqRequest& request);
  DWORD OnSetSyncOnGateI(acqdriver::AcqRequest& request);
  DWORD OnGetSyncOnGateI(acqdriver::AcqRequest& request);
  DWORD OnSequenceAmounts(acqdriver::AcqRequest& request);

  // Time-corrected gain and acquisition rate.
  DWORD OnStoreCurve(acqdriver::AcqRequest& request);
  DWORD OnGetCurve(acqdriver::AcqRequest& request);
  DWORD OnApplyCurves(acqdriver::AcqRequest& request);
  DWORD OnStoreGainTable(acqdriver::AcqRequest& request);
  DWORD OnGetGainTable(acqdriver::AcqRequest& request);
  DWORD OnApplyGainTables(acqdriver::AcqRequest& request);
  DWORD OnSetAcquisitionRate(acqdriver::AcqRequest& request);
  DWORD OnGetAcquisitionRate(acqdriver::AcqRequest& request);
  DWORD EarliestTableTime(unsigned subUnit, unsigned context) const;
  void RecomputeGateFollow(unsigned subUnit, unsigned context);
  DWORD ContextRate(unsigned subUnit, unsigned context) const;

  DWORD SetGateTimes(acqdriver::AcqRequest& request, bool starts);
  DWORD EchoRangeRecord(acqdriver::AcqRequest& request, bool firstOnly);
  void ChangeReceiver(unsigned subUnit, unsigned shift, unsigned width, DWORD value, bool changed);
  void WriteFilterExtension(unsigned subUnit, unsigned context, DWORD filter);
  void FillAScanReply(unsigned subUnit, unsigned context, acqdriver::AcqRequest& request);

  static const Code kCodes[];
  static const size_t kCodeCount;
};
