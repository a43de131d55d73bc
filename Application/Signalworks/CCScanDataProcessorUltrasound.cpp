/*
 * Reads and writes gate results in C-scan records, each a row of equally sized gate blocks. Layout
 * setters keep the local gate offsets and m_parser in step and drop open requests when addresses
 * may have moved. SetCurrentPosition files a record address under a handle; the handle methods
 * take a Hold, look the request up and pass its pointer to the record methods, which take no Hold
 * themselves. Amplitude, position and thickness readings first ask GetDataState, which combines
 * the flags in the record with the gate references of the absolute context, and deliver 0 when the
 * state does not allow a value.
 */
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using signalworks::RaiseError;

namespace {

// One counter serves all processors of this class, and a Hold covers one object, so it has to be
// atomic.
std::atomic<DWORD> s_serialCounter{1};

// Positions fill the low 20 bits of words 0 and 1. The bits above carry other values, such as the
// byte read by GetSmartContextIndex and the alarm outputs, so writers must preserve them.
constexpr DWORD kPositionMask = 0xFFFFF;
constexpr DWORD kAmplitudeMask = CCScanDataProcessorUltrasound::kStatusRawAmplitude;
constexpr DWORD kDataPresentBit = CCScanDataProcessorUltrasound::kStatusDataPresent;
constexpr DWORD kDetectionBit = 1u << 30;
constexpr DWORD kSaturationBit = 1u << 31;
constexpr DWORD kStatusWord = CCScanDataProcessorUltrasound::kStatusWordIndex;

// Word 1 holds the peak, word 0 the edge.
DWORD PositionWord(CCScanDataProcessorUltrasound::eMeasurementIndex measurement) {
  // Whatever is not ePeak, eNoMeasurement included, selects word 0.
  return measurement == CCScanDataProcessorUltrasound::ePeak ? 1 : 0;
}

// The conversion itself truncates toward zero; a value whose truncation does not fit (or no
// number at all) gives 0.
LONG TruncatedLong(double value) {
  // The test is a negated less-than because comparisons with NaN are false; written as >= it would
  // let NaN through to the cast.
  if (!(std::fabs(value) < 2147483648.0)) return 0;
  return static_cast<LONG>(value);
}

// The states in which amplitude and position are delivered. Thickness between two gates is
// stricter and asks for eDetection.
bool Carries(CCScanDataProcessorUltrasound::ECScanDataState state) {
  return state == CCScanDataProcessorUltrasound::eDataWithoutDetection ||
         state == CCScanDataProcessorUltrasound::eDetection;
}

}  // namespace

CCScanDataProcessorUltrasound::CCScanDataProcessorUltrasound() {
  // A zero synchronized field means the gate refers to no other gate, so until SetGateReferences
  // is called no reading is held back for lack of synchronisation.
  std::memset(m_references, 0, sizeof(m_references));
}

CCScanDataProcessorUltrasound::~CCScanDataProcessorUltrasound() = default;

// ---- layout -------------------------------------------------------------------------------

void CCScanDataProcessorUltrasound::UpdateGateDWORDQuantiy() { m_gateWords = m_gateDataSize / 4; }

void CCScanDataProcessorUltrasound::UpdateAllGateDataSize() { m_recordWords = (m_gateQuantity * m_gateDataSize) / 4; }

void CCScanDataProcessorUltrasound::UpdateRAWDataGateIncrement() {
  // Offsets are in words from the start of a record: with gates of 12 bytes they are 0, 3, 6 and
  // so on.
  if (m_gateOffsets.size() != m_gateQuantity) m_gateOffsets.assign(m_gateQuantity, 0);
  for (DWORD g = 0; g < m_gateQuantity; ++g) m_gateOffsets[g] = (m_gateDataSize * g) / 4;
}

void CCScanDataProcessorUltrasound::UpdateDataParserRAWDataInformations() {
  bool changed = false;
  try {
    // The parser raises on zero, so a value not set yet is left out. This lets gate size and gate
    // quantity be set in either order.
    if (m_gateDataSize != 0 && m_parser.SetGateDataSize(m_gateDataSize)) changed = true;
    if (m_gateQuantity != 0 && m_parser.SetGateQuantity(m_gateQuantity)) changed = true;
  } catch (...) {
    // The first setter may have moved the strides before the second one threw. Open requests would
    // then point at old addresses, so they are dropped before the exception goes on.
    if (changed) ClearRequest();
    throw;
  }
  if (changed) ClearRequest();
}

bool CCScanDataProcessorUltrasound::SetCScanRAWDataGateDataSize(const DWORD& bytes) {
  Hold hold(*this);
  // Word 2 of a block is read for the alarm outputs, so a block needs at least three words, and
  // offsets are counted in words, so the size must be a multiple of 4.
  if (bytes < 12 || bytes % 4 != 0) RaiseError(signalworks::kInvalidGateDataSize);
  if (bytes != m_gateDataSize) {
    m_gateDataSize = bytes;
    UpdateGateDWORDQuantiy();
    UpdateAllGateDataSize();
    UpdateRAWDataGateIncrement();
  }
  // Runs even for an unchanged size: the parser's setters return false for an equal value, so open
  // requests survive a repeated call.
  UpdateDataParserRAWDataInformations();
  return true;
}

bool CCScanDataProcessorUltrasound::SetCScanRAWDataGateQuantity(const DWORD& count) {
  Hold hold(*this);
  if (count == 0) RaiseError(signalworks::kInvalidGateQuantity);
  if (count != m_gateQuantity) {
    m_gateQuantity = count;
    UpdateAllGateDataSize();
    UpdateRAWDataGateIncrement();
  }
  UpdateDataParserRAWDataInformations();
  return true;
}

bool CCScanDataProcessorUltrasound::SetDataArrayPointer(DWORD* pointer) {
  Hold hold(*this);
  if (m_parser.SetPatchPointer(pointer)) ClearRequest();
  return true;
}

bool CCScanDataProcessorUltrasound::SetDataArrayDimensions(const DWORD& scanLength, const DWORD& indexLength) {
  Hold hold(*this);
  const bool result = CDataProcessor::SetDataArrayDimensions(scanLength, indexLength);
  // Two separate calls, since || between them would skip the index length after a changed scan
  // length.
  const bool scanChanged = m_parser.SetPatchScanLength(scanLength);
  const bool indexChanged = m_parser.SetPatchIndexLength(indexLength);
  if (scanChanged || indexChanged) ClearRequest();
  return result;
}

bool CCScanDataProcessorUltrasound::SetContextQuantities(const CDWordArray& contexts) {
  Hold hold(*this);
  if (contexts.GetSize() == 0) return false;
  // Must come before the loop, because the parser raises for a group beyond its current quantity.
  bool changed = m_parser.SetPatchGroupQuantity(static_cast<DWORD>(contexts.GetSize()));
  for (INT_PTR g = 0; g < contexts.GetSize(); ++g) {
    if (m_parser.SetPatchGroupContextQuantity(static_cast<DWORD>(g), contexts[g])) changed = true;
  }
  if (changed) ClearRequest();
  return true;
}

void CCScanDataProcessorUltrasound::SetGateReferences(const ContextReferences* references) {
  if (references == nullptr) return;
  Hold hold(*this);
  // Copies the whole table in one block, so the caller must supply a set of references for each of
  // the kContextCount contexts. Record addresses do not depend on it, and open requests therefore
  // stay valid and use the new references at their next reading.
  std::memcpy(m_references, references, sizeof(m_references));
}

bool CCScanDataProcessorUltrasound::IsInitialized() const {
  Hold hold(*this);
  return m_parser.IsInitialized() && m_gateDataSize != 0 && m_gateQuantity != 0;
}

// ---- requests -----------------------------------------------------------------------------

void CCScanDataProcessorUltrasound::SetCurrentPosition(const DWORD& scan, const DWORD& index, const DWORD& group,
                                                       const DWORD& context, HDATA& handle) {
  Hold hold(*this);
  // Raises for a coordinate outside the patch before an entry or a serial is used up.
  DWORD* record = m_parser.GetContextPointer(index, scan, group, context);
  DWORD absolute = 0;
  m_parser.GetAbsoluteContextIndex(group, context, absolute);
  const DWORD entry = signalworks::AddRequest(m_requests);
  const DWORD serial = signalworks::TakeSerial(s_serialCounter);
  const HDATA composed = signalworks::MakeHandle(entry, serial);
  // Zero is the value CloseHDATA ignores as no handle, so it must not be given out. The caller's
  // handle is still unchanged here, and the record pointer has not been filed.
  if (composed == 0) RaiseError(signalworks::kHdataLimitReached);
  handle = composed;
  SCScanRequest& request = m_requests[entry];
  request.serial = serial;
  FillPositionUltrasound(record, scan, index, group, context, request.position);
  request.absoluteContext = absolute;
}

void CCScanDataProcessorUltrasound::SetCurrentPosition(const DWORD& linearPosition, const DWORD& group,
                                                       const DWORD& context, HDATA& handle) {
  Hold hold(*this);
  const DWORD scanLength = m_parser.GetPatchScanLength();
  if (scanLength == 0) RaiseError(signalworks::kInvalidPatchIndex);
  SetCurrentPosition(linearPosition % scanLength, linearPosition / scanLength, group, context, handle);
}

void CCScanDataProcessorUltrasound::CloseHDATA(const HDATA& handle) {
  Hold hold(*this);
  if (handle == 0) return;
  const DWORD index = signalworks::HandleIndex(handle);
  if (index >= m_requests.size()) return;
  // A stale handle must not free the request that now holds its entry.
  if (m_requests[index].serial != signalworks::HandleSerial(handle)) return;
  // The null pointer frees the entry without removing it, which keeps the entry numbers in other
  // handles right.
  m_requests[index].position.position.data = nullptr;
}

DWORD CCScanDataProcessorUltrasound::GetRequestQuantity() const {
  Hold hold(*this);
  return static_cast<DWORD>(m_requests.size());
}

// Requests hold addresses of the old layout, so the whole table goes; a later request gets a new
// serial and cannot be mistaken for an earlier one.
void CCScanDataProcessorUltrasound::ClearRequest() { m_requests.clear(); }

const CCScanDataProcessorUltrasound::ContextReferences& CCScanDataProcessorUltrasound::ReferencesOf(
    DWORD absoluteContext) const {
  // Contexts beyond the table get an all-zero set, in which no gate is synchronised on another,
  // instead of an access past the array.
  static const ContextReferences kOnThePulse = {};
  return absoluteContext < kContextCount ? m_references[absoluteContext] : kOnThePulse;
}

void CCScanDataProcessorUltrasound::GetAmplitude(const HDATA& handle, const eGate& gate, ECScanDataState& state,
                                                 LONG& amplitude) {
  Hold hold(*this);
  const SCScanRequest& request = signalworks::CheckedRequest(m_requests, handle);
  // The absolute context filed with the request selects the gate references that decide whether
  // the amplitude may be shown.
  GetAmplitudeFromDataPointer(request.position.position.data, request.absoluteContext, gate, state, amplitude);
}

void CCScanDataProcessorUltrasound::GetPosition(const HDATA& handle, const eGate& gate,
                                                const eMeasurementIndex& measurement, ECScanDataState& state,
                                                LONG& position) {
  Hold hold(*this);
  const SCScanRequest& request = signalworks::CheckedRequest(m_requests, handle);
  GetPositionFromDataPointer(request.position.position.data, request.absoluteContext, gate, measurement, state,
                             position);
}

void CCScanDataProcessorUltrasound::GetThickness(const HDATA& handle, const eGate& firstGate,
                                                 const eMeasurementIndex& firstMeasurement, const eGate& secondGate,
                                                 const eMeasurementIndex& secondMeasurement, ECScanDataState& state,
                                                 LONG& thickness) {
  Hold hold(*this);
  const SCScanRequest& request = signalworks::CheckedRequest(m_requests, handle);
  // Uses the special variant, so a call without a second gate or second measurement yields the
  // first gate's position.
  GetSpecialThicknessFromDataPointer(request.position.position.data, request.absoluteContext, firstGate,
                                     firstMeasurement, secondGate, secondMeasurement, state, thickness);
}

bool CCScanDataProcessorUltrasound::IsDataPresent(const HDATA& handle, const eGate& gate) {
  Hold hold(*this);
  return IsDataPresent(signalworks::CheckedRequest(m_requests, handle).position.position.data, gate);
}

bool CCScanDataProcessorUltrasound::IsSaturationPresent(const HDATA& handle, const eGate& gate) {
  Hold hold(*this);
  return IsSaturationPresent(signalworks::CheckedRequest(m_requests, handle).position.position.data, gate);
}

DWORD CCScanDataProcessorUltrasound::GetSmartContextIndex(const HDATA& handle, const DWORD& recordOffset) {
  Hold hold(*this);
  const SCScanRequest& request = signalworks::CheckedRequest(m_requests, handle);
  const DWORD* base = m_parser.GetIndexLinePointer(0);
  // The offset counts whole records from the request's own, in storage order, so it can run on
  // into the next group, column or line. With records of 6 words, a request at word 3084 and
  // offset 2 reads word 3096 and returns its top byte. The bound is the whole patch, not the
  // column.
  const size_t word = static_cast<size_t>(request.position.position.data - base) +
                      static_cast<size_t>(recordOffset) * m_parser.GetRecordSize();
  if (word >= m_parser.GetPatchSize()) RaiseError(signalworks::kInvalidPatchIndex);
  return base[word] >> 24;
}

void CCScanDataProcessorUltrasound::SetAmplitude(const HDATA& handle, const eGate& gate, const LONG& amplitude) {
  Hold hold(*this);
  SetAmplitudeToDataPointer(signalworks::CheckedRequest(m_requests, handle).position.position.data, gate, amplitude);
}

void CCScanDataProcessorUltrasound::SetPosition(const HDATA& handle, const eGate& gate,
                                                const eMeasurementIndex& measurement, const DWORD& position) {
  Hold hold(*this);
  SetPositionToDataPointer(signalworks::CheckedRequest(m_requests, handle).position.position.data, gate, measurement,
                           position);
}

bool CCScanDataProcessorUltrasound::SetThresholdPresent(const HDATA& handle, const eGate& gate, const bool& present) {
  Hold hold(*this);
  return SetThresholdPresent(signalworks::CheckedRequest(m_requests, handle).position.position.data, gate, present);
}

bool CCScanDataProcessorUltrasound::SetSaturationPresent(const HDATA& handle, const eGate& gate, const bool& present) {
  Hold hold(*this);
  return SetSaturationPresent(signalworks::CheckedRequest(m_requests, handle).position.position.data, gate, present);
}

// ---- record level -------------------------------------------------------------------------

bool CCScanDataProcessorUltrasound::GetAlarmOutputState(const DWORD* record, const BYTE& output, bool& state) const {
  // The outputs are read from the first gate's block of the record. When false is returned, state
  // has not been written.
  if (record == nullptr || output >= 16 || m_gateOffsets.empty()) return false;
  const DWORD* block = record + m_gateOffsets[0];
  // The 16 outputs lie in three runs: 0 to 2 in bits 26 to 28 of word 2, 3 to 7 in bits 19 to 23
  // of word 2, and 8 to 15 in bits 24 to 31 of word 1. Output 5, for example, is bit 21 of word 2.
  if (output <= 2) {
    state = (block[2] >> (26 + output)) & 1;
  } else if (output <= 7) {
    state = (block[2] >> (16 + output)) & 1;
  } else {
    state = (block[1] >> (16 + output)) & 1;
  }
  return true;
}

bool CCScanDataProcessorUltrasound::IsDataPresent(const DWORD* record, const eGate& gate) const {
  const DWORD* block = GateBlock(record, gate);
  // A missing block counts as no data. GetDataState relies on this: a state that carries a value
  // implies that the block exists.
  return block != nullptr && (block[kStatusWord] & kDataPresentBit) != 0;
}

bool CCScanDataProcessorUltrasound::IsThresholdPresent(const DWORD* record, const eGate& gate) const {
  const DWORD* block = GateBlock(record, gate);
  return block != nullptr && (block[kStatusWord] & kDetectionBit) != 0;
}

bool CCScanDataProcessorUltrasound::IsSaturationPresent(const DWORD* record, const eGate& gate) const {
  const DWORD* block = GateBlock(record, gate);
  return block != nullptr && (block[kStatusWord] & kSaturationBit) != 0;
}

bool CCScanDataProcessorUltrasound::SetThresholdPresent(DWORD* record, const eGate& gate, const bool& present) const {
  if (DWORD* block = GateBlock(record, gate)) {
    // Changes the one flag; the amplitude and the other flags share this word and must survive.
    block[kStatusWord] = present ? block[kStatusWord] | kDetectionBit : block[kStatusWord] & ~kDetectionBit;
  }
  return true;
}

bool CCScanDataProcessorUltrasound::SetSaturationPresent(DWORD* record, const eGate& gate, const bool& present) const {
  if (DWORD* block = GateBlock(record, gate)) {
    block[kStatusWord] = present ? block[kStatusWord] | kSaturationBit : block[kStatusWord] & ~kSaturationBit;
  }
  return true;
}

// Follows the chain of reference gates until one refers to no other gate. If gate 2 is
// synchronised on gate 1 and gate 1 on gate 0, which has no reference, gates 1 and 0 must both
// have a detection; that of gate 2 itself is not asked for.
bool CCScanDataProcessorUltrasound::IsGateSynchronized(const DWORD* record, const eGate& gate,
                                                       const ContextReferences& references) const {
  DWORD current = gate;
  // A chain without a loop visits each gate at most once, so kGateCount steps are enough to reach
  // its end.
  for (DWORD step = 0; step < kGateCount; ++step) {
    // Concerns the starting gate, which would otherwise index past the references; later ones are
    // checked before they become current.
    if (current >= kGateCount) return false;
    const SReferenceSource& reference = references[current];
    if (reference.synchronized == 0) return true;
    const eGate referenceGate = reference.gate;
    if (static_cast<DWORD>(referenceGate) >= kGateCount || !IsThresholdPresent(record, referenceGate)) return false;
    current = referenceGate;
  }
  // Still synchronised on another gate after every gate was visited: a loop.
  return false;
}

void CCScanDataProcessorUltrasound::GetDataState(const DWORD* record, const eGate& gate,
                                                 const ContextReferences& references, ECScanDataState& state) const {
  // The order decides which reason is reported: missing data comes first, then a broken reference
  // chain, and detection is looked at last. A gate with its own detection still gives
  // eGateNotSynchronized when its reference gate has none.
  if (!IsDataPresent(record, gate)) {
    state = eNoData;
  } else if (!IsGateSynchronized(record, gate, references)) {
    state = eGateNotSynchronized;
  } else {
    state = IsThresholdPresent(record, gate) ? eDetection : eDataWithoutDetection;
  }
}

void CCScanDataProcessorUltrasound::ConvertRawAmplitudeToAmplitude(const DWORD& raw, LONG& amplitude) const {
  const DWORD limit = m_dataPercentLimit;
  const DWORD value = raw & kAmplitudeMask;
  // The field is a signed 10-bit number: up to 511 it is positive, above that it stands for value
  // - 1024. With a limit of 100, raw 256 gives 5009.8 + 0.5, truncated to 5010, and raw 768 gives
  // 0.5 - 256 * 100 * 100 / 512 = -4999.5, truncated to -4999.
  if (value <= 511) {
    const DWORD product = limit * value;
    amplitude = TruncatedLong(product * (100.0 / 511.0) + 0.5);
  } else {
    amplitude = TruncatedLong(0.5 - (1024.0 - value) * limit * (100.0 / 512.0));
  }
}

DWORD CCScanDataProcessorUltrasound::ConvertAmplitudeToRawAmplitude(const LONG& amplitude) const {
  const DWORD limit = m_dataPercentLimit;
  // Before the limit is set there is no scale.
  if (limit == 0) return 0;
  // Reverses the two branches above. With a limit of 100, 5010 gives 256.01 and is stored as 256;
  // -4999 gives 1024 - 255.95 = 768.05 and is stored as 768.
  const LONG raw = amplitude >= 0 ? TruncatedLong(amplitude * 5.11 / limit)
                                  : TruncatedLong(1024.0 + amplitude * 5.12 / limit);
  // The mask keeps a value beyond the field from spilling into the flags that share the status
  // word.
  return static_cast<DWORD>(raw) & kAmplitudeMask;
}

void CCScanDataProcessorUltrasound::GetAmplitudeFromDataPointer(const DWORD* record, const DWORD& absoluteContext,
                                                                const eGate& gate, ECScanDataState& state,
                                                                LONG& amplitude) const {
  amplitude = 0;
  GetDataState(record, gate, ReferencesOf(absoluteContext), state);
  // The block can be used without a null check, because a carrying state means IsDataPresent has
  // already found it.
  if (Carries(state)) ConvertRawAmplitudeToAmplitude(GateBlock(record, gate)[kStatusWord], amplitude);
}

void CCScanDataProcessorUltrasound::SetAmplitudeToDataPointer(DWORD* record, const eGate& gate,
                                                              const LONG& amplitude) const {
  if (DWORD* block = GateBlock(record, gate)) {
    block[kStatusWord] = (block[kStatusWord] & ~kAmplitudeMask) | ConvertAmplitudeToRawAmplitude(amplitude);
  }
}

void CCScanDataProcessorUltrasound::GetPositionFromDataPointer(const DWORD* record, const eGate& gate,
                                                               const eMeasurementIndex& measurement,
                                                               DWORD& position) const {
  const DWORD* block = GateBlock(record, gate);
  // Gives the stored count without looking at data state or synchronisation; callers that need
  // those ask GetDataState first. A missing block gives 0.
  position = block ? block[PositionWord(measurement)] & kPositionMask : 0;
}

void CCScanDataProcessorUltrasound::SetPositionToDataPointer(DWORD* record, const eGate& gate,
                                                             const eMeasurementIndex& measurement,
                                                             const DWORD& position) const {
  if (DWORD* block = GateBlock(record, gate)) {
    DWORD& word = block[PositionWord(measurement)];
    // Bits of the position above the low 20 are dropped, so 0x100005 is stored as 5, and the upper
    // 12 bits of the word keep their content.
    word = (word & ~kPositionMask) | (position & kPositionMask);
  }
}

void CCScanDataProcessorUltrasound::GetPositionFromDataPointer(const DWORD* record, const DWORD& absoluteContext,
                                                               const eGate& gate,
                                                               const eMeasurementIndex& measurement,
                                                               ECScanDataState& state, LONG& position) const {
  position = 0;
  GetDataState(record, gate, ReferencesOf(absoluteContext), state);
  if (Carries(state)) {
    DWORD stored = 0;
    GetPositionFromDataPointer(record, gate, measurement, stored);
    // Readings are ten times the stored count: 1234 is returned as 12340. SetPosition takes the
    // stored count itself, without the factor. The largest count, 1048575, gives 10485750 and fits
    // a LONG.
    position = static_cast<LONG>(stored * 10);
  }
}

void CCScanDataProcessorUltrasound::TwoGateThickness(const DWORD* record, const ContextReferences& references,
                                                     eGate firstGate, eMeasurementIndex firstMeasurement,
                                                     eGate secondGate, eMeasurementIndex secondMeasurement,
                                                     ECScanDataState& state, LONG& thickness) const {
  thickness = 0;
  GetDataState(record, firstGate, references, state);
  // Both gates need a detection, since data without one is not enough for a difference. On an
  // early return the state is that of the gate that failed, and thickness stays 0.
  if (state != eDetection) return;
  DWORD first = 0;
  GetPositionFromDataPointer(record, firstGate, firstMeasurement, first);
  GetDataState(record, secondGate, references, state);
  if (state != eDetection) return;
  DWORD second = 0;
  GetPositionFromDataPointer(record, secondGate, secondMeasurement, second);
  // The casts come before the subtraction so that a second position beyond the first gives a
  // negative result instead of wrapping: counts 500 and 800 give -3000.
  thickness = (static_cast<LONG>(first) - static_cast<LONG>(second)) * 10;
}

void CCScanDataProcessorUltrasound::GetThicknessFromDataPointer(const DWORD* record, const DWORD& absoluteContext,
                                                                const eGate& firstGate,
                                                                const eMeasurementIndex& firstMeasurement,
                                                                const eGate& secondGate,
                                                                const eMeasurementIndex& secondMeasurement,
                                                                ECScanDataState& state, LONG& thickness) const {
  // Both gates belong to one context, so a single set of references serves the two state checks.
  TwoGateThickness(record, ReferencesOf(absoluteContext), firstGate, firstMeasurement, secondGate, secondMeasurement,
                   state, thickness);
}

void CCScanDataProcessorUltrasound::GetSpecialThicknessFromDataPointer(
    const DWORD* record, const DWORD& absoluteContext, const eGate& firstGate,
    const eMeasurementIndex& firstMeasurement, const eGate& secondGate, const eMeasurementIndex& secondMeasurement,
    ECScanDataState& state, LONG& thickness) const {
  // A gate measured against itself would always give 0, and without a second gate or measurement
  // there is nothing to subtract; in these cases the first gate's position is the result.
  const bool oneGate = (firstGate == secondGate && firstMeasurement == secondMeasurement) || secondGate == eNoGate ||
                       secondMeasurement == eNoMeasurement;
  if (oneGate) {
    // This path also delivers a value for eDataWithoutDetection, whereas the two-gate path
    // requires eDetection from both gates.
    GetPositionFromDataPointer(record, absoluteContext, firstGate, firstMeasurement, state, thickness);
  } else {
    GetThicknessFromDataPointer(record, absoluteContext, firstGate, firstMeasurement, secondGate, secondMeasurement,
                                state, thickness);
  }
}
