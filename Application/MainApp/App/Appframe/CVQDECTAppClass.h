// The eddy-current application base: its acquisition object and which of the module's channels
// are in use.
#pragma once

#include "Application/MainApp/App/Appframe/CVQDAppClass.h"

class CECTAcquisition;
class CInstrumentContainerEddyCurrent;

class CVQDECTAppClass : public CVQDAppClass {
  DECLARE_DYNCREATE(CVQDECTAppClass)

 public:
  // A channel c stands for hardware input c mod 4 at multiplexed position c div 4.
  static constexpr BYTE kChannels = 64;

  CAcquisition* GetAcquisition() override;
  CECTAcquisition* GetECTAcquisition() const { return m_acquisition; }
  // The instrument container in its eddy-current form. That form does not exist yet, so no
  // eddy-current application can have one: null, never the container of another kind.
  CInstrumentContainerEddyCurrent* GetInstrumentContainerEC() const { return nullptr; }
  CString GetInterfaceModeName() override { return CString(); }
  bool InitCOMComponent(CStringArray* list) override { return CVQDAppClass::InitCOMComponent(list); }

  // Whether channel c's input is in use and its position below the module's position count.
  BOOL IsHardwareChannelActive(BYTE channel);
  // Writes the active channels in increasing order into `channels` (kChannels bytes), as c + 1
  // when `oneBased`; returns how many were written.
  BYTE GetAllActiveChannels(BYTE* channels, BOOL oneBased);

 protected:
  CVQDECTAppClass();
  ~CVQDECTAppClass() override;

  CECTAcquisition* m_acquisition = nullptr;

 private:
  // The input mask and the position count as the driver answers them; 0 for what it refuses.
  void ReadChannelLayout(BYTE* inputs, WORD* positions) const;
};
