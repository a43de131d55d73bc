// The sizing curves drawn over the A-scan, on the reading fixture: an A-scan window from 10 to
// 50 us, half path at 3240 m/s (1.62 mm per us), three setup points at 5, 20 and 60 us of 6, 12
// and 18 dB, a module of 80 dB whose TCG reaches 40 dB and 100 us of acquisition at most.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/tests/ReadingFixture.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkFeedback.h"

namespace gatereadingtest {

namespace {

constexpr double kMmPerSecond = 3240.0 * 1000.0 * 0.5;
constexpr double kUs = 1e-6;

struct Point {
  double x;  // s
  double y;
};

}  // namespace

class SizingCurve : public GateReading {
 protected:
  void SetUp() override {
    SetFatalErrorSink([](void* context, const WCHAR*, unsigned long line,
                         const CException*) { static_cast<SizingCurve*>(context)->reports.push_back(line); },
                      this);
    GateReading::SetUp();
    IGroupUTPtr group = document.Group(0);
    ASSERT_EQ(group->SetSoundPath(eHalfPath), S_OK);
    ASSERT_EQ(group->SetTcgCalibrationAmplitude(80.0), S_OK);
    ASSERT_EQ(group->SetLinearSizingCurveDelay(0.0), S_OK);
    IUTPackagePtr package = document.root->GetUTPackagePointerValue();
    ASSERT_EQ(package->SetDacCurveStep(6.0), S_OK);
    ASSERT_EQ(package->SetDacReferenceAmplitudeOffset(0.0), S_OK);
    IVqdUT_ContextPtr context = group->GetContextValue(0);
    for (EGate gate : {eGate_I, eGate_A, eGate_B})
      ASSERT_EQ(context->GetGateValue(gate)->SetSynchronisation(eGate_Invalid), S_OK);
    IVqdUT_AscanPtr ascan = context->GetAscanGroupValue();
    ASSERT_EQ(ascan->SetStart(10 * kUs), S_OK);
    ASSERT_EQ(ascan->SetRange(40 * kUs), S_OK);
    tcg = context->GetTCGGroupValue();
    while (tcg->GetTCGPointQtyValue() < 3) ASSERT_NE(tcg->AddTCGPointValue(), nullptr);
    const Point points[3] = {{5 * kUs, 6.0}, {20 * kUs, 12.0}, {60 * kUs, 18.0}};
    for (ULONG i = 0; i < 3; ++i) {
      ASSERT_EQ(tcg->GetTCGPointValue(i)->SetTime(points[i].x), S_OK);
      ASSERT_EQ(tcg->GetTCGPointValue(i)->SetGain(points[i].y), S_OK);
    }
    ASSERT_EQ(tcg->SetActivePointQty(3), S_OK);
    view.aScanShown = true;
    view.ChangeUltrasoundConverter();
    ASSERT_DOUBLE_EQ(view.GetUSoundAxisFactor(0), kMmPerSecond);
  }
  void TearDown() override {
    GateReading::TearDown();
    SetFatalErrorSink(nullptr, nullptr);
  }

  void Mode(ESizingCurve mode) { ASSERT_EQ(tcg->SetCurveMode(mode), S_OK); }

  // The drawn curve against points given in seconds and in the curve's own values.
  void ExpectCurve(const std::vector<Point>& expected, double tolerance = 1e-9) {
    ASSERT_EQ(view.curves.size(), 1u);
    const sonoviews::SizingCurve& curve = view.curves[0].second;
    ASSERT_EQ(curve.count, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "point " << i);
      EXPECT_NEAR(curve.x[i], expected[i].x * kMmPerSecond, 1e-9);
      EXPECT_NEAR(curve.y[i], expected[i].y, tolerance);
    }
  }

  IVqdUT_TCGPtr tcg;
  std::vector<unsigned long> reports;
};

// The DAC amplitudes 80 x 10^(-g / 20) of 6, 12 and 18 dB, a start on the first point's level
// and an end at 0 % at 100 us; the points left and right of the window are drawn 1 us outside
// it, on the line to their inner neighbour.
TEST_F(SizingCurve, DACClippedAtBothEnds) {
  Mode(eSizingCurve_DAC);
  const double a6 = 80 * std::pow(10.0, -6 / 20.0), a12 = 80 * std::pow(10.0, -12 / 20.0),
               a18 = 80 * std::pow(10.0, -18 / 20.0);
  // Left: (5 us, a6) on the line to (20 us, a12) at 9 us. Right: (60 us, a18) on the line from
  // (20 us, a12) at 51 us; the end (100 us, 0) on the line from that moved point, at 51 us.
  const double left = a6 + (a12 - a6) / 15.0 * 4.0;
  const double right = a18 + (a18 - a12) / 40.0 * (51.0 - 60.0);
  view.UpdateSizingCurve();
  ExpectCurve({{9 * kUs, a6}, {9 * kUs, left}, {20 * kUs, a12}, {51 * kUs, right}, {51 * kUs, right}});
  const sonoviews::SizingCurve& curve = view.curves[0].second;
  EXPECT_EQ(curve.type, 0);
  EXPECT_FALSE(curve.maxGainEnabled);
  EXPECT_TRUE(curve.showPoints);
  EXPECT_EQ(curve.step, 6.0);
  EXPECT_EQ(curve.highlightedPoint, 1) << "point 0 of the setup, after the added start";
  EXPECT_TRUE(reports.empty());
}

// A gain g shows as 100 g / 80 on a rectified A-scan and as 2 (100 g / 80) - 100 on RF; the
// maximum line is the TCG's 40 dB (30 dB of gain and 2 dB of beam offset leave 48 dB).
TEST_F(SizingCurve, TCGOnRFAndRectified) {
  Mode(eSizingCurve_TCG);
  const double left = 6.0 + 6.0 / 15.0 * 4.0;
  const double right = 18.0 + 6.0 / 40.0 * (51.0 - 60.0);
  const std::vector<Point> gains = {{9 * kUs, 6.0}, {9 * kUs, left}, {20 * kUs, 12.0}, {51 * kUs, right}, {51 * kUs, right}};
  for (const bool rectified : {true, false}) {
    SCOPED_TRACE(rectified ? "rectified" : "RF");
    ASSERT_EQ(document.Group(0)->GetContextValue(0)->SetRectificationState(rectified ? 3 : 0), S_OK);
    view.curves.clear();
    view.UpdateSizingCurve();
    std::vector<Point> shown;
    for (const Point& p : gains) shown.push_back({p.x, rectified ? p.y * 100 / 80 : 2 * (p.y * 100 / 80) - 100});
    ExpectCurve(shown);
    const sonoviews::SizingCurve& curve = view.curves[0].second;
    EXPECT_EQ(curve.type, 1);
    EXPECT_TRUE(curve.maxGainEnabled);
    EXPECT_NEAR(curve.maxGain, rectified ? 50.0 : 0.0, 1e-12);
  }
  // The ends of the scale: 0 dB and the module's 80 dB.
  IVqdUT_ContextPtr context = document.Group(0)->GetContextValue(0);
  EXPECT_EQ(view.ConvertSizingCurveYValueToDisplay(0.0, CReadingView::ESizingCurveType::eSizingTCG, context), -100.0);
  EXPECT_EQ(view.ConvertSizingCurveYValueToDisplay(80.0, CReadingView::ESizingCurveType::eSizingTCG, context), 100.0);
  EXPECT_EQ(view.ConvertSizingCurveYValueToDisplay(37.5, CReadingView::ESizingCurveType::eSizingDAC, context), 37.5);
}

// 18 points from the window's start to its end in seventeenths, each 80 x 10^(-d att / 20) with
// d the time since the reference (0, left of the window).
TEST_F(SizingCurve, LinearDACWithTheReferenceOutsideTheWindow) {
  Mode(eSizingCurve_LinearDAC);
  const double attenuation = 20000.0;  // dB per second: 0.02 dB per us
  ASSERT_EQ(document.root->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->SetAttenuation(
                attenuation),
            S_OK);
  view.UpdateSizingCurve();
  std::vector<Point> expected;
  for (int i = 0; i < 18; ++i) {
    const double t = (10.0 + 40.0 * i / 17.0) * kUs;
    expected.push_back({t, 80 * std::pow(10.0, -t * attenuation / 20.0)});
  }
  ExpectCurve(expected);
  EXPECT_FALSE(view.curves[0].second.showPoints);
}

// With 1e5 dB/s the 80 dB of the module would be reached at 800 us: the ramp stops at the
// window's end, 50 us and 5 dB, and the last two points carry those 5 dB.
TEST_F(SizingCurve, LinearTCGLimitedByTheEnd) {
  Mode(eSizingCurve_LinearTCG);
  ASSERT_EQ(document.root->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->SetAttenuation(
                1e5),
            S_OK);
  view.UpdateSizingCurve();
  ExpectCurve({{10 * kUs, 0.0}, {0.0, 0.0}, {50 * kUs, 5.0 * 100 / 80}, {50 * kUs, 5.0 * 100 / 80}});
  EXPECT_EQ(view.curves[0].second.type, 1);
}

// M = T - max(0, G + B - (Mmod - T)).
TEST_F(SizingCurve, MaximumTCGRuleTable) {
  struct Case {
    double gain, beamOffset, module, tcg, line;
  };
  const std::vector<Case> cases = {
      {30, 2, 80, 40, 40}, {38, 2, 80, 40, 40}, {45, 2, 80, 40, 33}, {50, 0, 80, 40, 30}, {20, 10, 60, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gain << " + " << c.beamOffset << " dB on " << c.module << "/" << c.tcg);
    ASSERT_EQ(document.Group(0)->SetGain(c.gain), S_OK);
    ASSERT_EQ(document.Group(0)->GetContextValue(0)->GetBeamGroupValue()->SetGainOffset(c.beamOffset), S_OK);
    view.moduleMaximumGain = c.module;
    view.tcgMaximumGain = c.tcg;
    EXPECT_NEAR(view.GetMaximumTCGGainLine(0), c.line, 1e-12);
  }
  // Before the module told its maximum gain there is no line, and no TCG curve is drawn.
  view.moduleMaximumGain = 0;
  EXPECT_EQ(view.GetMaximumTCGGainLine(0), CReadingView::kNoReadingValue);
  Mode(eSizingCurve_TCG);
  view.UpdateSizingCurve();
  EXPECT_TRUE(view.curves.empty());
}

// Nothing is drawn while suspended or without an A-scan; the resume that ends the suspension
// draws once. A curve of mode None is cleared only once some curve was drawn.
TEST_F(SizingCurve, SuspensionLayoutAndNone) {
  Mode(eSizingCurve_DAC);
  {
    CReadingView::CSizingCurveSuspension outer(view);
    {
      CReadingView::CSizingCurveSuspension inner(view);
      view.UpdateSizingCurve();
    }
    view.UpdateSizingCurve();
    EXPECT_TRUE(view.curves.empty());
  }
  EXPECT_EQ(view.curves.size(), 1u) << "drawn once at the last resume";
  view.aScanShown = false;
  view.curves.clear();
  view.UpdateSizingCurve();
  EXPECT_TRUE(view.curves.empty());
  view.aScanShown = true;
  Mode(eSizingCurve_None);
  view.UpdateSizingCurve();
  EXPECT_EQ(view.cleared, std::vector<unsigned char>{0}) << "a curve was drawn before";
  // A group the layout does not show keeps its curve.
  view.shownGroups = 0;
  view.UpdateSizingCurve();
  EXPECT_EQ(view.cleared.size(), 1u);
}

TEST_F(SizingCurve, SixteenPointsMakeEighteen) {
  Mode(eSizingCurve_TCG);
  while (tcg->GetTCGPointQtyValue() < 16) ASSERT_NE(tcg->AddTCGPointValue(), nullptr);
  for (ULONG i = 0; i < 16; ++i) {
    ASSERT_EQ(tcg->GetTCGPointValue(i)->SetTime((12.0 + 2.0 * i) * kUs), S_OK);
    ASSERT_EQ(tcg->GetTCGPointValue(i)->SetGain(1.0 * i), S_OK);
  }
  ASSERT_EQ(tcg->SetActivePointQty(16), S_OK);
  view.UpdateSizingCurve();
  ASSERT_EQ(view.curves.size(), 1u);
  const sonoviews::SizingCurve& curve = view.curves[0].second;
  ASSERT_EQ(curve.count, 18u);
  // The inner points are the setup's, unchanged; the last repeats the last gain.
  for (uint32_t i = 1; i <= 16; ++i) EXPECT_NEAR(curve.x[i], (12.0 + 2.0 * (i - 1)) * kUs * kMmPerSecond, 1e-9);
  EXPECT_NEAR(curve.y[17], 15.0 * 100 / 80, 1e-12);
  EXPECT_NEAR(curve.x[17], 51 * kUs * kMmPerSecond, 1e-9);
}

namespace {

// The link's failed steps, kept: there is no module behind the link here.
class CQuietFeedback : public setuplinks::LinkFeedback {
 public:
  void FatalError(const char16_t*, unsigned long) override { ++failures; }
  void OpenProgress(long) override {}
  void SetProgress(long) override {}
  int failures = 0;
};

}  // namespace

// The TCG of group 0 goes to the groups of its chain: a first-in-multi-group followed by a
// multi-gain or multi-gate group passes it on; a multi-probe or unlinked group keeps its own.
TEST_F(SizingCurve, ApplyTCGLinkChainTable) {
  ISetupPtr setup = document.root->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < 3) {
    IGroupUTPtr added = setup->AddGroupUTValue();
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->CreateDefaultTree(), S_OK);
  }
  HANDLE noDriver = INVALID_HANDLE_VALUE;
  CUTDrvLink link(noDriver, nullptr, document.root, 0);
  CQuietFeedback feedback;
  link.SetFeedback(&feedback);
  view.SetDrvLink(&link);
  struct Case {
    eGroupLink first, second, third;
    bool secondTakes, thirdTakes;
  };
  const std::vector<Case> cases = {
      {eGroupLinkFirstInMultiGroup, eGroupLinkMultiGain, eGroupLinkMultiGain, true, true},
      {eGroupLinkFirstInMultiGroup, eGroupLinkMultiGate, eGroupLinkOff, true, false},
      {eGroupLinkMultiProbe, eGroupLinkMultiProbe, eGroupLinkMultiProbe, false, false},
      {eGroupLinkOff, eGroupLinkMultiGain, eGroupLinkMultiGain, false, false},
      {eGroupLinkFirstInMultiGroup, eGroupLinkMultiProbe, eGroupLinkMultiProbe, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "links " << c.first << ", " << c.second << ", " << c.third);
    const eGroupLink links[3] = {c.first, c.second, c.third};
    for (ULONG g = 0; g < 3; ++g) {
      IGroupUTPtr group = document.Group(g);
      ASSERT_EQ(group->SetGroupLink(links[g]), S_OK);
      IVqdUT_TCGPtr other = group->GetContextValue(0)->GetTCGGroupValue();
      if (g > 0) {
        ASSERT_EQ(other->SetActivePointQty(1), S_OK);
        ASSERT_EQ(other->GetTCGPointValue(0)->SetGain(-1.0), S_OK);
      }
    }
    view.ApplyTCG(0);
    for (ULONG g = 1; g < 3; ++g) {
      IVqdUT_TCGPtr other = document.Group(g)->GetContextValue(0)->GetTCGGroupValue();
      const bool takes = g == 1 ? c.secondTakes : c.thirdTakes;
      EXPECT_EQ(other->GetActivePointQtyValue(), takes ? 3 : 1) << "group " << g;
      EXPECT_EQ(other->GetTCGPointValue(0)->GetGainValue(), takes ? 6.0 : -1.0) << "group " << g;
    }
  }
  view.SetDrvLink(nullptr);
}

}  // namespace gatereadingtest
