// Gate amplitude, ratio and skew readings of the current group and context, on a 1 x 1 patch of
// one group and one context whose record is written word by word.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/ReadingFixture.h"

namespace gatereadingtest {

enum class Kind { Amplitude, RatioToLevel, RatioToReference, R, P };

TEST_F(GateReading, ReadingTable) {
  ASSERT_GT(amplitudeA, 0);
  const double a = amplitudeA * 0.01, b = amplitudeB * 0.01;
  // The gain over the reference: (30 + 2) - (24 + 1).
  const double gainOverReference = 7.0;
  // A plate: surface distance = half path x sin(refraction). 45.67 deg is 456 tenths; -12.34 deg
  // is -123 tenths, reduced as 2^32 - 123, that is (1696 - 123) = 1573 tenths.
  const double halfPathA = (20e-6 - 3e-6) * 3240.0 * 0.5;
  const double rA = halfPathA * std::sin(Deg(45.6)) * std::cos(Deg(157.3));
  struct Case {
    const char* name;
    Kind kind;
    int reading;  // the gate for gate readings
    DWORD statusA, statusB;
    bool result;
    double value;  // ignored without a result
    int state;
  };
  const DWORD det = kPresent | kDetected;
  const std::vector<Case> cases = {
      {"A% detected", Kind::Amplitude, P::eGateA, det, det, true, a, 3},
      {"A% without detection keeps the amplitude", Kind::Amplitude, P::eGateA, kPresent, det, true, a, 1},
      {"A% without data", Kind::Amplitude, P::eGateA, 0, det, false, 0, 0},
      {"B%", Kind::Amplitude, P::eGateB, det, det, true, b, 3},
      {"AdBA", Kind::RatioToLevel, P::eGateA, det, det, true, 20 * std::log10(a / 40.0), 3},
      {"AdBA without detection", Kind::RatioToLevel, P::eGateA, kPresent, det, false, 0, 1},
      {"BdBB with a level of 0 is 0 dB", Kind::RatioToLevel, P::eGateB, det, det, true, 0.0, 3},
      {"AdBR", Kind::RatioToReference, P::eGateA, det, det, true, 20 * std::log10(a / 80.0) - gainOverReference, 3},
      {"AdBR without detection", Kind::RatioToReference, P::eGateA, kPresent, det, false, 0, 1},
      {"BdBR with a reference of 0", Kind::RatioToReference, P::eGateB, det, det, false, 0, -1},
      {"RA", Kind::R, eReading_RA, det, det, true, rA, 3},
      {"RA without detection", Kind::R, eReading_RA, kPresent, det, false, 0, 1},
      {"R asked as PA", Kind::R, eReading_PA, det, det, false, 0, -1},
      {"PA", Kind::P, eReading_PA, det, det, true, rA - 0.015, 3},
      {"PB without data", Kind::P, eReading_PB, det, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status(P::eGateA, c.statusA);
    Status(P::eGateB, c.statusB);
    double value = 0;
    P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
    const P::eGate gate = static_cast<P::eGate>(c.reading);
    const EReading reading = static_cast<EReading>(c.reading);
    bool result = false;
    switch (c.kind) {
      case Kind::Amplitude: result = view.GetReadingValue_GateAmplitude(request, gate, &value, &state); break;
      case Kind::RatioToLevel:
        result = view.GetReadingValue_RatioGateSignalVsGateLevel(request, gate, &value, &state);
        break;
      case Kind::RatioToReference:
        result = view.GetReadingValue_RatioGateSignalVsReference(request, gate, &value, &state);
        break;
      case Kind::R: result = view.GetReadingValue_R(reading, request, &value, &state); break;
      case Kind::P: result = view.GetReadingValue_P(reading, request, &value, &state); break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(static_cast<int>(state), c.state);
    if (c.result) {
      EXPECT_NEAR(value, c.value, 1e-9);
    } else {
      EXPECT_EQ(value, CReadingView::kNoReadingValue);
    }
  }
}

// A detection at 0 % over a reference of 80 % would be minus infinity decibels.
TEST_F(GateReading, ADetectionAtZeroPercentHasNoRatioToTheReference) {
  processor.SetAmplitude(request, P::eGateA, 0);
  double value = 0;
  P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
  EXPECT_FALSE(view.GetReadingValue_RatioGateSignalVsReference(request, P::eGateA, &value, &state));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
  EXPECT_EQ(static_cast<int>(state), 3) << "the gate still detected";
}

// So would the weld code's indication level, and the ratings made from it.
TEST_F(GateReading, ADetectionAtZeroPercentHasNoWeldCodeLevel) {
  processor.SetAmplitude(request, P::eGateA, 0);
  ISpecimenPtr part = document.root->GetSetupGroupValue()->GetSpecimenValue(0);
  ASSERT_EQ(part->GetSpecimenDimensionGroupValue()->SetZ2(0.050), S_OK);
  double value = 0;
  P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
  EXPECT_FALSE(view.GetReadingValue_AWSDA(request, &value, &state));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
  EXPECT_EQ(static_cast<int>(state), 3) << "the gate still detected";
  EXPECT_FALSE(view.GetReadingValue_AWSDD(request, &value, &state));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
  EXPECT_FALSE(view.GetReadingValue_AWSDClass(request, CUTReadingUtil::eAWSD_Angle45, &value, &state));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
  // The reference level does not depend on the echo.
  EXPECT_TRUE(view.GetReadingValue_AWSDB(&value));
  EXPECT_EQ(value, 24.0);
}

TEST_F(GateReading, RequestZeroLeavesTheStateAlone) {
  double value = 0;
  P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
  EXPECT_FALSE(view.GetReadingValue_GateAmplitude(0, P::eGateA, &value, &state));
  EXPECT_FALSE(view.GetReadingValue_RatioGateSignalVsGateLevel(0, P::eGateA, &value, &state));
  EXPECT_FALSE(view.GetReadingValue_RatioGateSignalVsReference(0, P::eGateA, &value, &state));
  EXPECT_FALSE(view.GetReadingValue_R(eReading_RA, 0, &value, &state));
  EXPECT_FALSE(view.GetReadingValue_P(eReading_PB, 0, &value, &state));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
  double seconds = -1;
  EXPECT_FALSE(view.GetGatePositionInSecond(0, eGate_A, eGateMeasurementMode_Peak, &state, &seconds));
  EXPECT_EQ(seconds, -1);
  EXPECT_EQ(static_cast<int>(state), -1);
}

TEST_F(GateReading, GatePositionInSecondsByMeasurementMode) {
  P::ECScanDataState state;
  double seconds = 0;
  EXPECT_TRUE(view.GetGatePositionInSecond(request, eGate_A, eGateMeasurementMode_Peak, &state, &seconds));
  EXPECT_DOUBLE_EQ(seconds, 20e-6);
  EXPECT_TRUE(view.GetGatePositionInSecond(request, eGate_A, eGateMeasurementMode_Edge, &state, &seconds));
  EXPECT_DOUBLE_EQ(seconds, 12e-6);
  Status(P::eGateA, kPresent);
  EXPECT_FALSE(view.GetGatePositionInSecond(request, eGate_A, eGateMeasurementMode_Peak, &state, &seconds));
  EXPECT_EQ(state, P::eDataWithoutDetection);
  EXPECT_EQ(seconds, CReadingView::kNoReadingValue);
}

// Depth on a plate 25 mm thick: within the first leg h cos(theta), in the second 2T - h cos(theta).
TEST_F(GateReading, DepthInGate) {
  const double cosine = std::cos(Deg(45.67));
  const double halfPathA = (20e-6 - 3e-6) * 3240.0 * 0.5, halfPathB = (30e-6 - 3e-6) * 3240.0 * 0.5;
  ASSERT_LT(halfPathA * cosine, 0.025);
  ASSERT_GT(halfPathB * cosine, 0.025);
  P::ECScanDataState state;
  double value = 0;
  EXPECT_TRUE(view.GetReadingValue_DepthInGate(request, eGate_A, &value, &state));
  EXPECT_NEAR(value, halfPathA * cosine, 1e-12);
  EXPECT_TRUE(view.GetReadingValue_DepthInGate(request, eGate_B, &value, &state));
  EXPECT_NEAR(value, 0.05 - halfPathB * cosine, 1e-12);
  // Gate A measured on its edge, 2.5 us from the pulse: inside the 3 us of wedge and beam.
  ASSERT_EQ(document.Group(0)->GetContextValue(0)->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Edge),
            S_OK);
  processor.SetPosition(request, P::eGateA, P::eEdge, 250);
  EXPECT_FALSE(view.GetReadingValue_DepthInGate(request, eGate_A, &value, &state));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
  Status(P::eGateB, kPresent);
  EXPECT_FALSE(view.GetReadingValue_DepthInGate(request, eGate_B, &value, &state));
  EXPECT_EQ(state, P::eDataWithoutDetection);
}

// Gate A's peak at 20 us, its edge at 12 us, gate B's peak at 30 us; the thickness is the first
// gate's time less the second's, one gate alone its own time, shared by the echoes counted.
TEST_F(GateReading, ThicknessTable) {
  struct Case {
    const char* name;
    EGate first, second;
    EGateMeasurementMode secondMode;
    ULONG echoes;
    DWORD statusA;
    bool result;
    double value;
    int state;
  };
  const DWORD det = kPresent | kDetected;
  const std::vector<Case> cases = {
      {"B less A", eGate_B, eGate_A, eGateMeasurementMode_Peak, 1, det, true, 10e-6, 3},
      {"B less A over two echoes", eGate_B, eGate_A, eGateMeasurementMode_Peak, 2, det, true, 5e-6, 3},
      {"B less A's edge", eGate_B, eGate_A, eGateMeasurementMode_Edge, 1, det, true, 18e-6, 3},
      {"A alone", eGate_A, eGate_A, eGateMeasurementMode_Peak, 1, det, true, 20e-6, 3},
      {"no detection in A shows ND", eGate_B, eGate_A, eGateMeasurementMode_Peak, 1, kPresent, false, 0, 1},
      {"no echoes: no value", eGate_B, eGate_A, eGateMeasurementMode_Peak, 0, det, false, 0, 3},
  };
  IGroupUTPtr group = document.Group(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(group->SetThicknessGate1(c.first), S_OK);
    ASSERT_EQ(group->SetThicknessGate2(c.second), S_OK);
    ASSERT_EQ(group->GetContextValue(0)->GetGateValue(c.second)->SetMeasurementMode(c.secondMode), S_OK);
    ASSERT_EQ(document.root->GetUTPackagePointerValue()->SetEchoQty(c.echoes), S_OK);
    Status(P::eGateA, c.statusA);
    double value = 0;
    P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
    EXPECT_EQ(view.GetReadingValue_Thickness(request, &value, &state), c.result);
    EXPECT_EQ(static_cast<int>(state), c.state);
    if (c.result) {
      EXPECT_NEAR(value, c.value, 1e-15);
    } else {
      EXPECT_EQ(value, CReadingView::kNoReadingValue);
    }
  }
}

TEST_F(GateReading, ScaleFactorAndNone) {
  ASSERT_EQ(document.Group(0)->GetContextValue(0)->SetScaleFactor(7), S_OK);
  double value = 0;
  EXPECT_TRUE(view.GetReadingValue_ScaleFactor(&value));
  EXPECT_EQ(value, 7.0);
  EXPECT_TRUE(view.GetReadingValue_None(&value));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
}

// The weld-code rating: B the reference gain, A = B - (dB over the reference, gain corrected),
// C = trunc(2 (s - 1) + 0.5) with s the half path in inches, D = A - B - C. The velocity is
// chosen for each half path: gate A's echo is 17 us past the 3 us of wedge and beam.
TEST_F(GateReading, WeldCodeRatingTable) {
  const double a = amplitudeA * 0.01;
  const double b = 24.0;
  const double levelA = b - (20 * std::log10(a / 80.0) - 7.0);
  struct Case {
    double inches;
    long c;
  };
  const std::vector<Case> cases = {{1.0, 0}, {2.3, 3}, {0.5, 0}, {0.2, -1}, {4.0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inches);
    ASSERT_EQ(document.Group(0)->SetMaterialVelocity(c.inches / (17e-6 * 0.5 * 39.36996)), S_OK);
    P::ECScanDataState state;
    double value = 0;
    EXPECT_TRUE(view.GetReadingValue_AWSDB(&value));
    EXPECT_EQ(value, b);
    EXPECT_TRUE(view.GetReadingValue_AWSDA(request, &value, &state));
    EXPECT_NEAR(value, levelA, 1e-9);
    long factor = 0;
    EXPECT_TRUE(view.GetReadingValue_AWSDC(request, &factor, &state));
    EXPECT_EQ(factor, c.c);
    EXPECT_TRUE(view.GetReadingValue_AWSDD(request, &value, &state));
    EXPECT_NEAR(value, levelA - b - c.c, 1e-9);
    EXPECT_EQ(state, P::eDetection);
  }
}

// The weld code rates 45 and 60 degree beams from 38 mm of thickness up, 70 degree beams from
// 8 mm; the class of the current beam (45.67 degrees) is 45.
TEST_F(GateReading, WeldCodeClassTable) {
  using U = CUTReadingUtil;
  const double a = amplitudeA * 0.01;
  // Half path 17 us x 3240 m/s / 2 = 27.54 mm = 1.0842 in: C = trunc(2 x 0.0842 + 0.5) = 0.
  const double d = (24.0 - (20 * std::log10(a / 80.0) - 7.0)) - 24.0 - 0.0;
  struct Case {
    double thickness;
    U::E_AWSD_Angle angle;
    DWORD statusA;
    bool result;
  };
  const DWORD det = kPresent | kDetected;
  const std::vector<Case> cases = {
      {0.025, U::eAWSD_Angle45, det, false}, {0.025, U::eAWSD_Angle70, det, true},
      {0.050, U::eAWSD_Angle45, det, true},  {0.050, U::eAWSD_Angle60, det, true},
      {0.005, U::eAWSD_Angle70, det, false}, {0.050, U::eAWSD_Angle45, kPresent, false},
  };
  ISpecimenPtr part = document.root->GetSetupGroupValue()->GetSpecimenValue(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.thickness << " m, class " << c.angle);
    ASSERT_EQ(part->GetSpecimenDimensionGroupValue()->SetZ2(c.thickness), S_OK);
    Status(P::eGateA, c.statusA);
    double value = 0;
    P::ECScanDataState state;
    EXPECT_EQ(view.GetReadingValue_AWSDClass(request, c.angle, &value, &state), c.result);
    if (c.result) {
      EXPECT_NEAR(value, d, 1e-9);
    } else {
      EXPECT_EQ(value, CReadingView::kNoReadingValue);
    }
    U::E_AWSD_Angle angle = U::eAWSD_AngleOther;
    const bool cl = view.GetReadingValue_AWSDClassCL(request, &value, &state, &angle);
    EXPECT_EQ(angle, U::eAWSD_Angle45);
    EXPECT_EQ(cl, c.statusA == det && c.thickness >= 0.038);
  }
  // A beam outside the three classes: no value, and class "none" for the caller.
  ASSERT_EQ(document.Group(0)->GetContextValue(0)->GetBeamGroupValue()->SetRefractedAngle(52.0), S_OK);
  U::E_AWSD_Angle angle = U::eAWSD_Angle45;
  double value = 0;
  P::ECScanDataState state;
  EXPECT_FALSE(view.GetReadingValue_AWSDClassCL(request, &value, &state, &angle));
  EXPECT_EQ(angle, U::eAWSD_AngleOther);
}

TEST_F(GateReading, WeldCodeRatingWithoutDetectionOrRequest) {
  Status(P::eGateA, kPresent);
  P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
  double value = 0;
  long factor = 0;
  EXPECT_FALSE(view.GetReadingValue_AWSDA(request, &value, &state));
  EXPECT_EQ(state, P::eDataWithoutDetection);
  EXPECT_FALSE(view.GetReadingValue_AWSDC(request, &factor, &state));
  EXPECT_EQ(factor, 2147483647);
  EXPECT_FALSE(view.GetReadingValue_AWSDD(request, &value, &state));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
  state = static_cast<P::ECScanDataState>(-1);
  EXPECT_FALSE(view.GetReadingValue_AWSDC(0, &factor, &state));
  EXPECT_FALSE(view.GetReadingValue_AWSDA(0, &value, &state));
  EXPECT_FALSE(view.GetReadingValue_DepthInGate(0, eGate_A, &value, &state));
  EXPECT_EQ(static_cast<int>(state), -1);
}

}  // namespace gatereadingtest
