// Saving: a file is written beside its name and takes the old file's place only when Close with
// saving completes; a mapped file grows in place when the sizes computed beforehand fall short.
#include <cstring>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"

namespace {

using setupfile_test::SetupFile;
using vectors::Bytes;

using Saving = SetupFile;

constexpr char kSaving[] = "User/Setup.hxt.~sav";

TEST_F(Saving, TheOldFileStaysUntilTheNewOneIsComplete) {
  for (bool network : {false, true}) {
    SCOPED_TRACE(network ? "stream" : "mapped");
    file->SetIsANetworkSaving(network);
    WriteHost("User/Setup.hxt", "the previous setup");
    HXTIFF_NODE_PTR section = CreateWithSection();
    ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_DOUBLE, 1.5), S_OK);
    EXPECT_EQ(HostContent("User/Setup.hxt"), "the previous setup");
    EXPECT_TRUE(HostExists(kSaving));
    ASSERT_EQ(file->Close(1), S_OK);
    EXPECT_FALSE(HostExists(kSaving));
    EXPECT_EQ(HostContent("User/Setup.hxt").substr(0, 4), "\x44\x33\x22\x11");
  }
}

TEST_F(Saving, AFileThatIsNotSavedLeavesNothingBehind) {
  WriteHost("User/Setup.hxt", "the previous setup");
  // Closed without saving, and dropped while open.
  for (int way = 0; way < 2; ++way) {
    HXTIFF_NODE_PTR section = CreateWithSection();
    ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_DOUBLE, 1.5), S_OK);
    if (way == 0) {
      ASSERT_EQ(file->Close(0), S_OK);
    } else {
      file = nullptr;
    }
    EXPECT_EQ(HostContent("User/Setup.hxt"), "the previous setup");
    EXPECT_FALSE(HostExists(kSaving));
    if (way == 0) continue;
    ASSERT_EQ(file.CreateInstance(CLSID_File), S_OK);
  }
}

TEST_F(Saving, AFailedSaveLeavesThePreviousFile) {
  WriteHost("User/Setup.hxt", "the previous setup");
  HXTIFF_NODE_PTR section = CreateWithSection();
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_DOUBLE, 1.5), S_OK);
  // Someone protects the file while it is being written.
  ASSERT_TRUE(SetFileAttributes(u"\\User\\Setup.hxt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(file->Close(1), E_ACCESSDENIED);
  EXPECT_TRUE(IsFailureText(TakeErrorDescription()));
  EXPECT_EQ(HostContent("User/Setup.hxt"), "the previous setup");
  EXPECT_FALSE(HostExists(kSaving));
  LONG valid = 1;
  file->IsValidFile(&valid);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(file->Close(1), S_FALSE);
}

TEST_F(Saving, CreateRefusesWhatCannotBeReplaced) {
  WriteHost("User/Locked.hxt", "locked");
  ASSERT_TRUE(SetFileAttributes(u"\\User\\Locked.hxt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectory(u"\\User\\Folder.hxt", nullptr));
  HXTIFF_NODE_PTR main = nullptr;
  struct Case {
    const char16_t* name;
    bool network;
    HRESULT expected;
  } cases[] = {
      {u"\\User\\Locked.hxt", false, E_ACCESSDENIED},
      {u"\\User\\Folder.hxt", true, E_ACCESSDENIED},
      {u"\\User\\Missing\\Setup.hxt", false, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
      {u"\\User\\Missing\\Setup.hxt", true, E_FAIL},  // the stream cannot be opened: returned
  };
  for (const Case& c : cases) {
    file->SetIsANetworkSaving(c.network);
    EXPECT_EQ(file->Create(_bstr_t(c.name), 0, &main), c.expected);
    EXPECT_EQ(main, nullptr);
    LONG valid = 1;
    file->IsValidFile(&valid);
    EXPECT_EQ(valid, 0);
  }
  EXPECT_FALSE(HostExists("User/Locked.hxt.~sav"));
  EXPECT_EQ(HostContent("User/Locked.hxt"), "locked");

  file->SetIsANetworkSaving(false);
  EXPECT_EQ(file->Open(_bstr_t(u"\\User\\Missing.hxt"), &main), E_FAIL);
  file->SetIsANetworkSaving(true);
  EXPECT_EQ(file->Open(_bstr_t(u"\\User\\Missing.hxt"), &main), E_FAIL);
  EXPECT_EQ(TakeErrorDescription(), u"");
}

// Sizes computed too small: the mapped file grows under the same view, and the saved file is
// exactly the used space.
TEST_F(Saving, TheMappedViewGrowsInPlace) {
  ASSERT_EQ(file->SetCalculedSize(0, 0, 0), S_OK);
  HXTIFF_NODE_PTR section = CreateWithSection();
  BYTE* view = nullptr;
  ASSERT_EQ(file->GetFileView(&view), S_OK);
  ASSERT_NE(view, nullptr);

  HXTIFF_NODE_PTR data = Group(section, Data_GROUP, u"Data_GROUP");
  for (USHORT i = 0; i < 5000; ++i) ASSERT_EQ(Put(data, static_cast<USHORT>(0x4000 + i), hxt_TYPE_DOUBLE, i * 0.5), S_OK);
  // An acquisition block well past anything reserved, written straight through the view.
  const ULONG blockSize = 3 << 20;
  ULONG block = 0;
  ASSERT_EQ(file->Allocate(data, blockSize, &block), S_OK);
  BYTE* after = nullptr;
  ASSERT_EQ(file->GetFileView(&after), S_OK);
  EXPECT_EQ(after, view) << "the base stays valid for the acquisition";
  for (ULONG i = 0; i < blockSize; i += 4096) view[block + i] = static_cast<BYTE>(i >> 12);
  view[block + blockSize - 1] = 0xEE;
  ASSERT_EQ(Put(data, Data_ASCAN_PRIMARY_DATA, hxt_TYPE_ULONG, block), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);

  const std::string saved = HostContent("User/Setup.hxt");
  uint32_t length;
  std::memcpy(&length, saved.data() + 24, 4);
  EXPECT_EQ(saved.size(), length) << "nothing beyond the used space";
  EXPECT_EQ(static_cast<BYTE>(saved[block + 4096 * 5]), 5);
  EXPECT_EQ(static_cast<BYTE>(saved[block + blockSize - 1]), 0xEE);

  data = ChildAt(SectionOf(Open()), 1);
  EXPECT_EQ(Get<double>(data, 0x4000 + 4999), 4999 * 0.5);
  EXPECT_EQ(Get<ULONG>(data, Data_ASCAN_PRIMARY_DATA), block);
}

// A large file is written through memory until a writer asks for its view: the view then holds
// every byte written before, and the saved file what went through either.
TEST_F(Saving, AViewAskedForLateHoldsWhatCameBefore) {
  HXTIFF_NODE_PTR section = CreateWithSection(u"\\User\\Setup.hxt", 4 << 20);
  HXTIFF_NODE_PTR data = Group(section, Data_GROUP, u"Data_GROUP");
  for (USHORT i = 0; i < 2000; ++i) ASSERT_EQ(Put(data, static_cast<USHORT>(0x4000 + i), hxt_TYPE_DOUBLE, i * 0.25), S_OK);
  const ULONG blockSize = 1 << 20;
  std::vector<BYTE> scan(blockSize);
  for (ULONG i = 0; i < blockSize; ++i) scan[i] = static_cast<BYTE>(i * 13);
  ULONG block = 0;
  ASSERT_EQ(file->Allocate(data, blockSize, &block), S_OK);
  ASSERT_EQ(file->Write(data, block, blockSize, scan.data(), nullptr), S_OK);
  ASSERT_EQ(Put(data, 0x5000, hxt_TYPE_DOUBLE, 7.5), S_OK);  // placed after the block, still in memory
  BYTE* view = nullptr;
  ASSERT_EQ(file->GetFileView(&view), S_OK);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::memcmp(view + block, scan.data(), blockSize), 0);
  view[block] = 0xA5;
  ASSERT_EQ(Put(data, Data_ASCAN_PRIMARY_DATA, hxt_TYPE_ULONG, block), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);

  const std::string saved = HostContent("User/Setup.hxt");
  scan[0] = 0xA5;
  ASSERT_GE(saved.size(), block + blockSize);
  EXPECT_EQ(std::memcmp(saved.data() + block, scan.data(), blockSize), 0);
  data = ChildAt(SectionOf(Open()), 1);
  EXPECT_EQ(Get<double>(data, 0x4000 + 1999), 1999 * 0.25);
  EXPECT_EQ(Get<double>(data, 0x5000), 7.5);
  EXPECT_EQ(Get<ULONG>(data, Data_ASCAN_PRIMARY_DATA), block);
}

TEST_F(Saving, GrowthTheVolumeCannotHoldFailsAndChangesNothing) {
  platform::SetVolumeSize(u"\\User", 1 << 20, 512 << 10);
  HXTIFF_NODE_PTR section = CreateWithSection();
  ASSERT_EQ(Put(section, 0x4001, hxt_TYPE_DOUBLE, 1.5), S_OK);
  const ULONG end = End(section);
  ULONG block = 0;
  EXPECT_EQ(file->Allocate(section, 600 << 10, &block), E_UNEXPECTED);
  EXPECT_TRUE(IsFailureText(TakeErrorDescription()));
  EXPECT_EQ(End(section), end) << "the allocation pointer did not move";
  ASSERT_EQ(file->Allocate(section, 100 << 10, &block), S_OK);
  EXPECT_EQ(block, end);
  ASSERT_EQ(file->Close(1), S_OK);
  EXPECT_EQ(HostContent("User/Setup.hxt").size(), end + (100u << 10) + 32);
}

// A group whose name the volume cannot hold is not made: its parent keeps the items it had, and
// the file still closes whole with the groups made before.
TEST_F(Saving, AGroupWhoseNameTheVolumeCannotHoldLeavesItsParentAsItWas) {
  platform::SetVolumeSize(u"\\User", 1 << 20, 512 << 10);
  HXTIFF_NODE_PTR section = CreateWithSection();
  HXTIFF_NODE_PTR group = Group(section, Material_GROUP, u"Material_GROUP");
  ASSERT_EQ(Put(group, 0x4001, hxt_TYPE_DOUBLE, 1.5), S_OK);
  const ULONG end = End(section);
  const std::u16string longName(300 << 10, u'n');  // 600 KiB of text
  HXTIFF_NODE_PTR made = reinterpret_cast<HXTIFF_NODE_PTR>(&made);
  EXPECT_EQ(file->CreateGroup(Material_GROUP + 1, _bstr_t(longName.c_str()), section, &made), E_UNEXPECTED);
  EXPECT_EQ(made, nullptr);
  EXPECT_TRUE(IsFailureText(TakeErrorDescription()));
  ULONG quantity = 0;
  ASSERT_EQ(file->GetItemQty(section, &quantity), S_OK);
  EXPECT_EQ(quantity, 2u) << "the section's name and the first group";
  EXPECT_EQ(End(section), end) << "nothing placed";
  ASSERT_EQ(file->Close(1), S_OK);

  HXTIFF_NODE_PTR read = SectionOf(Open());
  ASSERT_EQ(file->GetItemQty(read, &quantity), S_OK);
  EXPECT_EQ(quantity, 2u);
  EXPECT_EQ(ItemAt(read, 1).wItemTag, Material_GROUP);
  EXPECT_EQ(Get<double>(ChildAt(read, 1), 0x4001), 1.5);
}

}  // namespace
