// Files that lie: refused at Open as a foreign header is, or, for a value that does not fit
// what its reader holds, a failure that copies nothing. Opened through the mapped view and
// through the stream alike.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/File.h"
#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"

namespace {

using setupfile_test::SetupFile;
using vectors::Bytes;

constexpr HRESULT kCorrupt = HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);

class HostileFile : public SetupFile, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SetupFile::SetUp();
    ASSERT_EQ(file->SetIsANetworkSaving(GetParam()), S_OK);
  }
  HRESULT OpenBytes(const Bytes& bytes, HXTIFF_NODE_PTR* main) {
    WriteHost("User/Hostile.hxt", bytes.str());
    return file->Open(_bstr_t(u"\\User\\Hostile.hxt"), main);
  }
};

INSTANTIATE_TEST_SUITE_P(MappedAndStream, HostileFile, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Stream" : "Mapped"; });

Bytes WithHeaderFields(uint32_t items, uint32_t offset, uint32_t length) {
  return vectors::MinimalFile().Patch32(16, items).Patch32(20, offset).Patch32(24, length);
}

// A section whose group item leads where it should not.
Bytes WithGroupItem(uint32_t count, uint32_t value) {
  Bytes b;
  b.Header(vectors::kVersion, 2, 76, 108).Text(u"FileContent_GROUP");
  b.Item(0x3EB0, 1, 36, 40).Item(15820, 0, count, value);
  return b;
}

TEST_P(HostileFile, LayoutsThatLieAreRefusedLikeAForeignHeader) {
  Bytes truncated = vectors::WorkedExample(1.0);
  const std::string cut = truncated.str().substr(0, 150);
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", Bytes()},
      {"shorter than a header", Bytes().Raw("\x44\x33\x22\x11")},
      {"foreign header", Bytes().Header(3, 1, 76, 92, u"XXXX").Text(u"FileContent_GROUP").Item(0x3EB0, 1, 36, 40)},
      {"other byte order", Bytes().U32(0x44332211).Raw(vectors::MinimalFile().str().substr(4))},
      {"section table past the end", WithHeaderFields(1, 90, 92)},
      {"used length past the end", WithHeaderFields(1, 76, 4000)},
      {"huge item count", WithHeaderFields(0x10000000, 76, 92)},
      {"cut short", Bytes().Raw(cut)},
      {"group table past the end", WithGroupItem(2, 100)},
      {"group with a huge count", WithGroupItem(0xFFFFFFFF, 40)},
      {"a cycle", WithGroupItem(2, 76)},
  };
  for (const Case& c : cases) {
    HXTIFF_NODE_PTR main = reinterpret_cast<HXTIFF_NODE_PTR>(1);
    EXPECT_EQ(OpenBytes(c.file, &main), S_FALSE) << c.what;
    EXPECT_EQ(main, nullptr) << c.what;
    LONG valid = 1;
    file->IsValidFile(&valid);
    EXPECT_EQ(valid, 0) << c.what << ": nothing stays open";
  }
  // The object is as good as new.
  EXPECT_EQ(OpenBytes(vectors::WorkedExample(1.0), nullptr), E_POINTER);
  HXTIFF_NODE_PTR main = nullptr;
  EXPECT_EQ(OpenBytes(vectors::WorkedExample(2.0), &main), S_OK);
  EXPECT_EQ(Get<double>(ChildAt(SectionOf(main), 1), Material_UT_LSPEED), 2.0);
}

// A chain of groups, each table (16 bytes from 40 on) holding one item: a group item leading to
// the next table, and in the last table `last`.
Bytes Chain(uint32_t groups, uint32_t lastType, uint32_t lastCount, uint32_t lastValue, uint32_t extra = 0) {
  Bytes b;
  b.Header(vectors::kVersion, 1, 40, 40 + 16 * (groups + 1) + extra);
  for (uint32_t i = 0; i < groups; ++i) b.Item(15820, hxt_TYPE_GROUP, 1, 40 + 16 * (i + 1));
  b.Item(16076, static_cast<uint16_t>(lastType), lastCount, lastValue);
  b.Raw(std::string(extra, '\0'));
  return b;
}

// The groups' tables are read when they are reached, but the whole tree is checked at Open: a
// table deep down that lies is refused as one below the section is.
TEST_P(HostileFile, ADeepTableThatLiesIsRefusedAtOpen) {
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"a deep table past the used length", Chain(4, hxt_TYPE_GROUP, 1, 40 + 16 * 5)},
      {"a deep table sharing its parent's bytes", Chain(4, hxt_TYPE_GROUP, 1, 40 + 16 * 3 + 8, 16)},
      {"a deep table reached twice", Chain(4, hxt_TYPE_GROUP, 1, 40 + 16 * 2)},
      {"groups nested too deep", Chain(hxtiff::kMaxGroupDepth + 1, hxt_TYPE_LONG, 1, 5)},
  };
  for (const Case& c : cases) {
    HXTIFF_NODE_PTR main = reinterpret_cast<HXTIFF_NODE_PTR>(1);
    EXPECT_EQ(OpenBytes(c.file, &main), S_FALSE) << c.what;
    EXPECT_EQ(main, nullptr) << c.what;
  }

  // As deep as allowed: every table is reached step by step, each handle the same when asked
  // again, and the deepest value is read.
  HXTIFF_NODE_PTR main = nullptr;
  ASSERT_EQ(OpenBytes(Chain(hxtiff::kMaxGroupDepth, hxt_TYPE_LONG, 1, 5), &main), S_OK);
  HXTIFF_NODE_PTR group = SectionOf(main);
  for (uint32_t depth = 0; depth < hxtiff::kMaxGroupDepth; ++depth) {
    HXTIFF_NODE_PTR next = ChildAt(group, 0);
    ASSERT_NE(next, nullptr) << depth;
    EXPECT_EQ(ChildAt(group, 0), next) << depth;
    ULONG items = 0;
    ASSERT_EQ(file->GetItemQty(next, &items), S_OK);
    EXPECT_EQ(items, 1u) << depth;
    group = next;
  }
  EXPECT_EQ(ItemAt(group, 0).wItemType, hxt_TYPE_LONG);
  EXPECT_EQ(Get<LONG>(group, 16076), 5);
  HXTIFF_NODE_PTR none = reinterpret_cast<HXTIFF_NODE_PTR>(1);
  EXPECT_EQ(file->GetItemInfo(group, 0, nullptr, nullptr, nullptr, nullptr, &none, nullptr), S_OK);
  EXPECT_EQ(none, nullptr) << "a value item leads to no group";
  // A closed file retires every handle it handed out.
  ASSERT_EQ(file->Close(0), S_OK);
  ULONG items = 0;
  EXPECT_EQ(file->GetItemQty(group, &items), E_INVALIDARG);
}

TEST_P(HostileFile, OldVersionsWithoutTheIdAreAccepted) {
  HXTIFF_NODE_PTR main = nullptr;
  EXPECT_EQ(OpenBytes(vectors::MinimalFile().Patch32(8, 2).Patch32(32, 0x12345678), &main), S_OK);
  ASSERT_EQ(file->Close(0), S_OK);
  EXPECT_EQ(OpenBytes(vectors::MinimalFile().Patch32(8, 3).Patch32(32, 0x12345678), &main), S_FALSE);
}

// Every value below sits in a section table at 76 (ten items, up to 236); the few out-of-line
// bytes follow at 236.
TEST_P(HostileFile, ValuesThatDoNotFitTheirReader) {
  Bytes b;
  b.Header(vectors::kVersion, 10, 76, 260).Text(u"FileContent_GROUP");
  b.Item(0x3EB0, 1, 36, 40);
  b.Item(0x4001, hxt_TYPE_BINARY, 1000, 236);      // a block far larger than its reader
  b.Item(0x4002, hxt_TYPE_DOUBLE, 1, 255);         // a double that runs past the used length
  b.Item(0x4003, hxt_TYPE_STRING, 20, 236);        // a text that runs past the used length
  b.Item(0x4004, hxt_TYPE_LONG, 1, 7);             // a long, read as a short
  b.Item(0x4005, hxt_TYPE_UCHAR, 4, 0x04030201);   // four bytes, read as one
  b.Item(0x4006, hxt_TYPE_SHORT, 3, 236);          // three shorts, whose offset needs four bytes
  b.Item(0x4007, hxt_TYPE_STRING, 12, 236);        // a text without its zero: it ends with the buffer
  b.Item(0x4008, 0x80B, 2, 255);                   // eight bytes at 255 run past the used length
  b.Item(0x4009, hxt_TYPE_BINARY, 1, 236);         // a block that fits: read whole
  b.Raw("A-scan, no end zero!!!!!");              // 236-259
  ASSERT_EQ(b.size(), 260u);
  HXTIFF_NODE_PTR main = nullptr;
  ASSERT_EQ(OpenBytes(b, &main), S_OK);
  HXTIFF_NODE_PTR section = SectionOf(main);

  struct Case {
    const char* what;
    USHORT tag;
    ULONG typeSize;
    HRESULT expected;
  } cases[] = {
      {"block larger than its reader", 0x4001, 20, kCorrupt},
      {"double past the used length", 0x4002, 8, kCorrupt},
      {"long read as a short", 0x4004, 2, kCorrupt},
      {"four bytes read as one", 0x4005, 1, kCorrupt},
      {"an offset into two bytes", 0x4006, 2, kCorrupt},
      {"eight bytes past the used length", 0x4008, 8, kCorrupt},
      {"eight bytes into four", 0x4008, 4, kCorrupt},
      {"a block that fits", 0x4009, 24, S_OK},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> buffer(c.typeSize + 16, 0xA5);
    LONG found = 7;
    ULONG count = 7;
    EXPECT_EQ(file->ReadTagValue(section, &found, c.tag, c.typeSize, buffer.data(), &count), c.expected) << c.what;
    if (c.expected != S_OK) {
      EXPECT_TRUE(IsFailureText(TakeErrorDescription())) << c.what;
      EXPECT_EQ(found, 0) << c.what;
    }
    for (size_t i = c.typeSize; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xA5) << c.what << ": written past its buffer";
  }

  BSTR text = nullptr;
  LONG found = 0;
  ULONG count = 0;
  EXPECT_EQ(file->ReadTagStringValue(section, &found, 0x4003, 2, &text, &count), kCorrupt);
  EXPECT_EQ(text, nullptr);
  ASSERT_EQ(file->ReadTagStringValue(section, &found, 0x4007, 2, &text, &count), S_OK);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)).size(), 12u);
  SysFreeString(text);

  // Raw reads stop at the used length too.
  std::vector<BYTE> block(64);
  EXPECT_EQ(file->Read(section, 236, hxt_TYPE_UCHAR, 24, block.data(), nullptr), S_OK);
  EXPECT_EQ(file->Read(section, 236, hxt_TYPE_UCHAR, 25, block.data(), nullptr), E_UNEXPECTED);
  EXPECT_EQ(file->Read(section, 0xFFFFFFF0, hxt_TYPE_DOUBLE, 8, block.data(), nullptr), E_UNEXPECTED);
}

// A batch of scalar reads finds, in whatever order it asks, the first item of each tag, as one
// look-up each would: past a second item of a tag, past tags that share every low bit but one,
// a double out of its item up to the used length and not one byte past it.
// The section table sits at 76 (eight items, up to 203); its three doubles at 204, 212 and 220;
// the used length is 228; four bytes of the file lie beyond it.
TEST_P(HostileFile, ABatchOfScalarsFindsTheFirstItemOfEachTag) {
  Bytes b;
  b.Header(vectors::kVersion, 8, 76, 228).Text(u"FileContent_GROUP");
  b.Item(0x3EB0, 1, 36, 40);
  b.Item(0x4101, hxt_TYPE_DOUBLE, 1, 204);
  b.Item(0x4001, hxt_TYPE_UCHAR, 1, 0x11);  // the first of its tag
  b.Item(0x4102, hxt_TYPE_DOUBLE, 1, 212);
  b.Item(0x4001, hxt_TYPE_UCHAR, 1, 0x22);  // a second one, which no read finds
  b.Item(0x4140, hxt_TYPE_LONG, 1, 7);      // 0x40 and 0x41 in other bytes than 0x4001's
  b.Item(0x4103, hxt_TYPE_DOUBLE, 1, 220);  // its last byte is the last one used
  b.Item(0x4104, hxt_TYPE_DOUBLE, 1, 224);  // runs four bytes past the used length
  b.F64(1.5).F64(-2.25).F64(1e300);
  b.Raw("tail");
  ASSERT_EQ(b.size(), 232u);
  HXTIFF_NODE_PTR main = nullptr;
  ASSERT_EQ(OpenBytes(b, &main), S_OK);
  HXTIFF_NODE_PTR section = SectionOf(main);
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);

  struct Expected {
    USHORT tag;
    USHORT type;
    ULONG size;
    bool found;
    uint64_t value;  // its bytes, zero-extended
  };
  auto bitsOf = [](double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
  };
  const Expected first{0x4101, hxt_TYPE_DOUBLE, 8, true, bitsOf(1.5)};
  const Expected byte{0x4001, hxt_TYPE_UCHAR, 1, true, 0x11};
  const Expected second{0x4102, hxt_TYPE_DOUBLE, 8, true, bitsOf(-2.25)};
  const Expected number{0x4140, hxt_TYPE_LONG, 4, true, 7};
  const Expected last{0x4103, hxt_TYPE_DOUBLE, 8, true, bitsOf(1e300)};
  const Expected missing{0x4105, hxt_TYPE_DOUBLE, 8, false, 0};
  struct Case {
    const char* what;
    std::vector<Expected> reads;
  } cases[] = {
      {"in the items' order", {first, byte, second, number, last}},
      {"in the reverse order", {last, number, second, byte, first}},
      {"a tag asked twice, a missing one between", {byte, missing, first, byte, number}},
      {"the shared bits first", {number, byte, last, missing, second}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint64_t> values(c.reads.size(), 0);
    std::vector<hxtiff::ScalarRead> reads;
    for (size_t i = 0; i < c.reads.size(); ++i) {
      const Expected& e = c.reads[i];
      reads.push_back({e.tag, e.type, e.size, reinterpret_cast<BYTE*>(&values[i]), !e.found});
    }
    ASSERT_EQ(direct->ReadScalars(section, reads.data(), reads.size()), S_OK);
    for (size_t i = 0; i < c.reads.size(); ++i) {
      EXPECT_EQ(reads[i].found, c.reads[i].found) << i;
      EXPECT_EQ(values[i], c.reads[i].value) << i;
    }
  }

  // The double past the used length fails the batch, wherever it stands in it.
  for (size_t at = 0; at < 3; ++at) {
    SCOPED_TRACE(at);
    uint64_t values[3] = {};
    hxtiff::ScalarRead reads[3] = {
        {0x4101, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&values[0]), false},
        {0x4103, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&values[1]), false},
        {0x4140, hxt_TYPE_LONG, 4, reinterpret_cast<BYTE*>(&values[2]), false},
    };
    reads[at].tag = 0x4104;
    reads[at].itemType = hxt_TYPE_DOUBLE;
    reads[at].typeSize = 8;
    EXPECT_EQ(direct->ReadScalars(section, reads, std::size(reads)), kCorrupt);
    EXPECT_TRUE(IsFailureText(TakeErrorDescription()));
  }
  ASSERT_EQ(file->Close(0), S_OK);
}

// A stored text ends at its first zero unit or with its bytes, wherever it lies; an odd last
// byte is a unit of its own.
TEST_P(HostileFile, TextsEndAtTheirFirstZeroOrWithTheirBytes) {
  Bytes b;
  b.Header(vectors::kVersion, 6, 76, 188).Text(u"FileContent_GROUP");
  b.Item(0x3EB0, 1, 36, 40);
  b.Item(0x4001, hxt_TYPE_STRING, 8, 172);  // A b, then a zero
  b.Item(0x4002, hxt_TYPE_STRING, 3, 178);  // c d e, no zero
  b.Item(0x4003, hxt_TYPE_STRING, 5, 178);  // five bytes: c d and the low half of e
  b.Item(0x4004, hxt_TYPE_STRING, 3, 176);  // a zero first
  b.Item(0x4005, hxt_TYPE_STRING, 3, 173);  // at an odd offset: 00 62, then a zero
  b.Raw(std::string("A\0b\0\0\0c\0d\0e\0f\0g\0", 16));  // 172-187
  ASSERT_EQ(b.size(), 188u);
  HXTIFF_NODE_PTR main = nullptr;
  ASSERT_EQ(OpenBytes(b, &main), S_OK);
  HXTIFF_NODE_PTR section = SectionOf(main);
  struct Case {
    USHORT tag;
    ULONG typeSize;
    std::u16string expected;
  } cases[] = {
      {0x4001, 2, u"Ab"}, {0x4002, 2, u"cde"}, {0x4003, 1, u"cde"}, {0x4004, 2, u""}, {0x4005, 2, u"\x6200"},
  };
  for (const Case& c : cases) {
    BSTR text = nullptr;
    LONG found = 0;
    ULONG count = 7;
    ASSERT_EQ(file->ReadTagStringValue(section, &found, c.tag, c.typeSize, &text, &count), S_OK) << c.tag;
    ASSERT_NE(text, nullptr) << c.tag;
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), c.expected) << c.tag;
    EXPECT_EQ(found, 1) << c.tag;
    EXPECT_EQ(count, 0u) << c.tag;
    SysFreeString(text);
  }
}

}  // namespace
