#include "Application/Instrument/CDigitalOutput.h"

#include "Application/Instrument/GeneralIoRoles.h"
#include "Application/Instrument/InstrumentError.h"
#include "Platform/Kernel/Clock.h"
#include "System/Boardio/Boardio.h"

using namespace instrument;

CDigitalOutput::CDigitalOutput() : m_quantity(GetDOutQty()), m_lastDrop(GetTickCount()) {}

void CDigitalOutput::WriteOutput(unsigned output, bool level) {
  TSGeneralIoControl control{};
  DWORD status = GetGeneralIoControl(&control);
  if (status != 0) RaiseInstrumentError(kDigitalOutputControl, {static_cast<DWORD_PTR>(status)});
  gio::DigitalOutput(control, output) = level ? 1 : 0;
  status = SetGeneralIoControl(&control, &control);
  if (status != 0) RaiseInstrumentError(kDigitalOutputControl, {static_cast<DWORD_PTR>(status)});
}

void CDigitalOutput::NotifyOnPace(bool on) {
  if (m_quantity < 1) RaiseInstrumentError(kNoPaceNotification, {1});
  TSGeneralIoConfig config{};
  DWORD status = GetGeneralIoConfig(&config);
  if (status != 0) RaiseInstrumentError(kDigitalOutputControl, {static_cast<DWORD_PTR>(status)});
  gio::PaceNotification(config) = on ? 1 : 0;
  status = SetGeneralIoConfig(&config, &config);
  if (status != 0) RaiseInstrumentError(kDigitalOutputControl, {static_cast<DWORD_PTR>(status)});
}

void CDigitalOutput::ReadyToReceiveDIN(bool ready) {
  if (m_quantity < 2) RaiseInstrumentError(kNoDinHandshake, {2});
  if (ready && GetTickCount() - m_lastDrop < 1) {
    Sleep(1);
    m_lastDrop = 0;
  }
  WriteOutput(2, ready);
  if (!ready) m_lastDrop = GetTickCount();
}

void CDigitalOutput::ReadyToProduceAlarms(bool ready) {
  if (m_quantity < 3) RaiseInstrumentError(kNoAlarmsLine, {3});
  const bool heldBefore = m_alarmHolds != 0;
  m_alarmHolds += ready ? -1 : 1;
  const bool heldNow = m_alarmHolds != 0;
  if (heldBefore != heldNow) WriteOutput(3, !heldNow);
}
