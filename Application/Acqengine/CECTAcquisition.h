// The eddy-current acquisition engine: the engine base specialised for the eddy-current DSP
// program. It learns the cycle layout from the module and the settings link, declares the DMA
// halves, turns every DSP cycle into raw data, X/Y planes per probe group and alarm words in
// primary storage, and replays stored raw data through the DSP after a settings change.
#pragma once

#include <atomic>
#include <memory>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/CTopTurnBuffer.h"
#include "Application/Acqengine/ECTAcquisitionSetup.h"
#include "Platform/Devices/EddyCurrentIoControl.h"

class CECTAcquisition : public CAcquisition {
 public:
  static constexpr unsigned long kGroupSlots = acq::kEctMaxGroups + 1;
  static constexpr ULONG kPlaybackHalfLimit = 0x8000;
  static constexpr ULONG kAcquisitionLimit = 0x3FFE0;
  static constexpr std::int32_t kNoData = 0x66666666;
  static constexpr BYTE kNoDataByte = 0x66;
  static constexpr DWORD kControlParsingQty = IOCTL_ECT_PARSING_QUANTITY;
  static constexpr DWORD kControlActiveInput = IOCTL_ECT_GET_ACTIVE_INPUT;
  static constexpr DWORD kControlPaceOn = IOCTL_ECT_PACE_ON;
  static constexpr DWORD kControlPaceOff = IOCTL_ECT_PACE_OFF;
  static constexpr DWORD kReplayFinalWaitMs = 10000;

  explicit CECTAcquisition(CAcquisitionDataLink* dataLink);
  ~CECTAcquisition() override;

  // What the engine reads: the settings link, the probe and patch of the setup, the module.
  virtual void SetECTDrvLink(acq::EctSettings* link) { m_pECTDrvLink = link; }
  void SetProbe(const acq::EctProbe& probe) { m_probe = probe; }
  void SetPatchSettings(const acq::EctPatch& patch) { m_setupPatch = patch; }
  const acq::EctPatch& PatchSettings() const { return m_setupPatch; }
  void SetAxes(const AxisSynchroInput& axes) { m_axes = axes; }
  void SetModule(acq::EctModule* module) { m_module = module ? module : m_driverModule.get(); }

  void SetMessageReceiver(HWND receiver) { m_pMessageReceiver = receiver; }
  long PostReceiverMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void SetIsBalanced(int balanced) { m_bBalanced = balanced; }
  int IsBalanced() const { return m_bBalanced; }
  void SetSaturationEventState(const bool& enabled) { m_bSaturationEventEnabled = enabled; }
  CMultiCastEvent<unsigned long, unsigned long>* SaturationEvent() { return &m_SaturationEvent; }
  void SetActiveAlarmQty(unsigned char quantity);
  unsigned long GetLastTopTurnSampleQty() const { return m_TopTurn.m_lastTurnCycleQty; }
  void GetHXTIFFValues() { GetHXTIFFSettings(); }
  static double RoundIntegerDouble(double x) { return x + 0.5; }
  EEncoderPositionState IsScanEncoderPositionInPatch(const long&) const override { return eInside; }
  EEncoderPositionState IsIndexEncoderPositionInPatch(const long&) const override { return eInside; }

  void EnableCalibration(unsigned long sector);
  void DisableCalibration();

  // Storage (sizes in bytes).
  unsigned long CalculateSpaceRequired(unsigned long columns, unsigned long rows) const override;
  static unsigned long CalculateDisplaySpaceRequired(unsigned long columns, unsigned long rows);
  void CleanStorage() override;
  void CleanStorageToDataByte();

  // Readers for the displays. Each answers false, handing out nothing, while a replay runs,
  // before the thread is ready, without new data unless `full`, or for a plane id the storage
  // does not hold.
  // `zone` receives the cells that arrived since `clientId` (the engine's own registration for
  // kNoClient) last asked, or the whole patch when `full`; GetReadings gives the zone the last
  // GetDataAcquired took unless `full`.
  bool GetDataAcquired(std::int32_t** planes, const unsigned long* planeIds, unsigned long planeQty,
                       CAcquisitionDataLink::Zone* zone, bool* wrapped, bool full, unsigned char* status,
                       const unsigned long& clientId = CAcquisitionDataLink::kNoClient);
  bool GetReadings(void** plane, void** alarms, unsigned long planeId, CAcquisitionDataLink::Zone* zone, bool* wrapped,
                   const bool& full);
  bool GetDisplayBuffer(void** buffer, unsigned long& size);
  // The second set of planes a display may ask for lies past the planes the X/Y storage holds:
  // it answers the rectangle and the wrap flag, hands out no plane and answers false.
  bool GetS4DataAcquired(void** plane, unsigned long planeId, RECT& rectangle, bool* wrapped, const bool& full);
  bool IsTopTurnScrolled() const;
  void IsPatchBufferWrappedAroundTopTurn(bool* wrapped, const bool& reset);

  // Export, reload and replay of the raw storage.
  unsigned long GetDataPartSize() const override;
  long ExportRawData(acq::EctDataFile* file, int unused);
  long Reload(acq::EctDataFile* file, bool loadData, unsigned long dataSize);
  void SendBackDSPData(int restore);
  void SetProgress(CAcquisitionProgress* progress) { m_progress = progress; }

  bool ValidateAllPatchParameters(bool* dataPartSizeChanged) override;
  // False when a figure from the setup, the link or the module cannot be laid out; the engine
  // then does not start its DSP.
  bool LayoutAccepted() const { return m_layoutError.load() == nullptr; }
  const char16_t* LayoutError() const { return m_layoutError; }

  unsigned long CycleByteQty() const { return m_ulCycleByteQty; }
  unsigned long RawCycleByteQty() const { return m_ulRawCycleByteQty; }
  unsigned long PlaneQty() const { return m_ulPlaneQty; }
  unsigned long RawRowQty() const { return m_ulRawRowQty; }
  unsigned long PlaybackCyclesPerHalf() const { return m_playbackCyclesPerHalf; }

 protected:
  // Engine steps.
  void GetHXTIFFSettings() override;
  void GetMaxCycleDSPTransferAllowed() override;
  bool Prepare() override;
  void ThreadStart(const bool& restart) override;
  void ThreadStop() override;
  void ProcessData() override;
  void DSPInit() override;
  void ActionOnUnPause() override;
  void DisablePaceGeneration() override;
  void EnablePaceGeneration() override;
  void DisableDSP() override;
  void EnableDSP(const bool& quickStart) override;
  HANDLE CreateAcquisitionThread(unsigned long boardType) override;

  // Maps primary storage and lays the five storages out in it; false when one does not fit.
  bool LayOutStorage();

  // Cycle processing.
  void ProcessDSPCycle();
  void ProcessDSP(const BYTE* cycle);
  int GetNumberOfActiveFilter() const;
  void UpdateElementOffset();
  void UpdateElementOffsetSpecific(unsigned long entryQty, const unsigned long* groupTable, long (*offsets)[2]);


  // How long a replay waits for the acquisition thread to store a half.
  DWORD m_replayWaitMs = kReplayFinalWaitMs;
  DWORD m_replayFinalWaitMs = kReplayFinalWaitMs;

  // Group data, indexed by group number (1-based; entry 0 unused).
  BYTE m_GroupActiveElementQty[kGroupSlots] = {};
  double m_GroupElementPitch[kGroupSlots] = {};
  double m_dFinestElementPitch = 0.0;
  BYTE m_byFinestGroupElementQty = 0;
  unsigned long m_ulRawRowQty = 0;
  int m_bAlarmActive = 0;
  BYTE m_byActiveAlarmQty = 0;
  unsigned long m_ulAlarmByteQty = 0;
  unsigned long m_ulCycleByteQty = 0;
  unsigned long m_ulRawCycleByteQty = 0;
  unsigned long m_BlockByteQty[acq::eTableCount] = {};
  unsigned long m_ulDisplayByteQty = 0;
  unsigned long m_ulParsingQty = 0;
  unsigned long m_BlockGroupQty[acq::eTableCount] = {};  // by table; channels unused
  unsigned long m_PlaneIndex[kGroupSlots] = {};
  BYTE* m_pRawStorage = nullptr;
  BYTE* m_pXYStorage = nullptr;
  BYTE* m_pDisplayStorage = nullptr;
  BYTE* m_pAlarmStorage = nullptr;
  unsigned long m_GroupTable[acq::eTableCount][acq::kEctMaxTableEntries] = {};
  long m_ElementOffset[acq::eTableCount][acq::kEctMaxTableEntries][2] = {};
  unsigned long m_ulPlaneQty = 0;
  BYTE m_byCycleStatus = 0;
  CAcquisitionDataLink::Zone m_LastZone = CAcquisitionDataLink::kNoZone;  // the zone GetDataAcquired last took
  std::atomic<bool> m_bSaturationEventEnabled{false};
  unsigned long m_SampleDelay[kGroupSlots] = {};
  unsigned long m_StabilisationCount[kGroupSlots] = {};
  POINT m_DelayedPosition[kGroupSlots][acq::kEctMaxSampleDelay] = {};
  CTopTurnBuffer m_TopTurn;
  unsigned long m_ulTopTurnCyclesPerRow = 1;
  unsigned long m_ulLastTopTurnMarker = 0;
  long m_lLastClearedColumn = 0;
  std::atomic<int> m_bReplayRunning{0};
  int m_bCalibrationEnabled = 0;
  unsigned long m_secondAcquisitionCount = 0;
  POINT m_ReplayRestorePosition{0, 0};
  std::atomic<int> m_bBalanced{0};
  // Settings the acquisition thread uses, taken when the layout is made.
  int m_activeFilterQty = 0;
  double m_topTurnRowRatio = 1.0;
  bool m_topTurnWrapPending = true;

  // DMA layout of the common buffer.
  BYTE* m_acquisitionHalfA = nullptr;
  BYTE* m_playbackHalfA = nullptr;
  BYTE* m_playbackCounts = nullptr;
  ULONG m_acquisitionHalfBytes = 0;
  ULONG m_playbackHalfBytes = 0;
  unsigned long m_playbackCyclesPerHalf = 0;

 private:
  bool IsTopTurnMode() const;
  bool IsOneLineMode() const;
  bool IsTwoAxisMode() const;
  bool IsStripMode() const;
  void Refuse(const char16_t* reason);
  POINT CycleCell(const BYTE* cycle);
  void WriteCell(unsigned long plane, long column, long row, std::int32_t x, std::int32_t y);
  bool ReadCell(unsigned long plane, long column, long row, std::int32_t& x, std::int32_t& y) const;
  void FillElementRows(unsigned long plane, long column, long row, long rowsPerElement, long centre, std::int32_t x,
                       std::int32_t y);
  void InterpolateTopTurn(unsigned long plane, long column, long row, std::int32_t x, std::int32_t y);
  bool ReaderReady(bool needNewData, bool full, unsigned long line);
  BYTE* PlaneAddress(unsigned long planeId) const;
  // Clears the delay lines and restarts every group's settling; for a replay, of the active
  // groups only, with their sample delays, answering the extra cycles those delays hold back.
  unsigned long ResetGroupSettling(bool replay);
  void PublishPlaybackHalf(int half, unsigned long cycles);

  acq::EctSettings* m_pECTDrvLink = nullptr;
  acq::EctProbe m_probe;
  acq::EctPatch m_setupPatch;
  AxisSynchroInput m_axes;
  std::unique_ptr<acq::EctModule> m_driverModule;
  acq::EctModule* m_module = nullptr;
  HWND m_pMessageReceiver = nullptr;
  CAcquisitionProgress* m_progress = nullptr;
  double m_dSavedIndexEnd = 0.0;
  double m_dSavedIndexIncrement = 0.0;
  CMultiCastEvent<unsigned long, unsigned long> m_SaturationEvent;
  std::atomic<const char16_t*> m_layoutError{nullptr};
};
