/*
 * Reads and changes the alarm outputs held in the setup document, and keeps the reservations in
 * memory beside it. Initialize has to run before the supported quantity can be asked for, since
 * that raises on an uninitialized object. The setters compare the new value with the stored one,
 * write only a difference, and then call the virtual Program on request so that the DSP follows
 * the document. A binding is a bit mask with bit a standing for alarm a. A reservation hides that
 * mask from GetBindingMaskFromFile but leaves the document untouched, so releasing the output
 * brings the old binding back.
 */
#include "Application/Instrument/CAlarmOutput.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/InstrumentStrings.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DspUtCommands.h"

using namespace instrument;

namespace {

constexpr unsigned long kMinimumCount = 1;
constexpr unsigned long kMaximumCount = 100;
constexpr double kMaximumSeconds = 5.0;
// Times closer than this are the same time.
constexpr double kTimeTolerance = 5e-10;

// Both ends are widened by the tolerance, so rounding noise at a limit passes: -1e-10 and
// 5.0000000001 are accepted, 5.001 is not. A NaN fails both comparisons and is refused.
bool WithinTimeLimits(double seconds) {
  return seconds > -kTimeTolerance && seconds < kMaximumSeconds + kTimeTolerance;
}

}  // namespace

// The alarm object is only borrowed through a plain pointer, so it is not deleted here.
CAlarmOutput::~CAlarmOutput() {
  m_reservations.clear();
  m_document = nullptr;
}

void CAlarmOutput::Initialize(unsigned long platformQuantity, IHXTIFF50Ptr document, CAlarm* alarm) {
  if (!document || !alarm) RaiseInstrumentError(E_INVALIDARG);
  m_platformQuantity = platformQuantity;
  m_document = document;
  m_alarm = alarm;
  // This must be set before the resize below: GetSupportedQuantity asks for the hardware quantity,
  // which raises kNotInitialized while the flag is false.
  m_initialized = true;
  m_reservations.resize(GetSupportedQuantity());
}

// The reservations are left in place, which is what lets them survive a later Initialize. Until
// then, queries that need the supported quantity raise kNotInitialized.
void CAlarmOutput::Uninitialize() {
  m_platformQuantity = 0;
  m_document = nullptr;
  m_alarm = nullptr;
  m_initialized = false;
}

// The smallest of three limits wins: with 16 outputs on the platform and 8 in the DSP the result
// is 8, and it never exceeds kMaximumOutputs.
unsigned long CAlarmOutput::GetSupportedQuantity() {
  return std::min({GetHardwareSupportedOutputQuantity(), GetFirmwareSupportedOutputQuantity(),
                   static_cast<unsigned long>(kMaximumOutputs)});
}

// The choices none and all come before the alarms, so 16 bindable alarms give 18 choices, of which
// nonAlarmChoices reports 2.
unsigned long CAlarmOutput::GetSupportedBindingQuantity(unsigned long& nonAlarmChoices) {
  nonAlarmChoices = kFirstAlarmBinding;
  return GetSupportedAlarmBindingQuantity() + kFirstAlarmBinding;
}

// Only none and all have a text of their own. A valid binding of a single alarm returns an empty
// string, and a binding past the last choice raises.
CString CAlarmOutput::GetBindingDescriptor(unsigned long binding) {
  if (binding >= GetSupportedAlarmBindingQuantity() + kFirstAlarmBinding) RaiseInstrumentError(kInvalidAlarmIndex);
  if (binding == kBindingNone) return GetStringFromResource(kStringNoBinding);
  if (binding == kBindingAll) return GetStringFromResource(kStringAllBinding);
  return CString();
}

void CAlarmOutput::GetCountLimits(unsigned long& minimum, unsigned long& maximum) const {
  minimum = kMinimumCount;
  maximum = kMaximumCount;
}

void CAlarmOutput::GetDelayLimits(double& minimum, double& maximum) const {
  minimum = 0.0;
  maximum = kMaximumSeconds;
}

void CAlarmOutput::GetDurationLimits(double& minimum, double& maximum) const {
  minimum = 0.0;
  maximum = kMaximumSeconds;
}

// The structure is zeroed first, so no field is left indeterminate when the query fails. A result
// of 0 from the hardware call means success.
bool CAlarmOutput::AudioConfiguration(TSGeneralAudioBoardConfig& config) const {
  config = TSGeneralAudioBoardConfig{};
  return GetHardwareAudioConfiguration(&config) == 0;
}

bool CAlarmOutput::IsAudioSupported() const {
  TSGeneralAudioBoardConfig config;
  return AudioConfiguration(config) && config.audioOut.present != 0;
}

bool CAlarmOutput::IsBuzzerSupported() const {
  TSGeneralAudioBoardConfig config;
  return AudioConfiguration(config) && config.buzzer.present != 0;
}

unsigned long CAlarmOutput::GetAudioFrequencySupportedQuantity() const {
  TSGeneralAudioBoardConfig config;
  if (!AudioConfiguration(config) || !config.audioOut.present) return 0;
  // The count reported by the board is capped at the size of the table, so an index below this
  // quantity can be used on frequenciesHz without a further check.
  return std::min<unsigned long>(config.audioOut.frequencyCount, std::size(config.audioOut.frequenciesHz));
}

bool CAlarmOutput::IsAudioFrequencySupported(unsigned long frequency) const {
  bool ok = false;
  ConvertFrequencyInFrequencyIndex(frequency, ok);
  return ok;
}

unsigned long CAlarmOutput::ConvertFreqeuncyIndexInFrequency(unsigned long index, bool& ok) const {
  ok = false;
  TSGeneralAudioBoardConfig config;
  // The quantity is 0 without an audio output, so every index is refused then. The returned 0
  // means nothing by itself; callers have to look at ok.
  if (index >= GetAudioFrequencySupportedQuantity() || !AudioConfiguration(config)) return 0;
  ok = true;
  return config.audioOut.frequenciesHz[index];
}

// Looks for an exact match in the board's list. A failed search also returns 0, which is a valid
// index too, so only ok tells the two apart.
unsigned long CAlarmOutput::ConvertFrequencyInFrequencyIndex(unsigned long frequency, bool& ok) const {
  ok = false;
  TSGeneralAudioBoardConfig config;
  const unsigned long quantity = GetAudioFrequencySupportedQuantity();
  if (!quantity || !AudioConfiguration(config)) return 0;
  for (unsigned long index = 0; index < quantity; ++index) {
    if (config.audioOut.frequenciesHz[index] == frequency) {
      ok = true;
      return index;
    }
  }
  return 0;
}

CString CAlarmOutput::GetAudioFrequencyDescriptor(unsigned long index) const {
  bool ok = false;
  const unsigned long frequency = ConvertFreqeuncyIndexInFrequency(index, ok);
  CString text;
  // An index that is not in the list leaves the text empty instead of raising.
  if (ok) text.Format(u"%d %s", static_cast<int>(frequency), GetStringFromResource(kStringHertz).GetString());
  return text;
}

bool CAlarmOutput::IsActivated(unsigned long output) {
  DWORD mask = 0;
  return GetStoredBindingMask(output, mask) && mask != ConstructNoBindingMask();
}

unsigned long CAlarmOutput::GetBinding(unsigned long output) {
  DWORD mask = 0;
  // None is tested before all because both masks are 0 when no alarm can be bound. It also keeps
  // an empty mask away from the bit search below.
  if (!GetBindingMaskFromFile(output, mask) || mask == ConstructNoBindingMask()) return kBindingNone;
  // With a single bindable alarm the full mask is 1, so binding that one alarm reads back as
  // kBindingAll and not as binding 2.
  if (mask == ConstructAllBindingMask()) return kBindingAll;
  if (GetBindedAlarmQuantityFromMask(mask) > 1) return kSeveralAlarms;
  // Exactly one bit is set here, and its position is the alarm. Mask 0b0100 has two trailing
  // zeros, so alarm 2 is reported as binding 4.
  return kFirstAlarmBinding + static_cast<unsigned long>(std::countr_zero(mask));
}

bool CAlarmOutput::IsAlarmBinded(unsigned long output, unsigned long alarm) {
  DWORD mask = 0;
  if (!GetBindingMaskFromFile(output, mask)) return false;
  // The range test comes first and keeps the shift below 32, the width of the mask.
  return alarm < GetSupportedAlarmBindingQuantity() && (mask >> alarm) & 1;
}

// An index past the document's outputs raises in GetOutputPointer; 0 is returned only when the
// document yields no object. The delay, duration and buzzer getters follow the same pattern.
unsigned long CAlarmOutput::GetCount(unsigned long output) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  return object ? object->GetCountValue() : 0;
}

double CAlarmOutput::GetDelay(unsigned long output) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  return object ? object->GetTTLIntervalValue() : 0.0;
}

double CAlarmOutput::GetDuration(unsigned long output) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  return object ? object->GetTTLDurationValue() : 0.0;
}

bool CAlarmOutput::GetBuzzerState(unsigned long output) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  return object && object->GetBuzzerOnValue() != 0;
}

unsigned long CAlarmOutput::GetAudioFrequency(unsigned long output, bool& audioOn) {
  audioOn = false;
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object) return kNoFrequency;
  audioOn = object->GetAudioOnValue() != 0;
  const auto frequency = static_cast<unsigned long>(object->GetAudioFrequencyValue());
  bool found = false;
  const unsigned long index = ConvertFrequencyInFrequencyIndex(frequency, found);
  // An index is returned only for a tone that is switched on and in the board's list. A stored
  // frequency the board lacks gives kNoFrequency while audioOn still reports true.
  return audioOn && found ? index : kNoFrequency;
}

bool CAlarmOutput::SetBinding(unsigned long output, unsigned long binding, bool program) {
  if (binding >= GetSupportedAlarmBindingQuantity() + kFirstAlarmBinding) RaiseInstrumentError(kInvalidBinding);
  // A change made while the output is reserved goes to the stored binding, which applies again
  // once the output is released; until then the binding reads as none.
  DWORD current = 0;
  // The stored mask is read here, not the one hidden by a reservation; otherwise toggling an alarm
  // on a reserved output would start from an empty mask and drop the other bindings.
  if (!GetStoredBindingMask(output, current)) return false;
  DWORD mask = ConstructNoBindingMask();
  if (binding == kBindingAll) {
    mask = ConstructAllBindingMask();
  } else if (binding >= kFirstAlarmBinding) {
    // A single alarm is toggled and the others are kept. With alarms 0 and 2 bound (0b0101),
    // binding 3 flips bit 1 and gives 0b0111; the same call again returns to 0b0101.
    mask = current ^ (1u << (binding - kFirstAlarmBinding));
  }
  // None and all replace the whole mask, so repeating either of them changes nothing and returns
  // false without programming the DSP.
  if (mask == current || !SetBindingMaskToFile(output, mask)) return false;
  if (program) Program(output);
  return true;
}

bool CAlarmOutput::SetCount(unsigned long output, unsigned long count, bool program) {
  // The range is checked before the document is touched, so a bad count raises even if the output
  // index is bad too.
  ValidateCount(count);
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object || object->GetCountValue() == count) return false;
  if (FAILED(object->SetCount(count))) return false;
  if (program) Program(output);
  return true;
}

bool CAlarmOutput::SetAudioFrequency(unsigned long output, bool audioOn, unsigned long index, bool program) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object) return false;
  const double stored = object->GetAudioFrequencyValue();
  const bool storedOn = object->GetAudioOnValue() != 0;
  double frequency = stored;
  // kNoFrequency keeps the stored tone, so audio can be switched on or off alone. Any other index
  // has to be in the board's list, or the validation raises before anything is written.
  if (ValidateAudioFrequency(index)) {
    bool ok = false;
    frequency = ConvertFreqeuncyIndexInFrequency(index, ok);
  }
  if (storedOn == audioOn && frequency == stored) return false;
  if (FAILED(object->SetAudioOn(audioOn ? 1 : 0)) || FAILED(object->SetAudioFrequency(frequency))) return false;
  if (program) Program(output);
  return true;
}

bool CAlarmOutput::SetBuzzerState(unsigned long output, bool on, bool program) {
  // Without a buzzer on the board the request is dropped quietly, before the output index is
  // checked.
  if (!IsBuzzerSupported()) return false;
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object || (object->GetBuzzerOnValue() != 0) == on) return false;
  if (FAILED(object->SetBuzzerOn(on ? 1 : 0))) return false;
  if (program) Program(output);
  return true;
}

bool CAlarmOutput::SetDelay(unsigned long output, double seconds, bool program) {
  ValidateDelay(seconds);
  IAlarmOutputPtr object = GetOutputPointer(output);
  // Times are compared with the tolerance: against a stored 0.5 s, a request for 0.5000000001 s
  // counts as unchanged and writes nothing.
  if (!object || std::fabs(object->GetTTLIntervalValue() - seconds) < kTimeTolerance) return false;
  if (FAILED(object->SetTTLInterval(seconds))) return false;
  if (program) Program(output);
  return true;
}

bool CAlarmOutput::SetDuration(unsigned long output, double seconds, bool program) {
  ValidateDuration(seconds);
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object || std::fabs(object->GetTTLDurationValue() - seconds) < kTimeTolerance) return false;
  if (FAILED(object->SetTTLDuration(seconds))) return false;
  if (program) Program(output);
  return true;
}

bool CAlarmOutput::IsReserved(unsigned long output) {
  // The supported quantity is tested as well as the vector, because it is asked from the DSP on
  // each call and may differ from the size set in Initialize.
  return output < GetSupportedQuantity() && output < m_reservations.size() && m_reservations[output].IsValid();
}

void CAlarmOutput::Reserve(unsigned long output, const CReservationInformations& reservation) {
  if (!reservation.IsValid()) RaiseInstrumentError(kInvalidReservation);
  // A reservation of an output that does not exist would otherwise look granted.
  if (output >= GetSupportedQuantity() || output >= m_reservations.size()) RaiseInstrumentError(kInvalidAlarmOutputIndex);
  // This refuses the present holder too: a reservation cannot be renewed or replaced without
  // releasing it first.
  if (IsReserved(output)) RaiseInstrumentError(kAlreadyReserved);
  // Stored before Program runs, because programming looks up the reservation to choose what it
  // sends.
  m_reservations[output] = reservation;
  // The reserved output is unbound in the DSP and shows in its own LED colour.
  Program(output);
}

void CAlarmOutput::UnReserve(unsigned long output, const CReservationInformations& reservation) {
  if (!reservation.IsValid()) RaiseInstrumentError(kInvalidReservation);
  // Releasing an output that is not reserved does nothing, so a repeated release does no harm.
  if (!IsReserved(output)) return;
  if (!(m_reservations[output] == reservation)) RaiseInstrumentError(kReservationDiffers);
  // Cleared before Program, so that the binding kept in the document is visible again when it is
  // sent to the DSP.
  m_reservations[output].SetEmpty();
  Program(output);
}

void CAlarmOutput::GetReservationInformations(unsigned long output, CReservationInformations& reservation) {
  // An output out of range leaves the caller's object as it was.
  if (output >= GetSupportedQuantity() || output >= m_reservations.size()) return;
  reservation = m_reservations[output];
}

unsigned long CAlarmOutput::GetHardwareSupportedOutputQuantity() const {
  if (!m_initialized) RaiseInstrumentError(kNotInitialized);
  return m_platformQuantity;
}

unsigned long CAlarmOutput::GetFirmwareSupportedOutputQuantity() const {
  // Starts at 0, so if the call leaves it unwritten, no output counts as supported.
  DWORD quantity = 0;
  DspGetSupportedAlarmOutputQty(&quantity);
  return quantity;
}

unsigned long CAlarmOutput::GetOutputQuantity() {
  if (!m_document) return 0;
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? setup->GetAlarmOutputQtyValue() : 0;
}

IAlarmOutputPtr CAlarmOutput::GetOutputPointer(unsigned long output) {
  // This check also covers a null document: GetOutputQuantity is 0 then, so every index raises
  // before the document is dereferenced below.
  ValidateOutputIndex(output);
  ISetupPtr setup = m_document->GetSetupGroupValue();
  return setup ? setup->GetAlarmOutputValue(output) : nullptr;
}

unsigned long CAlarmOutput::GetSupportedAlarmBindingQuantity() const {
  // Capped at 32 because a binding mask has 32 bits. Without an alarm object no alarm can be
  // bound.
  return m_alarm ? std::min<unsigned long>(m_alarm->GetSupportedQuantity(), 32) : 0;
}

bool CAlarmOutput::GetBindingMaskFromFile(unsigned long output, DWORD& mask) {
  if (!GetStoredBindingMask(output, mask)) return false;
  if (IsReserved(output)) mask = ConstructNoBindingMask();
  return true;
}

bool CAlarmOutput::GetStoredBindingMask(unsigned long output, DWORD& mask) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  if (!object) return false;
  mask = object->GetAlarmAssociatedBitMaskValue();
  return true;
}

bool CAlarmOutput::SetBindingMaskToFile(unsigned long output, DWORD mask) {
  IAlarmOutputPtr object = GetOutputPointer(output);
  return object && SUCCEEDED(object->SetAlarmAssociatedBitMask(mask));
}

DWORD CAlarmOutput::ConstructAllBindingMask() const {
  const unsigned long q = GetSupportedAlarmBindingQuantity();
  // Shifting a 32-bit value by 32 is undefined, so a full mask is given directly. Four alarms give
  // (1 << 4) - 1 = 0b1111.
  return q >= 32 ? 0xFFFFFFFFu : (1u << q) - 1;
}

unsigned long CAlarmOutput::GetBindedAlarmQuantityFromMask(DWORD mask) {
  return static_cast<unsigned long>(std::popcount(mask));
}

void CAlarmOutput::ValidateOutputIndex(unsigned long output) {
  if (output >= GetOutputQuantity()) RaiseInstrumentError(kInvalidAlarmOutputIndex);
}

void CAlarmOutput::ValidateSupportedOutput(unsigned long output) {
  if (output >= GetSupportedQuantity()) RaiseInstrumentError(kInvalidAlarmOutputIndex);
}

void CAlarmOutput::ValidateCount(unsigned long count) {
  if (count < kMinimumCount || count > kMaximumCount) RaiseInstrumentError(kInvalidCount);
}

bool CAlarmOutput::ValidateAudioFrequency(unsigned long index) const {
  // False means that no frequency was chosen, which is not an error; a real index out of range
  // raises.
  if (index == kNoFrequency) return false;
  if (index >= GetAudioFrequencySupportedQuantity()) RaiseInstrumentError(kInvalidAudioFrequency);
  return true;
}

void CAlarmOutput::ValidateDelay(double seconds) {
  if (!WithinTimeLimits(seconds)) RaiseInstrumentError(kInvalidDelay);
}

void CAlarmOutput::ValidateDuration(double seconds) {
  if (!WithinTimeLimits(seconds)) RaiseInstrumentError(kInvalidDuration);
}
