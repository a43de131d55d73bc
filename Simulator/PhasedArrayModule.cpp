/*
 * Simulates a PCI module with a register window, a configuration window inside it and a memory
 * window. Configuration writes reach the PCI function, which calls Remap to move the windows to
 * where the BARs and the decode bit put them. Bus accesses then arrive at the read and write
 * handlers with offsets relative to their window. Writes to one memory offset, the gain port, are
 * collected into tables instead of being stored. RegisterWord and GainTables let other code
 * inspect the state under the board's bus lock.
 */
#include "Simulator/PhasedArrayModule.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Simulator/LocalBoard.h"
#include "Simulator/PciFunction.h"

namespace sim {

namespace {

// The module constructed last, or null once that one is destroyed.
std::atomic<PhasedArrayModule*> g_current{nullptr};

constexpr uint32_t kModuleVersionOffset = 0x2000 + 4 * 8;
constexpr uint32_t kModuleIdentificationOffset = 0x2000;
constexpr uint32_t kConfigured = 0x2;

PciIdentity InterfaceIdentity() {
  PciIdentity id;
  id.vendorId = 0x4B4E;
  id.deviceId = PhasedArrayModule::kDeviceId;
  id.revision = 1;
  id.classCode = 0x118000;
  // Two letters packed low byte first: 'V' is 0x56 and 'Q' is 0x51, which gives 0x5156.
  id.subsystemVendorId = 'V' | ('Q' << 8);
  id.subsystemId = 'D';
  id.interruptPin = 1;
  return id;
}

// Moves the addressed byte down to bit 0 and cuts the result to the width. For 0xE1010201, offset
// 0x4D and width 1, the shift is 8 and the result 0x02. Width 4 skips the mask because shifting a
// 32-bit 1 by 32 is undefined.
uint32_t Lane(uint32_t word, uint32_t offset, unsigned width) {
  uint32_t shifted = word >> (8 * (offset & 3));
  return width >= 4 ? shifted : shifted & ((1u << (8 * width)) - 1);
}

// The counterpart of Lane for writes: replaces only the addressed bytes. Writing 0xAA with width 1
// at offset 1 of 0x11223344 uses the mask 0xFF00 and gives 0x1122AA44.
uint32_t Merge(uint32_t word, uint32_t offset, unsigned width, uint32_t value) {
  if (width >= 4) return value;
  unsigned shift = 8 * (offset & 3);
  uint32_t mask = ((1u << (8 * width)) - 1) << shift;
  return (word & ~mask) | ((value << shift) & mask);
}

// Reads a profile value as hexadecimal, with or without 0x. Text left over after the digits
// rejects the whole value, so "12G" gives the fallback and not 0x12.
uint32_t HexSetting(const BoardProfile& profile, const char* key, uint32_t fallback) {
  const std::string* value = profile.Find(key);
  if (!value) return fallback;
  char* end = nullptr;
  unsigned long parsed = std::strtoul(value->c_str(), &end, 16);
  return end && *end == 0 ? static_cast<uint32_t>(parsed) : fallback;
}

}  // namespace

class PhasedArrayModule::InterfaceFunction final : public PciFunction {
 public:
  explicit InterfaceFunction(PhasedArrayModule& owner) : PciFunction(InterfaceIdentity()), m_owner(owner) {
    DeclareBar(0, 1u << 20, BarKind::Memory);
    DeclareBar(1, 16u << 20, BarKind::Memory);
    DeclareBar(2, 1u << 20, BarKind::Memory);
  }

 protected:
  void OnConfigWritten(unsigned, unsigned) override { m_owner.Remap(); }

 private:
  PhasedArrayModule& m_owner;
};

PhasedArrayModule::PhasedArrayModule(LocalBoard& board)
    : m_board(board), m_registers(kRegisterWindowSize / 4), m_memory(kMemoryWindowSize) {
  m_moduleVersion = HexSetting(board.Profile(), "module.fpga_version", kModuleVersion);
  m_interfaceVersion = HexSetting(board.Profile(), "module.interface_version", kInterfaceVersion);
  m_config[0] = kConfigured;
  // Must be assigned before the configuration writes below, since each of them leads to Remap,
  // which reads m_function.
  m_function = std::make_shared<InterfaceFunction>(*this);
  // The firmware has placed the windows and turned memory decoding on.
  for (unsigned i = 0; i < 3; ++i) m_function->WriteConfig(pci::kBar0 + 4 * i, 4, kFirmwareBars[i]);
  m_function->WriteConfig(pci::kCommand, 2, pci::kCommandMemory);
  board.Pci().Attach(kSlot, 0, m_function);
  g_current = this;
}

PhasedArrayModule::~PhasedArrayModule() {
  // The exchange clears the pointer only while it still names this module, so destroying an older
  // module leaves a newer one current. It needs a local variable because a failed exchange
  // overwrites the expected value.
  PhasedArrayModule* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

PhasedArrayModule* PhasedArrayModule::Current() { return g_current; }

// Brings the mapped windows in line with BAR 1 and BAR 2. Base 0 stands for "not mapped", which is
// also the target while decoding is off. A window whose base is unchanged is left alone, so
// unrelated configuration writes do not disturb it.
void PhasedArrayModule::Remap() {
  bool decode = (m_function->Command() & pci::kCommandMemory) != 0;
  uint32_t registers = decode ? m_function->BarAddress(1) : 0;
  uint32_t memory = decode ? m_function->BarAddress(2) : 0;
  if (registers != m_registerBase) {
    if (m_registerBase) {
      m_board.Memory().Unmap(m_registerBase);
      m_board.Memory().Unmap(m_registerBase + kConfigWindowOffset);
    }
    // Cleared first so that a refused mapping leaves 0: the next call then tries again and does
    // not unmap a window that was never placed.
    m_registerBase = 0;
    if (registers &&
        m_board.Memory().MapRegisters(
            registers, kRegisterWindowSize,
            RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadRegisters(o, w); },
                             [this](uint32_t o, unsigned w, uint32_t v) { WriteRegisters(o, w, v); }})) {
      // Lies within the register window's range, so it is mapped after it and has to be unmapped
      // along with it.
      m_board.Memory().MapRegisters(
          registers + kConfigWindowOffset, kConfigWindowSize,
          RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadConfigWindow(o, w); },
                           [this](uint32_t o, unsigned w, uint32_t v) { WriteConfigWindow(o, w, v); }});
      m_registerBase = registers;
    }
  }
  if (memory != m_memoryBase) {
    if (m_memoryBase) m_board.Memory().Unmap(m_memoryBase);
    m_memoryBase = 0;
    if (memory &&
        m_board.Memory().MapRegisters(
            memory, kMemoryWindowSize,
            RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadMemory(o, w); },
                             [this](uint32_t o, unsigned w, uint32_t v) { WriteMemory(o, w, v); }}))
      m_memoryBase = memory;
  }
}

uint32_t PhasedArrayModule::ReadRegisters(uint32_t offset, unsigned width) {
  uint32_t aligned = offset & ~3u;
  uint32_t word = m_registers[aligned / 4];
  // The two identity words are substituted on reading and never stored in m_registers, so
  // RegisterWord does not show them.
  if (aligned == kModuleVersionOffset) word = m_moduleVersion;
  if (aligned == kModuleIdentificationOffset) word = kIdentification;
  return Lane(word, offset, width);
}

void PhasedArrayModule::WriteRegisters(uint32_t offset, unsigned width, uint32_t value) {
  uint32_t aligned = offset & ~3u;
  if (aligned == kModuleVersionOffset || aligned == kModuleIdentificationOffset) return;
  m_registers[aligned / 4] = Merge(m_registers[aligned / 4], offset, width, value);
}

uint32_t PhasedArrayModule::ReadMemory(uint32_t offset, unsigned width) {
  // Starts at zero so that a read narrower than four bytes comes back zero-extended.
  uint32_t value = 0;
  std::memcpy(&value, m_memory.data() + offset, width);
  return value;
}

void PhasedArrayModule::WriteMemory(uint32_t offset, unsigned width, uint32_t value) {
  // The port takes any write within its aligned word, whatever the width, as two entries. Nothing
  // reaches m_memory, so reading the port does not return what was written.
  if ((offset & ~3u) == kGainPort) {
    // Each write carries two entries, low half first.
    m_gainFill.push_back(static_cast<uint16_t>(value & 0x3FF));
    m_gainFill.push_back(static_cast<uint16_t>((value >> 16) & 0x3FF));
    // Entries arrive in pairs, so with 1024 to a table the 512th write completes it and the next
    // write starts a new one.
    if (m_gainFill.size() >= kGainTableEntries) {
      std::array<uint16_t, kGainTableEntries> table{};
      std::memcpy(table.data(), m_gainFill.data(), sizeof table);
      m_gainTables.push_back(table);
      m_gainFill.clear();
    }
    return;
  }
  std::memcpy(m_memory.data() + offset, &value, width);
}

uint32_t PhasedArrayModule::ReadConfigWindow(uint32_t offset, unsigned width) {
  uint32_t aligned = offset & ~3u;
  uint32_t word = aligned == 0x4C ? m_interfaceVersion : m_config[aligned / 4];
  return Lane(word, offset, width);
}

void PhasedArrayModule::WriteConfigWindow(uint32_t offset, unsigned width, uint32_t value) {
  uint32_t aligned = offset & ~3u;
  // Word 0 keeps the configured flag set by the constructor, and 0x4C is answered from
  // m_interfaceVersion; writes to either are dropped.
  if (aligned == 0 || aligned == 0x4C) return;
  m_config[aligned / 4] = Merge(m_config[aligned / 4], offset, width, value);
}

uint32_t PhasedArrayModule::RegisterWord(uint32_t offset) const {
  std::lock_guard guard(m_board.Bus());
  return offset + 4 <= kRegisterWindowSize ? m_registers[offset / 4] : 0;
}

// Returns a copy, which the caller can go on using after the lock is released. Entries of an
// unfinished table are not included.
std::vector<std::array<uint16_t, PhasedArrayModule::kGainTableEntries>> PhasedArrayModule::GainTables() const {
  std::lock_guard guard(m_board.Bus());
  return m_gainTables;
}

namespace {
// Constructed at program start; the name is the one a profile gives in its "module =" line.
ModelRegistration g_registration("PhasedArray16x128", [](LocalBoard& board) {
  return std::make_unique<PhasedArrayModule>(board);
});
}  // namespace

}  // namespace sim
