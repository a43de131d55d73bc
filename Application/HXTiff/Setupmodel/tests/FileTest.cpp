// The operations of IFile: their results, their edge cases and the failures they raise.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/HXTiff/Setupmodel/File.h"
#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"
#include "Platform/Kernel/Text.h"

_COM_SMARTPTR_TYPEDEF(ISupportErrorInfo, __uuidof(ISupportErrorInfo));

namespace {

using setupfile_test::SetupFile;
using vectors::Bytes;

using File = SetupFile;

TEST_F(File, StatesFromNoFileToOpenAndBack) {
  LONG valid = 7;
  ASSERT_EQ(file->IsValidFile(&valid), S_OK);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(file->Close(1), S_FALSE) << "no file open";

  HXTIFF_NODE_PTR main = Create();
  ASSERT_NE(main, nullptr);
  file->IsValidFile(&valid);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(reinterpret_cast<typeNode*>(main)->sType, FILE_DESC);
  ULONG quantity = 9;
  ASSERT_EQ(file->GetItemQty(main, &quantity), S_OK);
  EXPECT_EQ(quantity, 0u) << "created, no section yet";

  HXTIFF_NODE_PTR section = Group(main, FileContent_GROUP, u"FileContent_GROUP");
  EXPECT_EQ(reinterpret_cast<typeNode*>(section)->sType, SECTION_DESC);
  ASSERT_EQ(file->GetItemQty(main, &quantity), S_OK);
  EXPECT_EQ(quantity, 1u);
  ASSERT_EQ(file->GetItemQty(section, &quantity), S_OK);
  EXPECT_EQ(quantity, 1u) << "its name item";

  EXPECT_EQ(file->Close(1), S_OK);
  file->IsValidFile(&valid);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(reinterpret_cast<typeNode*>(main)->sType, NONE_DESC);
  EXPECT_EQ(file->Close(0), S_FALSE);
}

TEST_F(File, SettingsStayFromOneFileToTheNext) {
  ULONG version = 0;
  ASSERT_EQ(file->GetFileVersion(&version), S_OK);
  EXPECT_EQ(version, vectors::kVersion);
  ASSERT_EQ(file->SetFileVersion(0x40), S_OK);
  CreateWithSection();
  ASSERT_EQ(file->Close(1), S_OK);
  EXPECT_EQ(HostContent("User/Setup.hxt").substr(8, 4), std::string("\x40\0\0\0", 4));
  file->GetFileVersion(&version);
  EXPECT_EQ(version, 0x40u);

  WriteHost("User/Old.hxt", Bytes().Header(2, 1, 76, 92, u"????").Text(u"FileContent_GROUP").Item(0x3EB0, 1, 36, 40).str());
  Open(u"\\User\\Old.hxt");
  file->GetFileVersion(&version);
  EXPECT_EQ(version, 2u) << "Open replaces the version with the one read";
  ULONG size = 0;
  for (USHORT type : {hxt_TYPE_DOUBLE, hxt_TYPE_STRING, hxt_TYPE_BINARY, hxt_TYPE_QTY, hxt_TYPE_MAX}) {
    ASSERT_EQ(file->HXTIFFSizeOf(type, &size), S_OK);
    EXPECT_EQ(size, hxtiff::ElementSize(type));
  }
  HXTIFF_NODE_PTR group = reinterpret_cast<HXTIFF_NODE_PTR>(1);
  ASSERT_EQ(file->GetGroup(nullptr, 1234, &group), S_OK);
  EXPECT_EQ(group, nullptr) << "groups are loaded by Open";
}

TEST_F(File, CreateChecksTheNameBeforeTouchingTheDisk) {
  const std::u16string longest = u"\\User\\" + std::u16string(127 - 6, u'n');
  const std::u16string tooLong = longest + u"n";
  HXTIFF_NODE_PTR main = reinterpret_cast<HXTIFF_NODE_PTR>(1);
  EXPECT_EQ(file->Create(_bstr_t(tooLong.c_str()), 0, &main), E_INVALIDARG);
  EXPECT_TRUE(IsFailureText(TakeErrorDescription()));
  EXPECT_EQ(main, nullptr);
  EXPECT_EQ(file->Create(nullptr, 0, &main), E_INVALIDARG);
  EXPECT_EQ(file->Create(_bstr_t(u""), 0, &main), E_INVALIDARG);
  LONG valid = 1;
  file->IsValidFile(&valid);
  EXPECT_EQ(valid, 0) << "nothing is open after a refused name";
  WIN32_FIND_DATA found;
  HANDLE find = FindFirstFile(u"\\User\\*", &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "nothing was created";
  if (find != INVALID_HANDLE_VALUE) FindClose(find);

  EXPECT_EQ(file->Create(_bstr_t(longest.c_str()), 0, &main), S_OK);
  EXPECT_NE(main, nullptr);
  EXPECT_EQ(file->Close(0), S_OK);
}

TEST_F(File, OneSectionPerFile) {
  HXTIFF_NODE_PTR main = Create();
  CreateWithSectionOn(main);
  HXTIFF_NODE_PTR second = nullptr;
  EXPECT_EQ(file->CreateGroup(FileContent_GROUP, _bstr_t(u"Again"), main, &second), E_ACCESSDENIED);
  EXPECT_EQ(second, nullptr);
  ASSERT_EQ(file->Close(1), S_OK);

  main = Open();
  EXPECT_EQ(file->CreateGroup(FileContent_GROUP, _bstr_t(u"Again"), main, &second), E_ACCESSDENIED)
      << "an opened file has its section";
  EXPECT_EQ(file->CreateGroup(Material_GROUP, _bstr_t(u"M"), SectionOf(main), &second), E_ACCESSDENIED);
  EXPECT_EQ(file->Close(0), S_OK);
  EXPECT_EQ(file->CreateGroup(FileContent_GROUP, _bstr_t(u"F"), main, &second), E_HANDLE) << "no file";
}

TEST_F(File, ReadingTagValues) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  const LONG three[3] = {10, 20, 30};
  struct { LONG a, b; } rational = {1, 3};
  std::vector<BYTE> block(20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_LONG, three, 3), S_OK);
  ASSERT_EQ(Put(section, 0x4002, hxt_TYPE_DOUBLE, 2.25), S_OK);
  ASSERT_EQ(file->ReplaceItemValue(section, 0x4003, hxt_TYPE_BINARY, 20, 1, block.data()), S_OK);
  ASSERT_EQ(file->ReplaceItemValue(section, 0x4004, hxt_TYPE_RATIONAL, 8, 1,
                                   reinterpret_cast<BYTE*>(&rational)),
            S_OK);
  ASSERT_EQ(Put(section, 0x4005, hxt_TYPE_SHORT, SHORT{-5}), S_OK);
  const ULONG threeAt = ItemAt(section, 1).dwItemValue, rationalAt = ItemAt(section, 4).dwItemValue;

  // Read back in the file being written and in the file opened again.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "opened" : "being written");
    LONG found = 0;
    ULONG count = 0;
    BYTE value[20];
    std::memset(value, 0xEE, sizeof value);
    ASSERT_EQ(file->ReadTagValue(section, &found, 0x4009, 6, value, &count), S_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(std::vector<BYTE>(value, value + 7), std::vector<BYTE>({0, 0, 0, 0, 0, 0, 0xEE})) << "zeroed";

    ASSERT_EQ(file->ReadTagValue(section, &found, 0x4001, 4, value, &count), S_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(count, 3u);
    ULONG offset;
    std::memcpy(&offset, value, 4);
    EXPECT_EQ(offset, threeAt) << "three longs: their offset, for Read";
    LONG read[3] = {};
    ASSERT_EQ(file->Read(section, offset, hxt_TYPE_LONG, 3, reinterpret_cast<BYTE*>(read), nullptr), S_OK);
    EXPECT_EQ(read[2], 30);

    EXPECT_EQ(Get<double>(section, 0x4002), 2.25);
    ASSERT_EQ(file->ReadTagValue(section, &found, 0x4003, 20, value, &count), S_OK);
    EXPECT_EQ(std::vector<BYTE>(value, value + 20), block);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(file->ReadTagValue(section, &found, 0x4004, 8, value, &count), S_OK);
    std::memcpy(&offset, value, 4);
    EXPECT_EQ(offset, rationalAt) << "one rational: its offset and count 1";
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Get<SHORT>(section, 0x4005), -5);

    // The name is no property, and a string is read as a string.
    EXPECT_EQ(file->ReadTagValue(section, &found, hxt_GROUP_NAME, 2, value, &count), E_INVALIDARG);
    BSTR text = nullptr;
    EXPECT_EQ(file->ReadTagStringValue(section, &found, hxt_GROUP_NAME, 2, &text, &count), E_INVALIDARG);
    EXPECT_EQ(file->ReadTagStringValue(section, &found, 0x4002, 2, &text, &count), E_INVALIDARG);
    EXPECT_EQ(text, nullptr);

    if (pass == 0) {
      ASSERT_EQ(file->Close(1), S_OK);
      section = SectionOf(Open());
    }
  }
}

TEST_F(File, ReadingStrings) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  ASSERT_EQ(PutText(section, 0x4001, u"Weld 7"), S_OK);
  ASSERT_EQ(PutText(section, 0x4002, u"Q"), S_OK);
  LONG found = 7;
  EXPECT_EQ(GetText(section, 0x4001, &found), u"Weld 7");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(GetText(section, 0x4002), u"Q");
  BSTR text = SysAllocString(u"left by the caller");
  ULONG count = 9;
  ASSERT_EQ(file->ReadTagStringValue(section, &found, 0x4003, 2, &text, &count), S_OK);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(count, 0u);
  LONG number = 0;
  EXPECT_EQ(Put(section, 0x4004, hxt_TYPE_LONG, LONG{4}), S_OK);
  EXPECT_EQ(file->ReadTagStringValue(section, &found, 0x4004, 2, &text, &count), E_INVALIDARG);
  EXPECT_EQ(file->ReadTagValue(section, &found, 0x4001, 2, reinterpret_cast<BYTE*>(&number), &count), E_INVALIDARG);
}

TEST_F(File, ReplacingInPlaceOrAtTheEnd) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_DOUBLE, 1.0), S_OK);
  const ULONG at = ItemAt(section, 1).dwItemValue;
  const ULONG end = End(section);
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_DOUBLE, 2.0), S_OK);
  EXPECT_EQ(ItemAt(section, 1).dwItemValue, at) << "same size: in place";
  EXPECT_EQ(End(section), end);
  EXPECT_EQ(Get<double>(section, 0x4001), 2.0);

  const double pair[2] = {3.0, 4.0};
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_DOUBLE, pair, 2), S_OK);
  EXPECT_EQ(ItemAt(section, 1).dwItemValue, end) << "longer: at the end";
  EXPECT_EQ(End(section), end + 16);

  // A block that changes length is never written over what follows it.
  std::vector<BYTE> small(8, 0x11), large(16, 0x22);
  ASSERT_EQ(file->ReplaceItemValue(section, 0x4002, hxt_TYPE_BINARY, 8, 1, small.data()), S_OK);
  ASSERT_EQ(Put(section, 0x4003, hxt_TYPE_DOUBLE, 9.0), S_OK);
  ASSERT_EQ(file->ReplaceItemValue(section, 0x4002, hxt_TYPE_BINARY, 16, 1, large.data()), S_OK);
  EXPECT_EQ(Get<double>(section, 0x4003), 9.0);
  std::vector<BYTE> back(16);
  LONG found = 0;
  ULONG count = 0;
  ASSERT_EQ(file->ReadTagValue(section, &found, 0x4002, 16, back.data(), &count), S_OK);
  EXPECT_EQ(back, large);
}

// A replacement goes back into the old place when the new element size times the old count is
// the new byte count, and only into a place made out of line for at least that many bytes.
TEST_F(File, AReplacementChoosesItsPlaceByTheOldCount) {
  struct Write {
    bool append;  // WriteItemValue, whose count field is the byte count; else ReplaceItemValue
    USHORT type;
    ULONG typeSize;
    ULONG count;
  };
  struct Case {
    const char* what;
    Write first;
    Write then;
    bool inPlace;
  } cases[] = {
      {"a double again", {false, hxt_TYPE_DOUBLE, 8, 1}, {false, hxt_TYPE_DOUBLE, 8, 1}, true},
      {"a double as two LONGs", {false, hxt_TYPE_DOUBLE, 8, 1}, {false, hxt_TYPE_LONG, 4, 2}, false},
      {"written bytes as bytes of another type", {true, hxt_TYPE_UCHAR, 1, 8}, {false, hxt_TYPE_CHAR, 1, 8}, true},
      {"a written double as a double", {true, hxt_TYPE_DOUBLE, 8, 1}, {false, hxt_TYPE_DOUBLE, 8, 1}, false},
      {"a string as a wide string of the same bytes", {false, hxt_TYPE_STRING, 1, 12}, {false, hxt_TYPE_STRING, 2, 6},
       false},
      {"a string as a wide string of as many characters", {false, hxt_TYPE_STRING, 1, 12},
       {false, hxt_TYPE_STRING, 2, 12}, false},  // would overwrite what follows
      {"an inline value as a larger one", {true, hxt_TYPE_USHORT, 2, 1}, {false, hxt_TYPE_LONG, 4, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HXTIFF_NODE_PTR section = CreateWithSection();
    std::vector<BYTE> first(c.first.typeSize * c.first.count, 0x11);
    const HRESULT written =
        c.first.append ? file->WriteItemValue(section, 0x4001, c.first.type, c.first.typeSize, c.first.count, first.data())
                       : file->ReplaceItemValue(section, 0x4001, c.first.type, c.first.typeSize, c.first.count,
                                                first.data());
    ASSERT_EQ(written, S_OK);
    ASSERT_EQ(Put(section, 0x4002, hxt_TYPE_DOUBLE, 9.0), S_OK);  // right behind the first value
    const ULONG at = ItemAt(section, 1).dwItemValue;
    const ULONG end = End(section);
    std::vector<BYTE> then(c.then.typeSize * c.then.count);
    for (size_t i = 0; i < then.size(); ++i) then[i] = static_cast<BYTE>(0x40 + i);
    ASSERT_EQ(file->ReplaceItemValue(section, 0x4001, c.then.type, c.then.typeSize, c.then.count, then.data()), S_OK);
    const typeItem item = ItemAt(section, 1);
    EXPECT_EQ(item.dwItemValue, c.inPlace ? at : end);
    EXPECT_EQ(End(section), c.inPlace ? end : end + static_cast<ULONG>(then.size()));
    EXPECT_EQ(item.wItemType, c.then.type);
    EXPECT_EQ(item.dwItemCount, c.then.count);
    std::vector<BYTE> back(then.size());
    ASSERT_EQ(file->Read(section, item.dwItemValue, hxt_TYPE_UCHAR, static_cast<ULONG>(back.size()), back.data(), nullptr),
              S_OK);
    EXPECT_EQ(back, then);
    EXPECT_EQ(Get<double>(section, 0x4002), 9.0) << "the value behind is untouched";
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

// A batch of values does to a group what its writes do one by one: values new to it, beside a
// group and a value it holds, replacing one of its own or one earlier in the batch, enough to
// index the group, empty ones, and a write that fails half way. Both files are saved byte for
// byte the same.
TEST_F(File, ABatchOfValuesIsItsWritesOneByOne) {
  const double d[2] = {1.5, -2.25};
  const uint32_t number = 0x01020304;
  const std::u16string text = u"batched text";
  auto textWrite = [&](USHORT tag) {
    return hxtiff::ItemWrite{tag, hxt_TYPE_STRING, 2, static_cast<ULONG>(text.size() + 1),
                             reinterpret_cast<const BYTE*>(text.c_str())};
  };
  const hxtiff::ItemWrite doubles{0x4010, hxt_TYPE_DOUBLE, 8, 2, reinterpret_cast<const BYTE*>(d)};
  const hxtiff::ItemWrite inlined{0x4011, hxt_TYPE_ULONG, 4, 1, reinterpret_cast<const BYTE*>(&number)};
  const hxtiff::ItemWrite empty{0x4012, hxt_TYPE_UCHAR, 1, 0, nullptr};
  struct Case {
    const char* what;
    size_t heldValues;  // values the group holds before the batch: tags 0x4100 on
    std::vector<hxtiff::ItemWrite> batch;
    bool fails;
    size_t room = 0;  // items the batched group is made with room for
  };
  std::vector<hxtiff::ItemWrite> many;
  for (USHORT tag = 0x4200; tag < 0x420F; ++tag) many.push_back(textWrite(tag));
  const Case cases[] = {
      {"new values", 0, {doubles, inlined, textWrite(0x4013), empty}, false},
      {"into a group made with room for fewer", 1, {doubles, inlined, textWrite(0x4013), empty}, false, 2},
      {"into a group made with room for all", 0, {doubles, inlined, textWrite(0x4013), empty}, false, 6},
      {"one the group holds", 2, {doubles, {0x4101, hxt_TYPE_DOUBLE, 8, 1, reinterpret_cast<const BYTE*>(d)}}, false},
      {"one twice", 0, {doubles, inlined, {0x4010, hxt_TYPE_DOUBLE, 8, 1, reinterpret_cast<const BYTE*>(d + 1)}}, false},
      {"enough to index the group", 20, many, false},
      {"a group half way", 1, {doubles, {0x4014, hxtiff::kTypeGroup, 4, 1, reinterpret_cast<const BYTE*>(&number)}, inlined},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string saved[2];
    for (const bool batched : {true, false}) {
      HXTIFF_NODE_PTR section = CreateWithSection(batched ? u"\\User\\Batched.hxt" : u"\\User\\Single.hxt");
      HXTIFF_NODE_PTR group = nullptr;
      if (batched && c.room) {
        ASSERT_EQ(CoFile::Of(file)->CreateSizedGroup(0x6000, const_cast<BSTR>(u"Batched_GROUP"), section, &group, c.room),
                  S_OK);
      } else {
        group = Group(section, 0x6000, u"Batched_GROUP");
      }
      Group(group, 0x6001, u"Child_GROUP");
      for (size_t i = 0; i < c.heldValues; ++i) ASSERT_EQ(Put(group, static_cast<USHORT>(0x4100 + i), hxt_TYPE_DOUBLE, d[1]), S_OK);
      HRESULT hr = S_OK;
      if (batched) {
        hr = CoFile::Of(file)->ReplaceItemValues(group, c.batch.data(), c.batch.size());
      } else {
        for (const hxtiff::ItemWrite& w : c.batch) {
          hr = file->ReplaceItemValue(group, w.tag, w.type, w.typeSize, w.itemCount, const_cast<BYTE*>(w.value));
          if (FAILED(hr)) break;
        }
      }
      EXPECT_EQ(FAILED(hr), c.fails) << std::hex << hr;
      ASSERT_EQ(file->Close(1), S_OK);
      saved[batched] = HostContent(batched ? "User/Batched.hxt" : "User/Single.hxt");
    }
    EXPECT_FALSE(saved[1].empty());
    EXPECT_TRUE(saved[0] == saved[1]) << "the two files differ";
  }
}

// A class's batch of scalars, checked once for the class, keeps of each held 8-byte value only
// the bytes of its size: in the item up to 4 bytes (the rest of the field zero), out of line
// beyond, in the order of the batch. A group that holds more than its name takes the batch the
// general way: a value it holds already is replaced, not written twice.
TEST_F(File, APreparedBatchOfScalarsKeepsEachValuesOwnBytes) {
  const hxtiff::ScalarWrite writes[] = {
      {0x4020, hxt_TYPE_UCHAR, 1}, {0x4021, hxt_TYPE_USHORT, 2}, {0x4022, hxt_TYPE_ULONG, 4},
      {0x4023, hxt_TYPE_DOUBLE, 8}, {0x4024, hxt_TYPE_DOUBLE, 8},
  };
  const uint64_t held[] = {0x1122334455667788ull, 0xA1A2A3A4A5A6B1B2ull, 0x0102030405060708ull,
                           0x400C000000000000ull /* 3.5 */, 0xC004000000000000ull /* -2.5 */};
  CoFile* direct = nullptr;
  {
    SCOPED_TRACE("a group that holds its name alone");
    HXTIFF_NODE_PTR section = CreateWithSection();
    direct = CoFile::Of(file);
    ASSERT_NE(direct, nullptr);
    HXTIFF_NODE_PTR group = Group(section, 0x6000, u"Scalars_GROUP");
    const ULONG end = End(group);
    ASSERT_EQ(direct->AppendScalars(group, writes, held, std::size(writes), 16), S_OK);
    EXPECT_EQ(ItemQty(group), 6u);
    const ULONG inlined[] = {0x88, 0xB1B2, 0x05060708};
    for (ULONG k = 0; k < 3; ++k) {
      const typeItem item = ItemAt(group, k + 1);
      EXPECT_EQ(item.wItemTag, writes[k].tag);
      EXPECT_EQ(item.wItemType, writes[k].type);
      EXPECT_EQ(item.dwItemCount, 1u);
      EXPECT_EQ(item.dwItemValue, inlined[k]) << "item " << k + 1;
    }
    EXPECT_EQ(ItemAt(group, 4).dwItemValue, end);
    EXPECT_EQ(ItemAt(group, 5).dwItemValue, end + 8);
    EXPECT_EQ(End(group), end + 16);
    EXPECT_EQ(Get<double>(group, 0x4023), 3.5);
    EXPECT_EQ(Get<double>(group, 0x4024), -2.5);

    HXTIFF_NODE_PTR zeros = Group(section, 0x6001, u"Zeros_GROUP");
    ASSERT_EQ(direct->AppendScalars(zeros, writes, nullptr, std::size(writes), 16), S_OK);
    EXPECT_EQ(ItemAt(zeros, 2).dwItemValue, 0u);
    EXPECT_EQ(Get<double>(zeros, 0x4024), 0.0);
    BYTE stranger = 0;  // no node of the file
    EXPECT_EQ(direct->AppendScalars(&stranger, writes, held, 1, 0), E_INVALIDARG);
    ASSERT_EQ(file->Close(0), S_OK);
  }
  {
    SCOPED_TRACE("groups that hold one of the values, or a group");
    HXTIFF_NODE_PTR section = CreateWithSection();
    direct = CoFile::Of(file);
    HXTIFF_NODE_PTR group = Group(section, 0x6000, u"Scalars_GROUP");
    ASSERT_EQ(Put(group, 0x4022, hxt_TYPE_ULONG, uint32_t{99}), S_OK);
    ASSERT_EQ(direct->AppendScalars(group, writes, held, std::size(writes), 16), S_OK);
    EXPECT_EQ(ItemQty(group), 6u) << "the held value replaced";
    const typeItem replaced = ItemAt(group, 1);
    EXPECT_EQ(replaced.wItemTag, 0x4022);
    EXPECT_EQ(replaced.dwItemValue, 0x05060708u);
    EXPECT_EQ(ItemAt(group, 2).dwItemValue, 0x88u);
    EXPECT_EQ(Get<double>(group, 0x4024), -2.5);

    HXTIFF_NODE_PTR parent = Group(section, 0x6001, u"Parent_GROUP");
    HXTIFF_NODE_PTR child = Group(parent, 0x6002, u"Child_GROUP");
    ASSERT_EQ(direct->AppendScalars(parent, writes, held, std::size(writes), 16), S_OK);
    EXPECT_EQ(ItemQty(parent), 7u);
    EXPECT_EQ(ItemAt(parent, 1).wItemTag, 0x6002);
    EXPECT_EQ(ChildAt(parent, 1), child) << "the group keeps its place and handle";
    EXPECT_EQ(ItemAt(parent, 2).dwItemValue, 0x88u);
    EXPECT_EQ(Get<double>(parent, 0x4023), 3.5);
    ASSERT_EQ(file->Close(0), S_OK);
  }
  {
    SCOPED_TRACE("a batch longer than a small table, the general way");
    HXTIFF_NODE_PTR section = CreateWithSection();
    direct = CoFile::Of(file);
    std::vector<hxtiff::ScalarWrite> longer;
    std::vector<uint64_t> values;
    for (USHORT k = 0; k < 40; ++k) {
      longer.push_back({static_cast<USHORT>(0x4100 + k), hxt_TYPE_USHORT, 2});
      values.push_back(0xABCD5500u + k);  // the low two bytes are the value
    }
    HXTIFF_NODE_PTR group = Group(section, 0x6000, u"Long_GROUP");
    ASSERT_EQ(Put(group, 0x4100, hxt_TYPE_USHORT, uint16_t{7}), S_OK);
    ASSERT_EQ(direct->AppendScalars(group, longer.data(), values.data(), longer.size(), 0), S_OK);
    ASSERT_EQ(ItemQty(group), 41u) << "the held value replaced, the others appended";
    for (ULONG k = 0; k < 40; ++k) {
      const typeItem item = ItemAt(group, k + 1);
      EXPECT_EQ(ULONG{item.wItemTag}, 0x4100 + k);
      EXPECT_EQ(item.dwItemValue, 0x5500u + k) << "item " << k + 1;
    }

    // A write the file refuses ends the batch there: the values before it stay written, as
    // they would one call at a time.
    HXTIFF_NODE_PTR broken = Group(section, 0x6001, u"Broken_GROUP");
    ASSERT_EQ(Put(broken, 0x4100, hxt_TYPE_USHORT, uint16_t{7}), S_OK);
    longer[35].type = hxt_TYPE_GROUP;
    EXPECT_EQ(direct->AppendScalars(broken, longer.data(), values.data(), longer.size(), 0), E_INVALIDARG);
    EXPECT_EQ(ItemQty(broken), 36u);
    EXPECT_EQ(ItemAt(broken, 35).dwItemValue, 0x5522u);
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

// Batches of scalars for many groups in one call go in group after group, each as its own call
// would put it: the out-of-line bytes in the order of the groups, a group that holds a value
// already the general way. The first group the file refuses ends the call with its answer; the
// groups before it stay written, those after it are not.
TEST_F(File, BatchesOfScalarsForManyGroupsGoInGroupAfterGroup) {
  const hxtiff::ScalarWrite writes[] = {{0x4030, hxt_TYPE_ULONG, 4}, {0x4031, hxt_TYPE_DOUBLE, 8}};
  const uint64_t first[] = {0x11111111u, 0x3FF0000000000000ull /* 1.0 */};
  const uint64_t second[] = {0x22222222u, 0x4000000000000000ull /* 2.0 */};
  const uint64_t third[] = {0x33333333u, 0x4008000000000000ull /* 3.0 */};
  {
    SCOPED_TRACE("three groups, one of them holding a value already");
    HXTIFF_NODE_PTR section = CreateWithSection();
    CoFile* direct = CoFile::Of(file);
    ASSERT_NE(direct, nullptr);
    HXTIFF_NODE_PTR a = Group(section, 0x6000, u"A_GROUP");
    HXTIFF_NODE_PTR b = Group(section, 0x6000, u"B_GROUP");
    HXTIFF_NODE_PTR c = Group(section, 0x6000, u"C_GROUP");
    ASSERT_EQ(Put(b, 0x4030, hxt_TYPE_ULONG, uint32_t{99}), S_OK);
    const ULONG end = End(section);
    const hxtiff::ScalarBatch batches[] = {
        {a, writes, first, 2, 8}, {b, writes, second, 2, 8}, {c, writes, nullptr, 2, 8}};
    ASSERT_EQ(direct->AppendScalarsEach(batches, std::size(batches)), S_OK);
    EXPECT_EQ(ItemQty(a), 3u);
    EXPECT_EQ(ItemQty(b), 3u) << "the held value replaced";
    EXPECT_EQ(ItemQty(c), 3u);
    EXPECT_EQ(ItemAt(a, 1).dwItemValue, 0x11111111u);
    EXPECT_EQ(ItemAt(a, 2).dwItemValue, end);
    EXPECT_EQ(ItemAt(b, 1).wItemTag, 0x4030);
    EXPECT_EQ(ItemAt(b, 1).dwItemValue, 0x22222222u);
    EXPECT_EQ(ItemAt(b, 2).dwItemValue, end + 8);
    EXPECT_EQ(ItemAt(c, 1).dwItemValue, 0u);
    EXPECT_EQ(ItemAt(c, 2).dwItemValue, end + 16);
    EXPECT_EQ(End(section), end + 24);
    EXPECT_EQ(Get<double>(a, 0x4031), 1.0);
    EXPECT_EQ(Get<double>(b, 0x4031), 2.0);
    EXPECT_EQ(Get<double>(c, 0x4031), 0.0);
    EXPECT_EQ(direct->AppendScalarsEach(batches, 0), S_OK);
    EXPECT_EQ(direct->AppendScalarsEach(nullptr, 1), E_POINTER);

    HXTIFF_NODE_PTR before = Group(section, 0x6001, u"Before_GROUP");
    HXTIFF_NODE_PTR after = Group(section, 0x6001, u"After_GROUP");
    BYTE stranger = 0;  // no node of the file
    const hxtiff::ScalarBatch broken[] = {
        {before, writes, first, 2, 8}, {&stranger, writes, second, 2, 8}, {after, writes, third, 2, 8}};
    EXPECT_EQ(direct->AppendScalarsEach(broken, std::size(broken)), E_INVALIDARG);
    EXPECT_TRUE(IsFailureText(TakeErrorDescription()));
    EXPECT_EQ(ItemQty(before), 3u);
    EXPECT_EQ(Get<double>(before, 0x4031), 1.0);
    EXPECT_EQ(ItemQty(after), 1u) << "nothing written past the refusal";
    ASSERT_EQ(file->Close(1), S_OK);
  }
  {
    SCOPED_TRACE("a group of an opened file");
    HXTIFF_NODE_PTR section = SectionOf(Open());
    HXTIFF_NODE_PTR a = ChildAt(section, 1);
    ASSERT_NE(a, nullptr);
    const hxtiff::ScalarBatch batches[] = {{a, writes, third, 2, 8}};
    EXPECT_EQ(CoFile::Of(file)->AppendScalarsEach(batches, 1), E_UNEXPECTED);
    EXPECT_EQ(TakeErrorDescription(), u"") << "a returned result, not a raised failure";
    EXPECT_EQ(ItemQty(a), 3u);
    EXPECT_EQ(Get<double>(a, 0x4031), 1.0);
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(File, AnOpenedFileIsReadOnly) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR material = Group(section, Material_GROUP, u"Material_GROUP");
  ASSERT_EQ(Put(material, Material_UT_LSPEED, hxt_TYPE_DOUBLE, 5920.0), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);
  const std::string before = HostContent("User/Setup.hxt");

  HXTIFF_NODE_PTR main = Open();
  section = SectionOf(main);
  material = ChildAt(section, 1);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(Put(material, Material_UT_LSPEED, hxt_TYPE_DOUBLE, 1.0), E_UNEXPECTED);
  EXPECT_EQ(TakeErrorDescription(), u"") << "a returned result, not a raised failure";
  BYTE one = 1;
  EXPECT_EQ(file->WriteItemValue(material, 0x4001, hxt_TYPE_UCHAR, 1, 1, &one), E_ACCESSDENIED);
  EXPECT_EQ(file->RemoveGroup(material, section), E_ACCESSDENIED);
  EXPECT_EQ(file->Write(material, 100, 1, &one, nullptr), E_UNEXPECTED);
  EXPECT_EQ(Get<double>(material, Material_UT_LSPEED), 5920.0);
  ASSERT_EQ(file->Close(1), S_OK);
  EXPECT_EQ(HostContent("User/Setup.hxt"), before) << "closing an opened file writes nothing";
}

// A copy reads the groups of an opened file one pass at a time: a group not reached before is
// known by its handle until it is let go, and read again afterwards; one reached before stays.
TEST_F(File, AGroupReadForOnePassIsKnownUntilLetGo) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR material = Group(section, Material_GROUP, u"Material_GROUP");
  ASSERT_EQ(Put(material, Material_UT_LSPEED, hxt_TYPE_DOUBLE, 5920.0), S_OK);
  HXTIFF_NODE_PTR inner = Group(material, Mechanical_GROUP, u"Mechanical_GROUP");
  ASSERT_EQ(Put(inner, Material_UT_LSPEED, hxt_TYPE_DOUBLE, 3230.0), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);

  section = SectionOf(Open());
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);
  HXTIFF_NODE_PTR passing = nullptr;
  LONG once = 0;
  ASSERT_EQ(direct->ReadPassing(section, 1, &passing, &once), S_OK);
  ASSERT_EQ(once, 1);
  EXPECT_EQ(Get<double>(passing, Material_UT_LSPEED), 5920.0);
  HXTIFF_NODE_PTR below = ChildAt(passing, 2);  // reached below the passing group
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(Get<double>(below, Material_UT_LSPEED), 3230.0);
  direct->LetGo(passing);
  ULONG items = 0;
  EXPECT_EQ(file->GetItemQty(passing, &items), E_INVALIDARG) << "the handle died with the pass";
  EXPECT_EQ(file->GetItemQty(below, &items), E_INVALIDARG) << "and those of the groups below it";

  material = ChildAt(section, 1);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(Get<double>(material, Material_UT_LSPEED), 5920.0) << "read again";
  ASSERT_EQ(direct->ReadPassing(section, 1, &passing, &once), S_OK);
  EXPECT_EQ(once, 0) << "a group reached before is handed out as it is";
  EXPECT_EQ(passing, material);
  direct->LetGo(passing);  // not a group of one pass: nothing happens
  EXPECT_EQ(Get<double>(material, Material_UT_LSPEED), 5920.0);
  EXPECT_EQ(direct->ReadPassing(section, 0, &passing, &once), E_INVALIDARG) << "the name item holds no group";
  ASSERT_EQ(file->Close(0), S_OK);
}

// Several passes may stand at once, in any order of letting go, and groups reached below one
// go with it: each keeps its values until it is let go, and a pass begun after the last one
// ended reads the file as the first did.
TEST_F(File, PassesOverlapAndEndInAnyOrder) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  const double speeds[] = {5920.0, 3230.0, 1480.0};
  for (const double speed : speeds) {
    HXTIFF_NODE_PTR material = Group(section, Material_GROUP, u"Material_GROUP");
    ASSERT_EQ(Put(material, Material_UT_LSPEED, hxt_TYPE_DOUBLE, speed), S_OK);
    HXTIFF_NODE_PTR inner = Group(material, Mechanical_GROUP, u"Mechanical_GROUP");
    ASSERT_EQ(Put(inner, Material_UT_LSPEED, hxt_TYPE_DOUBLE, speed / 2), S_OK);
  }
  ASSERT_EQ(file->Close(1), S_OK);

  section = SectionOf(Open());
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HXTIFF_NODE_PTR passes[3] = {};
    HXTIFF_NODE_PTR below[3] = {};
    for (ULONG n = 0; n < 3; ++n) {
      LONG once = 0;
      ASSERT_EQ(direct->ReadPassing(section, n + 1, &passes[n], &once), S_OK);
      ASSERT_EQ(once, 1);
      below[n] = ChildAt(passes[n], 2);
      ASSERT_NE(below[n], nullptr);
    }
    // Let go in the middle, then first: the last still reads whole.
    direct->LetGo(passes[1]);
    direct->LetGo(passes[0]);
    EXPECT_EQ(Get<double>(passes[2], Material_UT_LSPEED), 1480.0);
    EXPECT_EQ(Get<double>(below[2], Material_UT_LSPEED), 740.0);
    // A pass nested in a living one.
    HXTIFF_NODE_PTR nested = nullptr;
    LONG once = 0;
    ASSERT_EQ(direct->ReadPassing(section, 1, &nested, &once), S_OK);
    ASSERT_EQ(once, 1);
    direct->LetGo(passes[2]);
    EXPECT_EQ(Get<double>(nested, Material_UT_LSPEED), 5920.0);
    EXPECT_EQ(Get<double>(ChildAt(nested, 2), Material_UT_LSPEED), 2960.0);
    direct->LetGo(nested);
    ULONG items = 0;
    for (HXTIFF_NODE_PTR gone : {passes[0], passes[1], passes[2], below[0], below[2], nested})
      EXPECT_EQ(file->GetItemQty(gone, &items), E_INVALIDARG);
  }
  ASSERT_EQ(file->Close(0), S_OK);
}

// The group items of a group, as a walk item by item finds them: removed groups and values are
// none, the file node has none, and an unknown handle is refused.
TEST_F(File, GroupItemsListTheGroupsOfAGroupInOrder) {
  using Items = std::vector<std::pair<ULONG, USHORT>>;
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR group = Group(section, 0x6000, u"Holder_GROUP");
  ASSERT_EQ(Put(group, 0x4001, hxt_TYPE_LONG, LONG{7}), S_OK);     // item 1
  Group(group, 0x6001, u"First_GROUP");                              // item 2
  ASSERT_EQ(Put(group, 0x4002, hxt_TYPE_DOUBLE, 2.5), S_OK);        // item 3
  HXTIFF_NODE_PTR removed = Group(group, 0x6002, u"Second_GROUP");  // item 4
  Group(group, 0x6001, u"First_GROUP");                              // item 5
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);
  Items items{{99, 1}};
  ASSERT_EQ(direct->GroupItems(group, items), S_OK);
  EXPECT_EQ(items, (Items{{2, 0x6001}, {4, 0x6002}, {5, 0x6001}}));
  ASSERT_EQ(file->RemoveGroup(removed, group), S_OK);
  ASSERT_EQ(direct->GroupItems(group, items), S_OK);
  EXPECT_EQ(items, (Items{{2, 0x6001}, {5, 0x6001}}));
  ASSERT_EQ(direct->GroupItems(section, items), S_OK);
  EXPECT_EQ(items, (Items{{1, 0x6000}}));
  // The same groups by their handles, as GetItemInfo hands them out.
  using Nodes = std::vector<std::pair<HXTIFF_NODE_PTR, USHORT>>;
  Nodes nodes{{nullptr, 1}};
  ASSERT_EQ(direct->GroupNodes(group, nodes), S_OK);
  EXPECT_EQ(nodes, (Nodes{{ChildAt(group, 2), 0x6001}, {ChildAt(group, 5), 0x6001}}));
  ASSERT_EQ(direct->GroupNodes(section, nodes), S_OK);
  EXPECT_EQ(nodes, (Nodes{{group, 0x6000}}));
  ASSERT_EQ(file->Close(1), S_OK);

  HXTIFF_NODE_PTR main = Open();
  section = SectionOf(main);
  ASSERT_EQ(direct->GroupItems(main, items), S_OK);
  EXPECT_TRUE(items.empty()) << "the file node's one entry is its section";
  group = ChildAt(section, 1);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(direct->GroupItems(group, items), S_OK);
  EXPECT_EQ(items, (Items{{2, 0x6001}, {5, 0x6001}}));
  EXPECT_EQ(direct->GroupItems(reinterpret_cast<HXTIFF_NODE_PTR>(&items), items), E_INVALIDARG);
  EXPECT_TRUE(items.empty());
  // An opened file's groups are read as they are reached, by either way.
  nodes = {{nullptr, 1}};
  ASSERT_EQ(direct->GroupNodes(main, nodes), S_OK);
  EXPECT_TRUE(nodes.empty());
  ASSERT_EQ(direct->GroupNodes(group, nodes), S_OK);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0], std::make_pair(ChildAt(group, 2), USHORT{0x6001}));
  EXPECT_EQ(nodes[1], std::make_pair(ChildAt(group, 5), USHORT{0x6001}));
  EXPECT_NE(nodes[0].first, nullptr);
  EXPECT_EQ(direct->GroupNodes(reinterpret_cast<HXTIFF_NODE_PTR>(&items), nodes), E_INVALIDARG);
  ASSERT_EQ(file->Close(0), S_OK);
}

// The scalars of a small group read straight from its records, without a pass over it: what a
// pass and its batch of reads find (the first item of a tag, in any order of asking, narrow
// values in their own bytes, a missing tag left alone), the same failure for a value of another
// type, and no group left reached. Whatever the pass would refuse, a large group, a group
// reached before, a file being written or one read through a stream is left to the pass.
TEST_F(File, ASmallGroupsScalarsAreReadFromItsRecords) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR holder = Group(section, 0x6000, u"Holder_GROUP");
  HXTIFF_NODE_PTR leaf = Group(holder, 0x6001, u"Leaf_GROUP");  // item 1 of the holder
  ASSERT_EQ(Put(leaf, 0x4001, hxt_TYPE_LONG, LONG{-7}), S_OK);
  LONG later = 11;
  ASSERT_EQ(file->WriteItemValue(leaf, 0x4001, hxt_TYPE_LONG, 4, 1, reinterpret_cast<BYTE*>(&later)), S_OK);
  ASSERT_EQ(Put(leaf, 0x4002, hxt_TYPE_DOUBLE, 2.5), S_OK);
  ASSERT_EQ(Put(leaf, 0x4003, hxt_TYPE_USHORT, USHORT{0xBEEF}), S_OK);
  ASSERT_EQ(PutText(leaf, 0x4004, u"gate A"), S_OK);
  ASSERT_EQ(Put(leaf, 0x4006, hxt_TYPE_UCHAR, BYTE{0x5A}), S_OK);
  HXTIFF_NODE_PTR large = Group(holder, 0x6002, u"Large_GROUP");  // item 2
  for (ULONG i = 0; i < 40; ++i) ASSERT_EQ(Put(large, static_cast<USHORT>(0x5000 + i), hxt_TYPE_ULONG, i), S_OK);
  HXTIFF_NODE_PTR other = Group(holder, 0x6001, u"Leaf_GROUP");  // item 3
  ASSERT_EQ(Put(other, 0x4002, hxt_TYPE_DOUBLE, 1.25), S_OK);
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);
  LONG done = 1;
  double speed = 0;
  hxtiff::ScalarRead one{0x4002, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&speed), false};
  ASSERT_EQ(direct->ReadChildScalars(holder, 1, &one, 1, &done), S_OK);
  EXPECT_EQ(done, 0) << "a file being written";
  EXPECT_FALSE(one.found);
  ASSERT_EQ(file->Close(1), S_OK);

  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "streamed" : "mapped");
    ASSERT_EQ(file->SetIsANetworkSaving(network ? 1 : 0), S_OK);
    section = SectionOf(Open());
    holder = ChildAt(section, 1);
    ASSERT_NE(holder, nullptr);
    uint32_t words[3] = {0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu};
    LONG missing = 99;
    speed = 0;
    hxtiff::ScalarRead reads[] = {
        {0x4003, hxt_TYPE_USHORT, 2, reinterpret_cast<BYTE*>(&words[0]), false},
        {0x4001, hxt_TYPE_LONG, 4, reinterpret_cast<BYTE*>(&words[1]), false},
        {0x4009, hxt_TYPE_LONG, 4, reinterpret_cast<BYTE*>(&missing), true},
        {0x4002, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&speed), false},
        {0x4006, hxt_TYPE_UCHAR, 1, reinterpret_cast<BYTE*>(&words[2]), false},
    };
    done = 0;
    ASSERT_EQ(direct->ReadChildScalars(holder, 1, reads, std::size(reads), &done), S_OK);
    if (network) {
      EXPECT_EQ(done, 0) << "the records are not held in memory";
      EXPECT_EQ(speed, 0.0);
    } else {
      ASSERT_EQ(done, 1);
      EXPECT_TRUE(reads[0].found && reads[1].found && reads[3].found && reads[4].found);
      EXPECT_EQ(words[0], 0xAAAABEEFu);
      EXPECT_EQ(words[1], 0xFFFFFFF9u) << "the first item of the tag";
      EXPECT_FALSE(reads[2].found);
      EXPECT_EQ(missing, 99);
      EXPECT_EQ(speed, 2.5);
      EXPECT_EQ(words[2], 0xAAAAAA5Au);
    }
    HXTIFF_NODE_PTR passing = nullptr;
    LONG once = 0;
    ASSERT_EQ(direct->ReadPassing(holder, 1, &passing, &once), S_OK);
    EXPECT_EQ(once, 1) << "no group was left reached";
    direct->LetGo(passing);

    // A value of another type fails as the pass's read fails.
    const HRESULT corrupt = HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
    uint64_t value = 0;
    hxtiff::ScalarRead wrong[] = {
        {0x4002, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&speed), false},
        {0x4004, hxt_TYPE_LONG, 8, reinterpret_cast<BYTE*>(&value), false},
    };
    if (!network) {
      EXPECT_EQ(direct->ReadChildScalars(holder, 1, wrong, std::size(wrong), &done), corrupt);
    }
    ASSERT_EQ(direct->ReadPassing(holder, 1, &passing, &once), S_OK);
    EXPECT_EQ(direct->ReadScalars(passing, wrong, std::size(wrong)), corrupt);
    direct->LetGo(passing);

    // Left to the pass, with nothing read.
    struct Case {
      const char* what;
      HXTIFF_NODE_PTR parent;
      ULONG index;
    };
    HXTIFF_NODE_PTR reached = ChildAt(holder, 3);
    ASSERT_NE(reached, nullptr);
    const Case refused[] = {
        {"a large group", holder, 2},
        {"a group reached before", holder, 3},
        {"the name item", holder, 0},
        {"past the last item", holder, 4},
        {"a handle of no kind", reinterpret_cast<HXTIFF_NODE_PTR>(&speed), 1},
    };
    for (const Case& c : refused) {
      SCOPED_TRACE(c.what);
      speed = 0;
      one.found = true;
      done = 1;
      ASSERT_EQ(direct->ReadChildScalars(c.parent, c.index, &one, 1, &done), S_OK);
      EXPECT_EQ(done, 0);
      EXPECT_EQ(speed, 0.0);
    }
    EXPECT_EQ(Get<double>(reached, 0x4002), 1.25);
    ASSERT_EQ(file->Close(0), S_OK);
  }
  ASSERT_EQ(file->SetIsANetworkSaving(0), S_OK);
}

// The scalars of a run of small groups read in one call, each as its own call reads it, into rows
// `stride` bytes apart: a value a group lacks left as it was. The run stops at the first group the
// pass would have to read (a large one, one reached before, past the last item), with the groups
// before it given; a value of another type fails there the same way, with the groups before it
// given and nothing of it. Nothing is read from a file being written or one read through a stream.
TEST_F(File, ARunOfSmallGroupsIsReadInOneCall) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR holder = Group(section, 0x6000, u"Holder_GROUP");
  const struct {
    double time;
    bool hasCount;
    USHORT count;
  } points[] = {{2.5, true, 7}, {-0.0, false, 0}, {1e300, true, 0xFFFF}};
  for (const auto& p : points) {  // items 1, 2 and 3
    HXTIFF_NODE_PTR point = Group(holder, 0x6001, u"Point_GROUP");
    ASSERT_EQ(Put(point, 0x4002, hxt_TYPE_DOUBLE, p.time), S_OK);
    if (p.hasCount) {
      ASSERT_EQ(Put(point, 0x4003, hxt_TYPE_USHORT, p.count), S_OK);
    }
  }
  HXTIFF_NODE_PTR large = Group(holder, 0x6001, u"Point_GROUP");  // item 4
  for (ULONG i = 0; i < 40; ++i) ASSERT_EQ(Put(large, static_cast<USHORT>(0x5000 + i), hxt_TYPE_ULONG, i), S_OK);
  HXTIFF_NODE_PTR wrong = Group(holder, 0x6001, u"Point_GROUP");  // item 5
  ASSERT_EQ(Put(wrong, 0x4002, hxt_TYPE_DOUBLE, 4.0), S_OK);
  ASSERT_EQ(Put(wrong, 0x4003, hxt_TYPE_ULONG, ULONG{9}), S_OK);
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);
  struct Row {
    double time;
    uint64_t count;  // the ushort in its low bytes
  };
  auto readRun = [&](HXTIFF_NODE_PTR parent, std::vector<ULONG> items, std::vector<Row>& rows, size_t& done) {
    rows.assign(items.size(), Row{-1.0, 0xAAAAAAAAAAAAAAAAull});
    const hxtiff::ScalarRead reads[] = {
        {0x4002, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&rows[0].time), false},
        {0x4003, hxt_TYPE_USHORT, 2, reinterpret_cast<BYTE*>(&rows[0].count), false},
    };
    done = 99;
    return direct->ReadChildrenScalars(parent, items.data(), items.size(), reads, std::size(reads), sizeof(Row),
                                       &done);
  };
  std::vector<Row> rows;
  size_t done = 0;
  ASSERT_EQ(readRun(holder, {1, 2}, rows, done), S_OK);
  EXPECT_EQ(done, 0u) << "a file being written";
  ASSERT_EQ(file->Close(1), S_OK);

  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "streamed" : "mapped");
    ASSERT_EQ(file->SetIsANetworkSaving(network ? 1 : 0), S_OK);
    holder = ChildAt(SectionOf(Open()), 1);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(readRun(holder, {3, 1, 2}, rows, done), S_OK);
    if (network) {
      EXPECT_EQ(done, 0u) << "the records are not held in memory";
      EXPECT_EQ(rows[0].time, -1.0);
      ASSERT_EQ(file->Close(0), S_OK);
      continue;
    }
    ASSERT_EQ(done, 3u);
    EXPECT_EQ(rows[0].time, 1e300);
    EXPECT_EQ(rows[0].count, 0xAAAAAAAAAAAAFFFFull);
    EXPECT_EQ(rows[1].time, 2.5);
    EXPECT_EQ(rows[1].count, 0xAAAAAAAAAAAA0007ull);
    EXPECT_TRUE(std::signbit(rows[2].time) && rows[2].time == 0.0);
    EXPECT_EQ(rows[2].count, 0xAAAAAAAAAAAAAAAAull) << "a value the group lacks";

    const HXTIFF_NODE_PTR reached = ChildAt(holder, 2);
    ASSERT_NE(reached, nullptr);
    const struct {
      const char* what;
      std::vector<ULONG> items;
      size_t done;
    } stops[] = {{"a large group", {1, 4, 3}, 1}, {"a group reached before", {3, 2}, 1}, {"past the last item", {1, 9}, 1},
                 {"the name item", {0}, 0}};
    for (const auto& c : stops) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(readRun(holder, c.items, rows, done), S_OK);
      EXPECT_EQ(done, c.done);
      EXPECT_EQ(rows[c.done].time, -1.0) << "nothing of the group it stopped at";
      if (c.done) {
        EXPECT_NE(rows[0].time, -1.0);
      }
    }
    EXPECT_EQ(readRun(holder, {3, 5, 1}, rows, done), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT));
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(rows[0].time, 1e300);
    EXPECT_EQ(rows[1].time, -1.0);
    EXPECT_EQ(rows[1].count, 0xAAAAAAAAAAAAAAAAull);
    EXPECT_EQ(Get<double>(reached, 0x4002), -0.0);
    ASSERT_EQ(file->Close(0), S_OK);
  }
  ASSERT_EQ(file->SetIsANetworkSaving(0), S_OK);
}

// The scalars of a small group asked for in the order its records hold them, as a save of a
// class writes them: each read finds what the pass's reads find. A tag the group holds twice and
// asked for twice is its first item both times; a missing tag, a value of another type, the
// name's tag and a read with no room for its value fail or are left alone as in any order, with
// the reads before them done.
TEST_F(File, ASmallGroupsScalarsReadInTheOrderOfItsRecords) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR holder = Group(section, 0x6000, u"Holder_GROUP");
  HXTIFF_NODE_PTR point = Group(holder, 0x6001, u"Point_GROUP");  // item 1 of the holder
  ASSERT_EQ(Put(point, 0x4001, hxt_TYPE_LONG, LONG{-7}), S_OK);
  ASSERT_EQ(Put(point, 0x4002, hxt_TYPE_DOUBLE, 2.5), S_OK);
  ASSERT_EQ(Put(point, 0x4003, hxt_TYPE_USHORT, USHORT{0xBEEF}), S_OK);
  ASSERT_EQ(PutText(point, 0x4004, u"gate A"), S_OK);
  ASSERT_EQ(Put(point, 0x4006, hxt_TYPE_UCHAR, BYTE{0x5A}), S_OK);
  HXTIFF_NODE_PTR twice = Group(holder, 0x6001, u"Point_GROUP");  // item 2
  ASSERT_EQ(Put(twice, 0x4001, hxt_TYPE_LONG, LONG{-7}), S_OK);
  // A second item of the tag right after the first, of one element as a value is stored.
  BYTE later = 11;
  ASSERT_EQ(file->WriteItemValue(twice, 0x4001, hxt_TYPE_LONG, 1, 1, &later), S_OK);
  ASSERT_EQ(Put(twice, 0x4002, hxt_TYPE_DOUBLE, -0.5), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);
  section = SectionOf(Open());
  holder = ChildAt(section, 1);
  ASSERT_NE(holder, nullptr);
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);
  const HRESULT corrupt = HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);

  struct Values {
    uint32_t first = 0xAAAAAAAAu;
    double speed = 0;
    uint32_t narrow = 0xAAAAAAAAu;
    uint32_t last = 0xAAAAAAAAu;
    uint32_t again = 0xAAAAAAAAu;
  };
  auto at = [](auto& value) { return reinterpret_cast<BYTE*>(&value); };
  {
    SCOPED_TRACE("every value in order, the text between left out");
    Values v;
    hxtiff::ScalarRead reads[] = {
        {0x4001, hxt_TYPE_LONG, 4, at(v.first), false},
        {0x4002, hxt_TYPE_DOUBLE, 8, at(v.speed), false},
        {0x4003, hxt_TYPE_USHORT, 2, at(v.narrow), false},
        {0x4006, hxt_TYPE_UCHAR, 1, at(v.last), false},
    };
    LONG done = 0;
    ASSERT_EQ(direct->ReadChildScalars(holder, 1, reads, std::size(reads), &done), S_OK);
    ASSERT_EQ(done, 1);
    for (const auto& read : reads) EXPECT_TRUE(read.found) << read.tag;
    EXPECT_EQ(v.first, 0xFFFFFFF9u);
    EXPECT_EQ(v.speed, 2.5);
    EXPECT_EQ(v.narrow, 0xAAAABEEFu);
    EXPECT_EQ(v.last, 0xAAAAAA5Au);
  }
  {
    SCOPED_TRACE("a missing tag among them");
    Values v;
    LONG missing = 99;
    hxtiff::ScalarRead reads[] = {
        {0x4001, hxt_TYPE_LONG, 4, at(v.first), false},
        {0x4009, hxt_TYPE_LONG, 4, at(missing), true},
        {0x4002, hxt_TYPE_DOUBLE, 8, at(v.speed), false},
        {0x4003, hxt_TYPE_USHORT, 2, at(v.narrow), false},
    };
    LONG done = 0;
    ASSERT_EQ(direct->ReadChildScalars(holder, 1, reads, std::size(reads), &done), S_OK);
    ASSERT_EQ(done, 1);
    EXPECT_TRUE(reads[0].found && reads[2].found && reads[3].found);
    EXPECT_FALSE(reads[1].found);
    EXPECT_EQ(missing, 99);
    EXPECT_EQ(v.first, 0xFFFFFFF9u);
    EXPECT_EQ(v.speed, 2.5);
    EXPECT_EQ(v.narrow, 0xAAAABEEFu);
  }
  {
    SCOPED_TRACE("a tag held twice, asked for twice");
    Values v;
    hxtiff::ScalarRead reads[] = {
        {0x4001, hxt_TYPE_LONG, 4, at(v.first), false},
        {0x4001, hxt_TYPE_LONG, 4, at(v.again), false},
        {0x4002, hxt_TYPE_DOUBLE, 8, at(v.speed), false},
    };
    LONG done = 0;
    ASSERT_EQ(direct->ReadChildScalars(holder, 2, reads, std::size(reads), &done), S_OK);
    ASSERT_EQ(done, 1);
    EXPECT_TRUE(reads[0].found && reads[1].found && reads[2].found);
    EXPECT_EQ(v.first, 0xFFFFFFF9u);
    EXPECT_EQ(v.again, 0xFFFFFFF9u) << "the first item of the tag, not the next one";
    EXPECT_EQ(v.speed, -0.5);
  }

  struct Refusal {
    const char* what;
    hxtiff::ScalarRead second;
    HRESULT failure;
  };
  Values v;
  const Refusal refusals[] = {
      {"a value of another type", {0x4002, hxt_TYPE_LONG, 4, at(v.narrow), false}, corrupt},
      {"the name's tag", {0x3EB0, hxt_TYPE_LONG, 4, at(v.narrow), false}, E_INVALIDARG},
      {"no room for the value", {0x4002, hxt_TYPE_DOUBLE, 8, nullptr, false}, E_POINTER},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    v = Values{};
    hxtiff::ScalarRead reads[] = {
        {0x4001, hxt_TYPE_LONG, 4, at(v.first), false},
        r.second,
        {0x4003, hxt_TYPE_USHORT, 2, at(v.last), false},
    };
    LONG done = 0;
    EXPECT_EQ(direct->ReadChildScalars(holder, 1, reads, std::size(reads), &done), r.failure);
    EXPECT_TRUE(reads[0].found);
    EXPECT_EQ(v.first, 0xFFFFFFF9u) << "the read before is done";
    EXPECT_FALSE(reads[1].found);
    EXPECT_EQ(v.narrow, 0xAAAAAAAAu);
    EXPECT_EQ(v.last, 0xAAAAAAAAu) << "nothing read after the failure";
  }
  ASSERT_EQ(file->Close(0), S_OK);
}

// A group's scalars read in one call, as one ReadScalar each finds them: a missing tag is not
// found and leaves its value alone, a value of another type or count fails the whole call, and
// the file node holds none.
TEST_F(File, ScalarsOfAGroupAreReadInOneCall) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR group = Group(section, 0x6000, u"Holder_GROUP");
  ASSERT_EQ(Put(group, 0x4001, hxt_TYPE_LONG, LONG{-7}), S_OK);
  ASSERT_EQ(Put(group, 0x4002, hxt_TYPE_DOUBLE, 2.5), S_OK);
  ASSERT_EQ(Put(group, 0x4003, hxt_TYPE_USHORT, USHORT{0xBEEF}), S_OK);
  ASSERT_EQ(PutText(group, 0x4004, u"gate A"), S_OK);
  const LONG pair[2] = {1, 2};
  ASSERT_EQ(Put(group, 0x4005, hxt_TYPE_LONG, pair, 2), S_OK);
  ASSERT_EQ(Put(group, 0x4006, hxt_TYPE_UCHAR, BYTE{0x5A}), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);

  HXTIFF_NODE_PTR main = Open();
  group = ChildAt(SectionOf(main), 1);
  ASSERT_NE(group, nullptr);
  CoFile* direct = CoFile::Of(file);
  ASSERT_NE(direct, nullptr);
  double speed = 0;
  LONG missing = 99, number = 0;
  USHORT word = 0;
  hxtiff::ScalarRead reads[] = {
      {0x4002, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&speed), false},
      {0x4009, hxt_TYPE_LONG, 4, reinterpret_cast<BYTE*>(&missing), true},
      {0x4001, hxt_TYPE_LONG, 4, reinterpret_cast<BYTE*>(&number), false},
      {0x4003, hxt_TYPE_USHORT, 2, reinterpret_cast<BYTE*>(&word), false},
  };
  ASSERT_EQ(direct->ReadScalars(group, reads, std::size(reads)), S_OK);
  EXPECT_TRUE(reads[0].found);
  EXPECT_EQ(speed, 2.5);
  EXPECT_FALSE(reads[1].found);
  EXPECT_EQ(missing, 99) << "a value not found is left alone";
  EXPECT_TRUE(reads[2].found);
  EXPECT_EQ(number, -7);
  EXPECT_TRUE(reads[3].found);
  EXPECT_EQ(word, 0xBEEF);

  // A narrow value fills its own bytes of the caller's buffer and no more.
  uint32_t narrow[3] = {0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu};
  hxtiff::ScalarRead sized[] = {
      {0x4001, hxt_TYPE_LONG, 4, reinterpret_cast<BYTE*>(&narrow[0]), false},
      {0x4003, hxt_TYPE_USHORT, 2, reinterpret_cast<BYTE*>(&narrow[1]), false},
      {0x4006, hxt_TYPE_UCHAR, 1, reinterpret_cast<BYTE*>(&narrow[2]), false},
  };
  ASSERT_EQ(direct->ReadScalars(group, sized, std::size(sized)), S_OK);
  EXPECT_TRUE(sized[0].found && sized[1].found && sized[2].found);
  EXPECT_EQ(narrow[0], 0xFFFFFFF9u);
  EXPECT_EQ(narrow[1], 0xAAAABEEFu);
  EXPECT_EQ(narrow[2], 0xAAAAAA5Au);

  const HRESULT corrupt = HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
  struct Case {
    const char* what;
    USHORT tag;
    USHORT type;
  };
  const Case wrong[] = {
      {"a long read as a double", 0x4001, hxt_TYPE_DOUBLE},
      {"a text read as a long", 0x4004, hxt_TYPE_LONG},
      {"two longs read as one", 0x4005, hxt_TYPE_LONG},
  };
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.what);
    uint64_t value = 0;
    hxtiff::ScalarRead batch[] = {
        {0x4002, hxt_TYPE_DOUBLE, 8, reinterpret_cast<BYTE*>(&speed), false},
        {c.tag, c.type, 8, reinterpret_cast<BYTE*>(&value), false},
    };
    EXPECT_EQ(direct->ReadScalars(group, batch, std::size(batch)), corrupt);
  }

  hxtiff::ScalarRead ofTheFile{0x4001, hxt_TYPE_LONG, 4, reinterpret_cast<BYTE*>(&number), true};
  ASSERT_EQ(direct->ReadScalars(main, &ofTheFile, 1), S_OK);
  EXPECT_FALSE(ofTheFile.found);
  EXPECT_EQ(direct->ReadScalars(reinterpret_cast<HXTIFF_NODE_PTR>(&speed), reads, 1), E_INVALIDARG);
  ASSERT_EQ(file->Close(0), S_OK);
}

TEST_F(File, ItemInfoOfTheFileNodeAndOfGroups) {
  HXTIFF_NODE_PTR main = Create();
  HXTIFF_NODE_PTR section = CreateWithSectionOn(main);
  HXTIFF_NODE_PTR material = Group(section, Material_GROUP, u"Material_GROUP");
  ASSERT_EQ(Put(material, Material_UT_LSPEED, hxt_TYPE_DOUBLE, 5920.0), S_OK);

  USHORT tag = 1, type = 1;
  ULONG count = 1, value = 1;
  HXTIFF_NODE_PTR sub = nullptr;
  WCHAR name[hxtiff::kNameBuffer];
  ASSERT_EQ(file->GetItemInfo(main, 0, &tag, &type, &count, &value, &sub, name), S_OK);
  EXPECT_EQ(tag, 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(count, 0u) << "the header learns its item count at Close";
  EXPECT_EQ(sub, section);
  EXPECT_EQ(std::u16string(name), u"FileContent_GROUP");
  EXPECT_EQ(file->GetItemInfo(main, 1, &tag, &type, &count, &value, &sub, name), E_UNEXPECTED);

  ASSERT_EQ(file->GetItemInfo(section, 1, &tag, &type, &count, &value, &sub, name), S_OK);
  EXPECT_EQ(tag, Material_GROUP);
  EXPECT_EQ(type, hxt_TYPE_GROUP);
  EXPECT_EQ(sub, material);
  EXPECT_EQ(std::u16string(name), u"Material_GROUP");
  ASSERT_EQ(file->GetItemInfo(material, 1, &tag, &type, &count, &value, &sub, name), S_OK);
  EXPECT_EQ(tag, Material_UT_LSPEED);
  EXPECT_EQ(sub, nullptr);
  EXPECT_EQ(std::u16string(name), u"");
  tag = 77;
  EXPECT_EQ(file->GetItemInfo(material, 2, &tag, &type, &count, &value, &sub, name), E_UNEXPECTED);
  EXPECT_EQ(tag, 77) << "nothing stored";
  ASSERT_EQ(file->Close(1), S_OK);

  main = Open();
  ASSERT_EQ(file->GetItemInfo(main, 0, &tag, &type, &count, &value, &sub, name), S_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(value, 0u) << "the section starts at 0";
  EXPECT_EQ(std::u16string(name), u"") << "names are not read back";
  ASSERT_EQ(file->GetItemInfo(sub, 1, &tag, &type, &count, &value, &sub, name), S_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(value, 114u);
  EXPECT_EQ(std::u16string(name), u"");
}

// A caller may write its next group's name into the buffer that held the last one: each group
// keeps the name it was given, whether the new one is as long, shorter or longer, and the file
// holds it; so too when the caller tells the length of each name.
TEST_F(File, AGroupsNameIsTheTextGivenNotWhereItWasKept) {
  for (bool lengthTold : {false, true}) {
    SCOPED_TRACE(lengthTold ? "length told" : "length not told");
    HXTIFF_NODE_PTR section = CreateWithSection();
    CoFile* engine = CoFile::Of(file);
    ASSERT_NE(engine, nullptr);
    BSTR buffer = SysAllocStringLen(nullptr, 24);
    const std::u16string names[] = {u"Alpha_GROUP", u"Alpha_GROUP", u"Omega_GROUP", u"Omega", u"Omega_GROUP_2",
                                    u"Omega_GROUQ_2", u""};
    std::vector<HXTIFF_NODE_PTR> groups;
    for (const std::u16string& name : names) {
      std::copy(name.begin(), name.end(), buffer);
      buffer[name.size()] = 0;
      HXTIFF_NODE_PTR group = nullptr;
      if (lengthTold) {
        ASSERT_EQ(engine->CreateSizedGroup(0x7000, buffer, section, &group, 0, name.size()), S_OK);
      } else {
        ASSERT_EQ(file->CreateGroup(0x7000, buffer, section, &group), S_OK);
      }
      groups.push_back(group);
    }
    SysFreeString(buffer);
    WCHAR held[hxtiff::kNameBuffer];
    for (size_t i = 0; i < groups.size(); ++i) {
      ASSERT_EQ(file->GetItemInfo(section, static_cast<ULONG>(i + 1), nullptr, nullptr, nullptr, nullptr, nullptr, held),
                S_OK);
      EXPECT_EQ(std::u16string(held), names[i]);
    }
    ASSERT_EQ(file->Close(1), S_OK);
    // Each name item holds its characters and their terminator.
    const std::string saved = HostContent("User/Setup.hxt");
    for (const std::u16string& name : names) {
      const std::u16string terminated = name + u'\0';
      const std::string bytes(reinterpret_cast<const char*>(terminated.data()), terminated.size() * 2);
      EXPECT_NE(saved.find(bytes), std::string::npos) << "no name item holds the name of " << name.size() << " characters";
    }
  }
}

// A file being written through its own file object, its groups named as told.
struct WrittenFile {
  IFilePtr file;
  HXTIFF_NODE_PTR section = nullptr;

  explicit WrittenFile(const char16_t* path) {
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    EXPECT_EQ(file->SetFileVersion(vectors::kVersion), S_OK);
    HXTIFF_NODE_PTR main = nullptr;
    EXPECT_EQ(file->Create(_bstr_t(path), 0, &main), S_OK);
    EXPECT_EQ(file->CreateGroup(FileContent_GROUP, _bstr_t(setupfile_test::kSectionName), main, &section), S_OK);
  }
  // Each name from a buffer of its own, which goes before the next group is made.
  void Add(const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
      BSTR held = SysAllocString(name.c_str());
      HXTIFF_NODE_PTR group = nullptr;
      EXPECT_EQ(file->CreateGroup(0x7000, held, section, &group), S_OK);
      SysFreeString(held);
    }
  }
  // The names of the section's groups, in order.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    ULONG items = 0;
    EXPECT_EQ(file->GetItemQty(section, &items), S_OK);
    WCHAR name[hxtiff::kNameBuffer];
    for (ULONG i = 1; i < items; ++i) {
      HXTIFF_NODE_PTR group = nullptr;
      EXPECT_EQ(file->GetItemInfo(section, i, nullptr, nullptr, nullptr, nullptr, &group, name), S_OK);
      names.push_back(name);
    }
    return names;
  }
};

// Whether `bytes` hold each of `names` with its terminator, as name items hold them.
bool HoldsNames(const std::string& bytes, const std::vector<std::u16string>& names) {
  for (const std::u16string& name : names) {
    const std::u16string terminated = name + u'\0';
    if (bytes.find(std::string(reinterpret_cast<const char*>(terminated.data()), terminated.size() * 2)) ==
        std::string::npos)
      return false;
  }
  return true;
}

// Files written one after the other, or at once on several threads, each keep the names they
// were given: a name kept for one file serves the next, also once the first is gone, and a file
// that makes up more names than files share gets them all, as does the file after it.
TEST_F(File, EachFileWritesTheNamesItWasGiven) {
  const std::vector<std::u16string> first{u"Alpha_GROUP", u"Beta_GROUP", u"Alpha_GROUP"};
  const std::vector<std::u16string> second{u"Beta_GROUP", u"Gamma_GROUP", u"Alpha_GROUP"};
  const std::vector<std::u16string> later{u"Alpha_GROUP", u"Delta_GROUP", u"Alpha"};
  {
    WrittenFile one(u"\\User\\One.hxt"), two(u"\\User\\Two.hxt");
    one.Add(first);
    two.Add(second);
    EXPECT_EQ(one.Names(), first);
    ASSERT_EQ(one.file->Close(1), S_OK);
    one.file = nullptr;
    // The first file is gone; the second goes on with the names it shared and new ones.
    two.Add(later);
    std::vector<std::u16string> both = second;
    both.insert(both.end(), later.begin(), later.end());
    EXPECT_EQ(two.Names(), both);
    ASSERT_EQ(two.file->Close(1), S_OK);
  }
  EXPECT_TRUE(HoldsNames(HostContent("User/One.hxt"), first));
  EXPECT_TRUE(HoldsNames(HostContent("User/Two.hxt"), {u"Gamma_GROUP", u"Delta_GROUP", u"Alpha"}));

  // More names than files share, then a file after them.
  std::vector<std::u16string> many;
  for (size_t i = 0; i < hxtiff::FileObject::kMaxSharedNames + 16; ++i)
    many.push_back(u"Made_up_" + platform::FromUtf8(std::to_string(i)) + u"_GROUP");
  {
    WrittenFile big(u"\\User\\Many.hxt");
    big.Add(many);
    WrittenFile next(u"\\User\\Next.hxt");
    next.Add(first);
    next.Add({many.back(), many.front()});
    EXPECT_EQ(big.Names(), many);
    ASSERT_EQ(big.file->Close(1), S_OK);
    big.file = nullptr;
    std::vector<std::u16string> afterMany = first;
    afterMany.push_back(many.back());
    afterMany.push_back(many.front());
    EXPECT_EQ(next.Names(), afterMany);
    ASSERT_EQ(next.file->Close(1), S_OK);
  }
  EXPECT_TRUE(HoldsNames(HostContent("User/Many.hxt"), many));

  // Threads writing files of partly the same names at once.
  constexpr int kThreads = 4, kGroups = 300;
  std::vector<std::vector<std::u16string>> names(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kGroups; ++i) {
      names[t].push_back(i % 2 ? u"Shared_" + platform::FromUtf8(std::to_string(i % 7)) + u"_GROUP"
                               : u"Own_" + platform::FromUtf8(std::to_string(t * 1000 + i)) + u"_GROUP");
    }
  }
  const std::u16string paths[kThreads] = {u"\\User\\T0.hxt", u"\\User\\T1.hxt", u"\\User\\T2.hxt",
                                          u"\\User\\T3.hxt"};
  std::vector<std::vector<std::u16string>> written(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      {
        WrittenFile file(paths[t].c_str());
        file.Add(names[t]);
        written[t] = file.Names();
        EXPECT_EQ(file.file->Close(1), S_OK);
      }
      CoUninitialize();
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(written[t], names[t]) << t;
}

// Many callers' buffers in turn, more than the file remembers by place, each rewritten between
// its uses: every group still keeps the text it was given.
TEST_F(File, ManyNameBuffersInTurnEachGiveTheirOwnText) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  CoFile* engine = CoFile::Of(file);
  ASSERT_NE(engine, nullptr);
  constexpr size_t kBuffers = 1500;
  std::vector<std::u16string> buffers(kBuffers, std::u16string(16, u'\0'));
  auto nameOf = [](size_t buffer, int round) {
    std::u16string name = u"G" + std::u16string(1, static_cast<char16_t>(u'a' + round));
    for (size_t rest = buffer; rest; rest /= 10) name += static_cast<char16_t>(u'0' + rest % 10);
    return name + u"_GROUP";
  };
  std::vector<std::u16string> given;
  for (int round = 0; round < 3; ++round) {
    for (size_t b = 0; b < kBuffers; ++b) {
      // The first two rounds give each buffer the same text, the third a new one.
      const std::u16string name = nameOf(b, round < 2 ? 0 : 2);
      std::copy(name.begin(), name.end(), buffers[b].begin());
      buffers[b][name.size()] = 0;
      HXTIFF_NODE_PTR group = nullptr;
      ASSERT_EQ(engine->CreateSizedGroup(0x7000, buffers[b].data(), section, &group, 0, name.size()), S_OK);
      given.push_back(name);
    }
  }
  WCHAR held[hxtiff::kNameBuffer];
  for (size_t i = 0; i < given.size(); ++i) {
    ASSERT_EQ(file->GetItemInfo(section, static_cast<ULONG>(i + 1), nullptr, nullptr, nullptr, nullptr, nullptr, held),
              S_OK);
    ASSERT_EQ(std::u16string(held), given[i]) << "group " << i;
  }
  ASSERT_EQ(file->Close(0), S_OK);
}

// A run of groups made at once, named from names pooled ahead, is the groups CreateGroup makes
// one by one, byte for byte: the names serve every file that shares their pool, are pooled again
// for a file of another pool, and a group never keeps a name of a pool its file does not hold.
TEST_F(File, ARunOfGroupsNamedFromPooledNamesIsTheGroupsMadeOneByOne) {
  // Inline (up to one character) and placed names, one of them twice, and an empty one; the last
  // goes below the first group.
  const std::vector<std::u16string> texts{u"Alpha_GROUP", u"", u"A", u"Pooled_Ahead_GROUP", u"Alpha_GROUP",
                                          u"A_name_long_enough_to_be_placed_after_the_table_GROUP", u"Inner_GROUP"};
  const std::vector<std::u16string> outer(texts.begin(), texts.end() - 1);
  {
    WrittenFile written(u"\\User\\Given.hxt");
    written.Add(outer);
    HXTIFF_NODE_PTR first = nullptr, inner = nullptr;
    ASSERT_EQ(written.file->GetItemInfo(written.section, 1, nullptr, nullptr, nullptr, nullptr, &first, nullptr), S_OK);
    ASSERT_EQ(written.file->CreateGroup(0x7001, _bstr_t(texts.back().c_str()), first, &inner), S_OK);
    EXPECT_EQ(written.file->Close(1), S_OK);
  }
  const std::string given = HostContent("User/Given.hxt");
  ASSERT_FALSE(given.empty());
  std::vector<hxtiff::FileObject::GroupMake> makes;
  for (uint32_t i = 0; i + 1 < texts.size(); ++i) makes.push_back({0x7000, 0, i, 2});
  makes.push_back({0x7001, 1, static_cast<uint32_t>(texts.size() - 1), 0});
  // The run made in a file of its own, its names pooled for that file first.
  auto writeRun = [&](const char16_t* path, std::shared_ptr<const hxtiff::FileObject::PooledNames>& names) {
    WrittenFile written(path);
    CoFile* engine = CoFile::Of(written.file);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->PoolNames(names, texts.data(), texts.size()), S_OK);
    ASSERT_NE(names, nullptr);
    std::vector<HXTIFF_NODE_PTR> nodes{written.section};
    ASSERT_EQ(engine->CreateGroups(*names, makes.data(), makes.size(), nodes), S_OK);
    EXPECT_EQ(nodes.size(), makes.size() + 1);
    EXPECT_EQ(written.Names(), outer);
    EXPECT_EQ(written.file->Close(1), S_OK);
  };

  // Files one after the other share the pool: its names are pooled once.
  std::shared_ptr<const hxtiff::FileObject::PooledNames> names;
  writeRun(u"\\User\\Pooled.hxt", names);
  EXPECT_EQ(HostContent("User/Pooled.hxt"), given);
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->names.size(), texts.size());
  EXPECT_EQ(names->names[0], names->names[4]);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(*names->names[i], texts[i]);
  const hxtiff::FileObject::PooledNames* const first = names.get();
  writeRun(u"\\User\\Again.hxt", names);
  EXPECT_EQ(names.get(), first);
  EXPECT_EQ(HostContent("User/Again.hxt"), given);

  // Names of another pool, let go while the file still holds its groups: each group is named
  // from its own file's pool.
  {
    auto foreign = std::make_shared<std::vector<std::u16string>>(texts);
    auto other = std::make_shared<hxtiff::FileObject::PooledNames>();
    for (const std::u16string& text : *foreign) other->names.push_back(&text);
    other->pool = foreign;
    foreign.reset();
    std::shared_ptr<const hxtiff::FileObject::PooledNames> held = std::move(other);
    WrittenFile written(u"\\User\\Foreign.hxt");
    CoFile* engine = CoFile::Of(written.file);
    ASSERT_NE(engine, nullptr);
    std::vector<HXTIFF_NODE_PTR> nodes{written.section};
    ASSERT_EQ(engine->CreateGroups(*held, makes.data(), makes.size(), nodes), S_OK);
    // Pooling them for this file gives names of its own pool.
    std::shared_ptr<const hxtiff::FileObject::PooledNames> mine = held;
    ASSERT_EQ(engine->PoolNames(mine, texts.data(), texts.size()), S_OK);
    EXPECT_NE(mine, held);
    EXPECT_EQ(mine->pool, first->pool);
    held.reset();
    EXPECT_EQ(written.Names(), outer);
    EXPECT_EQ(written.file->Close(1), S_OK);
  }
  EXPECT_EQ(HostContent("User/Foreign.hxt"), given);

  // A run refused part way, at a parent or name it does not have: the groups before stay.
  for (const hxtiff::FileObject::GroupMake& bad :
       {hxtiff::FileObject::GroupMake{0x7000, 5, 0, 0}, hxtiff::FileObject::GroupMake{0x7000, 0, 99, 0}}) {
    WrittenFile written(u"\\User\\Refused.hxt");
    CoFile* engine = CoFile::Of(written.file);
    ASSERT_NE(engine, nullptr);
    const hxtiff::FileObject::GroupMake run[] = {makes[0], bad, makes[2]};
    std::vector<HXTIFF_NODE_PTR> nodes{written.section};
    EXPECT_EQ(engine->CreateGroups(*names, run, std::size(run), nodes), E_INVALIDARG);
    EXPECT_EQ(nodes.size(), 2u);
    EXPECT_EQ(written.Names(), std::vector<std::u16string>{texts[0]});
    EXPECT_EQ(written.file->Close(0), S_OK);
  }
}

// A run whose groups go into parents back and forth, the section, groups of the run and groups
// below them, is the same file as the groups made one by one; a run into a parent the file did not
// give, or cannot write, makes nothing and says why, as CreateGroup does.
TEST_F(File, ARunOfGroupsIntoParentsInTurnIsTheGroupsMadeOneByOne) {
  const std::vector<std::u16string> texts{u"Alpha_GROUP", u"B", u"Point_GROUP", u"A_longer_name_placed_out_of_line_GROUP"};
  // {tag, parent, name}: parents by their place among the run's nodes (0 the section).
  struct Make {
    USHORT tag;
    uint32_t parent;
    uint32_t name;
  };
  const Make plan[] = {{0x7000, 0, 0}, {0x7001, 0, 1}, {0x7002, 1, 2}, {0x7003, 2, 2}, {0x7004, 1, 3},
                       {0x7005, 0, 3}, {0x7006, 3, 1}, {0x7007, 2, 0}, {0x7008, 3, 2}, {0x7009, 6, 0}};
  {
    WrittenFile written(u"\\User\\OneByOne.hxt");
    std::vector<HXTIFF_NODE_PTR> nodes{written.section};
    for (const Make& make : plan) {
      HXTIFF_NODE_PTR group = nullptr;
      ASSERT_EQ(written.file->CreateGroup(make.tag, _bstr_t(texts[make.name].c_str()), nodes[make.parent], &group),
                S_OK);
      nodes.push_back(group);
    }
    EXPECT_EQ(written.file->Close(1), S_OK);
  }
  const std::string oneByOne = HostContent("User/OneByOne.hxt");
  ASSERT_FALSE(oneByOne.empty());
  std::vector<hxtiff::FileObject::GroupMake> makes;
  for (const Make& make : plan) makes.push_back({make.tag, make.parent, make.name, 0});
  std::shared_ptr<const hxtiff::FileObject::PooledNames> names;
  {
    WrittenFile written(u"\\User\\InTurn.hxt");
    CoFile* engine = CoFile::Of(written.file);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->PoolNames(names, texts.data(), texts.size()), S_OK);
    std::vector<HXTIFF_NODE_PTR> nodes{written.section};
    ASSERT_EQ(engine->CreateGroups(*names, makes.data(), makes.size(), nodes), S_OK);
    EXPECT_EQ(nodes.size(), makes.size() + 1);
    EXPECT_EQ(written.file->Close(1), S_OK);
  }
  EXPECT_EQ(HostContent("User/InTurn.hxt"), oneByOne);

  // A parent never given (E_HANDLE), and the section of a file opened for reading (E_ACCESSDENIED).
  IFilePtr opened;
  ASSERT_EQ(opened.CreateInstance(CLSID_File), S_OK);
  HXTIFF_NODE_PTR main = nullptr, readOnly = nullptr;
  ASSERT_EQ(opened->Open(_bstr_t(u"\\User\\OneByOne.hxt"), &main), S_OK);
  ASSERT_EQ(opened->GetItemInfo(main, 0, nullptr, nullptr, nullptr, nullptr, &readOnly, nullptr), S_OK);
  CoFile* engine = CoFile::Of(opened);
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(engine->PoolNames(names, texts.data(), texts.size()), S_OK);
  ULONG items = 0;
  ASSERT_EQ(opened->GetItemQty(readOnly, &items), S_OK);
  BYTE stranger[16] = {};
  const std::pair<HXTIFF_NODE_PTR, HRESULT> refused[] = {{stranger, E_HANDLE}, {readOnly, E_ACCESSDENIED}};
  for (const auto& [parent, failure] : refused) {
    std::vector<HXTIFF_NODE_PTR> nodes{parent};
    EXPECT_EQ(engine->CreateGroups(*names, makes.data(), makes.size(), nodes), failure);
    EXPECT_EQ(nodes.size(), 1u);
  }
  ULONG after = 0;
  ASSERT_EQ(opened->GetItemQty(readOnly, &after), S_OK);
  EXPECT_EQ(after, items);
  EXPECT_EQ(opened->Close(0), S_OK);
}

TEST_F(File, WritingAndReadingWithProgress) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  const ULONG size = 0x50000;
  ULONG at = 0;
  ASSERT_EQ(file->Allocate(section, size, &at), S_OK);
  std::vector<BYTE> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i * 31 + i / 0x40000);

  LONG written = -1;
  ASSERT_EQ(file->Write(section, at, size, data.data(), &written), S_OK);
  EXPECT_EQ(written, 80) << "0 before the first chunk, 80 before the second; no final 100";
  std::vector<BYTE> back(size);
  LONG progress = -1;
  ASSERT_EQ(file->Read(section, at, hxt_TYPE_UCHAR, size, back.data(), &progress), S_OK);
  EXPECT_EQ(progress, 80);
  EXPECT_EQ(back, data);
  LONG words = -1;
  std::vector<BYTE> half(size);
  ASSERT_EQ(file->Read(section, at, hxt_TYPE_SHORT, size / 4, half.data(), &words), S_OK);
  EXPECT_EQ(words, 0) << "one chunk";
  EXPECT_TRUE(std::equal(half.begin(), half.begin() + size / 2, data.begin()));

  // Past what was placed: nothing moves.
  EXPECT_EQ(file->Write(section, at + size - 4, 8, data.data(), nullptr), E_UNEXPECTED);
  EXPECT_TRUE(IsFailureText(TakeErrorDescription()));
  EXPECT_EQ(file->Read(section, at, hxt_TYPE_DOUBLE, size / 8 + 1, back.data(), nullptr), E_UNEXPECTED);
  ASSERT_EQ(file->Close(1), S_OK);
  EXPECT_EQ(HostContent("User/Setup.hxt").substr(at, size), std::string(data.begin(), data.end()));
}

TEST_F(File, ClosingAGroupByItself) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR material = Group(section, Material_GROUP, u"Material_GROUP");
  ASSERT_EQ(Put(material, Material_UT_LSPEED, hxt_TYPE_DOUBLE, 5920.5), S_OK);
  ULONG count = 0, offset = 0;
  ASSERT_EQ(file->CloseGroup(material, 1, &count, &offset), S_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(offset, 114u);
  EXPECT_EQ(file->CloseGroup(material, 1, &count, &offset), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT))
      << "its handle is gone";
  EXPECT_EQ(file->CloseGroup(section, 1, &count, &offset), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT))
      << "a section is no group";
  ASSERT_EQ(file->Close(1), S_OK);
  EXPECT_EQ(HostContent("User/Setup.hxt"), vectors::WorkedExample(5920.5).str())
      << "the section's item learnt where the table went";
}

// Handles of groups made one after the other lie close together, and the index of live groups
// keeps them so: thousands of them, closed in two orders and made again into the holes, are each
// found as long as they live and refused once closed.
TEST_F(File, EveryLiveHandleIsFoundAsGroupsComeAndGo) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  constexpr LONG kGroups = 3000;
  std::vector<HXTIFF_NODE_PTR> groups;
  std::vector<bool> live;
  auto make = [&](LONG n) {
    groups.push_back(Group(section, 0x6000, u"Many_GROUP"));
    live.push_back(true);
    ASSERT_EQ(Put(groups.back(), 0x4001, hxt_TYPE_LONG, n), S_OK);
  };
  for (LONG n = 0; n < kGroups; ++n) make(n);
  ULONG count = 0, offset = 0;
  auto close = [&](size_t n) {
    ASSERT_EQ(file->CloseGroup(groups[n], 1, &count, &offset), S_OK) << n;
    live[n] = false;
  };
  for (size_t n = 0; n < groups.size(); n += 3) close(n);
  for (size_t n = groups.size() - 2; n < groups.size(); n -= 3) close(n);
  for (LONG n = kGroups; n < kGroups + kGroups / 2; ++n) make(n);
  for (size_t n = 0; n < groups.size(); ++n) {
    if (live[n]) {
      EXPECT_EQ(Get<LONG>(groups[n], 0x4001), static_cast<LONG>(n));
    } else {
      EXPECT_EQ(file->CloseGroup(groups[n], 1, &count, &offset), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)) << n;
    }
  }
  ASSERT_EQ(file->Close(1), S_OK);
}

TEST_F(File, RemovingGroups) {
  HXTIFF_NODE_PTR main = Create();
  HXTIFF_NODE_PTR section = CreateWithSectionOn(main);
  HXTIFF_NODE_PTR mechanical = Group(section, Mechanical_GROUP, u"Mechanical_GROUP");
  HXTIFF_NODE_PTR encoder = Group(mechanical, Encoder_GROUP, u"Encoder_GROUP");
  ASSERT_EQ(Put(encoder, Encoder_RESOLUTION, hxt_TYPE_DOUBLE, 12.5), S_OK);
  EXPECT_EQ(file->RemoveGroup(encoder, section), HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) << "not the section's child";
  EXPECT_EQ(file->RemoveGroup(encoder, main), E_INVALIDARG);
  ASSERT_EQ(file->RemoveGroup(mechanical, section), S_OK);
  EXPECT_EQ(ItemAt(section, 1).wItemType, hxt_TYPE_STRING);
  EXPECT_EQ(ItemAt(mechanical, 1).wItemType, hxt_TYPE_STRING);
  EXPECT_EQ(ItemAt(encoder, 1).wItemType, hxt_TYPE_STRING);
  ASSERT_EQ(file->Close(1), S_OK);

  section = SectionOf(Open());
  ULONG quantity = 0;
  ASSERT_EQ(file->GetItemQty(section, &quantity), S_OK);
  EXPECT_EQ(quantity, 2u);
  EXPECT_EQ(ChildAt(section, 1), nullptr);
  LONG found = 0;
  EXPECT_EQ(GetText(section, Mechanical_GROUP, &found), u"") << "an empty string now";
  EXPECT_EQ(found, 1);
}

TEST_F(File, PreviewOnlyLoadsTheNameAndTheFirstGroup) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR preview = Group(section, Preview_GROUP, u"Preview_GROUP");
  ASSERT_EQ(Put(preview, Preview_MAJOR_VERSION, hxt_TYPE_LONG, LONG{1}), S_OK);
  Group(section, Setup_GROUP, u"Setup_GROUP");
  Group(section, Data_GROUP, u"Data_GROUP");
  ASSERT_EQ(file->Close(1), S_OK);

  previewOnly = 1;
  HXTIFF_NODE_PTR main = Open();
  section = SectionOf(main);
  ULONG quantity = 0;
  ASSERT_EQ(file->GetItemQty(section, &quantity), S_OK);
  EXPECT_EQ(quantity, 2u);
  EXPECT_EQ(Get<LONG>(ChildAt(section, 1), Preview_MAJOR_VERSION), 1);
  EXPECT_EQ(ItemAt(main, 0).dwItemCount, 4u) << "the header still counts every item";
  ASSERT_EQ(file->Close(0), S_OK);

  previewOnly = 0;
  section = SectionOf(Open());
  ASSERT_EQ(file->GetItemQty(section, &quantity), S_OK);
  EXPECT_EQ(quantity, 4u);
}

// Items whose type carries the marker bit: invisible to look-ups, and never descended into.
TEST_F(File, MarkedItemsAreInvisibleToLookUps) {
  Bytes b;
  b.Header(vectors::kVersion, 5, 76, 156).Text(u"FileContent_GROUP");
  b.Item(0x3EB0, 1, 36, 40);
  b.Item(0x4001, 0x1000 | hxt_TYPE_ULONG, 1, 5);
  b.Item(0x4001, hxt_TYPE_ULONG, 1, 9);
  b.Item(0x4002, 0x1000 | hxt_TYPE_ULONG, 1, 3);
  b.Item(0x3D10, 0x1000, 2, 0xFFFFFF00);  // a marked group item leads nowhere: not loaded
  WriteHost("User/Marked.hxt", b.str());
  HXTIFF_NODE_PTR section = SectionOf(Open(u"\\User\\Marked.hxt"));
  LONG found = 0;
  EXPECT_EQ(Get<ULONG>(section, 0x4001, &found), 9u);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Get<ULONG>(section, 0x4002, &found), 0u);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ChildAt(section, 4), nullptr);
}

// A look-up finds the first item of a tag and a replacement changes the last one, alike in a
// table of a few items, in one that grows past a few while it is written, and in a large one;
// and again once the file is reopened.
// The section's own table, and a group's below it: a group's table is let go as the file is
// written, with all it holds.
TEST_F(File, LookUpsAgreeInSmallAndLargeTables) {
  for (const auto& [fillers, inGroup] : {std::pair{0u, false}, std::pair{14u, false}, std::pair{40u, false},
                                         std::pair{0u, true}, std::pair{40u, true}}) {
    SCOPED_TRACE(testing::Message() << fillers << (inGroup ? " in a group" : " in the section"));
    HXTIFF_NODE_PTR top = CreateWithSection();
    HXTIFF_NODE_PTR section = inGroup ? Group(top, Material_GROUP, u"Material_GROUP") : top;
    for (ULONG i = 0; i < fillers; ++i) ASSERT_EQ(Put(section, static_cast<USHORT>(0x5000 + i), hxt_TYPE_ULONG, i), S_OK);
    BYTE one = 1, two = 2, three = 3;
    ASSERT_EQ(file->WriteItemValue(section, 0x4001, hxt_TYPE_UCHAR, 1, 1, &one), S_OK);
    ASSERT_EQ(file->WriteItemValue(section, 0x4001, hxt_TYPE_UCHAR, 1, 1, &two), S_OK);
    ASSERT_EQ(file->ReplaceItemValue(section, 0x4001, hxt_TYPE_UCHAR, 1, 1, &three), S_OK);
    ASSERT_EQ(Put(section, 0x4002, hxt_TYPE_UCHAR, BYTE{4}), S_OK);
    ULONG quantity = 0;
    ASSERT_EQ(file->GetItemQty(section, &quantity), S_OK);
    EXPECT_EQ(quantity, fillers + 4) << "the name, the fillers, two of 0x4001 and 0x4002";
    EXPECT_EQ(ItemAt(section, fillers + 2).dwItemValue & 0xFF, 3u) << "the replacement went to the last";
    auto lookUps = [&](HXTIFF_NODE_PTR table) {
      LONG found = 0;
      EXPECT_EQ(Get<BYTE>(table, 0x4001, &found), 1);
      EXPECT_EQ(found, 1);
      EXPECT_EQ(Get<BYTE>(table, 0x4002), 4);
      if (fillers) {
        EXPECT_EQ(Get<ULONG>(table, static_cast<USHORT>(0x5000 + fillers - 1)), fillers - 1);
      }
      EXPECT_EQ(Get<ULONG>(table, 0x4003, &found), 0u);
      EXPECT_EQ(found, 0);
    };
    lookUps(section);
    ASSERT_EQ(file->Close(1), S_OK);
    HXTIFF_NODE_PTR reopened = SectionOf(Open());
    lookUps(inGroup ? ChildAt(reopened, 1) : reopened);
    file->Close(0);
  }
}

// Failures that are raised carry the setup model's failure text; the interface says so.
TEST_F(File, FailuresAndTheirKinds) {
  ISupportErrorInfoPtr support(file);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IFile), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IClassFactory), S_FALSE);

  HXTIFF_NODE_PTR main = Create();
  HXTIFF_NODE_PTR section = CreateWithSectionOn(main);
  HXTIFF_NODE_PTR group = Group(section, Material_GROUP, u"Material_GROUP");
  BYTE byte = 0;
  ULONG number = 0;
  LONG found = 0;
  HXTIFF_NODE_PTR stranger = reinterpret_cast<HXTIFF_NODE_PTR>(&number);
  HXTIFF_NODE_PTR out = nullptr;
  const HRESULT corrupt = HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
  struct Case {
    const char* what;
    HRESULT result;
    HRESULT expected;
  } cases[] = {
      {"WriteItemValue on the file node", file->WriteItemValue(main, 1, 7, 4, 1, &byte), E_INVALIDARG},
      {"ReplaceItemValue on a stranger", file->ReplaceItemValue(stranger, 1, 7, 4, 1, &byte), E_INVALIDARG},
      {"ReadTagValue on the file node", file->ReadTagValue(main, &found, 1, 1, &byte, &number), E_INVALIDARG},
      {"GetItemQty on a stranger", file->GetItemQty(stranger, &number), E_INVALIDARG},
      {"Allocate on a stranger", file->Allocate(stranger, 4, &number), corrupt},
      {"Read on the file node", file->Read(main, 0, 3, 1, &byte, nullptr), corrupt},
      {"Write on a stranger", file->Write(stranger, 0, 1, &byte, nullptr), corrupt},
      {"CloseGroup on the file node", file->CloseGroup(main, 1, &number, &number), corrupt},
      {"RemoveGroup of a stranger", file->RemoveGroup(stranger, section), HRESULT_FROM_WIN32(ERROR_NOT_FOUND)},
      {"CreateGroup on a stranger", file->CreateGroup(1, _bstr_t(u"x"), stranger, &out), E_HANDLE},
      {"a group type as a value", file->ReplaceItemValue(group, 1, hxt_TYPE_GROUP, 4, 1, &byte), E_INVALIDARG},
      {"a marked type as a value", file->WriteItemValue(group, 1, 0x1007, 4, 1, &byte), E_INVALIDARG},
      {"a value of more than 4 GiB", file->ReplaceItemValue(group, 1, 13, 0x10000, 0x10000, &byte), E_INVALIDARG},
      {"a second Create", file->Create(_bstr_t(u"\\User\\Other.hxt"), 0, &out), E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, c.expected) << c.what;
  }
  EXPECT_EQ(file->Allocate(section, 4, nullptr), E_POINTER);
  const std::u16string text = TakeErrorDescription();
  EXPECT_TRUE(IsFailureText(text)) << std::string(text.begin(), text.end());

  // The thrown form, for callers inside the system.
  try {
    platform::CheckResult(file->Allocate(stranger, 4, &number), file, IID_IFile);
    ADD_FAILURE() << "no failure raised";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), corrupt);
    const _bstr_t description = error.Description();
    EXPECT_TRUE(IsFailureText(static_cast<const WCHAR*>(description)));
  }
}

// One lock guards every operation: threads that write and read through one object at once
// leave a file with every value in place.
TEST_F(File, ThreadsShareOneFile) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  constexpr int kThreads = 4, kValues = 200;
  std::vector<HXTIFF_NODE_PTR> groups;
  for (int t = 0; t < kThreads; ++t) groups.push_back(Group(section, static_cast<USHORT>(0x3D10 + t), u"Group"));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kValues; ++i) {
        const double value = t * 1000 + i;
        Put(groups[t], static_cast<USHORT>(0x4000 + i), hxt_TYPE_DOUBLE, value);
        if (Get<double>(groups[t], static_cast<USHORT>(0x4000 + i)) != value) ADD_FAILURE() << t << " " << i;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(file->Close(1), S_OK);
  section = SectionOf(Open());
  for (int t = 0; t < kThreads; ++t) {
    HXTIFF_NODE_PTR group = ChildAt(section, t + 1);
    for (int i = 0; i < kValues; i += 17) EXPECT_EQ(Get<double>(group, static_cast<USHORT>(0x4000 + i)), t * 1000 + i);
  }
}

// Threads that all write into one group, and make groups beside it, at once, so that they wait
// for each other all the time: no value and no group is lost, and none waits for ever.
TEST_F(File, ThreadsWritingOneGroupEachKeepEveryValue) {
  HXTIFF_NODE_PTR section = CreateWithSection();
  const HXTIFF_NODE_PTR shared = Group(section, 0x3D20, u"Shared");
  constexpr int kThreads = 8, kValues = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kValues; ++i) {
        const LONG value = t * kValues + i;
        if (Put(shared, static_cast<USHORT>(0x4000 + value), hxt_TYPE_LONG, value) != S_OK) ADD_FAILURE() << value;
        if (i % 100 == 0) {
          HXTIFF_NODE_PTR made = nullptr;
          if (file->CreateGroup(static_cast<USHORT>(0x3E00 + t), _bstr_t(u"Beside"), section, &made) != S_OK)
            ADD_FAILURE() << t << " " << i;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ULONG items = 0;
  ASSERT_EQ(file->GetItemQty(shared, &items), S_OK);
  EXPECT_EQ(items, ULONG{1 + kThreads * kValues});  // the name, then every value
  ASSERT_EQ(file->GetItemQty(section, &items), S_OK);
  EXPECT_EQ(items, ULONG{2 + kThreads * kValues / 100});  // the name, the shared group, the others
  ASSERT_EQ(file->Close(1), S_OK);
  const HXTIFF_NODE_PTR reopened = ChildAt(SectionOf(Open()), 1);
  for (LONG value = 0; value < kThreads * kValues; value += 7)
    EXPECT_EQ(Get<LONG>(reopened, static_cast<USHORT>(0x4000 + value)), value);
}

}  // namespace
