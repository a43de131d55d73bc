// The eddy-current module's driver device: answers the I/O controls that the DSP link and the
// hardware initialisation send (base addresses, sub-units and their N1 words, active inputs,
// the rate-limiter steps, the board information and the module-service family 0x800E) from a
// configuration of the simulated module, and keeps what it was given.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

namespace sim {

struct EddyCurrentConfig {
  uint32_t baseAddress[2] = {0xE4000000, 0xE4100000};
  uint16_t subUnits = 2;
  uint8_t activeInputs = 0x0F;               // bits 0 to 3: inputs in use
  std::vector<uint16_t> n1 = {64, 64};       // per sub-unit
  std::vector<uint16_t> n1Shift = {6, 6};    // per sub-unit
};

// I/O-control codes of the eddy-current driver.
constexpr DWORD kEctGetBaseAddress = 0x80040835;
constexpr DWORD kEctGetParsingQuantity = 0x800E0802;
constexpr DWORD kEctGetActiveInput = 0x8004082F;
constexpr DWORD kEctGetN1Value = 0x8004081E;
constexpr DWORD kEctGetN1ShiftValue = 0x8004081F;
constexpr DWORD kEctRateLimiterPrepare = 0x8004083B;
constexpr DWORD kEctRateLimiterRecord = 0x80040827;
constexpr DWORD kEctBoardInformation = 0x800E0826;
constexpr DWORD kEctN1ReplySize = 12;        // u32 status, u16 sub-unit, u16 0, u16 0, u16 value
constexpr DWORD kEctBoardInformationSize = 164;
constexpr DWORD kEctRateLimiterRecordSize = 1032;

class EddyCurrentDevice {
 public:
  explicit EddyCurrentDevice(EddyCurrentConfig config = {}) : m_config(std::move(config)) {}

  // One I/O control: FALSE with the last error for an unknown code (ERROR_NOT_SUPPORTED), a
  // buffer smaller than the code's (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER for the
  // input) or a sub-unit the module does not have (ERROR_INVALID_PARAMETER).
  BOOL IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned);

  // The board information given last (empty before any).
  std::vector<uint8_t> BoardInformation() const;

 private:
  mutable std::mutex m_lock;
  EddyCurrentConfig m_config;
  std::vector<uint8_t> m_boardInformation;
  uint8_t m_selector = 21;
};

}  // namespace sim
