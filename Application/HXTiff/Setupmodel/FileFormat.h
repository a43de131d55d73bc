// The bytes of a setup or data file: one section at offset 0 made of a 40-byte header, group
// tables of 16-byte item records and the values and data blocks they point at. Plain C++,
// apart from COM, so that the layout can be tested and fuzzed on its own. Every multi-byte
// field is little-endian and every record is written field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hxtiff {

inline constexpr uint32_t kByteOrder = 0x11223344;
inline constexpr uint32_t kFileType = 0x44525553;  // "SURD" on disk
inline constexpr uint32_t kHeaderSize = 40;
inline constexpr uint32_t kItemSize = 16;
inline constexpr uint32_t kProprietaryIdLength = 4;
inline constexpr char16_t kProprietaryId[4] = {u'T', u'S', u'V', u'R'};
// Below this version the proprietary id was not written and is not checked.
inline constexpr uint32_t kFirstVersionWithId = 3;
inline constexpr uint32_t kCurrentVersion = 0x01080004;

// Values of this many bytes or fewer sit in the item itself; larger ones lie out of line.
inline constexpr uint32_t kInlineBytes = 4;
// Item types with this bit set are invisible to look-ups by tag.
inline constexpr uint16_t kMarkerBit = 0x1000;
// The first item of every table: the group's name, counted in bytes.
inline constexpr uint16_t kGroupNameTag = 0x3EB0;

// Item types; see ElementSize for the size of one element of each.
inline constexpr uint16_t kTypeGroup = 0;
inline constexpr uint16_t kTypeString = 1;
inline constexpr uint16_t kTypeChar = 2;
inline constexpr uint16_t kTypeDouble = 11;
inline constexpr uint16_t kTypeUnicode = 12;
inline constexpr uint16_t kTypeBinary = 13;
// A type no writer of the system produces, read like a double when it is large.
inline constexpr uint16_t kTypeEightByteLegacy = 0x80B;

// Size in bytes of one element of an item type (from the type's low 16 bits); 0 for a group,
// for the marker and for any unknown type.
// Inline, as the next: asked for every value read.
inline uint32_t ElementSize(uint32_t type) {
  constexpr uint8_t kSizes[] = {0, 2, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 1, 1};
  const uint32_t low = type & 0xFFFF;
  return low < sizeof kSizes ? kSizes[low] : 0;
}
// A type whose elements are scalars of a fixed size (char up to double).
inline bool IsScalarType(uint16_t type) { return type >= kTypeChar && type <= kTypeDouble; }

// The byte size of a value, in 64 bits so that no count can wrap it.
constexpr uint64_t ByteSize(uint64_t elementSize, uint64_t count) { return elementSize * count; }
constexpr bool IsInline(uint64_t byteSize) { return byteSize <= kInlineBytes; }
// The count field of a group's name item: its size in bytes with the terminating zero.
constexpr uint64_t GroupNameCount(uint64_t characters) { return 2 * (characters + 1); }

struct ItemRecord {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  uint32_t value = 0;
  bool operator==(const ItemRecord&) const = default;
};

struct FileHeader {
  uint32_t byteOrder = 0;
  uint32_t fileType = 0;
  uint32_t version = 0;
  uint32_t options = 0;
  uint32_t contentsItems = 0;
  uint32_t contentsOffset = 0;
  uint32_t length = 0;
  uint32_t idLength = 0;
  char16_t id[4] = {};
  bool operator==(const FileHeader&) const = default;
};

// The header a new section starts with: byte order, type, version, id; no table yet.
FileHeader NewHeader(uint32_t version);
void EncodeHeader(const FileHeader& header, uint8_t (&bytes)[kHeaderSize]);
FileHeader DecodeHeader(const uint8_t* bytes);
// Byte order, file type and, from version 3 on, the proprietary id.
bool IsOwnHeader(const FileHeader& header);

// Little-endian fields as the file holds them.
inline uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
inline uint32_t Get32(const uint8_t* at) {
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

// An item record as it is stored: pNode is written as 0.
void EncodeItem(const ItemRecord& item, uint8_t* bytes);
// Inline: a table's items are decoded by the hundred thousand when a large file is opened.
inline ItemRecord DecodeItem(const uint8_t* bytes) {
  ItemRecord item;
  item.tag = Get16(bytes);
  item.type = Get16(bytes + 2);
  item.count = Get32(bytes + 4);
  item.value = Get32(bytes + 8);
  return item;
}

// The first bytes of a 32-bit field as they lie on disk, for values kept inside an item.
[[gnu::always_inline]] inline void StoreInline(uint32_t& field, const void* value, size_t size) {
  uint8_t bytes[kInlineBytes] = {};
  if (size) std::memcpy(bytes, value, size < kInlineBytes ? size : kInlineBytes);
  field = Get32(bytes);
}
// Inline: every scalar of a setup read from a file comes through here.
inline void LoadInline(uint32_t field, void* value, size_t size) {
  const uint8_t bytes[kInlineBytes] = {static_cast<uint8_t>(field), static_cast<uint8_t>(field >> 8),
                                       static_cast<uint8_t>(field >> 16), static_cast<uint8_t>(field >> 24)};
  if (size) std::memcpy(value, bytes, size < kInlineBytes ? size : kInlineBytes);
}

// Reads bytes of a file at absolute offsets; false when they cannot be read.
class ByteSource {
 public:
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
  virtual uint64_t Size() const = 0;
  // The `size` bytes at `offset` where the source already holds them in memory, valid as long as
  // the source lives; null when they must be read (or lie outside it).
  virtual const uint8_t* Held(uint64_t /*offset*/, size_t /*size*/) const { return nullptr; }

 protected:
  ~ByteSource() = default;
};

// The tree of tables of a file, as loading found it. tables[0] is the section's own table.
struct LoadedTable {
  std::vector<ItemRecord> items;
  // For each item: 1 + the index of its child's table, or 0 when it has none.
  std::vector<uint32_t> children;
};
struct LoadedTree {
  FileHeader header;
  std::vector<LoadedTable> tables;
};

enum class LoadResult {
  Loaded,
  Refused,     // not a file of this format, or a layout that cannot be trusted
  ReadFailed,  // the bytes could not be read
};

// How deep groups may nest below the section before a file is refused.
inline constexpr unsigned kMaxGroupDepth = 32;

// What a load keeps of the tables it checked: all of them, or the section's alone (its children
// all 0), for a reader that reads the groups' tables again when it reaches them.
enum class TreeKeeping { Whole, Section };

// Loads the header and every table reachable through group items (type exactly 0), depth
// first. Nothing is allocated or read before it is known to lie inside the file: the header's
// used length must fit the file, every table must lie between the header and the used length,
// no two tables may share a byte (so that no table is reached twice and the work is bounded by
// the file's size) and groups nest at most kMaxGroupDepth deep. With `previewOnly` only the
// first two records of the section's table are read. `why` says what was refused. Every table is
// checked whatever `keeping` says.
LoadResult LoadTree(ByteSource& source, bool previewOnly, LoadedTree& tree, std::string* why = nullptr,
                    TreeKeeping keeping = TreeKeeping::Whole);

// Whether [offset, offset + size) lies inside [0, end).
constexpr bool Inside(uint64_t offset, uint64_t size, uint64_t end) {
  return offset <= end && size <= end - offset;
}

}  // namespace hxtiff
