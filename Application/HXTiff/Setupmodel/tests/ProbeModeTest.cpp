// The receiver mode of a probe and the receiver attenuation: their tables, and a mode kept as
// given whatever its value.
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoVqdUT_Attenuation.h"
#include "CoVqdUT_ProbeMode.h"

namespace leafclass_test {
namespace {

using PM = IVqdUT_ProbeMode;
using AT = IVqdUT_Attenuation;

// 15807 is 0x3DBF, so the class number and the tag of its one item, 0x3EBF, share their low byte.
// Attenuation follows the same pattern with 15808 and 0x3EC0.
SetupClass ProbeMode() {
  return {"VqdUT_ProbeMode",
          &CLSID_VqdUT_ProbeMode,
          &hxtiff::OperationsOf<IVqdUT_ProbeMode>(),
          15807,
          u"VqdUT_ProbeMode_GROUP",
          {Row<&PM::SetMode, &PM::GetMode>("Mode", 0x3EBF, hxt_TYPE_ULONG, 1, 3)},
          0,
          32};
}

SetupClass Attenuation() {
  return {"VqdUT_Attenuation",
          &CLSID_VqdUT_Attenuation,
          &hxtiff::OperationsOf<IVqdUT_Attenuation>(),
          15808,
          u"VqdUT_Attenuation_GROUP",
          {Row<&AT::SetState, &AT::GetState>("State", 0x3EC0, hxt_TYPE_ULONG, 0, 1)},
          0,
          32};
}

INSTANTIATE_TEST_SUITE_P(ProbeModeAndAttenuation, SetupClassTest, ::testing::Values(ProbeMode(), Attenuation()),
                         [](const auto& info) { return std::string(info.param.name); });

// Compiled COM callers reach a method by its place in the table, so moving one breaks them. Slots
// 0 to 6 belong to IUnknown and IDispatch, which puts the first own method at 7.
TEST(ProbeModeAndAttenuationInterfaces, KeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&PM::SetMode), 7},  {SlotOf(&PM::GetMode), 8},  {SlotOf(&PM::CreateDefaultTree), 9},
      {SlotOf(&PM::GetSize), 13}, {SlotOf(&AT::SetState), 7}, {SlotOf(&AT::GetSize), 13},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

class ProbeModes : public SetupObject {};

// Every value goes through a file and is read from a newly opened group, not from the object that
// was set. The item type is ULONG, yet -1 has to return as -1 and not as 4294967295.
TEST_F(ProbeModes, AnyModeIsStoredAndSavedUnchanged) {
  const double modes[] = {VqdUTReceiver_MODE_QTY, 1000, -1, 0x7FFFFFFF};
  for (double mode : modes) {
    SCOPED_TRACE(mode);
    IUnknownPtr object = Make(ProbeMode());
    ASSERT_EQ(ProbeMode().properties[0].set(object, mode), S_OK);
    Save(object, ProbeMode());
    EXPECT_EQ(HostContent(kHostPath), FileOf(ProbeMode(), {mode}).str());
    double read = 0;
    ASSERT_EQ(ProbeMode().properties[0].get(OpenGroup(ProbeMode()), &read), S_OK);
    EXPECT_EQ(read, mode);
    // The next pass saves to the same path, so the file is closed first.
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

}  // namespace
}  // namespace leafclass_test
