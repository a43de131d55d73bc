// The instrument's alarm outputs as the setup document holds them: the alarms bound to each,
// its count, delay and hold duration, buzzer and audio tone; and which remote client has
// reserved which output. Outputs and alarms count from 0.
#pragma once

#include <vector>

#include "Application/Instrument/CReservationInformations.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

class CAlarm;
struct TSGeneralAudioBoardConfig;

class CAlarmOutput {
 public:
  static constexpr DWORD kNoFrequency = 0xFFFFFFFF;  // a frequency index: keep, or none found
  static constexpr DWORD kSeveralAlarms = 0xFFFFFFFF;
  static constexpr DWORD kBindingNone = 0;
  static constexpr DWORD kBindingAll = 1;
  static constexpr DWORD kFirstAlarmBinding = 2;  // binding of alarm a: a + 2
  static constexpr DWORD kMaximumOutputs = 32;

  CAlarmOutput() = default;
  CAlarmOutput(const CAlarmOutput&) = delete;
  CAlarmOutput& operator=(const CAlarmOutput&) = delete;
  virtual ~CAlarmOutput();

  virtual bool Program(unsigned long output) = 0;
  virtual void Force(unsigned long output, const CReservationInformations& reservation, bool turnOn) = 0;

  // E_INVALIDARG without a document or an alarm object. Reservations below the new supported
  // quantity survive.
  void Initialize(unsigned long platformQuantity, IHXTIFF50Ptr document, CAlarm* alarm);
  void Uninitialize();

  unsigned long GetSupportedQuantity();
  unsigned long GetSupportedBindingQuantity(unsigned long& nonAlarmChoices);
  CString GetBindingDescriptor(unsigned long binding);
  void GetCountLimits(unsigned long& minimum, unsigned long& maximum) const;
  void GetDelayLimits(double& minimum, double& maximum) const;
  void GetDurationLimits(double& minimum, double& maximum) const;
  bool IsAudioSupported() const;
  bool IsBuzzerSupported() const;
  unsigned long GetAudioFrequencySupportedQuantity() const;
  bool IsAudioFrequencySupported(unsigned long frequency) const;
  unsigned long ConvertFreqeuncyIndexInFrequency(unsigned long index, bool& ok) const;
  unsigned long ConvertFrequencyInFrequencyIndex(unsigned long frequency, bool& ok) const;
  CString GetAudioFrequencyDescriptor(unsigned long index) const;

  bool IsActivated(unsigned long output);
  unsigned long GetBinding(unsigned long output);
  bool IsAlarmBinded(unsigned long output, unsigned long alarm);
  unsigned long GetCount(unsigned long output);
  double GetDelay(unsigned long output);
  double GetDuration(unsigned long output);
  bool GetBuzzerState(unsigned long output);
  unsigned long GetAudioFrequency(unsigned long output, bool& audioOn);

  // True only when a changed value was written; the forms without `program` program the DSP.
  bool SetBinding(unsigned long output, unsigned long binding, bool program);
  bool SetBinding(unsigned long output, unsigned long binding) { return SetBinding(output, binding, true); }
  bool SetCount(unsigned long output, unsigned long count, bool program);
  bool SetCount(unsigned long output, unsigned long count) { return SetCount(output, count, true); }
  bool SetAudioFrequency(unsigned long output, bool audioOn, unsigned long index, bool program);
  bool SetAudioFrequency(unsigned long output, bool audioOn, unsigned long index) {
    return SetAudioFrequency(output, audioOn, index, true);
  }
  bool SetBuzzerState(unsigned long output, bool on, bool program);
  bool SetBuzzerState(unsigned long output, bool on) { return SetBuzzerState(output, on, true); }
  bool SetDelay(unsigned long output, double seconds, bool program);
  bool SetDelay(unsigned long output, double seconds) { return SetDelay(output, seconds, true); }
  bool SetDuration(unsigned long output, double seconds, bool program);
  bool SetDuration(unsigned long output, double seconds) { return SetDuration(output, seconds, true); }

  bool IsReserved(unsigned long output);
  void Reserve(unsigned long output, const CReservationInformations& reservation);
  void UnReserve(unsigned long output, const CReservationInformations& reservation);
  void GetReservationInformations(unsigned long output, CReservationInformations& reservation);

 protected:
  unsigned long GetHardwareSupportedOutputQuantity() const;
  unsigned long GetFirmwareSupportedOutputQuantity() const;
  unsigned long GetOutputQuantity();
  IAlarmOutputPtr GetOutputPointer(unsigned long output);
  unsigned long GetSupportedAlarmBindingQuantity() const;
  // The binding mask as everything binding-related reads it: empty while the output is reserved.
  bool GetBindingMaskFromFile(unsigned long output, DWORD& mask);
  bool GetStoredBindingMask(unsigned long output, DWORD& mask);
  bool SetBindingMaskToFile(unsigned long output, DWORD mask);
  DWORD ConstructNoBindingMask() const { return 0; }
  DWORD ConstructAllBindingMask() const;
  static unsigned long GetBindedAlarmQuantityFromMask(DWORD mask);
  void ValidateOutputIndex(unsigned long output);
  // Outputs the DSP cannot take are refused before anything is built for it.
  void ValidateSupportedOutput(unsigned long output);
  static void ValidateCount(unsigned long count);
  bool ValidateAudioFrequency(unsigned long index) const;
  static void ValidateDelay(double seconds);
  static void ValidateDuration(double seconds);
  bool AudioConfiguration(TSGeneralAudioBoardConfig& config) const;

  IHXTIFF50Ptr m_document;
  unsigned long m_platformQuantity = 0;
  bool m_initialized = false;
  CAlarm* m_alarm = nullptr;
  std::vector<CReservationInformations> m_reservations;
};
