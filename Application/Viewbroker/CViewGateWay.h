// The view gateway and readings objects: an automation client changes the patch of the scan or
// index axis, and shows or hides the contextual custom alarms among the readings.
#pragma once

#include "Application/Instrument/AutomationSupport.h"
#include "Application/Viewbroker/CViewBinding.h"
#include "Application/Viewbroker/HalvexComError.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComObject.h"
#include "Viewbroker.h"

// Forwards patch changes of the two axes to the bound view and keeps no patch values itself. The
// two methods differ only in the view function they call, so a change to the sequence of one
// usually belongs in the other.
class CViewGateWay : public platform::ComObjectRoot,
                     public platform::ComCoClass<CViewGateWay, &InstrumentUltrasound::CLSID_ViewGateWay>,
                     public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IViewGateWay>,
                     public InstrumentUltrasound::IViewGateWay,
                     public CViewBinding {
 public:
  // The Free threading model lets COM call the object directly from threads of the multithreaded
  // apartment, so a call can overlap a change of the bound view; CViewBinding holds that pointer
  // in an atomic.
  DECLARE_CLASS_REGISTRATION(u"Viewbroker.ViewGateWay.1", u"Viewbroker.ViewGateWay", u"ViewGateWay Class", u"Free",
                             &LIBID_Viewbroker)
  BEGIN_COM_MAP(CViewGateWay)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IViewGateWay)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP PatchScanChange(DOUBLE start, DOUBLE end, DOUBLE resolution,
                               InstrumentUltrasound::EPatchValue which) override;
  STDMETHODIMP PatchIndexChange(DOUBLE start, DOUBLE end, DOUBLE resolution,
                                InstrumentUltrasound::EPatchValue which) override;

 private:
  // Supplies the class named as source when error information has none.
  HalvexComError m_errors{InstrumentUltrasound::CLSID_ViewGateWay};
};

// Holds no alarm state: the flag is set on the view, so a newly bound view does not get the last
// choice from here.
class CReadings : public platform::ComObjectRoot,
                  public platform::ComCoClass<CReadings, &InstrumentUltrasound::CLSID_Readings>,
                  public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IReadings>,
                  public InstrumentUltrasound::IReadings,
                  public CViewBinding {
 public:
  DECLARE_CLASS_REGISTRATION(u"Viewbroker.Readings.1", u"Viewbroker.Readings", u"Readings Class", u"Free",
                             &LIBID_Viewbroker)
  BEGIN_COM_MAP(CReadings)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IReadings)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP DisplayContextualCustomAlarms() override;
  STDMETHODIMP HideContextualCustomAlarms() override;

 private:
  // Serves both public methods, which differ only in the flag they pass.
  HRESULT ShowCustomAlarms(bool shown);

  HalvexComError m_errors{InstrumentUltrasound::CLSID_Readings};
};
