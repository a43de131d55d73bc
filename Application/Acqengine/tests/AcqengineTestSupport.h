// Engines and data links for the engine's tests: an engine with the module steps reduced to
// bookkeeping, whose fatal-error reports are recorded instead of shown.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/CAcquisitionProgress.h"
#include "Application/Acqengine/UTFileIO.h"

namespace acq_test {

using Report = std::pair<std::u16string, unsigned long>;

// An engine whose fatal-error reports are recorded instead of shown.
template <typename Engine>
class ReportingEngine : public Engine {
 public:
  using Engine::Engine;
  // Hands out a copy taken under the lock, so a test can compare the reports while an engine
  // thread is still adding to them.
  std::vector<Report> Reports() {
    std::lock_guard<std::mutex> lock(m_reportLock);
    return m_reports;
  }

 protected:
  void ReportFatalError(const char16_t* unit, unsigned long line) override {
    std::lock_guard<std::mutex> lock(m_reportLock);
    // The text is copied into the report's own string, so the caller's pointer need not outlive
    // the call.
    m_reports.emplace_back(unit, line);
  }

 private:
  std::mutex m_reportLock;
  std::vector<Report> m_reports;
};

// Keeps what the engine passes to its data link. Nothing here is locked, so a test reads the
// fields only while no other thread calls the link; the storage test of the lifecycle suite pauses
// the engine first.
class RecordingLink : public CAcquisitionDataLink {
 public:
  void SetNewDataPosition(const POINT& cell, bool) override { last = cell; }
  bool AddData(unsigned long cellNumber) override {
    // The cell is recorded whatever `overflow` says; a test sets that flag beforehand to have the
    // link answer true.
    cells.push_back(cellNumber);
    return overflow;
  }
  void ResetDataPositions() override { ++resets; }
  POINT GetPatchLastPointInBuffer() override { return last; }
  // Only the latest pair is kept, scan first and index second.
  void SetWrapAroundValidationState(bool scan, bool index) override { wrap = {scan, index}; }

  POINT last{0, 0};
  std::vector<unsigned long> cells;
  bool overflow = false;
  int resets = 0;
  std::pair<bool, bool> wrap{false, false};
};

class RecordingProgress : public CAcquisitionProgress {
 public:
  void Open(unsigned long messageId, long high) override {
    opened = messageId;
    // The parameter hides the member of the same name, hence the explicit this.
    this->high = high;
    ++opens;
  }
  bool SetPosition(long position) override {
    positions.push_back(position);
    return true;
  }
  void Warn(unsigned long messageId) override { warnings.push_back(messageId); }
  unsigned long opened = 0;
  long high = 0;
  int opens = 0;
  std::vector<long> positions;
  std::vector<unsigned long> warnings;
};

// An engine without threads: geometry, counters and storage.
class StillEngine : public ReportingEngine<CAcquisition> {
 public:
  explicit StillEngine(CAcquisitionDataLink* link = nullptr, unsigned long bytesPerCell = 1)
      : ReportingEngine<CAcquisition>(link), m_bytesPerCell(bytesPerCell) {}
  // Ends the threads while the overrides below still exist: once this destructor is done, a
  // virtual call would reach the base class's version instead.
  ~StillEngine() override { EndThreads(); }

  unsigned long CalculateSpaceRequired(unsigned long columns, unsigned long rows) const override {
    return columns * rows * m_bytesPerCell;
  }


  // Sets the cell counts alone. Increments and starts in m_patch keep their values, so a test that
  // needs both uses the longer overload.
  void SetPatch(unsigned long columns, unsigned long rows) {
    m_columns = columns;
    m_rows = rows;
  }
  void SetPatch(unsigned long columns, unsigned long rows, double scanIncrement, double scanStart,
                double indexIncrement, double indexStart) {
    SetPatch(columns, rows);
    m_patch.scanIncrement = scanIncrement;
    m_patch.scanStart = scanStart;
    m_patch.indexIncrement = indexIncrement;
    m_patch.indexStart = indexStart;
  }
  // The live patch rather than a copy, so a test can change single values between two calls of the
  // engine.
  PatchGeometry& Geometry() { return m_patch; }
  void SetQuantity(unsigned long quantity) { SetAcquisitionQuantity(quantity); }
  void SetAvailable(unsigned long maximumPatch, unsigned long long memory) {
    // GetPhysicalMemorySize answers from m_memory, so the figure has to be in place before the
    // engine works out its buffer size.
    m_memory = memory;
    SetMaximumPatchSize(maximumPatch);
    FindPrimaryBufferSize();
  }

  using CAcquisition::ApplyPatchSettings;
  using CAcquisition::AxisMaxLimitBinarySearch;
  using CAcquisition::IndexEncoderPositionState;
  using CAcquisition::ScanEncoderPositionState;
  using CAcquisition::CleanStorage;
  using CAcquisition::CountTransfer;
  using CAcquisition::CreatePrimaryStorage;
  using CAcquisition::CyclePosition;
  using CAcquisition::DestroyPrimaryStorage;
  using CAcquisition::FireDataGroupChangedIfNeeded;
  using CAcquisition::GetAxisSynchro;
  using CAcquisition::GetNewDataQtyWithReset;
  using CAcquisition::IsPatchBufferWrappedAround;
  using CAcquisition::PrimaryStorage;
  using CAcquisition::ReadPrimaryBuffer;
  using CAcquisition::WritePrimaryBuffer;
  using CAcquisition::ValidatePatchIndexParameters;
  using CAcquisition::ValidatePatchScanParameters;
  using CAcquisition::ValidateSetupFigures;
  using CAcquisition::SetupError;

 protected:
  // Succeeds without creating storage: a test that needs cells calls CreatePrimaryStorage itself.
  bool Prepare() override { return true; }
  void ThreadStart(const bool&) override {}
  void ThreadStop() override {}
  void ProcessData() override {}
  // Leaves the flag it is given unwritten and the patch as SetPatch made it.
  bool ValidateAllPatchParameters(bool*) override { return false; }
  unsigned long long GetPhysicalMemorySize() override { return m_memory; }

 private:
  unsigned long m_bytesPerCell;
  unsigned long long m_memory = 0x8000000ULL;
};

// Axis synchronisations with both encoders at one resolution.
inline AxisSynchroInput Axes(int scan, int index, double resolution = 1, bool helicoidal = false) {
  // Fields not set here, such as scanRatio, keep the defaults of AxisSynchroInput.
  AxisSynchroInput input;
  input.scanPositioning = scan;
  input.indexPositioning = index;
  input.encoderResolution[0] = resolution;
  input.encoderResolution[1] = resolution;
  input.inspectionType = helicoidal ? 2 : 0;
  return input;
}

// An engine whose primary storage holds the arrays of an ultrasound data section, laid out one
// after the other from the start of the storage as the ultrasound engine lays them.
class SectionEngine : public StillEngine {
 public:
  explicit SectionEngine(CAcquisitionDataLink* link) : StillEngine(link) {}

  // False when the storage cannot hold the layout.
  bool Layout(unsigned long columns, unsigned long rows, unsigned long contexts, unsigned long aScanCycleBytes,
              e_StoreMode mode, bool sync, unsigned long long memory = 0x8000000ULL) {
    SetAvailable(0x12C00000, memory);
    SetPatch(columns, rows);
    m_contextsPerCycle = contexts;
    m_storeMode = mode;
    // The bytes of one cell must be known before the storage is created, because
    // CalculateSpaceRequired multiplies by them. With 36-byte C-scan records, 2 contexts and 100
    // A-scan bytes a cell takes 72 + 100 + 4 = 176 bytes, so a patch of 4 by 3 needs 2112.
    m_cellBytes = contexts * acq::kCScanRecordBytes;
    if (mode != eCScanOnly) m_cellBytes += aScanCycleBytes + contexts * acq::kSyncOffsetBytes;
    if (!CreatePrimaryStorage(CalculateSpaceRequired(columns, rows))) return false;
    const unsigned long cells = columns * rows;
    // Clears the pointers of an earlier layout, so that C-scan-only storage has null A-scan and
    // offset arrays. When the storage could not be created this is not reached and `arrays` keeps
    // its old contents.
    arrays = RawDataArrays{};
    arrays.cScan = PrimaryStorage();
    if (mode != eCScanOnly) {
      // Continuing the 4 by 3 example, the C-scans fill 12 x 72 = 864 bytes, the A-scans start at
      // 864 and take 1200, and the offsets start at 2064 and end with the storage at 2112.
      arrays.aScan = arrays.cScan + cells * contexts * acq::kCScanRecordBytes;
      arrays.syncOffsets = arrays.aScan + cells * aScanCycleBytes;
    }
    arrays.aScanCycleBytes = aScanCycleBytes;
    arrays.syncProduced = sync;
    return true;
  }
  // Replaces the fixed cell size of the base with that of the last Layout; before the first one
  // the result is 0.
  unsigned long CalculateSpaceRequired(unsigned long columns, unsigned long rows) const override {
    return columns * rows * m_cellBytes;
  }
  HRESULT Export(IHXTIFF50* document, int writeMode, CAcquisitionProgress* progress = nullptr) {
    // Works on `arrays` as it stands, so a Layout must have succeeded first; a test may also alter
    // `arrays` in between.
    return ExportRawDataSection(document, writeMode, arrays, progress);
  }
  HRESULT Reload(IHXTIFF50* document, const CString& path, bool loadData, unsigned long dataSize,
                 CAcquisitionProgress* progress = nullptr) {
    return ReloadRawDataSection(document, path, loadData, dataSize, arrays, progress);
  }
  unsigned long PartSize() const { return RawDataPartSize(arrays); }
  using StillEngine::SetQuantity;

  // The pointers lead into the primary storage and own nothing; a new Layout sets them afresh.
  RawDataArrays arrays;

 private:
  unsigned long m_cellBytes = 0;
};

}  // namespace acq_test
