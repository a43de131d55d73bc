// The inspection control object: an automation client pauses, resumes and clears the acquisition
// of the main view, reads the encoder positions and the inspection type, and is told when the
// acquisition pauses or resumes and when the inspection type changes.
#pragma once

#include "Application/Foundation/Events/CAsyncEvent.h"
#include "Application/Instrument/AutomationSupport.h"
#include "Application/Viewbroker/CViewBinding.h"
#include "Application/Viewbroker/HalvexComError.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Viewbroker.h"

class CInspectionControl : public platform::ComObjectRoot,
                           public platform::ComCoClass<CInspectionControl, &InstrumentUltrasound::CLSID_InspectionControl>,
                           public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IInspectionControl,
                                                               &InstrumentUltrasound::IID_IInspectionControlEx>,
                           public platform::ConnectionPointContainer<CInspectionControl>,
                           public InstrumentUltrasound::IInspectionControl,
                           public InstrumentUltrasound::IInspectionControlEx,
                           public CViewBinding {
 public:
  using Caster = CAsyncEvent<unsigned int, long>;

  DECLARE_CLASS_REGISTRATION(u"Viewbroker.InspectionControl.1", u"Viewbroker.InspectionControl",
                             u"InspectionControl Class", u"Free", &LIBID_Viewbroker)
  BEGIN_COM_MAP(CInspectionControl)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IInspectionControl)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IInspectionControlEx)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(CInspectionControl)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  void FinalRelease() { m_events.UnadviseAll(); }

  // IInspectionControl
  STDMETHODIMP PauseResume() override;
  STDMETHODIMP ClearAll() override;
  STDMETHODIMP StopAcquisition() override;
  STDMETHODIMP StartAcquisition() override;
  STDMETHODIMP GetEncoderPositions(DOUBLE* scan, DOUBLE* index) override;
  STDMETHODIMP GetInspectionType(InstrumentUltrasound::EInspectionType* type) override;
  // IInspectionControlEx
  STDMETHODIMP OnTypeChanged() override;

  // The acquisition's pause and resume codes of the instrument's event manager: one handler of
  // this object each (the manager drops a second equal one). E_POINTER without a manager.
  void SubscribeAcquisitionPaused(Caster* manager, const unsigned int& code);
  void SubscribeAcquisitionUnpaused(Caster* manager, const unsigned int& code);

 private:
  void OnAcquisitionPaused(unsigned int, long);
  void OnAcquisitionUnpaused(unsigned int, long);

  HalvexComError m_errors{InstrumentUltrasound::CLSID_InspectionControl};
  platform::ConnectionPoint m_events{this, InstrumentUltrasound::IID_IInspectionControlEvents};
};
