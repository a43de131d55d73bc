/*
 * Sends one output from the setup document to the DSP in two steps, first its hardware and then
 * its binding to each supported alarm. Program is also what the base class calls after a change or
 * a reservation, so both steps look up the reservation afresh. Force bypasses the document and
 * switches the output directly.
 */
#include "Application/Instrument/CAlarmOutputUltrasound.h"

#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/InstrumentError.h"
#include "System/Dspmailbox/DspUtCommands.h"

using namespace instrument;

// The binding is sent only if the hardware definition went through.
bool CAlarmOutputUltrasound::Program(unsigned long output) { return ProgramToDSP(output) && BindToDSP(output); }

void CAlarmOutputUltrasound::Force(unsigned long output, const CReservationInformations& reservation, bool turnOn) {
  CReservationInformations stored;
  // The holder is fetched only once the output is known to be reserved; the comma expression fills
  // stored before it is compared.
  if (!IsReserved(output) || (GetReservationInformations(output, stored), !(stored == reservation)))
    RaiseInstrumentError(kNotReserved);
  ValidateSupportedOutput(output);
  if (turnOn) {
    DspAlarmHardwareTrig(static_cast<WORD>(output));
  } else {
    DspAlarmHardwareReset(static_cast<WORD>(output));
  }
}

bool CAlarmOutputUltrasound::ProgramToDSP(unsigned long output) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object) return false;
  // The selections have one entry per DSP output: an output past them is refused here.
  ValidateSupportedOutput(output);
  if (output >= sizeof(TAlarmTTL::outputs)) RaiseInstrumentError(kInvalidAlarmOutputIndex);
  const bool reserved = IsReserved(output);
  TAlarmTTL ttl{};
  ttl.outputs[output] = 1;
  TAlarmLED led{};
  led.colors[output] = reserved ? kLedReserved : kLedBound;
  TAlarmBuzzer buzzer{object->GetBuzzerOnValue() != 0 ? 1u : 0u};
  TAlarmAudio audio{object->GetAudioOnValue() != 0 ? 1 : 0, 1000,
                    static_cast<DWORD>(object->GetAudioFrequencyValue())};
  // Seconds become whole milliseconds and the cast drops the rest: 1.2345 s is sent as 1234.
  const auto hold = static_cast<DWORD>(object->GetTTLDurationValue() * 1000.0);
  const auto delay = static_cast<DWORD>(object->GetTTLIntervalValue() * 1000.0);
  DspAlarmHardwareOutputDefine(static_cast<WORD>(output), reserved ? 1 : 0, &ttl, &buzzer, &audio, hold, delay, &led);
  return true;
}

bool CAlarmOutputUltrasound::BindToDSP(unsigned long output) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object) return false;
  ValidateSupportedOutput(output);
  const DWORD count = object->GetCountValue();
  DWORD mask = 0;
  // While the output is reserved this yields an empty mask, so the loop below unbinds it from
  // every alarm.
  GetBindingMaskFromFile(output, mask);
  const unsigned long alarms = m_alarm ? m_alarm->GetSupportedQuantity() : 0;
  for (unsigned long alarm = 0; alarm < alarms; ++alarm) {
    // Alarms whose bit is clear are sent too, as 0, so that a binding removed from the document is
    // also removed in the DSP. The mask has no bit for alarm 32 and above.
    const int bound = alarm < 32 ? static_cast<int>((mask >> alarm) & 1) : 0;
    DspUtAlarmBind(static_cast<WORD>(alarm), static_cast<WORD>(output), bound, count);
  }
  return true;
}
