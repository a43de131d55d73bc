// The axes of a scan patch and the legacy axis information with its eight rulers: defaults,
// the exact saved group, reopening, copying and sizes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using vectors::Bytes;

// The constants below are filled by position, so a new member or another order here changes what
// they mean without a compile error wherever the types convert.
struct AxisValues {
  enumAxis type;
  double polarCenter;
  LONG encoder;
  double linearStart, linearAngle;
  EAxisPositioning positioning;
  LONG ratio;
};

void Fill(IAxis* axis, const AxisValues& v) {
  ASSERT_EQ(axis->SetType(v.type), S_OK);
  ASSERT_EQ(axis->SetPolarCenterEncoder(v.polarCenter), S_OK);
  ASSERT_EQ(axis->SetEncoderID(v.encoder), S_OK);
  ASSERT_EQ(axis->SetLinearStartEncoder(v.linearStart), S_OK);
  ASSERT_EQ(axis->SetLinearAngle(v.linearAngle), S_OK);
  ASSERT_EQ(axis->SetPositioning(v.positioning), S_OK);
  ASSERT_EQ(axis->SetRatio(v.ratio), S_OK);
}

// Exact comparison of the doubles is right here: values are stored and read back bit for bit, with
// no arithmetic in between.
void ExpectAxis(IAxis* axis, const AxisValues& v) {
  EXPECT_EQ(axis->GetTypeValue(), v.type);
  EXPECT_EQ(axis->GetPolarCenterEncoderValue(), v.polarCenter);
  EXPECT_EQ(axis->GetEncoderIDValue(), v.encoder);
  EXPECT_EQ(axis->GetLinearStartEncoderValue(), v.linearStart);
  EXPECT_EQ(axis->GetLinearAngleValue(), v.linearAngle);
  EXPECT_EQ(axis->GetPositioningValue(), v.positioning);
  EXPECT_EQ(axis->GetRatioValue(), v.ratio);
}

constexpr AxisValues kDefaultAxis{Axis_NONE, 0.0, 0, 0.0, 0.0, eAxisPositioning_Off, 1};
// Each member differs from the default, and the three doubles differ from each other, so a
// forgotten or swapped value is seen. The negative encoder checks that the sign survives the trip
// through a 32-bit item.
constexpr AxisValues kSampleAxis{Axis_INDEX, 2.5, -3, 4.25, 90.0, eAxisPositioning_Encoder2, 7};

class Axes : public objecttree_test::ObjectTree {
 protected:
  IAxisPtr NewAxis() { return Make<IAxisPtr>(CLSID_Axis, u"Axis_GROUP"); }
  IAxisInfoPtr NewAxisInfo() { return Make<IAxisInfoPtr>(CLSID_AxisInfo, u"AxisInfo_GROUP"); }
};

// COM callers reach a method by its position in the interface, so moving or inserting a method
// breaks clients that are already built. Positions count from zero; 0 to 6 belong to IDispatch,
// which makes 7 the first method of the interface itself.
TEST_F(Axes, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IAxis::SetRatio), 7},
      {SlotOf(&IAxis::SetEncoderID), 9},
      {SlotOf(&IAxis::SetLinearAngle), 11},
      {SlotOf(&IAxis::SetPositioning), 17},
      {SlotOf(&IAxis::GetType), 20},
      {SlotOf(&IAxis::CreateDefaultTree), 21},
      {SlotOf(&IAxis::GetSize), 25},
      {SlotOf(&IAxisInfo::AddRulerInfo_UseOnlyToConvert), 7},
      {SlotOf(&IAxisInfo::GetRulerInfo_UseOnlyToConvertQty), 10},
      {SlotOf(&IAxisInfo::RemoveRulerInfo_UseOnlyToConvert), 12},
      {SlotOf(&IAxisInfo::SetType_UseOnlyToConvert), 13},
      {SlotOf(&IAxisInfo::CreateDefaultTree), 15},
      {SlotOf(&IAxisInfo::GetSize), 19},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Axes, ANewAxisIsANoneAxisWithPositioningOff) { ExpectAxis(NewAxis(), kDefaultAxis); }

TEST_F(Axes, AxisValuesAreStoredUnchecked) {
  IAxisPtr axis = NewAxis();
  // A large negative centre, the smallest LONG, an angle beyond a full turn and a zero ratio: the
  // setters must neither clamp, normalise nor refuse them.
  const AxisValues odd{static_cast<enumAxis>(99), -1e300, INT32_MIN, 1e-9, -720.0,
                       static_cast<EAxisPositioning>(-1), 0};
  Fill(axis, odd);
  ExpectAxis(axis, odd);
}

TEST_F(Axes, ASavedAxisIsItsGroupTableAndItsValues) {
  IAxisPtr axis = NewAxis();
  Fill(axis, kSampleAxis);
  const ULONG announced = Save(axis, CLSID_Axis, Axis_GROUP, u"Axis_GROUP");

  // Header 0-39, section name 40-75, group name 76-97, the three doubles 98-121 in copying
  // order, the group's table 122-249, the section's table 250-281.
  Bytes expected;
  // The section has two items, its name and the axis group. Its table starts at 250 and takes 2 *
  // 16 bytes, which ends the file at 282.
  expected.Header(vectors::kVersion, 2, 250, 282);
  expected.Text(u"FileContent_GROUP").Text(u"Axis_GROUP");
  expected.F64(2.5).F64(4.25).F64(90.0);
  // An item carries a value of up to four bytes itself, so the encoder stands here as the 32-bit
  // pattern of -3. A double does not fit, and its item gives the offset instead: 98, 106 and 114.
  // The name takes 22 bytes, ten UTF-16 characters and a terminator.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 22, 76)
      .Item(0x3ED0, hxt_TYPE_ULONG, 1, 1)
      .Item(0x3FD0, hxt_TYPE_DOUBLE, 1, 98)
      .Item(0x40D0, hxt_TYPE_LONG, 1, static_cast<uint32_t>(-3))
      .Item(0x41D0, hxt_TYPE_DOUBLE, 1, 106)
      .Item(0x42D0, hxt_TYPE_DOUBLE, 1, 114)
      .Item(0x43D0, hxt_TYPE_ULONG, 1, 2)
      .Item(0x45D0, hxt_TYPE_LONG, 1, 7);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DD0, hxt_TYPE_GROUP, 8, 122);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The name, three doubles and eight items of 16 bytes make 174. The other 108 bytes of the 282
  // are the header (40), the section's name (36) and its table (32), which the group does not
  // announce.
  EXPECT_EQ(announced, 22u + 24u + 128u);
}

TEST_F(Axes, AnAxisComesBackFromItsFileAndCopiesBothWays) {
  IAxisPtr source = NewAxis();
  Fill(source, kSampleAxis);
  Save(source, CLSID_Axis, Axis_GROUP, u"Axis_GROUP");
  IAxisPtr opened = Reopen<IAxisPtr>(CLSID_Axis, u"Axis_GROUP");
  ExpectAxis(opened, kSampleAxis);
  // The copy starts from the defaults, so each sample value in it must have come from the file.
  IAxisPtr copy = NewAxis();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectAxis(copy, kSampleAxis);
}

// ---- The legacy axis information ---------------------------------------------------------------

TEST_F(Axes, ANewAxisInformationNumbersItsEightRulers) {
  IAxisInfoPtr info = NewAxisInfo();
  EXPECT_EQ(info->GetType_UseOnlyToConvertValue(), 0u);
  ASSERT_EQ(info->GetRulerInfo_UseOnlyToConvertQtyValue(), 8u);
  for (ULONG n = 0; n < 8; ++n) {
    IRulerInfoPtr ruler = info->GetRulerInfo_UseOnlyToConvertValue(n);
    EXPECT_EQ(ruler->GetGroupIndex_UseOnlyToConvertValue(), n);
    EXPECT_EQ(ruler->GetZoomRangeValue(), 100.0) << "otherwise the ruler's defaults";
    // The stored number is the same as the position the group itself was given in its list.
    EXPECT_EQ(IHXTGroupPtr(ruler)->GetIndexValue(), n);
  }
  // Ruler 0 already holds the number 0, and setting an equal value gives no notice; hence seven
  // notices for eight rulers.
  EXPECT_EQ(parent.notices, std::vector<LONG>(7, 1)) << "numbering rulers 1 to 7 changes them";
}

TEST_F(Axes, DefaultsOfTheAxisInformationLeaveItsRulers) {
  IAxisInfoPtr info = NewAxisInfo();
  info->SetType_UseOnlyToConvert(4);
  info->GetRulerInfo_UseOnlyToConvertValue(3)->SetZoomStart(12.0);
  // Applying the defaults a second time resets the type but neither adds eight more rulers nor
  // touches the present ones.
  ASSERT_EQ(info->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(info->GetType_UseOnlyToConvertValue(), 0u);
  EXPECT_EQ(info->GetRulerInfo_UseOnlyToConvertQtyValue(), 8u);
  EXPECT_EQ(info->GetRulerInfo_UseOnlyToConvertValue(3)->GetZoomStartValue(), 12.0);
}

TEST_F(Axes, RulerListOperations) {
  IAxisInfoPtr info = NewAxisInfo();
  LONG found = 3;
  EXPECT_EQ(info->FindRulerInfo_UseOnlyToConvert(info->GetRulerInfo_UseOnlyToConvertValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(found, 3) << "a search that is not made leaves its output alone";
  // The list becomes 0, 1, new, 2 and so on up to 7, nine rulers in all. The stored numbers are
  // not renewed, so position 3 now holds number 2. Removing the first ruler brings the quantity
  // back to eight.
  ASSERT_EQ(info->InsertRulerInfo_UseOnlyToConvert(2), S_OK);
  EXPECT_EQ(info->GetRulerInfo_UseOnlyToConvertValue(2)->GetGroupIndex_UseOnlyToConvertValue(), 0)
      << "an inserted ruler is a default one";
  EXPECT_EQ(info->GetRulerInfo_UseOnlyToConvertValue(3)->GetGroupIndex_UseOnlyToConvertValue(), 2);
  ASSERT_EQ(info->RemoveRulerInfo_UseOnlyToConvert(0), S_OK);
  EXPECT_EQ(info->GetRulerInfo_UseOnlyToConvertQtyValue(), 8u);
  // Removing a position that does not exist succeeds and changes nothing, while reading one fails
  // and leaves the pointer null.
  EXPECT_EQ(info->RemoveRulerInfo_UseOnlyToConvert(40), S_OK);
  IRulerInfo* none = nullptr;
  EXPECT_TRUE(FAILED(info->GetRulerInfo_UseOnlyToConvert(40, &none)));
  EXPECT_EQ(none, nullptr);
}

class AxisInformation : public Axes {
 protected:
  // An axis information of type 6 whose rulers carry their position in every value.
  IAxisInfoPtr Sample() {
    // Ruler 3, for example, gets type 13, start 4.5, range 203, reference -3 and measure 0.75.
    // These numbers are exact in binary, so ExpectSample can compare them without a tolerance.
    IAxisInfoPtr info = NewAxisInfo();
    info->SetType_UseOnlyToConvert(6);
    for (ULONG n = 0; n < 8; ++n) {
      IRulerInfoPtr ruler = info->GetRulerInfo_UseOnlyToConvertValue(n);
      ruler->SetAxisType(n + 10);
      ruler->SetZoomStart(n * 1.5);
      ruler->SetZoomRange(n + 200.0);
      // The factor is a double so that the unsigned position is converted before the sign is
      // applied; negating `n` itself would wrap around. Ruler 0 gets -0.0, which compares equal to
      // 0.0.
      ruler->SetReferencePosition(-1.0 * n);
      ruler->SetMeasurePosition(n / 4.0);
    }
    return info;
  }
  static void ExpectSample(IAxisInfo* info) {
    EXPECT_EQ(info->GetType_UseOnlyToConvertValue(), 6u);
    ASSERT_EQ(info->GetRulerInfo_UseOnlyToConvertQtyValue(), 8u);
    for (ULONG n = 0; n < 8; ++n) {
      SCOPED_TRACE(n);
      IRulerInfoPtr ruler = info->GetRulerInfo_UseOnlyToConvertValue(n);
      EXPECT_EQ(ruler->GetAxisTypeValue(), n + 10);
      EXPECT_EQ(ruler->GetZoomStartValue(), n * 1.5);
      EXPECT_EQ(ruler->GetZoomRangeValue(), n + 200.0);
      EXPECT_EQ(ruler->GetReferencePositionValue(), -1.0 * n);
      EXPECT_EQ(ruler->GetMeasurePositionValue(), n / 4.0);
      // Sample does not set this number; it comes from the numbering of a new information and has
      // to be copied like the other values.
      EXPECT_EQ(ruler->GetGroupIndex_UseOnlyToConvertValue(), n);
    }
  }
};

TEST_F(AxisInformation, CopyingOntoOneWithoutRulersGivesItEightEqualOnes) {
  // A bare information has not been given its defaults and so has no rulers; the copy has to add
  // them itself.
  IAxisInfoPtr empty = Bare<IAxisInfoPtr>(CLSID_AxisInfo, u"AxisInfo_GROUP");
  ASSERT_EQ(empty->GetRulerInfo_UseOnlyToConvertQtyValue(), 0u);
  ASSERT_EQ(Sample()->Transfert(empty), S_OK);
  ExpectSample(empty);
}

TEST_F(AxisInformation, CopyingFromOneWithoutRulersKeepsTheDestinations) {
  IAxisInfoPtr empty = Bare<IAxisInfoPtr>(CLSID_AxisInfo, u"AxisInfo_GROUP");
  IAxisInfoPtr destination = Sample();
  ASSERT_EQ(empty->Transfert(destination), S_OK);
  // The type is copied even though it is the source's zero, whereas an empty ruler list does not
  // empty the destination's.
  EXPECT_EQ(destination->GetType_UseOnlyToConvertValue(), 0u);
  EXPECT_EQ(destination->GetRulerInfo_UseOnlyToConvertQtyValue(), 8u);
}

TEST_F(AxisInformation, ComesBackFromItsFileWithItsRulersAndCopiesBack) {
  const ULONG announced = Save(Sample(), CLSID_AxisInfo, AxisInfo_GROUP, u"AxisInfo_GROUP");
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
  IAxisInfoPtr opened = Reopen<IAxisInfoPtr>(CLSID_AxisInfo, u"AxisInfo_GROUP");
  ExpectSample(opened);
  IAxisInfoPtr copy = Bare<IAxisInfoPtr>(CLSID_AxisInfo, u"AxisInfo_GROUP");
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectSample(copy);
}

TEST_F(AxisInformation, GetSizeAddsToTheCallersTotals) {
  struct Case {
    const char* what;
    std::function<HRESULT(ULONG*, ULONG*, ULONG*)> size;
    ULONG names, values, tables;
  };
  IAxisPtr axis = NewAxis();
  IAxisInfoPtr info = NewAxisInfo();
  IAxisInfoPtr empty = Bare<IAxisInfoPtr>(CLSID_AxisInfo, u"AxisInfo_GROUP");
  // A ruler: 32 of name, 32 of doubles, 112 of table; the information adds its name (30), its
  // property, its name item and one item per ruler.
  const Case cases[] = {
      {"axis", [&](ULONG* a, ULONG* b, ULONG* c) { return axis->GetSize(a, b, c); }, 22, 24, 128},
      {"eight rulers", [&](ULONG* a, ULONG* b, ULONG* c) { return info->GetSize(a, b, c); }, 30 + 8 * 32, 8 * 32,
       32 + 8 * 16 + 8 * 112},
      {"no ruler", [&](ULONG* a, ULONG* b, ULONG* c) { return empty->GetSize(a, b, c); }, 30, 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The totals start at different non-zero numbers, so a GetSize that assigns instead of adding,
    // or that mixes up two outputs, gives a wrong sum.
    ULONG names = 1000, values = 2000, tables = 3000;
    ASSERT_EQ(c.size(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 1000 + c.names);
    EXPECT_EQ(values, 2000 + c.values);
    EXPECT_EQ(tables, 3000 + c.tables);
  }
}

}  // namespace
