// What the DSP's acquisition reads and drives of the main board's general I/O: the pace, the
// encoders and their top turns, which producers put data on the bus, and the alarm outputs. The
// main board offers it; the DSP programs find it among the board's models.
#pragma once

#include <cstdint>

namespace sim {

class AcquisitionIo {
 public:
  virtual uint64_t PaceCount() = 0;
  virtual int32_t EncoderPosition(unsigned encoder) = 0;
  virtual uint64_t TopTurns(unsigned encoder) = 0;
  virtual uint8_t DataProducers() = 0;
  virtual void DriveAlarmOutputs(uint32_t leds, uint32_t ttl) = 0;

 protected:
  ~AcquisitionIo() = default;
};

}  // namespace sim
