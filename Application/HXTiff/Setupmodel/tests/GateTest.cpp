// The gate and the A-scan acquisition settings of a context: their tables, the signed and
// unsigned elements they store, and their interfaces' slots.
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoVqdUT_Ascan.h"
#include "CoVqdUT_Gate.h"

namespace leafclass_test {
namespace {

using I = IVqdUT_Gate;
using A = IVqdUT_Ascan;

// A row ties a setter and a getter to the tag and stored type of an item, then gives the value a
// new gate has and a different one to set. The closing 176 agrees with eleven items of 16 bytes,
// the name and ten rows, and the 16 with two doubles of eight bytes, so a row added here changes
// the sizes too.
SetupClass Gate() {
  return {"VqdUT_Gate",
          &CLSID_VqdUT_Gate,
          &hxtiff::OperationsOf<IVqdUT_Gate>(),
          15803,
          u"VqdUT_Gate_GROUP",
          {
              Row<&I::SetStart, &I::GetStart>("Start", 0x3FBB, hxt_TYPE_DOUBLE, 0.0, 1.25e-5),
              Row<&I::SetRange, &I::GetRange>("Range", 0x41BB, hxt_TYPE_DOUBLE, 3.2e-6, 4e-6),
              Row<&I::SetLevel, &I::GetLevel>("Level", 0x40BB, hxt_TYPE_CHAR, 0, -1),
              Row<&I::SetThresholdType, &I::GetThresholdType>("ThresholdType", 0x45BB, hxt_TYPE_ULONG, 1, 2),
              Row<&I::SetMeasurementMode, &I::GetMeasurementMode>("MeasurementMode", 0x46BB, hxt_TYPE_ULONG, 0, 1),
              Row<&I::SetSynchronisation, &I::GetSynchronisation>("Synchronisation", 0x47BB, hxt_TYPE_ULONG, -1, 2),
              Row<&I::SetReference_UseOnlyToConvert, &I::GetReference_UseOnlyToConvert>(
                  "Reference_UseOnlyToConvert", 0x43BB, hxt_TYPE_ULONG, 0, 2),
              Row<&I::SetState_OBSOLETE, &I::GetState_OBSOLETE>("State_OBSOLETE", 0x3EBB, hxt_TYPE_ULONG, 1, -7),
              Row<&I::SetMeasureType_OBSOLETE, &I::GetMeasureType_OBSOLETE>("MeasureType_OBSOLETE", 0x42BB,
                                                                            hxt_TYPE_ULONG, 0, 1),
              Row<&I::SetEventType_OBSOLETE, &I::GetEventType_OBSOLETE>("EventType_OBSOLETE", 0x44BB,
                                                                        hxt_TYPE_ULONG, 0, 9),
          },
          16,
          176};
}

// Built like the gate's table, with six rows: 112 agrees with 7 * 16, the name item and the rows.
SetupClass Ascan() {
  return {"VqdUT_Ascan",
          &CLSID_VqdUT_Ascan,
          &hxtiff::OperationsOf<IVqdUT_Ascan>(),
          15802,
          u"VqdUT_Ascan_GROUP",
          {
              Row<&A::SetMode, &A::GetMode>("Mode", 0x3EBA, hxt_TYPE_ULONG, 1, 2),
              Row<&A::SetStart, &A::GetStart>("Start", 0x3FBA, hxt_TYPE_DOUBLE, 0.0, 2e-6),
              Row<&A::SetRange, &A::GetRange>("Range", 0x40BA, hxt_TYPE_DOUBLE, 3.2e-5, 6.4e-5),
              Row<&A::SetDataSize, &A::GetDataSize>("DataSize", 0x41BA, hxt_TYPE_ULONG, 0, 256),
              Row<&A::SetPointQty, &A::GetPointQty>("PointQty", 0x42BA, hxt_TYPE_ULONG, 320, 1000),
              Row<&A::SetPointQtyMode, &A::GetPointQtyMode>("PointQtyMode", 0x43BA, hxt_TYPE_ULONG, 2, 4),
          },
          16,
          112};
}

// Runs the shared SetupClassTest cases once per table, so a new property is covered by adding its
// row. The generator puts the class name in the test name instead of an index, so two tables must
// not share a name.
INSTANTIATE_TEST_SUITE_P(Gate, SetupClassTest, ::testing::Values(Gate(), Ascan()),
                         [](const auto& info) { return std::string(info.param.name); });

class GateAndAscan : public SetupObject {};

// Clients compiled against these interfaces call a method by its position in the vtable, so a
// method inserted or moved would send their calls to another one. The gate's accessors for
// MeasurementMode and Synchronisation reach from 28 to 31, behind GetSize at 27; sorting them in
// with the other properties would shift CreateDefaultTree and GetSize.
TEST_F(GateAndAscan, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&I::SetEventType_OBSOLETE), 7},  {SlotOf(&I::GetLevel), 10},
      {SlotOf(&I::SetStart), 17},              {SlotOf(&I::GetThresholdType), 22},
      {SlotOf(&I::CreateDefaultTree), 23},     {SlotOf(&I::GetSize), 27},
      {SlotOf(&I::SetMeasurementMode), 28},    {SlotOf(&I::GetSynchronisation), 31},
      {SlotOf(&A::SetDataSize), 7},            {SlotOf(&A::SetPointQtyMode), 13},
      {SlotOf(&A::GetStart), 18},              {SlotOf(&A::CreateDefaultTree), 19},
      {SlotOf(&A::GetSize), 23},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(GateAndAscan, SignedValuesKeepTheirBitsInTheirItems) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), VqdUT_Gate_GROUP, u"VqdUT_Gate_GROUP");
  IVqdUT_GatePtr gate(Make(Gate(), E_HXTIFF_MODE_FILE_SAVE, node));
  ASSERT_EQ(gate->SetSynchronisation(eGate_Invalid), S_OK);
  ASSERT_EQ(gate->SetLevel(-1), S_OK);
  // Reading the node directly bypasses the getters and shows the stored bits: the invalid gate
  // fills its 32-bit item, the level -1 its one byte. The getters must then turn both back into
  // signed values.
  EXPECT_EQ(Get<ULONG>(node, VqdUT_Gate_GATE_SYNCRHONISATION), 0xFFFFFFFFu);
  EXPECT_EQ(Get<BYTE>(node, VqdUT_Gate_LEVEL), 0xFF);
  EXPECT_EQ(gate->GetSynchronisationValue(), eGate_Invalid);
  EXPECT_EQ(gate->GetLevelValue(), -1);
}

TEST_F(GateAndAscan, ThePointQuantityAndItsModeAreNotTied) {
  IVqdUT_AscanPtr ascan(Make(Ascan()));
  ASSERT_EQ(ascan->SetPointQtyMode(ePointQtyModeCustom), S_OK);
  // Choosing the custom mode leaves the default of 320 points in place, and setting 1000 points
  // below leaves the mode: neither setter may adjust the other value.
  EXPECT_EQ(ascan->GetPointQtyValue(), 320u);
  ASSERT_EQ(ascan->SetPointQty(1000), S_OK);
  EXPECT_EQ(ascan->GetPointQtyModeValue(), ePointQtyModeCustom);
}

// What a class's own default steps use to give values to a group they have just made.
struct Placing : hxtiff::CHXTGroupBase {
  using CHXTGroupBase::PlacedValue;
  using CHXTGroupBase::PlaceValues;
};

TEST_F(GateAndAscan, PlacedValuesAreStoredAndMarkedAsTheirSettersDoIt) {
  // The PlacedValue entries hold addresses, so these locals must outlive the calls below.
  const double start = 2.5e-6, range = 3.2e-6;  // the range is a gate's own
  const char level = -3;
  const Placing::PlacedValue values[] = {
      {CoVqdUT_Gate::kStart, &start}, {CoVqdUT_Gate::kRange, &range}, {CoVqdUT_Gate::kLevel, &level}};
  {
    SCOPED_TRACE("in memory");
    IVqdUT_GatePtr gate(Make(Gate()));
    parent.notices.clear();
    ASSERT_EQ(Placing::PlaceValues(*hxtiff::CHXTGroupBase::Of(gate), values, std::size(values)), S_OK);
    EXPECT_EQ(gate->GetStartValue(), 2.5e-6);
    EXPECT_EQ(gate->GetRangeValue(), 3.2e-6);
    EXPECT_EQ(gate->GetLevelValue(), -3);
    // Three values are placed but two notices follow: 0 to 2.5e-6 and 0 to -3 are changes, while
    // 3.2e-6 over the default 3.2e-6 is none.
    EXPECT_EQ(parent.notices, (std::vector<LONG>{1, 1})) << "the start and the level change";
  }
  {
    SCOPED_TRACE("in a file being written");
    HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), VqdUT_Gate_GROUP, u"VqdUT_Gate_GROUP");
    IVqdUT_GatePtr gate(Make(Gate(), E_HXTIFF_MODE_FILE_SAVE, node));
    parent.notices.clear();
    ASSERT_EQ(Placing::PlaceValues(*hxtiff::CHXTGroupBase::Of(gate), values, std::size(values)), S_OK);
    EXPECT_EQ(Get<double>(node, VqdUT_Gate_START), 2.5e-6);
    // In one byte -3 is 256 - 3 = 253, or 0xFD.
    EXPECT_EQ(Get<BYTE>(node, VqdUT_Gate_LEVEL), 0xFD);
    EXPECT_TRUE(parent.notices.empty()) << "file modes never mark the document";
  }
  {
    SCOPED_TRACE("refused");
    IVqdUT_GatePtr gate(Make(Gate()));
    parent.notices.clear();
    // The entries are worked through in order, without a check of the whole array first, so the
    // start is stored before the null level is met and there is no rollback.
    const Placing::PlacedValue missing[] = {{CoVqdUT_Gate::kStart, &start}, {CoVqdUT_Gate::kLevel, nullptr}};
    EXPECT_EQ(Placing::PlaceValues(*hxtiff::CHXTGroupBase::Of(gate), missing, std::size(missing)), E_POINTER);
    // 99 lies past the gate's ten properties, so the entry is refused for its position although
    // its pointer is valid.
    const Placing::PlacedValue beyond[] = {{99, &start}};
    EXPECT_EQ(Placing::PlaceValues(*hxtiff::CHXTGroupBase::Of(gate), beyond, std::size(beyond)), E_INVALIDARG);
    EXPECT_EQ(gate->GetStartValue(), 2.5e-6) << "what came before the refused value stays given";
    EXPECT_EQ(gate->GetLevelValue(), 0);
  }
}

}  // namespace
}  // namespace leafclass_test
