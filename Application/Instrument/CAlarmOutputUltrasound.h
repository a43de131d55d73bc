// The ultrasound alarm outputs as the DSP takes them: the output's hardware (TTL line, LED,
// buzzer, tone, hold and delay) and its binding to every alarm; forcing a reserved output.
#pragma once

#include "Application/Instrument/CAlarmOutput.h"

class CAlarmOutputUltrasound : public CAlarmOutput {
 public:
  // LED colour codes of the DSP link's selection.
  static constexpr BYTE kLedBound = 1;
  static constexpr BYTE kLedReserved = 3;

  bool Program(unsigned long output) override;
  // Only the client that reserved the output may force it; 0xC0044033 for anyone else.
  void Force(unsigned long output, const CReservationInformations& reservation, bool turnOn) override;
  unsigned long GetDefaultBuzzerFrequency() const { return 0; }

 protected:
  bool ProgramToDSP(unsigned long output);
  bool BindToDSP(unsigned long output);
};
