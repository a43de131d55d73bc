/*
 * Models the module as an array of 32-bit register words, a small array of configuration words, a
 * byte array for its memory and an acquisition port. Bus accesses come in through the handlers set
 * by the constructor, and the register pair tries the configuration window before the register
 * window. Read-only words are protected on the write path alone, so the constructor can seed them
 * directly. The test accessors read the same arrays under the bus lock, which the handlers do not
 * take themselves.
 */
#include "Simulator/Modules/ConventionalUtModule.h"

#include <mutex>

#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/MemoryWindow.h"
#include "Simulator/Bus/RegisterLanes.h"
#include "Simulator/Modules/ModuleSlot.h"

namespace sim {

namespace {

// Each curve memory spans 512 words, or 2048 bytes: the first runs from 0x100000 to 0x1007FF and
// holds 1024 entries.
bool InCurveMemory(uint32_t aligned) {
  for (uint32_t base : ConventionalUtModule::kCurveMemories)
    if (aligned >= base && aligned < base + 512 * 4) return true;
  return false;
}

}  // namespace

ConventionalUtModule::ConventionalUtModule(LocalBoard& board, BarFunction& moduleInterface)
    : m_board(board),
      m_registers(kRegisterWindowSize / 4),
      m_memory(kMemoryWindowSize),
      m_acquisition(kAcquisitionDesign, board.Profile().Get("mainboard.fpgas", "placed") != "absent") {
  // Only the low byte is kept, so a profile value of 300 would show as 44.
  uint32_t revision = board.Profile().Number("module.revision", 10, kDefaultRevision) & 0xFF;
  m_selfTest[0] = board.Profile().Number("module.selftest_word0", 16, kSelfTestWord0);
  m_selfTest[1] = board.Profile().Number("module.selftest_word1", 16, kSelfTestWord1);
  for (uint32_t block : kSubUnitBlocks) {
    // The array is indexed by word, hence the division: the block at 0x2000 starts at index 0x800,
    // and its revision sits at 0x801.
    m_registers[block / 4] = kIdentification;
    m_registers[block / 4 + 1] = revision;
  }
  // The version is read in the register window too; both places give the one word.
  m_registers[kVersionRegister / 4] = m_selfTest[0];
  moduleInterface.SetHandlers(
      0, RegisterHandlers{{}, [this](uint32_t, unsigned w, uint32_t v) { m_acquisition.WriteData(v, w); }});
  moduleInterface.SetHandlers(
      1, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadRegisters(o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteRegisters(o, w, v); }});
  moduleInterface.SetHandlers(
      2, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadMemory(o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteMemory(o, w, v); }});
}

ConventionalUtModule::~ConventionalUtModule() = default;

// Expects an offset with its low two bits cleared; WriteRegisters does this, so a byte write at
// 0x2021 is still recognised as touching the version word.
bool ConventionalUtModule::ReadOnly(uint32_t aligned) const {
  // The identification word and the revision byte of each sub-unit.
  for (uint32_t block : kSubUnitBlocks)
    if (aligned == block || aligned == block + 4) return true;
  return aligned == kVersionRegister;
}

uint32_t ConventionalUtModule::ReadRegisters(uint32_t offset, unsigned width) {
  uint32_t aligned = offset & ~3u;
  if (offset >= kConfigWindowOffset && offset < kConfigWindowOffset + kConfigWindowSize) {
    uint32_t config = aligned - kConfigWindowOffset;
    // These four words are answered from their own sources; their places in m_config are never
    // written and stay zero.
    if (config == 0x4C) return Lane(m_selfTest[0], offset, width);
    if (config == 0x50) return Lane(m_selfTest[1], offset, width);
    if (config == 0) return Lane(m_acquisition.Status(), offset, width);
    if (config == 4) return Lane(m_acquisition.Control(), offset, width);
    return Lane(m_config[config / 4], offset, width);
  }
  // Covers the gap between the two windows as well as everything above the configuration window.
  if (offset >= kRegisterWindowSize) return AllOnes(width);
  return Lane(m_registers[aligned / 4], offset, width);
}

void ConventionalUtModule::WriteRegisters(uint32_t offset, unsigned width, uint32_t value) {
  uint32_t aligned = offset & ~3u;
  if (offset >= kConfigWindowOffset && offset < kConfigWindowOffset + kConfigWindowSize) {
    uint32_t config = aligned - kConfigWindowOffset;
    if (config == 4) {
      m_acquisition.WriteControl(Merge(m_acquisition.Control(), offset, width, value));
    } else if (config != 0 && config != 0x4C && config != 0x50) {
      m_config[config / 4] = Merge(m_config[config / 4], offset, width, value);
    }
    return;
  }
  // The range test comes first and keeps the index below within the array.
  if (offset >= kRegisterWindowSize || ReadOnly(aligned)) return;
  uint32_t word = Merge(m_registers[aligned / 4], offset, width, value);
  // Curve entries are 13 bits wide; the upper bits of each half do not exist.
  if (InCurveMemory(aligned)) word &= kCurveEntryMask | (kCurveEntryMask << 16);
  // Since curve words are masked before they are stored, neither ReadRegisters nor CurveEntry has
  // to mask: writing 0xFFFFFFFF leaves 0x1FFF1FFF.
  m_registers[aligned / 4] = word;
}

uint32_t ConventionalUtModule::ReadMemory(uint32_t offset, unsigned width) { return ReadWindow(m_memory, offset, width); }

void ConventionalUtModule::WriteMemory(uint32_t offset, unsigned width, uint32_t value) { WriteWindow(m_memory, offset, width, value); }

// Rounds down to the word that holds the offset. Just past the window, at 0x280000, it gives 0,
// where a bus read gives all ones.
uint32_t ConventionalUtModule::RegisterWord(uint32_t offset) const {
  std::lock_guard guard(m_board.Bus());
  return offset + 4 <= kRegisterWindowSize ? m_registers[offset / 4] : 0;
}

// Sub-unit 1, context 2, word 3 is read at 0x8000 + 0x100 + 0xC = 0x810C. Only the low bit of the
// sub-unit counts; context and word are not checked, so callers keep them below 16 and 32.
uint32_t ConventionalUtModule::ContextWord(unsigned subUnit, unsigned context, unsigned word) const {
  return RegisterWord(kContextBlocks[subUnit & 1] + kContextBlockSize * context + 4 * word);
}

// The block table is indexed by sub-unit, and sub-unit 0 has the higher address: its word 8 is the
// version at 0x2020.
uint32_t ConventionalUtModule::SubUnitWord(unsigned subUnit, unsigned word) const {
  return RegisterWord(kSubUnitBlocks[subUnit & 1] + 4 * word);
}

// Even entries lie in the low half of a word and odd ones in the high half: index 5 is the upper
// 16 bits of word 2.
uint16_t ConventionalUtModule::CurveEntry(unsigned subUnit, unsigned index) const {
  uint32_t word = RegisterWord(kCurveMemories[subUnit & 1] + 4 * (index / 2));
  return static_cast<uint16_t>(index & 1 ? word >> 16 : word & 0xFFFF);
}

// Reads the configuration array, which RegisterWord cannot reach.
uint32_t ConventionalUtModule::BoardControl() const {
  std::lock_guard guard(m_board.Bus());
  return m_config[kBoardControl / 4];
}

bool ConventionalUtModule::AcquisitionConfigured() const {
  std::lock_guard guard(m_board.Bus());
  return m_acquisition.Configured();
}

namespace {
ModelRegistration g_registration("ConventionalUt", MakeInModuleSlot<ConventionalUtModule>);
}  // namespace

}  // namespace sim
