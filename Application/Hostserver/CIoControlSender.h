// How the engines reach the hardware: I/O controls of the acquisition-module driver (answers begin
// with the driver's 32-bit status, 0 when it worked) and the calls of the general-IO board.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/WinTypes.h"

namespace hostserver {

class CIoControlSender {
 public:
  virtual ~CIoControlSender() = default;
  // True when the call worked and, unless `quiet`, the driver status is 0; a failure is reported
  // and raises the error level.
  virtual bool SendIoControl(DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
                             bool quiet = false) = 0;
  // The worst failure reported since the last reset: 1 a call failed, 2 the driver's status.
  virtual int GetErrorLevel() const = 0;
};

// The module's context count, which its driver answers alone, without a status word
// before it; false when the call failed.
inline bool ReadContextCount(CIoControlSender& sender, uint16_t& count) {
  uint8_t answer[4] = {};
  if (!sender.SendIoControl(kAcqIoGetParsingQuantity, nullptr, 0, answer, sizeof answer, true)) return false;
  count = static_cast<uint16_t>(answer[0] | answer[1] << 8);
  return true;
}

class CServerGeneralIo {
 public:
  virtual ~CServerGeneralIo() = default;
  // The first two bytes of the general-IO configuration: byte 0 not 0 when the pace limiter is in
  // use; bits 0 and 1 of byte 1 go into the status block. False when it cannot be read.
  virtual bool GetConfig(uint8_t config[2]) = 0;
  virtual double GetPaceFrequency() = 0;
  virtual double GetPaceLimiter() = 0;
  virtual void SetSlowPace(uint8_t on) = 0;
  virtual void ResetEncoder(uint8_t encoder, uint8_t kind) = 0;
  virtual unsigned GetDOutQty() = 0;
};

// The keyboard controller's share: its temperatures and the screen.
class CKeyboardController {
 public:
  virtual ~CKeyboardController() = default;
  // Four readings in tenths of a kelvin; false when the call fails.
  virtual bool ReadTemperatures(std::array<uint32_t, 4>& readings) = 0;
  // The highest temperature allowed, in tenths of a kelvin; 0 when it cannot be read.
  virtual uint16_t ReadMaximum() = 0;
  virtual void SetScreen(uint32_t level) = 0;
  // The three readings of the 32-channel module's own board, in tenths of a kelvin; false when
  // the call fails.
  virtual bool ReadBoardTemperatures(std::array<uint32_t, 3>& readings) = 0;
  // Deactivates the controller's driver when it is active: 0 when it was not, else the result.
  virtual DWORD Deactivate() = 0;
};

// The fans of the general-IO board.
class CServerFans {
 public:
  virtual ~CServerFans() = default;
  virtual unsigned Count() = 0;
  virtual void Set(unsigned fan, bool on) = 0;
};

}  // namespace hostserver
