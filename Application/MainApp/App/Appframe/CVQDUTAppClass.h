// The ultrasound and phased-array application base: its acquisition object and what the plugged
// module offers.
#pragma once

#include <type_traits>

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
  CInstrumentContainerUltrasound* GetInstrumentContainerUltrasound() const { return m_containerUltrasound; }
  CString GetInterfaceModeName() override { return CString(); }
  // Whether the module answers that it offers conventional ultrasound, or phased array.
  virtual bool IsUTModeSupported();
  virtual bool IsPAModeSupported();

 protected:
  CVQDUTAppClass();
  ~CVQDUTAppClass() override;
  // How an ultrasound application sets its container: only the ultrasound form goes in, and one
  // call sets both the base's pointer and the typed one, so they never differ. A template, so that
  // the conversion is made where the application knows the container's class; this library only
  // names it.
  template <typename Container>
  void SetInstrumentContainer(Container* container) {
    static_assert(std::is_same_v<Container, CInstrumentContainerUltrasound>, "an ultrasound container");
    m_containerUltrasound = container;
    m_container = container;
  }

  CUTAcquisition* m_acquisition = nullptr;

 private:
  CInstrumentContainerUltrasound* m_containerUltrasound = nullptr;
};
