// Focal laws against the textbook: contact steering delays i p sin(theta) / c, focusing by the
// geometric path difference, and wedge laws against a least-time search of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Application/MainApp/View/Sonoviews/FocalLaws.h"
#include "Simulator/Scene/AcousticScene.h"

namespace {

using sonoviews::ComputeFocalLaws;
using sonoviews::FocalLaw;
using sonoviews::LawError;
using sonoviews::LawFocus;
using sonoviews::LawGeometry;
using sonoviews::LawPlan;
using sonoviews::LawScan;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSteel = 5920;  // m/s
constexpr double kNs = 1e-9;

double Rad(double degrees) { return degrees * kPi / 180; }

LawGeometry Contact(unsigned elements = 16, double pitch = 0.6e-3) {
  LawGeometry g;
  g.probeElements = elements;
  g.pitch = pitch;
  g.specimenVelocity = kSteel;
  return g;
}

LawPlan Sector(double start, double stop, double step, unsigned aperture, double focus, LawFocus kind) {
  LawPlan plan;
  plan.scan = LawScan::Sectorial;
  plan.angleStart = start;
  plan.angleStop = stop;
  plan.angleStep = step;
  plan.firstElement = 1;
  plan.lastElement = aperture;
  plan.aperture = aperture;
  plan.focus = focus;
  plan.focusKind = kind;
  return plan;
}

std::vector<FocalLaw> Laws(const LawGeometry& g, const LawPlan& plan) {
  std::vector<FocalLaw> laws;
  std::string reason;
  EXPECT_EQ(ComputeFocalLaws(g, plan, &laws, &reason), LawError::None) << reason;
  return laws;
}

// Delays relative to the first firing element: t_max - t_i.
std::vector<double> FromTimes(const std::vector<double>& times) {
  const double latest = *std::max_element(times.begin(), times.end());
  std::vector<double> delays;
  for (double t : times) delays.push_back(latest - t);
  return delays;
}

TEST(FocalLawsTest, ContactSteeringDelaysAreIPSinThetaOverC) {
  const LawGeometry g = Contact();
  const std::vector<FocalLaw> laws = Laws(g, Sector(-30, 45, 15, 16, 0, LawFocus::SoundPath));
  ASSERT_EQ(laws.size(), 6u);  // -30, -15, 0, 15, 30, 45
  for (const FocalLaw& law : laws) {
    const double s = std::sin(Rad(law.refractedAngle));
    for (unsigned i = 0; i < 16; ++i) {
      // A negative angle fires the last element first.
      const double expected = s >= 0 ? i * g.pitch * s / kSteel : (15.0 - i) * g.pitch * -s / kSteel;
      EXPECT_NEAR(law.delays[i], expected, 1e-6 * kNs) << law.refractedAngle << " element " << i;
    }
    EXPECT_DOUBLE_EQ(law.wedgeTime, 0);
    // The wave leaves the aperture's centre 7.5 pitches of lead after the first element: there
    // and back, 15 p sin(theta) / c.
    EXPECT_NEAR(law.beamDelay, 15 * g.pitch * std::fabs(s) / kSteel, 1e-6 * kNs) << law.refractedAngle;
    EXPECT_NEAR(law.exitPoint, 7.5 * g.pitch, 1e-12);
  }
  EXPECT_NEAR(laws[5].refractedAngle, 45, 1e-12);
  // 15 elements at 0.6 mm and 45 degrees: 6.364 mm of path, 1.075 us.
  EXPECT_NEAR(laws[5].delays[15], 1.0750e-6, 0.0005e-6);
}

TEST(FocalLawsTest, ContactFocusingFollowsThePathDifference) {
  struct Case {
    double angle;
    double focus;
    LawFocus kind;
    double focusX, focusDepth;  // from the aperture's centre, mm
  };
  const double t30 = std::tan(Rad(30));
  const Case cases[] = {
      {0, 20e-3, LawFocus::Depth, 0, 20},
      {30, 20e-3, LawFocus::Depth, 20 * t30, 20},
      {30, 20e-3, LawFocus::SoundPath, 10, 20 * std::cos(Rad(30))},
      {-20, 15e-3, LawFocus::SoundPath, -15 * std::sin(Rad(20)), 15 * std::cos(Rad(20))},
  };
  const LawGeometry g = Contact();
  for (const Case& c : cases) {
    const std::vector<FocalLaw> laws = Laws(g, Sector(c.angle, c.angle, 1, 16, c.focus, c.kind));
    ASSERT_EQ(laws.size(), 1u);
    const double centre = 7.5 * g.pitch;
    std::vector<double> times;
    for (unsigned i = 0; i < 16; ++i)
      times.push_back(std::hypot(centre + c.focusX * 1e-3 - i * g.pitch, c.focusDepth * 1e-3) / kSteel);
    const std::vector<double> expected = FromTimes(times);
    for (unsigned i = 0; i < 16; ++i) EXPECT_NEAR(laws[0].delays[i], expected[i], 1e-6 * kNs) << c.angle << " " << i;
    // Every wave reaches the focus at the longest path's time; the centre's path is still to go
    // when the beam leaves it.
    const double longest = *std::max_element(times.begin(), times.end());
    EXPECT_NEAR(laws[0].beamDelay, 2 * (longest - std::hypot(c.focusX, c.focusDepth) * 1e-3 / kSteel), 1e-6 * kNs)
        << c.angle;
    EXPECT_NEAR(laws[0].focusDepth, c.focusDepth * 1e-3, 1e-12);
    // Focused at 0 degrees the law is symmetric, the outer elements first.
    if (c.angle == 0) {
      EXPECT_NEAR(laws[0].delays[0], 0, 1e-15);
      EXPECT_NEAR(laws[0].delays[3], laws[0].delays[12], 1e-15);
    }
  }
}

// Time from (x0, height) above the surface to (x1, depth) below it, by a search of the entry
// point over the whole surface between them: Fermat's principle without Snell's law.
double SearchedTime(double x0, double height, double x1, double depth, double v1, double v2) {
  auto time = [&](double x) { return std::hypot(x - x0, height) / v1 + std::hypot(x1 - x, depth) / v2; };
  double lo = std::min(x0, x1) - 0.01, hi = std::max(x0, x1) + 0.01;
  for (int pass = 0; pass < 6; ++pass) {
    double best = lo, bestTime = time(lo);
    const int steps = 2000;
    for (int i = 1; i <= steps; ++i) {
      const double x = lo + (hi - lo) * i / steps;
      if (time(x) < bestTime) bestTime = time(x), best = x;
    }
    const double span = (hi - lo) / steps;
    lo = best - span;
    hi = best + span;
  }
  return time((lo + hi) / 2);
}

TEST(FocalLawsTest, WedgeLawsMatchALeastTimeSearch) {
  LawGeometry g = Contact(32, 0.5e-3);
  g.wedge = true;
  g.wedgeAngle = 36;
  g.wedgeVelocity = 2330;
  g.firstElementHeight = 5e-3;
  g.specimenVelocity = 3240;  // shear waves in steel
  struct Case {
    double angle, focus;
    LawFocus kind;
    unsigned first;
  };
  const Case cases[] = {{45, 25e-3, LawFocus::SoundPath, 1}, {60, 20e-3, LawFocus::Depth, 1}, {70, 30e-3, LawFocus::SoundPath, 17}};
  for (const Case& c : cases) {
    LawPlan plan = Sector(c.angle, c.angle, 1, 16, c.focus, c.kind);
    plan.firstElement = c.first;
    plan.lastElement = c.first + 15;
    const std::vector<FocalLaw> laws = Laws(g, plan);
    ASSERT_EQ(laws.size(), 1u);
    const FocalLaw& law = laws[0];
    const double w = Rad(g.wedgeAngle);
    auto x = [&](double i) { return i * g.pitch * std::cos(w); };
    auto h = [&](double i) { return g.firstElementHeight + i * g.pitch * std::sin(w); };

    // The central ray obeys Snell's law between the aperture's centre and the exit point.
    const double centre = c.first - 1 + 7.5;
    const double incident = std::atan2(law.exitPoint - x(centre), h(centre));
    EXPECT_NEAR(std::sin(incident) / g.wedgeVelocity, std::sin(Rad(c.angle)) / g.specimenVelocity, 1e-9);
    EXPECT_NEAR(law.wedgeTime, std::hypot(law.exitPoint - x(centre), h(centre)) / g.wedgeVelocity, 1e-15);

    // The focus on the beam's axis, then each element's delay from the searched times.
    const double depth = c.kind == LawFocus::Depth ? c.focus : c.focus * std::cos(Rad(c.angle));
    const double focusX = law.exitPoint + depth * std::tan(Rad(c.angle));
    std::vector<double> times;
    for (unsigned k = 0; k < 16; ++k) {
      const double i = c.first - 1 + k;
      times.push_back(SearchedTime(x(i), h(i), focusX, depth, g.wedgeVelocity, g.specimenVelocity));
    }
    const std::vector<double> expected = FromTimes(times);
    for (unsigned k = 0; k < 16; ++k) EXPECT_NEAR(law.delays[k], expected[k], 0.01 * kNs) << c.angle << " " << k;
    // The beam leaves the exit point when every wave reaches the focus less the specimen's path.
    const double latest = *std::max_element(times.begin(), times.end());
    EXPECT_NEAR(law.beamDelay, 2 * (latest - std::hypot(focusX - law.exitPoint, depth) / g.specimenVelocity),
                0.02 * kNs)
        << c.angle;
  }
}

// A plane wave straight down through a flat wedge: every element fires at once and the beam
// delay is the wedge's height there and back, 2 x 5 mm / 2330 m/s.
TEST(FocalLawsTest, AFlatWedgesBeamDelayIsItsHeightThereAndBack) {
  LawGeometry g = Contact();
  g.wedge = true;
  g.wedgeVelocity = 2330;
  g.firstElementHeight = 5e-3;
  const std::vector<FocalLaw> laws = Laws(g, Sector(0, 0, 1, 16, 0, LawFocus::SoundPath));
  ASSERT_EQ(laws.size(), 1u);
  for (double delay : laws[0].delays) EXPECT_NEAR(delay, 0, 1e-18);
  EXPECT_NEAR(laws[0].beamDelay, 4.2918e-6, 0.0001e-6);
}

TEST(FocalLawsTest, LinearScansMoveTheAperture) {
  const LawGeometry g = Contact(64, 0.5e-3);
  LawPlan plan;
  plan.scan = LawScan::Linear;
  plan.angleStart = 0;
  plan.firstElement = 5;
  plan.lastElement = 40;
  plan.aperture = 8;
  plan.elementStep = 4;
  plan.focus = 10e-3;
  plan.focusKind = LawFocus::Depth;
  const std::vector<FocalLaw> laws = Laws(g, plan);
  // Apertures 5-12, 9-16, ..., 33-40.
  ASSERT_EQ(laws.size(), 8u);
  for (size_t n = 0; n < laws.size(); ++n) {
    EXPECT_EQ(laws[n].firstElement, 4 + 4 * n);
    EXPECT_NEAR(laws[n].exitPoint, (4 + 4 * n + 3.5) * g.pitch, 1e-12);
    // Every aperture has the same symmetric law at 0 degrees.
    for (unsigned k = 0; k < 8; ++k) EXPECT_NEAR(laws[n].delays[k], laws[0].delays[k], 1e-18);
  }
  // Outer element: path from 3.5 pitches aside, minus the centre's 10 mm.
  const double outer = std::hypot(3.5 * g.pitch, 10e-3), inner = std::hypot(0.5 * g.pitch, 10e-3);
  EXPECT_NEAR(laws[0].delays[3], (outer - inner) / kSteel, 1e-6 * kNs);
}

TEST(FocalLawsTest, ImpossibleLawsAreRefusedWithTheirReason) {
  LawGeometry fastWedge = Contact(16);
  fastWedge.wedge = true;
  fastWedge.wedgeVelocity = 6000;
  fastWedge.specimenVelocity = 3000;
  fastWedge.firstElementHeight = 5e-3;
  LawGeometry noVelocity = Contact();
  noVelocity.specimenVelocity = 0;

  struct Case {
    const char* name;
    LawGeometry geometry;
    LawPlan plan;
    LawError error;
    const char* reason;  // a word of the reason
  } cases[] = {
      {"aperture past the last element", Contact(16), [] {
         LawPlan p = Sector(0, 10, 1, 8, 0, LawFocus::Depth);
         p.firstElement = 10;
         return p;
       }(), LawError::ApertureBeyondProbe, "element 17"},
      {"aperture larger than the probe", Contact(16), Sector(0, 0, 1, 32, 0, LawFocus::Depth),
       LawError::ApertureBeyondProbe, "16 elements"},
      {"linear scan past the probe", Contact(16), [] {
         LawPlan p = Sector(0, 0, 1, 8, 0, LawFocus::Depth);
         p.scan = LawScan::Linear;
         p.lastElement = 20;
         return p;
       }(), LawError::ApertureBeyondProbe, "element 20"},
      {"refracted past the critical angle", fastWedge, Sector(20, 40, 10, 16, 0, LawFocus::Depth),
       LawError::PastCriticalAngle, "40.00"},
      {"grazing in contact", Contact(), Sector(80, 90, 5, 16, 0, LawFocus::Depth), LawError::PastCriticalAngle, "90.00"},
      {"no velocity", noVelocity, Sector(0, 0, 1, 16, 0, LawFocus::Depth), LawError::BadSettings, "specimen"},
      {"zero angle step", Contact(), Sector(0, 10, 0, 16, 0, LawFocus::Depth), LawError::BadSettings, "step"},
      {"probe of a corrupt file", Contact(1u << 30), Sector(0, 0, 1, 16, 0, LawFocus::Depth), LawError::BadSettings,
       "more elements"},
      {"aperture past a byte", Contact(512), Sector(0, 0, 1, 256, 0, LawFocus::Depth), LawError::BadSettings,
       "larger"},
      {"empty aperture", Contact(), Sector(0, 10, 1, 0, 0, LawFocus::Depth), LawError::BadSettings, "empty"},
      {"more than 256 laws", Contact(), Sector(-75, 74.5, 0.5, 16, 0, LawFocus::Depth), LawError::TooManyLaws, "300"},
  };
  for (const Case& c : cases) {
    std::vector<FocalLaw> laws(3);
    std::string reason;
    EXPECT_EQ(ComputeFocalLaws(c.geometry, c.plan, &laws, &reason), c.error) << c.name;
    EXPECT_TRUE(laws.empty()) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
  // 256 laws are still made.
  EXPECT_EQ(Laws(Contact(), Sector(-64, 63.5, 0.5, 16, 0, LawFocus::Depth)).size(), 256u);
}

// The scene's ray model answers each law: the echo of a side-drilled hole is strongest in the
// beam aimed at it.
TEST(FocalLawsTest, AHolesEchoPeaksInTheBeamAimedAtIt) {
  struct Case {
    double angle;  // of the hole seen from the aperture's centre
    double range;  // mm from the centre
  } cases[] = {{30, 18}, {-15, 14}, {0, 12}};
  const LawGeometry g = Contact(16, 0.6e-3);
  for (const Case& c : cases) {
    sim::SceneDescription scene;
    scene.elements = 16;
    scene.pitch = 0.6;
    scene.thickness = 50;
    const double centre = 7.5 * 0.6;
    scene.reflectors = {{sim::SceneDescription::ReflectorKind::SideDrilledHole, centre + c.range * std::sin(Rad(c.angle)),
                         c.range * std::cos(Rad(c.angle)), 1.5}};
    // Beams every 5 degrees, each focused at the hole's range.
    const std::vector<FocalLaw> laws = Laws(g, Sector(-40, 40, 5, 16, c.range * 1e-3, LawFocus::SoundPath));
    ASSERT_EQ(laws.size(), 17u);
    std::vector<double> peaks, peakTimes;
    for (const FocalLaw& law : laws) {
      sim::BeamSetup beam;
      for (uint16_t k = 0; k < 16; ++k) {
        beam.transmit.push_back({k, law.delays[k] / kNs});
        beam.receive.push_back({k, law.delays[k] / kNs});
      }
      beam.samples = 1500;
      std::vector<float> clean(beam.samples), noise(beam.samples);
      sim::AcousticScene::Render(scene, beam, 0, clean.data(), noise.data());
      double peak = 0, at = 0;
      for (size_t i = 0; i < clean.size(); ++i)
        if (std::fabs(double(clean[i])) > peak) peak = std::fabs(double(clean[i])), at = i * sim::AcousticScene::kSampleNs * kNs;
      peaks.push_back(peak);
      peakTimes.push_back(at);
    }
    const size_t best = std::max_element(peaks.begin(), peaks.end()) - peaks.begin();
    EXPECT_NEAR(laws[best].refractedAngle, c.angle, 1e-9) << c.angle;
    // The echo's time less the beam delay is the sound's way from the exit point to the hole's
    // near side and back, to a fifth of a millimetre.
    EXPECT_NEAR((peakTimes[best] - laws[best].beamDelay) * kSteel / 2, (c.range - 0.75) * 1e-3, 0.2e-3) << c.angle;
    // Clearly so: ten degrees off, the echo is at least a third weaker.
    for (size_t n = 0; n < laws.size(); ++n)
      if (std::fabs(laws[n].refractedAngle - c.angle) >= 10) {
        EXPECT_LT(peaks[n], 0.67 * peaks[best]) << c.angle << " " << n;
      }
  }
}

}  // namespace
