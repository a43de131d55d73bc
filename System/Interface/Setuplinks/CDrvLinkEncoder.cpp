// Encoders and acquisition synchronisation: the general-I/O records of the board, programmed
// from the mechanical part of the setup, and what the board applied written back.
#include <cmath>
#include <cstring>

#include "Hxtiff.h"
#include "Platform/Com/ComError.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/WinError.h"
#include "System/Boardio/GeneralIoRecords.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"
#include "System/Interface/Setuplinks/CDrvLink.h"

namespace {

// Byte offsets of the DWORD in TSGeneralIoControl that SetEncoder sets to 1 for an instant reset,
// for encoder 0 and encoder 1. They are raw positions, so a change to the record's layout has to
// be followed here.
constexpr size_t kResetNow[2] = {96, 100};

// Turns a failed property write into a thrown COM error. The methods below therefore report driver
// trouble by return value but setup trouble by exception.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The counter fields of one encoder in the configuration record.
struct Counter {
  // The pointers lead straight into the configuration record given to CounterOf: writing through
  // them edits that record, and they are valid only as long as it lives.
  uint8_t* mode;
  uint8_t* filter;
  uint32_t* steps;
  uint32_t* preset;
  uint32_t* resetSource;
};

// Encoder 0 gets the first set of fields, and any other number gets the second.
Counter CounterOf(TSGeneralIoConfig& c, int encoder) {
  if (encoder == 0) return {&c.value24, &c.value2, &c.encoderDivider[0], &c.preset0, &c.gatedEnable1};
  return {&c.value40, &c.value3, &c.encoderDivider[1], &c.preset1, &c.gatedEnable2};
}

// The row is picked by the numeric value of the type: type 5 gives mode 0, filter 1. A type
// outside the table leaves both bytes as the board reported them. The first and last rows are the
// same pair, which is why TypeOf needs the previous type.
void ModeAndFilter(EEncoderType type, uint8_t& mode, uint8_t& filter) {
  static const uint8_t kTable[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 1}, {0, 2}, {0, 1}, {1, 2}, {1, 1}, {0, 0}};
  if (type < 0 || type > eEncoderType_Clicker) return;
  mode = kTable[type][0];
  filter = kTable[type][1];
}

// The type back from what the board applied; `strict` leaves unknown pairs as they were.
EEncoderType TypeOf(uint8_t mode, uint8_t filter, EEncoderType previous, bool strict) {
  switch (mode) {
    case 0:
      if (filter == 1) return eEncoderType_ClockDirDown;
      if (filter == 2) return eEncoderType_ClockDirUp;
      // Mode 0 with filter 0 stands for two types, so a clicker is recognised only if the type was
      // a clicker before; otherwise the answer is clock and direction.
      if (filter == 0) return previous == eEncoderType_Clicker ? eEncoderType_Clicker : eEncoderType_ClockDirection;
      return previous;
    case 1:
      if (filter == 0) return eEncoderType_Quadrature;
      if (filter == 1) return eEncoderType_QuadDown;
      if (filter == 2) return eEncoderType_QuadUp;
      return previous;
    case 2:
      // Without strict, mode 2 means up whatever the filter says, and mode 3 below means down.
      // SetEncoder reads back that way, while SetEncoderType2Drv asks for the exact pair.
      return !strict || filter == 2 ? eEncoderType_Up : previous;
    case 3:
      return !strict || filter == 1 ? eEncoderType_Down : previous;
    default:
      return previous;
  }
}

// The offset moves a negative result slightly away from zero, so that truncation after scaling
// does not lose a count to rounding. A preset of 10 becomes -10.000005, and at resolution 100 that
// truncates to -1000. Values read back are negated without the offset.
double Negated(double preset, bool withOffset) {
  double p = 1 - (preset + 1);
  if (withOffset && p < 0) p -= 5e-6;
  return p;
}

// Steps per acquisition increment of both encoders; the increments swap when the scan axis
// follows encoder 2.
void SetSteps(TSGeneralIoConfig& config, IEncoderPtr encoders[2], IPatchPtr& patch) {
  double increments[2] = {patch->GetScanIncrementValue(), patch->GetIndexIncrementValue()};
  if (patch->GetAxisValue(0)->GetPositioningValue() == eAxisPositioning_Encoder2) std::swap(increments[0], increments[1]);
  // Resolution 12.5 with increment 0.5 gives 6.25, stored as 6 steps. The cast through int32_t
  // keeps a negative product as its two's-complement bit pattern.
  for (int e = 0; e < 2; ++e)
    config.encoderDivider[e] =
        static_cast<uint32_t>(static_cast<int32_t>(std::trunc(encoders[e]->GetResolutionValue() * increments[e])));
}

}  // namespace

// Leaves config untouched unless it returns S_OK. A board status is passed on as the HRESULT, and
// a small positive one would pass a FAILED test, so callers compare with S_OK.
HRESULT CDrvLink::ReadConfig(TSGeneralIoConfig& config) const {
  TUtAnswer answer{};
  if (FAILED(CallDriver(kAcqIoGetGeneralIoConfig, nullptr, 0, &answer, sizeof answer))) return E_FAIL;
  if (answer.status != 0) return static_cast<HRESULT>(answer.status);
  std::memcpy(&config, answer.record, sizeof config);
  return S_OK;
}

// The answer carries the record as the board applied it, which may differ from the one sent.
// Callers write the setup back from applied, not from config.
HRESULT CDrvLink::WriteConfig(const TSGeneralIoConfig& config, TSGeneralIoConfig& applied) const {
  TUtAnswer answer{};
  if (FAILED(CallDriver(kAcqIoSetGeneralIoConfig, &config, sizeof config, &answer, sizeof answer))) return E_FAIL;
  if (answer.status != 0) return static_cast<HRESULT>(answer.status);
  std::memcpy(&applied, answer.record, sizeof applied);
  return S_OK;
}

// The scan axis decides: 1 or 2 names its encoder, and 3 means that scan and index run on
// different encoders. A scan axis on neither encoder gives 0, even when the index axis follows
// one.
BYTE CDrvLink::GetSynchroSourceFromPositionings(const EAxisPositioning& scan, const EAxisPositioning& index) {
  if (scan == eAxisPositioning_Encoder1) return index == eAxisPositioning_Encoder2 ? 3 : 1;
  if (scan == eAxisPositioning_Encoder2) return index == eAxisPositioning_Encoder1 ? 3 : 2;
  return 0;
}

// Bit e of dataProducers tells whether encoder e supplies data. When it is clear, the positioning
// of axis e chooses between timer and off: a value of 1 with axis 1 on time gives encoder for the
// first and timer for the second.
void CDrvLink::SetEnableData(IEncoder* const encoders[2], const TSGeneralIoConfig& applied, IPatch* patchRaw) {
  IPatchPtr patch(patchRaw);
  for (int e = 0; e < 2; ++e) {
    Encoder_enumSynchro state = Encoder_SYNCHRO_ENCODER;
    if (!(applied.dataProducers & (1u << e)))
      state = patch->GetAxisValue(e)->GetPositioningValue() == eAxisPositioning_Time ? Encoder_SYNCHRO_TIMER
                                                                                    : Encoder_SYNCHRO_OFF;
    Put(IEncoderPtr(encoders[e])->SetEnableData(state));
  }
}

// Works in three stages: resets through the control record, then the configuration record, then
// the applied values back into the setup. An early return leaves synchroAccepted unchanged, and a
// reset that was already accepted stays done.
HRESULT CDrvLink::SetEncoder(IMechanical* mechanicalRaw, bool& synchroAccepted) {
  IMechanicalPtr mechanical(mechanicalRaw);
  IPatchPtr patch = mechanical->GetPatchValue(0);
  IEncoderPtr encoders[2] = {mechanical->GetEncoderValue(0), mechanical->GetEncoderValue(1)};

  // The control record is read first and sent back whole, so fields not concerned with the reset
  // keep the board's values.
  TUtAnswer answer{};
  if (FAILED(CallDriver(kAcqIoGetGeneralIoControl, nullptr, 0, &answer, sizeof answer))) return E_FAIL;
  if (answer.status != 0) return static_cast<HRESULT>(answer.status);
  TSGeneralIoControl control{};
  std::memcpy(&control, answer.record, sizeof control);
  // Remembered until the board has accepted the command, because the setup's reset property is
  // cleared only after that.
  bool instant[2] = {};
  for (int e = 0; e < 2; ++e) {
    instant[e] = encoders[e]->GetResetValue() == Encoder_RESET_INSTANT;
    if (instant[e]) {
      const DWORD now = 1;
      std::memcpy(reinterpret_cast<BYTE*>(&control) + kResetNow[e], &now, sizeof now);
    }
  }
  answer = {};
  if (FAILED(CallDriver(kAcqIoSetGeneralIoControl, &control, sizeof control, &answer, sizeof answer))) return E_FAIL;
  if (answer.status != 0) return static_cast<HRESULT>(answer.status);
  // An instant reset is a one-shot command.
  for (int e = 0; e < 2; ++e)
    if (instant[e]) Put(encoders[e]->SetReset(Encoder_RESET_NONE));

  TSGeneralIoConfig config{};
  HRESULT hr = ReadConfig(config);
  if (hr != S_OK) return hr;
  for (int e = 1; e >= 0; --e) {
    Counter counter = CounterOf(config, e);
    double preset = encoders[e]->GetPresetValue();
    // Non-zero polarity counts the other way, so the preset is negated before it is scaled to
    // counts and negated again on the way back.
    if (encoders[e]->GetPolarityValue() != 0) preset = Negated(preset, true);
    *counter.preset = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(preset * encoders[e]->GetResolutionValue())));
    ModeAndFilter(encoders[e]->GetTypeValue(), *counter.mode, *counter.filter);
  }
  // Bits 0 and 1 are rebuilt from the setup and bit 2 stays as the board had it. A value of 6 with
  // only the first encoder enabled becomes 5.
  config.dataProducers = static_cast<uint8_t>((config.dataProducers & 4) |
                                              (encoders[0]->GetEnableDataValue() == Encoder_SYNCHRO_ENCODER ? 1 : 0) |
                                              (encoders[1]->GetEnableDataValue() == Encoder_SYNCHRO_ENCODER ? 2 : 0));
  SetSteps(config, encoders, patch);
  const BYTE source = GetSynchroSourceFromPositionings(patch->GetAxisValue(0)->GetPositioningValue(),
                                                       patch->GetAxisValue(1)->GetPositioningValue());
  config.paceSourceKind = source;

  TSGeneralIoConfig applied{};
  if ((hr = WriteConfig(config, applied)) != S_OK) return hr;
  for (int e = 1; e >= 0; --e) {
    Counter counter = CounterOf(applied, e);
    // A reset source of 1 is reported to the setup as an external reset; other values leave the
    // reset property alone.
    if (*counter.resetSource == 1) Put(encoders[e]->SetReset(Encoder_RESET_EXTERNAL));
    // The count is read as signed: -1000 at resolution 100 gives -10, which inverted polarity
    // turns back into 10.
    double preset = static_cast<int32_t>(*counter.preset) / encoders[e]->GetResolutionValue();
    if (encoders[e]->GetPolarityValue() != 0) preset = Negated(preset, false);
    Put(encoders[e]->SetPreset(preset));
    Put(encoders[e]->SetType(TypeOf(*counter.mode, *counter.filter, encoders[e]->GetTypeValue(), false)));
  }
  // The board may settle on another pace source than the one asked for; that is reported through
  // the flag and is not an error.
  synchroAccepted = applied.paceSourceKind == source;
  IEncoder* raw[2] = {encoders[0], encoders[1]};
  SetEnableData(raw, applied, patch);
  return S_OK;
}

// Here preset is both input and output: it returns as the position that the board's whole count
// stands for. Any non-zero encoder number means the second encoder.
HRESULT CDrvLink::SetEncoderResol2Drv(double resolution, double& preset, IHXTGroup* mechanicalGroup, BYTE encoder,
                                      int invert) {
  IMechanicalPtr mechanical(mechanicalGroup);
  IPatchPtr patch = mechanical->GetPatchValue(0);
  IEncoderPtr encoders[2] = {mechanical->GetEncoderValue(0), mechanical->GetEncoderValue(1)};
  const int e = encoder ? 1 : 0;
  TSGeneralIoConfig config{};
  HRESULT hr = ReadConfig(config);
  if (hr != S_OK) return hr;
  double increments[2] = {patch->GetScanIncrementValue(), patch->GetIndexIncrementValue()};
  if (patch->GetAxisValue(0)->GetPositioningValue() == eAxisPositioning_Encoder2) std::swap(increments[0], increments[1]);
  Counter counter = CounterOf(config, e);
  *counter.steps = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(resolution * increments[e])));
  double p = invert ? Negated(preset, true) : preset;
  // The second pass sends the preset worked out from the count applied in the first. With
  // resolution 4 and preset 1.3, the first pass sends 5, which reads back as 1.25, and the second
  // sends 5 again.
  for (int pass = 0; pass < 2; ++pass) {
    *counter.preset = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(resolution * p)));
    TSGeneralIoConfig applied{};
    if ((hr = WriteConfig(config, applied)) != S_OK) return hr;
    p = static_cast<int32_t>(*CounterOf(applied, e).preset) / resolution;
    config = applied;
    counter = CounterOf(config, e);
  }
  preset = invert ? Negated(p, false) : p;
  // The setup changes only after both writes have succeeded, so a refused write leaves the old
  // preset and resolution in it.
  Put(encoders[e]->SetPreset(preset));
  Put(encoders[e]->SetResolution(resolution));
  return S_OK;
}

// Changes the mode and filter of one encoder and keeps the rest of the record as read. The type
// comes back as the board applied it, or stays as asked when the applied pair matches no type.
HRESULT CDrvLink::SetEncoderType2Drv(EEncoderType& type, IHXTGroup* mechanicalGroup, BYTE encoder) {
  IMechanicalPtr mechanical(mechanicalGroup);
  const int e = encoder ? 1 : 0;
  IEncoderPtr target = mechanical->GetEncoderValue(e);
  TSGeneralIoConfig config{};
  HRESULT hr = ReadConfig(config);
  if (hr != S_OK) return hr;
  Counter counter = CounterOf(config, e);
  ModeAndFilter(type, *counter.mode, *counter.filter);
  TSGeneralIoConfig applied{};
  if ((hr = WriteConfig(config, applied)) != S_OK) return hr;
  Counter back = CounterOf(applied, e);
  type = TypeOf(*back.mode, *back.filter, type, true);
  Put(target->SetType(type));
  return S_OK;
}

// Takes the patch itself, not the mechanical group, and alters only the pace source in the record.
HRESULT CDrvLink::SetEncoderSynchro2Drv(IHXTGroup* patchGroup, bool& synchroAccepted) {
  IPatchPtr patch(patchGroup);
  TSGeneralIoConfig config{};
  HRESULT hr = ReadConfig(config);
  if (hr != S_OK) return hr;
  config.paceSourceKind = GetSynchroSourceFromPositionings(patch->GetAxisValue(0)->GetPositioningValue(),
                                                           patch->GetAxisValue(1)->GetPositioningValue());
  TSGeneralIoConfig applied{};
  if ((hr = WriteConfig(config, applied)) != S_OK) return hr;
  synchroAccepted = applied.paceSourceKind == config.paceSourceKind;
  return S_OK;
}

// The steps of both encoders are computed again along with the enable bits, and the setup's enable
// states then follow what the board applied, not the two flags.
HRESULT CDrvLink::EnableEncoder2Drv(const bool& encoder1On, const bool& encoder2On, IHXTGroup* mechanicalGroup) {
  IMechanicalPtr mechanical(mechanicalGroup);
  IPatchPtr patch = mechanical->GetPatchValue(0);
  IEncoderPtr encoders[2] = {mechanical->GetEncoderValue(0), mechanical->GetEncoderValue(1)};
  TSGeneralIoConfig config{};
  HRESULT hr = ReadConfig(config);
  if (hr != S_OK) return hr;
  config.dataProducers = static_cast<uint8_t>((config.dataProducers & 4) | (encoder1On ? 1 : 0) | (encoder2On ? 2 : 0));
  SetSteps(config, encoders, patch);
  TSGeneralIoConfig applied{};
  if ((hr = WriteConfig(config, applied)) != S_OK) return hr;
  IEncoder* raw[2] = {encoders[0], encoders[1]};
  SetEnableData(raw, applied, patch);
  return S_OK;
}
