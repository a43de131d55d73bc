/*
 * Models a bus master as a phase machine that register accesses drive. A start in control 1 opens
 * the Address phase; the next data write picks m_target and leads to Transmit or Receive, by way
 * of Stalled if a stall was asked for. From then on data writes go to the target, and each data
 * read hands out the byte fetched earlier and may fetch the next. Release ends the transfer. No
 * time passes in between: each step is complete when the access returns.
 */
#include "Simulator/Mainboard/AccessBusController.h"

namespace sim {

// Bit 0 is dropped, so 0xA0 and 0xA1 name the same device; a second device at an address replaces
// the first. The map shares ownership, while m_target only borrows.
void AccessBusController::Attach(uint8_t address, std::shared_ptr<SerialEeprom> device) {
  m_devices[address & 0xFE] = std::move(device);
}

SerialEeprom* AccessBusController::Device(uint8_t address) const {
  auto it = m_devices.find(address & 0xFE);
  return it == m_devices.end() ? nullptr : it->second.get();
}

// Attached devices and the data register are kept, and the current target is dropped without the
// Stop call that Release makes.
void AccessBusController::Reset() {
  m_status = m_controlStatus = m_control1 = m_control2 = m_ownAddress = 0;
  m_phase = Phase::Idle;
  m_target = nullptr;
  m_sdaHeld = 0;
}

uint8_t AccessBusController::Read(uint32_t offset) {
  switch (offset) {
    case kData: {
      // Taken first, because LoadNextByte overwrites m_data with the following byte.
      uint8_t value = m_data;
      if (m_phase == Phase::Receive) {
        m_status &= ~kDataReady;
        // A stop requested during Receive waits for this read, so the last byte can still be
        // collected and no further one is fetched from the device.
        if (m_control1 & kStop) {
          Release();
        } else if (!m_lastByte) {
          LoadNextByte();
        } else {
          m_phase = Phase::Dead;  // the device let go after its negative acknowledge
        }
      }
      return value;
    }
    case kStatus:
      return m_status;
    case kControlStatus:
      return static_cast<uint8_t>(m_controlStatus | (m_sdaHeld ? 0 : kSdaLevel));
    case kControl1:
      return m_control1;
    case kOwnAddress:
      return m_ownAddress;
    case kControl2:
      return m_control2;
  }
  return 0xFF;
}

void AccessBusController::Write(uint32_t offset, uint8_t value) {
  switch (offset) {
    case kData:
      m_data = value;
      // Leaves Address, Transmit and Dead as the phases in which a byte is taken without a bus
      // error.
      if (!(m_status & kMaster) || m_phase == Phase::Idle || m_phase == Phase::Receive ||
          m_phase == Phase::Stalled) {
        m_status |= kBusError;
        return;
      }
      m_status &= ~kDataReady;
      if (m_phase == Phase::Address) {
        bool read = value & 1;
        // For 0xA1 this is a read from the device attached at 0xA0.
        m_target = Device(value);
        if (!m_target || !m_target->Begin(read)) {
          m_target = nullptr;
          m_status |= kNegAck;
          m_phase = Phase::Dead;
          return;
        }
        // Remembered so that clearing the stall bit can resume here; until then data ready stays
        // clear.
        m_afterStall = read ? Phase::Receive : Phase::Transmit;
        if (m_control1 & kStallAfterStart) {
          m_phase = Phase::Stalled;
          m_status |= kStall;
          return;
        }
        m_phase = m_afterStall;
        Proceed();
        return;
      }
      if (m_phase == Phase::Transmit) {
        if (!m_target->WriteByte(value)) {
          m_status |= kNegAck;
          m_phase = Phase::Dead;
          return;
        }
        m_status |= kDataReady;
      }
      // In the Dead phase nobody takes the byte: the software waits for data ready in vain.
      return;
    case kStatus: {
      // Master and data ready cannot be cleared this way; they follow the transfer.
      uint8_t clear = value & (kStall | kNegAck | kBusError);
      m_status &= ~clear;
      if ((clear & kStall) && m_phase == Phase::Stalled) {
        m_phase = m_afterStall;
        Proceed();
      }
      return;
    }
    case kControlStatus:
      if (value & kBusBusy) m_controlStatus &= ~kBusBusy;
      // After HoldSda(3) the line is free on the third toggle; ~0u is never counted down.
      if ((value & kToggleScl) && m_sdaHeld && m_sdaHeld != ~0u) --m_sdaHeld;
      return;
    case kControl1:
      m_control1 = value & (kInterruptEnable | kAck | kStallAfterStart | kStart | kStop);
      // While the controller is disabled, start and stop are forgotten instead of being kept for
      // later.
      if (!(m_control2 & kEnable)) {
        m_control1 &= ~(kStart | kStop);
        return;
      }
      if (m_control1 & kStart) {
        m_control1 &= ~kStart;
        if (m_sdaHeld) {
          m_status |= kBusError;
          return;
        }
        if (m_phase == Phase::Receive || m_phase == Phase::Transmit) {
          // A repeated start ends the write phase of the device without committing anything.
          if (m_target && m_phase == Phase::Transmit) m_target->Begin(true);
        }
        // Data ready here means that the address byte may be written.
        m_status |= kMaster | kDataReady;
        m_controlStatus |= kBusBusy;
        m_phase = Phase::Address;
        m_target = nullptr;
        m_lastByte = false;
      }
      // In Receive the stop bit stays set until the data register is read; in the other phases the
      // bus is released at once.
      if ((m_control1 & kStop) && m_phase != Phase::Receive) Release();
      return;
    case kOwnAddress:
      m_ownAddress = value;
      return;
    case kControl2:
      m_control2 = value;
      if (!(value & kEnable)) {
        m_phase = Phase::Idle;
        m_target = nullptr;
        m_status = 0;
        m_control1 = 0;
      }
      return;
  }
}

void AccessBusController::Proceed() {
  if (m_phase == Phase::Transmit) {
    m_status |= kDataReady;
  } else if (m_phase == Phase::Receive) {
    LoadNextByte();
  }
}

// The ACK bit counts for one byte and must be set before that byte is fetched. To read two bytes:
// set ACK while the first waits, read it, which fetches the second as the last; then set stop and
// read the second, which releases the bus.
void AccessBusController::LoadNextByte() {
  m_data = m_target ? m_target->ReadByte() : 0xFF;
  // The ACK bit makes the master answer this byte with a negative acknowledge.
  if (m_control1 & kAck) {
    m_lastByte = true;
    m_control1 &= ~kAck;
  }
  m_status |= kDataReady;
}

// Negative acknowledge, bus error and stall stay in the status until software clears them.
void AccessBusController::Release() {
  if (m_target) m_target->Stop();
  m_target = nullptr;
  m_phase = Phase::Idle;
  m_control1 &= ~kStop;
  m_status &= ~(kMaster | kDataReady);
  m_controlStatus &= ~kBusBusy;
}

}  // namespace sim
