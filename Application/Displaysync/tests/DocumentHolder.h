// An instrument container that only holds a setup document: the instrument objects a loaded
// setup initialises are not what the display updates read.
#pragma once

#include <cstdint>

#include "Application/Instrument/CInstrumentContainer.h"

namespace displaysynctest {

class CDocumentHolder : public CInstrumentContainer {
 public:
  void SetHxtiffFileVersion() override {}
  uint32_t GetAppFileVersion() override { return 0x01080004; }
  void UpdateInspectionFile() override {}
  bool CreateAlarm() override { return true; }
  bool CreateAlarmOutput() override { return true; }
  bool CreateAnalogOutput() override { return true; }
  bool CreateDigitalInput() override { return true; }
  bool CreateUserMenu() override { return true; }
};

}  // namespace displaysynctest
