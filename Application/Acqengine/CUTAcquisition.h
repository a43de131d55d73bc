// The ultrasound acquisition engine: the base engine specialised for the ultrasound DSP of the
// acquisition module. It sizes a cycle from the setup, lays out the DMA common buffer and the
// primary storage, drives the DSP and the pace, and moves every transfer into storage.
#pragma once

#include <cstdint>
#include <memory>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/UTAcquisitionSettings.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/CString.h"

class CAcquisitionProgress;
struct IGroupUT;
struct IHXTIFF50;
struct IVqdUT_Beam;
struct RawDataArrays;

class CUTAcquisition : public CAcquisition {
 public:
  static constexpr ULONG kHalfDataBytes = 0x3FFF0;  // what one half holds, counts excluded
  static constexpr DWORD kIoctlReplyBytes = 0x814;

  CUTAcquisition(CAcquisitionDataLink* dataLink, CUTRecordLink* records);
  ~CUTAcquisition() override;

  // The setup as the document gives it. False, with the engine unchanged, when it breaks the
  // limits of the engine (groups, contexts, empty A-scans); SetupError tells why.
  bool SetUTSettings(const UTSettings& settings);
  using CAcquisition::SetupError;
  // The settings as the engine holds them: the patch ends, increments and index encoder error
  // after fitting, for the document to take back.
  const UTSettings& GetUTSettings() const { return m_settings; }
  // The setup of a live document, read with acq::ReadUTSetupFigures. The engine keeps the
  // document to tell its groups when their A-scans lose their synchronisation offsets. False, with
  // the engine unchanged, when the reader or SetUTSettings refuses it; SetupError tells why.
  bool SetSetupDocument(IHXTIFF50* document);
  // A document as SetSetupDocument takes it; an empty one lets the engine's go, and the settings
  // read from it stay.
  bool SetInspectionFile(IHXTIFF50* file) override;

  // The acquired-data section of a data file: its size, the export of primary storage into the
  // document's data group and the reload of a saved section into the same cells.
  unsigned long GetDataPartSize() const override;
  HRESULT ExportRawData(IHXTIFF50* document, int writeMode);
  HRESULT Reload(IHXTIFF50* document, const CString& path, bool loadData, unsigned long dataSize);
  void SetRawDataProgress(CAcquisitionProgress* progress) { m_rawDataProgress = progress; }
  // Some group's stored A-scans carry synchronisation offsets.
  bool WasAScanSynchronizationProduced() const;
  // The gate references of every context handed to the C-scan records' reader.
  void UpdateAllGateReferences();

  void GetHXTIFFValues() { GetHXTIFFSettings(); }
  void UpdateScanMode();
  void UpdateAScanCycleDataByteQty();
  unsigned long CalculateSpaceRequired(unsigned long columns, unsigned long rows) const override;
  unsigned long GetMaximumAScanSize() const;
  unsigned long TransformToHardwareContextIndex(const unsigned long& group, const unsigned long& context) const;
  // The beam of a group's context 0, one reference for the caller to release; null when the
  // group or that context is missing.
  static IVqdUT_Beam* GetFirstBeamPointer(IGroupUT* group);
  void FireDataGroupChangedIfNeeded();
  virtual void SetPatchIndexEncoderError(const double& error);
  EEncoderPositionState IsScanEncoderPositionInPatch(const long& position) const override;
  EEncoderPositionState IsIndexEncoderPositionInPatch(const long& position) const override;

  void UpdateDataCompression();
  void ProcessAlarms(const unsigned char* cscanRecord, const POINT& cell);
  void CleanStorage() override;
  void ResetAScanSynchronizationOffsetArray();

  // Processes the half that is due (acquisition thread).
  void ProcessData() override;
  // Final: the cycle loop records its cells directly, the way this does.
  void PutLastPositionWritten(const POINT& cell, const unsigned long& context) final;

  // Plays a stored cycle back through the DSP / asks the DSP for a view port's image. Both write
  // into half A of the common buffer, so they act only while the acquisition is paused or stopped.
  bool SendDSPSScanData(unsigned long viewPort, const POINT& position);
  bool GetDSPBitmap(void** data, unsigned short viewPort);

  // The stored A-scan of a context at a cell, shifted by its synchronisation offset; false when
  // nothing is stored there.
  bool GetAScanData(const unsigned long& context, const unsigned long& column, const unsigned long& row,
                    unsigned char* out);

  // The readers of the newest and of stored cycles. Each gives nothing (null, false) before the
  // acquisition thread has started its first acquisition.
  // The C-scan storage with the cells that arrived since `client` (the engine's own registration
  // for kNoClient) last asked, or with the whole patch when `full`; nothing when no cell arrived.
  bool GetCScanDataAcquired(void** data, CAcquisitionDataLink::Zone* zone, bool* wrapped, const bool& full,
                            const unsigned long& client);
  // The newest cycle's A-scans, copied under the lock into the engine's S-scan buffer.
  bool GetSScanDataAcquired(void** data);
  // The A-scans of every context at a position counted from the oldest cell, shifted by their
  // synchronisation offsets, into the S-scan buffer; its C-scan record into `cscan` when given.
  bool GetSScanDataRequested(const POINT& position, void** data, unsigned char* cscan);
  // The newest cycle's C-scan records (zeros before the first cycle), outside analysis only.
  bool GetLastReadingInfo(void** data);
  // The newest A-scan of one hardware context; false for a context the cycle does not hold.
  bool GetRCLastAScanData(unsigned long context, unsigned char* out);

  // Moves the stored A-scan of a group's context at a cell by `delta` bytes more, held within
  // the A-scan's size; nothing outside the patch or the setup, or without A-scan storage.
  void AddAScanSynchronizationData(const unsigned long& group, const unsigned long& context,
                                   const unsigned long& column, const unsigned long& row, const short& delta);
  // Clears the offsets of a group's current context from one cell to another, through the end
  // of the patch when the first lies after the last.
  void ResetSpecificAScanSynchronizationOffsetZone(const unsigned char& group, const unsigned long& firstColumn,
                                                   const unsigned long& firstRow, const unsigned long& lastColumn,
                                                   const unsigned long& lastRow);
  // The whole patch for the group's current context; the group's A-scans are then no longer
  // resynchronised.
  void ResetGroupAScanSynchronizationOffset(const unsigned char& group);

  unsigned long GetAScanCycleByteQty() const { return m_ulAScanCycleByteQty; }
  unsigned long GetCScanCycleByteQty() const { return m_ulCScanCycleByteQty; }
  unsigned long GetAScanContextByteQty(unsigned long context) const {
    return context < kMaximumContexts ? m_AScanContextByteQty[context] : 0;
  }
  unsigned long GetAScanDataOffset(const unsigned long& context) const;
  unsigned long GetWidestLinearGroup() const { return m_ulWidestLinearGroup; }
  double GetGroupIndexStep(unsigned long group) const { return group < kMaximumGroups ? m_GroupIndexStep[group] : 0; }
  double GetContextScanOffset(unsigned long c) const { return c < kMaximumContexts ? m_ContextScanOffset[c] : 0; }
  double GetContextIndexOffset(unsigned long c) const { return c < kMaximumContexts ? m_ContextIndexOffset[c] : 0; }
  unsigned long GetGroupScanMode(unsigned long group) const { return group < kMaximumGroups ? m_GroupScanMode[group] : 0; }
  const BYTE* GetCScanDataPointer() const { return m_pCScanStorage; }
  const BYTE* GetLastCScanCycle() const { return m_pLastCScanCycle.get(); }
  const BYTE* GetLastAScanCycle() const { return m_pLastAScanCycle.get(); }
  unsigned long GetTransferCapacity() const { return MaxCyclesPerHalf(); }
  // The scan pattern and the groups read again after a setting changed what one cycle holds.
  bool ValidateAllPatchParameters(bool* dataPartSizeChanged) override;

 protected:
  HANDLE CreateAcquisitionThread(unsigned long moduleKind) override;
  void GetHXTIFFSettings() override;
  void GetMaxCycleDSPTransferAllowed() override;
  bool Prepare() override;
  int IsDspAcquiring() override { return DspAcquiring(); }
  void DSPInit() override { DspLinkInit(); }
  void DeleteTMPAcquisitionBuffer() override;
  void ThreadStart(const bool& quickStart) override;
  void ThreadStop() override { DisablePace(true); }
  // A helicoidal time scan shows in analysis only what this pass wrote: the rest of the row of
  // the last written cell is cleared.
  void ActionOnSwitchToAnalysis() override;
  void DisablePaceGeneration() override;
  void EnablePaceGeneration() override;
  void DisableDSP() override;
  void EnableDSP(const bool& quickStart) override;
  void ActivateAscanProduction();
  RawDataArrays StorageArrays() const;

  // Compression operations: true when the new record is to replace the stored one.
  bool ProcessCompressionLast(const unsigned long& context, const unsigned char* const stored,
                              const unsigned char* const received);
  bool ProcessCompressionAmplitude(const unsigned long& context, const unsigned char* const stored,
                                   const unsigned char* const received);
  bool ProcessCompressionThickness(const unsigned long& context, const unsigned char* const stored,
                                   const unsigned char* const received);

  // The DSP link and the module driver; the instrument's by default, a test's when replaced.
  virtual void DspLinkInit();
  virtual void DspStart(bool quick);
  virtual void DspStop();
  virtual int DspAcquiring();
  virtual void DspDeclareStorage(const DWORD (&regions)[9]);
  virtual void DspPlayback(DWORD commonBuffer, DWORD ascans, DWORD cscans, DWORD positions, WORD viewPort);
  virtual int DspViewPortImage(WORD viewPort, DWORD address);
  virtual bool DriverControl(DWORD code, const void* input, DWORD inputBytes);

  // Storage arrays from `offset` in the view; each advances it, false when it does not fit.
  bool InitializePrimaryCScanStorage(unsigned long& offset);
  bool InitializePrimaryAScanStorage(unsigned long& offset);
  bool InitializePrimaryAScanOffsetStorage(unsigned long& offset);
  BYTE* LayStorageArray(unsigned long bytesPerCell, unsigned long& offset) const;

  enum CompressionOperation : BYTE { eKeepLast, eKeepAmplitude, eKeepThickness };
  bool Compress(const unsigned long& context, const unsigned char* stored, const unsigned char* received);

  UTSettings m_settings;
  CUTRecordLink* m_records = nullptr;
  // Stores a cycle whose beams all go into `cell`, records and A-scans as they lie in the half.
  void StoreWholeCycle(const POINT& cell, const BYTE* cscan, const BYTE* ascan, bool storeAScans, bool streamAScans,
                       bool helicoidalClear);
  unsigned long m_AScanContextByteQty[kMaximumContexts] = {};
  unsigned long m_ulAScanCycleByteQty = 0;
  unsigned long m_ulCScanCycleByteQty = 0;
  unsigned long m_GroupContextQty[kMaximumGroups] = {};
  BYTE* m_pAScanStorage = nullptr;
  BYTE* m_pCScanStorage = nullptr;
  short* m_pAScanSyncOffsets = nullptr;
  std::unique_ptr<BYTE[]> m_pLastAScanCycle;
  std::unique_ptr<BYTE[]> m_pLastCScanCycle;
  std::unique_ptr<BYTE[]> m_pSScanBuffer;
  std::unique_ptr<BYTE[]> m_pLastReadingBuffer;
  double m_GroupIndexStep[kMaximumGroups] = {};
  double m_ContextIndexOffset[kMaximumContexts] = {};
  double m_ContextScanOffset[kMaximumContexts] = {};
  unsigned long m_ulWidestLinearGroup = 0;
  BYTE* m_pCScanRegionCpu = nullptr;
  BYTE* m_pPositionRegionCpu = nullptr;
  BYTE* m_pAScanRegionCpu = nullptr;
  DWORD m_pCScanRegionDsp = 0;
  DWORD m_pPositionRegionDsp = 0;
  DWORD m_pAScanRegionDsp = 0;
  unsigned long m_ulCScanRegionHalfSize = 0;
  unsigned long m_ulPositionRegionHalfSize = 0;
  unsigned long m_ulAScanRegionHalfSize = 0;
  double m_dPatchIndexEncoderError = 0;
  unsigned long m_GroupScanMode[kMaximumGroups] = {};
  bool m_bMaximumThicknessCompression = true;
  CompressionOperation m_compression[kMaximumContexts] = {};
  acq::ThicknessSpec m_thickness[kMaximumContexts] = {};
  BYTE m_alarmOutputStates[acq::kAlarmOutputs] = {};
  bool m_dspStopped = false;
  unsigned long m_storageArraysBytes = 0;
  unsigned long m_cellsLaidOut = 0;
  acq::GateReference m_gateReferences[kMaximumContexts][acq::kGatesPerContext] = {};
  IHXTIFF50* m_document = nullptr;  // one reference held
  CAcquisitionProgress* m_rawDataProgress = nullptr;
};
