/*
 * Checks the byte layout of the file format and the loader that turns such bytes into a tree of
 * item tables. Files are put together with Bytes, mostly by hand with their offsets written out,
 * and Load passes them through a MemorySource to LoadTree, which fills a LoadedTree and returns a
 * LoadResult. The source fails the test when it is asked for bytes outside the file, so the
 * refusal cases also show that offsets are checked before they are followed. Layouts are loaded
 * both from bytes read into a buffer and from bytes handed out in place, with the same results
 * expected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using hxtiff::ItemRecord;
using hxtiff::LoadedTree;
using hxtiff::LoadResult;
using vectors::Bytes;

// A file held in memory.
// With `inPlace` it hands out its bytes where it holds them, as a mapped file does.
class MemorySource final : public hxtiff::ByteSource {
 public:
  // The bytes are copied, so a source can be made from a temporary.
  explicit MemorySource(const Bytes& bytes, bool inPlace = false) : m_bytes(bytes.bytes()), m_inPlace(inPlace) {}
  const uint8_t* Held(uint64_t offset, size_t size) const override {
    // Null means that nothing is held in place, which leaves ReadAt as the way to the bytes.
    if (!m_inPlace) return nullptr;
    // A null alone would look like a source that holds nothing in place, so the bad request is
    // also recorded as a failure.
    if (!hxtiff::Inside(offset, size, m_bytes.size())) {
      ADD_FAILURE() << "bytes asked outside the file at " << offset << " for " << size;
      return nullptr;
    }
    return m_bytes.data() + offset;
  }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (!hxtiff::Inside(offset, size, m_bytes.size())) {
      ADD_FAILURE() << "read outside the file at " << offset << " for " << size;
      return false;
    }
    // An empty vector may give a null pointer, which memcpy must not get even for 0 bytes.
    if (size) std::memcpy(buffer, m_bytes.data() + offset, size);
    return true;
  }
  uint64_t Size() const override { return m_bytes.size(); }

 private:
  std::vector<uint8_t> m_bytes;
  bool m_inPlace;
};

// The source is gone when this returns, so what callers then read from `tree` must not point into
// its bytes.
LoadResult Load(const Bytes& bytes, LoadedTree& tree, bool previewOnly = false, std::string* why = nullptr,
                bool inPlace = false) {
  MemorySource source(bytes, inPlace);
  return hxtiff::LoadTree(source, previewOnly, tree, why);
}

TEST(FileFormat, ElementSizesOfEveryType) {
  // The position is the type number: type 11, the double, takes 8 bytes. Type 0, used by group
  // items, has no element size.
  const uint32_t sizes[] = {0, 2, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 1, 1, 0};
  for (uint32_t type = 0; type < std::size(sizes); ++type) EXPECT_EQ(hxtiff::ElementSize(type), sizes[type]) << type;
  EXPECT_EQ(hxtiff::ElementSize(0x1000), 0u) << "the marker bit is no type";
  // 0x80B is 11 with one more bit inside the low 16, so it is not taken for type 11. In 0x1000B
  // the extra bit lies above them and is dropped.
  EXPECT_EQ(hxtiff::ElementSize(0x80B), 0u);
  EXPECT_EQ(hxtiff::ElementSize(0x1000B), 8u) << "only the low 16 bits count";
  EXPECT_EQ(hxtiff::ElementSize(0xFFFF), 0u);
}

TEST(FileFormat, HeaderAndItemBytes) {
  uint8_t header[hxtiff::kHeaderSize];
  hxtiff::FileHeader written = hxtiff::NewHeader(0x01080004);
  // Two items of 16 bytes at 146 end at 178, the used length.
  written.contentsItems = 2;
  written.contentsOffset = 146;
  written.length = 178;
  hxtiff::EncodeHeader(written, header);
  const std::string expected = Bytes().Header(0x01080004, 2, 146, 178).str();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), sizeof header), expected);
  // Spelled out byte by byte, so that the order of the bytes does not rest on the helper that
  // built `expected`.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 8), std::string("\x44\x33\x22\x11\x53\x55\x52\x44", 8));
  EXPECT_EQ(hxtiff::DecodeHeader(header), written);

  uint8_t item[hxtiff::kItemSize];
  // Filled with a value other than 0, so bytes that EncodeItem leaves unwritten show up.
  std::memset(item, 0xEE, sizeof item);
  hxtiff::EncodeItem(ItemRecord{0x3ECC, 11, 1, 106}, item);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item), 16),
            std::string("\xCC\x3E\x0B\x00\x01\x00\x00\x00\x6A\x00\x00\x00\x00\x00\x00\x00", 16))
      << "pNode is written as 0";
  EXPECT_EQ(hxtiff::DecodeItem(item), (ItemRecord{0x3ECC, 11, 1, 106}));

  // All bits are set beforehand for the same reason: the upper two bytes have to be cleared.
  uint32_t field = 0xFFFFFFFF;
  hxtiff::StoreInline(field, "\x01\x02", 2);
  EXPECT_EQ(field, 0x0201u) << "the bytes after a short value are zero";
}

TEST(FileFormat, HeadersOfThisFormat) {
  struct Case {
    const char* what;
    Bytes header;
    bool own;
  } cases[] = {
      {"current version", Bytes().Header(0x01080004, 0, 0, 0), true},
      {"version 2, any id", Bytes().Header(2, 0, 0, 0, u"ABCD"), true},
      {"version 3, another id", Bytes().Header(3, 0, 0, 0, u"TSVX"), false},
      {"other byte order", Bytes().U32(0x44332211).U32(0x44525553).U32(3).U32(0).U32(0).U32(0).U32(0).U32(4).Text(u"TSV"), false},
      {"other file type", Bytes().U32(0x11223344).U32(0x53555244).U32(3).U32(0).U32(0).U32(0).U32(0).U32(4).Text(u"TSV"), false},
  };
  for (const Case& c : cases) {
    // DecodeHeader gets a bare pointer, so a case of another length must stop here. The two cases
    // written field by field have eight fields of 4 bytes and 8 bytes of text, 40 in all.
    ASSERT_EQ(c.header.size(), hxtiff::kHeaderSize) << c.what;
    EXPECT_EQ(hxtiff::IsOwnHeader(hxtiff::DecodeHeader(c.header.bytes().data())), c.own) << c.what;
  }
}

TEST(FileFormat, LoadsTheWorkedExample) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "bytes in place" : "bytes read");
    LoadedTree tree;
    ASSERT_EQ(Load(vectors::WorkedExample(5900.0), tree, false, nullptr, inPlace), LoadResult::Loaded);
    EXPECT_EQ(tree.header.length, 178u);
    ASSERT_EQ(tree.tables.size(), 2u);
    // The offsets follow one another: the name at 40 takes 36 bytes, the group's name at 76 takes
    // 30, the double at 106 takes 8, the group's table at 114 takes 32, and the section's table
    // runs from 146 to 178.
    EXPECT_EQ(tree.tables[0].items, (std::vector<ItemRecord>{{0x3EB0, 1, 36, 40}, {15820, 0, 2, 114}}));
    // One entry per item: 0 for an item without a table, otherwise the table's index plus one, so
    // 2 stands for tables[1].
    EXPECT_EQ(tree.tables[0].children, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(tree.tables[1].items, (std::vector<ItemRecord>{{0x3EB0, 1, 30, 76}, {16076, 11, 1, 106}}));

    ASSERT_EQ(Load(vectors::WorkedExample(5900.0), tree, true, nullptr, inPlace), LoadResult::Loaded);
    EXPECT_EQ(tree.tables[0].items.size(), 2u);

    // Only the section's table is kept when the groups are read again later; all are checked.
    ASSERT_EQ(hxtiff::LoadTree(*std::make_unique<MemorySource>(vectors::WorkedExample(5900.0), inPlace), false, tree,
                               nullptr, hxtiff::TreeKeeping::Section),
              LoadResult::Loaded);
    ASSERT_EQ(tree.tables.size(), 1u);
    EXPECT_EQ(tree.tables[0].items, (std::vector<ItemRecord>{{0x3EB0, 1, 36, 40}, {15820, 0, 2, 114}}));
    // The second item is still a group, but its table was not kept, so its entry is 0 as well.
    EXPECT_EQ(tree.tables[0].children, (std::vector<uint32_t>{0, 0}));
  }
}

TEST(FileFormat, PreviewReadsTheFirstTwoRecordsOfTheSection) {
  // name, preview group, a third group whose table lies nowhere sensible: never reached.
  Bytes b;
  b.Header(vectors::kVersion, 3, 108, 156);
  b.Text(u"FileContent_GROUP");                           // 40-75
  b.Item(0x3EB0, 1, 4, 0).Item(0x3E07, 7, 1, 9);          // 76-107: the preview's table
  b.Item(0x3EB0, 1, 36, 40).Item(0x3DB4, 0, 2, 76).Item(0x3DDA, 0, 0x7FFFFFFF, 0xFFFFFF00);
  LoadedTree tree;
  // The full load does reach the third record and refuses it, which shows that the preview
  // succeeds only by stopping earlier.
  EXPECT_EQ(Load(b, tree), LoadResult::Refused);
  ASSERT_EQ(Load(b, tree, true), LoadResult::Loaded);
  ASSERT_EQ(tree.tables.size(), 2u);
  EXPECT_EQ(tree.tables[0].items.size(), 2u);
  EXPECT_EQ(tree.tables[1].items.size(), 2u);
}

// Files that lie about their layout are refused before anything is read from where they point.
TEST(FileFormat, RefusesLayoutsThatCannotBeTrusted) {
  // Patches the item count, the offset of the section's table and the used length of a file that
  // is otherwise in order.
  auto withSection = [](uint32_t items, uint32_t offset, uint32_t length) {
    Bytes b = vectors::MinimalFile();
    b.Patch32(16, items).Patch32(20, offset).Patch32(24, length);
    return b;
  };
  // A group item at 76+16 pointing back at the section's own table: a cycle.
  Bytes cycle;
  cycle.Header(vectors::kVersion, 2, 76, 108).Text(u"FileContent_GROUP");
  cycle.Item(0x3EB0, 1, 36, 40).Item(15820, 0, 2, 76);
  // Two group items sharing one table.
  Bytes shared;
  shared.Header(vectors::kVersion, 3, 108, 156).Text(u"FileContent_GROUP");
  shared.Item(0x3EB0, 1, 4, 0).Item(0x3E07, 7, 1, 9);
  // Both groups point at 76, inside the file and away from the section's table, so only the second
  // arrival there can be refused.
  shared.Item(0x3EB0, 1, 36, 40).Item(15820, 0, 2, 76).Item(15822, 0, 2, 76);
  // A child table that overlaps its parent's.
  Bytes overlap;
  overlap.Header(vectors::kVersion, 2, 76, 108).Text(u"FileContent_GROUP");
  // The child covers 84 to 100 inside the parent's 76 to 108. The start offsets differ, so
  // comparing those alone would not find it.
  overlap.Item(0x3EB0, 1, 36, 40).Item(15820, 0, 1, 84);
  // Groups nested one below the other past the depth limit: each table holds one group item
  // pointing at the next table.
  Bytes deep;
  const uint32_t levels = hxtiff::kMaxGroupDepth + 2;
  deep.Header(vectors::kVersion, 1, 40, 40 + 16 * levels);
  // Table i lies at 40 + 16 * i and points to the one 16 bytes further on; the last group is
  // empty.
  for (uint32_t i = 0; i < levels; ++i) deep.Item(15820, 0, i + 1 < levels ? 1 : 0, 40 + 16 * (i + 1));
  Bytes justDeepEnough;
  justDeepEnough.Header(vectors::kVersion, 1, 40, 40 + 16 * (hxtiff::kMaxGroupDepth + 1));
  // Exactly kMaxGroupDepth groups lead down to a table with one plain value.
  for (uint32_t i = 0; i < hxtiff::kMaxGroupDepth; ++i) justDeepEnough.Item(15820, 0, 1, 40 + 16 * (i + 1));
  justDeepEnough.Item(16076, 7, 1, 5);
  // Tables far into a file larger than a setup's: a child that overlaps its parent, and one
  // that lies right after it.
  const std::string padding(70000, '\0');
  Bytes farOverlap, farApart;
  farOverlap.Header(vectors::kVersion, 2, 70076, 70108).Text(u"FileContent_GROUP").Raw(padding);
  farOverlap.Item(0x3EB0, 1, 36, 40).Item(15820, 0, 1, 70084);
  farApart.Header(vectors::kVersion, 2, 70076, 70124).Text(u"FileContent_GROUP").Raw(padding);
  // The child starts at 70108, the very byte where the parent's table ends, and itself ends at the
  // used length 70124. Touching is allowed.
  farApart.Item(0x3EB0, 1, 36, 40).Item(15820, 0, 1, 70108).Item(16076, 7, 1, 5);

  // Two cases aim at 32-bit sums. 0xFFFFFFFF items of 16 bytes wrap to -16, which puts the end of
  // the table at 60, and 0xFFFFFFF8 + 16 wraps to 8; both would seem to lie below the used length
  // 92. The case with the bad header has a sound layout, so its id has to be the cause.
  struct Case {
    const char* what;
    Bytes file;
    LoadResult result;
  } cases[] = {
      {"empty file", Bytes(), LoadResult::Refused},
      {"shorter than a header", Bytes().Raw(std::string(39, '\0')), LoadResult::Refused},
      {"bad header", Bytes().Header(3, 1, 76, 92, u"XXXX").Text(u"FileContent_GROUP").Item(0x3EB0, 1, 36, 40), LoadResult::Refused},
      {"used length past the file", withSection(1, 76, 93), LoadResult::Refused},
      {"used length inside the header", withSection(0, 40, 39), LoadResult::Refused},
      {"section table past the used length", withSection(2, 76, 92), LoadResult::Refused},
      {"section table inside the header", withSection(1, 24, 92), LoadResult::Refused},
      {"huge item count", withSection(0xFFFFFFFF, 76, 92), LoadResult::Refused},
      {"offset that wraps", withSection(1, 0xFFFFFFF8, 92), LoadResult::Refused},
      {"a cycle", cycle, LoadResult::Refused},
      {"a table reached twice", shared, LoadResult::Refused},
      {"overlapping tables", overlap, LoadResult::Refused},
      {"nested too deep", deep, LoadResult::Refused},
      {"nested as deep as allowed", justDeepEnough, LoadResult::Loaded},
      {"no items at all", withSection(0, 76, 92), LoadResult::Loaded},
      {"overlapping tables in a large file", farOverlap, LoadResult::Refused},
      {"adjacent tables in a large file", farApart, LoadResult::Loaded},
  };
  for (const bool inPlace : {false, true}) {
    for (const Case& c : cases) {
      LoadedTree tree;
      std::string why;
      EXPECT_EQ(Load(c.file, tree, false, &why, inPlace), c.result) << c.what << (inPlace ? ", in place" : "");
      if (c.result == LoadResult::Refused) {
        // A refusal has to come with a reason; `why` is new for each case, so an earlier text
        // cannot stand in for it.
        EXPECT_FALSE(why.empty()) << c.what;
      }
    }
  }
}

}  // namespace
