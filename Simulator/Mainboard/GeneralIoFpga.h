// The general I/O logic of the main board: the FPGA at device 13 (board 2000, and the analog
// part of board 2001) and the FPGA at device 11 of board 2001. Both count pace at the programmed
// divider on the board's reference clock as simulated time (the kernel clock), follow two
// quadrature encoders into position registers and a pop-on-read position FIFO, read debounced,
// latched and live digital inputs, and hold digital outputs, analog codes, LEDs, fans and the
// watchdog, which the control side of the board observes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

namespace sim {

// What is wired to the FPGAs' pins, shared by both of them.
struct GeneralIoPins {
  bool digitalInputs[4] = {};
  bool gatedInputs[2] = {};
  bool acquisitionEnable = false;
  uint8_t statusFlags = 0;      // the four flags of status words 8, 9, 12 and 13
  uint16_t moreStatusFlags = 0;  // status words 19 to 34
  bool deadDevices[2] = {};
  bool encoderInverted[2] = {};
};

class GeneralIoFpga {
 public:
  enum class Kind { Device13, Device11 };
  static constexpr uint32_t kVersion13 = 0x61020005;
  static constexpr uint32_t kVersion11 = 0xE1000106;
  static constexpr uint32_t kFifoCapacity = 1023;
  static constexpr uint64_t kWatchdogPeriodMilliseconds = 5000;

  // `clockHz` gives the reference clock, which the device-13 FPGA keeps for both.
  GeneralIoFpga(Kind kind, GeneralIoPins& pins, std::function<uint32_t()> clockHz);

  uint32_t Read(uint32_t offset);
  void Write(uint32_t offset, uint32_t value);
  uint32_t ReadFifo(uint32_t offset);

  // The control side. Counts are quadrature counts in the encoder's own direction.
  void MoveEncoder(unsigned encoder, int32_t counts);
  // The top-turn (index) pulse of an encoder loads its preset.
  void TopTurn(unsigned encoder);
  void SetDigitalInput(unsigned input, bool level);
  uint32_t ReferenceClockHz() const;  // from the device-13 control bits
  int32_t EncoderPosition(unsigned encoder) const;
  // The data producers as the board library sees them: bit 0 encoder 0, bit 1 encoder 1, bit 2.
  uint8_t DataProducers() const;
  // Top-turn pulses an encoder has seen since power-on.
  uint64_t TopTurns(unsigned encoder) const { return encoder < 2 ? m_topTurns[encoder] : 0; }
  uint64_t PaceCount();
  // The pace frequency the logic runs at now (limited by the limiter); 0 when stopped.
  double PaceFrequencyHz();
  uint8_t DigitalOutputs() const;
  uint32_t Register(uint32_t offset) const;
  size_t FifoLevel() const { return m_fifo.size(); }
  bool WatchdogEnabled() const;
  // The kernel time at which an enabled watchdog runs out.
  uint64_t WatchdogDeadline() const { return m_watchdogDeadline; }
  void DisableWatchdog();

 private:
  uint32_t ControlOffset() const { return m_kind == Kind::Device13 ? 0x1C : 0x08; }
  uint32_t Control() const { return Register(ControlOffset()); }
  uint32_t PositionOffset(unsigned encoder) const;
  uint32_t PresetOffset(unsigned encoder) const;
  uint32_t InputsRegister();
  void ResetEncoder(unsigned encoder, bool loadPreset);
  void Purge() { m_fifo.clear(); }
  void OnePace();
  void Advance();
  void Push(uint32_t value);

  const Kind m_kind;
  GeneralIoPins& m_pins;
  std::function<uint32_t()> m_clockHz;
  std::map<uint32_t, uint32_t> m_registers;
  std::deque<uint32_t> m_fifo;
  int64_t m_encoderSteps[2] = {};  // counts since the last encoder pace
  uint8_t m_latched = 0;           // bit i: input i rose, bit 4 + i: it fell
  uint64_t m_paceCount = 0;
  uint64_t m_lastAdvance = 0;
  double m_paceFraction = 0;
  uint64_t m_watchdogDeadline = 0;
  uint64_t m_topTurns[2] = {};
};

}  // namespace sim
