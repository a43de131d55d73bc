#include "Application/Acqlink/CProcessorDataLink.h"

#include "Application/Signalworks/CDataProcessor.h"

CProcessorDataLink::CProcessorDataLink(CDataProcessor& processor) : m_processor(processor) {}

void CProcessorDataLink::SetNewDataPosition(const POINT& cell, bool publish) {
  m_processor.GetDataZoneObject()->SetNewDataPosition(cell, publish);
}

bool CProcessorDataLink::AddData(unsigned long cellNumber) {
  return m_processor.GetDataSequenceObject()->AddData(cellNumber);
}

void CProcessorDataLink::ResetDataPositions() { m_processor.GetDataZoneObject()->ResetDataPositions(); }

POINT CProcessorDataLink::GetPatchLastPointInBuffer() { return m_processor.GetDataZoneObject()->GetPatchLastPointInBuffer(); }

void CProcessorDataLink::SetWrapAroundValidationState(bool scan, bool index) {
  m_processor.GetDataZoneObject()->SetWrapAroundValidationState(scan, index);
}
