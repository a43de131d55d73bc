#include "System/Boardservices/HexImage.h"

#include <cstring>

namespace hexfile {
namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  Reader(const char* text, size_t size) : m_text(text), m_size(size) {}
  bool AtEnd() const { return m_position >= m_size; }
  char Next() { return m_text[m_position++]; }
  // One byte of two digits, added to the running record sum.
  int Byte(uint8_t& value, uint8_t& sum) {
    if (m_size - m_position < 2) return eBadContent;
    int high = Digit(m_text[m_position]);
    int low = Digit(m_text[m_position + 1]);
    m_position += 2;
    if (high < 0 || low < 0) return eBadContent;
    value = static_cast<uint8_t>(high << 4 | low);
    sum = static_cast<uint8_t>(sum + value);
    return eOk;
  }

 private:
  const char* m_text;
  size_t m_size;
  size_t m_position = 0;
};

}  // namespace

int ParseImage(const char* text, size_t size, uint8_t* buffer, uint32_t capacity, uint16_t* start,
               uint32_t* length) {
  if (!text) size = 0;
  if (capacity > kMaxImage) capacity = kMaxImage;
  Reader reader(text, size);
  uint32_t stored = 0;
  bool first = true;
  *start = 0;
  *length = 0;
  for (;;) {
    if (reader.AtEnd()) return eTooLarge;
    char c = reader.Next();
    if (c == '\r' || c == '\n') continue;
    if (c != ':') return eBadContent;
    uint8_t sum = 0;
    uint8_t count = 0, high = 0, low = 0, type = 0, checksum = 0;
    int result = eOk;
    if ((result = reader.Byte(count, sum)) || (result = reader.Byte(high, sum)) ||
        (result = reader.Byte(low, sum)) || (result = reader.Byte(type, sum))) {
      return result;
    }
    if (first) *start = static_cast<uint16_t>(high << 8 | low);
    first = false;
    for (unsigned i = 0; i < count; ++i) {
      uint8_t value = 0;
      if ((result = reader.Byte(value, sum))) return result;
      if (stored >= capacity) return eTooLarge;
      buffer[stored++] = value;
    }
    if ((result = reader.Byte(checksum, sum))) return result;
    if (sum != 0) return eBadContent;
    if (count == 0) break;
  }
  if (stored % 2) {
    if (stored >= capacity) return eTooLarge;
    buffer[stored++] = 0xFF;
  }
  *length = stored;
  return eOk;
}

std::string FormatRecord(uint16_t address, const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string line = ":";
  uint8_t sum = 0;
  auto put = [&](uint8_t value) {
    line += kDigits[value >> 4];
    line += kDigits[value & 15];
    sum = static_cast<uint8_t>(sum + value);
  };
  count &= 0xFF;
  put(static_cast<uint8_t>(count));
  put(static_cast<uint8_t>(address >> 8));
  put(static_cast<uint8_t>(address));
  put(0);
  for (size_t i = 0; i < count; ++i) put(bytes[i]);
  uint8_t checksum = static_cast<uint8_t>(0x100 - sum);
  line += kDigits[checksum >> 4];
  line += kDigits[checksum & 15];
  line += '\n';
  return line;
}

bool LayCells(uint16_t start, const uint8_t* data, uint32_t length, uint8_t* cells, uint32_t cellCount) {
  if (start > cellCount || length > cellCount - start) return false;
  std::memset(cells, 0xFF, cellCount);
  if (length) std::memcpy(cells + start, data, length);
  return true;
}

}  // namespace hexfile
