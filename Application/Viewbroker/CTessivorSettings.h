// The instrument settings object: an automation client maps or unmaps the share of a remote PC
// and reads or selects the storage device of the instrument's files.
#pragma once

#include "Application/Instrument/AutomationSupport.h"
#include "Application/Viewbroker/CViewBinding.h"
#include "Application/Viewbroker/HalvexComError.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComObject.h"

class CTessivorSettings : public platform::ComObjectRoot,
                          public platform::ComCoClass<CTessivorSettings, &InstrumentUltrasound::CLSID_TessivorSettings>,
                          public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_ITessivorSettings>,
                          public InstrumentUltrasound::ITessivorSettings,
                          public CViewBinding {
 public:
  // No ProgID: the class is only ever made by the view gateway itself.
  DECLARE_CLASS_REGISTRATION(nullptr, nullptr, nullptr, u"Free")
  BEGIN_COM_MAP(CTessivorSettings)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::ITessivorSettings)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP MapRemotePC(BSTR name) override;
  STDMETHODIMP UnmapRemotePC() override;
  STDMETHODIMP get_StorageLocation(InstrumentUltrasound::EStorageLocation* location) override;
  STDMETHODIMP put_StorageLocation(InstrumentUltrasound::EStorageLocation location) override;

 private:
  HalvexComError m_errors{InstrumentUltrasound::CLSID_TessivorSettings};
};
