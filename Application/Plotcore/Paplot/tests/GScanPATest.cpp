// The phased-array scan base: which axis gets which skip indicator, and the angle lines at 30,
// 45, 60 and 70 degrees with their labels placed by the ruler's orientation.
#include "Application/Plotcore/Paplot/GScanPA.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Plotcore/Paplot/tests/PaplotTestSupport.h"

namespace scanpatest {

using namespace paplottest;
using S = CGSkipIndicator;

// The sums give a right edge of 161 and a bottom of 111, so the window is 151 pixels wide and 101
// high, with its corner at (10, 10).
constexpr RECT kScanPlace{10, 10, 10 + 20 + 101 + 30, 10 + 20 + 61 + 20};

class CTestScanPA : public CGScanPA {
 public:
  using CGScanPA::CGScanPA;
  // Does nothing and reports success, so a call to Clear in these tests leaves the scan as it was.
  PLOTCORE_STATUS Clear() override { return kPlotcoreDone; }
};

class GScanPATest : public ScanPATest {
 protected:
  void SetUp() override {
    ScanPATest::SetUp();
    MakeAxis(ultrasound, kUltrasoundId, 0, 100, kUltrasoundAxisType, 11);
    // The range takes in 30, 45, 60 and 70, so all four angle lines fall on the ruler.
    MakeAxis(angle, kAngleId, -10, 90, kAngleAxisType, 6, 4);
    MakeAxis(vpa, kVpaId, 0, 64, kVpaAxisType, 6, 4);
    MakeAxis(palette, kAmplitudePaletteId, 0, 100, kAmplitudePaletteAxisType, 6);
  }
  void TearDown() override {
    // The scan was given the addresses of the axes and the processor and sits in the container's
    // window, so it goes before the base fixture takes its part down.
    scan.reset();
    ScanPATest::TearDown();
  }
  // May be called again within a test: the new scan is constructed first, the assignment then
  // destroys the old one, and only after that is a window created under id 60. A failed ASSERT
  // here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Make(CAxis& x, CAxis& y) {
    scan = std::make_unique<CTestScanPA>(101000, &x, &y, &palette, nullptr, &processor);
    ASSERT_EQ(scan->Create(kScanPlace, &m_container, 60, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    m_driver.PumpUntilIdle();
  }

  CAxis ultrasound, angle, vpa, palette;
  std::unique_ptr<CTestScanPA> scan;
};

TEST_F(GScanPATest, EachAxisHasItsSkipIndexAndOnlyTheAngleAxisAddsOne) {
  // Create is never called on this scan: the index mapping has to work without a window.
  CTestScanPA unmade(101000, &ultrasound, &angle, &palette, nullptr, &processor);
  EXPECT_EQ(unmade.GetSkipIndexsQuantity(), 3u);
  const struct {
    uint32_t axis;
    uint32_t index;
  } cases[] = {{3001, 2}, {3010, 0}, {3011, 1}, {3002, 3}, {3004, 3}, {3008, 3}, {3000, 3}, {12345, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    // 99 is no possible answer, so an output left unwritten fails the comparison.
    uint32_t index = 99;
    EXPECT_EQ(unmade.AxisIDToSkipArrayIndex(c.axis, index), kPlotcoreDone);
    EXPECT_EQ(index, c.index);
  }
}

TEST_F(GScanPATest, TheAngleLinesStandAtTheFourAnglesLabelledByTheRulersOrientation) {
  const struct {
    const char* name;
    bool angleAcross;
    S::eTextPosition place;
  } cases[] = {
      // Vertical lines on a horizontal ruler: the box at the top, right of the line.
      {"angle across", true, S::eAboveRight},
      // Horizontal lines on a vertical ruler: the box below the line, at the left.
      {"angle down", false, S::eBelowLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.angleAcross ? Make(angle, ultrasound) : Make(ultrasound, angle));
    S* skip = scan->GetSkipIndicator(2);
    ASSERT_NE(skip, nullptr);
    CGRuler* ruler = scan->GetRulerZoombar(c.angleAcross ? CGScan::eXAxis : CGScan::eYAxis, 0);
    EXPECT_EQ(skip->GetRuler(), ruler);
    EXPECT_EQ(skip->GetMode(), S::ePredefinedPositions);
    EXPECT_EQ(skip->GetPredefinedPositions(), (std::vector<double>{30, 45, 60, 70}));
    // The expected decimals are read from the ruler, so the check holds whatever precision the
    // axis has.
    uint8_t rulerDecimals = 0;
    ASSERT_EQ(ruler->GetDecimalQty(rulerDecimals), kPlotcoreDone);
    for (S::eTextIndex text : {S::eText0, S::eText1}) {
      SCOPED_TRACE(text);
      S::eTextStyle style = S::eNoTextStyle;
      ASSERT_EQ(skip->GetTextStyle(text, style), kPlotcoreDone);
      EXPECT_EQ(style, S::ePosition) << "each line shows its angle";
      S::eTextPosition place = S::eNoTextPosition;
      ASSERT_EQ(skip->GetTextPosition(text, place), kPlotcoreDone);
      EXPECT_EQ(place, c.place);
      uint8_t decimals = 99;
      ASSERT_EQ(skip->GetDecimalQuantity(text, decimals), kPlotcoreDone);
      EXPECT_EQ(decimals, rulerDecimals);
      bool shown = false;
      ASSERT_EQ(skip->IsTextVisible(text, shown), kPlotcoreDone);
      EXPECT_TRUE(shown);
    }
    // The ultrasound axis keeps the skip lines of the base, spaced by the specimen length.
    S* legs = scan->GetSkipIndicator(0);
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ(legs->GetMode(), S::eConstantSpacing);
    ASSERT_EQ(scan->SetSpecimenLength(25), kPlotcoreDone);
    EXPECT_DOUBLE_EQ(legs->GetSpacing(), 25);
    EXPECT_EQ(skip->GetPredefinedPositions().size(), 4u) << "the angle lines do not follow the specimen";
    // Succeeds while the angle lines exist, although they have fixed positions and no spacing to
    // change.
    EXPECT_EQ(scan->UpdateSkipIndicatorSpacing(2), kPlotcoreDone);
    EXPECT_TRUE(m_reports.Reports().empty());
  }
}

TEST_F(GScanPATest, AScanOnTheVpaAxisHasNoAngleLines) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, angle));
  ASSERT_NE(scan->GetSkipIndicator(2), nullptr);
  // The beams are numbered now: the angle lines go.
  ASSERT_EQ(scan->SetAxis(CGScan::eYAxis, &vpa, 0, true), kPlotcoreDone);
  // Changing the axis removes the indicator, so a pointer fetched before SetAxis must not be used
  // afterwards.
  EXPECT_EQ(scan->GetSkipIndicator(2), nullptr);
  EXPECT_NE(scan->GetSkipIndicator(0), nullptr);
  // Index 2 is still valid but has no indicator now: unchanged, with nothing reported. Index 3 is
  // out of range, which is a bad argument and adds one report.
  EXPECT_EQ(scan->UpdateSkipIndicatorSpacing(2), kPlotcoreUnchanged);
  EXPECT_TRUE(m_reports.Reports().empty());
  EXPECT_EQ(scan->UpdateSkipIndicatorSpacing(3), kPlotcoreBadArgument);
  // Stops the test here if there is no report, since the next line reads the first tag.
  ASSERT_EQ(m_reports.Reports().size(), 1u);
  EXPECT_EQ(m_reports.Tags()[0], u"GScanPA");
}

}  // namespace scanpatest
