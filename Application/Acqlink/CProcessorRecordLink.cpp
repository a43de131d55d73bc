/*
 * Passes single C-scan records to the C-scan processor for evaluation, and gives both processors
 * their layout and storage. SetLayout notes in two flags whether each processor accepted the
 * layout, and SetStorage turns a refused one into null pointers, so the flags must already
 * describe the arrays being handed over. The A-scan processor is optional: without it only the
 * C-scan half is done.
 */
#include "Application/Acqlink/CProcessorRecordLink.h"

#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace {

using Processor = CCScanDataProcessorUltrasound;

// Records start on 4-byte boundaries in the common buffer and in storage (36 bytes each).
const DWORD* Words(const BYTE* record) { return reinterpret_cast<const DWORD*>(record); }

// A number above eNoGate becomes eNoGate, so the processor never receives a gate value beyond that
// enumerator.
Processor::eGate Gate(std::uint32_t gate) { return gate <= Processor::eNoGate ? static_cast<Processor::eGate>(gate) : Processor::eNoGate; }

Processor::eMeasurementIndex Measurement(std::uint32_t mode) {
  return mode <= Processor::eNoMeasurement ? static_cast<Processor::eMeasurementIndex>(mode) : Processor::eNoMeasurement;
}

}  // namespace

CProcessorRecordLink::CProcessorRecordLink(CCScanDataProcessorUltrasound& cscans, CAScanDataProcessorUltrasound* ascans)
    : m_cscans(cscans), m_ascans(ascans) {}

void CProcessorRecordLink::Amplitude(const BYTE* record, unsigned long context, int& state, long& amplitude) const {
  // The processor fills locals of its own enum and LONG types, which are then copied to the link's
  // int and long; they start as no data and zero.
  Processor::ECScanDataState dataState = Processor::eNoData;
  LONG value = 0;
  m_cscans.GetAmplitudeFromDataPointer(Words(record), static_cast<DWORD>(context), Processor::eGateA, dataState, value);
  state = dataState;
  amplitude = value;
}

void CProcessorRecordLink::Thickness(const BYTE* record, unsigned long context, const acq::ThicknessSpec& spec,
                                     int& state, long& thickness) const {
  Processor::ECScanDataState dataState = Processor::eNoData;
  LONG value = 0;
  m_cscans.GetSpecialThicknessFromDataPointer(Words(record), static_cast<DWORD>(context), Gate(spec.firstGate),
                                              Measurement(spec.firstMode), Gate(spec.secondGate),
                                              Measurement(spec.secondMode), dataState, value);
  state = dataState;
  thickness = value;
}

bool CProcessorRecordLink::AlarmOutputState(const BYTE* record, BYTE output, bool& on) const {
  return m_cscans.GetAlarmOutputState(Words(record), output, on);
}

void CProcessorRecordLink::SetStorage(BYTE* cscans, BYTE* ascans, short* offsets) {
  // The flag comes from the last SetLayout; after a refusal the null replaces whatever array
  // pointer the processor was given before.
  m_cscans.SetDataArrayPointer(m_cScansAddressed ? reinterpret_cast<DWORD*>(cscans) : nullptr);
  if (!m_ascans) return;
  m_ascans->SetDataArrayPointer(m_aScansAddressed ? ascans : nullptr);
  m_ascans->SetAlignmentArrayPointer(m_aScansAddressed ? offsets : nullptr);
}

void CProcessorRecordLink::SetLayout(const UTSettings& settings, unsigned long columns, unsigned long rows) {
  constexpr DWORD kGateBlockBytes = acq::kCScanRecordBytes / acq::kGatesPerContext;
  CDWordArray contexts, points, sampleBytes;
  // Set afresh for each layout, so that a mixed group in an earlier one does not keep A-scans
  // switched off.
  m_aScansAddressed = true;
  // Index of the current group's first context in the flat context array: groups of 2 and 3
  // contexts start at 0 and 2.
  unsigned long first = 0;
  for (unsigned long g = 0; g < settings.groupCount && g < kMaximumGroups; ++g) {
    const unsigned long count = settings.groups[g].contextCount;
    contexts.Add(count);
    const UTContextSettings* group = settings.contexts + first;
    // The count is tested first because an empty group has no context of its own to read; it is
    // entered with 0 points and 1 byte a sample.
    points.Add(count ? group[0].pointQty : 0);
    sampleBytes.Add(count && group[0].sixteenBit ? 2 : 1);
    // The processor takes one point quantity and one sample size per group, taken from the group's
    // first context. Contexts of 4, 4 and 2 points therefore clear the flag.
    for (unsigned long c = 1; c < count && first + c < kMaximumContexts; ++c)
      if (group[c].pointQty != group[0].pointQty || group[c].sixteenBit != group[0].sixteenBit) m_aScansAddressed = false;
    first += count;
  }
  // The processors raise their refusals (a group without contexts or points): such a layout
  // leaves them without storage rather than ending the acquisition thread.
  try {
    m_cscans.SetCScanRAWDataGateDataSize(kGateBlockBytes);
    m_cscans.SetCScanRAWDataGateQuantity(acq::kGatesPerContext);
    m_cscans.SetDataArrayDimensions(columns, rows);
    m_cScansAddressed = m_cscans.SetContextQuantities(contexts);
  } catch (...) {
    m_cScansAddressed = false;
  }
  // The A-scan processor is sized even if the C-scan processor refused, since each has its own
  // flag and its own try block.
  if (!m_ascans) return;
  try {
    m_ascans->SetDataArrayDimensions(columns, rows);
    // The chain stops at the first false: with a mixed group none of these setters is called,
    // though the dimensions have been set.
    m_aScansAddressed = m_aScansAddressed && m_ascans->SetContextQuantities(contexts) &&
                        m_ascans->SetDataQuantities(points) && m_ascans->SetSampleSizes(sampleBytes);
  } catch (...) {
    m_aScansAddressed = false;
  }
}

void CProcessorRecordLink::SetGateReferences(const acq::GateReference (*references)[acq::kGatesPerContext],
                                             unsigned long contexts) {
  // Contexts past those given follow the pulse.
  static_assert(Processor::kGateCount == acq::kGatesPerContext);
  Processor::ContextReferences table[Processor::kContextCount];
  // Every row of the table is filled, because the processor takes it whole; `references` is read
  // only below `contexts`, so a count of 0 never touches it.
  for (DWORD c = 0; c < Processor::kContextCount; ++c) {
    for (DWORD gate = 0; gate < Processor::kGateCount; ++gate) {
      const acq::GateReference reference = c < contexts ? references[c][gate] : acq::GateReference{};
      table[c][gate] = {reference.synchronized, Gate(reference.gate), Measurement(reference.measurement)};
    }
  }
  m_cscans.SetGateReferences(table);
}
