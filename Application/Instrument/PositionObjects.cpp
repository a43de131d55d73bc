/*
 * Implements the value objects that say which cells, gates and groups are meant. Values move
 * between objects by copying: CopyTo pushes the held fields into another object through its
 * interface, and SetGatePosition asks its source to do the same. A position owns one gate object
 * from FinalConstruct to FinalRelease and works on it for each gate call. The list makes its own
 * positions and adds error information to the failures of its item container.
 */
#include "Application/Instrument/PositionObjects.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

OBJECT_ENTRY_AUTO(iu::CLSID_Zone, CZoneObject);
OBJECT_ENTRY_AUTO(iu::CLSID_GateDataPositionUltrasound, CGateDataPositionObject);
OBJECT_ENTRY_AUTO(iu::CLSID_PositionUltrasound, CPositionObject);
OBJECT_ENTRY_AUTO(iu::CLSID_PositionsUltrasound, CPositionsObject);

// Shared by the getters of the zone; held is the member's value at the time of the call.
HRESULT CZoneObject::Get(LONG held, LONG* value) {
  if (!value) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IZone, E_POINTER);
  *value = held;
  return S_OK;
}

// Here held refers to the member itself, so the assignment changes the zone. A negative value is
// refused before that, and 0 passes.
HRESULT CZoneObject::PutCount(LONG& held, LONG value) {
  if (value < 0) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IZone, E_INVALIDARG);
  held = value;
  return S_OK;
}

HRESULT CGateDataPositionObject::NoPointer() {
  return ReportInstrumentError(GetObjectCLSID(), iu::IID_IGateDataPositionUltrasound, E_POINTER);
}

STDMETHODIMP CGateDataPositionObject::get_GateType(iu::EGateType* value) {
  if (!value) return NoPointer();
  *value = m_type;
  return S_OK;
}

STDMETHODIMP CGateDataPositionObject::put_GateType(iu::EGateType value) {
  m_type = value;
  return S_OK;
}

STDMETHODIMP CGateDataPositionObject::get_GateValue(iu::EGateValue* value) {
  if (!value) return NoPointer();
  *value = m_value;
  return S_OK;
}

STDMETHODIMP CGateDataPositionObject::put_GateValue(iu::EGateValue value) {
  m_value = value;
  return S_OK;
}

STDMETHODIMP CGateDataPositionObject::get_GateTypeToSubtract(iu::EGateType* value) {
  if (!value) return NoPointer();
  *value = m_typeToSubtract;
  return S_OK;
}

STDMETHODIMP CGateDataPositionObject::put_GateTypeToSubtract(iu::EGateType value) {
  m_typeToSubtract = value;
  return S_OK;
}

STDMETHODIMP CGateDataPositionObject::get_GateValueToSubtract(iu::EGateValue* value) {
  if (!value) return NoPointer();
  *value = m_valueToSubtract;
  return S_OK;
}

STDMETHODIMP CGateDataPositionObject::put_GateValueToSubtract(iu::EGateValue value) {
  m_valueToSubtract = value;
  return S_OK;
}

// Writes through the interface, so the destination may be another implementation of it. The first
// failing setter ends the copy, and the fields before it stay written.
STDMETHODIMP CGateDataPositionObject::CopyTo(iu::IGateDataPositionUltrasound* destination) {
  if (!destination) return NoPointer();
  HRESULT hr = destination->put_GateType(m_type);
  if (SUCCEEDED(hr)) hr = destination->put_GateValue(m_value);
  if (SUCCEEDED(hr)) hr = destination->put_GateTypeToSubtract(m_typeToSubtract);
  if (SUCCEEDED(hr)) hr = destination->put_GateValueToSubtract(m_valueToSubtract);
  return hr;
}

// Has to succeed before the gate methods run, as they use m_gate without testing it.
HRESULT CPositionObject::FinalConstruct() {
  platform::ComObject<CGateDataPositionObject>* gate = nullptr;
  if (FAILED(platform::CreateComObject(&gate))) return E_OUTOFMEMORY;
  m_gate = gate;
  return S_OK;
}

void CPositionObject::FinalRelease() {
  // Gives back the reference held since FinalConstruct. The test covers a position whose gate was
  // never made.
  if (m_gate) m_gate->Release();
  m_gate = nullptr;
}

HRESULT CPositionObject::Report(HRESULT hr) {
  return ReportInstrumentError(GetObjectCLSID(), iu::IID_IPositionUltrasound, hr);
}

STDMETHODIMP CPositionObject::get_Group(LONG* group) {
  if (!group) return Report(E_POINTER);
  *group = m_group;
  return S_OK;
}

STDMETHODIMP CPositionObject::put_Group(LONG group) {
  if (group < 1) return Report(E_INVALIDARG);
  m_group = group;
  return S_OK;
}

STDMETHODIMP CPositionObject::GetGatePosition(iu::IGateDataPositionUltrasound* destination) {
  if (!destination) return Report(E_POINTER);
  return m_gate->CopyTo(destination);
}

STDMETHODIMP CPositionObject::SetGatePosition(iu::IGateDataPositionUltrasound* source) {
  if (!source) return Report(E_POINTER);
  // The source writes its values into the owned gate. No pointer to the source is kept, so later
  // changes to it do not show here.
  return source->CopyTo(m_gate);
}

STDMETHODIMP CPositionObject::CopyTo(iu::IPositionUltrasound* destination) {
  if (!destination) return Report(E_POINTER);
  const HRESULT hr = destination->put_Group(m_group);
  if (FAILED(hr)) return hr;
  // When the destination is a CPositionObject, it calls CopyTo on this m_gate with its own gate as
  // the target, so the two positions end with equal values in separate gates. The group is already
  // written if this step fails.
  return destination->SetGatePosition(m_gate);
}

HRESULT CPositionsObject::Report(HRESULT hr) {
  return ReportInstrumentError(GetObjectCLSID(), iu::IID_IPositionsUltrasound, hr);
}

STDMETHODIMP CPositionsObject::get_Item(LONG index, iu::IPositionUltrasound** item) {
  const HRESULT hr = m_items.Get(index, item);
  // A failure is reported under IPositionsUltrasound; a success code passes through unchanged.
  return FAILED(hr) ? Report(hr) : hr;
}

STDMETHODIMP CPositionsObject::get_Count(LONG* count) {
  const HRESULT hr = m_items.Count(count);
  return FAILED(hr) ? Report(hr) : hr;
}

STDMETHODIMP CPositionsObject::Add(iu::IPositionUltrasound** item) {
  // Tested before the list grows, so that no position is added which the caller could not receive.
  if (!item) return Report(E_POINTER);
  // The new position starts with group 1 and GateNone, and the client fills it through the
  // returned pointer.
  const HRESULT hr = m_items.Add<CPositionObject>(item);
  return FAILED(hr) ? Report(hr) : hr;
}

STDMETHODIMP CPositionsObject::RemoveAt(LONG index) {
  const HRESULT hr = m_items.Remove(index);
  return FAILED(hr) ? Report(hr) : hr;
}
