// The A-scan, B-scan, S-scan and C-scan view settings of a channel group: their tables, the
// reference-curve switch that never marks the document, and their interfaces' slots.
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoAScanView.h"
#include "CoBScanView.h"
#include "CoCScanView.h"
#include "CoSScanView.h"

namespace leafclass_test {
namespace {

using AV = IAScanView;
using BV = IBScanView;
using SV = ISScanView;
using CV = ICScanView;

// The table that drives the shared class tests for this view. Each row pairs a setter and getter
// with the value's tag, its type, the value a new view holds and a different one to set. The two
// closing numbers are the bytes of values and of tables: no row is a double, so 0, and 16 for each
// of the seven rows plus 16 more make 128. Unmarked takes the reference-curve row out of the rule
// that a change sends the parent a notice.
SetupClass AScan() {
  return {"AScanView",
          &CLSID_AScanView,
          &hxtiff::OperationsOf<IAScanView>(),
          15825,
          u"AScanView_GROUP",
          {
              Row<&AV::SetCurveColor, &AV::GetCurveColor>("CurveColor", 0x3ED1, hxt_TYPE_LONG, 65535, 0x00FF8040),
              Row<&AV::SetEnvelope, &AV::GetEnvelope>("Envelope", 0x44D1, hxt_TYPE_ULONG, 0, 4),
              Row<&AV::SetSource, &AV::GetSource>("Source", 0x40D1, hxt_TYPE_ULONG, 0, 9),
              Row<&AV::SetAppearance, &AV::GetAppearance>("Appearance", 0x41D1, hxt_TYPE_UCHAR, 0, 3),
              Unmarked(Row<&AV::SetReferenceCurveEnable, &AV::GetReferenceCurveEnable>(
                  "ReferenceCurveEnable", 0x43D1, hxt_TYPE_ULONG, 0, 1)),
              Row<&AV::SetOverlay, &AV::GetOverlay>("Overlay", 0x45D1, hxt_TYPE_ULONG, 0, 2),
              Row<&AV::SetProjection, &AV::GetProjection>("Projection", 0x46D1, hxt_TYPE_ULONG, 1, 0),
          },
          0,
          128};
}

// CompRatio is the one double, so the values take 8 bytes; six rows and one more record make 7 *
// 16 = 112 for the table. A row added here must raise these figures too. The spelling Enveloppe is
// the interface's own and differs from the A-scan's Envelope.
SetupClass BScan() {
  return {"BScanView",
          &CLSID_BScanView,
          &hxtiff::OperationsOf<IBScanView>(),
          15826,
          u"BScanView_GROUP",
          {
              Row<&BV::SetMode, &BV::GetMode>("Mode", 0x3ED2, hxt_TYPE_UCHAR, 2, 1),
              Row<&BV::SetRotation, &BV::GetRotation>("Rotation", 0x3FD2, hxt_TYPE_ULONG, 0, 1),
              Row<&BV::SetType, &BV::GetType>("Type", 0x40D2, hxt_TYPE_UCHAR, 0, 5),
              Row<&BV::SetEnveloppe, &BV::GetEnveloppe>("Enveloppe", 0x41D2, hxt_TYPE_ULONG, 0, 1),
              Row<&BV::SetCompRatio, &BV::GetCompRatio>("CompRatio", 0x42D2, hxt_TYPE_DOUBLE, 1.0, 2.5),
              Row<&BV::SetOptimum, &BV::GetOptimum>("Optimum", 0x43D2, hxt_TYPE_ULONG, 1, 0),
          },
          8,
          112};
}

// The obsolete interpolation is still a stored value with its own tag, separate from the current
// one, and their defaults differ: 0 and 1. Both count in the table, so 3 * 16 = 48. The group tag
// is 15828, since 15827 belongs to the C-scan.
SetupClass SScan() {
  return {"SScanView",
          &CLSID_SScanView,
          &hxtiff::OperationsOf<ISScanView>(),
          15828,
          u"SScanView_GROUP",
          {
              Row<&SV::SetInterpolation_OBSOLETE, &SV::GetInterpolation_OBSOLETE>("Interpolation_OBSOLETE", 0x3ED4,
                                                                                  hxt_TYPE_ULONG, 0, 1),
              Row<&SV::SetInterpolation, &SV::GetInterpolation>("Interpolation", 0x3FD4, hxt_TYPE_ULONG, 1, 0),
          },
          0,
          48};
}

// Three of the twelve rows are doubles, ZoomArea and the two persistencies, which gives 3 * 8 = 24
// bytes of values; the table takes 13 * 16 = 208. Source_UseOnlyToConvert comes last although its
// tag lies between those of ZoomArea and PaletteCompression, so the rows do not follow tag order.
SetupClass CScan() {
  return {"CScanView",
          &CLSID_CScanView,
          &hxtiff::OperationsOf<ICScanView>(),
          15827,
          u"CScanView_GROUP",
          {
              Row<&CV::SetRotation, &CV::GetRotation>("Rotation", 0x40D3, hxt_TYPE_ULONG, 0, 1),
              Row<&CV::SetMode, &CV::GetMode>("Mode", 0x41D3, hxt_TYPE_UCHAR, 0, 2),
              Row<&CV::SetZoomArea, &CV::GetZoomArea>("ZoomArea", 0x42D3, hxt_TYPE_DOUBLE, 0.4, 0.8),
              Row<&CV::SetPaletteCompression, &CV::GetPaletteCompression>("PaletteCompression", 0x44D3,
                                                                          hxt_TYPE_ULONG, 1, 0),
              Row<&CV::SetSelectionLine, &CV::GetSelectionLine>("SelectionLine", 0x45D3, hxt_TYPE_ULONG, 1, 0),
              Row<&CV::SetScanPersistency, &CV::GetScanPersistency>("ScanPersistency", 0x46D3, hxt_TYPE_DOUBLE, 1.0,
                                                                    0.5),
              Row<&CV::SetScanPersistMax, &CV::GetScanPersistMax>("ScanPersistMax", 0x47D3, hxt_TYPE_ULONG, 1, 0),
              Row<&CV::SetIndexPersistency, &CV::GetIndexPersistency>("IndexPersistency", 0x48D3, hxt_TYPE_DOUBLE,
                                                                      0.001, 0.002),
              Row<&CV::SetIndexPersistMax, &CV::GetIndexPersistMax>("IndexPersistMax", 0x49D3, hxt_TYPE_ULONG, 1, 0),
              Row<&CV::SetComponentChoice, &CV::GetComponentChoice>("ComponentChoice", 0x4AD3, hxt_TYPE_ULONG, 1, 2),
              Row<&CV::SetDataSource, &CV::GetDataSource>("DataSource", 0x4BD3, hxt_TYPE_ULONG, 0, 4),
              Row<&CV::SetSource_UseOnlyToConvert, &CV::GetSource_UseOnlyToConvert>("Source_UseOnlyToConvert",
                                                                                    0x43D3, hxt_TYPE_ULONG, 0, 3),
          },
          24,
          208};
}

// Runs the shared tests once for each table and names every run after its class. GoogleTest needs
// these names to be unique and free of spaces and punctuation, so a new table must bring a name of
// its own.
INSTANTIATE_TEST_SUITE_P(ScanView, SetupClassTest, ::testing::Values(AScan(), BScan(), SScan(), CScan()),
                         [](const auto& info) { return std::string(info.param.name); });

class ScanView : public SetupObject {};

// Slots do not follow the order of the tables: SetAppearance is the A-scan's first method but its
// fourth row. Some accessors stand behind the common methods, such as SetOptimum at 22 after
// GetSize at 21, and SetDataSource at 34 after GetSize at 33. Moving them up beside their fellows
// would shift every slot in between.
TEST_F(ScanView, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&AV::SetAppearance), 7},        {SlotOf(&AV::SetReferenceCurveEnable), 11},
      {SlotOf(&AV::GetProjection), 20},       {SlotOf(&AV::CreateDefaultTree), 21},
      {SlotOf(&AV::GetSize), 25},             {SlotOf(&BV::SetMode), 7},
      {SlotOf(&BV::GetCompRatio), 16},        {SlotOf(&BV::GetSize), 21},
      {SlotOf(&BV::SetOptimum), 22},          {SlotOf(&SV::SetInterpolation_OBSOLETE), 7},
      {SlotOf(&SV::CreateDefaultTree), 9},    {SlotOf(&SV::SetInterpolation), 14},
      {SlotOf(&CV::SetRotation), 7},          {SlotOf(&CV::SetSource_UseOnlyToConvert), 11},
      {SlotOf(&CV::GetComponentChoice), 28},  {SlotOf(&CV::GetSize), 33},
      {SlotOf(&CV::SetDataSource), 34},       {SlotOf(&CV::GetDataSource), 35},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(ScanView, TheReferenceCurveSwitchNeverMarksTheDocument) {
  IAScanViewPtr view(Make(AScan()));
  // Switched on and off again, so the value really changes twice and the empty list below does not
  // come from setting what was already there.
  ASSERT_EQ(view->SetReferenceCurveEnable(1), S_OK);
  ASSERT_EQ(view->SetReferenceCurveEnable(0), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  EXPECT_EQ(view->GetReferenceCurveEnableValue(), 0);
  // The control for the check above: projection starts at 1, so 0 is a change, and its single
  // notice proves that the parent does hear this view.
  ASSERT_EQ(view->SetProjection(0), S_OK);
  EXPECT_EQ(parent.notices, std::vector<LONG>{1});
}

}  // namespace
}  // namespace leafclass_test
