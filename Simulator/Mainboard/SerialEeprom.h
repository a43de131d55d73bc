// A serial EEPROM of 8 KiB on an I2C bus, addressed with two address bytes (high byte first):
// sequential reads from the address counter (wrapping at the end), page writes of up to 32 bytes
// that wrap inside their page and are committed by the stop condition, then a write cycle of
// 5 ms on the kernel clock during which the memory answers no address. Committed contents go to
// a file (replaced whole, never half-written) when the memory has one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class SerialEeprom {
 public:
  static constexpr uint32_t kSize = 8192;
  static constexpr uint32_t kPageSize = 32;
  static constexpr uint64_t kWriteCycleMilliseconds = 5;

  // `file` empty: the contents live in memory only.
  SerialEeprom(std::vector<uint8_t> contents, std::string file);

  // The bus side. Begin answers whether the memory acknowledges its address; WriteByte whether
  // it acknowledges the byte; ReadByte gives the byte at the counter and moves it on.
  bool Begin(bool read);
  bool WriteByte(uint8_t value);
  uint8_t ReadByte();
  // The stop condition: a write with data starts the write cycle.
  void Stop();

  // The whole contents, for the control side and tests.
  const std::array<uint8_t, kSize>& Contents() const { return m_bytes; }
  void SetContents(const std::vector<uint8_t>& contents);
  uint32_t AddressCounter() const { return m_address; }

 private:
  bool Busy() const;
  void Save() const;

  std::array<uint8_t, kSize> m_bytes{};
  std::string m_file;
  uint32_t m_address = 0;
  // Write transaction: address bytes received so far, then the page being filled.
  unsigned m_addressBytes = 0;
  bool m_writing = false;
  std::vector<std::pair<uint32_t, uint8_t>> m_pending;
  uint64_t m_busyUntil = 0;
};

}  // namespace sim
