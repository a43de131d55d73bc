// The ultrasound and phased-array application base: its acquisition object and what the plugged
// module offers.
#pragma once

#include "Application/MainApp/App/Appframe/CVQDAppClass.h"

class CInstrumentContainerUltrasound;
class CUTAcquisition;

class CVQDUTAppClass : public CVQDAppClass {
  DECLARE_DYNCREATE(CVQDUTAppClass)

 public:
  CAcquisition* GetAcquisition() override;
  CUTAcquisition* GetUTAcquisition() const { return m_acquisition; }
  // The application's instrument container in the ultrasound form it was given in; null until
  // the application sets one.
  CInstrumentContainerUltrasound* GetInstrumentContainerUltrasound() const;
  CString GetInterfaceModeName() override { return CString(); }
  // Whether the module answers that it offers conventional ultrasound, or phased array.
  virtual bool IsUTModeSupported();
  virtual bool IsPAModeSupported();

 protected:
  CVQDUTAppClass();
  ~CVQDUTAppClass() override;
  // How an ultrasound application sets its container: only the ultrasound form goes in, so the
  // typed getter never answers a container of another kind.
  void SetInstrumentContainer(CInstrumentContainerUltrasound* container);

  CUTAcquisition* m_acquisition = nullptr;
};
