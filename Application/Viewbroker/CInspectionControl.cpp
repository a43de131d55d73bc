/*
 * Passes an automation client's calls on to the bound main view and turns the instrument's pause
 * and resume notifications into events for the client's sinks. Calls on the view fetch it through
 * View() inside m_errors.Method, which gives the client an HRESULT. The other direction needs the
 * Subscribe methods first: the manager then calls a private handler, which fires to the sinks of
 * m_events.
 */
#include "Application/Viewbroker/CInspectionControl.h"

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

namespace iu = InstrumentUltrasound;

STDMETHODIMP CInspectionControl::PauseResume() {
  return m_errors.Method(iu::IID_IInspectionControl, [&] { View().PauseResume(); });
}

STDMETHODIMP CInspectionControl::ClearAll() {
  return m_errors.Method(iu::IID_IInspectionControl, [&] { View().ClearAll(); });
}

STDMETHODIMP CInspectionControl::StopAcquisition() {
  return m_errors.Method(iu::IID_IInspectionControl, [&] {
    CVQDViewClass& view = View();
    // PauseResume is a toggle, so the state is asked first: a second StopAcquisition on a paused
    // view must not resume it.
    if (view.IsAcquisitionPaused() == 0) view.PauseResume();
  });
}

STDMETHODIMP CInspectionControl::StartAcquisition() {
  return m_errors.Method(iu::IID_IInspectionControl, [&] {
    CVQDViewClass& view = View();
    if (view.IsAcquisitionPaused() == 1) view.PauseResume();
  });
}

STDMETHODIMP CInspectionControl::GetEncoderPositions(DOUBLE* scan, DOUBLE* index) {
  return m_errors.Method(iu::IID_IInspectionControl, [&] {
    // Both are tested before the view gets them as references, so with one null pointer the other
    // value stays unwritten too.
    if (!scan || !index) HalvexComError::RaiseError(E_POINTER);
    View().CalculEncodersPositionInMeter(*scan, *index);
  });
}

STDMETHODIMP CInspectionControl::GetInspectionType(iu::EInspectionType* type) {
  return m_errors.Method(iu::IID_IInspectionControl, [&] {
    if (!type) HalvexComError::RaiseError(E_POINTER);
    *type = static_cast<iu::EInspectionType>(View().GetInspectionType());
  });
}

STDMETHODIMP CInspectionControl::OnTypeChanged() {
  return m_errors.Method(iu::IID_IInspectionControlEx, [&] {
    FireToSinks<iu::IInspectionControlEvents>(m_events, [](iu::IInspectionControlEvents* sink) { sink->TypeChanged(); });
  });
}

namespace {

using Handler = TMemberEventHandler<CInspectionControl, unsigned int, long>;

// Takes the handler over from its callers, which keep no pointer to it. Without a manager it is
// deleted before the raise, since nothing after the raise could free it.
void Subscribe(CInspectionControl::Caster* manager, const unsigned int& code, Handler* handler) {
  if (!manager) {
    delete handler;
    HalvexComError::RaiseError(E_POINTER);
  }
  // A code the manager does not know leaves the handler with the caller.
  if (manager->Register(code, handler) == 1) delete handler;
}

}  // namespace

void CInspectionControl::SubscribeAcquisitionPaused(Caster* manager, const unsigned int& code) {
  Subscribe(manager, code, new Handler(this, &CInspectionControl::OnAcquisitionPaused));
}

void CInspectionControl::SubscribeAcquisitionUnpaused(Caster* manager, const unsigned int& code) {
  Subscribe(manager, code, new Handler(this, &CInspectionControl::OnAcquisitionUnpaused));
}

// The arguments are not needed: each code has a handler of its own, so the call itself tells which
// change happened.
void CInspectionControl::OnAcquisitionPaused(unsigned int, long) {
  FireToSinks<iu::IInspectionControlEvents>(m_events, [](iu::IInspectionControlEvents* sink) { sink->AcquisitionPaused(); });
}

void CInspectionControl::OnAcquisitionUnpaused(unsigned int, long) {
  FireToSinks<iu::IInspectionControlEvents>(m_events,
                                            [](iu::IInspectionControlEvents* sink) { sink->AcquisitionStarted(); });
}
