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

// I/O-control codes of the eddy-current driver.
constexpr DWORD kEctGetBaseAddress = 0x80040835;
constexpr DWORD kEctGetParsingQuantity = 0x800E0802;
constexpr DWORD kEctGetActiveInput = 0x8004082F;
constexpr DWORD kEctGetN1Value = 0x8004081E;
constexpr DWORD kEctGetN1ShiftValue = 0x8004081F;
constexpr DWORD kEctRateLimiterPrepare = 0x8004083B;
constexpr DWORD kEctRateLimiterRecord = 0x80040827;
constexpr DWORD kEctBoardInformation = 0x800E0826;
constexpr DWORD kEctSetFrequency = 0x80040810;
constexpr DWORD kEctSetDriveLevel = 0x80040814;
constexpr DWORD kEctSetMultiplexer = 0x80040816;
constexpr DWORD kEctProbeConnectionStatus = 0x80040822;
constexpr DWORD kEctSelectInput = 0x8004082B;
constexpr DWORD kEctEnableEntries = 0x8004082E;
constexpr DWORD kEctSetEntryGain = 0x80040830;
constexpr DWORD kEctBalance = 0x8004083A;
constexpr DWORD kEctBalanceSecondGenerator = 0x8004083C;
constexpr DWORD kEctBalanceOffsets = 0x8004083D;
constexpr DWORD kEctEnableProbeConnection = 0x8004083E;
constexpr DWORD kEctContextQuantity = 0x800E0801;
constexpr DWORD kEctGenerators = 0x800E0825;
constexpr DWORD kEctPaceOn = 0x80040837;
constexpr DWORD kEctPaceOff = 0x80040838;

constexpr DWORD kEctN1ReplySize = 12;        // u32 status, u16 sub-unit, u16 0, u16 0, u16 value
constexpr DWORD kEctBoardInformationSize = 164;
constexpr DWORD kEctRateLimiterRecordSize = 1032;
constexpr uint32_t kEctStatusRefused = 5;

// Records of the module's controls (little-endian, packed). Inputs:
//   frequency    16 bytes: u16 context, u16 0, i32 Hz, f64 bandwidth
//   drive level  16 bytes: u16 context, 6 bytes 0, f64 twice the level
//   multiplexer   6 bytes: u16 context, u8 2, u8 positive entry, u8 negative entry, u8 transmitter
//   entry gain   16 bytes: u16 entry 1-4, 6 bytes 0, f64 dB
//   second-generator balance 640 bytes: u32[64] first-slot flags, u32[64] second-generator
//                flags, f64[16] drive level per context
// Replies: u32 status at 0; the context or entry (u16) at 4; for the multiplexer its entries
// and transmitter at 8, 9 and 10; the context's frequency (u32) at 12 and the applied value
// (f64) at 16: the bandwidth for the frequency, twice the level for the level and the
// multiplexer, the gain for the entry gain.
constexpr DWORD kEctContextRecordSize = 16;
constexpr DWORD kEctMultiplexerRecordSize = 6;
constexpr DWORD kEctSecondGeneratorRecordSize = 640;
constexpr DWORD kEctReplyIndex = 4;
constexpr DWORD kEctReplyEntries = 8;
constexpr DWORD kEctReplyProbeStatus = 8;
constexpr DWORD kEctReplyFrequency = 12;
constexpr DWORD kEctReplyValue = 16;
constexpr DWORD kEctContextReplySize = 24;
// Balance: f64[64] level ratios at 8, f64[64] phases at 520; offsets: 64 {i16, i16} at 8.
constexpr DWORD kEctBalanceRatios = 8;
constexpr DWORD kEctBalancePhases = 520;
constexpr DWORD kEctBalanceReplySize = 1032;
constexpr DWORD kEctOffsetPairs = 8;
constexpr DWORD kEctOffsetsReplySize = 264;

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
