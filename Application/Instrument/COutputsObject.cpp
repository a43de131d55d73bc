#include "Application/Instrument/COutputsObject.h"

#include <algorithm>

#include "Application/Instrument/CAlarmOutput.h"
#include "Application/Instrument/CAnalogOutput.h"
#include "Application/Instrument/CReservationInformations.h"
#include "Application/Instrument/OutputRecords.h"
#include "Platform/Com/ComError.h"
#include "Platform/Com/SafeArray.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

OBJECT_ENTRY_AUTO(iu::CLSID_Outputs, COutputsObject);
OBJECT_ENTRY_AUTO(iu::CLSID_AnalogOutputs, CAnalogOutputsObject);

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The reservation record a client hands in; an absent description is empty.
CReservationInformations ReadReservation(iu::IReservation* reservation) {
  if (!reservation) _com_issue_error(E_POINTER);
  BSTR longText = nullptr, shortText = nullptr;
  Check(reservation->get_LongDescription(&longText));
  const CString longDescription = FromBstr(longText);
  SysFreeString(longText);
  Check(reservation->get_ShortDescription(&shortText));
  const CString shortDescription = FromBstr(shortText);
  SysFreeString(shortText);
  return CReservationInformations(longDescription, shortDescription);
}

// An output's alarm numbers as binding values: alarm a (from 1) is binding a + 1; 0 or less none.
std::vector<DWORD> ReadBindings(iu::IOutput* output) {
  SAFEARRAY* array = nullptr;
  if (FAILED(output->GetAlarms(&array))) RaiseInstrumentError(E_UNEXPECTED);
  std::vector<DWORD> bindings;
  if (!array) return bindings;
  LONG lower = 0, upper = -1;
  bool readable = SafeArrayGetDim(array) == 1 && SafeArrayGetElemsize(array) == sizeof(LONG) &&
                  SUCCEEDED(SafeArrayGetLBound(array, 1, &lower)) && SUCCEEDED(SafeArrayGetUBound(array, 1, &upper));
  for (LONG i = lower; readable && i <= upper; ++i) {
    LONG alarm = 0;
    readable = SUCCEEDED(SafeArrayGetElement(array, &i, &alarm));
    bindings.push_back(alarm <= 0 ? CAlarmOutput::kBindingNone : static_cast<DWORD>(alarm) + 1);
  }
  SafeArrayDestroy(array);
  if (!readable) RaiseInstrumentError(E_UNEXPECTED);
  return bindings;
}

// Whether a list of binding values asks for other alarms than the output is bound to.
bool BindingsDiffer(CAlarmOutput& outputs, unsigned long output, const std::vector<DWORD>& bindings) {
  unsigned long nonAlarm = 0;
  const unsigned long q = outputs.GetSupportedBindingQuantity(nonAlarm) - nonAlarm;
  if (bindings.empty()) return outputs.GetBinding(output) != CAlarmOutput::kBindingNone;
  if (bindings.size() == q) return outputs.GetBinding(output) != CAlarmOutput::kBindingAll;
  for (unsigned long alarm = 0; alarm < q; ++alarm) {
    const bool listed =
        std::find(bindings.begin(), bindings.end(), alarm + CAlarmOutput::kFirstAlarmBinding) != bindings.end();
    if (listed != outputs.IsAlarmBinded(output, alarm)) return true;
  }
  return false;
}

}  // namespace

void COutputsObject::Initialize(CAlarmOutput* outputs, CMultiCastEvent<unsigned int, long>* refresh) {
  if (!outputs || !refresh) RaiseInstrumentError(E_POINTER);
  m_outputs = outputs;
  m_refresh = refresh;
  const unsigned long quantity = outputs->GetSupportedQuantity();
  for (unsigned long i = 0; i < quantity; ++i)
    if (FAILED(m_items.Add<COutputObject>(nullptr))) RaiseInstrumentError(E_OUTOFMEMORY);
}

STDMETHODIMP COutputsObject::Add(iu::IOutput** item) {
  if (!item) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IOutputs, E_POINTER);
  return m_items.Add<COutputObject>(item);
}

CAlarmOutput& COutputsObject::Outputs() const {
  if (!m_outputs) RaiseInstrumentError(E_POINTER);
  return *m_outputs;
}

void COutputsObject::Refresh() {
  if (m_refresh) m_refresh->Fire(0, 0);
}

STDMETHODIMP COutputsObject::ProgramOutputs() {
  return Method([&] {
    for (LONG item = 1; item <= m_items.Size(); ++item) ProgramOutput(item);
    Refresh();
  });
}

void COutputsObject::ProgramOutput(LONG item) {
  iu::IOutput* record = m_items.At(item);
  if (!record) RaiseInstrumentError(E_POINTER);
  const std::vector<DWORD> bindings = ReadBindings(record);
  LONG count = 0;
  VARIANT_BOOL audioOn = VARIANT_FALSE, buzzerOn = VARIANT_FALSE;
  DOUBLE delay = 0.0, holdTime = 0.0;
  Check(record->get_Count(&count));
  if (count < 0) RaiseInstrumentError(E_UNEXPECTED);
  Check(record->get_AudioOn(&audioOn));
  Check(record->get_BuzzerOn(&buzzerOn));
  Check(record->get_Delay(&delay));
  Check(record->get_HoldTime(&holdTime));

  CAlarmOutput& outputs = Outputs();
  const auto output = static_cast<unsigned long>(item - 1);
  bool changed = false;
  if (BindingsDiffer(outputs, output, bindings)) {
    // Each alarm binding toggles its alarm, so the list is applied to an empty set.
    changed |= outputs.SetBinding(output, CAlarmOutput::kBindingNone, false);
    for (DWORD binding : bindings) changed |= outputs.SetBinding(output, binding, false);
  }
  changed |= outputs.SetCount(output, static_cast<unsigned long>(count), false);
  if (outputs.IsAudioSupported()) {
    const bool on = audioOn != VARIANT_FALSE;
    changed |= outputs.SetAudioFrequency(output, on, on ? 0 : CAlarmOutput::kNoFrequency, false);
  }
  if (outputs.IsBuzzerSupported()) changed |= outputs.SetBuzzerState(output, buzzerOn != VARIANT_FALSE, false);
  changed |= outputs.SetDelay(output, delay, false);
  changed |= outputs.SetDuration(output, holdTime, false);
  if (changed && !outputs.Program(output)) RaiseInstrumentError(E_UNEXPECTED);
}

STDMETHODIMP COutputsObject::Force(LONG output, iu::IReservation* reservation, VARIANT_BOOL turnOn) {
  return Method([&] {
    if (output > m_items.Size()) RaiseInstrumentError(kInvalidAlarmOutputIndex);
    const CReservationInformations record = ReadReservation(reservation);
    Outputs().Force(static_cast<unsigned long>(output - 1), record, turnOn != VARIANT_FALSE);
  });
}

STDMETHODIMP COutputsObject::get_Reserved(LONG output, VARIANT_BOOL* reserved) {
  if (!reserved) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IOutputs, E_POINTER);
  *reserved = VARIANT_FALSE;
  return Method([&] {
    if (output - 1 >= m_items.Size()) RaiseInstrumentError(E_UNEXPECTED);
    *reserved = Outputs().IsReserved(static_cast<unsigned long>(output - 1)) ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

STDMETHODIMP COutputsObject::Reserve(LONG output, iu::IReservation* reservation) {
  return Method([&] {
    if (!reservation) RaiseInstrumentError(E_POINTER);
    if (output - 1 >= m_items.Size()) RaiseInstrumentError(E_UNEXPECTED);
    Outputs().Reserve(static_cast<unsigned long>(output - 1), ReadReservation(reservation));
    Refresh();
  });
}

STDMETHODIMP COutputsObject::UnReserve(LONG output, iu::IReservation* reservation) {
  return Method([&] {
    if (!reservation) RaiseInstrumentError(E_POINTER);
    if (output - 1 >= m_items.Size()) RaiseInstrumentError(E_UNEXPECTED);
    Outputs().UnReserve(static_cast<unsigned long>(output - 1), ReadReservation(reservation));
    Refresh();
  });
}

void CAnalogOutputsObject::Initialize(CAnalogOutput* outputs, CMultiCastEvent<unsigned int, long>* refresh) {
  if (!outputs || !refresh) RaiseInstrumentError(E_POINTER);
  m_outputs = outputs;
  m_refresh = refresh;
  const unsigned long quantity = outputs->GetSupportedQuantity();
  for (unsigned long i = 0; i < quantity; ++i)
    if (FAILED(m_items.Add<CAnalogOutputObject>(nullptr))) RaiseInstrumentError(E_OUTOFMEMORY);
}

STDMETHODIMP CAnalogOutputsObject::Add(iu::IAnalogOutput** item) {
  if (!item) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IAnalogOutputs, E_POINTER);
  return m_items.Add<CAnalogOutputObject>(item);
}

STDMETHODIMP CAnalogOutputsObject::ProgramAnalogOutputs() {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IAnalogOutputs, [&] {
    for (LONG item = 1; item <= m_items.Size(); ++item) {
      iu::IAnalogOutput* record = m_items.At(item);
      if (!record) RaiseInstrumentError(E_POINTER);
      LONG group = 0;
      iu::EAnalogOutputData data = iu::DataOFF;
      Check(record->get_Group(&group));
      Check(record->get_Data(&data));
      if (group <= 0) RaiseInstrumentError(E_UNEXPECTED);
      if (data < iu::DataOFF || data > iu::Thickness) RaiseInstrumentError(E_INVALIDARG);
      if (!m_outputs) RaiseInstrumentError(E_POINTER);
      const auto output = static_cast<unsigned long>(item - 1);
      bool changed = m_outputs->SetGroupIndex(output, static_cast<BYTE>(group - 1), false);
      changed |= m_outputs->SetData(output, static_cast<unsigned long>(data), false);
      if (changed && !m_outputs->Program(output)) RaiseInstrumentError(E_UNEXPECTED);
    }
    if (m_refresh) m_refresh->Fire(0, 0);
  });
}
