/*
 * Models serial programming as four-byte frames. Exchange stores each byte, lets Answer choose the
 * byte shifted back from what has arrived so far, and after the fourth lets Execute change memory
 * or fuses. Answer decides on the first two bytes whether the frame is refused, and a refused
 * frame never reaches Execute.
 */
#include "Simulator/Mainboard/AvrIsp.h"

#include <algorithm>

namespace sim {

AvrIsp::AvrIsp() : m_flash(kFlashWords, 0xFFFF), m_eeprom(kEepromBytes, 0xFF) {
  std::fill(std::begin(m_page), std::end(m_page), 0xFFFF);
}

void AvrIsp::SetHeldInReset(bool held) {
  if (!held) m_programming = false;
  // Only a change of the line drops a half-sent frame; repeating the same level keeps the
  // position.
  if (held != m_held) m_position = 0;
  m_held = held;
}

uint8_t AvrIsp::Exchange(uint8_t byte) {
  if (!m_held) return 0;
  m_frame[m_position] = byte;
  uint8_t answer = Answer(m_position);
  if (++m_position == 4) {
    m_position = 0;
    if (!m_refused) Execute();
  }
  return answer;
}

uint8_t AvrIsp::Answer(unsigned position) {
  const uint8_t* f = m_frame;
  if (position == 0) {
    m_refused = !m_programming;
    // The page write's fault is decided on its first byte, as the controller's answer is.
    if (m_programming && f[0] == 0x4C && m_refuseAt && m_pageWrites + 1 == m_refuseAt) {
      m_refused = true;
      ++m_pageWrites;
      m_refuseAt = 0;
    }
    return m_refused ? 0 : 0xFF;
  }
  if (position == 1) {
    // Lifts the refusal set at byte 0, so the rest of this frame is answered; Execute then finds
    // nothing to do for it.
    if (!m_programming && f[0] == 0xAC && f[1] == 0x53) {
      m_programming = true;
      m_refused = false;
      return 0xAC;
    }
    return m_refused ? 0 : f[0];
  }
  if (m_refused) return 0;
  if (position == 3) return f[2];
  // Complete from position 2 on, since Exchange stores the byte before it asks for the answer.
  uint16_t address = static_cast<uint16_t>(f[1] << 8 | f[2]);
  switch (f[0]) {
    case 0x20: return static_cast<uint8_t>(m_flash[address]);
    case 0x28: return static_cast<uint8_t>(m_flash[address] >> 8);
    case 0xA0: return m_eeprom[address % kEepromBytes];
    case 0x50: return f[1] == 0x08 ? m_fuses[2] : m_fuses[0];
    case 0x58: return m_fuses[1];
    default: return f[1];
  }
}

void AvrIsp::Execute() {
  const uint8_t* f = m_frame;
  uint16_t address = static_cast<uint16_t>(f[1] << 8 | f[2]);
  switch (f[0]) {
    case 0xAC:
      if (f[1] == 0x80) {
        std::fill(m_flash.begin(), m_flash.end(), 0xFFFF);
        std::fill(m_eeprom.begin(), m_eeprom.end(), 0xFF);
        ++m_erases;
      } else if (f[1] == 0xA0) {
        m_fuses[0] = f[3];
      } else if (f[1] == 0xA8) {
        m_fuses[1] = f[3];
      } else if (f[1] == 0xA4) {
        m_fuses[2] = f[3];
      }
      break;
    case 0x40:
      // Loads the low half of a buffer word and keeps the high half; flash is untouched until the
      // page write.
      m_page[f[2] % kPageWords] = static_cast<uint16_t>((m_page[f[2] % kPageWords] & 0xFF00) | f[3]);
      break;
    case 0x48:
      m_page[f[2] % kPageWords] = static_cast<uint16_t>((m_page[f[2] % kPageWords] & 0x00FF) | f[3] << 8);
      break;
    case 0x4C: {
      ++m_pageWrites;
      bool lost = m_loseAt && m_pageWrites == m_loseAt;
      if (lost) m_loseAt = 0;
      // Rounds down to the page: 0x1285 gives 0x1280. Buffer words that were not loaded are
      // 0xFFFF, and the AND leaves their flash cells as they are.
      uint32_t base = address & ~(kPageWords - 1);
      for (uint32_t i = 0; i < kPageWords && !lost; ++i) m_flash[base + i] &= m_page[i];
      // The buffer is emptied even when the write was lost, so the next page starts from blank
      // words.
      std::fill(std::begin(m_page), std::end(m_page), 0xFFFF);
      break;
    }
    case 0xC0:
      m_eeprom[address % kEepromBytes] = f[3];
      ++m_eepromWrites;
      break;
    default:
      break;
  }
}

}  // namespace sim
