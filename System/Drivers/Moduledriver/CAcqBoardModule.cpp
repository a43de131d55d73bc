// Module services and the general board codes.
#include <algorithm>
#include <cstring>

#include "Platform/Kernel/Clock.h"
#include "System/Drivers/Moduledriver/CAcqBoard.h"

using acqdriver::AcqRequest;

namespace {

// A record of the board I/O library, filled by `fill`, as the result of the reply.
template <DWORD Size, typename Fill>
DWORD ReplyRecord(AcqRequest& r, Fill&& fill) {
  BYTE record[Size] = {};
  DWORD status = fill(record);
  r.OutBytes(4, record, Size);
  return status;
}

}  // namespace

DWORD CAcqBoard::OnConstructionStatus(AcqRequest&) { return GetStatus(); }

DWORD CAcqBoard::OnSetContextQuantity(AcqRequest& r) {
  return SetContextQuantity(SubUnitOf(r), r.In<WORD>(0));
}

DWORD CAcqBoard::OnGetContextQuantity(AcqRequest& r) {
  r.Out<WORD>(0, m_contextQuantity[SubUnitOf(r)]);
  return kAcqOk;
}

DWORD CAcqBoard::OnCheckModuleSelect(AcqRequest& r) {
  return r.In<BYTE>(0) == 0 ? kAcqOk : kAcqOutOfRange;
}

DWORD CAcqBoard::OnGetZeroByte(AcqRequest& r) {
  r.Out<BYTE>(0, 0);
  return kAcqOk;
}

DWORD CAcqBoard::OnSetSelector(AcqRequest& r) {
  BYTE selector = r.In<BYTE>(0);
  if (selector > 5) return kAcqBadSelection;
  m_selector = selector;
  return selector;
}

DWORD CAcqBoard::OnGetSelector(AcqRequest& r) {
  r.Out<BYTE>(0, m_selector);
  return kAcqOk;
}

DWORD CAcqBoard::OnSetModuleField(AcqRequest& r) {
  BYTE value = r.In<BYTE>(0);
  if (value > 3) return kAcqOutOfRange;
  SetModuleBits(SubUnitOf(r), 4, 2, 2, value);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetModuleField(AcqRequest& r) {
  r.Out<BYTE>(0, static_cast<BYTE>(ModuleBits(SubUnitOf(r), 4, 2, 2)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetModuleSelect(AcqRequest& r) {
  SetModuleBits(SubUnitOf(r), 2, 0, 8, r.In<BYTE>(0));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetModuleSelect(AcqRequest& r) {
  r.Out<BYTE>(0, static_cast<BYTE>(ModuleBits(SubUnitOf(r), 2, 0, 8)));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetModuleStatus(AcqRequest& r) {
  r.Out<BYTE>(0, static_cast<BYTE>(ModuleBits(SubUnitOf(r), 1, 0, 8)));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetInterruptLine(AcqRequest& r) {
  r.Out<BYTE>(0, GetInterruptLine());
  return kAcqOk;
}

DWORD CAcqBoard::OnPurgeEncoderFifo(AcqRequest& r) {
  unsigned s = SubUnitOf(r);
  SetModuleBits(s, 2, 8, 1, 1);
  SetModuleBits(s, 2, 8, 1, 0);
  m_io->PurgeEncoderFifo();
  return kAcqOk;
}

DWORD CAcqBoard::OnGetFamilyCode(AcqRequest& r) {
  r.Out<WORD>(0, GetFamilyCode());
  return kAcqOk;
}

DWORD CAcqBoard::OnPaceRunning(AcqRequest&) { return m_io->GetEnablePace() ? 1 : 0; }

DWORD CAcqBoard::OnGetGeneralIoStatus(AcqRequest& r) {
  return ReplyRecord<kGeneralIoStatusSize>(r, [&](BYTE* record) { return m_io->GetGeneralIoStatus(record); });
}

DWORD CAcqBoard::OnGetGeneralIoControl(AcqRequest& r) {
  return ReplyRecord<kGeneralIoControlSize>(r, [&](BYTE* record) { return m_io->GetGeneralIoControl(record); });
}

DWORD CAcqBoard::OnSetGeneralIoControl(AcqRequest& r) {
  return ReplyRecord<kGeneralIoControlSize>(
      r, [&](BYTE* applied) { return m_io->SetGeneralIoControl(r.Input(), applied); });
}

DWORD CAcqBoard::OnGetGeneralIoConfig(AcqRequest& r) {
  return ReplyRecord<kGeneralIoConfigSize>(r, [&](BYTE* record) { return m_io->GetGeneralIoConfig(record); });
}

DWORD CAcqBoard::OnSetGeneralIoConfig(AcqRequest& r) {
  BYTE applied[kGeneralIoConfigSize] = {};
  DWORD status = ReplyRecord<kGeneralIoConfigSize>(r, [&](BYTE* record) {
    DWORD result = m_io->SetGeneralIoConfig(r.Input(), record);
    std::memcpy(applied, record, sizeof applied);
    return result;
  });
  if (status != kAcqOk) return status;
  m_io->SetSlowPace(applied[0] >= 1 && applied[0] <= 3 ? 1 : 0);
  ApplyFrequency(0.0, nullptr);
  return status;
}

DWORD CAcqBoard::OnIdentification(AcqRequest& r) {
  SetModuleBits(0, 2, 0, 8, 0);
  unsigned s = SubUnitOf(r);
  DWORD id = ModuleWord(s, 0);
  r.Out<WORD>(4, static_cast<WORD>(id));
  r.Out<WORD>(6, static_cast<WORD>(id >> 16));
  r.Out<BYTE>(8, static_cast<BYTE>(ModuleBits(s, 1, 0, 8)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetCountA(AcqRequest& r) {
  WORD n = std::clamp<WORD>(r.In<WORD>(0), 1, 4096);
  SetModuleBits(SubUnitOf(r), 3, 0, 16, n);
  r.Out<WORD>(4, n);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetCountA(AcqRequest& r) {
  r.Out<WORD>(4, static_cast<WORD>(ModuleBits(SubUnitOf(r), 3, 0, 16)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetCountB(AcqRequest& r) {
  WORD n = std::clamp<WORD>(r.In<WORD>(0), 1, 512);
  SetModuleBits(SubUnitOf(r), 3, 16, 16, n);
  r.Out<WORD>(4, n);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetCountB(AcqRequest& r) { return ModuleBits(SubUnitOf(r), 3, 16, 16); }

DWORD CAcqBoard::OnSetUtVoltage(AcqRequest& r) {
  if (m_capabilities.utVoltageSelectable == 0) return 1;
  BYTE value = r.In<BYTE>(0);
  if (value != 0 && value != 1 && value != 3) return kAcqInvalidField;
  for (unsigned s = 0; s < kSubUnits; ++s) SetModuleBits(s, 4, 0, 2, value);
  r.Out<BYTE>(4, value);
  for (unsigned c = 0; c < kMaxContexts && c < m_layout.contextCount; ++c)
    SetPulseWidthCode(0, c, m_pulseWidth[0][c]);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetUtVoltage(AcqRequest& r) {
  r.Out<BYTE>(4, static_cast<BYTE>(ModuleBits(0, 4, 0, 2)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetSyncPeriod(AcqRequest& r) {
  BYTE enable = r.In<BYTE>(0) ? 1 : 0;
  DWORD value = std::min<DWORD>(r.In<DWORD>(4), 0xFFFFFF);
  WORD a = std::clamp<WORD>(r.In<WORD>(8), 1, 1000);
  WORD b = std::min<WORD>(r.In<WORD>(10), 511);
  unsigned s = SubUnitOf(r);
  SetModuleBits(s, 5, 30, 1, enable);
  SetModuleBits(s, 7, 8, 24, value);
  r.OutBytes(4, r.Input(), 12);
  r.Out<BYTE>(4, enable);
  r.Out<DWORD>(8, value);
  r.Out<WORD>(12, a);
  r.Out<WORD>(14, b);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetSyncPeriod(AcqRequest& r) {
  unsigned s = SubUnitOf(r);
  r.Out<BYTE>(4, static_cast<BYTE>(ModuleBits(s, 5, 30, 1)));
  r.Out<DWORD>(8, ModuleBits(s, 7, 8, 24));
  r.Out<DWORD>(12, 0);
  return kAcqOk;
}

// A receiver change takes effect through the change strobe and needs 10 ms to settle.
void CAcqBoard::ChangeReceiver(unsigned s, unsigned shift, unsigned width, DWORD value, bool changed) {
  if (!changed) return;
  SetModuleBits(s, 6, shift, width, value);
  SetModuleBits(s, 6, 30, 1, 1);
  Sleep(10);
}

DWORD CAcqBoard::OnSetReceiverMode(AcqRequest& r) {
  BYTE value = r.In<BYTE>(0);
  if (value > 1) return kAcqInvalidField;
  r.Out<BYTE>(4, value);
  unsigned s = SubUnitOf(r);
  ChangeReceiver(s, 0, 8, value, ModuleBits(s, 6, 0, 1) != value);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetReceiverMode(AcqRequest& r) {
  r.Out<BYTE>(4, static_cast<BYTE>(ModuleBits(SubUnitOf(r), 6, 0, 1)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetAttenuation(AcqRequest& r) {
  BYTE value = r.In<BYTE>(0);
  DWORD on = value ? 1 : 0;
  r.Out<BYTE>(4, value);
  unsigned s = SubUnitOf(r);
  ChangeReceiver(s, 8, 1, on, ModuleBits(s, 6, 8, 1) != on);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetAttenuation(AcqRequest& r) {
  r.Out<BYTE>(4, static_cast<BYTE>(ModuleBits(SubUnitOf(r), 6, 8, 1)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetFrequency(AcqRequest& r) {
  double replied = 0;
  DWORD status = ApplyFrequency(r.In<WORD>(0), &replied);
  r.Out<WORD>(4, static_cast<WORD>(replied));
  return status;
}

DWORD CAcqBoard::OnGetFrequency(AcqRequest& r) {
  double frequency = 0;
  DWORD status = m_io->GetPaceFrequency(&frequency);
  if (status != kAcqOk) return status;
  r.Out<WORD>(4, static_cast<WORD>(frequency));
  return kAcqOk;
}

DWORD CAcqBoard::OnNothing(AcqRequest&) { return kAcqOk; }

DWORD CAcqBoard::OnStartPace(AcqRequest& r) {
  if (SubUnitOf(r) == 0) StartPace();
  return kAcqOk;
}

DWORD CAcqBoard::OnStopPace(AcqRequest&) {
  StopPace();
  return kAcqOk;
}

DWORD CAcqBoard::OnPhysicalAddresses(AcqRequest& r) {
  r.Out<DWORD>(0, m_baseAddresses[1] & ~0xFu);
  r.Out<DWORD>(4, m_baseAddresses[2] & ~0xFu);
  return kAcqOk;
}

DWORD CAcqBoard::OnSinglePace(AcqRequest&) {
  m_io->SelectPaceMode(3, 0);
  m_io->GeneratePace();
  return kAcqOk;
}

DWORD CAcqBoard::OnSequenceDuration(AcqRequest& r) {
  r.Out<DWORD>(4, SequenceDuration(SubUnitOf(r)) * 10);
  return kAcqOk;
}

DWORD CAcqBoard::OnModuleInformation(AcqRequest& r) {
  r.OutBytes(4, &m_capabilities, sizeof m_capabilities);
  r.OutBytes(540, m_moduleInformation, sizeof m_moduleInformation);
  r.OutBytes(876, m_boardRecords, sizeof m_boardRecords);
  return kAcqOk;
}

DWORD CAcqBoard::OnVersionCheck(AcqRequest& r) {
  TAcqDriverVersion version{};
  version.driverVersion = m_layout.driverVersion;
  DWORD status = kAcqOk;
  DWORD found = ReadPhysical32((m_baseAddresses[1] & ~0xFu) + m_layout.interfaceVersionOffset);
  if (found != m_layout.interfaceVersion) {
    version.failingUnit = 1004;
    version.versionFound = found;
    version.versionExpected = m_layout.interfaceVersion;
    status = kAcqVersionMismatch;
  } else if ((found = ModuleWord(0, 8)) != m_layout.moduleVersion) {
    version.failingUnit = 1000;
    version.versionFound = found;
    version.versionExpected = m_layout.moduleVersion;
    status = kAcqVersionMismatch;
  }
  r.OutBytes(4, &version.driverVersion, sizeof version - 4);
  return status;
}

DWORD CAcqBoard::OnSetFrequencyMilli(AcqRequest& r) {
  double replied = 0;
  DWORD status = ApplyFrequency(r.In<DWORD>(0) / 1000.0, &replied);
  r.Out<DWORD>(4, static_cast<DWORD>(replied * 1000));
  return status;
}

DWORD CAcqBoard::OnGetFrequencyMilli(AcqRequest& r) {
  double frequency = 0;
  DWORD status = m_io->GetPaceFrequency(&frequency);
  if (status != kAcqOk) return status;
  r.Out<DWORD>(4, static_cast<DWORD>(frequency * 1000));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetRepetitionLimit(AcqRequest& r) {
  // A limit of 0 would make every data-producing sequence run at 0 Hz.
  m_repetitionLimit = std::clamp<DWORD>(r.In<DWORD>(0), 1, 12000);
  return m_repetitionLimit;
}

DWORD CAcqBoard::OnGetRepetitionLimit(AcqRequest&) { return m_repetitionLimit; }

DWORD CAcqBoard::OnZeroRecord(AcqRequest& r) {
  r.ClearOut(4, 16);
  return kAcqOk;
}

DWORD CAcqBoard::OnSetSpeedMode(AcqRequest& r) {
  DWORD mode = r.In<DWORD>(0);
  if (mode != m_speedMode) {
    m_speedMode = mode;
    ApplyFrequency(0.0, nullptr);
  }
  r.Out<DWORD>(0, m_speedMode);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetSpeedMode(AcqRequest& r) {
  r.Out<DWORD>(0, m_speedMode);
  return kAcqOk;
}

DWORD CAcqBoard::OnNotSupported(AcqRequest&) { return kAcqNotSupported; }
