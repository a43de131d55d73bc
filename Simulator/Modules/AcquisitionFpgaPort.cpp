#include "Simulator/Modules/AcquisitionFpgaPort.h"

namespace sim {

AcquisitionFpgaPort::AcquisitionFpgaPort(uint16_t design, bool configured) : m_receiver(design) {
  if (configured) {
    for (uint8_t byte : BuildConfigurationFrame(design, 0, 0, 1)) m_receiver.Feed(byte);
  }
}

uint32_t AcquisitionFpgaPort::Status() const {
  switch (m_receiver.GetState()) {
    case ConfigurationReceiver::State::Configured:
      return kDone;
    case ConfigurationReceiver::State::Error:
      return kError;
    default:
      return 0;
  }
}

void AcquisitionFpgaPort::WriteControl(uint32_t value) {
  bool starting = (value & 1) && !(m_control & 1);
  m_control = value;
  if (starting) m_receiver.Reset();
}

void AcquisitionFpgaPort::WriteData(uint32_t value, unsigned width) {
  // Data counts only while a load is under way.
  if (!(m_control & 1)) return;
  for (unsigned i = 0; i < width; ++i) m_receiver.Feed(static_cast<uint8_t>(value >> (8 * i)));
  // A finished load ends the enable, so that the next one starts afresh.
  if (Configured()) m_control &= ~1u;
}

}  // namespace sim
