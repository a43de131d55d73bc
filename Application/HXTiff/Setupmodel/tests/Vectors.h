// Files of the setup/data format built by hand, byte by byte, for the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vectors {

class Bytes {
 public:
  Bytes& U16(uint16_t value) {
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
  }
  Bytes& U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
  }
  Bytes& F64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // UTF-16 text with its terminating zero.
  Bytes& Text(std::u16string_view text) {
    for (char16_t c : text) U16(c);
    return U16(0);
  }
  Bytes& Raw(std::string_view bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes& Header(uint32_t version, uint32_t items, uint32_t offset, uint32_t length,
                std::u16string_view id = u"TSVR") {
    U32(0x11223344).U32(0x44525553).U32(version).U32(0).U32(items).U32(offset).U32(length).U32(4);
    for (size_t i = 0; i < 4; ++i) U16(i < id.size() ? id[i] : 0);
    return *this;
  }
  // One 16-byte item; pNode is always 0 on disk.
  Bytes& Item(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    return U16(tag).U16(type).U32(count).U32(value).U32(0);
  }
  size_t size() const { return m_bytes.size(); }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  std::string str() const { return std::string(m_bytes.begin(), m_bytes.end()); }
  // Overwrites a 32-bit field, for layouts that lie about themselves.
  Bytes& Patch32(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return *this;
  }

 private:
  std::vector<uint8_t> m_bytes;
};

constexpr uint16_t kName = 0x3EB0;               // hxt_GROUP_NAME
constexpr uint16_t kMaterialGroup = 15820;       // Material_GROUP
constexpr uint16_t kMaterialSpeed = 16076;       // Material_UT_LSPEED
constexpr uint32_t kVersion = 0x01080004;

// The file of one group `name` (tag `groupTag`) holding only a block and the size item that
// claims `size` bytes for it: header, section name at 40, group name at 76, the block, the group's
// three items, the section's two.
inline Bytes SizedBlockFile(std::u16string_view name, uint16_t groupTag, uint16_t blockTag, uint16_t sizeTag,
                            std::string_view block, uint32_t size) {
  const auto nameBytes = static_cast<uint32_t>(2 * (name.size() + 1));
  const uint32_t blockAt = 76 + nameBytes;
  const auto tableAt = static_cast<uint32_t>(blockAt + block.size());
  const uint32_t sectionAt = tableAt + 3 * 16;
  Bytes b;
  b.Header(kVersion, 2, sectionAt, sectionAt + 32);
  b.Text(u"FileContent_GROUP").Text(name);
  b.Raw(block);
  b.Item(kName, 1, nameBytes, 76).Item(blockTag, 13, 1, blockAt).Item(sizeTag, 7, 1, size);
  b.Item(kName, 1, 36, 40).Item(groupTag, 0, 3, tableAt);
  return b;
}

// The file of one group "Material_GROUP" holding one double, 178 bytes:
// header 0-39, section name 40-75, group name 76-105, the double 106-113, the group's table
// 114-145, the section's table 146-177.
inline Bytes WorkedExample(double speed) {
  Bytes b;
  b.Header(kVersion, 2, 146, 178);
  b.Text(u"FileContent_GROUP");
  b.Text(u"Material_GROUP");
  b.F64(speed);
  b.Item(kName, 1, 30, 76).Item(kMaterialSpeed, 11, 1, 106);
  b.Item(kName, 1, 36, 40).Item(kMaterialGroup, 0, 2, 114);
  return b;
}

// A section without groups: header, the section's name, its one-item table at 76. 92 bytes.
inline Bytes MinimalFile() {
  Bytes b;
  b.Header(kVersion, 1, 76, 92);
  b.Text(u"FileContent_GROUP");
  b.Item(kName, 1, 36, 40);
  return b;
}

}  // namespace vectors
