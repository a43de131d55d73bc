/*
 * Gives a client the two axes of the inspection patch and the part. CMechanicalSettings creates
 * the three child objects, passes them the document, gives the axes the gateway, and hands the
 * children out with a reference. Values are read from the document, while axis changes go to the
 * gateway. Initialize must come first: without a document the value getters and setters return
 * E_POINTER.
 */
#include "Application/Instrument/MechanicalObjects.h"

#include "Platform/Com/ComError.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

OBJECT_ENTRY_AUTO(iu::CLSID_Axis, CAxisObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Part, CPartObject);
OBJECT_ENTRY_AUTO(iu::CLSID_MechanicalSettings, CMechanicalSettings);

void CAxisObject::Initialize(IHXTIFF50Ptr document, Kind kind) {
  if (!document || kind == Kind::None) RaiseInstrumentError(E_INVALIDARG);
  m_document = document;
  m_kind = kind;
}

void CAxisObject::Uninitialize() {
  m_document = nullptr;
  m_kind = Kind::None;
}

// Raises instead of returning null, so callers use the result unchecked.
IPatchPtr CAxisObject::Patch() const {
  if (!m_document) RaiseInstrumentError(E_POINTER);
  IPatchPtr patch = m_document->GetPatchPointerValue();
  if (!patch) RaiseInstrumentError(E_POINTER);
  return patch;
}

// A kind other than Index is read as the scan axis, so Read and Change return for None before
// coming here.
CAxisObject::Range CAxisObject::Current(IPatch* patch) const {
  if (m_kind == Kind::Index)
    return Range{patch->GetIndexStartValue(), patch->GetIndexEndValue(), patch->GetIndexIncrementValue()};
  return Range{patch->GetScanStartValue(), patch->GetScanEndValue(), patch->GetScanIncrementValue()};
}

HRESULT CAxisObject::Read(Value which, double* value) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IAxis, [&] {
    if (!value) RaiseInstrumentError(E_POINTER);
    IPatchPtr patch = Patch();
    if (m_kind == Kind::None) return;
    const Range range = Current(patch);
    switch (which) {
      case Value::Start: *value = range.start; break;
      // The patch stores start and end, not the length: 10 to 50 gives 40.
      case Value::Length: *value = range.end - range.start; break;
      case Value::Resolution: *value = range.increment; break;
    }
  });
}

// The gateway takes the whole range, so the values that do not change are read from the patch
// first and sent along, with a marker for the one that did.
HRESULT CAxisObject::Change(Value which, double value) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IAxis, [&] {
    IPatchPtr patch = Patch();
    if (m_kind == Kind::None) return;
    // Without the gateway nobody could write the patch: the change must not look accepted.
    if (!m_gateway) RaiseInstrumentError(E_POINTER);
    Range range = Current(patch);
    iu::EPatchValue changed = iu::Start;
    switch (which) {
      // The end stays where it is when the start moves: on a range of 10 to 50, a start of 20
      // leaves a length of 30. On the same range a length of 30 keeps the start and moves the end
      // to 40.
      case Value::Start: range.start = value; changed = iu::Start; break;
      case Value::Length: range.end = range.start + value; changed = iu::End; break;
      case Value::Resolution: range.increment = value; changed = iu::Resolution; break;
    }
    const HRESULT hr = m_kind == Kind::Index
                           ? m_gateway->PatchIndexChange(range.start, range.end, range.increment, changed)
                           : m_gateway->PatchScanChange(range.start, range.end, range.increment, changed);
    // Throws the gateway's code without a text; the method's boundary then adds the system's or
    // the generic one.
    if (FAILED(hr)) _com_issue_error(hr);
  });
}

STDMETHODIMP CAxisObject::get_Start(double* value) { return Read(Value::Start, value); }
STDMETHODIMP CAxisObject::get_Length(double* value) { return Read(Value::Length, value); }
STDMETHODIMP CAxisObject::get_Resolution(double* value) { return Read(Value::Resolution, value); }
STDMETHODIMP CAxisObject::put_Start(double value) { return Change(Value::Start, value); }
STDMETHODIMP CAxisObject::put_Length(double value) { return Change(Value::Length, value); }
STDMETHODIMP CAxisObject::put_Resolution(double value) { return Change(Value::Resolution, value); }

void CPartObject::Initialize(IHXTIFF50Ptr document) {
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_document = document;
}

STDMETHODIMP CPartObject::get_Thickness(double* thickness) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IPart, [&] {
    if (!thickness || !m_document) RaiseInstrumentError(E_POINTER);
    ISetupPtr setup = m_document->GetSetupGroupValue();
    if (!setup) RaiseInstrumentError(E_POINTER);
    // Only specimen 0 is read. A missing link in this chain ends in E_POINTER, and the output is
    // written only once all of them are there.
    ISpecimenPtr specimen = setup->GetSpecimenValue(0);
    if (!specimen) RaiseInstrumentError(E_POINTER);
    ISpecimenDimensionPtr dimension = specimen->GetSpecimenDimensionGroupValue();
    if (!dimension) RaiseInstrumentError(E_POINTER);
    *thickness = dimension->GetZ2Value();
  });
}

STDMETHODIMP CPartObject::get_Velocity(LONG group, double* velocity) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IPart, [&] {
    // Group 1 is index 0 in the document. Group 0 is refused, as 0 - 1 would become index 255 in
    // the BYTE.
    if (!velocity || !m_document || group == 0) RaiseInstrumentError(E_POINTER);
    IGroupUTPtr ultrasound = m_document->GetGroupUTPointerValue(static_cast<BYTE>(group - 1));
    if (!ultrasound) RaiseInstrumentError(E_POINTER);
    *velocity = ultrasound->GetMaterialVelocityValue();
  });
}

HRESULT CMechanicalSettings::FinalConstruct() {
  if (FAILED(platform::CreateComObject(&m_index))) return E_OUTOFMEMORY;
  if (FAILED(platform::CreateComObject(&m_scan))) return E_OUTOFMEMORY;
  if (FAILED(platform::CreateComObject(&m_part))) return E_OUTOFMEMORY;
  return S_OK;
}

void CMechanicalSettings::FinalRelease() {
  // The null checks cover children that a failed FinalConstruct did not create. A client that
  // still holds a child keeps it alive through its own reference.
  if (m_index) m_index->Release();
  if (m_scan) m_scan->Release();
  if (m_part) m_part->Release();
  m_index = nullptr;
  m_scan = nullptr;
  m_part = nullptr;
}

void CMechanicalSettings::Initialize(IHXTIFF50Ptr document) {
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_index->Initialize(document, CAxisObject::Kind::Index);
  m_scan->Initialize(document, CAxisObject::Kind::Scan);
  m_part->Initialize(document);
}

void CMechanicalSettings::Uninitialize() {
  // Clients may still hold the children, so each one is told to let go of the document; their
  // value calls then return E_POINTER.
  m_index->Uninitialize();
  m_scan->Uninitialize();
  m_part->Uninitialize();
}

void CMechanicalSettings::SetViewGateWay(iu::IViewGateWay* gateway) {
  // The axes keep the bare pointer without a reference, so the caller must keep the gateway alive
  // or pass null before it goes. With null, the axes can still be read but changes fail with
  // E_POINTER.
  m_index->SetViewGateWay(gateway);
  m_scan->SetViewGateWay(gateway);
}

STDMETHODIMP CMechanicalSettings::get_ScanAxis(iu::IAxis** axis) {
  if (!axis) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IMechanicalSettings, E_POINTER);
  *axis = m_scan;
  m_scan->AddRef();
  return S_OK;
}

STDMETHODIMP CMechanicalSettings::get_IndexAxis(iu::IAxis** axis) {
  if (!axis) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IMechanicalSettings, E_POINTER);
  *axis = m_index;
  m_index->AddRef();
  return S_OK;
}

STDMETHODIMP CMechanicalSettings::get_Part(iu::IPart** part) {
  if (!part) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IMechanicalSettings, E_POINTER);
  *part = m_part;
  m_part->AddRef();
  return S_OK;
}
