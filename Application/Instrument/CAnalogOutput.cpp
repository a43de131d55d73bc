#include "Application/Instrument/CAnalogOutput.h"

#include "Application/Instrument/InstrumentError.h"

using namespace instrument;

void CAnalogOutput::Initialize(unsigned long platformQuantity, IHXTIFF50Ptr document) {
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_platformQuantity = platformQuantity;
  m_document = document;
  m_initialized = true;
}

void CAnalogOutput::Uninitialize() {
  m_platformQuantity = 0;
  m_document = nullptr;
  m_initialized = false;
}

BYTE CAnalogOutput::GetGroupIndex(unsigned long output) {
  IAnalogOutputPtr object = GetAnalogOutputPointer(output);
  return object ? object->GetGroupIDValue() : 0;
}

unsigned long CAnalogOutput::GetData(unsigned long output) {
  IAnalogOutputPtr object = GetAnalogOutputPointer(output);
  return object ? ConvertOutputDataToDataIndex(object->GetDataTypeValue()) : 0;
}

bool CAnalogOutput::SetGroupIndex(unsigned long output, BYTE group, bool program) {
  ValidateAnalogOutputIndex(output);
  ValidateGroupIndex(group);
  IAnalogOutputPtr object = GetAnalogOutputPointer(output);
  if (!object || object->GetGroupIDValue() == group || FAILED(object->SetGroupID(group))) return false;
  if (program) Program(output);
  return true;
}

bool CAnalogOutput::SetData(unsigned long output, unsigned long data, bool program) {
  ValidateAnalogOutputIndex(output);
  ValidateDataIndex(data);
  IAnalogOutputPtr object = GetAnalogOutputPointer(output);
  if (!object || ConvertOutputDataToDataIndex(object->GetDataTypeValue()) == data ||
      FAILED(object->SetDataType(ConvertDataIndexToOutputData(data))))
    return false;
  if (program) Program(output);
  return true;
}

unsigned long CAnalogOutput::GetAnalogOutputQuantity() {
  if (!m_document) return 0;
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? setup->GetAnalogOutputQtyValue() : 0;
}

IAnalogOutputPtr CAnalogOutput::GetAnalogOutputPointer(unsigned long output) {
  ValidateAnalogOutputIndex(output);
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? setup->GetAnalogOutputValue(output) : nullptr;
}

BYTE CAnalogOutput::GetGroupQuantity() {
  if (!m_document) return 0;
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? static_cast<BYTE>(setup->GetGroupQtyValue()) : 0;
}

void CAnalogOutput::ValidateAnalogOutputIndex(unsigned long output) {
  if (output >= GetAnalogOutputQuantity()) RaiseInstrumentError(kInvalidAnalogOutputIndex);
}

void CAnalogOutput::ValidateDataIndex(unsigned long data) const {
  if (data >= GetSupportedDataQuantity()) RaiseInstrumentError(kInvalidDataIndex);
}

void CAnalogOutput::ValidateGroupIndex(BYTE group) {
  if (group >= GetGroupQuantity()) RaiseInstrumentError(kInvalidGroupIndex);
}
