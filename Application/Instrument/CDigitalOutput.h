// The three general-purpose digital outputs the instrument drives: the pace notification on
// DOUT1, the handshake "ready to receive a digital input" on DOUT2 and "ready to produce
// alarms" on DOUT3. Each write reads the whole record first and changes one field.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CDigitalOutput {
 public:
  CDigitalOutput();
  virtual ~CDigitalOutput() = default;

  unsigned long GetQuantity() const { return m_quantity; }
  // Raises 0xC0044025 without DOUT1, 0xC0044023 when the record cannot be read or written.
  void NotifyOnPace(bool on);
  // Raises 0xC0044024 without DOUT2. The line is never raised in the millisecond tick in which
  // it was dropped, so that the sender sees every drop.
  void ReadyToReceiveDIN(bool ready);
  // Raises 0xC0044028 without DOUT3. Each false adds a hold and each true removes one; the line
  // is high only while no hold is left, and written only when that changes.
  void ReadyToProduceAlarms(bool ready);

 private:
  void WriteOutput(unsigned output, bool level);

  unsigned long m_quantity;
  DWORD m_lastDrop;
  long m_alarmHolds = 0;
};
