// The extended (upper) bank of the real-time clock's battery-backed RAM: 128 cells behind the
// index port 0x72 and the data port 0x73. The battery keeps them across power-off, so the cells
// live in a file beside the board profile and survive every restart of the board.
//
// Control "rtc.extended": the 128 cells in hex (reading it, or writing up to 256 hex digits from
// cell 0).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sim {

class LocalBoard;

class RtcExtendedRam {
 public:
  static constexpr uint32_t kIndexPort = 0x72;
  static constexpr uint32_t kCells = 128;

  // Maps the two ports and loads the cells from `file` (all zero when it does not exist yet).
  RtcExtendedRam(LocalBoard& board, std::string file);

  uint8_t Cell(unsigned index) const { return m_cells[index % kCells]; }
  void SetCell(unsigned index, uint8_t value);

 private:
  std::string m_file;
  uint8_t m_index = 0;
  std::array<uint8_t, kCells> m_cells{};
};

}  // namespace sim
