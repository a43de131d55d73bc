#include "Application/Ultrasound/CControlUltrasound.h"

#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Ultrasound/CWinAppUltrasound.h"
#include "Platform/Mfc/Exceptions.h"

namespace iu = InstrumentUltrasound;

namespace {

CWinAppUltrasound* Application() { return dynamic_cast<CWinAppUltrasound*>(AfxGetApp()); }

}  // namespace

HRESULT CControlUltrasound::FinalConstruct() {
  CWinAppUltrasound* app = Application();
  if (!app) return S_OK;
  if (!m_container) m_container = app->GetInstrumentContainerUltrasound();
  app->SetControlUltrasound(this);
  return S_OK;
}

void CControlUltrasound::FinalRelease() {
  if (CWinAppUltrasound* app = Application()) app->SetControlUltrasound(nullptr);
  m_container = nullptr;
  m_events.UnadviseAll();
}

bool CControlUltrasound::TryAddRef() {
  ULONG count = m_refs.load(std::memory_order_acquire);
  while (count != 0 && count < kDestroying) {
    if (m_refs.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return true;
  }
  return false;
}

HRESULT CControlUltrasound::FireTessivorClosing() {
  // The point hands each sink out with a reference and calls it outside its lock; a sink that
  // fails does not keep the others from hearing it.
  m_events.Fire<iu::IControlUltrasoundEvents>([](iu::IControlUltrasoundEvents* sink) {
    try {
      sink->TessivorClosing();
    } catch (...) {
    }
  });
  return S_OK;
}

STDMETHODIMP CControlUltrasound::InterfaceSupportsErrorInfo(REFIID iid) {
  return IsEqualIID(iid, iu::IID_IControlUltrasound) || IsEqualIID(iid, iu::IID_IControl) ? S_OK : S_FALSE;
}

template <class Interface, class Get>
HRESULT CControlUltrasound::Getter(REFIID iid, Interface** value, Get get) {
  try {
    if (!value) HalvexComError::RaiseError(E_POINTER);
    *value = nullptr;
    // An object made before the program built its instrument has nothing to hand out.
    if (!m_container) HalvexComError::RaiseError(E_UNEXPECTED);
    get(value);
    return S_OK;
  } catch (const _com_error& error) {
    return m_errors.ReportError(iid, error);
  } catch (CException* exception) {
    exception->Delete();
  } catch (...) {
  }
  return m_errors.ReportError(iid, E_UNEXPECTED);
}

STDMETHODIMP CControlUltrasound::get_Alarms(iu::IAlarms** value) {
  return Getter(iu::IID_IControl, value, [&](iu::IAlarms** out) { m_container->GetAlarms(out); });
}
STDMETHODIMP CControlUltrasound::get_Outputs(iu::IOutputs** value) {
  return Getter(iu::IID_IControl, value, [&](iu::IOutputs** out) { m_container->GetOutputs(out); });
}
STDMETHODIMP CControlUltrasound::get_AnalogOutputs(iu::IAnalogOutputs** value) {
  return Getter(iu::IID_IControl, value, [&](iu::IAnalogOutputs** out) { m_container->GetAnalogOutputs(out); });
}
STDMETHODIMP CControlUltrasound::get_InspectionControl(iu::IInspectionControl** value) {
  return Getter(iu::IID_IControl, value, [&](iu::IInspectionControl** out) { m_container->GetInspectionControl(out); });
}
STDMETHODIMP CControlUltrasound::get_StorageControl(iu::IStorageControl** value) {
  return Getter(iu::IID_IControl, value, [&](iu::IStorageControl** out) { m_container->GetStorageControl(out); });
}
STDMETHODIMP CControlUltrasound::get_MechanicalSettings(iu::IMechanicalSettings** value) {
  return Getter(iu::IID_IControl, value,
                [&](iu::IMechanicalSettings** out) { m_container->GetMechanicalSettings(out); });
}
STDMETHODIMP CControlUltrasound::get_TessivorSettings(iu::ITessivorSettings** value) {
  return Getter(iu::IID_IControlUltrasound, value,
                [&](iu::ITessivorSettings** out) { m_container->GetTessivorSettings(out); });
}
STDMETHODIMP CControlUltrasound::get_NetworkSettings(iu::INetworkSettings** value) {
  // No instrument object offers the network settings: said, with nothing handed out.
  try {
    if (!value) HalvexComError::RaiseError(E_POINTER);
    *value = nullptr;
    HalvexComError::RaiseError(E_NOTIMPL);
  } catch (const _com_error& error) {
    return m_errors.ReportError(iu::IID_IControlUltrasound, error);
  }
}
STDMETHODIMP CControlUltrasound::get_Readings(iu::IReadings** value) {
  return Getter(iu::IID_IControlUltrasound, value, [&](iu::IReadings** out) { m_container->GetReadings(out); });
}
STDMETHODIMP CControlUltrasound::get_DataAccess(iu::IDataAccess** value) {
  return Getter(iu::IID_IControlUltrasound, value, [&](iu::IDataAccess** out) { m_container->GetDataAccess(out); });
}
STDMETHODIMP CControlUltrasound::get_UltrasoundSettings(iu::IUltrasoundSettings** value) {
  return Getter(iu::IID_IControlUltrasound, value,
                [&](iu::IUltrasoundSettings** out) { m_container->GetUltrasoundSettings(out); });
}

OBJECT_ENTRY_AUTO(iu::CLSID_ControlUltrasound, CControlUltrasound);
