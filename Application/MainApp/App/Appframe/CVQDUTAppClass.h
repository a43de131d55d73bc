// The ultrasound and phased-array application base: its acquisition object and what the plugged
// module offers.
#pragma once

#include "Application/MainApp/App/Appframe/CVQDAppClass.h"

class CUTAcquisition;

class CVQDUTAppClass : public CVQDAppClass {
  DECLARE_DYNCREATE(CVQDUTAppClass)

 public:
  CAcquisition* GetAcquisition() override;
  CUTAcquisition* GetUTAcquisition() const { return m_acquisition; }
  CString GetInterfaceModeName() override { return CString(); }
  // Whether the module answers that it offers conventional ultrasound, or phased array.
  virtual bool IsUTModeSupported();
  virtual bool IsPAModeSupported();

 protected:
  CVQDUTAppClass();
  ~CVQDUTAppClass() override;

  CUTAcquisition* m_acquisition = nullptr;
};
