// What IFile lays down on disk, byte for byte, written through the mapped view and through the
// network stream alike.
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"

namespace {

using setupfile_test::SetupFile;
using vectors::Bytes;

// Runs each test twice, with the network-saving flag off and on, and expects the same bytes both
// times. A test builds a tree through the fixture's helpers, closes the file with `Saved()` and
// compares the result with bytes put together by hand. The expected files share one shape: a
// 40-byte header, then names and values too large for an item, then tables of 16-byte items with
// the section's table last. `Header` takes the version, the section's item count, the offset of
// its table and the file's length.
class FileLayout : public SetupFile, public ::testing::WithParamInterface<bool> {
 protected:
  // The base set-up goes first because the next line already uses `file`; the flag is set before a
  // test creates its file.
  void SetUp() override {
    SetupFile::SetUp();
    ASSERT_EQ(file->SetIsANetworkSaving(GetParam()), S_OK);
  }
  // Header and tables are complete only after `Close`, so the host file is read afterwards. Node
  // handles end with the file: look at items before calling this. `EXPECT_EQ` is used because
  // gtest's `ASSERT_` macros cannot return from a function with a result.
  std::string Saved() {
    EXPECT_EQ(file->Close(1), S_OK);
    return HostContent("User/Setup.hxt");
  }
};

INSTANTIATE_TEST_SUITE_P(MappedAndStream, FileLayout, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Stream" : "Mapped"; });

// The three sizes add up to the file's 178 bytes: 66 for the two names with terminators (36 + 30),
// 8 for the double, 104 for the header and four items (40 + 64).
TEST_P(FileLayout, TheWorkedExampleIsByteForByte) {
  // The sizes computed beforehand: what the document's size pass gives for this tree.
  ASSERT_EQ(file->SetCalculedSize(66, 8, 104), S_OK);
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR material = Group(section, Material_GROUP, u"Material_GROUP");
  ASSERT_EQ(Put(material, Material_UT_LSPEED, hxt_TYPE_DOUBLE, 5920.5), S_OK);
  EXPECT_EQ(Saved(), vectors::WorkedExample(5920.5).str());
}

// 40 bytes of header, 36 for the section's name (18 UTF-16 units with the terminator) and one
// 16-byte name item.
TEST_P(FileLayout, TheSmallestFileIs92Bytes) {
  CreateWithSection();
  const std::string bytes = Saved();
  EXPECT_EQ(bytes.size(), 92u);
  EXPECT_EQ(bytes, vectors::MinimalFile().str());
}

// Up to four bytes, terminator included, fit in the item's value field. "x" takes 4 and stays
// inline, "xy" takes 6 and goes to offset 76, and the empty text is a count of 1 with value 0. The
// table follows at 82 without padding.
TEST_P(FileLayout, ShortTextsSitInTheItem) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  ASSERT_EQ(PutText(section, 0x4001, u"x"), S_OK);
  ASSERT_EQ(PutText(section, 0x4002, u"xy"), S_OK);
  ASSERT_EQ(PutText(section, 0x4003, u""), S_OK);
  Bytes expected;
  expected.Header(vectors::kVersion, 4, 82, 146).Text(u"FileContent_GROUP");  // 0-75
  expected.Text(u"xy");                                                        // 76-81
  expected.Item(0x3EB0, 1, 36, 40).Item(0x4001, 1, 2, u'x').Item(0x4002, 1, 3, 76).Item(0x4003, 1, 1, 0);
  EXPECT_EQ(Saved(), expected.str());
}

// Both texts have 13 characters and a terminator, yet the name item counts 28 bytes and the
// property 14 elements.
TEST_P(FileLayout, NameItemsCountBytesAndPropertiesCountElements) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR encoder = Group(section, Encoder_GROUP, u"Encoder_GROUP");
  ASSERT_EQ(PutText(encoder, 0x4ACE, u"ABCDEFGHIJKLM"), S_OK);
  typeItem name = ItemAt(encoder, 0);
  EXPECT_EQ(name.wItemTag, hxt_GROUP_NAME);
  EXPECT_EQ(name.dwItemCount, 28u);
  EXPECT_EQ(ItemAt(encoder, 1).dwItemCount, 14u);
  EXPECT_EQ(ItemAt(section, 0).dwItemCount, 36u);

  // A group of a one-character name has its name inline.
  HXTIFF_NODE_PTR shortName = Group(section, 0x3D07, u"G");
  EXPECT_EQ(ItemAt(shortName, 0).dwItemCount, 4u);
  EXPECT_EQ(ItemAt(shortName, 0).dwItemValue, ULONG{u'G'});
}

TEST_P(FileLayout, ReplacingAValue) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_LONG, LONG{7}), S_OK);
  ASSERT_EQ(PutText(section, 0x4002, u"0123456789"), S_OK);  // 76-97
  const ULONG end = End(section);
  ASSERT_EQ(end, 98u);

  // Four bytes for four: only the item's value changes.
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_LONG, LONG{-2}), S_OK);
  // An unchanged end shows that the inline replacement took no new space.
  EXPECT_EQ(End(section), end);
  // A longer text goes to the end of the used space; the old one stays, unreferenced.
  ASSERT_EQ(PutText(section, 0x4002, u"0123456789A"), S_OK);  // 98-121
  EXPECT_EQ(ItemAt(section, 2).dwItemValue, 98u);

  Bytes expected;
  expected.Header(vectors::kVersion, 3, 122, 170).Text(u"FileContent_GROUP");
  expected.Text(u"0123456789").Text(u"0123456789A");
  // 0xFFFFFFFE is -2 as stored. The table starts at 122, after both texts: 76 + 22 + 24.
  expected.Item(0x3EB0, 1, 36, 40).Item(0x4001, 6, 1, 0xFFFFFFFE).Item(0x4002, 1, 12, 98);
  EXPECT_EQ(Saved(), expected.str());
}

// `WriteItemValue` appends even when the tag exists, while `ReplaceItemValue` updates the last
// match, so the look-up still gives 1 after the replacement.
TEST_P(FileLayout, TwoItemsOfOneTag) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  BYTE first = 1, second = 2, third = 3;
  ASSERT_EQ(file->WriteItemValue(section, 0x4001, hxt_TYPE_UCHAR, 1, 1, &first), S_OK);
  ASSERT_EQ(file->WriteItemValue(section, 0x4001, hxt_TYPE_UCHAR, 1, 1, &second), S_OK);
  EXPECT_EQ(Get<BYTE>(section, 0x4001), 1) << "a look-up finds the first";
  ASSERT_EQ(file->ReplaceItemValue(section, 0x4001, hxt_TYPE_UCHAR, 1, 1, &third), S_OK);
  EXPECT_EQ(ItemAt(section, 1).dwItemValue, 1u);
  EXPECT_EQ(ItemAt(section, 2).dwItemValue, 3u) << "an update changes the last";
  EXPECT_EQ(Get<BYTE>(section, 0x4001), 1);
}

// Removal keeps the item's place but turns it into an empty string. The double at 76-83 stays
// without a reference, and neither removed group gets a table, so the section's table starts at
// 84.
TEST_P(FileLayout, ARemovedGroupIsAStringItemWithoutTable) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR mechanical = Group(section, Mechanical_GROUP, u"M");   // name inline
  HXTIFF_NODE_PTR encoder = Group(mechanical, Encoder_GROUP, u"E");
  ASSERT_EQ(Put(encoder, Encoder_RESOLUTION, hxt_TYPE_DOUBLE, 12.5), S_OK);  // 76-83
  ASSERT_EQ(file->RemoveGroup(mechanical, section), S_OK);
  EXPECT_EQ(ItemAt(section, 1).wItemType, hxt_TYPE_STRING);

  Bytes expected;
  expected.Header(vectors::kVersion, 2, 84, 116).Text(u"FileContent_GROUP").F64(12.5);
  expected.Item(0x3EB0, 1, 36, 40).Item(Mechanical_GROUP, 1, 1, 0);
  EXPECT_EQ(Saved(), expected.str());
}

// The tables of groups without groups of their own follow each other in the order of their items,
// a value between them or a group holding one of them left where it is; each holds its values'
// places, never the bytes it keeps beside them in memory.
TEST_P(FileLayout, GroupsWithoutGroupsAreWrittenInTheOrderOfTheirItems) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR a = Group(section, 0x7001, u"A");
  ASSERT_EQ(Put(a, 0x4101, hxt_TYPE_DOUBLE, 1.5), S_OK);  // 76-83
  HXTIFF_NODE_PTR b = Group(section, 0x7002, u"B");
  ASSERT_EQ(Put(b, 0x4102, hxt_TYPE_LONG, LONG{7}), S_OK);
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_LONG, LONG{9}), S_OK);
  // C's table holds the offset of D's, so D's is written first, at 156, and C's follows at 188.
  HXTIFF_NODE_PTR c = Group(section, 0x7003, u"C");
  HXTIFF_NODE_PTR d = Group(c, 0x7004, u"D");
  ASSERT_EQ(Put(d, 0x4104, hxt_TYPE_LONG, LONG{4}), S_OK);
  HXTIFF_NODE_PTR e = Group(section, 0x7005, u"E");
  ASSERT_EQ(Put(e, 0x4105, hxt_TYPE_DOUBLE, 2.5), S_OK);  // 84-91

  Bytes expected;
  expected.Header(vectors::kVersion, 6, 252, 348).Text(u"FileContent_GROUP").F64(1.5).F64(2.5);
  expected.Item(vectors::kName, 1, 4, u'A').Item(0x4101, 11, 1, 76);  // 92
  expected.Item(vectors::kName, 1, 4, u'B').Item(0x4102, 6, 1, 7);    // 124
  expected.Item(vectors::kName, 1, 4, u'D').Item(0x4104, 6, 1, 4);    // 156
  expected.Item(vectors::kName, 1, 4, u'C').Item(0x7004, 0, 2, 156);  // 188
  expected.Item(vectors::kName, 1, 4, u'E').Item(0x4105, 11, 1, 84);  // 220
  expected.Item(vectors::kName, 1, 36, 40).Item(0x7001, 0, 2, 92).Item(0x7002, 0, 2, 124);
  expected.Item(0x4001, 6, 1, 9).Item(0x7003, 0, 2, 188).Item(0x7005, 0, 2, 220);  // 252-347
  EXPECT_EQ(Saved(), expected.str());
}

TEST_P(FileLayout, AcquiredDataLiesBeforeEveryGroupTable) {
  HXTIFF_NODE_PTR section = CreateWithSection(u"\\User\\Setup.hxt", 4096);
  HXTIFF_NODE_PTR data = Group(section, Data_GROUP, u"D");
  // `Allocate` reserves the 12 bytes and returns their file offset, which serves both as seek
  // position and as index into the view.
  ULONG block = 0;
  ASSERT_EQ(file->Allocate(data, 12, &block), S_OK);
  ASSERT_EQ(block, 76u);
  // The acquisition writes the block itself, through the view or the stream.
  const char scan[] = "C-scan bytes";
  if (GetParam()) {
    FILE* stream = nullptr;
    ASSERT_EQ(file->GetFile(reinterpret_cast<void**>(&stream)), S_OK);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fseek(stream, block, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(scan, 1, 12, stream), 12u);
    ASSERT_EQ(std::fflush(stream), 0);
  } else {
    BYTE* view = nullptr;
    ASSERT_EQ(file->GetFileView(&view), S_OK);
    ASSERT_NE(view, nullptr);
    std::memcpy(view + block, scan, 12);
  }
  // The block is found only through this item, which stores its offset, 76, as a plain number.
  ASSERT_EQ(Put(data, Data_CSCAN_PRIMARY_DATA, hxt_TYPE_ULONG, ULONG{block}), S_OK);

  Bytes expected;
  // The length of 12 leaves out the array's terminator, which was not written either.
  expected.Header(vectors::kVersion, 2, 120, 152).Text(u"FileContent_GROUP").Raw(std::string(scan, 12));
  expected.Item(0x3EB0, 1, 4, u'D').Item(Data_CSCAN_PRIMARY_DATA, hxt_TYPE_ULONG, 1, 76);  // 88-119
  expected.Item(0x3EB0, 1, 36, 40).Item(Data_GROUP, 0, 2, 88);
  EXPECT_EQ(Saved(), expected.str());
}

}  // namespace
