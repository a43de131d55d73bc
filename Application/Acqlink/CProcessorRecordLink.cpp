#include "Application/Acqlink/CProcessorRecordLink.h"

#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace {

using Processor = CCScanDataProcessorUltrasound;

// Records start on 4-byte boundaries in the common buffer and in storage (36 bytes each).
const DWORD* Words(const BYTE* record) { return reinterpret_cast<const DWORD*>(record); }

Processor::eGate Gate(std::uint32_t gate) { return gate <= Processor::eNoGate ? static_cast<Processor::eGate>(gate) : Processor::eNoGate; }

Processor::eMeasurementIndex Measurement(std::uint32_t mode) {
  return mode <= Processor::eNoMeasurement ? static_cast<Processor::eMeasurementIndex>(mode) : Processor::eNoMeasurement;
}

}  // namespace

CProcessorRecordLink::CProcessorRecordLink(CCScanDataProcessorUltrasound& cscans, CAScanDataProcessorUltrasound* ascans)
    : m_cscans(cscans), m_ascans(ascans) {}

void CProcessorRecordLink::Amplitude(const BYTE* record, unsigned long context, int& state, long& amplitude) const {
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
  m_cscans.SetDataArrayPointer(reinterpret_cast<DWORD*>(cscans));
  if (!m_ascans) return;
  m_ascans->SetDataArrayPointer(ascans);
  m_ascans->SetAlignmentArrayPointer(offsets);
}
