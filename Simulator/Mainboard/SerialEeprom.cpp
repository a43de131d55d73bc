/*
 * Transactions run Begin, then WriteByte or ReadByte, then Stop. Written bytes pass through
 * m_pending and reach m_bytes only in Stop, which also sets the time until which Begin refuses.
 * The address counter is shared by both directions and outlives a transaction, so a write that
 * carries just an address positions the next read.
 */
#include "Simulator/Mainboard/SerialEeprom.h"

#include "Platform/Kernel/Clock.h"
#include "Simulator/Bus/PersistentFile.h"

namespace sim {

SerialEeprom::SerialEeprom(std::vector<uint8_t> contents, std::string file)
    : m_file(std::move(file)) {
  SetContents(contents);
}

void SerialEeprom::SetContents(const std::vector<uint8_t>& contents) {
  m_bytes.fill(0xFF);
  for (size_t i = 0; i < contents.size() && i < kSize; ++i) m_bytes[i] = contents[i];
  Save();
}

bool SerialEeprom::Busy() const { return platform::KernelMilliseconds() < m_busyUntil; }

bool SerialEeprom::Begin(bool read) {
  if (Busy()) return false;
  m_writing = !read;
  if (!read) {
    m_addressBytes = 0;
    m_pending.clear();
  }
  return true;
}

bool SerialEeprom::WriteByte(uint8_t value) {
  if (!m_writing) return false;
  if (m_addressBytes == 0) {
    // The mask drops address bits above 8 KiB: a high byte of 0x25 gives 0x0500.
    m_address = (static_cast<uint32_t>(value) << 8) & (kSize - 1);
    ++m_addressBytes;
    return true;
  }
  if (m_addressBytes == 1) {
    m_address = (m_address & 0xFF00) | value;
    ++m_addressBytes;
    return true;
  }
  // Page writes wrap inside their page; a byte written twice keeps the last value.
  m_pending.emplace_back(m_address, value);
  uint32_t page = m_address & ~(kPageSize - 1);
  // Only the low five bits advance: after 0x3F comes 0x20, not 0x40.
  m_address = page | ((m_address + 1) & (kPageSize - 1));
  return true;
}

uint8_t SerialEeprom::ReadByte() {
  uint8_t value = m_bytes[m_address];
  m_address = (m_address + 1) & (kSize - 1);
  return value;
}

void SerialEeprom::Stop() {
  // An address without data starts no write cycle, so a read may follow at once.
  if (m_writing && !m_pending.empty()) {
    for (const auto& [address, value] : m_pending) m_bytes[address] = value;
    m_pending.clear();
    m_busyUntil = platform::KernelMilliseconds() + kWriteCycleMilliseconds;
    Save();
  }
  m_writing = false;
  m_addressBytes = 0;
}

void SerialEeprom::Save() const {
  if (!m_file.empty()) ReplaceFile(m_file, m_bytes.data(), kSize);
}

}  // namespace sim
