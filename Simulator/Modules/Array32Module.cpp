/*
 * Serves the module's three bus windows from two byte arrays, m_bar1 and m_bar2, and an
 * acquisition port that keeps its configuration state apart from them. The constructor seeds the
 * fields the hardware drives and gives the interface handlers that capture this; bus accesses then
 * arrive at ReadRegisters, WriteRegisters and the memory pair. Those handlers take no lock
 * themselves, whereas the public accessors that look at changing state lock the board's bus first.
 */
#include "Simulator/Modules/Array32Module.h"

#include <cstring>
#include <mutex>

#include "Platform/Devices/Board.h"
#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/MemoryWindow.h"
#include "Simulator/Bus/RegisterLanes.h"
#include "Simulator/Modules/ModuleSlot.h"

namespace sim {

namespace {

constexpr uint32_t kGeneralTiming = Array32Module::kGeneralRegisters + 0x10;
constexpr uint32_t kGeneralPresence = Array32Module::kGeneralRegisters + 0x1C;
constexpr uint32_t kGeneralVersion = Array32Module::kGeneralRegisters + 0x20;
// Bits of the two general registers that the hardware drives itself.
constexpr uint32_t kTimingFixed = 0xFFu << 12;
// Bits 4 to 30, which leaves bits 0 to 3 and bit 31 of the presence word writable from the bus.
constexpr uint32_t kPresenceFixed = 0x7FFFFFF0u;

// Copies through memcpy because Word may pass an offset that is not a multiple of 4. There is no
// bounds check here, so callers test the range first.
uint32_t Load32(const std::vector<uint8_t>& bytes, uint32_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

void Store32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}

}  // namespace

Array32Module::Array32Module(LocalBoard& board, BarFunction& moduleInterface)
    : m_board(board),
      m_acquisition(kAcquisitionDesign, board.Profile().Get("mainboard.fpgas", "placed") != "absent"),
      m_bar1(kDecodedSize),
      m_bar2(kMemoryWindowSize) {
  std::string banks = board.Profile().Get("module.banks", "2");
  // Only a single digit from 1 to 4 is taken; a value such as "5" or "02" leaves the default of 2
  // banks.
  if (banks.size() == 1 && banks[0] >= '1' && banks[0] <= '4') m_banks = static_cast<unsigned>(banks[0] - '0');
  m_fpgaVersion = board.Profile().Number("module.fpga_version", 16, kFpgaVersion);
  m_bankVersion = board.Profile().Number("module.bank_version", 16, kBankVersion);
  uint32_t presence = 0;
  // Bank 0 has no presence bit; banks 1 to 3 use bits 4 to 6. With two banks and the time terms
  // added below, the word becomes 0x18502810.
  for (unsigned b = 1; b < m_banks; ++b) presence |= 1u << (3 + b);
  presence |= kBankTerm << 10 | kSequenceTerm << 17 | kTriggerTerm << 26;
  Store32(m_bar1, kGeneralPresence, presence);
  Store32(m_bar1, kGeneralTiming, kReceiverTerm << 12);
  // The read handler is left empty and the write offset is ignored, so a stream may go to one
  // address or step through the window.
  moduleInterface.SetHandlers(
      0, RegisterHandlers{{}, [this](uint32_t, unsigned w, uint32_t v) { m_acquisition.WriteData(v, w); }});
  moduleInterface.SetHandlers(
      1, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadRegisters(o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteRegisters(o, w, v); }});
  moduleInterface.SetHandlers(
      2, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadMemory(o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteMemory(o, w, v); }});
}

Array32Module::~Array32Module() = default;

// Below 0x800000 the offset is divided into 2 MB bank blocks: with two banks, 0x400000 gives block
// 2 and is refused. From there up to the decoded size every offset counts.
bool Array32Module::Decodes(uint32_t offset) const {
  if (offset >= kDecodedSize) return false;
  if (offset < 4 * kBankStride) return offset / kBankStride < m_banks;
  return true;
}

uint32_t Array32Module::ReadRegisters(uint32_t offset, unsigned width) {
  // Decodes has already refused offsets beyond the end, so the sum cannot wrap; it catches an
  // access that starts inside and runs out.
  if (!Decodes(offset) || offset + width > kDecodedSize) return AllOnes(width);
  uint32_t aligned = offset & ~3u;
  if (aligned == kConfigStatus) return Lane(m_acquisition.Status(), offset, width);
  if (aligned == kConfigControl) return Lane(m_acquisition.Control(), offset, width);
  uint32_t word = Load32(m_bar1, aligned);
  if (aligned == kGeneralVersion) word = m_fpgaVersion;
  if (aligned == 0x04) word = m_bankVersion;
  return Lane(word, offset, width);
}

void Array32Module::WriteRegisters(uint32_t offset, unsigned width, uint32_t value) {
  if (!Decodes(offset) || offset + width > kDecodedSize) return;
  uint32_t aligned = offset & ~3u;
  if (aligned == kGeneralVersion || aligned == 0x04 || aligned == kConfigStatus) return;
  if (aligned == kConfigControl) {
    // Merging with the current control word lets a narrow write leave the other bytes alone, so
    // touching an upper byte does not look like a new rising edge of bit 0.
    m_acquisition.WriteControl(Merge(m_acquisition.Control(), offset, width, value));
    return;
  }
  uint32_t old = Load32(m_bar1, aligned);
  uint32_t word = Merge(old, offset, width, value);
  // The hardware's bits are carried over from the old word, which keeps the values the constructor
  // stored.
  if (aligned == kGeneralTiming) word = (word & ~kTimingFixed) | (old & kTimingFixed);
  if (aligned == kGeneralPresence) word = (word & ~kPresenceFixed) | (old & kPresenceFixed);
  // Compared with the old word before the store: writing 1 twice counts once, and bit 0 must go
  // back to 0 before another reset counts.
  if (aligned == kResetRegister && (word & 1) && !(old & 1)) ++m_resets;
  Store32(m_bar1, aligned, word);
}

uint32_t Array32Module::ReadMemory(uint32_t offset, unsigned width) { return ReadWindow(m_bar2, offset, width); }

void Array32Module::WriteMemory(uint32_t offset, unsigned width, uint32_t value) { WriteWindow(m_bar2, offset, width, value); }

uint32_t Array32Module::Word(uint32_t offset) const {
  std::lock_guard guard(m_board.Bus());
  if (!Decodes(offset) || offset + 4 > kDecodedSize) return 0xFFFFFFFF;
  if (offset == kGeneralVersion) return m_fpgaVersion;
  if (offset == 0x04) return m_bankVersion;
  return Load32(m_bar1, offset);
}

// Returns raw storage, without the version words that Word substitutes. Comparing size with the
// space left avoids a sum that could wrap; a range that does not fit gives an empty vector.
std::vector<uint8_t> Array32Module::Bytes(uint32_t offset, uint32_t size) const {
  std::lock_guard guard(m_board.Bus());
  if (offset > kDecodedSize || size > kDecodedSize - offset) return {};
  return std::vector<uint8_t>(m_bar1.begin() + offset, m_bar1.begin() + offset + size);
}

// Writes storage directly, past the fixed-bit masks and the reset count of WriteRegisters. A block
// that does not fit is dropped whole.
void Array32Module::SetBytes(uint32_t offset, const std::vector<uint8_t>& bytes) {
  std::lock_guard guard(m_board.Bus());
  if (offset > kDecodedSize || bytes.size() > kDecodedSize - offset) return;
  std::memcpy(m_bar1.data() + offset, bytes.data(), bytes.size());
}

unsigned Array32Module::ResetPulses() const {
  std::lock_guard guard(m_board.Bus());
  return m_resets;
}

bool Array32Module::AcquisitionConfigured() const {
  std::lock_guard guard(m_board.Bus());
  return m_acquisition.Configured();
}

namespace {
ModelRegistration g_registration("PhasedArray32", MakeInModuleSlot<Array32Module>);
}  // namespace

}  // namespace sim
