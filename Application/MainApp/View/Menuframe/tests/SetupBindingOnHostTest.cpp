// The view and the open setup: the rulers copied between the setup's percentages and the scan
// container's axes, the conversions to the graphic library's terms, and the base's own pages
// of the Gate/Alarm menu on the instrument container's alarm and output objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAlarmOutput.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "Application/Plotcore/AxisContainer.h"

namespace menuframetest {
namespace {

// The container's index axis: one of the axes the rulers of a group describe.
constexpr uint32_t kIndexAxis = 3004;

std::u16string Text(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

// The setup keeps percentages of the axis' limits and the axis keeps absolute values, so each
// direction needs the limits, here 10 with a range of 200. Limits that start away from 0 make a
// conversion that forgets the offset fail: 25 % would then give 50 instead of 60.
TEST_F(ViewOnHost, ARulerGoesToTheAxisAndComesBackAsTheSamePercentages) {
  CAxis* axis = view->Scans()->GetAxisPtr(kIndexAxis);
  ASSERT_NE(axis, nullptr);
  ASSERT_GE(axis->SetAxisLimits(10, 200, false, false, false, 0), 0);
  IGroupBasePtr group = document->GetGroupBasePointerValue(0);
  IRulerInfoPtr ruler = group->AddRulerInfoValue();
  ASSERT_EQ(ruler->SetZoomStart(25), S_OK);
  ASSERT_EQ(ruler->SetZoomRange(50), S_OK);
  ASSERT_EQ(ruler->SetReferencePosition(10), S_OK);
  ASSERT_EQ(ruler->SetMeasurePosition(90), S_OK);

  ASSERT_TRUE(view->SetGDIAxisFromHXTIFFAxis(axis, ruler, 0));
  double start = 0, range = 0;
  ASSERT_GE(axis->GetRulerStart(start, 0), 0);
  ASSERT_GE(axis->GetRulerRange(range, 0), 0);
  PLOTCORE_STATUS status = 0;
  // Start 10 + 25 % of 200, 50 % of 200; the cursors at 10 % and 90 % of it, from 10.
  EXPECT_DOUBLE_EQ(start, 60);
  EXPECT_DOUBLE_EQ(range, 100);
  EXPECT_DOUBLE_EQ(axis->GetPos(2, status, 0), 30);
  EXPECT_DOUBLE_EQ(axis->GetPos(3, status, 0), 190);

  // A second ruler takes the way back, so its values can only come from the axis and not be left
  // over from the first. The start returns as (60 - 10) / 200 = 25 %, the measure cursor as (190 -
  // 10) / 200 = 90 %.
  IRulerInfoPtr back = group->AddRulerInfoValue();
  ASSERT_TRUE(view->SetHXTIFFAxisFromGDIAxis(axis, back, 0));
  EXPECT_DOUBLE_EQ(back->GetZoomStartValue(), 25);
  EXPECT_DOUBLE_EQ(back->GetZoomRangeValue(), 50);
  EXPECT_DOUBLE_EQ(back->GetReferencePositionValue(), 10);
  EXPECT_DOUBLE_EQ(back->GetMeasurePositionValue(), 90);

  // A group the axis does not have is left alone and still counts as done.
  ASSERT_TRUE(view->SetGDIAxisFromHXTIFFAxis(axis, ruler, 5));
  // A missing axis, unlike a missing group, makes the call fail, yet neither case reports a
  // problem to the user.
  EXPECT_FALSE(view->SetGDIAxisFromHXTIFFAxis(nullptr, ruler, 0));
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

// An axis refuses a range of 0 itself; a group record of one (as a file could leave it) stands
// for the case.
class CCollapsedAxis : public CAxis {
 public:
  // Writes past the axis' own checks, straight into the group's record. The end follows the start
  // so that the limits agree with the range of 0. The record is not checked for null, so the group
  // has to exist first, which is why the test calls SetGroupQty(1) before this.
  void Collapse(uint8_t group) {
    SAxisInformations* information = GetAxisInformation(group);
    information->limitsBinding->range = 0;
    information->limitsBinding->end = information->limitsBinding->start;
  }
};

// A percentage of a range of 0 does not exist, so the copy has to leave the ruler's four values as
// they were and still count as done. The values 12, 34, 56 and 78 all differ, so one that was
// overwritten or swapped would show.
TEST_F(ViewOnHost, AnAxisWithoutARangeWritesNothingIntoTheRuler) {
  CCollapsedAxis empty;
  ASSERT_GE(empty.SetGroupQty(1), 0);
  empty.Collapse(0);
  // Starts at -1 so that the 0 checked below is known to come from the axis.
  double range = -1;
  ASSERT_GE(empty.GetAxisRange(range, 0), 0);
  ASSERT_EQ(range, 0) << "the case under test";
  IRulerInfoPtr ruler = document->GetGroupBasePointerValue(0)->AddRulerInfoValue();
  ASSERT_EQ(ruler->SetZoomStart(12), S_OK);
  ASSERT_EQ(ruler->SetZoomRange(34), S_OK);
  ASSERT_EQ(ruler->SetReferencePosition(56), S_OK);
  ASSERT_EQ(ruler->SetMeasurePosition(78), S_OK);
  EXPECT_TRUE(view->SetHXTIFFAxisFromGDIAxis(&empty, ruler, 0));
  EXPECT_EQ(ruler->GetZoomStartValue(), 12);
  EXPECT_EQ(ruler->GetZoomRangeValue(), 34);
  EXPECT_EQ(ruler->GetReferencePositionValue(), 56);
  EXPECT_EQ(ruler->GetMeasurePositionValue(), 78);
}

// The pairs end with values outside the known ones, which fall to a default: inspection type -1
// becomes 3, positionings 7 and -2 become 5. Positioning is not a plain copy either: 4 becomes 5
// and 6 becomes 4, so a cast in place of the conversion would fail here.
TEST_F(ViewOnHost, SetupValuesInTheGraphicLibrarysTerms) {
  const struct {
    int32_t setup;
    int32_t graphic;
  } inspections[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-1, 3}}, positionings[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5},
                                                                                {5, 5}, {6, 4}, {7, 5}, {-2, 5}};
  for (const auto& c : inspections) EXPECT_EQ(view->ConvertInspectionTypeFromHxtiffToGdi(c.setup), c.graphic) << c.setup;
  for (const auto& c : positionings) EXPECT_EQ(view->ConvertAxisPositioningFromHxtiffToGdi(c.setup), c.graphic) << c.setup;

  const struct {
    CAxis::eDataType type;
    unsigned char decimals;
  } decimals[] = {{CAxis::eDataSecond, 2}, {CAxis::eDataMillimeter, 2}, {CAxis::eDataInch, 3}, {CAxis::eDataMil, 3},
                  {CAxis::eDataDegree, 1}, {CAxis::eDataSample, 0},    {CAxis::eDataDecibel, 1}, {CAxis::eDataVpa, 0},
                  {CAxis::eDataInchPerSecond, 2}, {CAxis::eDataVoltSquared, 0}, {CAxis::eDataNone, 0}};
  for (const auto& c : decimals) EXPECT_EQ(view->GetDecimalQtyForDataType(c.type), c.decimals) << c.type;

  // The flag picks inches when true and millimetres when false. It sets the factor handed back,
  // from metres, and also the unit texts of the encoders, so both are read after each change.
  double factor = 0;
  view->ChangeDistanceConverter(true, factor);
  EXPECT_EQ(factor, 39.36996);
  EXPECT_EQ(Text(view->GetScanEncoderUnit()), u"in");
  view->ChangeDistanceConverter(false, factor);
  EXPECT_EQ(factor, 1000.0);
  EXPECT_EQ(Text(view->GetIndexEncoderUnit()), u"mm");
}

// A setup needs at least two encoders. The count has to be checked before anything is taken over:
// the second half gives encoder 0 a new resolution of 99, and the view must still hold 12.5 after
// the refusal.
TEST_F(ViewOnHost, InitHXTIFFTakesTheEncodersAndRefusesASetupWithOne) {
  IMechanicalPtr mechanical = document->GetMechanicalPointerValue();
  ASSERT_GE(mechanical->GetEncoderQtyValue(), 2u);
  ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(12.5), S_OK);
  ASSERT_EQ(mechanical->GetEncoderValue(1)->SetPolarity(1), S_OK);
  EXPECT_TRUE(view->InitHXTIFF(true));
  EXPECT_EQ(view->GetEncoderResolution(0), 12.5);
  EXPECT_EQ(view->GetEncoderPolarity(0), 0u);
  EXPECT_EQ(view->GetEncoderPolarity(1), 1u);

  while (mechanical->GetEncoderQtyValue() > 1) ASSERT_EQ(mechanical->RemoveEncoder(1), S_OK);
  ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(99), S_OK);
  EXPECT_FALSE(view->InitHXTIFF(true));
  EXPECT_EQ(view->GetEncoderResolution(0), 12.5) << "a refused setup changes nothing";
}

// Without a text of its own a failure gets the general sentence, followed for code 27 by what has
// been stopped; with one, that text is used. The number is padded to eight upper-case hex digits,
// so 7 reads 0x00000007. ReportInterruptError is called on the class, yet its text has to arrive
// in this view's reports.
TEST_F(ViewOnHost, InterruptFailuresAreReportedWithTheirCode) {
  EXPECT_EQ(Text(CVQDViewClass::InterruptErrorText(27, nullptr, 0x1234)),
            u"An unexpected error occurred in the interrupt system (0x00001234)."
            u"\n\nThe probe detection system and the digital inputs have been stopped. ");
  EXPECT_EQ(Text(CVQDViewClass::InterruptErrorText(3, u"DSP link lost", 0xC0000005)), u"DSP link lost (0xC0000005)");
  CVQDViewClass::ReportInterruptError(3, u"DSP link lost", 7);
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_EQ(Text(view->reports[0]), u"DSP link lost (0x00000007)");
}

}  // namespace
}  // namespace menuframetest
