#include "Application/Instrument/CAnalogOutputUltrasound.h"

#include <algorithm>

#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/InstrumentStrings.h"
#include "System/Dspmailbox/DspUtCommands.h"

using namespace instrument;

// The DSP link names the command's words output, group, data and gate; the instrument has
// always sent the context range in the second and third and the data code in the fourth.
AnalogOutputWords AnalogOutputCommand(WORD output, WORD firstContext, WORD lastContext, WORD dataCode) {
  return AnalogOutputWords{output, firstContext, lastContext, dataCode};
}

unsigned long CAnalogOutputUltrasound::GetSupportedQuantity() {
  if (!m_initialized) RaiseInstrumentError(kNotInitialized);
  DWORD dsp = 0;
  DspGetSupportedAnalogOutputQty(&dsp);
  return std::min<unsigned long>(m_platformQuantity, dsp);
}

bool CAnalogOutputUltrasound::IsActivated(unsigned long output) { return IsAnActiveData(GetData(output)); }

CString CAnalogOutputUltrasound::GetDataDescriptor(unsigned long data) const {
  static constexpr UINT kTexts[kDataQuantity] = {kStringDataOff, kStringDataAPercent, kStringDataBPercent,
                                                 kStringDataThickness};
  return data < kDataQuantity ? GetStringFromResource(kTexts[data]) : CString();
}

bool CAnalogOutputUltrasound::Program(unsigned long output) {
  IAnalogOutputPtr object = GetAnalogOutputPointer(output);
  if (!object) return false;
  ISetupPtr setup = m_document->GetSetupGroupValue();
  if (!setup) RaiseInstrumentError(E_POINTER);
  IGroupUTPtr group = setup->GetGroupUTValue(object->GetGroupIDValue());
  if (!group) RaiseInstrumentError(E_POINTER);
  const WORD first = group->GetFirstContextValue();
  const WORD last = group->GetLastContextValue();
  const WORD code = ConvertDataTypeInDSPDataType(object->GetDataTypeValue());
  const AnalogOutputWords words = AnalogOutputCommand(static_cast<WORD>(output), first, last, code);
  DspUtAnalogOutput(words.output, words.group, words.data, words.gate);
  return true;
}

WORD CAnalogOutputUltrasound::ConvertDataTypeInDSPDataType(EAnalogOutputDataType data) {
  if (static_cast<unsigned long>(data) >= kDataQuantity) RaiseInstrumentError(kInvalidDataIndex);
  return static_cast<WORD>(data);
}
