// The eddy-current application base: its acquisition object.
#pragma once

#include "Application/MainApp/App/Appframe/CVQDAppClass.h"

class CECTAcquisition;

class CVQDECTAppClass : public CVQDAppClass {
  DECLARE_DYNCREATE(CVQDECTAppClass)

 public:
  CAcquisition* GetAcquisition() override;
  CECTAcquisition* GetECTAcquisition() const { return m_acquisition; }
  CString GetInterfaceModeName() override { return CString(); }
  bool InitCOMComponent(CStringArray* list) override { return CVQDAppClass::InitCOMComponent(list); }

 protected:
  CVQDECTAppClass();
  ~CVQDECTAppClass() override;

  CECTAcquisition* m_acquisition = nullptr;
};
