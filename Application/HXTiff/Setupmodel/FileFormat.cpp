/*
 * Turns headers and item records into their stored bytes and back, and checks a whole file's
 * tables before a caller relies on them. A load decodes the header, takes its used length as the
 * bound for everything after it, then walks the group items recursively from the section's table.
 * Each table passes its depth, bounds and overlap checks before its bytes are read, and the first
 * failure ends the walk. Tables that are kept go into the caller's tree, parents before their
 * children.
 */
#include "Application/HXTiff/Setupmodel/FileFormat.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace hxtiff {

namespace {

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The reason is optional: a null `why` drops it and the result alone tells of the refusal.
void Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
}

// Loads tables depth first and keeps the byte ranges they occupy.
class TreeLoader {
 public:
  TreeLoader(ByteSource& source, LoadedTree& tree, std::string* why, TreeKeeping keeping)
      : m_source(source), m_tree(tree), m_why(why), m_keepAll(keeping == TreeKeeping::Whole) {}

  // The order matters: the header is read only once the file is known to hold one, and the used
  // length is checked before it sizes the claim bits.
  LoadResult Run(bool previewOnly) {
    const uint64_t fileSize = m_source.Size();
    if (fileSize < kHeaderSize) return Fail("shorter than a header");
    uint8_t bytes[kHeaderSize];
    if (!m_source.ReadAt(0, bytes, kHeaderSize)) return LoadResult::ReadFailed;
    m_tree.header = DecodeHeader(bytes);
    if (!IsOwnHeader(m_tree.header)) return Fail("not a header of this format");
    m_used = m_tree.header.length;
    if (m_used < kHeaderSize || m_used > fileSize) return Fail("used length outside the file");
    // One bit per used byte, rounded up to whole words: 40 bytes take 1 word, 65 take 2. The
    // inline array's 1024 words cover 65536 bytes.
    const auto words = static_cast<size_t>((m_used + 63) / 64);
    if (words <= std::size(m_inlineClaims)) {
      // The inline words start uninitialised, so those in use are cleared here.
      std::fill_n(m_inlineClaims, words, 0);
      m_claimed = m_inlineClaims;
    } else {
      m_heapClaims.assign(words, 0);
      m_claimed = m_heapClaims.data();
    }
    // A preview reads fewer records, but the full count still goes along, so the whole table must
    // fit the used length.
    uint32_t read = m_tree.header.contentsItems;
    if (previewOnly && read > 2) read = 2;
    uint32_t index = 0;
    return Load(m_tree.header.contentsOffset, m_tree.header.contentsItems, read, 0, index);
  }

 private:
  LoadResult Fail(const char* reason) {
    Refuse(m_why, reason);
    return LoadResult::Refused;
  }

  // `count` is checked against the bounds, while only the first `read` records are claimed and
  // read. `index` is set only when the table is kept. The section is depth 0, so depth 32 still
  // loads and 33 is refused.
  LoadResult Load(uint32_t offset, uint32_t count, uint32_t read, unsigned depth, uint32_t& index) {
    if (depth > kMaxGroupDepth) return Fail("groups nested too deep");
    // In 64 bits, since a count of 0x10000000 times 16 would wrap to 0 in 32 bits and pass the
    // check.
    const uint64_t size = uint64_t{count} * kItemSize;
    if (offset < kHeaderSize || !Inside(offset, size, m_used)) return Fail("table outside the used length");
    const uint64_t readSize = uint64_t{read} * kItemSize;
    if (readSize > 0 && !Claim(offset, offset + readSize)) return Fail("table reached twice or overlapping another");

    // The bytes are looked at where the source holds them; else each depth reads into a buffer
    // of its own, which the tables below it leave alone.
    const uint8_t* bytes = readSize > 0 ? m_source.Held(offset, static_cast<size_t>(readSize)) : nullptr;
    if (readSize > 0 && !bytes) {
      // Growing the outer vector moves the inner ones without moving their bytes, so the pointers
      // that shallower calls hold stay valid.
      if (m_bytes.size() <= depth) m_bytes.resize(depth + 1);
      std::vector<uint8_t>& buffer = m_bytes[depth];
      buffer.resize(static_cast<size_t>(readSize));
      if (!m_source.ReadAt(offset, buffer.data(), buffer.size())) return LoadResult::ReadFailed;
      bytes = buffer.data();
    }
    if (m_keepAll || depth == 0) {
      // A position, not a reference: loading the children appends to `tables` and may reallocate
      // it.
      index = static_cast<uint32_t>(m_tree.tables.size());
      m_tree.tables.emplace_back();
      m_tree.tables.back().children.assign(read, 0);
      std::vector<ItemRecord>& items = m_tree.tables.back().items;
      items.resize(read);
      for (uint32_t i = 0; i < read; ++i) items[i] = DecodeItem(&bytes[size_t{i} * kItemSize]);
    }

    // A table that is only checked needs no more than its group items.
    for (uint32_t i = 0; i < read; ++i) {
      const uint8_t* at = &bytes[size_t{i} * kItemSize];
      if (Get16(at + 2) != kTypeGroup) continue;
      const uint32_t count = Get32(at + 4);
      uint32_t child = 0;
      LoadResult result = Load(Get32(at + 8), count, count, depth + 1, child);
      if (result != LoadResult::Loaded) return result;
      // Stored plus one, as 0 means no child: table 1 is noted as 2.
      if (m_keepAll) m_tree.tables[index].children[i] = child + 1;
    }
    return LoadResult::Loaded;
  }

  // Records [start, end) as used by a table; false when it meets one already loaded. One bit per
  // byte of the used length: linear in the tables' bytes, whatever order they come in.
  bool Claim(uint64_t start, uint64_t end) {
    // Cuts the range at word boundaries and visits each word with its mask. [40, 72) gives bits 40
    // to 63 of word 0, then bits 0 to 7 of word 1.
    auto each = [&](auto&& visit) {
      for (uint64_t at = start; at < end;) {
        const uint64_t word = at / 64;
        const uint64_t bit = at % 64;
        const uint64_t bits = std::min<uint64_t>(64 - bit, end - at);
        // A full word has its own case because shifting a 64-bit value by 64 is undefined.
        const uint64_t mask = (bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1)) << bit;
        if (!visit(m_claimed[word], mask)) return false;
        at += bits;
      }
      return true;
    };
    // The whole range is tested before any bit is set, so a refused range leaves no marks.
    if (!each([](uint64_t word, uint64_t mask) { return (word & mask) == 0; })) return false;
    each([](uint64_t& word, uint64_t mask) { return (word |= mask), true; });
    return true;
  }

  ByteSource& m_source;
  LoadedTree& m_tree;
  std::string* m_why;
  bool m_keepAll;
  uint64_t m_used = 0;
  std::vector<std::vector<uint8_t>> m_bytes;  // per depth, for a source that must be read
  // The bytes of the used length that tables occupy: a setup's own file fits the inline words.
  uint64_t* m_claimed = nullptr;
  uint64_t m_inlineClaims[1024];
  std::vector<uint64_t> m_heapClaims;
};

}  // namespace

// Fields not set here stay 0; the contents offset, item count and length are known only when the
// section is saved.
FileHeader NewHeader(uint32_t version) {
  FileHeader header;
  header.byteOrder = kByteOrder;
  header.fileType = kFileType;
  header.version = version;
  header.idLength = kProprietaryIdLength;
  std::memcpy(header.id, kProprietaryId, sizeof header.id);
  return header;
}

void EncodeHeader(const FileHeader& header, uint8_t (&bytes)[kHeaderSize]) {
  const uint32_t words[] = {header.byteOrder,     header.fileType,       header.version,
                            header.options,       header.contentsItems,  header.contentsOffset,
                            header.length,        header.idLength};
  // Eight 32-bit words fill bytes 0 to 31, and the four 16-bit id units fill 32 to 39.
  for (size_t i = 0; i < 8; ++i) Put32(bytes + 4 * i, words[i]);
  for (size_t i = 0; i < 4; ++i) Put16(bytes + 32 + 2 * i, header.id[i]);
}

// Reads 40 bytes and judges none of them: the caller must supply that many and check the result.
FileHeader DecodeHeader(const uint8_t* bytes) {
  FileHeader header;
  header.byteOrder = Get32(bytes);
  header.fileType = Get32(bytes + 4);
  header.version = Get32(bytes + 8);
  header.options = Get32(bytes + 12);
  header.contentsItems = Get32(bytes + 16);
  header.contentsOffset = Get32(bytes + 20);
  header.length = Get32(bytes + 24);
  header.idLength = Get32(bytes + 28);
  for (size_t i = 0; i < 4; ++i) header.id[i] = Get16(bytes + 32 + 2 * i);
  return header;
}

bool IsOwnHeader(const FileHeader& header) {
  if (header.byteOrder != kByteOrder || header.fileType != kFileType) return false;
  return header.version < kFirstVersionWithId || std::memcmp(header.id, kProprietaryId, sizeof header.id) == 0;
}

void EncodeItem(const ItemRecord& item, uint8_t* bytes) {
  Put16(bytes, item.tag);
  Put16(bytes + 2, item.type);
  Put32(bytes + 4, item.count);
  Put32(bytes + 8, item.value);
  Put32(bytes + 12, 0);
}

LoadResult LoadTree(ByteSource& source, bool previewOnly, LoadedTree& tree, std::string* why, TreeKeeping keeping) {
  // Whatever the tree held is dropped first. After a result other than Loaded it may hold a header
  // and some tables, so it is usable only on Loaded.
  tree = LoadedTree{};
  return TreeLoader(source, tree, why, keeping).Run(previewOnly);
}

}  // namespace hxtiff
