// The in-circuit programming side of the keyboard microcontroller: 64K words of program memory
// written in pages of 128 words, a 4096-byte EEPROM and three fuse bytes, reached with the
// four-byte serial programming instructions while the controller is held in reset.
//
// Answers, byte by byte, of an instruction b0 b1 b2 b3 that the controller takes: 0xFF, b0,
// the byte read (reads) or b1, b2. Out of programming mode only programming enable (0xAC 0x53)
// is heard; every other byte, and every byte while the controller runs, is answered with 0.
// Flash cells are programmed as flash is: a page write can only clear bits, so a page that was
// not erased keeps its old ones.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

class AvrIsp {
 public:
  static constexpr uint32_t kFlashWords = 65536;
  static constexpr uint32_t kPageWords = 128;
  static constexpr uint32_t kEepromBytes = 4096;

  AvrIsp();

  // The reset line: releasing it leaves programming mode and restarts the controller's program.
  void SetHeldInReset(bool held);
  // One byte on the serial lines; gives the byte the controller shifts back.
  uint8_t Exchange(uint8_t byte);

  // The control side.
  bool ProgrammingMode() const { return m_programming; }
  uint16_t FlashWord(uint32_t address) const { return m_flash[address % kFlashWords]; }
  uint8_t Eeprom(uint32_t address) const { return m_eeprom[address % kEepromBytes]; }
  void SetEeprom(uint32_t address, uint8_t value) { m_eeprom[address % kEepromBytes] = value; }
  uint8_t Fuse(unsigned which) const { return m_fuses[which % 3]; }  // 0 low, 1 high, 2 extended
  unsigned ChipErases() const { return m_erases; }
  unsigned PageWrites() const { return m_pageWrites; }
  unsigned EepromWrites() const { return m_eepromWrites; }
  // Faults of the n-th page write from now (1 the next one): refused (answered with 0s, nothing
  // written) or taken but lost (answered as usual, nothing written).
  void RefusePageWrite(unsigned n) { m_refuseAt = n ? m_pageWrites + n : 0; }
  void LosePageWrite(unsigned n) { m_loseAt = n ? m_pageWrites + n : 0; }

 private:
  uint8_t Answer(unsigned position);
  void Execute();

  std::vector<uint16_t> m_flash;
  std::vector<uint8_t> m_eeprom;
  uint16_t m_page[kPageWords];
  uint8_t m_fuses[3] = {0xFF, 0xD9, 0xFF};
  bool m_held = false;
  bool m_programming = false;
  uint8_t m_frame[4] = {};
  unsigned m_position = 0;
  bool m_refused = false;  // the instruction in progress is not taken
  unsigned m_erases = 0;
  unsigned m_pageWrites = 0;
  unsigned m_eepromWrites = 0;
  unsigned m_refuseAt = 0;
  unsigned m_loseAt = 0;
};

}  // namespace sim
