// The geometry a remote client needs to place C-scan data: the scan and index axes of the
// inspection patch and the part (thickness, the material velocity of each ultrasound group).
// Values are the setup document's, read at each call; a change of an axis goes to the view
// gateway, which writes the patch.
#pragma once

#include "Application/Instrument/AutomationSupport.h"
#include "Hxtiff.h"
#include "InstrumentUltrasound.h"

class CAxisObject : public platform::ComObjectRoot,
                    public platform::ComCoClass<CAxisObject, &InstrumentUltrasound::CLSID_Axis>,
                    public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IAxis>,
                    public InstrumentUltrasound::IAxis {
 public:
  enum class Kind { None, Index, Scan };

  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CAxisObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IAxis)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // E_INVALIDARG without a document or for the kind None.
  void Initialize(IHXTIFF50Ptr document, Kind kind);
  void Uninitialize();
  void SetViewGateWay(InstrumentUltrasound::IViewGateWay* gateway) { m_gateway = gateway; }

  STDMETHODIMP get_Start(double* value) override;
  STDMETHODIMP get_Length(double* value) override;
  STDMETHODIMP get_Resolution(double* value) override;
  STDMETHODIMP put_Start(double value) override;
  STDMETHODIMP put_Length(double value) override;
  STDMETHODIMP put_Resolution(double value) override;

 private:
  enum class Value { Start, Length, Resolution };
  struct Range {
    double start, end, increment;
  };
  HRESULT Read(Value which, double* value);
  HRESULT Change(Value which, double value);
  Range Current(IPatch* patch) const;
  IPatchPtr Patch() const;

  IHXTIFF50Ptr m_document;
  Kind m_kind = Kind::None;
  InstrumentUltrasound::IViewGateWay* m_gateway = nullptr;
};

class CPartObject : public platform::ComObjectRoot,
                    public platform::ComCoClass<CPartObject, &InstrumentUltrasound::CLSID_Part>,
                    public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IPart>,
                    public InstrumentUltrasound::IPart {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CPartObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IPart)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  void Initialize(IHXTIFF50Ptr document);
  void Uninitialize() { m_document = nullptr; }

  STDMETHODIMP get_Thickness(double* thickness) override;
  // The group counts from 1.
  STDMETHODIMP get_Velocity(LONG group, double* velocity) override;

 private:
  IHXTIFF50Ptr m_document;
};

class CMechanicalSettings
    : public platform::ComObjectRoot,
      public platform::ComCoClass<CMechanicalSettings, &InstrumentUltrasound::CLSID_MechanicalSettings>,
      public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IMechanicalSettings>,
      public InstrumentUltrasound::IMechanicalSettings {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CMechanicalSettings)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IMechanicalSettings)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();
  void FinalRelease();

  // E_INVALIDARG without a document.
  void Initialize(IHXTIFF50Ptr document);
  void Uninitialize();
  void SetViewGateWay(InstrumentUltrasound::IViewGateWay* gateway);

  STDMETHODIMP get_ScanAxis(InstrumentUltrasound::IAxis** axis) override;
  STDMETHODIMP get_IndexAxis(InstrumentUltrasound::IAxis** axis) override;
  STDMETHODIMP get_Part(InstrumentUltrasound::IPart** part) override;

 private:
  platform::ComObject<CAxisObject>* m_index = nullptr;
  platform::ComObject<CAxisObject>* m_scan = nullptr;
  platform::ComObject<CPartObject>* m_part = nullptr;
};
