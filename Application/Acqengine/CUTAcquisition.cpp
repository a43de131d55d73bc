#include "Application/Acqengine/CUTAcquisition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "Application/Acqengine/FatalErrorSites.h"
#include "Application/Acqengine/StorageCopy.h"
#include "Application/Acqengine/UTDataAccess.h"
#include "Application/Acqengine/UTFileIO.h"
#include "Application/Acqengine/UTSetupFigures.h"
#include "Hxtiff.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Waitable.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

constexpr const char16_t* kUnit = u"UTAcquisition";
constexpr const char16_t* kThreadUnit = u"UTThreadFunctions";

void StoreCount(BYTE* word, std::uint16_t value) {
  std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(word)).store(value, std::memory_order_release);
}

BYTE* NewBuffer(unsigned long bytes) { return new (std::nothrow) BYTE[std::max(bytes, 1ul)](); }

// A C-scan record into its cell, every load before the first store: a record and its cell often
// lie at the same offset of their pages, and a load behind a store to that offset waits for it.
void CopyCScanRecord(BYTE* target, const BYTE* record) {
  static_assert(acq::kCScanRecordBytes == 4 * sizeof(std::uint64_t) + sizeof(std::uint32_t));
  std::uint64_t words[4];
  std::uint32_t last;
  std::memcpy(words, record, sizeof(words));
  std::memcpy(&last, record + sizeof(words), sizeof(last));
  std::memcpy(target, words, sizeof(words));
  std::memcpy(target + sizeof(words), &last, sizeof(last));
}

}  // namespace

namespace acq {

unsigned long UTScanModeOf(unsigned long lawConfiguration) {
  switch (lawConfiguration) {
    case 0:
    case 3:
      return eUTScanModeSectorial;
    case 1:
      return eUTScanModeLinear;
    case 2:
      return eUTScanModeLinearZeroDegree;
    default:
      return 0;
  }
}

GateReference GateReferenceOf(const int (&synchronisation)[kGatesPerContext],
                              const int (&measurementMode)[kGatesPerContext], unsigned long gate) {
  const int reference = gate < kGatesPerContext ? synchronisation[gate] : -1;
  if (reference < 0 || reference >= static_cast<int>(kGatesPerContext)) return {};
  return {1, static_cast<std::uint32_t>(reference), measurementMode[reference] == 1 ? 1u : 0u};
}

}  // namespace acq

CUTAcquisition::CUTAcquisition(CAcquisitionDataLink* dataLink, CUTRecordLink* records)
    : CAcquisition(dataLink), m_records(records) {
  m_storeMode = eAScanAndCScan;
}

CUTAcquisition::~CUTAcquisition() {
  // The threads call back into this object: they end before its members go.
  EndThreads();
  if (m_records) m_records->SetStorage(nullptr, nullptr, nullptr);
  m_records = nullptr;
  if (m_document) m_document->Release();
}

// ---- setup --------------------------------------------------------------------------------

bool CUTAcquisition::SetUTSettings(const UTSettings& settings) {
  SetupFigures figures;
  figures.scanIncrement = settings.patch.scanIncrement;
  figures.indexIncrement = settings.patch.indexIncrement;
  figures.encoderResolution[0] = settings.axes.encoderResolution[0];
  figures.encoderResolution[1] = settings.axes.encoderResolution[1];
  figures.scanRatio = settings.axes.scanRatio;
  figures.groupCount = settings.groupCount;
  figures.contextCount = settings.contextCount;
  m_setupError = acq::CheckSetupFigures(figures, settings.axes);
  if (m_setupError) return false;
  unsigned long contexts = 0;
  for (unsigned long g = 0; g < settings.groupCount; ++g) {
    if (acq::UTScanModeOf(settings.groups[g].lawConfiguration) == 0) {
      m_setupError = u"A group's law configuration is unknown.";
      return false;
    }
    contexts += settings.groups[g].contextCount;
  }
  if (contexts != settings.contextCount) {
    m_setupError = u"The contexts of the groups do not add up to the contexts of the setup.";
    return false;
  }
  // The thread lays out its buffers and the DMA halves from the setup when an acquisition starts:
  // a running one is stopped for the new setup and started again on it, so that no half is ever
  // processed with the figures of another layout.
  const bool created = IsCreated();
  const bool restart = created && IsRunning();
  if (restart && Stop() != 1) {
    m_setupError = u"The acquisition could not be stopped for the new setup.";
    return false;
  }
  EnterCriticalSection(AcquisitionLock());
  // What is stored was laid out for the old setup: the readers wait for the new layout.
  if (created) ResetEvent(m_events[evThreadReady]);
  m_settings = settings;
  UpdateScanMode();
  UpdateAScanCycleDataByteQty();
  LeaveCriticalSection(AcquisitionLock());
  if (restart && Start(false) != 1) {
    m_setupError = u"The acquisition could not be started again on the new setup.";
    return false;
  }
  return true;
}

bool CUTAcquisition::SetSetupDocument(IHXTIFF50* document) {
  auto settings = std::make_unique<UTSettings>();
  if (const char16_t* refused = acq::ReadUTSetupFigures(document, *settings)) {
    m_setupError = refused;
    return false;
  }
  if (!SetUTSettings(*settings)) return false;
  document->AddRef();
  if (m_document) m_document->Release();
  m_document = document;
  return true;
}

bool CUTAcquisition::SetInspectionFile(IHXTIFF50* file) {
  if (file) return SetSetupDocument(file);
  if (m_document) m_document->Release();
  m_document = nullptr;
  return true;
}

bool CUTAcquisition::WasAScanSynchronizationProduced() const {
  if (m_document) {
    try {
      ISetupPtr setup = m_document->GetSetupGroupValue();
      const ULONG groups = setup ? setup->GetGroupUTQtyValue() : 0;
      for (ULONG g = 0; g < groups; ++g) {
        IGroupUTPtr group = setup->GetGroupUTValue(g);
        if (group && group->GetIsAScansResynchronizedValue() != 0) return true;
      }
      return false;
    } catch (...) {
      // A document that cannot answer: what it said when it was given.
    }
  }
  for (unsigned long g = 0; g < m_settings.groupCount; ++g)
    if (m_settings.groups[g].aScansResynchronized) return true;
  return false;
}

void CUTAcquisition::UpdateAllGateReferences() {
  if (!m_records) return;
  const unsigned long contexts = std::min<unsigned long>(m_settings.contextCount, kMaximumContexts);
  for (unsigned long c = 0; c < contexts; ++c) {
    const UTContextSettings& context = m_settings.contexts[c];
    for (unsigned long gate = 0; gate < acq::kGatesPerContext; ++gate)
      m_gateReferences[c][gate] = acq::GateReferenceOf(context.gateSynchronisation, context.gateMeasurementMode, gate);
  }
  m_records->SetGateReferences(m_gateReferences, contexts);
}

void CUTAcquisition::UpdateScanMode() {
  for (unsigned long g = 0; g < kMaximumGroups; ++g) {
    const bool present = g < m_settings.groupCount;
    m_GroupScanMode[g] = present ? acq::UTScanModeOf(m_settings.groups[g].lawConfiguration) : 0;
    m_GroupContextQty[g] = present ? m_settings.groups[g].contextCount : 0;
    if (present && m_GroupScanMode[g] == 0) ReportFatalError(kUnit, acq::kFatalUtScanMode);
  }
}

void CUTAcquisition::UpdateAScanCycleDataByteQty() {
  m_contextsPerCycle = m_settings.contextCount;
  m_ulAScanCycleByteQty = 0;
  std::fill(std::begin(m_AScanContextByteQty), std::end(m_AScanContextByteQty), 0ul);
  for (unsigned long c = 0; c < m_settings.contextCount; ++c) {
    const UTContextSettings& context = m_settings.contexts[c];
    m_AScanContextByteQty[c] = context.pointQty * (context.sixteenBit ? 2 : 1);
    m_ulAScanCycleByteQty += m_AScanContextByteQty[c];
  }
}

unsigned long CUTAcquisition::CalculateSpaceRequired(unsigned long columns, unsigned long rows) const {
  auto* self = const_cast<CUTAcquisition*>(this);
  if (columns == 0 || rows == 0 || m_contextsPerCycle == 0) {
    self->ReportFatalError(kUnit, acq::kFatalUtSpaceOfEmptyPatch);
    return 0;
  }
  constexpr unsigned long long kLimit = 0xFFFFFFFFull;
  const unsigned long long cells = static_cast<unsigned long long>(columns) * rows;
  if (m_storeMode == eCScanOnly) {
    return static_cast<unsigned long>(std::min<unsigned long long>(cells * m_ulCScanCycleByteQty, kLimit));
  }
  if (m_storeMode == eAScanAndCScan || m_storeMode == eAScanAndCScanAlt) {
    const unsigned long long cycle = m_ulAScanCycleByteQty + 2ull * m_contextsPerCycle + m_ulCScanCycleByteQty;
    return static_cast<unsigned long>(cells <= kLimit / cycle ? cells * cycle : kLimit);
  }
  self->ReportFatalError(kUnit, acq::kFatalUtSpaceOfStoreMode);
  return 0;
}

unsigned long CUTAcquisition::GetMaximumAScanSize() const {
  unsigned long largest = m_AScanContextByteQty[0];
  for (unsigned long c = 1; c < m_contextsPerCycle && c < kMaximumContexts; ++c) {
    largest = std::max(largest, m_AScanContextByteQty[c]);
  }
  return largest;
}

unsigned long CUTAcquisition::TransformToHardwareContextIndex(const unsigned long& group,
                                                              const unsigned long& context) const {
  unsigned long first = 0;
  for (unsigned long g = 0; g < group && g < m_settings.groupCount; ++g) first += m_settings.groups[g].contextCount;
  return first + context;
}

IVqdUT_Beam* CUTAcquisition::GetFirstBeamPointer(IGroupUT* group) {
  if (!group) return nullptr;
  IVqdUT_Context* context = nullptr;
  if (FAILED(group->GetContext(0, &context)) || !context) return nullptr;
  IVqdUT_Beam* beam = nullptr;
  const HRESULT result = context->GetBeamGroup(&beam);
  context->Release();
  return SUCCEEDED(result) ? beam : nullptr;
}

unsigned long CUTAcquisition::GetAScanDataOffset(const unsigned long& context) const {
  unsigned long offset = 0;
  for (unsigned long c = 0; c < context && c < kMaximumContexts; ++c) offset += m_AScanContextByteQty[c];
  return offset;
}

void CUTAcquisition::FireDataGroupChangedIfNeeded() {
  unsigned long populated = 0;
  for (unsigned long quantity : m_GroupContextQty) populated += quantity != 0 ? 1 : 0;
  CAcquisition::FireDataGroupChangedIfNeeded(populated);
}

namespace {
LinearLayout LayoutOfScanMode(unsigned long mode) {
  if (mode == acq::eUTScanModeLinear) return LinearLayout::eLinear;
  if (mode == acq::eUTScanModeLinearZeroDegree) return LinearLayout::eLinearZeroDegree;
  return LinearLayout::eNone;
}
}  // namespace

CAcquisition::EEncoderPositionState CUTAcquisition::IsScanEncoderPositionInPatch(const long& position) const {
  const ContextOffsets offsets{m_ContextScanOffset, m_ContextIndexOffset, m_contextsPerCycle, m_GroupIndexStep[0]};
  return ScanEncoderPositionState(position, LayoutOfScanMode(m_GroupScanMode[m_ulWidestLinearGroup]), offsets);
}

CAcquisition::EEncoderPositionState CUTAcquisition::IsIndexEncoderPositionInPatch(const long& position) const {
  const ContextOffsets offsets{m_ContextScanOffset, m_ContextIndexOffset, m_contextsPerCycle, m_GroupIndexStep[0]};
  return IndexEncoderPositionState(position, LayoutOfScanMode(m_GroupScanMode[m_ulWidestLinearGroup]), offsets,
                                   m_dPatchIndexEncoderError);
}

void CUTAcquisition::SetPatchIndexEncoderError(const double& error) {
  EnterCriticalSection(AcquisitionLock());
  m_dPatchIndexEncoderError = error;
  LeaveCriticalSection(AcquisitionLock());
}

bool CUTAcquisition::ValidateAllPatchParameters(bool* dataPartSizeChanged) {
  if (dataPartSizeChanged) *dataPartSizeChanged = false;
  if (m_settings.contextCount == 0) return false;
  PatchSettings& patch = m_settings.patch;
  m_patch.scanIncrement = patch.scanIncrement;
  m_patch.indexIncrement = patch.indexIncrement;
  GetAxisSynchro(m_settings.axes);
  GetHXTIFFSettings();
  const unsigned long reference = m_ulWidestLinearGroup;
  const unsigned long mode = m_GroupScanMode[reference];
  patch.widestGroup = mode == acq::eUTScanModeLinear            ? LinearLayout::eLinear
                      : mode == acq::eUTScanModeLinearZeroDegree ? LinearLayout::eLinearZeroDegree
                                                                 : LinearLayout::eNone;
  patch.widestGroupIndexStep = m_GroupIndexStep[reference];
  patch.widestGroupContexts = m_GroupContextQty[reference];
  patch.contextCount = m_settings.contextCount;
  patch.patchIndexEncoderError = m_settings.patchIndexEncoderError;
  const bool changed = ApplyPatchSettings(patch);
  m_settings.patchIndexEncoderError = patch.patchIndexEncoderError;
  SetPatchIndexEncoderError(patch.patchIndexEncoderError);
  // The document shows the patch that is acquired; one that refuses it keeps its own.
  if (m_document) acq::WriteUTPatch(m_document, patch);
  // The increments may have changed with the fitting: the encoder steps per cell follow them.
  GetAxisSynchro(m_settings.axes);
  FirePatchChangedEventIfNeeded();
  if (dataPartSizeChanged) *dataPartSizeChanged = IsDataPartSizeChange();
  return changed;
}

// ---- preparation ----------------------------------------------------------------------------

void CUTAcquisition::GetHXTIFFSettings() {
  UpdateAScanCycleDataByteQty();
  m_ulCScanCycleByteQty = m_contextsPerCycle * acq::kCScanRecordBytes;
  m_ulWidestLinearGroup = 0;
  std::fill(std::begin(m_GroupIndexStep), std::end(m_GroupIndexStep), 0.0);
  double widest = 0;
  unsigned long first = 0;
  for (unsigned long g = 0; g < m_settings.groupCount; ++g) {
    const UTGroupSettings& group = m_settings.groups[g];
    m_GroupContextQty[g] = group.contextCount;
    if (group.contextCount == 1) {
      m_GroupIndexStep[g] = group.elementPitch;
    } else if (group.contextCount > 1) {
      const double y0 = m_settings.contexts[first].patchY;
      const double y1 = m_settings.contexts[first + 1].patchY;
      m_GroupIndexStep[g] = std::max(std::fabs(y1 - y0), 0.0001);
    }
    const unsigned long mode = m_GroupScanMode[g];
    if (mode == acq::eUTScanModeLinear || mode == acq::eUTScanModeLinearZeroDegree) {
      if (m_GroupIndexStep[g] == 0) ReportFatalError(kThreadUnit, acq::kFatalUtIndexStep);
      const double span = group.contextCount * m_GroupIndexStep[g];
      if (span > widest) {
        widest = span;
        m_ulWidestLinearGroup = g;
      }
    }
    first += group.contextCount;
  }
  m_dPatchIndexEncoderError = m_settings.patchIndexEncoderError;
  std::fill(std::begin(m_ContextScanOffset), std::end(m_ContextScanOffset), 0.0);
  std::fill(std::begin(m_ContextIndexOffset), std::end(m_ContextIndexOffset), 0.0);
  if (m_settings.groupCount == 1 && m_scanMode != acq::eTimeOff &&
      m_GroupScanMode[m_ulWidestLinearGroup] == acq::eUTScanModeLinearZeroDegree) {
    const bool indexEncoder = m_scanMode == acq::eEnc2Enc1 || m_scanMode == acq::eEnc1Enc2;
    for (unsigned long c = 0; c < m_settings.contextCount; ++c) {
      m_ContextScanOffset[c] = m_settings.contexts[c].patchX / m_patch.scanIncrement;
      if (indexEncoder) m_ContextIndexOffset[c] = m_settings.contexts[c].patchY / m_patch.indexIncrement;
    }
  }
  UpdateAllGateReferences();
}

void CUTAcquisition::GetMaxCycleDSPTransferAllowed() {
  unsigned long bytes = m_positionBytes + m_ulCScanCycleByteQty;
  if (m_storeMode == eAScanAndCScan || m_storeMode == eAScanAndCScanAlt) {
    bytes += m_ulAScanCycleByteQty;
  } else if (m_storeMode != eCScanOnly) {
    // No transfer may be sized from a mode the engine does not store.
    ReportFatalError(kThreadUnit, acq::kFatalUtTransferOfStoreMode);
    SetMaxCyclesPerHalf(0);
    return;
  }
  const unsigned long capacity = bytes == 0 ? 0 : kHalfDataBytes / bytes;
  if (capacity == 0) ReportFatalError(kThreadUnit, acq::kFatalUtTransferTooLarge);
  SetMaxCyclesPerHalf(capacity);
}

void CUTAcquisition::ActivateAscanProduction() {
  BYTE record[28] = {};
  const std::uint16_t last = static_cast<std::uint16_t>(m_contextsPerCycle > 0 ? m_contextsPerCycle - 1 : 0);
  std::memcpy(record + 2, &last, 2);
  const std::uint32_t one = 1;
  for (int word = 0; word < 4; ++word) std::memcpy(record + 4 + 4 * word, &one, 4);
  if (!DriverControl(kAcqIoDataProduction, record, sizeof(record))) ReportFatalError(kThreadUnit, acq::kFatalUtAScanProduction);
}

BYTE* CUTAcquisition::LayStorageArray(unsigned long bytesPerCell, unsigned long& offset) const {
  const unsigned long bytes = m_cellsLaidOut * bytesPerCell;
  if (offset + bytes > m_storageArraysBytes) return nullptr;
  BYTE* array = PrimaryStorage() + offset;
  offset += bytes;
  return array;
}

bool CUTAcquisition::InitializePrimaryCScanStorage(unsigned long& offset) {
  m_pCScanStorage = LayStorageArray(m_ulCScanCycleByteQty, offset);
  return m_pCScanStorage != nullptr;
}

bool CUTAcquisition::InitializePrimaryAScanStorage(unsigned long& offset) {
  m_pAScanStorage = LayStorageArray(m_ulAScanCycleByteQty, offset);
  return m_pAScanStorage != nullptr;
}

bool CUTAcquisition::InitializePrimaryAScanOffsetStorage(unsigned long& offset) {
  m_pAScanSyncOffsets = reinterpret_cast<short*>(LayStorageArray(m_contextsPerCycle * sizeof(short), offset));
  return m_pAScanSyncOffsets != nullptr;
}

bool CUTAcquisition::Prepare() {
  ActivateAscanProduction();
  m_pCScanStorage = m_pAScanStorage = nullptr;
  m_pAScanSyncOffsets = nullptr;
  m_cellsLaidOut = 0;
  m_storageArraysBytes = CalculateSpaceRequired(m_columns, m_rows);
  if (m_storageArraysBytes == 0 || !CreatePrimaryStorage(m_storageArraysBytes)) return false;
  const unsigned long capacity = MaxCyclesPerHalf();
  BYTE* buffer = CommonBuffer();
  const DWORD physical = CommonBufferPhysical();
  if (capacity == 0 || !buffer) return false;
  const bool cscanOnly = m_storeMode == eCScanOnly;

  unsigned long offset = 2 * kCountSlotBytes;
  auto region = [&](unsigned long half, BYTE*& cpu, DWORD& dsp, unsigned long& halfSize) {
    halfSize = half;
    cpu = half ? buffer + offset : nullptr;
    dsp = half ? physical + static_cast<DWORD>(offset) : 0;
    offset += 2 * half;
  };
  region(capacity * m_ulCScanCycleByteQty, m_pCScanRegionCpu, m_pCScanRegionDsp, m_ulCScanRegionHalfSize);
  region(cscanOnly ? 0 : capacity * m_ulAScanCycleByteQty, m_pAScanRegionCpu, m_pAScanRegionDsp,
         m_ulAScanRegionHalfSize);
  region(capacity * m_positionBytes, m_pPositionRegionCpu, m_pPositionRegionDsp, m_ulPositionRegionHalfSize);

  m_pLastAScanCycle.reset(NewBuffer(m_ulAScanCycleByteQty));
  m_pSScanBuffer.reset(NewBuffer(m_ulAScanCycleByteQty));
  m_pLastCScanCycle.reset(NewBuffer(m_ulCScanCycleByteQty));
  m_pLastReadingBuffer.reset(NewBuffer(m_ulCScanCycleByteQty));

  m_cellsLaidOut = m_columns * m_rows;
  unsigned long storageOffset = 0;
  bool laidOut = InitializePrimaryCScanStorage(storageOffset);
  if (!cscanOnly) {
    laidOut = laidOut && InitializePrimaryAScanStorage(storageOffset) && InitializePrimaryAScanOffsetStorage(storageOffset);
  }
  const bool buffers = m_pLastAScanCycle && m_pSScanBuffer && m_pLastCScanCycle && m_pLastReadingBuffer;
  if (!buffers || offset > kCommonBufferBytes || !laidOut) {
    // A layout the DSP or the storage cannot hold is never acquired into.
    ReportFatalError(kThreadUnit, acq::kFatalUtLayout);
    m_pCScanStorage = m_pAScanStorage = nullptr;
    m_pAScanSyncOffsets = nullptr;
    m_cellsLaidOut = 0;
    return false;
  }
  if (m_records) {
    m_records->SetLayout(m_settings, m_columns, m_rows);
    m_records->SetStorage(m_pCScanStorage, m_pAScanStorage, m_pAScanSyncOffsets);
  }
  UpdateDataCompression();
  if (!DriverControl(kAcqIoGetFrequency, nullptr, 0)) ReportFatalError(kThreadUnit, acq::kFatalUtReadBackSettings);
  return true;
}

void CUTAcquisition::DeleteTMPAcquisitionBuffer() {
  m_pLastAScanCycle.reset();
  m_pLastCScanCycle.reset();
  m_pSScanBuffer.reset();
  m_pLastReadingBuffer.reset();
}

// ---- compression and alarms ---------------------------------------------------------------

void CUTAcquisition::UpdateDataCompression() {
  unsigned long k = 0;
  for (unsigned long g = 0; g < m_settings.groupCount; ++g) {
    const UTGroupSettings& group = m_settings.groups[g];
    for (unsigned long c = 0; c < group.contextCount && k < kMaximumContexts; ++c, ++k) {
      switch (group.compressionType) {
        case acq::eCompressionAmplitude:
          m_compression[k] = eKeepAmplitude;
          break;
        case acq::eCompressionMaxThickness:
        case acq::eCompressionMinThickness: {
          m_compression[k] = eKeepThickness;
          m_bMaximumThicknessCompression = group.compressionType == acq::eCompressionMaxThickness;
          const UTContextSettings& context = m_settings.contexts[k];
          auto mode = [&](std::uint32_t gate) {
            return gate < 3 ? static_cast<std::uint32_t>(context.gateMeasurementMode[gate]) : 0u;
          };
          m_thickness[k] = {group.thicknessGate1, mode(group.thicknessGate1), group.thicknessGate2,
                            mode(group.thicknessGate2)};
          break;
        }
        default:
          m_compression[k] = eKeepLast;
          break;
      }
    }
  }
}

bool CUTAcquisition::Compress(const unsigned long& context, const unsigned char* stored,
                              const unsigned char* received) {
  switch (m_compression[context]) {
    case eKeepAmplitude:
      return ProcessCompressionAmplitude(context, stored, received);
    case eKeepThickness:
      return ProcessCompressionThickness(context, stored, received);
    default:
      return ProcessCompressionLast(context, stored, received);
  }
}

bool CUTAcquisition::ProcessCompressionLast(const unsigned long&, const unsigned char* const,
                                            const unsigned char* const) {
  return true;
}

bool CUTAcquisition::ProcessCompressionAmplitude(const unsigned long& context, const unsigned char* const stored,
                                                 const unsigned char* const received) {
  if (!m_records) return true;
  int state = 0;
  long amplitude = 0;
  m_records->Amplitude(stored, context, state, amplitude);
  if (state != acq::kDataStateDetection) return true;
  int newState = 0;
  long newAmplitude = 0;
  m_records->Amplitude(received, context, newState, newAmplitude);
  return newState == acq::kDataStateDetection && newAmplitude > amplitude;
}

bool CUTAcquisition::ProcessCompressionThickness(const unsigned long& context, const unsigned char* const stored,
                                                 const unsigned char* const received) {
  if (!m_records) return true;
  const acq::ThicknessSpec& spec = m_thickness[context];
  int state = 0;
  long thickness = 0;
  m_records->Thickness(stored, context, spec, state, thickness);
  if (state != acq::kDataStateDetection) return true;
  int newState = 0;
  long newThickness = 0;
  m_records->Thickness(received, context, spec, newState, newThickness);
  if (newState != acq::kDataStateDetection) return false;
  return m_bMaximumThicknessCompression ? newThickness > thickness : newThickness < thickness;
}

void CUTAcquisition::ProcessAlarms(const unsigned char* cscanRecord, const POINT& cell) {
  if (!m_records || !HasAlarmOutputHandlers()) return;
  for (BYTE n = 0; n < acq::kAlarmOutputs; ++n) {
    bool on = false;
    if (!m_records->AlarmOutputState(cscanRecord, n, on) || static_cast<BYTE>(on) == m_alarmOutputStates[n]) continue;
    m_alarmOutputStates[n] = on ? 1 : 0;
    FireAlarmOutput(on, SAlarmOutputParam{n, cell.x, cell.y, 0});
  }
}

// ---- storage ------------------------------------------------------------------------------

void CUTAcquisition::CleanStorage() {
  FireResetPatchStarted();
  EnterCriticalSection(AcquisitionLock());
  if (PrimaryStorage() && m_pCScanStorage) std::memset(m_pCScanStorage, 0, m_cellsLaidOut * m_ulCScanCycleByteQty);
  if (PrimaryStorage() && m_storeMode != eCScanOnly) {
    if (m_pAScanStorage) std::memset(m_pAScanStorage, 0, m_cellsLaidOut * m_ulAScanCycleByteQty);
    if (m_pAScanSyncOffsets) std::memset(m_pAScanSyncOffsets, 0, m_cellsLaidOut * m_contextsPerCycle * 2);
  }
  if (m_pLastAScanCycle) std::memset(m_pLastAScanCycle.get(), 0, m_ulAScanCycleByteQty);
  if (m_pSScanBuffer) std::memset(m_pSScanBuffer.get(), 0, m_ulAScanCycleByteQty);
  if (m_pLastCScanCycle) std::memset(m_pLastCScanCycle.get(), 0, m_ulCScanCycleByteQty);
  if (m_pLastReadingBuffer) std::memset(m_pLastReadingBuffer.get(), 0, m_ulCScanCycleByteQty);
  std::memset(m_alarmOutputStates, 0, sizeof(m_alarmOutputStates));
  LeaveCriticalSection(AcquisitionLock());
  CAcquisition::CleanStorage();
  FireResetPatchCompleted();
}

void CUTAcquisition::ActionOnSwitchToAnalysis() {
  if (!IsInAnalysisMode() || !m_patch.helicoidal || m_scanMode != acq::eTimeTime) return;
  const POINT last = GetPatchLastPointInBuffer();
  if (last.x < 0 || last.y < 0 || static_cast<unsigned long>(last.y) >= m_rows) return;
  EnterCriticalSection(AcquisitionLock());
  for (unsigned long column = static_cast<unsigned long>(last.x) + 1; column < m_columns; ++column) {
    const unsigned long cell = column + m_columns * static_cast<unsigned long>(last.y);
    if (cell >= m_cellsLaidOut) break;
    if (m_pCScanStorage) std::memset(m_pCScanStorage + cell * m_ulCScanCycleByteQty, 0, m_ulCScanCycleByteQty);
    if (m_pAScanStorage) std::memset(m_pAScanStorage + cell * m_ulAScanCycleByteQty, 0, m_ulAScanCycleByteQty);
  }
  LeaveCriticalSection(AcquisitionLock());
}

void CUTAcquisition::ResetAScanSynchronizationOffsetArray() {
  if (m_storeMode == eCScanOnly) return;
  EnterCriticalSection(AcquisitionLock());
  if (PrimaryStorage() && m_pAScanSyncOffsets) std::memset(m_pAScanSyncOffsets, 0, m_cellsLaidOut * m_contextsPerCycle * 2);
  LeaveCriticalSection(AcquisitionLock());
  for (unsigned long g = 0; g < m_settings.groupCount; ++g) m_settings.groups[g].aScansResynchronized = false;
  if (!m_document) return;
  try {
    ISetupPtr setup = m_document->GetSetupGroupValue();
    const ULONG groups = setup ? setup->GetGroupUTQtyValue() : 0;
    for (ULONG g = 0; g < groups; ++g)
      if (IGroupUTPtr group = setup->GetGroupUTValue(g)) group->SetIsAScansResynchronized(FALSE);
  } catch (...) {
    // The offsets are cleared; a document that cannot take the flag keeps its own.
  }
}

// ---- the data section of a data file --------------------------------------------------------

RawDataArrays CUTAcquisition::StorageArrays() const {
  RawDataArrays arrays;
  arrays.cScan = m_pCScanStorage;
  arrays.aScan = m_pAScanStorage;
  arrays.syncOffsets = reinterpret_cast<BYTE*>(m_pAScanSyncOffsets);
  arrays.aScanCycleBytes = m_ulAScanCycleByteQty;
  arrays.syncProduced = WasAScanSynchronizationProduced();
  return arrays;
}

unsigned long CUTAcquisition::GetDataPartSize() const { return RawDataPartSize(StorageArrays()); }

HRESULT CUTAcquisition::ExportRawData(IHXTIFF50* document, int writeMode) {
  return ExportRawDataSection(document, writeMode, StorageArrays(), m_rawDataProgress);
}

HRESULT CUTAcquisition::Reload(IHXTIFF50* document, const CString& path, bool loadData, unsigned long dataSize) {
  return ReloadRawDataSection(document, path, loadData, dataSize, StorageArrays(), m_rawDataProgress);
}

// ---- the transfer -------------------------------------------------------------------------

void CUTAcquisition::ProcessData() {
  const bool statistics = StatisticsEnabled();
  const DWORD started = statistics ? GetTickCount() : 0;
  const unsigned long count = TakeDueHalfCount();
  if (count == 0 || !m_pCScanRegionCpu) return;
  const bool halfA = IsHalfASelected();
  const BYTE* cscan = m_pCScanRegionCpu + (halfA ? 0 : m_ulCScanRegionHalfSize);
  const BYTE* ascan = m_pAScanRegionCpu ? m_pAScanRegionCpu + (halfA ? 0 : m_ulAScanRegionHalfSize) : nullptr;
  const BYTE* position = m_pPositionRegionCpu ? m_pPositionRegionCpu + (halfA ? 0 : m_ulPositionRegionHalfSize) : nullptr;
  const unsigned long positionBytes = std::min<unsigned long>(m_positionBytes, 16);
  const bool storeAScans = m_storeMode != eCScanOnly && ascan && m_pAScanStorage;
  const bool streamAScans =
      storeAScans && static_cast<std::size_t>(m_cellsLaidOut) * m_ulAScanCycleByteQty >= acq::kStreamedStorageBytes;
  const unsigned long contexts = m_contextsPerCycle;
  const unsigned long columns = m_columns;
  const unsigned long rows = m_rows;
  const unsigned long cBytes = m_ulCScanCycleByteQty;
  const unsigned long aBytes = m_ulAScanCycleByteQty;
  const unsigned long referenceMode = m_GroupScanMode[m_ulWidestLinearGroup];
  const bool zeroDegree = referenceMode == acq::eUTScanModeLinearZeroDegree;
  const bool linear = referenceMode == acq::eUTScanModeLinear;
  const bool helicoidalClear = m_scanMode == acq::eTimeTime && m_patch.helicoidal;
  // The time ring's cells are whole numbers stepped cycle by cycle: no position word, no rounding.
  const bool timeRing = m_scanMode == acq::eTimeTime && !zeroDegree && columns != 0 && rows != 0;
  // Half a beam step of group 0, in index cells.
  const double indexHalfStep = m_patch.indexIncrement > 0 ? m_GroupIndexStep[0] / m_patch.indexIncrement : 0;

  const bool alarms = m_records && HasAlarmOutputHandlers();
  // Beams sharing the cycle's cell, each record kept as it comes and no alarm to run: the
  // cycle's C-scan records and A-scans lie in its cell as they lie in the half, one copy each.
  bool wholeCycles = !zeroDegree && !alarms && contexts <= kMaximumContexts &&
                     cBytes == contexts * acq::kCScanRecordBytes;
  unsigned long contextBytesTotal = 0;
  for (unsigned long j = 0; wholeCycles && j < contexts; ++j) {
    wholeCycles = m_compression[j] == eKeepLast;
    contextBytesTotal += m_AScanContextByteQty[j];
  }
  wholeCycles = wholeCycles && contextBytesTotal == aBytes;
  EnterCriticalSection(AcquisitionLock());
  PrepareCellNotes();
  const double tolerance = m_patch.indexIncrement > 0 ? m_dPatchIndexEncoderError / m_patch.indexIncrement : 0;
  for (unsigned long i = 0; i < count; ++i) {
    if (wholeCycles && timeRing && !helicoidalClear) {
      // The time ring puts consecutive cycles into consecutive cells up to its end: the cycles
      // of that run are copied at once, as they follow each other in the half.
      const CellPosition cycle = TimeRingPosition();
      const unsigned long firstCell = columns * static_cast<unsigned long>(cycle.index) + static_cast<unsigned long>(cycle.scan);
      const unsigned long run = std::min(count - i, columns * rows - firstCell);
      if (i + run == count) {
        if (storeAScans && m_pLastAScanCycle) std::memcpy(m_pLastAScanCycle.get(), ascan + (run - 1) * aBytes, aBytes);
        if (m_pLastCScanCycle) std::memcpy(m_pLastCScanCycle.get(), cscan + (run - 1) * cBytes, cBytes);
      }
      if (cBytes != 0) std::memcpy(m_pCScanStorage + firstCell * cBytes, cscan, run * cBytes);
      if (storeAScans) {
        BYTE* target = m_pAScanStorage + firstCell * aBytes;
        if (streamAScans) {
          acq::StreamCopy(target, ascan, run * aBytes);
        } else {
          std::memcpy(target, ascan, run * aBytes);
        }
      }
      // The display reads the cells it is told of without the lock: they hold the run first.
      NoteTimeRingRun(firstCell, run, contexts);
      AddAcquisitionQuantity(run);
      cscan += run * cBytes;
      if (ascan) ascan += run * aBytes;
      i += run - 1;
      continue;
    }
    CellPosition cycle;
    if (timeRing) {
      cycle = TimeRingPosition();
    } else {
      std::uint32_t words[4] = {};
      if (position) std::memcpy(words, position + i * m_positionBytes, positionBytes);
      cycle = CyclePosition(words);
    }
    if (i + 1 == count) {
      if (storeAScans && m_pLastAScanCycle) std::memcpy(m_pLastAScanCycle.get(), ascan, aBytes);
      if (m_pLastCScanCycle) std::memcpy(m_pLastCScanCycle.get(), cscan, cBytes);
    }
    // Beams of other groups share the cycle's cell.
    const double cycleScanCell = timeRing ? cycle.scan : std::floor(cycle.scan + 0.49);
    const double cycleIndexCell = timeRing ? cycle.index : std::floor(cycle.index + 0.49);
    if (wholeCycles) {
      bool inside = cycleScanCell >= 0 && cycleScanCell < columns && cycleIndexCell >= 0 && cycleIndexCell < rows;
      if (inside && linear && std::fabs(cycle.index - cycleIndexCell) - tolerance >= 5e-10) inside = false;
      if (inside) {
        const POINT cell{static_cast<LONG>(cycleScanCell), static_cast<LONG>(cycleIndexCell)};
        StoreWholeCycle(cell, cscan, ascan, storeAScans, streamAScans, helicoidalClear);
      }
      cscan += cBytes;
      if (ascan) ascan += aBytes;
      AddAcquisitionQuantity(1);
      continue;
    }
    unsigned long cscanOffset = 0;
    unsigned long ascanOffset = 0;
    bool store = true;
    for (unsigned long j = 0; j < contexts; ++j) {
      const unsigned long contextBytes = m_AScanContextByteQty[j];
      double scanCell = cycleScanCell, indexCell = cycleIndexCell;
      unsigned long slot = j;
      if (zeroDegree) {
        scanCell = std::floor(cycle.scan + m_ContextScanOffset[j] + 0.49);
        const double indexValue = cycle.index + m_ContextIndexOffset[j] + indexHalfStep * 0.5;
        indexCell = std::floor(indexValue);
        if (cycle.indexFromEncoder) {
          slot = static_cast<unsigned long>(std::trunc(std::fabs(indexValue - indexCell) * contexts));
          slot = std::min(slot, contexts - 1);
        }
      }
      bool inside = scanCell >= 0 && scanCell < columns && indexCell >= 0 && indexCell < rows;
      if (inside && linear && std::fabs(cycle.index - indexCell) - tolerance >= 5e-10) inside = false;
      if (inside) {
        const POINT cell{static_cast<LONG>(scanCell), static_cast<LONG>(indexCell)};
        const unsigned long cellIndex = columns * static_cast<unsigned long>(cell.y) + static_cast<unsigned long>(cell.x);
        if (cBytes != 0) {
          BYTE* target = m_pCScanStorage + cellIndex * cBytes + (zeroDegree ? slot * acq::kCScanRecordBytes : cscanOffset);
          if (alarms) ProcessAlarms(cscan, cell);
          store = m_compression[j] == eKeepLast || Compress(j, target, cscan);
          if (store) CopyCScanRecord(target, cscan);
          if (helicoidalClear && cell.x == 0 && j == 0 && columns > 1) {
            std::memset(m_pCScanStorage + cellIndex * cBytes + cBytes, 0, (columns - 1) * cBytes);
          }
        }
        if (storeAScans && store) {
          const unsigned long inCell = zeroDegree ? contextBytes * slot : ascanOffset;
          // Beams of unequal size cannot share a cell by slot: nothing lands outside the cell.
          if (inCell + contextBytes <= aBytes) {
            BYTE* target = m_pAScanStorage + cellIndex * aBytes + inCell;
            if (streamAScans) {
              acq::StreamCopy(target, ascan, contextBytes);
            } else {
              std::memcpy(target, ascan, contextBytes);
            }
          }
        }
        // As PutLastPositionWritten records it, once the beam is stored; the lock is already held
        // for the whole half.
        NoteCellWritten(cell, zeroDegree ? 0 : j);
      }
      cscan += acq::kCScanRecordBytes;
      cscanOffset += acq::kCScanRecordBytes;
      if (ascan) ascan += contextBytes;
      ascanOffset += contextBytes;
    }
    AddAcquisitionQuantity(1);
  }
  if (streamAScans) acq::StreamFence();
  LeaveCriticalSection(AcquisitionLock());
  if (statistics) CountTransfer(GetTickCount() - started);
  ReleaseDueHalf();
}

void CUTAcquisition::StoreWholeCycle(const POINT& cell, const BYTE* cscan, const BYTE* ascan, bool storeAScans,
                                     bool streamAScans, bool helicoidalClear) {
  const unsigned long columns = m_columns;
  const unsigned long cellIndex = columns * static_cast<unsigned long>(cell.y) + static_cast<unsigned long>(cell.x);
  const unsigned long cBytes = m_ulCScanCycleByteQty;
  if (cBytes != 0) {
    BYTE* cells = m_pCScanStorage + cellIndex * cBytes;
    std::memcpy(cells, cscan, cBytes);
    if (helicoidalClear && cell.x == 0 && columns > 1) std::memset(cells + cBytes, 0, (columns - 1) * cBytes);
  }
  if (storeAScans) {
    const unsigned long aBytes = m_ulAScanCycleByteQty;
    BYTE* target = m_pAScanStorage + cellIndex * aBytes;
    if (streamAScans) {
      acq::StreamCopy(target, ascan, aBytes);
    } else {
      std::memcpy(target, ascan, aBytes);
    }
  }
  // As every beam's PutLastPositionWritten records it, under the lock the caller holds, once the
  // cell holds the cycle: the display reads the cells it is told of without that lock.
  NoteCycleWritten(cell, m_contextsPerCycle);
}

void CUTAcquisition::PutLastPositionWritten(const POINT& cell, const unsigned long& context) {
  // Each beam of a 0-degree group has a cell of its own: every one is published like a first beam.
  const bool zeroDegree = m_GroupScanMode[m_ulWidestLinearGroup] == acq::eUTScanModeLinearZeroDegree;
  CAcquisition::PutLastPositionWritten(cell, zeroDegree ? 0 : context);
}

// ---- reading and playback -----------------------------------------------------------------

bool CUTAcquisition::GetAScanData(const unsigned long& context, const unsigned long& column, const unsigned long& row,
                                  unsigned char* out) {
  if (!out || m_storeMode == eCScanOnly || WaitForSingleObject(m_events[evThreadReady], 0) != WAIT_OBJECT_0) return false;
  EnterCriticalSection(AcquisitionLock());
  const bool stored = PrimaryStorage() && m_pAScanStorage && m_pAScanSyncOffsets &&
                      acq::IsStoredCell(context, column, row, m_contextsPerCycle, m_columns, m_rows);
  if (stored) {
    const unsigned long cycle = column + m_columns * row;
    acq::CopyShiftedAScan(m_pAScanStorage + cycle * m_ulAScanCycleByteQty + GetAScanDataOffset(context),
                          m_AScanContextByteQty[context], m_pAScanSyncOffsets[cycle * m_contextsPerCycle + context], out);
  }
  LeaveCriticalSection(AcquisitionLock());
  return stored;
}

bool CUTAcquisition::GetCScanDataAcquired(void** data, CAcquisitionDataLink::Zone* zone, bool* wrapped,
                                          const bool& full, const unsigned long& client) {
  if (data) *data = nullptr;
  if (zone) *zone = CAcquisitionDataLink::kNoZone;
  if (!data || !zone || !m_dataLink || WaitForSingleObject(m_events[evThreadReady], 0) != WAIT_OBJECT_0) return false;
  if (GetNewDataQtyWithReset() == 0 && !full) return false;
  const unsigned long reader = client == CAcquisitionDataLink::kNoClient ? m_zoneClient : client;
  if (full) {
    *zone = m_dataLink->GetFullZone(reader);
  } else {
    EnterCriticalSection(AcquisitionLock());
    *zone = m_dataLink->GetNewZone(reader);
    LeaveCriticalSection(AcquisitionLock());
  }
  if (wrapped) *wrapped = IsPatchBufferWrappedAround(true);
  *data = m_pCScanStorage;
  return true;
}

bool CUTAcquisition::GetSScanDataAcquired(void** data) {
  if (!data) return false;
  *data = nullptr;
  if (WaitForSingleObject(m_events[evThreadReady], 0) != WAIT_OBJECT_0) return false;
  EnterCriticalSection(AcquisitionLock());
  const bool held = m_pLastAScanCycle && m_pSScanBuffer;
  if (held) {
    std::memcpy(m_pSScanBuffer.get(), m_pLastAScanCycle.get(), m_ulAScanCycleByteQty);
    *data = m_pSScanBuffer.get();
  }
  LeaveCriticalSection(AcquisitionLock());
  return held;
}

bool CUTAcquisition::GetSScanDataRequested(const POINT& position, void** data, unsigned char* cscan) {
  if (!data) return false;
  *data = nullptr;
  if (m_storeMode == eCScanOnly || !m_pSScanBuffer || WaitForSingleObject(m_events[evThreadReady], 0) != WAIT_OBJECT_0)
    return false;
  if (position.x < 0 || position.y < 0 || static_cast<unsigned long>(position.x) >= m_columns ||
      static_cast<unsigned long>(position.y) >= m_rows) {
    return false;
  }
  const POINT first = GetPatchFirstPointInBuffer();
  const unsigned long column = (static_cast<unsigned long>(position.x) + static_cast<unsigned long>(first.x)) % m_columns;
  const unsigned long row = (static_cast<unsigned long>(position.y) + static_cast<unsigned long>(first.y)) % m_rows;
  for (unsigned long c = 0; c < m_contextsPerCycle; ++c) {
    if (!GetAScanData(c, column, row, m_pSScanBuffer.get() + GetAScanDataOffset(c))) return false;
  }
  if (cscan) {
    EnterCriticalSection(AcquisitionLock());
    if (m_pCScanStorage)
      std::memcpy(cscan, m_pCScanStorage + (column + m_columns * row) * m_ulCScanCycleByteQty, m_ulCScanCycleByteQty);
    LeaveCriticalSection(AcquisitionLock());
  }
  *data = m_pSScanBuffer.get();
  return true;
}

bool CUTAcquisition::GetLastReadingInfo(void** data) {
  if (!data) return false;
  *data = nullptr;
  if (IsInAnalysisMode() || WaitForSingleObject(m_events[evThreadReady], 0) != WAIT_OBJECT_0) return false;
  EnterCriticalSection(AcquisitionLock());
  const bool held = m_pLastReadingBuffer && m_pLastCScanCycle;
  if (held) {
    if (GetAcquisitionQuantity() != 0) {
      std::memcpy(m_pLastReadingBuffer.get(), m_pLastCScanCycle.get(), m_ulCScanCycleByteQty);
    } else {
      std::memset(m_pLastReadingBuffer.get(), 0, m_ulCScanCycleByteQty);
    }
    *data = m_pLastReadingBuffer.get();
  }
  LeaveCriticalSection(AcquisitionLock());
  return held;
}

bool CUTAcquisition::GetRCLastAScanData(unsigned long context, unsigned char* out) {
  if (!out || m_storeMode == eCScanOnly || context >= m_contextsPerCycle || context >= kMaximumContexts ||
      WaitForSingleObject(m_events[evThreadReady], 0) != WAIT_OBJECT_0) {
    return false;
  }
  EnterCriticalSection(AcquisitionLock());
  const bool held = m_pLastAScanCycle != nullptr;
  if (held) std::memcpy(out, m_pLastAScanCycle.get() + GetAScanDataOffset(context), m_AScanContextByteQty[context]);
  LeaveCriticalSection(AcquisitionLock());
  return held;
}

void CUTAcquisition::AddAScanSynchronizationData(const unsigned long& group, const unsigned long& context,
                                                 const unsigned long& column, const unsigned long& row,
                                                 const short& delta) {
  if (m_storeMode == eCScanOnly || group >= m_settings.groupCount || context >= m_settings.groups[group].contextCount)
    return;
  const unsigned long h = TransformToHardwareContextIndex(group, context);
  EnterCriticalSection(AcquisitionLock());
  if (PrimaryStorage() && m_pAScanSyncOffsets && acq::IsStoredCell(h, column, row, m_contextsPerCycle, m_columns, m_rows)) {
    short& offset = m_pAScanSyncOffsets[(column + m_columns * row) * m_contextsPerCycle + h];
    offset = acq::AddSynchronisationDelta(offset, delta, m_AScanContextByteQty[h]);
  }
  LeaveCriticalSection(AcquisitionLock());
}

void CUTAcquisition::ResetSpecificAScanSynchronizationOffsetZone(const unsigned char& group,
                                                                 const unsigned long& firstColumn,
                                                                 const unsigned long& firstRow,
                                                                 const unsigned long& lastColumn,
                                                                 const unsigned long& lastRow) {
  if (m_storeMode == eCScanOnly || !m_document) return;
  unsigned long context = 0;
  try {
    IGroupUTPtr named = m_document->GetSetupGroupValue()->GetGroupUTValue(group);
    if (!named) return;
    context = static_cast<unsigned long>(named->GetFirstContextValue()) + named->GetCurrentContextValue();
  } catch (const _com_error&) {
    return;  // a group the document cannot give has no offsets to clear
  }
  EnterCriticalSection(AcquisitionLock());
  if (PrimaryStorage() && m_pAScanSyncOffsets) {
    acq::ResetSynchronisationZone(m_pAScanSyncOffsets, m_contextsPerCycle, context, firstColumn + m_columns * firstRow,
                                  lastColumn + m_columns * lastRow, m_cellsLaidOut);
  }
  LeaveCriticalSection(AcquisitionLock());
}

void CUTAcquisition::ResetGroupAScanSynchronizationOffset(const unsigned char& group) {
  if (m_columns == 0 || m_rows == 0) return;
  ResetSpecificAScanSynchronizationOffsetZone(group, 0, 0, m_columns - 1, m_rows - 1);
  if (group < m_settings.groupCount) m_settings.groups[group].aScansResynchronized = false;
  if (!m_document) return;
  try {
    if (IGroupUTPtr named = m_document->GetSetupGroupValue()->GetGroupUTValue(group)) named->SetIsAScansResynchronized(FALSE);
  } catch (const _com_error&) {
    // The offsets are cleared; a document that cannot take the flag keeps its own.
  }
}

bool CUTAcquisition::SendDSPSScanData(unsigned long viewPort, const POINT& position) {
  if (m_storeMode == eCScanOnly || !m_pAScanRegionCpu || !IsCommonBufferIdle()) return false;
  void* aScans = nullptr;
  if (!GetSScanDataRequested(position, &aScans, m_pCScanRegionCpu)) return false;
  StoreCount(CommonBuffer(), 0);
  StoreCount(CommonBuffer() + kCountSlotBytes, 0);
  std::memcpy(m_pAScanRegionCpu, m_pSScanBuffer.get(), m_ulAScanCycleByteQty);
  if (m_positionBytes == 8 || m_positionBytes == 12) {
    const std::uint32_t words[3] = {static_cast<std::uint32_t>(position.x),
                                    m_positionBytes == 12 ? static_cast<std::uint32_t>(position.y) : 0u, 0u};
    std::memcpy(m_pPositionRegionCpu, words, m_positionBytes);
  } else if (m_positionBytes != 4) {
    ReportFatalError(kUnit, acq::kFatalUtPlaybackPositionSize);
  }
  StoreCount(CommonBuffer(), 1);
  DspPlayback(CommonBufferPhysical(), m_pAScanRegionDsp, m_pCScanRegionDsp, m_pPositionRegionDsp,
              static_cast<WORD>(viewPort));
  return true;
}

bool CUTAcquisition::GetDSPBitmap(void** data, unsigned short viewPort) {
  if (!data) return false;
  *data = nullptr;
  if (!m_pAScanRegionCpu || !IsCommonBufferIdle()) return false;
  *data = m_pAScanRegionCpu;
  if (!DspViewPortImage(viewPort, m_pAScanRegionDsp)) {
    ReportFatalError(kUnit, acq::kFatalUtViewPortImage);
    return false;
  }
  return true;
}

// ---- DSP and pace -------------------------------------------------------------------------

HANDLE CUTAcquisition::CreateAcquisitionThread(unsigned long moduleKind) {
  DspLinkInit();
  return CAcquisition::CreateAcquisitionThread(moduleKind);
}

void CUTAcquisition::ThreadStart(const bool& quickStart) {
  const DWORD physical = CommonBufferPhysical();
  auto second = [](DWORD address, unsigned long half) { return address ? address + static_cast<DWORD>(half) : 0; };
  const DWORD regions[9] = {physical,
                            m_pAScanRegionDsp,
                            m_pCScanRegionDsp,
                            m_pPositionRegionDsp,
                            physical + kCountSlotBytes,
                            second(m_pAScanRegionDsp, m_ulAScanRegionHalfSize),
                            second(m_pCScanRegionDsp, m_ulCScanRegionHalfSize),
                            second(m_pPositionRegionDsp, m_ulPositionRegionHalfSize),
                            static_cast<DWORD>(MaxCyclesPerHalf())};
  DspDeclareStorage(regions);
  if (StatisticsEnabled()) EnableStatisticalServices();
  if (!RequestPauseIfPaused()) EnablePace(true, quickStart);
}

void CUTAcquisition::DisablePaceGeneration() {
  if (!DriverControl(kAcqIoStopPace, nullptr, 0)) ReportFatalError(kUnit, acq::kFatalUtPaceOff);
}

void CUTAcquisition::EnablePaceGeneration() {
  if (!DspAcquiring()) DspStart(true);
  if (!DriverControl(kAcqIoStartPace, nullptr, 0)) ReportFatalError(kUnit, acq::kFatalUtPaceOn);
}

void CUTAcquisition::DisableDSP() {
  if (m_dspStopped) return;
  DspStop();
  m_dspStopped = true;
}

void CUTAcquisition::EnableDSP(const bool& quickStart) {
  if (!m_dspStopped) return;
  if (BYTE* buffer = CommonBuffer()) {
    StoreCount(buffer, 0);
    StoreCount(buffer + kCountSlotBytes, 0);
  }
  SelectHalfA();
  if (m_events[evDataReady]) WaitForSingleObject(m_events[evDataReady], 0);
  DspStart(quickStart);
  m_dspStopped = false;
}

void CUTAcquisition::DspLinkInit() { DspUtInit(static_cast<HANDLE>(m_driver)); }

void CUTAcquisition::DspStart(bool quick) {
  if (quick) {
    DspUtQuickStart();
  } else {
    DspUtStart(static_cast<HANDLE>(m_driver));
  }
}

void CUTAcquisition::DspStop() { DspUtStop(); }

int CUTAcquisition::DspAcquiring() { return DspRequestAcqRunning(); }

void CUTAcquisition::DspDeclareStorage(const DWORD (&regions)[9]) {
  DspUtSetDataStorage(regions[0], regions[1], regions[2], regions[3], regions[4], regions[5], regions[6], regions[7],
                      regions[8]);
}

void CUTAcquisition::DspPlayback(DWORD commonBuffer, DWORD ascans, DWORD cscans, DWORD positions, WORD viewPort) {
  DspUtPlayback(1, commonBuffer, ascans, cscans, positions, 0, viewPort);
}

int CUTAcquisition::DspViewPortImage(WORD viewPort, DWORD address) { return DspRequestViewPortImage(viewPort, address); }

bool CUTAcquisition::DriverControl(DWORD code, const void* input, DWORD inputBytes) {
  BYTE reply[kIoctlReplyBytes];
  DWORD returned = 0;
  return DeviceIoControl(static_cast<HANDLE>(m_driver), code, const_cast<void*>(input), inputBytes, reply,
                         sizeof(reply), &returned, nullptr) != FALSE;
}
