/*
 * Applies patch changes and the custom alarm display to the bound view, then calls the view's
 * matching update. The operations run inside m_errors.Method, so a call made while no view is
 * bound fails with E_UNEXPECTED and changes nothing. Both patch calls keep one sequence: change,
 * storage check if something changed, parameter update.
 */
#include "Application/Viewbroker/CViewGateWay.h"

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

namespace iu = InstrumentUltrasound;

STDMETHODIMP CViewGateWay::PatchScanChange(DOUBLE start, DOUBLE end, DOUBLE resolution, iu::EPatchValue which) {
  return m_errors.Method(iu::IID_IViewGateWay, [&] {
    CVQDViewClass& view = View();
    bool changed = false;
    view.PatchScanChange(start, end, resolution, which, &changed);
    // A new patch may no longer fit on the storage device: the view warns then.
    if (changed) view.ValidNextAcquisitionSave();
    // Runs even when changed stayed false, unlike the storage check.
    view.UpdateParam(true);
  });
}

STDMETHODIMP CViewGateWay::PatchIndexChange(DOUBLE start, DOUBLE end, DOUBLE resolution, iu::EPatchValue which) {
  return m_errors.Method(iu::IID_IViewGateWay, [&] {
    CVQDViewClass& view = View();
    bool changed = false;
    view.PatchIndexChange(start, end, resolution, which, &changed);
    if (changed) view.ValidNextAcquisitionSave();
    view.UpdateParam(true);
  });
}

HRESULT CReadings::ShowCustomAlarms(bool shown) {
  return m_errors.Method(iu::IID_IReadings, [&] {
    CVQDViewClass& view = View();
    view.SetDisplayCustomAlarms(shown);
    view.UpdateContextualReadings();
  });
}

STDMETHODIMP CReadings::DisplayContextualCustomAlarms() { return ShowCustomAlarms(true); }
STDMETHODIMP CReadings::HideContextualCustomAlarms() { return ShowCustomAlarms(false); }
