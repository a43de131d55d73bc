// The acquisition engine base: the life cycle of the acquisition and interrupt threads and the
// handshakes between them and the user-interface thread, the DMA common buffer and its interrupt,
// the primary storage, the patch geometry and the notifications to the instrument container.
// Derived engines supply the module-specific steps (DSP, pace, cycle processing).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "Application/Acqengine/AcquisitionPatch.h"
#include "Application/Foundation/Events/CAsyncEvent.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/WinTypes.h"

class CAcquisitionDataLink;
class IThreadHeartbeat;
class CAcquisitionProgress;
struct IHXTIFF50;
struct RawDataArrays;

// The value of the alarm-output events.
struct SAlarmOutputParam {
  std::int32_t output;     // 0..15
  std::int32_t scanCell;
  std::int32_t indexCell;
  std::int32_t reserved;   // always 0
};
static_assert(sizeof(SAlarmOutputParam) == 16);

// The physical memory figure the primary storage is sized from: the total physical memory the
// system reports (the board's RAM by its platform record when a board is present).
unsigned long long InstrumentPhysicalMemory();
// Primary storage for that much RAM: 64 MB up to 128 MB, 160 MB up to 256 MB, 300 MB above.
unsigned long PrimaryStorageSizeFor(unsigned long long physicalBytes);

class CAcquisition {
 public:
  enum EEncoderPositionState { eInside = 0, eInsideOutOfTolerance = 1, eOutside = 2 };
  enum e_StoreMode { eCScanOnly = 1111001, eAScanAndCScan = 1111002, eEddyCurrent = 1111003, eAScanAndCScanAlt = 1111004 };
  typedef unsigned long e_ExportMode;

  static constexpr ULONG kCommonBufferBytes = 0x80000;
  static constexpr ULONG kCountSlotBytes = 16;
  static constexpr unsigned long kDefaultMaximumPatchSize = 0x12C00000;
  // Handshakes wait this long for an acknowledgement, a slice at a time, checking that the
  // acquisition thread is still alive.
  static constexpr DWORD kHandshakeTimeoutMs = 10000;
  static constexpr DWORD kHandshakeSliceMs = 50;
  static constexpr DWORD kKillWaitMs = 2000;
  static constexpr DWORD kInterruptThreadWaitMs = 1000;

  explicit CAcquisition(CAcquisitionDataLink* dataLink);
  virtual ~CAcquisition();
  CAcquisition(const CAcquisition&) = delete;
  CAcquisition& operator=(const CAcquisition&) = delete;

  // Set-up.
  bool InitACQMgr(void* driver, const CString& storageFolder, bool* patchChanged);
  void InitializeStdEventCaster(CAsyncEvent<unsigned int, long>* caster);
  void InitializeAcquisitionPausedEvent(unsigned long* id);
  void InitializeAcquisitionUnpausedEvent(unsigned long* id);
  void InitializeResetPatchStartedEvent(CMultiCastEvent<unsigned int, long>* event);
  void InitializeResetPatchCompletedEvent(unsigned long* id);
  void InitializePatchChangedEvent(unsigned long* id);
  void InitializeDataGroupChangedEvent(unsigned long* id);
  long RegisterToAlarmOutputOnEvent(IEventHandler<SAlarmOutputParam, long>* handler);
  long UnregisterFromAlarmOutputOnEvent(IEventHandler<SAlarmOutputParam, long>* handler);
  long RegisterToAlarmOutputOffEvent(IEventHandler<SAlarmOutputParam, long>* handler);
  long UnregisterFromAlarmOutputOffEvent(IEventHandler<SAlarmOutputParam, long>* handler);
  void SetMaximumPatchSize(const unsigned long& bytes) { m_maximumPatchSize = bytes; }
  void SetAppMode(e_ExportMode mode) { m_appMode = mode; }
  // The diagnostic service both threads report to (not owned); without one they report nothing.
  // Set before the first start.
  void SetHeartbeatInterface(IThreadHeartbeat* heartbeat) { m_heartbeat = heartbeat; }
  // The file the acquisition writes into; an empty one detaches it. An engine that keeps no
  // document accepts only the empty one.
  virtual bool SetInspectionFile(IHXTIFF50* file) { return file == nullptr; }
  void SetInversePolarity(unsigned long encoder);
  void SetNormalPolarity(unsigned long encoder);

  // Control (user-interface thread). Each returns 0 when it failed or did not act.
  int Start(const bool& create);
  int Stop();
  int Pause();
  int Resume();
  int HardUnPause();
  // Ends both threads, waiting a bounded time for each (kKillWaitMs, kInterruptThreadWaitMs).
  // An acquisition thread still inside a processing step then is reported and ends by itself
  // later; the engine keeps what it uses until EndThreads, or the next Kill or Start, finds it
  // ended.
  void Kill();
  void SetAnalysisMode(const bool& on);
  void SetStorageMode(e_StoreMode mode);

  // Queries.
  // False after a kill, also while a thread it had to leave inside a processing step still ends.
  bool IsCreated() const { return m_acquisitionThread != nullptr && !m_killPending; }
  bool IsRunning() const;
  bool IsPaused() const { return m_pauseCount > 0; }
  bool IsInAnalysisMode() const;
  // The DSP writes half A of the common buffer while it acquires: a playback or an image request
  // may use that half only while the acquisition is stopped or its thread paused.
  bool IsCommonBufferIdle() const;
  unsigned long GetAcquisitionQuantity() const { return m_acquisitionQty; }
  unsigned long GetColumnQty() const { return m_columns; }
  unsigned long GetRowQty() const { return m_rows; }
  unsigned long GetScanMode() const { return m_scanMode; }
  unsigned long GetPositionBytesPerCycle() const { return m_positionBytes; }
  unsigned long GetPrimaryStorageSize() const { return m_primaryStorageSize; }
  unsigned long GetAvailableStorage() const { return m_availableStorage; }
  e_StoreMode GetStorageMode() const { return m_storeMode; }
  // The module driver InitACQMgr was given.
  void* GetDriver() const { return m_driver; }
  bool IsTimeOverrun();
  unsigned long GetNewDataQtyWithoutReset() const { return m_newDataQty; }
  // Copies `size` bytes of primary storage from `offset` into `out`; false, with nothing copied,
  // when no storage is mapped or the range passes its end.
  bool ReadPrimaryStorage(unsigned long offset, BYTE* out, unsigned long size);
  unsigned long GetStopCount() const { return m_stopCount; }
  unsigned long GetPauseCount() const { return m_pauseCount; }

  void EnableStatisticalServices();
  void DisableStatisticalServices();
  void GetStatistics(unsigned long& transfersPerSecond, unsigned long& processingMsPerSecond, unsigned long& cycles);

  void FirePatchChangedEventIfNeeded();
  void FireAlarmOutput(bool on, const SAlarmOutputParam& value);
  bool HasAlarmOutputHandlers() const { return m_alarmOnHandlers != 0 || m_alarmOffHandlers != 0; }
  void FireResetPatchStarted();
  void FireResetPatchCompleted();

  // Patch and positions.
  void TransformWorldScanIntoPatchScan(const double& position, unsigned long& column);
  void TransformWorldIndexIntoPatchIndex(const double& position, unsigned long& row);
  long GetRotationQty() const;
  EEncoderPositionState IsRotationInPatch() const;
  POINT GetPatchLastPointInBuffer();
  POINT GetPatchFirstPointInBuffer();
  bool IsPatchBufferWrapAroundPossible() const;
  bool IsPatchBufferWrappedAround() { return IsPatchBufferWrappedAround(false); }
  // Where an encoder position (in encoder steps) lies against the patch; the engine's own layout
  // of beams decides. Inside for an engine that has none.
  virtual EEncoderPositionState IsScanEncoderPositionInPatch(const long& position) const {
    (void)position;
    return eInside;
  }
  virtual EEncoderPositionState IsIndexEncoderPositionInPatch(const long& position) const {
    (void)position;
    return eInside;
  }

  // Stores the cell of one context of one cycle (acquisition thread, under the acquisition lock).
  virtual void PutLastPositionWritten(const POINT& cell, const unsigned long& context);

  // Storage bytes a patch of that size needs.
  virtual unsigned long CalculateSpaceRequired(unsigned long columns, unsigned long rows) const = 0;

  // The pace: only the outermost disable and its matching enable touch the hardware.
  void DisablePace(const bool& stopDsp);
  void EnablePace(const bool& startDsp, const bool& quickStart);
  bool IsPaceDisabled() const;

  CRITICAL_SECTION* AcquisitionLock() { return &m_acquisitionLock; }

 protected:
  // Module-specific steps of the derived engine.
  virtual bool Prepare() = 0;  // false: the acquisition is not started
  virtual void ThreadStart(const bool& restart) = 0;
  virtual void ThreadStop() = 0;
  virtual void ProcessData() = 0;
  virtual int IsDspAcquiring() { return 1; }
  virtual void DSPInit() {}
  virtual void DeleteTMPAcquisitionBuffer() {}
  virtual void GetHXTIFFSettings() {}
  virtual void GetMaxCycleDSPTransferAllowed() {}
  virtual void ActionOnUnPause() {}
  virtual void ActionOnSwitchToAnalysis() {}
  virtual bool ValidateAllPatchParameters(bool* dataPartSizeChanged) = 0;
  virtual void DisablePaceGeneration() {}
  virtual void EnablePaceGeneration() {}
  virtual void DisableDSP() {}
  virtual void EnableDSP(const bool& quickStart) { (void)quickStart; }
  virtual void CleanStorage();
  // For the destructors: Kill, then waiting for a thread the kill had to leave running, since
  // its steps use the engine being destroyed.
  void EndThreads();

  // Reaching the module and the system; the instrument's by default, a test's when replaced.
  virtual bool QueryBoardType(WORD& boardType);
  virtual bool QueryInterruptLine(BYTE& line);
  virtual void* AllocateCommonBuffer(DWORD& physicalAddress);
  virtual void FreeCommonBuffer(void* buffer, DWORD physicalAddress);
  virtual bool BindInterrupt(DWORD sysintr, HANDLE event);
  virtual void UnbindInterrupt(DWORD sysintr);
  virtual void InterruptHandled(DWORD sysintr);
  virtual unsigned long long GetPhysicalMemorySize() { return InstrumentPhysicalMemory(); }
  virtual void ReportFatalError(const char16_t* unit, unsigned long line);

  // Creates the interrupt thread and the acquisition thread, both suspended, running the loops
  // below; returns the acquisition thread or null.
  virtual HANDLE CreateAcquisitionThread(unsigned long boardType);
  class ThreadReport;
  DWORD AcquisitionThreadBody(ThreadReport& report);
  DWORD InterruptThreadBody(ThreadReport& report);
  // The name the interrupt thread reports under; null reports nothing.
  const char16_t* m_interruptThreadName = u"UTIRQReception";

  // The half that is due: its cycle count word and its first byte. A count above the half's
  // capacity is reported, cleared and the DSP restarted, and 0 is answered.
  unsigned long TakeDueHalfCount();
  // Clears the count of the half just taken, wakes the thread again when the other half is full
  // and switches halves.
  void ReleaseDueHalf();
  BYTE* CommonBuffer() const { return m_commonBuffer; }
  DWORD CommonBufferPhysical() const { return m_commonBufferPhysical; }
  void SetMaxCyclesPerHalf(unsigned long cycles) { m_maxCyclesPerHalf = cycles; }
  unsigned long MaxCyclesPerHalf() const { return m_maxCyclesPerHalf; }
  bool IsHalfASelected() const { return m_halfSelector == 1; }
  void SelectHalfA() { m_halfSelector = 1; }
  void CountTransfer(DWORD milliseconds);
  bool StatisticsEnabled() const { return m_statisticsEnabled; }
  void SetAcquisitionQuantity(unsigned long quantity) { m_acquisitionQty = quantity; }
  // Callers hold the acquisition lock, as every other writer does: a plain store is enough, and
  // keeps a locked instruction out of the per-cycle path.
  void AddAcquisitionQuantity(unsigned long cycles) {
    m_acquisitionQty.store(m_acquisitionQty.load(std::memory_order_relaxed) + cycles, std::memory_order_release);
  }

  unsigned long GetNewDataQtyWithReset();
  void ResetReadPosition();
  bool IsDataPartSizeChange();
  virtual unsigned long GetDataPartSize() const { return m_storageNeeded; }
  void FirePausedEvent();
  void FireUnpausedEvent();
  void FireDataGroupChangedIfNeeded(unsigned long groupsWithContexts);

  // Patch geometry; the inputs come from the setup document through the derived engine.
  bool GetAxisSynchro(const AxisSynchroInput& input);
  bool IsPatchBufferWrappedAround(const bool& acknowledge);
  void ValidatePatchScanParameters();
  void ValidatePatchIndexParameters();
  unsigned long AxisMaxLimitBinarySearch(unsigned long value, int axis) const;
  // Continuous cell position of a cycle from its position words (already polarity-corrected).
  CellPosition CyclePosition(const std::uint32_t* words);
  // What PutLastPositionWritten records, for a caller that already holds the acquisition lock:
  // the cycle loop takes the lock once per half, not once per stored context. PrepareCellNotes
  // finds the overrun limit of the geometry once, before the notes of a half.
  void PrepareCellNotes();
  void NoteCellWritten(const POINT& cell, unsigned long context);
  // The same for all `contexts` beams of a cycle stored in one cell, in one step.
  void NoteCycleWritten(const POINT& cell, unsigned long contexts);
  // The same for `run` such cycles stored in the consecutive cells from `firstCell` on (cell
  // number columns x row + column), none past the patch's last cell.
  void NoteTimeRingRun(unsigned long firstCell, unsigned long run, unsigned long contexts);
  // The cell of the time ring for the cycle count, stepped on from the last cycle's.
  CellPosition TimeRingPosition() {
    m_timeColumn.Divide(m_acquisitionQty.load(std::memory_order_relaxed), m_columns);
    m_timeRow.Divide(m_timeColumn.quotient, m_rows);
    CellPosition position;
    position.scan = static_cast<double>(m_timeColumn.remainder);
    position.index = static_cast<double>(m_timeRow.remainder);
    return position;
  }

  // Turns the patch of the setup into the engine's patch: cell counts, increments, fitting to
  // the storage; writes the corrected ends and encoder tolerance back into `settings`. True when
  // the patch had to change.
  bool ApplyPatchSettings(PatchSettings& settings);
  EEncoderPositionState ScanEncoderPositionState(long position, LinearLayout layout, const ContextOffsets& offsets) const;
  EEncoderPositionState IndexEncoderPositionState(long position, LinearLayout layout, const ContextOffsets& offsets,
                                                  double patchIndexEncoderError) const;

  // Primary storage.
  void FindPrimaryBufferSize();
  // Maps the storage (kept between starts) and zeroes its first `usedBytes`; false on failure.
  bool CreatePrimaryStorage(unsigned long usedBytes);
  void DestroyPrimaryStorage();
  BYTE* PrimaryStorage() const { return m_storageView; }
  // Copies `total` bytes of a storage array into a data file, cell by cell in acquisition order
  // from the oldest cell: through `stream` at `fileOffset` when there is one, else into
  // `fileView` + `fileOffset`. 0 (S_OK), or E_UNEXPECTED when the stream fails.
  long WritePrimaryBuffer(const BYTE* source, unsigned long fileOffset, FILE* stream, BYTE* fileView,
                          unsigned long total, unsigned long element, unsigned long messageId,
                          CAcquisitionProgress* progress);
  // Reads such a block back in file order: the oldest saved cell becomes cell 0. 0, or E_FAIL
  // when the stream cannot be positioned or ends early.
  long ReadPrimaryBuffer(BYTE* destination, unsigned long fileOffset, FILE* stream, unsigned long total,
                         unsigned long element, unsigned long messageId, CAcquisitionProgress* progress);
  // The acquired-data section of a data file (UTFileIO.cpp): its size, the export of the arrays
  // into blocks of the document's data group and their reload into the same cells.
  unsigned long RawDataPartSize(const RawDataArrays& arrays) const;
  HRESULT ExportRawDataSection(IHXTIFF50* document, int writeMode, const RawDataArrays& arrays,
                               CAcquisitionProgress* progress);
  HRESULT ReloadRawDataSection(IHXTIFF50* document, const CString& path, bool loadData, unsigned long dataSize,
                               const RawDataArrays& arrays, CAcquisitionProgress* progress);

  // Every setup figure used as a divisor, and the group and context limits, checked once.
  bool ValidateSetupFigures(const SetupFigures& figures, const AxisSynchroInput& axes);
  const char16_t* SetupError() const { return m_setupError; }
  // For ThreadStart: while a pause is in force the pace stays off and the thread is asked to
  // pause again as soon as it has started. True when it did so.
  bool RequestPauseIfPaused();

  HANDLE m_events[13] = {};
  enum {
    evInterrupt, evDataReady, evPauseRequest, evRun, evStopRequest, evPausedAck, evResumedAck,
    evStoppedAck, evKill, evThreadReady, evAnalysis, evSpare, evThreadEnded
  };

  PatchGeometry m_patch;
  unsigned long& m_columns = m_patch.columns;
  unsigned long& m_rows = m_patch.rows;
  unsigned long& m_scanMode = m_patch.scanMode;
  unsigned long& m_positionBytes = m_patch.positionBytes;
  unsigned long m_contextsPerCycle = 1;
  unsigned long m_storageNeeded = 0;
  e_StoreMode m_storeMode = eAScanAndCScan;
  unsigned long m_rotationCount = 0;
  // The time axes' cells of the last cycle placed, stepped on from one cycle to the next.
  acq::SteppedDivision m_timeColumn;
  acq::SteppedDivision m_timeRow;
  bool m_inversePolarity[2] = {false, false};
  void* m_driver = nullptr;
  CString m_storageFolder;
  CAcquisitionDataLink* m_dataLink = nullptr;
  const char16_t* m_setupError = nullptr;
  DWORD m_handshakeTimeoutMs = kHandshakeTimeoutMs;
  unsigned long m_zoneClient = 0xFFFFFFFF;  // the engine's registration with the zone of new data

 private:
  bool WaitAcknowledge(int event, const char16_t* unit, unsigned long line);
  bool AcquisitionThreadAlive() const;
  bool WaitOrKill(int event, DWORD sliceMs, bool& killed);
  bool RunAcquisition(ThreadReport& report);  // one acquisition; false when killed
  bool PauseHold(ThreadReport& report);       // false when killed
  void ReleaseThreadResources();
  void CloseEngineHandles();
  static DWORD WINAPI AcquisitionThreadEntry(LPVOID self);
  static DWORD WINAPI InterruptThreadEntry(LPVOID self);
  void FireStd(unsigned long* id);
  unsigned long UnreadCells(unsigned long unread) const;
  unsigned long OverrunThreshold(double limit);

  IThreadHeartbeat* m_heartbeat = nullptr;
  CAsyncEvent<SAlarmOutputParam, long> m_alarmCaster;
  DWORD m_alarmOnId = 0;
  DWORD m_alarmOffId = 0;
  BYTE m_alarmOnHandlers = 0;
  BYTE m_alarmOffHandlers = 0;
  CAsyncEvent<unsigned int, long>* m_stdCaster = nullptr;
  unsigned long* m_pausedId = nullptr;
  unsigned long* m_unpausedId = nullptr;
  unsigned long* m_resetCompletedId = nullptr;
  unsigned long* m_patchChangedId = nullptr;
  unsigned long* m_dataGroupChangedId = nullptr;
  CMultiCastEvent<unsigned int, long>* m_resetStarted = nullptr;
  unsigned long m_pausedLevel = 0;
  unsigned long m_notifiedColumns = 0;
  unsigned long m_notifiedRows = 0;
  unsigned long m_notifiedGroups = 0;
  unsigned long m_lastDataPartSize = 0;
  e_ExportMode m_appMode = 0;

  bool m_statisticsEnabled = false;
  unsigned long m_statsLastAcqQty = 0;
  DWORD m_statsLastTick = 0;
  unsigned long m_statsTransfers = 0;
  unsigned long m_statsMs = 0;

  unsigned long m_maximumPatchSize = kDefaultMaximumPatchSize;
  unsigned long m_primaryStorageSize = 0;
  unsigned long m_availableStorage = 0;
  std::atomic<unsigned long> m_acquisitionQty{0};
  unsigned long m_newDataQty = 0;
  unsigned long m_overrunBase = 0;
  bool m_wrapValidationPending = true;
  bool m_timeOverrun = false;
  struct {
    double cyclesPerCell = 0;
    unsigned long contexts = 0;
    double limit = 0;
    unsigned long threshold = 0;
  } m_overrunFor;
  struct {
    bool active = false;  // only the time-driven scan axes can overrun
    unsigned long threshold = 0;
  } m_overrunCheck;

  CRITICAL_SECTION m_acquisitionLock;
  // Guards the pace-disable count and the hardware transition it decides; never held across calls.
  CRITICAL_SECTION m_paceMutex;
  unsigned long m_paceDisableCount = 0;

  BYTE m_interruptLine = 10;
  HANDLE m_acquisitionThread = nullptr;
  HANDLE m_interruptThread = nullptr;
  std::atomic<unsigned long> m_pauseCount{0};
  unsigned long m_stopCount = 0;
  std::atomic<bool> m_threadPaused{false};
  std::atomic<bool> m_prepareFailed{false};
  std::atomic<bool> m_threadCleanedUp{false};
  bool m_killPending = false;  // the last kill left the acquisition thread inside a step
  bool m_interruptBound = false;

  BYTE* m_commonBuffer = nullptr;
  DWORD m_commonBufferPhysical = 0;
  unsigned long m_maxCyclesPerHalf = 0;
  unsigned long m_halfSelector = 1;

  BYTE* m_storageView = nullptr;
  HANDLE m_storageMapping = nullptr;
  unsigned long m_storageMappedBytes = 0;
  CRITICAL_SECTION m_storageLock;
};
