// The program's automation class ControlUltrasound: another program of the instrument creates it
// and reaches the instrument's automation objects through it, and is told when the program
// closes. The application knows the object made last, until any object goes.
#pragma once

#include "Application/Viewbroker/HalvexComError.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/ConnectionPoint.h"
#include "UltrasoundLib.h"

class CInstrumentContainerUltrasound;

inline constexpr const char16_t* kControlUltrasoundProgId = u"Ultrasound.ControlUltrasound.1";
inline constexpr const char16_t* kControlUltrasoundIndependentProgId = u"Ultrasound.ControlUltrasound";
inline constexpr const char16_t* kControlUltrasoundDescription = u"ControlUltrasound Class";

class CControlUltrasound : public platform::ComObjectRoot,
                           public platform::ComCoClass<CControlUltrasound, &InstrumentUltrasound::CLSID_ControlUltrasound>,
                           public platform::ConnectionPointContainer<CControlUltrasound>,
                           public ISupportErrorInfo,
                           public InstrumentUltrasound::IControlUltrasound {
 public:
  DECLARE_CLASS_REGISTRATION(kControlUltrasoundProgId, kControlUltrasoundIndependentProgId,
                             kControlUltrasoundDescription, u"Free", &InstrumentUltrasound::LIBID_UltrasoundLib)
  BEGIN_COM_MAP(CControlUltrasound)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IControlUltrasound)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IControl)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(CControlUltrasound)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  // Takes the application's instrument container and registers with the application.
  HRESULT FinalConstruct();
  // The application forgets its automation object.
  void FinalRelease();

  // A reference for the caller while the object is alive; false once its count has reached 0.
  bool TryAddRef();
  // Tells every connected client that the program closes.
  HRESULT FireTessivorClosing();

  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;

  STDMETHODIMP get_Alarms(InstrumentUltrasound::IAlarms** value) override;
  STDMETHODIMP get_Outputs(InstrumentUltrasound::IOutputs** value) override;
  STDMETHODIMP get_AnalogOutputs(InstrumentUltrasound::IAnalogOutputs** value) override;
  STDMETHODIMP get_InspectionControl(InstrumentUltrasound::IInspectionControl** value) override;
  STDMETHODIMP get_StorageControl(InstrumentUltrasound::IStorageControl** value) override;
  STDMETHODIMP get_MechanicalSettings(InstrumentUltrasound::IMechanicalSettings** value) override;
  STDMETHODIMP get_TessivorSettings(InstrumentUltrasound::ITessivorSettings** value) override;
  STDMETHODIMP get_NetworkSettings(InstrumentUltrasound::INetworkSettings** value) override;
  STDMETHODIMP get_Readings(InstrumentUltrasound::IReadings** value) override;
  STDMETHODIMP get_DataAccess(InstrumentUltrasound::IDataAccess** value) override;
  STDMETHODIMP get_UltrasoundSettings(InstrumentUltrasound::IUltrasoundSettings** value) override;

 private:
  // One getter: E_POINTER without an out-argument, E_UNEXPECTED without a container, else the
  // container's answer; every failure leaves error information naming the class and `iid`.
  template <class Interface, class Get>
  HRESULT Getter(REFIID iid, Interface** value, Get get);

  CInstrumentContainerUltrasound* m_container = nullptr;
  HalvexComError m_errors{InstrumentUltrasound::CLSID_ControlUltrasound};
  platform::ConnectionPoint m_events{this, InstrumentUltrasound::IID_IControlUltrasoundEvents};
};
