// The pulser high-voltage supply of the 32-channel module as its driver reaches it: an open
// device whose handle a client gives the driver. I/O control 15 takes the voltage in volts as a
// 32-bit input and no output; every other request is refused. What it was told stays readable.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/Kernel/DeviceIo.h"

namespace sim {

class VoltageControl final : public platform::DeviceFile {
 public:
  static constexpr DWORD kSetVoltage = 15;

  BOOL Read(LPVOID buffer, DWORD size, LPDWORD read) override;
  BOOL Write(LPCVOID buffer, DWORD size, LPDWORD written) override;
  DWORD Seek(LONG distance, PLONG distanceHigh, DWORD moveMethod) override;
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                 LPDWORD returned) override;
  void Close() override {}

  // Every voltage set, in order.
  std::vector<uint32_t> Voltages() const;

 private:
  mutable std::mutex m_lock;
  std::vector<uint32_t> m_voltages;
};

}  // namespace sim
