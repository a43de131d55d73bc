/*
 * Turns each settings call into operations on the bound view, run inside m_errors.Method so that
 * nothing raised crosses the COM boundary. A call can fail in two ways: a raised HRESULT comes
 * back with error information, while a refusal noted in result is returned bare once Method has
 * answered S_OK. The two share operations also hold the view in its remote-driven state while they
 * run.
 */
#include "Application/Viewbroker/CTessivorSettings.h"

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

namespace iu = InstrumentUltrasound;

namespace {

// The view runs remote-driven operations without asking or telling the user, and only while
// the request runs, whichever way it ends.
class CRemoteControlState {
 public:
  explicit CRemoteControlState(CVQDViewClass& view) : m_view(view) { m_view.ChangeRemoteControlState(true); }
  ~CRemoteControlState() { m_view.ChangeRemoteControlState(false); }
  CRemoteControlState(const CRemoteControlState&) = delete;
  CRemoteControlState& operator=(const CRemoteControlState&) = delete;

 private:
  CVQDViewClass& m_view;
};

}  // namespace

STDMETHODIMP CTessivorSettings::MapRemotePC(BSTR name) {
  HRESULT result = S_OK;
  const HRESULT hr = m_errors.Method(iu::IID_ITessivorSettings, [&] {
    CVQDViewClass& view = View();
    // Built after View() has answered, so an unbound call raises before the state is changed and
    // there is nothing to undo.
    CRemoteControlState remote(view);
    // The name is set before the share is mapped, and a zero from the first call skips the second.
    if (view.ChangeRemotePCName(instrument::FromBstr(name)) == 0 || view.MapNetworkShare() == 0) result = E_FAIL;
  });
  return FAILED(hr) ? hr : result;
}

STDMETHODIMP CTessivorSettings::UnmapRemotePC() {
  HRESULT result = S_OK;
  const HRESULT hr = m_errors.Method(iu::IID_ITessivorSettings, [&] {
    CVQDViewClass& view = View();
    CRemoteControlState remote(view);
    if (view.UnmapNetworkShare() == 0) result = E_FAIL;
  });
  return FAILED(hr) ? hr : result;
}

STDMETHODIMP CTessivorSettings::get_StorageLocation(iu::EStorageLocation* location) {
  HRESULT result = S_OK;
  const HRESULT hr = m_errors.Method(iu::IID_ITessivorSettings, [&] {
    if (!location) HalvexComError::RaiseError(E_POINTER);
    CStorageInformation* storage = View().GetStorageInformation();
    if (!storage) HalvexComError::RaiseError(E_UNEXPECTED);
    const CStorageInformation::TStorageDevice device = storage->GetStorageDevice();
    // The devices past the network share have no storage location.
    if (device < CStorageInformation::eStorageCard || device > CStorageInformation::eNetwork) {
      // The client's variable is left unwritten on this path.
      result = E_UNEXPECTED;
      return;
    }
    *location = static_cast<iu::EStorageLocation>(device);
  });
  return FAILED(hr) ? hr : result;
}

STDMETHODIMP CTessivorSettings::put_StorageLocation(iu::EStorageLocation location) {
  // Checked before the view is looked up, so a value out of range gives E_FAIL even while no view
  // is bound.
  if (location < iu::StorageCard || location > iu::Network) return E_FAIL;
  HRESULT result = S_OK;
  const HRESULT hr = m_errors.Method(iu::IID_ITessivorSettings, [&] {
    CVQDViewClass& view = View();
    const auto device = static_cast<CStorageInformation::TStorageDevice>(location);
    if (!view.Available(device)) {
      result = E_FAIL;
      return;
    }
    view.OnStorageDeviceSelectionChange(device);
    view.UpdateParam(true);
  });
  return FAILED(hr) ? hr : result;
}
