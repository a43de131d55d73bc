// The eddy-current module's driver device: answers the I/O controls that the DSP link, the
// hardware initialisation, the eddy-current link and the acquisition engine send (base
// addresses, sub-units and their N1 words, active inputs, the rate-limiter steps, the board
// information, the module-service family 0x800E, and the generator, multiplexer, entry, gain,
// balance, probe-connection and pace controls) from a configuration of the simulated module,
// and programs the module with what it is given.
//
// The module's controls answer a u32 status first: 0 when applied, kEctStatusRefused for an
// index the module does not have or a value it cannot take, in which case nothing changes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Devices/EddyCurrentIoControl.h"
#include "Platform/Kernel/WinTypes.h"
#include "Simulator/Modules/EddyCurrentModule.h"

namespace sim {

struct EddyCurrentConfig {
  uint32_t baseAddress[2] = {0xE4000000, 0xE4100000};
  uint16_t subUnits = 2;
  uint8_t activeInputs = 0x0F;               // bits 0 to 3: inputs in use
  std::vector<uint16_t> n1 = {64, 64};       // per sub-unit
  std::vector<uint16_t> n1Shift = {6, 6};    // per sub-unit
  uint8_t probeConnected = 1;                // status byte of 0x80040822
};

// What the module's generator and gain take.
constexpr uint32_t kEctMinFrequency = 5;
constexpr uint32_t kEctMaxFrequency = 10000000;
constexpr double kEctMaxDoubleLevel = 20;
constexpr double kEctMaxEntryGain = 40;

class EddyCurrentDevice {
 public:
  // `module` null: a module of its own (no board to program).
  explicit EddyCurrentDevice(EddyCurrentConfig config = {}, std::shared_ptr<EddyCurrentModule> module = nullptr);

  // One I/O control: FALSE with the last error for an unknown code (ERROR_NOT_SUPPORTED), a
  // buffer smaller than the code's (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER for the
  // input) or a sub-unit the module does not have (ERROR_INVALID_PARAMETER).
  BOOL IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned);

  // The board information given last (empty before any).
  std::vector<uint8_t> BoardInformation() const;
  std::shared_ptr<EddyCurrentModule> Module() const;
  // The module of a board that came up (null: one of its own, as it was at power-on).
  void Bind(std::shared_ptr<EddyCurrentModule> module);

 private:
  // The module's controls; the status to answer.
  uint32_t Program(DWORD code, const BYTE* in, BYTE* out);
  void Balance(BYTE* out, const EddyCurrentSettings& settings) const;

  mutable std::mutex m_lock;
  EddyCurrentConfig m_config;
  std::shared_ptr<EddyCurrentModule> m_module;
  std::vector<uint8_t> m_boardInformation;
  uint8_t m_selector = 21;
};

}  // namespace sim
