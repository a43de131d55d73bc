// The calibration scan: its mode chosen once, the per-beam factors from the sound path, the
// envelope and its position (the wedge-delay worked example), the projected position limits,
// the tolerance band, the active section's background, the curve colours, and that two scans
// never share their results.
#include "Application/Plotcore/Paplot/GCalibScan.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/Paplot/tests/PaplotTestSupport.h"
#include "Application/Plotcore/Sonoplot/GCurveObjUT.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"

namespace calibscantest {

using namespace paplottest;
using Gates = CCScanDataProcessorUltrasound;

// Checks the calibration scan through its public calls, on a fixture with four beams at 0, 20, 40
// and 60 degrees. Make builds a scan in a given mode on the fixture's shared axes and data
// processors; Beam writes a raw record, and UpdateSignal carries it into the current amplitudes
// and the envelope. The envelope array depends on the mode: amplitudes for sensitivity, positions
// for wedge delay. A scan has to be active for UpdateSignal and Clear to have an effect.
constexpr RECT kScanPlace{10, 10, 10 + 20 + 101 + 30, 10 + 20 + 61 + 20};
constexpr uint16_t kBeams = 4;
// One record a beam: three gates of three words; gate A's status word is the sixth, its peak
// position (tens of nanoseconds) the fifth.
constexpr size_t kRecordWords = 9;
constexpr size_t kGateAPeakWord = 4;
constexpr size_t kGateAStatusWord = 5;
constexpr DWORD kDataPresent = 1u << 24;
constexpr DWORD kDetection = 1u << 30;

// Owns the scans a test makes. Both possible Y axes are set up in advance and Make picks one by
// mode; vpa is left unset until the test with numbered beams needs it.
class CalibScanTest : public ScanPATest {
 protected:
  void SetUp() override {
    ScanPATest::SetUp();
    MakeAxis(angle, kAngleId, 0, 80, kAngleAxisType, 6, 4);
    MakeAxis(amplitude, kAmplitudeId, 0, 100, kAmplitudeAxisType, 8);
    MakeAxis(ultrasound, kUltrasoundId, 0, 60, kUltrasoundAxisType, 11);
    MakeAxis(palette, kAmplitudePaletteId, 0, 100, kAmplitudePaletteAxisType, 6);
    // A cell is 20 degrees wide, the spacing of the beam angles. The curves' X offset of 10 is
    // half of it, so a change here changes that expectation too.
    ASSERT_FALSE(PlotcoreFailed(angle.SetPosResol(1, 20, false, false, 0)));
  }
  void TearDown() override {
    // Created scans hang on the base fixture's container and manager, so they are destroyed before
    // the base class tears down.
    scans.clear();
    ScanPATest::TearDown();
  }
  // Returns a reference that stays valid when a later call grows the vector, because only the
  // owning pointers move. Window ids come from the number of scans, so two scans in one test
  // differ: 101100 with control 71, then 101101 with control 72. With create false the scan gets
  // its mode and nothing else.
  CGCalibScan& Make(CGCalibScan::eMode mode, bool create = true) {
    CAxis& y = mode == CGCalibScan::eSensitivity ? amplitude : ultrasound;
    scans.push_back(std::make_unique<CGCalibScan>(101100 + scans.size(), &angle, &y, &palette, 0, nullptr,
                                                  &data.ascan, &data.cscan));
    CGCalibScan& scan = *scans.back();
    // EXPECT rather than ASSERT throughout, since a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(scan.SetMode(mode), kPlotcoreDone);
    if (create) {
      EXPECT_EQ(scan.Create(kScanPlace, &m_container, 70 + static_cast<UINT>(scans.size()),
                            CGWndObject::eDeviceContextWindow, &m_manager),
                kPlotcoreDone);
      scan.SetActive(true);
      scan.SizeChanged();
      // The quantity goes in before the angles, which are handed over as a bare pointer without
      // their length.
      EXPECT_EQ(scan.SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
      EXPECT_FALSE(PlotcoreFailed(scan.SetContextAngles(angles.data(), 0)));
      scan.SetGateAMeasurementMode(Gates::ePeak);
      // Lets the messages caused by the set-up run out, so that a test starts from a settled
      // window.
      m_driver.PumpUntilIdle();
    }
    return scan;
  }
  // Gate A of a beam: raw amplitude (511 is full scale), detection or not, peak in nanoseconds.
  void Beam(uint16_t beam, DWORD raw, bool detected, DWORD peakNs) {
    // Records follow each other by beam, so beam 1 starts at word 9 and has its peak in word 13
    // and its status in word 14.
    DWORD* record = data.words.data() + beam * kRecordWords;
    record[kGateAStatusWord] = kDataPresent | (detected ? kDetection : 0) | raw;
    // Integer division drops the last digit: 12,000 ns is stored as 1,200, but 12,005 would be as
    // well. Use multiples of ten.
    record[kGateAPeakWord] = peakNs / 10;
  }

  std::array<double, kBeams> angles{0, 20, 40, 60};
  sonoplottest::ArrayDataProcessors data{1, 1, {kBeams}, {16}};
  CAxis angle, amplitude, ultrasound, palette, vpa;
  // Declared after the axes and data whose addresses the scans receive, so that members are also
  // destroyed in the right order.
  std::vector<std::unique_ptr<CGCalibScan>> scans;
};

TEST_F(CalibScanTest, TheModeIsChosenOnceBeforeCreation) {
  CGCalibScan fresh(101100, &angle, &amplitude, &palette, 0, nullptr, &data.ascan, &data.cscan);
  EXPECT_EQ(fresh.GetMode(), CGCalibScan::eNotChosen);
  EXPECT_EQ(fresh.SetMode(CGCalibScan::eNotChosen), kPlotcoreBadArgument);
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  // The refused eNotChosen did not count as a choice, so this first real one still succeeds.
  EXPECT_EQ(fresh.SetMode(CGCalibScan::eWedgeDelay), kPlotcoreDone);
  m_reports.Clear();
  EXPECT_EQ(fresh.SetMode(CGCalibScan::eSensitivity), kPlotcoreUnchanged);
  ASSERT_EQ(m_reports.Reports().size(), 1u) << "a second choice is reported";
  EXPECT_EQ(m_reports.Tags()[0], u"GCalibScan");
  EXPECT_EQ(fresh.GetMode(), CGCalibScan::eWedgeDelay);
  // Before creation there is no tolerance band to set.
  m_reports.Clear();
  EXPECT_EQ(fresh.SetToleranceValue(CGScanUT::eToleranceLow, 3), kPlotcoreNotApplicable);
  // The index is checked before the missing band: the same uncreated scan answers with a bad
  // argument here, not with not applicable.
  EXPECT_EQ(fresh.SetToleranceValue(static_cast<CGScanUT::eToleranceIndex>(2), 3), kPlotcoreBadArgument);
  EXPECT_EQ(m_reports.Reports().size(), 2u);
  // A non-null marker that is never dereferenced. It shows that the failing call below really
  // writes nullptr instead of leaving the output alone.
  const double* envelope = reinterpret_cast<const double*>(1);
  EXPECT_EQ(fresh.GetEnvelopeArray(nullptr), kPlotcoreBadArgument);
  CGCalibScan unchosen(101100, &angle, &amplitude, &palette, 0, nullptr, &data.ascan, &data.cscan);
  EXPECT_EQ(unchosen.GetEnvelopeArray(&envelope), kPlotcoreNotApplicable);
  EXPECT_EQ(envelope, nullptr);
}

TEST_F(CalibScanTest, EachBeamsFactorFollowsTheSoundPathEchoTypeAndScanning) {
  CGCalibScan& scan = Make(CGCalibScan::eWedgeDelay);
  ASSERT_FALSE(PlotcoreFailed(scan.SetUltrasoundConverterFactorSecondToDisplayUnit(3e6)));
  // The two factors differ so that the results tell which one was used: 3e6 for half path and
  // time, 2e6 for true depth.
  ASSERT_FALSE(PlotcoreFailed(scan.SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(2e6)));
  // cos 0, 20, 40, 60 degrees.
  const double c20 = 0.9396926207859084, c40 = 0.766044443118978;
  // For true depth the cosine comes in when the echo is projected or the scanning is linear; at 60
  // degrees 2e6 * 0.5 = 1e6. The full path gives 0 for each beam.
  const struct {
    const char* name;
    eSoundPath path;
    EGDICalibrationEchoType echo;
    ePlotcore_UT_Scanning_Mode scanning;
    std::vector<double> factors;
  } cases[] = {
      {"half path", eHalfPath, eGDIRadiusEcho, ePlotcore_UT_Sectorial, {3e6, 3e6, 3e6, 3e6}},
      {"time", eTimePath, eGDIRadiusEcho, ePlotcore_UT_Sectorial, {3e6, 3e6, 3e6, 3e6}},
      {"true depth, radius echo", eTrueDepth, eGDIRadiusEcho, ePlotcore_UT_Sectorial, {2e6, 2e6, 2e6, 2e6}},
      {"true depth, projected", eTrueDepth, eGDIProjectedEcho, ePlotcore_UT_Sectorial,
       {2e6, 2e6 * c20, 2e6 * c40, 1e6}},
      {"true depth, linear", eTrueDepth, eGDIRadiusEcho, ePlotcore_UT_Linear, {2e6, 2e6 * c20, 2e6 * c40, 1e6}},
      {"full path", eFullPath, eGDIRadiusEcho, ePlotcore_UT_Sectorial, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The three true depth cases follow each other with the path unchanged, so the new factors
    // must come from the change of scanning or echo type alone.
    scan.SetScanningMode(c.scanning);
    scan.SetEchoType(c.echo);
    scan.SetUSoundPath(c.path);
    for (size_t i = 0; i < kBeams; ++i) EXPECT_NEAR(scan.GetSecondToDisplayFactors()[i], c.factors[i], 1e-6);
  }
  EXPECT_EQ(scan.SetUSoundPath(eFullPath), kPlotcoreUnchanged);
  EXPECT_EQ(scan.SetUSoundPath(static_cast<eSoundPath>(4)), kPlotcoreBadArgument);
}

TEST_F(CalibScanTest, TheWedgeDelayEnvelopeSitsAtThePeakLessTheBeamsDelay) {
  CGCalibScan& scan = Make(CGCalibScan::eWedgeDelay);
  ASSERT_FALSE(PlotcoreFailed(scan.SetUltrasoundConverterFactorSecondToDisplayUnit(2960000)));
  ASSERT_EQ(scan.SetUSoundPath(eHalfPath), kPlotcoreDone);
  // Beam 2 has no delay, which makes its position the plain peak position to compare the others
  // with.
  const std::array<double, kBeams> delays{10e-6, 10e-6, 0, 10e-6};
  ASSERT_EQ(scan.SetBeamAndWedgeDelays(0, delays.data(), kBeams), kPlotcoreDone);
  // 10 µs × 2,960,000 mm/s = 29.6 mm, the delay in display units.
  EXPECT_NEAR(scan.GetDisplayedDelays()[0], 29.6, 1e-9);
  // Beams without a result lie one below the axis start.
  EXPECT_EQ(scan.GetEnvelopePositions(), (std::vector<double>{-1, -1, -1, -1}));

  // One case a beam: full scale, an amplitude without detection, half scale without delay, and a
  // detection with zero amplitude.
  Beam(0, 511, true, 12000);
  Beam(1, 255, false, 12000);
  Beam(2, 255, true, 12000);
  Beam(3, 0, true, 12000);
  ASSERT_EQ(scan.UpdateSignal(0, 0), kPlotcoreDone);
  const double* envelope = nullptr;
  // Fetched once and read after later updates and clears, so the scan has to change this array in
  // place and not replace it.
  ASSERT_EQ(scan.GetEnvelopeArray(&envelope), kPlotcoreDone);
  // 12,000 ns × 2,960,000 mm/s = 35.52 mm, less 10 µs × 2,960,000 = 29.6 mm.
  EXPECT_NEAR(envelope[0], 5.92, 1e-9);
  EXPECT_DOUBLE_EQ(envelope[1], -1) << "no detection: the envelope stays";
  EXPECT_NEAR(envelope[2], 35.52, 1e-9) << "no delay";
  EXPECT_DOUBLE_EQ(envelope[3], -1) << "a zero amplitude is not above the empty envelope";
  // Percent of 511, rounded to two decimals: 255 / 511 is 49.902, held as 49.90. Beam 1 has the
  // same raw value but counts as 0 without a detection.
  const double currents[kBeams] = {100, 0, 49.90, 0};
  for (size_t i = 0; i < kBeams; ++i) EXPECT_NEAR(scan.GetCurrentAmplitudes()[i], currents[i], 1e-9) << i;

  // An equal peak elsewhere does not move the position; only a higher one does.
  Beam(0, 511, true, 15000);
  // 300 of 511 is 58.71 %, above the 49.90 held so far, so beam 2 moves to 15,000 ns × 2,960,000
  // mm/s = 44.4 mm. Beam 0 only repeats its 100 %.
  Beam(2, 300, true, 15000);
  ASSERT_EQ(scan.UpdateSignal(0, 0), kPlotcoreDone);
  EXPECT_NEAR(envelope[0], 5.92, 1e-9);
  EXPECT_NEAR(envelope[2], 44.4, 1e-9);
  EXPECT_NEAR(scan.GetEnvelopeAmplitudes()[2], 58.71, 1e-9);

  // Delays of another group or of another count are dropped.
  EXPECT_EQ(scan.SetBeamAndWedgeDelays(1, delays.data(), kBeams), kPlotcoreBadArgument);
  // A refused call still has an effect: the 29.6 set earlier is gone, not kept.
  EXPECT_EQ(scan.GetDisplayedDelays()[0], 0);
  EXPECT_EQ(scan.SetBeamAndWedgeDelays(0, delays.data(), 3), kPlotcoreBadArgument);
  // Both refusals are silent, unlike a bad mode, which is reported.
  EXPECT_TRUE(m_reports.Reports().empty());

  // Clear empties the envelope; a new measurement mode clears too.
  ASSERT_EQ(scan.Clear(), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(envelope[0], -1);
  // The envelope is filled again first; otherwise the -1 below would only be left over from Clear.
  // Make chose ePeak, so eEdge is a real change of mode.
  Beam(0, 511, true, 12000);
  ASSERT_EQ(scan.UpdateSignal(0, 0), kPlotcoreDone);
  scan.SetGateAMeasurementMode(Gates::eEdge);
  EXPECT_DOUBLE_EQ(envelope[0], -1);
  // An inactive scan answers unchanged to both calls.
  scan.SetActive(false);
  EXPECT_EQ(scan.UpdateSignal(0, 0), kPlotcoreUnchanged);
  EXPECT_EQ(scan.Clear(), kPlotcoreUnchanged);
}

TEST_F(CalibScanTest, TwoScansKeepTheirOwnResults) {
  CGCalibScan& sensitivity = Make(CGCalibScan::eSensitivity);
  CGCalibScan& wedge = Make(CGCalibScan::eWedgeDelay);
  const double* amplitudes = nullptr;
  const double* positions = nullptr;
  ASSERT_EQ(sensitivity.GetEnvelopeArray(&amplitudes), kPlotcoreDone);
  ASSERT_EQ(wedge.GetEnvelopeArray(&positions), kPlotcoreDone);
  // Both scans read the same data processors, so only the one whose UpdateSignal is called may
  // take this record over.
  Beam(1, 511, true, 12000);
  ASSERT_EQ(sensitivity.UpdateSignal(0, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(amplitudes[1], 100);
  EXPECT_EQ(wedge.GetEnvelopeAmplitudes(), (std::vector<double>{0, 0, 0, 0})) << "the other scan saw nothing";
  EXPECT_DOUBLE_EQ(positions[1], -1);
  ASSERT_EQ(wedge.Clear(), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(amplitudes[1], 100) << "clearing one scan leaves the other's envelope";
  // A smaller beam quantity keeps the arrays and resets their first entries.
  ASSERT_EQ(sensitivity.SetContextNamesAndQuantity(nullptr, 2), kPlotcoreDone);
  EXPECT_EQ(sensitivity.GetEnvelopeAmplitudes().size(), kBeams);
  // Reading through the old pointer relies on the arrays keeping their four entries; a
  // reallocation for two beams would leave it dangling.
  EXPECT_DOUBLE_EQ(amplitudes[1], 0);
  EXPECT_EQ(sensitivity.SetContextNamesAndQuantity(nullptr, 0), kPlotcoreBadArgument);
}

TEST_F(CalibScanTest, ProjectedLimitsAreDividedByTheCurrentBeamsCosine) {
  CGCalibScan& scan = Make(CGCalibScan::eWedgeDelay);
  // The cases below all use the true depth path and the beam at index 3, and differ only in
  // scanning and echo type.
  ASSERT_EQ(scan.SetUSoundPath(eTrueDepth), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(scan.SetCurrentContext(SContextIndexs{3, 3})));
  const struct {
    const char* name;
    ePlotcore_UT_Scanning_Mode scanning;
    EGDICalibrationEchoType echo;
    // Expected axis start and range after limits of 10 and 50. Only the radius echo in sectorial
    // scanning is divided: 10 / 0.5 = 20 and 50 / 0.5 = 100. The other two take the limits as
    // given.
    double start, range;
  } cases[] = {
      // The current beam is at 60 degrees: cos 60 = 0.5.
      {"sectorial, radius echo", ePlotcore_UT_Sectorial, eGDIRadiusEcho, 20, 100},
      {"projected echo", ePlotcore_UT_Sectorial, eGDIProjectedEcho, 10, 50},
      {"linear", ePlotcore_UT_Linear, eGDIRadiusEcho, 10, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scan.SetScanningMode(c.scanning);
    scan.SetEchoType(c.echo);
    // Puts the axis back before each case. The last two cases end at the same limits, so without
    // this the third call would answer unchanged, as the one after the loop does.
    ASSERT_FALSE(PlotcoreFailed(ultrasound.SetAxisLimits(0, 60, false, true, false, 0)));
    ASSERT_EQ(scan.SetPositionLimits(10, 50), kPlotcoreDone);
    double start = 0, range = 0;
    ultrasound.GetAxisStart(start, 0);
    ultrasound.GetAxisRange(range, 0);
    EXPECT_NEAR(start, c.start, 1e-9);
    EXPECT_NEAR(range, c.range, 1e-9);
  }
  EXPECT_EQ(scan.SetPositionLimits(10, 50), kPlotcoreUnchanged);
}

TEST_F(CalibScanTest, TheToleranceBandAndTheCurveColours) {
  CGCalibScan& scan = Make(CGCalibScan::eSensitivity);
  CGSkipIndicator* band = scan.GetToleranceIndicator();
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetMode(), CGSkipIndicator::ePredefinedPositions);
  // The band is measured on the Y ruler, where the sensitivity scan has its amplitudes.
  EXPECT_EQ(band->GetRuler(), scan.GetRulerZoombar(CGScan::eYAxis, 0));
  EXPECT_FALSE(band->IsVisible());
  EXPECT_EQ(scan.SetToleranceValue(CGScanUT::eToleranceLow, 40), kPlotcoreDone);
  EXPECT_EQ(scan.SetToleranceValue(CGScanUT::eToleranceHigh, 60), kPlotcoreDone);
  // Low comes first and high second, in percent of the amplitude axis.
  EXPECT_EQ(band->GetPredefinedPositions(), (std::vector<double>{40, 60}));
  EXPECT_TRUE(band->IsVisible());
  EXPECT_EQ(scan.SetToleranceValue(static_cast<CGScanUT::eToleranceIndex>(2), 1), kPlotcoreBadArgument);

  // Curve 0 the current amplitude (kind 2), curve 1 the envelope (kind 1), both on X ruler
  // positions of the beams and Y doubles.
  CGCurveObjUT* current = scan.GetCurve(CGCalibScan::eCurve0);
  CGCurveObjUT* envelope = scan.GetCurve(CGCalibScan::eCurve1);
  ASSERT_TRUE(current && envelope);
  EXPECT_EQ(current->GetCurveKind(), CGCurveObjUT::eAmplitudeCurve);
  EXPECT_EQ(envelope->GetCurveKind(), CGCurveObjUT::ePeakAmplitudeCurve);
  EXPECT_EQ(current->GetColor(), 0x00FFFFFFu);
  EXPECT_DOUBLE_EQ(current->GetXOffset(), 10) << "half the 20-degree cell";
  // Scheme 1 comes first because the current curve already has the white of scheme 0, so each step
  // changes a colour. COLORREF holds blue, green, red from the high byte down: 0x0FCB1C is red
  // 0x1C, green 0xCB, blue 0x0F.
  const struct {
    uint8_t index;
    COLORREF current, envelope;
  } schemes[] = {{1, 0x000000, 0x0FCB1C}, {0, 0xFFFFFF, 0x00FF00}};
  for (const auto& s : schemes) {
    SCOPED_TRACE(s.index);
    ASSERT_FALSE(PlotcoreFailed(scan.SetColorScheme(0, s.index)));
    EXPECT_EQ(current->GetColor(), s.current);
    EXPECT_EQ(envelope->GetColor(), s.envelope);
  }
  CGCalibScan& wedge = Make(CGCalibScan::eWedgeDelay);
  EXPECT_EQ(wedge.GetCurve(CGCalibScan::eCurve0)->GetCurveKind(), CGCurveObjUT::ePlainCurve);
  ASSERT_FALSE(PlotcoreFailed(wedge.SetColorScheme(0, 1)));
  // In wedge delay mode both curves take the scheme's envelope colour; the black that scheme 1
  // gives the current amplitude applies to sensitivity only.
  EXPECT_EQ(wedge.GetCurve(CGCalibScan::eCurve0)->GetColor(), 0x0FCB1Cu);
  EXPECT_EQ(wedge.GetCurve(CGCalibScan::eCurve1)->GetColor(), 0x0FCB1Cu);
  EXPECT_EQ(wedge.SetCurveColor(CGCalibScan::eCurve1, 0x123456), kPlotcoreDone);
  EXPECT_EQ(wedge.SetCurveColor(static_cast<CGCalibScan::eCurveIndex>(2), 0), kPlotcoreBadArgument);
  // A calibration scan has no data cursor.
  EXPECT_EQ(wedge.IsDataCursorNeeded(CGScan::eXAxis), 0xFFFFFFFFu);
}

TEST_F(CalibScanTest, TheActiveSectionSitsBetweenTheBeamsPixels) {
  CGCalibScan& scan = Make(CGCalibScan::eSensitivity);
  CGRuler* ruler = scan.GetRulerZoombar(CGScan::eXAxis, 0);
  // Within this test, data is the data zone's rectangle and hides the fixture's data processors.
  const RECT data = scan.GetClientDataRect();
  const int32_t width = data.right - data.left;
  // Four borders from left to right: the zone's left edge, the section's start and end, and the
  // zone's right edge, relative to the data zone.
  int32_t columns[4] = {};
  long expectedStart = 0, expectedEnd = 0;
  // Angled beams: from the first beam's angle to the angle of the beam after the last.
  ASSERT_EQ(ruler->PositionToPixel(20, expectedStart), kPlotcoreDone);
  ASSERT_EQ(ruler->PositionToPixel(60, expectedEnd), kPlotcoreDone);
  // Limits are beam indexes with the last one included. Beams 1 and 2 start at 20 degrees and end
  // at 60, the angle of beam 3.
  scan.SetActiveSectionLimit(1, 2);
  scan.GetActiveSection(columns);
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[1], expectedStart);
  EXPECT_EQ(columns[2], expectedEnd);
  EXPECT_EQ(columns[3], width);
  // Up to the last beam: the section runs to the right edge.
  scan.SetActiveSectionLimit(2, kBeams - 1);
  scan.GetActiveSection(columns);
  EXPECT_EQ(columns[2], width);

  // Numbered beams (the first two angles equal): positions are beam numbers, 3 and 6.
  MakeAxis(vpa, kVpaId, 0, 8, kVpaAxisType, 6, 4);
  // Equal angles make the scan place beams by number. Six entries match the quantity of six set
  // below.
  const std::array<double, 6> numbered{0, 0, 0, 0, 0, 0};
  ASSERT_EQ(scan.SetAxis(CGScan::eXAxis, &vpa, 0, true), kPlotcoreDone);
  ASSERT_EQ(scan.SetContextNamesAndQuantity(nullptr, 6), kPlotcoreDone);
  scan.SetContextAngles(numbered.data(), 0);
  // Fetched again because the X axis has been replaced since the ruler was first read.
  ruler = scan.GetRulerZoombar(CGScan::eXAxis, 0);
  ASSERT_EQ(ruler->PositionToPixel(3, expectedStart), kPlotcoreDone);
  ASSERT_EQ(ruler->PositionToPixel(6, expectedEnd), kPlotcoreDone);
  // Indexes count from 0 and beam numbers from 1: index 2 starts at number 3, and the beam after
  // index 4 has number 6.
  scan.SetActiveSectionLimit(2, 4);
  scan.GetActiveSection(columns);
  EXPECT_EQ(columns[1], expectedStart);
  EXPECT_EQ(columns[2], expectedEnd);
}

}  // namespace calibscantest
