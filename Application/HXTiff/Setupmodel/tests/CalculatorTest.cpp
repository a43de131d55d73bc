// The focal-law calculator settings of a channel group: its table, with element numbers stored
// as given.
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoCalculator.h"

namespace leafclass_test {
namespace {

using C = ICalculator;

// Each row ties a setter and getter to the setting's name, tag and type, then gives its default
// and a sample that differs from it, so a value that was never set shows up. The closing 56 and
// 176 are byte totals: seven doubles at 8 bytes each, and ten rows plus one further entry at 16
// bytes each. The three ULONG rows add nothing to the 56. Adding or retyping a row means working
// both totals out again.
SetupClass Calculator() {
  return {"Calculator",
          &CLSID_Calculator,
          &hxtiff::OperationsOf<ICalculator>(),
          15847,
          u"Calculator_GROUP",
          {
              Row<&C::SetAngleStart, &C::GetAngleStart>("AngleStart", 0x3EE7, hxt_TYPE_DOUBLE, 0.0, -30.0),
              Row<&C::SetAngleStop, &C::GetAngleStop>("AngleStop", 0x3FE7, hxt_TYPE_DOUBLE, 0.0, 70.0),
              Row<&C::SetAngleResolution, &C::GetAngleResolution>("AngleResolution", 0x40E7, hxt_TYPE_DOUBLE, 1.0,
                                                                  0.5),
              Row<&C::SetDepthStart, &C::GetDepthStart>("DepthStart", 0x41E7, hxt_TYPE_DOUBLE, 0.05, 0.01),
              Row<&C::SetDepthStop, &C::GetDepthStop>("DepthStop", 0x42E7, hxt_TYPE_DOUBLE, 0.05, 0.02),
              Row<&C::SetDepthResolution, &C::GetDepthResolution>("DepthResolution", 0x43E7, hxt_TYPE_DOUBLE, 0.001,
                                                                  0.0005),
              Row<&C::SetUsedElementQty, &C::GetUsedElementQty>("UsedElementQty", 0x45E7, hxt_TYPE_ULONG, 16, 64),
              // A first element past the last is kept as given.
              Row<&C::SetFirstUsedElement, &C::GetFirstUsedElement>("FirstUsedElement", 0x46E7, hxt_TYPE_ULONG, 1,
                                                                    40),
              Row<&C::SetLastUsedElement, &C::GetLastUsedElement>("LastUsedElement", 0x47E7, hxt_TYPE_ULONG, 16, 8),
              Row<&C::SetUsedElementResolution, &C::GetUsedElementResolution>("UsedElementResolution", 0x48E7,
                                                                              hxt_TYPE_DOUBLE, 1.0, 2.0),
          },
          56,
          176};
}

INSTANTIATE_TEST_SUITE_P(Calculator, SetupClassTest, ::testing::Values(Calculator()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalculatorInterface, KeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  // Ten settings with two accessors each fill slots 7 to 26, and CreateDefaultTree follows at 27.
  // The slots do not follow the order of the table: SetAngleResolution comes first although its
  // row is third. Moving a method in the interface shifts the slots after it and breaks callers
  // built against the old layout.
  const Case cases[] = {
      {SlotOf(&C::SetAngleResolution), 7},   {SlotOf(&C::GetDepthStop), 18},
      {SlotOf(&C::SetFirstUsedElement), 19}, {SlotOf(&C::GetUsedElementResolution), 26},
      {SlotOf(&C::CreateDefaultTree), 27},   {SlotOf(&C::GetSize), 31},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

class CalculatorSettings : public SetupObject {};

TEST_F(CalculatorSettings, ElementNumbersAreStoredAsGiven) {
  ICalculatorPtr calculator(Make(Calculator()));
  ASSERT_EQ(calculator->SetFirstUsedElement(0), S_OK);
  // The default is 1, so reading 0 proves the call took effect. The quantity still holds its own
  // default of 16.
  EXPECT_EQ(calculator->GetFirstUsedElementValue(), 0u);
  EXPECT_EQ(calculator->GetUsedElementQtyValue(), 16u) << "nothing ties the quantity to the range";
}

}  // namespace
}  // namespace leafclass_test
