#include "Simulator/Modules/PhasedArrayModule.h"

#include <cstring>
#include <mutex>

#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/MemoryWindow.h"
#include "Simulator/Bus/RegisterLanes.h"
#include "Simulator/Modules/ModuleSlot.h"
#include "Simulator/Modules/OneWireMaster.h"

namespace sim {

namespace {

constexpr uint32_t kModuleVersionOffset = 0x2000 + 4 * 8;
constexpr uint32_t kModuleIdentificationOffset = 0x2000;
constexpr uint32_t kOneWireRegister = 0x50;
// The probe identification: bit 2 of 0x18 reads the probe's presence, bit 1 of 0x1C enables
// the detection, which interrupts on the main board's line 11 (SYSINTR 27) at each plug and
// unplug.
constexpr uint32_t kProbeStatusRegister = 0x18;
constexpr uint32_t kProbePresent = 1u << 2;
constexpr uint32_t kProbeControlRegister = 0x1C;
constexpr uint32_t kProbeDetection = 1u << 1;
constexpr unsigned kProbeInterruptLine = 11;

}  // namespace

PhasedArrayModule::PhasedArrayModule(LocalBoard& board, BarFunction& moduleInterface)
    : m_board(board),
      m_registers(kRegisterWindowSize / 4),
      m_memory(kMemoryWindowSize),
      m_acquisition(kAcquisitionDesign, board.Profile().Get("mainboard.fpgas", "placed") != "absent"),
      m_oneWire(std::make_unique<OneWireMaster>(board)) {
  m_oneWire->SetPlugListener([this](bool) {
    if (m_config[kProbeControlRegister / 4] & kProbeDetection) m_board.RaiseInterrupt(kProbeInterruptLine);
  });
  m_moduleVersion = board.Profile().Number("module.fpga_version", 16, kModuleVersion);
  m_interfaceVersion = board.Profile().Number("module.interface_version", 16, kInterfaceVersion);
  moduleInterface.SetHandlers(
      0, RegisterHandlers{{}, [this](uint32_t, unsigned w, uint32_t v) { m_acquisition.WriteData(v, w); }});
  moduleInterface.SetHandlers(
      1, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadRegisters(o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteRegisters(o, w, v); }});
  moduleInterface.SetHandlers(
      2, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadMemory(o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteMemory(o, w, v); }});
}

PhasedArrayModule::~PhasedArrayModule() = default;

uint32_t PhasedArrayModule::ReadRegisters(uint32_t offset, unsigned width) {
  uint32_t aligned = offset & ~3u;
  if (offset >= kConfigWindowOffset && offset < kConfigWindowOffset + kConfigWindowSize) {
    uint32_t config = aligned - kConfigWindowOffset;
    if (config == kOneWireRegister) return Lane(m_oneWire->Read(), offset, width);
    uint32_t word = config == 0x4C ? m_interfaceVersion
                    : config == 0  ? m_acquisition.Status()
                    : config == 4  ? m_acquisition.Control()
                                   : m_config[config / 4];
    if (config == kProbeStatusRegister && m_oneWire->Plugged()) word |= kProbePresent;
    return Lane(word, offset, width);
  }
  if (offset >= kRegisterWindowSize) return AllOnes(width);
  uint32_t word = m_registers[aligned / 4];
  if (aligned == kModuleVersionOffset) word = m_moduleVersion;
  if (aligned == kModuleIdentificationOffset) word = kIdentification;
  return Lane(word, offset, width);
}

void PhasedArrayModule::WriteRegisters(uint32_t offset, unsigned width, uint32_t value) {
  uint32_t aligned = offset & ~3u;
  if (offset >= kConfigWindowOffset && offset < kConfigWindowOffset + kConfigWindowSize) {
    // The status word and the version are read-only.
    uint32_t config = aligned - kConfigWindowOffset;
    if (config == kOneWireRegister) {
      m_oneWire->Write(Merge(m_oneWire->Read(), offset, width, value));
      return;
    }
    if (config == 4) {
      m_acquisition.WriteControl(Merge(m_acquisition.Control(), offset, width, value));
    } else if (config != 0 && config != 0x4C) m_config[config / 4] = Merge(m_config[config / 4], offset, width, value);
    return;
  }
  if (offset >= kRegisterWindowSize) return;
  if (aligned == kModuleVersionOffset || aligned == kModuleIdentificationOffset) return;
  uint32_t merged = Merge(m_registers[aligned / 4], offset, width, value);
  if (merged != m_registers[aligned / 4]) ++m_generation;
  m_registers[aligned / 4] = merged;
}

uint64_t PhasedArrayModule::SettingsGeneration() const {
  std::lock_guard guard(m_board.Bus());
  return m_generation;
}

uint32_t PhasedArrayModule::ReadMemory(uint32_t offset, unsigned width) { return ReadWindow(m_memory, offset, width); }

void PhasedArrayModule::WriteMemory(uint32_t offset, unsigned width, uint32_t value) {
  if ((offset & ~3u) == kGainPort) {
    // Each write carries two entries, low half first.
    m_gainFill.push_back(static_cast<uint16_t>(value & 0x3FF));
    m_gainFill.push_back(static_cast<uint16_t>((value >> 16) & 0x3FF));
    if (m_gainFill.size() >= kGainTableEntries) {
      std::array<uint16_t, kGainTableEntries> table{};
      std::memcpy(table.data(), m_gainFill.data(), sizeof table);
      m_gainTables.push_back(table);
      if (m_gainTables.size() > kGainTablesKept) m_gainTables.pop_front();
      m_gainFill.clear();
      ++m_generation;
    }
    return;
  }
  WriteWindow(m_memory, offset, width, value);
}

uint32_t PhasedArrayModule::RegisterWord(uint32_t offset) const {
  std::lock_guard guard(m_board.Bus());
  return offset + 4 <= kRegisterWindowSize ? m_registers[offset / 4] : 0;
}

bool PhasedArrayModule::AcquisitionConfigured() const {
  std::lock_guard guard(m_board.Bus());
  return m_acquisition.Configured();
}

std::vector<std::array<uint16_t, PhasedArrayModule::kGainTableEntries>> PhasedArrayModule::GainTables() const {
  std::lock_guard guard(m_board.Bus());
  return {m_gainTables.begin(), m_gainTables.end()};
}

namespace {
ModelRegistration g_registration("PhasedArray16x128", MakeInModuleSlot<PhasedArrayModule>);
}  // namespace

}  // namespace sim
