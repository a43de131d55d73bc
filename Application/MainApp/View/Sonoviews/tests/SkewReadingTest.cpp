/*
 * Checks the skew readings and the probe/patch position conversion against trigonometry worked out
 * by hand. Degrees become unsigned tenths through ToTenths, fill a record with times, velocity and
 * offsets, and go to a calculator that holds a pointer to the specimen manager. The manager must
 * be initialised from the setup document first, which the fixture does for the tests that need a
 * plate. Readings and conversion share one angle rule: a negative angle is reduced modulo 3600
 * from its unsigned 32-bit pattern, so it does not land on its usual equivalent between 0 and 360.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/SkewReadingCalculator.h"
#include "Application/MainApp/View/Sonoviews/tests/SetupDocument.h"

namespace skewreadingtest {

constexpr double kSkewPi = 3.141592653589793;
double Deg(double degrees) { return degrees * kSkewPi / 180.0; }

// A plate: the surface distance of a point on a beam refracted by theta from the normal is the
// half path times sin(theta), whatever the leg.
class SkewReading : public ::testing::Test {
 protected:
  void SetUp() override {
    ISpecimenPtr part = document.root->GetSetupGroupValue()->GetSpecimenValue(0);
    ASSERT_EQ(part->GetSpecimenInformationGroupValue()->SetType(Specimen_INFO_PLATE), S_OK);
    ASSERT_EQ(part->GetSpecimenDimensionGroupValue()->SetZ2(0.025), S_OK);
    specimen.Initialize(document.root);
  }
  // TearDown runs before the fixture's members are destroyed, so the manager is released while the
  // document it was initialised from still exists.
  void TearDown() override { specimen.Uninitialize(); }

  sonoviewstest::SetupDocument document;
  CSpecimenManagerUltrasound specimen;
};

// Echo 20 us after the pulse, 4 us of beam and wedge, 3240 m/s: a half path of 25.92 mm.
constexpr double kHalfPath = (20e-6 - 4e-6) * 3240.0 * 0.5;

// The widest record serves several readings: the surface distance uses its R part, while the scan
// position also adds axisOffset and probePosition, 0.103 m together.
CSkewReadingCalculator::SVsReadingsInputInformation Record(double refracted, double skew, double interfaceSkew) {
  CSkewReadingCalculator::SVsReadingsInputInformation r;
  r.defectTime = 20e-6;
  r.delay = 4e-6;
  r.velocity = 3240.0;
  r.refractedAngle = CSkewReadingCalculator::ToTenths(refracted);
  r.skew = CSkewReadingCalculator::ToTenths(skew);
  r.interfaceSkew = CSkewReadingCalculator::ToTenths(interfaceSkew);
  r.axisOffset = 0.003;
  r.probePosition = 0.1;
  return r;
}

TEST(SkewTenths, TruncatedTowardZeroAndNegativesKeepTheirPattern) {
  struct Case {
    double degrees;
    uint32_t tenths;
  };
  // The cast drops the fraction: 45.67 gives 456.7 and then 456, and -0.05 gives -0.5 and then 0.
  // A negative count wraps: -300 is stored as 4294967296 - 300 = 4294966996.
  const std::vector<Case> cases = {
      {45.0, 450}, {45.67, 456}, {359.99, 3599}, {-0.05, 0}, {-30.0, 4294966996u}, {-90.0, 4294966396u},
  };
  for (const Case& c : cases) EXPECT_EQ(CSkewReadingCalculator::ToTenths(c.degrees), c.tenths) << c.degrees;
}

// R, P, VS and VI against the plate's trigonometry. A negative angle is reduced as its unsigned
// 32-bit pattern: 2^32 mod 3600 = 1696, so -30.0 deg becomes 139.6 deg and -90.0 deg 79.6 deg.
TEST_F(SkewReading, ReadingTable) {
  struct Case {
    const char* name;
    double refracted, skew, interfaceSkew;
    double r, vs, vi;  // P is R plus the primary offset
  };
  const double s45 = kHalfPath * std::sin(Deg(45));
  const double off = 0.003 + 0.1;
  // Past 90 degrees VS and VI are 0 without their offsets, while P still gets its primary offset.
  // R follows the skew alone; VS and VI follow skew plus interface skew, added as 32-bit tenths
  // before the reduction. So -90 plus 90 wraps to exactly 0, where reducing each first would give
  // 79.6 + 90 = 169.6 degrees. Likewise 270 plus 135 is 405, which reduces to 45.
  const std::vector<Case> cases = {
      {"refraction 90.0 is computed", 90.0, 0, 0, kHalfPath, kHalfPath + off, off},
      {"refraction 90.1 has no surface distance", 90.1, 0, 0, 0, 0, 0},
      {"negative refraction wraps past 90", -30.0, 0, 0, 0, 0, 0},
      {"refraction 360 + 45 reduces to 45", 405.0, 0, 0, s45, s45 + off, off},
      {"skew 0", 45.0, 0, 0, s45, s45 + off, off},
      {"skew 90", 45.0, 90, 0, s45 * std::cos(Deg(90)), s45 * std::cos(Deg(90)) + off, s45 + off},
      {"skew 180", 45.0, 180, 0, -s45, -s45 + off, s45 * std::sin(Deg(180)) + off},
      {"skew -90 through two's complement", 45.0, -90, 0, s45 * std::cos(Deg(79.6)),
       s45 * std::cos(Deg(79.6)) + off, s45 * std::sin(Deg(79.6)) + off},
      {"interface skew 90 turns VS into VI", 45.0, 0, 90, s45, s45 * std::cos(Deg(90)) + off, s45 + off},
      {"interface -90 plus skew 90 wraps to 0", 45.0, 90, -90, s45 * std::cos(Deg(90)), s45 + off, off},
      {"interface 270 plus skew 135", 45.0, 135, 270, s45 * std::cos(Deg(135)), s45 * std::cos(Deg(45)) + off,
       s45 * std::sin(Deg(45)) + off},
  };
  CSkewReadingCalculator calculator(&specimen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSkewReadingCalculator::SVsReadingsInputInformation vs = Record(c.refracted, c.skew, c.interfaceSkew);
    CSkewReadingCalculator::SViReadingsInputInformation vi;
    // The VI record takes the V fields through the common base, then its two offsets one by one,
    // so both positions are computed from the same input.
    static_cast<CSkewReadingCalculator::SVReadingsInputInformation&>(vi) = vs;
    vi.axisOffset = vs.axisOffset;
    vi.probePosition = vs.probePosition;
    CSkewReadingCalculator::SPReadingsInputInformation p;
    static_cast<CSkewReadingCalculator::SRReadingsInputInformation&>(p) = vs;
    p.primaryOffset = 0.012;

    // Some rows expect 0, so the outputs start at -1: a call that left its output unwritten would
    // fail instead of passing by luck.
    double r = -1, pv = -1, scan = -1, index = -1;
    calculator.ComputeSurfaceDistance(vs, r);
    calculator.ComputeProbeDistance(p, pv);
    calculator.ComputeScanPosition(vs, scan);
    calculator.ComputeIndexPosition(vi, index);
    EXPECT_NEAR(r, c.r, 1e-12);
    EXPECT_NEAR(pv, c.r + 0.012, 1e-12);
    EXPECT_NEAR(scan, c.vs, 1e-12);
    EXPECT_NEAR(index, c.vi, 1e-12);
  }
}

// The sign is kept, not clamped to 0: (2 - 4) us x 3240 m/s x 0.5 is a half path of -3.24 mm, and
// sin(30) halves it to -1.62 mm.
TEST_F(SkewReading, EchoBeforeTheWedgeDelayGivesANegativeDistance) {
  CSkewReadingCalculator::SRReadingsInputInformation r;
  r.defectTime = 2e-6;
  r.delay = 4e-6;
  r.velocity = 3240.0;
  r.refractedAngle = 300;
  double value = 0;
  CSkewReadingCalculator(&specimen).ComputeSurfaceDistance(r, value);
  EXPECT_NEAR(value, -2e-6 * 3240.0 * 0.5 * 0.5, 1e-12);
}

TEST(SkewReadingCalculator, WithoutASpecimenManagerRaisesExceptPast90) {
  CSkewReadingCalculator calculator(nullptr);
  CSkewReadingCalculator::SPReadingsInputInformation p;
  // 45.0 degrees needs the specimen manager, so the null pointer surfaces as a _com_error with
  // E_POINTER.
  p.refractedAngle = 450;
  p.primaryOffset = 0.01;
  double value = 0;
  try {
    calculator.ComputeProbeDistance(p, value);
    ADD_FAILURE() << "no error raised";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_POINTER);
  }
  // 90.1 degrees is settled before the manager is needed: the distance is 0 and only the primary
  // offset remains.
  p.refractedAngle = 901;
  calculator.ComputeProbeDistance(p, value);
  EXPECT_EQ(value, 0.01);
}

// Probe to patch turns the point by the skew about the probe origin, then moves it to the base
// point; patch to probe undoes it. The skew is reduced as unsigned tenths like the readings'.
TEST(SkewPositionConversion, ProbeAndPatchTable) {
  struct Case {
    const char* name;
    double x, y, baseX, baseY, skew;
    double patchX, patchY;
  };
  // At 90 degrees the point (0.01, 0) turns to (0, 0.01) and the base (0.1, 0.2) moves it to (0.1,
  // 0.21). A skew of -90 gives about (0.0018, 0.0098) rather than (0, -0.01), as its pattern
  // reduces to 79.6.
  const std::vector<Case> cases = {
      {"no skew adds the base", 0.01, 0.002, 0.1, 0.2, 0, 0.11, 0.202},
      {"90 turns the scan axis onto the index axis", 0.01, 0, 0.1, 0.2, 90, 0.1, 0.21},
      {"180 reverses", 0.01, 0.002, 0, 0, 180, -0.01, -0.002},
      {"450 is 90", 0.01, 0, 0, 0, 450, 0, 0.01},
      {"-90 through two's complement is 79.6", 0.01, 0, 0, 0, -90, 0.01 * std::cos(Deg(79.6)),
       0.01 * std::sin(Deg(79.6))},
      {"12.34 keeps tenths only", 0.01, 0, 0, 0, 12.34, 0.01 * std::cos(Deg(12.3)), 0.01 * std::sin(Deg(12.3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double px = 0, py = 0;
    CVQDUTViewClass::ConvertProbePositionToPatchPosition(c.x, c.y, c.baseX, c.baseY, c.skew, px, py);
    EXPECT_NEAR(px, c.patchX, 1e-12);
    EXPECT_NEAR(py, c.patchY, 1e-12);
    double bx = 0, by = 0;
    // The way back starts from the computed patch point, not the table's, and both directions
    // reduce the skew alike, so the original point returns even where the reduced angle is not the
    // one typed.
    CVQDUTViewClass::ConvertPatchPositionToProbePosition(px, py, c.baseX, c.baseY, c.skew, bx, by);
    EXPECT_NEAR(bx, c.x, 1e-12);
    EXPECT_NEAR(by, c.y, 1e-12);
  }
}

}  // namespace skewreadingtest
