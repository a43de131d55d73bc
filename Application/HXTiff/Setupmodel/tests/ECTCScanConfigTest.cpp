// The eddy-current C-scan configuration and its channels: the channel's table, the configuration's
// list of channels, the exact bytes of a save, copies between lists of different lengths, the sizes
// announced and the files refused.
#include <gtest/gtest.h>

#include <string>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "CoECTCScanConfigChannel.h"

namespace leafclass_test {
namespace {

using C = IECTCScanConfigChannel;

// Describes the channel to the shared SetupClassTest. Each row gives a setter and getter, tag,
// stored type, default and a sample to write. The closing 16 is the two doubles kept outside the
// table, and 64 is the table itself: four items of 16 bytes, for the name and the three
// properties.
SetupClass Channel() {
  return {"ECTCScanConfigChannel",
          &CLSID_ECTCScanConfigChannel,
          &hxtiff::OperationsOf<IECTCScanConfigChannel>(),
          15833,
          u"ECTCScanConfigChannel_GROUP",
          {
              Row<&C::SetXOffset, &C::GetXOffset>("XOffset", 0x3ED9, hxt_TYPE_DOUBLE, 0.0, -12.5),
              Row<&C::SetYOffset, &C::GetYOffset>("YOffset", 0x3FD9, hxt_TYPE_DOUBLE, 0.0, 3.25),
              // A boolean is kept as given.
              Row<&C::SetShown, &C::GetShown>("Shown", 0x40D9, hxt_TYPE_ULONG, 0, -2),
          },
          16,
          64};
}

// Runs the shared tests on this one description and puts the class name at the end of each test's
// name.
INSTANTIATE_TEST_SUITE_P(ECTCScanConfigChannel, SetupClassTest, ::testing::Values(Channel()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leafclass_test

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

constexpr char16_t kName[] = u"ECTCScanConfig_GROUP";
constexpr char16_t kChannelName[] = u"ECTCScanConfigChannel_GROUP";
// In hexadecimal 15832 is 0x3DD8 and 15833 is 0x3DD9. The property tags follow in steps of 0x100,
// so 0x3ED8 belongs to the configuration and 0x3ED9, 0x3FD9 and 0x40D9 to the channel.
constexpr USHORT kTag = 15832;
constexpr USHORT kChannelTag = 15833;

using setup_test::Sizes;
using setup_test::SizeOf;

class ECTCScanConfigs : public objecttree_test::ObjectTree {
 protected:
  // Each channel carries its first position as its X offset: 0.5, 1.5, 2.5 and so on. That shows
  // where a channel went after a removal or copy, and no value equals the default of 0.0. Halves
  // are exact in a double, so the tests can compare with EXPECT_EQ.
  IECTCScanConfigPtr MakeConfig(ULONG channels = 0) {
    IECTCScanConfigPtr config = Make<IECTCScanConfigPtr>(CLSID_ECTCScanConfig, kName);
    for (ULONG n = 0; n < channels; ++n) {
      IECTCScanConfigChannelPtr channel = config->AddECTCScanConfigChannelValue();
      EXPECT_EQ(channel->SetXOffset(n + 0.5), S_OK);
    }
    return config;
  }
  static ULONG Channels(IECTCScanConfig* config) { return config->GetECTCScanConfigChannelQtyValue(); }
};

TEST_F(ECTCScanConfigs, ANewConfigurationShowsNoChannelAndNotInViewMode) {
  IECTCScanConfigPtr config = MakeConfig();
  EXPECT_EQ(config->GetViewModeValue(), 0);
  EXPECT_EQ(Channels(config), 0u);
  IECTCScanConfigChannelPtr channel = config->AddECTCScanConfigChannelValue();
  EXPECT_EQ(channel->GetXOffsetValue(), 0.0);
  EXPECT_EQ(channel->GetYOffsetValue(), 0.0);
  EXPECT_EQ(channel->GetShownValue(), 0);
  EXPECT_EQ(config->GetECTCScanConfigChannelValue(0), channel);
  // The view mode is a LONG that is kept as given, so -1 must come back as -1 and not as 1.
  ASSERT_EQ(config->SetViewMode(-1), S_OK);
  EXPECT_EQ(config->GetViewModeValue(), -1);
  // Adding the channel and setting the view mode leave one notice between them; reading leaves
  // none.
  EXPECT_EQ(parent.notices.size(), 1u);
}

// The method stays in the interface but answers E_NOTIMPL, with a null channel too, so the
// argument is not examined first. The result keeps the caller's 7, so a caller must look at the
// return value before using it.
TEST_F(ECTCScanConfigs, FindIsNotOffered) {
  IECTCScanConfigPtr config = MakeConfig(1);
  LONG found = 7;
  EXPECT_EQ(config->FindECTCScanConfigChannel(config->GetECTCScanConfigChannelValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(config->FindECTCScanConfigChannel(nullptr, &found), E_NOTIMPL);
  EXPECT_EQ(found, 7);
}

TEST_F(ECTCScanConfigs, APositionOutsideTheListGivesNoChannelAndRemovesNone) {
  IECTCScanConfigPtr config = MakeConfig(2);
  IECTCScanConfigChannel* channel = nullptr;
  // Two channels have positions 0 and 1, so 2 is the first one outside the list.
  EXPECT_TRUE(FAILED(config->GetECTCScanConfigChannel(2, &channel)));
  EXPECT_EQ(channel, nullptr);
  // What matters here is the count after the call, which must stay at 2; the returned code is left
  // open.
  config->RemoveECTCScanConfigChannel(5);
  EXPECT_EQ(Channels(config), 2u);
}

// Followed by X offsets, the list goes from 0.5, 1.5, 2.5 to 1.5, 2.5 after the removal, then to
// 1.5, 0.0, 2.5 after the insertion. The position given to the insertion is the one the new
// channel takes.
TEST_F(ECTCScanConfigs, RemovingAndInsertingMoveTheFollowingChannels) {
  IECTCScanConfigPtr config = MakeConfig(3);
  ASSERT_EQ(config->RemoveECTCScanConfigChannel(0), S_OK);
  ASSERT_EQ(Channels(config), 2u);
  EXPECT_EQ(config->GetECTCScanConfigChannelValue(0)->GetXOffsetValue(), 1.5);
  ASSERT_EQ(config->InsertECTCScanConfigChannel(1), S_OK);
  ASSERT_EQ(Channels(config), 3u);
  EXPECT_EQ(config->GetECTCScanConfigChannelValue(1)->GetXOffsetValue(), 0.0) << "a new channel has its defaults";
  EXPECT_EQ(config->GetECTCScanConfigChannelValue(2)->GetXOffsetValue(), 2.5);
}

TEST_F(ECTCScanConfigs, ACopyBringsTheDestinationsChannelsToTheSourcesNumber) {
  struct Case {
    ULONG source, destination, expected;
  };
  // Without channels of its own a configuration leaves the destination's.
  const Case cases[] = {{3, 5, 3}, {3, 1, 3}, {0, 2, 2}, {2, 2, 2}};
  // The cases cover a surplus of two channels that is removed, a lack of two that is filled, an
  // empty source and equal lengths.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " onto " + std::to_string(c.destination));
    IECTCScanConfigPtr source = MakeConfig(c.source);
    ASSERT_EQ(source->SetViewMode(1), S_OK);
    for (ULONG n = 0; n < c.source; ++n)
      ASSERT_EQ(source->GetECTCScanConfigChannelValue(n)->SetShown(1), S_OK);
    IECTCScanConfigPtr destination = MakeConfig(c.destination);
    // Holding this reference keeps the object alive, so its address cannot be given to a new
    // channel and an equal pointer later proves that the same channel was reused.
    IECTCScanConfigChannelPtr first = c.destination ? destination->GetECTCScanConfigChannelValue(0) : nullptr;
    ASSERT_EQ(source->Transfert(destination), S_OK);
    EXPECT_EQ(destination->GetViewModeValue(), 1);
    ASSERT_EQ(Channels(destination), c.expected);
    if (first) {
      EXPECT_EQ(destination->GetECTCScanConfigChannelValue(0), first) << "the first channels are kept";
    }
    // MakeConfig gives both sides the same X offsets at the same positions, so for channels the
    // destination already had it is Shown, set to 1 in the source alone, that proves the copy.
    for (ULONG n = 0; n < c.source; ++n) {
      IECTCScanConfigChannelPtr channel = destination->GetECTCScanConfigChannelValue(n);
      EXPECT_EQ(channel->GetXOffsetValue(), n + 0.5);
      EXPECT_EQ(channel->GetShownValue(), 1);
    }
    // Equal lists announce equal sizes. An empty source leaves the destination with more channels
    // than it has itself, so its size is no measure in that case.
    EXPECT_EQ(SizeOf(destination), SizeOf(c.source ? source : destination));
  }
}

TEST_F(ECTCScanConfigs, GetSizeCountsTheViewModeAndEveryChannel) {
  struct Case {
    ULONG channels;
    Sizes expected;
  };
  // The three numbers are bytes of names, of values outside the tables and of tables. The
  // configuration's name takes 42, which is 20 characters and a terminator at 2 bytes each, and
  // its table 32. Each channel adds 56 for its name, 16 for two doubles and 80 for tables: 64 of
  // its own and a 16-byte item in the configuration's.
  const Case cases[] = {{0, {42, 0, 32}}, {1, {98, 16, 112}}, {2, {154, 32, 192}}};
  for (const Case& c : cases) EXPECT_EQ(SizeOf(MakeConfig(c.channels)), c.expected) << c.channels;
}

// Two channels copied into a save-mode configuration: the channels' names when they are added,
// their doubles as they are copied, then the channels' tables, the configuration's and the
// section's. "ECTCScanConfig_GROUP" 76-117, the channels' names 118-173 and 174-229, their
// doubles 230-261, their tables 262-325 and 326-389, the configuration's 390-453.
TEST_F(ECTCScanConfigs, ASaveIsTheViewModeThenEachChannelExactly) {
  IECTCScanConfigPtr config = MakeConfig(2);
  ASSERT_EQ(config->SetViewMode(1), S_OK);
  IECTCScanConfigChannelPtr second = config->GetECTCScanConfigChannelValue(1);
  ASSERT_EQ(second->SetYOffset(-7.0), S_OK);
  ASSERT_EQ(second->SetShown(1), S_OK);
  second = nullptr;
  const ULONG announced = Save(config, CLSID_ECTCScanConfig, kTag, kName);

  Bytes expected;
  // The section's table begins at 454, right behind the configuration's, and with two items of 16
  // bytes ends at 486, the length of the whole file.
  expected.Header(vectors::kVersion, 2, 454, 486);
  expected.Text(u"FileContent_GROUP").Text(kName).Text(kChannelName).Text(kChannelName);
  expected.F64(0.5).F64(0.0).F64(1.5).F64(-7.0);
  // Names are 56 bytes apart and pairs of doubles 16, so channel 1 has its name at 174, X at 246
  // and Y at 254. A double's item holds a position, whereas Shown fits into the item itself; its
  // values here are 0 and 1, the same as n.
  for (uint32_t n = 0; n < 2; ++n) {
    expected.Item(vectors::kName, hxt_TYPE_STRING, 56, 118 + 56 * n)
        .Item(0x3ED9, hxt_TYPE_DOUBLE, 1, 230 + 16 * n)
        .Item(0x3FD9, hxt_TYPE_DOUBLE, 1, 238 + 16 * n)
        .Item(0x40D9, hxt_TYPE_ULONG, 1, n);
  }
  // The channels are two items with the same tag, told apart by their order and the positions of
  // their tables, 262 and 326. The count of 4 in a group item is the number of items in the table
  // it points to.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 42, 76)
      .Item(0x3ED8, hxt_TYPE_ULONG, 1, 1)
      .Item(kChannelTag, hxt_TYPE_GROUP, 4, 262)
      .Item(kChannelTag, hxt_TYPE_GROUP, 4, 326);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(kTag, hxt_TYPE_GROUP, 4, 390);
  const std::string written = HostContent(kHostPath);
  EXPECT_EQ(written, expected.str());
  // The announced size covers the group alone. In the size test two channels come to 154 + 32 +
  // 192 = 378 bytes, and the other 108 of the 486 are the 40 before the first name, the section's
  // name of 36 and its table of 32.
  EXPECT_EQ(written.size(), kFileFrame + announced);

  IECTCScanConfigPtr opened = Reopen<IECTCScanConfigPtr>(CLSID_ECTCScanConfig, kName);
  EXPECT_EQ(opened->GetViewModeValue(), 1);
  ASSERT_EQ(Channels(opened), 2u);
  EXPECT_EQ(opened->GetECTCScanConfigChannelValue(1)->GetYOffsetValue(), -7.0);
  EXPECT_EQ(opened->GetECTCScanConfigChannelValue(1)->GetShownValue(), 1);
  EXPECT_EQ(SizeOf(opened), SizeOf(config));
  // Found again, the channels are not doubled.
  ASSERT_EQ(opened->Refresh(), S_OK);
  EXPECT_EQ(Channels(opened), 2u);

  // Copying from the opened file into a new configuration and saving that must give the same
  // bytes, which shows that reading and copying lose nothing. The opened group is released and the
  // file closed before the same path is written again.
  IECTCScanConfigPtr copy = MakeConfig();
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  opened = nullptr;
  EXPECT_EQ(file->Close(0), S_OK);
  Save(copy, CLSID_ECTCScanConfig, kTag, kName);
  EXPECT_EQ(HostContent(kHostPath), written);
}

// A view mode item of two elements is refused as a corrupt file, before any channel is copied.
TEST_F(ECTCScanConfigs, AViewModeThatDoesNotFitItsItemIsRefused) {
  Bytes b;
  // The layout is that of a sound file without channels: the configuration's table at 118, the
  // section's at 150 and the end at 182. Only the view mode's count of 2 is wrong, so the refusal
  // can be put down to it.
  b.Header(vectors::kVersion, 2, 150, 182);
  b.Text(u"FileContent_GROUP").Text(kName);
  b.Item(vectors::kName, hxt_TYPE_STRING, 42, 76).Item(0x3ED8, hxt_TYPE_ULONG, 2, 1);  // 118
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(kTag, hxt_TYPE_GROUP, 2, 118);
  WriteHost(kHostPath, b.str());
  file = nullptr;
  ASSERT_EQ(file.CreateInstance(CLSID_File), S_OK);
  // The section's table holds its name at position 0, so the configuration is child 1.
  IECTCScanConfigPtr opened =
      Bare<IECTCScanConfigPtr>(CLSID_ECTCScanConfig, kName, E_HXTIFF_MODE_FILE_OPEN, ChildAt(SectionOf(Open(kPath)), 1));
  LONG mode = 5;
  EXPECT_EQ(opened->GetViewMode(&mode), hxtiff::kCorruptFile);
  // The destination has a channel of its own, so the final count shows that the failed copy left
  // its list as it was.
  IECTCScanConfigPtr copy = MakeConfig(1);
  EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
  EXPECT_EQ(Channels(copy), 1u);
}

// Compiled callers reach a COM method by its position in the interface's table, so a method that
// moves breaks them without any error at build time. The channel lists Shown, at 7, before the X
// offset, at 9, although its values are saved with Shown last.
TEST_F(ECTCScanConfigs, TheInterfacesKeepTheirSlots) {
  using S = IECTCScanConfig;
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&S::AddECTCScanConfigChannel), 7},
      {SlotOf(&S::FindECTCScanConfigChannel), 8},
      {SlotOf(&S::RemoveECTCScanConfigChannel), 12},
      {SlotOf(&S::SetViewMode), 13},
      {SlotOf(&S::CreateDefaultTree), 15},
      {SlotOf(&S::GetSize), 19},
      {SlotOf(&IECTCScanConfigChannel::SetShown), 7},
      {SlotOf(&IECTCScanConfigChannel::SetXOffset), 9},
      {SlotOf(&IECTCScanConfigChannel::GetYOffset), 12},
      {SlotOf(&IECTCScanConfigChannel::Transfert), 16},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST(ECTSetupClasses, RegisterUnderTheServersProgIds) {
  // The three classes follow one pattern, so the expected texts are built from the name: SetupECT
  // gives Setupmodel.SetupECT.1, Setupmodel.SetupECT without the version, and SetupECT Class.
  for (const auto& [clsid, name] : {std::pair{&CLSID_SetupECT, std::u16string(u"SetupECT")},
                                    std::pair{&CLSID_ECTCScanConfig, std::u16string(u"ECTCScanConfig")},
                                    std::pair{&CLSID_ECTCScanConfigChannel, std::u16string(u"ECTCScanConfigChannel")}}) {
    const platform::TypeLibraryClass* entry = TYPELIB_Hxtiff.FindClass(*clsid);
    ASSERT_NE(entry, nullptr) << platform::ToUtf8(name);
    EXPECT_EQ(std::u16string(entry->registration.progId), u"Setupmodel." + name + u".1");
    EXPECT_EQ(std::u16string(entry->registration.versionIndependentProgId), u"Setupmodel." + name);
    EXPECT_EQ(std::u16string(entry->registration.description), name + u" Class");
    EXPECT_EQ(std::u16string(entry->registration.threadingModel), u"Free");
  }
}

}  // namespace
