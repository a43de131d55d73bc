/*
 * Forwards the engine's data link calls to the zone and sequence objects that the processor hands
 * out, fetching them anew on every call. A single cell reaches them through two separate calls,
 * SetNewDataPosition and AddData, while AddDataRun feeds both. Only a reference to the processor
 * is held, so the processor must outlive the link.
 */
#include "Application/Acqlink/CProcessorDataLink.h"

#include "Application/Signalworks/CDataProcessor.h"
#include "Application/Signalworks/CDataZone.h"

CProcessorDataLink::CProcessorDataLink(CDataProcessor& processor) : m_processor(processor) {}

void CProcessorDataLink::SetNewDataPosition(const POINT& cell, bool publish) {
  m_processor.GetDataZoneObject()->SetNewDataPosition(cell, publish);
}

bool CProcessorDataLink::AddData(unsigned long cellNumber) {
  return m_processor.GetDataSequenceObject()->AddData(cellNumber);
}

bool CProcessorDataLink::AddDataRun(unsigned long firstCell, unsigned long run, unsigned long columns) {
  // An empty run or a zero column count is refused before either object is touched, so zone and
  // sequence stay in step.
  if (run == 0 || columns == 0) return false;
  m_processor.GetDataZoneObject()->SetNewDataPositions(static_cast<DWORD>(firstCell), static_cast<DWORD>(run),
                                                       static_cast<DWORD>(columns));
  // The result is the sequence's alone: by the time it can be false, the zone has already been
  // given the run.
  return m_processor.GetDataSequenceObject()->AddDataRun(static_cast<DWORD>(firstCell), static_cast<DWORD>(run));
}

void CProcessorDataLink::ResetDataPositions() { m_processor.GetDataZoneObject()->ResetDataPositions(); }

POINT CProcessorDataLink::GetPatchLastPointInBuffer() { return m_processor.GetDataZoneObject()->GetPatchLastPointInBuffer(); }

void CProcessorDataLink::SetWrapAroundValidationState(bool scan, bool index) {
  m_processor.GetDataZoneObject()->SetWrapAroundValidationState(scan, index);
}

unsigned long CProcessorDataLink::RegisterClient() { return m_processor.GetDataZoneObject()->Register(); }

void CProcessorDataLink::UnregisterClient(unsigned long client) {
  m_processor.GetDataZoneObject()->Unregister(static_cast<DWORD>(client));
}

namespace {
// Converts the zone type of the processor's side to that of the link; the braces fill rectangle,
// first and last by position, so the member order of Zone matters here.
CAcquisitionDataLink::Zone LinkZone(const CDataZone::SZone& zone) { return {zone.rectangle, zone.first, zone.last}; }
}  // namespace

CAcquisitionDataLink::Zone CProcessorDataLink::GetNewZone(unsigned long client) {
  return LinkZone(m_processor.GetDataZoneObject()->GetNewZone(static_cast<DWORD>(client)));
}

CAcquisitionDataLink::Zone CProcessorDataLink::GetFullZone(unsigned long client) {
  return LinkZone(m_processor.GetDataZoneObject()->GetFullZone(static_cast<DWORD>(client)));
}

void CProcessorDataLink::SetDataArrayDimensions(unsigned long columns, unsigned long rows) {
  m_processor.SetDataArrayDimensions(static_cast<DWORD>(columns), static_cast<DWORD>(rows));
}
