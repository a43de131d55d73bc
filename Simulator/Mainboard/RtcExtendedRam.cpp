/*
 * Serves an index/data port pair over an array of cells that is mirrored in a file. The
 * constructor loads the file, then registers port handlers and a text control, and writes from
 * both go through SetCell, which saves each change at once.
 */
#include "Simulator/Mainboard/RtcExtendedRam.h"

#include <algorithm>
#include <vector>

#include "Simulator/Bus/HexText.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/PersistentFile.h"

namespace sim {

RtcExtendedRam::RtcExtendedRam(LocalBoard& board, std::string file) : m_file(std::move(file)) {
  std::vector<uint8_t> saved = ReadWholeFile(m_file);
  // A short or empty file leaves the remaining cells at zero; bytes past 128 are ignored.
  std::copy_n(saved.begin(), std::min<size_t>(saved.size(), kCells), m_cells.begin());
  // The handlers capture this, so the object must stay in place while the board can call them.
  board.Ports().Map(kIndexPort, 2,
                    RegisterHandlers{[this](uint32_t offset, unsigned width) -> uint32_t {
                                       if (width != 1) return AllOnes(width);
                                       // The index reads back with all eight bits, but the data
                                       // port wraps it: 0x85 reaches cell 5.
                                       return offset == 0 ? m_index : m_cells[m_index % kCells];
                                     },
                                     [this](uint32_t offset, unsigned width, uint32_t value) {
                                       if (width != 1) return;
                                       if (offset == 0) {
                                         m_index = static_cast<uint8_t>(value);
                                       } else {
                                         SetCell(m_index, static_cast<uint8_t>(value));
                                       }
                                     }});
  board.Controls().Register(
      "rtc.extended", "the 128 battery-backed cells of the clock's extended bank, in hex",
      [this](std::string_view value, std::string* error) {
        std::vector<uint8_t> bytes;
        if (!ParseHexBytes(value, bytes) || bytes.size() > kCells) {
          if (error) *error = "rtc.extended takes up to 256 hex digits";
          return false;
        }
        // Reached only after the whole text has parsed, so a rejected value changes nothing; a
        // short one leaves later cells alone.
        for (size_t i = 0; i < bytes.size(); ++i) SetCell(static_cast<unsigned>(i), bytes[i]);
        return true;
      },
      [this] { return HexBytes(m_cells.data(), m_cells.size()); });
}

void RtcExtendedRam::SetCell(unsigned index, uint8_t value) {
  index %= kCells;
  // Rewriting the same value costs no file write.
  if (m_cells[index] == value) return;
  m_cells[index] = value;
  ReplaceFile(m_file, m_cells.data(), m_cells.size());
}

}  // namespace sim
