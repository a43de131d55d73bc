#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/BoardControls.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DspCycleSynthesizer.h"
#include "Simulator/Scene/AcousticScene.h"

namespace {

using sim::AcousticScene;
using sim::BeamSetup;
using sim::SceneDescription;
using Kind = SceneDescription::ReflectorKind;

struct Peak {
  double timeUs = 0;
  double amplitude = 0;
};

// The largest magnitude between two times; on a cosine-modulated echo that is its envelope's
// peak to within a sample.
Peak PeakBetween(const std::vector<float>& samples, const BeamSetup& beam, double fromUs, double toUs) {
  Peak peak;
  for (size_t k = 0; k < samples.size(); ++k) {
    double us = (static_cast<double>(beam.startNs) + 10.0 * static_cast<double>(k)) / 1000;
    if (us < fromUs || us > toUs) continue;
    if (std::abs(samples[k]) > peak.amplitude) peak = {us, std::abs(samples[k])};
  }
  return peak;
}

std::vector<float> Render(const SceneDescription& scene, const BeamSetup& beam, double probeX = 0) {
  std::vector<float> clean(beam.samples), noise(beam.samples);
  AcousticScene::Render(scene, beam, probeX, clean.data(), noise.data());
  return clean;
}

BeamSetup SingleElement(unsigned element, double gainDb, uint32_t samples) {
  BeamSetup beam;
  beam.transmit = {{static_cast<uint16_t>(element), 0}};
  beam.receive = {{static_cast<uint16_t>(element), 0}};
  beam.gainDb = gainDb;
  beam.samples = samples;
  return beam;
}

double Db(double ratio) { return 20 * std::log10(ratio); }

// Two side-drilled holes right under element 0, in a plate without a back wall.
SceneDescription TwoHoles(double attenuation) {
  SceneDescription scene = SceneDescription::Default();
  scene.thickness = 60;
  scene.attenuation = attenuation;
  scene.reflectors = {{Kind::SideDrilledHole, 0, 10, 1.5}, {Kind::SideDrilledHole, 0, 30, 1.5}};
  return scene;
}

// Textbook far-field pulse-echo laws, relative to a back wall at the same range s (amplitude
// falling as 1/s): a long cylinder of diameter D gives sqrt(D / 2s), a flat-bottom hole of
// diameter d seen along its axis pi d^2 / (2 lambda s).
double HoleAgainstBackWall(double diameter, double s) { return std::sqrt(diameter / (2 * s)); }
double DiscAgainstBackWall(double diameter, double s, double lambda) {
  return std::numbers::pi * diameter * diameter / (2 * lambda * s);
}
// A disc seen off its axis by a pulse-echo probe: the piston pattern at twice the wave number,
// 2 J1(x) / x with x = 2 k a sin(theta), times the projected area's cos(theta).
double DiscOffAxis(double diameter, double theta, double lambda) {
  double x = 2 * (2 * std::numbers::pi / lambda) * (diameter / 2) * std::sin(theta);
  return 2 * std::cyl_bessel_j(1.0, x) / x * std::cos(theta);
}

// What a side-drilled hole at `depth` gives under a small element: the cylinder's law against
// a back wall at that range, attenuation over both ways.
double HoleEcho(double depth, double attenuation) {
  return HoleAgainstBackWall(1.5, depth) / depth * std::pow(10.0, -attenuation * 2 * depth / 20);
}

TEST(AcousticScene, HolesUnderOneElementOnContact) {
  const double c = 5.92;
  const double radius = 0.75;
  for (double attenuation : {0.0, 0.05}) {
    SceneDescription scene = TwoHoles(attenuation);
    BeamSetup beam = SingleElement(0, 56, 2500);
    std::vector<float> ascan = Render(scene, beam);
    double expected[2];
    Peak peaks[2];
    for (int i = 0; i < 2; ++i) {
      double depth = scene.reflectors[i].depth;
      expected[i] = 2 * (depth - radius) / c;
      peaks[i] = PeakBetween(ascan, beam, expected[i] - 1, expected[i] + 1);
      EXPECT_NEAR(peaks[i].timeUs, expected[i], 0.1) << "hole " << i << ", attenuation " << attenuation;
    }
    double predicted = Db(HoleEcho(10, attenuation) / HoleEcho(30, attenuation));
    EXPECT_NEAR(Db(peaks[0].amplitude / peaks[1].amplitude), predicted, 1.0) << attenuation;
    // The echoes are where the digitiser sees them, well above its last bit and below full scale.
    EXPECT_GT(peaks[1].amplitude, 0.01);
    EXPECT_LT(peaks[0].amplitude, 1.0);
  }
}

TEST(AcousticScene, BackWallOfTheDefaultPlate) {
  SceneDescription scene = SceneDescription::Default();
  BeamSetup beam = SingleElement(0, 50, 1200);
  std::vector<float> ascan = Render(scene, beam);
  double expected = 2 * 25 / 5.92;
  Peak peak = PeakBetween(ascan, beam, 7.9, 9.5);
  EXPECT_NEAR(peak.timeUs, expected, 0.1);
  // Nothing before the first echo but the pulse's own tail.
  EXPECT_EQ(PeakBetween(ascan, beam, 0.5, 3).amplitude, 0);
}

// Pairs of echoes against the textbook's laws: each row is two echoes of element 0 (from one
// scene or two), where each arrives and how much stronger the first is.
TEST(AcousticScene, EchoAmplitudesFollowTheTextbookLaws) {
  const double cl = 5.92, cs = 3.23, cw = 2.33, frequency = 5, lambda = cl / frequency;
  const double pi = std::numbers::pi;
  struct Echo {
    SceneDescription scene;
    double timeUs;
  };
  struct Case {
    std::string name;
    Echo first, second;
    double expectedDb;
  };
  auto plate = [&](double thickness, std::vector<SceneDescription::Reflector> reflectors) {
    SceneDescription scene = SceneDescription::Default();
    scene.thickness = thickness;
    scene.attenuation = 0;
    scene.frequency = frequency;
    scene.reflectors = std::move(reflectors);
    return scene;
  };
  std::vector<Case> cases;

  // Holes and back walls straight under the element.
  for (auto [diameter, depth, thickness] : {std::tuple{1.5, 20.0, 50.0}, std::tuple{3.0, 30.0, 60.0}}) {
    SceneDescription scene = plate(thickness, {{Kind::SideDrilledHole, 0, depth, diameter}, {Kind::BackWall, 0, thickness, 0}});
    cases.push_back({"side-drilled hole of " + std::to_string(diameter) + " mm against the back wall",
                     {scene, 2 * (depth - diameter / 2) / cl},
                     {scene, 2 * thickness / cl},
                     Db(HoleAgainstBackWall(diameter, depth) * thickness / depth)});
  }
  {
    SceneDescription scene = plate(50, {{Kind::FlatBottomHole, 0, 20, 2}, {Kind::BackWall, 0, 50, 0}});
    cases.push_back({"flat-bottom hole against the back wall", {scene, 2 * 20 / cl}, {scene, 2 * 50 / cl},
                     Db(DiscAgainstBackWall(2, 20, lambda) * 50 / 20)});
  }
  // A 2 mm flat-bottom hole against a 1 mm side-drilled hole in its place, 20 mm away, on its
  // axis and 12.5 degrees off it (about 6.8 dB down).
  for (double degrees : {0.0, 12.5}) {
    double theta = degrees * pi / 180, range = 20;
    double x = range * std::sin(theta), depth = range * std::cos(theta);
    double pattern = degrees == 0 ? 1 : DiscOffAxis(2, theta, lambda);
    cases.push_back({"flat-bottom hole " + std::to_string(degrees) + " degrees off its axis",
                     {plate(50, {{Kind::FlatBottomHole, x, depth, 2}}), 2 * range / cl},
                     {plate(50, {{Kind::SideDrilledHole, x, depth, 1}}), 2 * (range - 0.5) / cl},
                     Db(DiscAgainstBackWall(2, range, lambda) * pattern / HoleAgainstBackWall(1, range))});
  }
  // Through a wedge: a shear wave refracted at 30 to 70 degrees, the element facing along the
  // ray, two 1 mm holes on it at 5 and 30 mm deep. A point source through a plane interface
  // spreads as 1 / sqrt(R1 R2), in wedge-path units R1 = L1 + (c2 / c1) L2 across the plane of
  // incidence and R2 = L1 + (c2 cos^2 a1 / (c1 cos^2 a2)) L2 in it; a cylinder along R1's
  // direction mirrors R1 flat and re-radiates in the plane from its axis, so its echo goes as
  // 1 / (R2 sqrt(2 R1)).
  for (double refracted : {30.0, 45.0, 60.0, 70.0}) {
    const double height = 10, radius = 0.5;
    double a2 = refracted * pi / 180, a1 = std::asin(cw / cs * std::sin(a2));
    SceneDescription scene = plate(100, {});
    scene.wave = SceneDescription::Wave::Shear;
    scene.wedge = true;
    scene.wedgeVelocity = cw;
    scene.wedgeAngle = a1 * 180 / pi;
    scene.wedgeHeight = height;
    double l1 = height / std::cos(a1);
    double echo[2], times[2];
    const double depths[2] = {5, 30};
    for (int i = 0; i < 2; ++i) {
      double l2 = depths[i] / std::cos(a2);
      scene.reflectors.push_back({Kind::SideDrilledHole, height * std::tan(a1) + depths[i] * std::tan(a2), depths[i], 2 * radius});
      double r1 = l1 + cs / cw * l2;
      double r2 = l1 + cs * std::pow(std::cos(a1), 2) / (cw * std::pow(std::cos(a2), 2)) * l2;
      echo[i] = 1 / (r2 * std::sqrt(2 * r1));
      times[i] = 2 * (l1 / cw + (l2 - radius) / cs);
    }
    cases.push_back({"wedge, " + std::to_string(refracted) + " degrees", {scene, times[0]}, {scene, times[1]},
                     Db(echo[0] / echo[1])});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeamSetup beam = SingleElement(0, 60, 8000);
    Peak peaks[2];
    const Echo* echoes[2] = {&c.first, &c.second};
    for (int i = 0; i < 2; ++i) {
      peaks[i] = PeakBetween(Render(echoes[i]->scene, beam), beam, echoes[i]->timeUs - 0.5, echoes[i]->timeUs + 0.5);
      ASSERT_GT(peaks[i].amplitude, 0) << "echo " << i;
      EXPECT_NEAR(peaks[i].timeUs, echoes[i]->timeUs, 0.1) << "echo " << i;
    }
    EXPECT_NEAR(Db(peaks[0].amplitude / peaks[1].amplitude), c.expectedDb, 1.0);
  }
}

// A notch standing on the back wall forms a corner with it, which sends back a strip of width
// 2 h sin(t) seen at t from the vertical. A long strip of width w gives w sqrt(2 / (lambda s))
// against a back wall at the same range s; a 1 mm side-drilled hole in the notch's place, at the
// same range and angle, gives sqrt(D / 2s) and the element's pattern alike.
TEST(AcousticScene, ANotchEchoesAsTheCornerItFormsWithTheBackWall) {
  const double cl = 5.92, frequency = 5, lambda = cl / frequency, thickness = 25, height = 2, diameter = 1;
  auto scene = [&](double thick, SceneDescription::Reflector reflector) {
    SceneDescription s = SceneDescription::Default();
    s.thickness = thick;
    s.attenuation = 0;
    s.frequency = frequency;
    s.reflectors = {reflector};
    return s;
  };
  BeamSetup beam = SingleElement(0, 60, 4000);
  for (double degrees : {8.5, 30.0, 45.0, 60.0}) {
    SCOPED_TRACE(std::to_string(degrees) + " degrees");
    double t = degrees * std::numbers::pi / 180, x = thickness * std::tan(t), range = std::hypot(x, thickness);
    Peak notch = PeakBetween(Render(scene(thickness, {Kind::Notch, x, thickness, height}), beam), beam,
                             2 * range / cl - 0.5, 2 * range / cl + 0.5);
    double holeTime = 2 * (range - diameter / 2) / cl;
    Peak hole = PeakBetween(Render(scene(thickness + 10, {Kind::SideDrilledHole, x, thickness, diameter}), beam), beam,
                            holeTime - 0.5, holeTime + 0.5);
    ASSERT_GT(hole.amplitude, 0);
    double strip = 2 * height * std::sin(t);
    double expected = strip * std::sqrt(2 / (lambda * range)) / std::sqrt(diameter / (2 * range));
    EXPECT_NEAR(Db(notch.amplitude / hole.amplitude), Db(expected), 1.0);
  }
  // Straight above, the corner sends nothing back.
  Peak above = PeakBetween(Render(scene(thickness, {Kind::Notch, 0, thickness, height}), beam), beam, 0, 20);
  Peak hole = PeakBetween(Render(scene(thickness + 10, {Kind::SideDrilledHole, 0, thickness, diameter}), beam), beam, 0, 20);
  EXPECT_LT(above.amplitude, hole.amplitude / 100);
}

TEST(AcousticScene, EveryKindOfReflectorEchoesFromWhereItIs) {
  struct Case {
    const char* name;
    SceneDescription::Reflector reflector;
    double pathMm;  // one way, from element 0 at x = 0
  };
  const Case cases[] = {
      {"side-drilled hole", {Kind::SideDrilledHole, 0, 12, 2}, 11},
      {"flat-bottom hole", {Kind::FlatBottomHole, 0, 15, 2}, 15},
      {"notch on the back wall", {Kind::Notch, 6, 25, 3}, std::hypot(6.0, 25.0)},
      {"back wall", {Kind::BackWall, 0, 25, 0}, 25},
  };
  for (const auto& c : cases) {
    SceneDescription scene = SceneDescription::Default();
    scene.reflectors = {c.reflector};
    BeamSetup beam = SingleElement(0, 60, 1500);
    std::vector<float> ascan = Render(scene, beam);
    double expected = 2 * c.pathMm / 5.92;
    Peak peak = PeakBetween(ascan, beam, 0, 15);
    EXPECT_NEAR(peak.timeUs, expected, 0.1) << c.name;
    EXPECT_GT(peak.amplitude, 0.01) << c.name;
  }
}

TEST(AcousticScene, SteeredLawThroughAWedgeFollowsTheRefractedRay) {
  const double cw = 2.33, cs = 3.23, height = 5, pitch = 0.6, wedgeAngle = 36;
  const double refracted = 45 * std::numbers::pi / 180;
  const double tilt = wedgeAngle * std::numbers::pi / 180;
  const double incidence = std::asin(cw / cs * std::sin(refracted));

  SceneDescription scene = SceneDescription::Default();
  scene.thickness = 50;
  scene.wave = SceneDescription::Wave::Shear;
  scene.wedge = true;
  scene.wedgeAngle = wedgeAngle;
  scene.wedgeVelocity = cw;
  scene.wedgeHeight = height;
  scene.elements = 16;
  scene.pitch = pitch;

  // The aperture's centre and its ray: through the wedge at the incidence angle, then 45
  // degrees in the specimen down to the hole.
  const double along = 7.5 * pitch;
  const double centreX = along * std::cos(tilt);
  const double centreHeight = height + along * std::sin(tilt);
  const double wedgePath = centreHeight / std::cos(incidence);
  const double exitX = centreX + centreHeight * std::tan(incidence);
  const double depth = 20, radius = 0.75;
  scene.reflectors = {{Kind::SideDrilledHole, exitX + depth * std::tan(refracted), depth, 2 * radius}};

  // A plane wave leaving the array at the incidence angle: delays grow along the array with the
  // projection of each element on the ray, on the module's 2.5 ns grid.
  BeamSetup beam;
  beam.gainDb = 20;
  beam.samples = 4000;
  std::vector<double> delays;
  double lowest = 0;
  for (unsigned i = 0; i < 16; ++i) {
    delays.push_back(i * pitch * std::sin(incidence - tilt) / cw * 1000);
    lowest = std::min(lowest, delays.back());
  }
  double centreDelayNs = 0;
  for (unsigned i = 0; i < 16; ++i) {
    double ns = std::round((delays[i] - lowest) / 2.5) * 2.5;
    beam.transmit.push_back({static_cast<uint16_t>(i), ns});
    beam.receive.push_back({static_cast<uint16_t>(i), ns});
    centreDelayNs += ns / 16;
  }
  std::vector<float> ascan = Render(scene, beam);
  double expected = 2 * (wedgePath / cw + (depth / std::cos(refracted) - radius) / cs) + 2 * centreDelayNs / 1000;
  Peak peak = PeakBetween(ascan, beam, expected - 2, expected + 2);
  EXPECT_NEAR(peak.timeUs, expected, 0.1);
  EXPECT_GT(peak.amplitude, 0.01);

  // The same law steered the other way loses the hole: the echo is the law's, not the scene's.
  BeamSetup mirrored = beam;
  for (unsigned i = 0; i < 16; ++i) {
    mirrored.transmit[i].delayNs = beam.transmit[15 - i].delayNs;
    mirrored.receive[i].delayNs = beam.receive[15 - i].delayNs;
  }
  Peak off = PeakBetween(Render(scene, mirrored), mirrored, expected - 2, expected + 2);
  EXPECT_LT(Db(off.amplitude / peak.amplitude), -6);
}

TEST(AcousticScene, TimeCorrectedGainFlattensEqualHoles) {
  const double c = 5.92, attenuation = 0.05, radius = 0.75;
  SceneDescription scene = TwoHoles(attenuation);
  BeamSetup beam = SingleElement(0, 44, 2500);
  std::vector<float> plain = Render(scene, beam);

  // The curve that undoes the spread and attenuation after the first hole, from the analytic
  // model, in tenths of a dB held for 100 ns each, up to 12 us.
  const double firstDepth = 10;
  for (unsigned k = 0; k < 1200; ++k) {
    double us = (k / 10 * 10) / 100.0;
    double depth = std::max(firstDepth, us * c / 2 + radius);
    double db = Db(HoleEcho(firstDepth, attenuation) / HoleEcho(depth, attenuation));
    beam.tcgTenthsDb.push_back(static_cast<int16_t>(std::lround(db * 10)));
  }
  std::vector<float> corrected = Render(scene, beam);
  Peak before[2], after[2];
  for (int i = 0; i < 2; ++i) {
    double expected = 2 * (scene.reflectors[i].depth - radius) / c;
    before[i] = PeakBetween(plain, beam, expected - 1, expected + 1);
    after[i] = PeakBetween(corrected, beam, expected - 1, expected + 1);
  }
  EXPECT_GT(Db(before[0].amplitude / before[1].amplitude), 10);
  EXPECT_NEAR(Db(after[0].amplitude / after[1].amplitude), 0, 1);
  // Beyond the curve its last value holds.
  EXPECT_EQ(beam.TcgDb(1199), beam.TcgDb(5000));
  EXPECT_EQ(beam.TcgDb(0), 0);
}

TEST(AcousticScene, GainAndSummedGainScaleTheEcho) {
  SceneDescription scene = SceneDescription::Default();
  BeamSetup beam = SingleElement(0, 20, 1200);
  Peak reference = PeakBetween(Render(scene, beam), beam, 7.9, 9.5);
  struct Case {
    double gainDb;
    double summedGain;
    double expectedDb;
  };
  for (const Case& c : {Case{26, 1, 6}, Case{20, 2, Db(2)}, Case{40, 0.5, 20 + Db(0.5)}}) {
    beam.gainDb = c.gainDb;
    beam.summedGain = c.summedGain;
    Peak peak = PeakBetween(Render(scene, beam), beam, 7.9, 9.5);
    EXPECT_NEAR(Db(peak.amplitude / reference.amplitude), c.expectedDb, 1e-3) << c.gainDb;
  }
}

TEST(AcousticScene, ApertureAddsUpAndElementsOffTheProbeAreSilent) {
  SceneDescription scene = SceneDescription::Default();
  BeamSetup one = SingleElement(0, 20, 1200);
  BeamSetup eight;
  eight.gainDb = 20;
  eight.samples = 1200;
  for (uint16_t i = 0; i < 8; ++i) {
    eight.transmit.push_back({i, 0});
    eight.receive.push_back({i, 0});
  }
  double single = PeakBetween(Render(scene, one), one, 7.9, 9.5).amplitude;
  double summed = PeakBetween(Render(scene, eight), eight, 7.9, 9.5).amplitude;
  // 64 pairs, nearly in phase over a 4.2 mm aperture at 25 mm.
  EXPECT_NEAR(Db(summed / single), Db(64), 1.5);

  BeamSetup outside = SingleElement(scene.elements, 60, 1200);
  EXPECT_EQ(PeakBetween(Render(scene, outside), outside, 0, 12).amplitude, 0);
}

// Sixteen elements on a hole 15 mm under the aperture's centre, in its near field (9.6 mm wide at
// 5 MHz: 19 mm). A law that delays each element by its path's shortfall to the hole brings every
// pair's echo back at once; without delays the pairs' echoes, up to 0.22 us apart, add with the
// phases of the pulse (a 5 MHz carrier under a Gaussian envelope that falls 6 dB at 3.5 and
// 6.5 MHz), which the sum below works out: focusing gains about 12.1 dB. The pairs weigh alike
// to within a few per cent at this depth (the edge elements see the hole 9 degrees off).
TEST(AcousticScene, FocusingOnAHoleAddsEveryPairInPhase) {
  const double c = 5.92, radius = 0.75, depth = 15, centre = 7.5 * 0.6;
  SceneDescription scene = SceneDescription::Default();
  scene.reflectors = {{Kind::SideDrilledHole, centre, depth, 2 * radius}};
  std::vector<double> oneWayNs;
  for (int e = 0; e < 16; ++e) oneWayNs.push_back((std::hypot(e * 0.6 - centre, depth) - radius) / c * 1000);
  const double farthest = *std::max_element(oneWayNs.begin(), oneWayNs.end());
  BeamSetup focused, plain;
  for (BeamSetup* beam : {&focused, &plain}) {
    beam->gainDb = 20;
    beam->samples = 1000;
  }
  for (uint16_t e = 0; e < 16; ++e) {
    focused.transmit.push_back({e, farthest - oneWayNs[e]});
    focused.receive.push_back({e, farthest - oneWayNs[e]});
    plain.transmit.push_back({e, 0});
    plain.receive.push_back({e, 0});
  }

  const double sigmaNs = std::sqrt(std::log(2.0) / 2) / (std::numbers::pi * 0.6 * 5 / 2) * 1000;
  auto pulse = [&](double ns) {
    return std::exp(-ns * ns / (2 * sigmaNs * sigmaNs)) * std::cos(2 * std::numbers::pi * 5 * ns / 1000);
  };
  double unfocusedSum = 0;
  for (double t = 2 * oneWayNs[7] - 300; t < 2 * farthest + 300; t += 0.5) {
    double sum = 0;
    for (double a : oneWayNs)
      for (double b : oneWayNs) sum += pulse(t - a - b);
    unfocusedSum = std::max(unfocusedSum, std::abs(sum));
  }
  const double expectedDb = Db(256 / unfocusedSum);
  EXPECT_NEAR(expectedDb, 12.1, 0.1);

  Peak sharp = PeakBetween(Render(scene, focused), focused, 0, 10);
  Peak blurred = PeakBetween(Render(scene, plain), plain, 0, 10);
  EXPECT_NEAR(Db(sharp.amplitude / blurred.amplitude), expectedDb, 1.0);
  // The focused echo comes back at the farthest element's round trip.
  EXPECT_NEAR(sharp.timeUs, 2 * farthest / 1000, 0.02);
}

TEST(AcousticScene, ProbeFollowsTheEncoder) {
  SceneDescription scene = SceneDescription::Default();
  scene.encoder = 1;
  scene.countsPerMm = 10;
  scene.positionX = -8;
  scene.reflectors = {{Kind::SideDrilledHole, 0, 10, 1.5}};
  AcousticScene acoustic(scene);
  EXPECT_EQ(acoustic.ProbePosition(0, 500), -8);
  EXPECT_EQ(acoustic.ProbePosition(80, 500), 0);

  // Over the hole its echo comes straight down; 8 mm aside it is later and weaker.
  BeamSetup beam = SingleElement(0, 50, 1000);
  std::vector<float> over(beam.samples), aside(beam.samples);
  acoustic.Synthesize(0, beam, acoustic.ProbePosition(80, 0), 1, over.data());
  acoustic.Synthesize(0, beam, acoustic.ProbePosition(0, 0), 1, aside.data());
  Peak above = PeakBetween(over, beam, 2.5, 3.5);
  double obliqueUs = 2 * (std::hypot(8.0, 10.0) - 0.75) / 5.92;
  Peak oblique = PeakBetween(aside, beam, obliqueUs - 0.3, obliqueUs + 0.3);
  EXPECT_NEAR(above.timeUs, 2 * 9.25 / 5.92, 0.1);
  EXPECT_NEAR(oblique.timeUs, obliqueUs, 0.1);
  EXPECT_LT(oblique.amplitude, above.amplitude);
}

// The probe is where its encoder puts it, to the count: a side-drilled hole 45 degrees aside of
// a contact element answers at the time of its exact range, across and between position cells.
TEST(AcousticScene, EchoTimesFollowTheProbesExactPosition) {
  const double c = 5.92, radius = 3;
  SceneDescription scene = SceneDescription::Default();
  scene.attenuation = 0;
  scene.encoder = 1;
  scene.countsPerMm = 100;
  scene.reflectors = {{Kind::SideDrilledHole, 5, 5, 2 * radius}};
  AcousticScene acoustic(scene);
  sim::EchoRequest request;
  request.samples = 600;
  request.gainTenthsDb = 600;
  const sim::EchoElement element0[] = {{0, 0}};
  request.transmit = element0;
  request.receive = element0;
  BeamSetup beam = SingleElement(0, 60, 600);
  std::vector<float> ascan(request.samples);
  for (int32_t counts : {0, 7, 13, 24, 26, 49, 51, 76, 124, 24}) {
    request.encoder[0] = counts;
    acoustic.Fill(request, std::span<float>(ascan));
    double x = counts / 100.0;
    double expected = 2 * (std::hypot(5 - x, 5.0) - radius) / c;
    Peak peak = PeakBetween(ascan, beam, expected - 0.3, expected + 0.3);
    EXPECT_NEAR(peak.timeUs, expected, 0.02) << counts << " counts";
  }
}

// What is kept from one request to the next never shows: contexts with their own laws, the
// probe going to and fro and the scene changing give the samples a fresh scene gives there.
TEST(AcousticScene, KeptEchoesNeverShowThroughAtANewPositionOrScene) {
  SceneDescription scene = SceneDescription::Default();
  scene.reflectors.push_back({Kind::FlatBottomHole, 3, 14, 2});
  SceneDescription thinner = scene;
  thinner.thickness = 20;
  thinner.reflectors = {{Kind::SideDrilledHole, 2, 6, 1}, {Kind::BackWall, 0, 20, 0}};
  std::vector<BeamSetup> beams(3, SingleElement(0, 40, 1100));
  for (uint16_t i = 0; i < 8; ++i) beams[1].transmit.push_back({i, 2.5 * i});
  beams[1].receive = beams[1].transmit;
  beams[2].receive = {{3, 0}, {9, 5}};

  AcousticScene travelled(scene);
  struct Visit {
    const SceneDescription* scene;
    double probeX;
  };
  const Visit visits[] = {{&scene, 0}, {&scene, 0.1}, {&scene, -4.3}, {&scene, 0.1}, {&thinner, 0.1}, {&thinner, 7}};
  const SceneDescription* current = &scene;
  for (const Visit& visit : visits) {
    if (visit.scene != current) travelled.SetScene(*visit.scene, "other");
    current = visit.scene;
    AcousticScene fresh(*visit.scene);
    for (unsigned context = 0; context < beams.size(); ++context) {
      std::vector<float> kept(beams[context].samples), expected(beams[context].samples);
      travelled.Synthesize(context, beams[context], visit.probeX, 5, kept.data());
      fresh.Synthesize(context, beams[context], visit.probeX, 5, expected.data());
      EXPECT_EQ(kept, expected) << "context " << context << " at " << visit.probeX;
    }
  }
}

TEST(AcousticScene, NoiseRepeatsPerCycleAndRidesOnThePicture) {
  AcousticScene acoustic;
  BeamSetup beam = SingleElement(0, 50, 1200);
  std::vector<float> clean(beam.samples), scale(beam.samples);
  AcousticScene::Render(acoustic.Scene(), beam, 0, clean.data(), scale.data());

  std::vector<float> first(beam.samples), again(beam.samples), next(beam.samples);
  acoustic.Synthesize(3, beam, 0, 7, first.data());
  acoustic.Synthesize(3, beam, 0, 7, again.data());
  acoustic.Synthesize(3, beam, 0, 8, next.data());
  EXPECT_EQ(first, again);
  EXPECT_NE(first, next);

  double power = 0;
  for (size_t k = 0; k < first.size(); ++k) {
    double noise = first[k] - clean[k];
    power += noise * noise;
  }
  double rms = std::sqrt(power / static_cast<double>(first.size()));
  EXPECT_NEAR(rms / scale[0], 1, 0.15);
  // Noise stays a small part of the echoes at this gain.
  EXPECT_LT(rms, 0.05 * PeakBetween(clean, beam, 7.9, 9.5).amplitude);
}

TEST(AcousticScene, AnswersTheDspModelsRequests) {
  SceneDescription scene = SceneDescription::Default();
  scene.encoder = 2;
  scene.countsPerMm = 4;
  AcousticScene acoustic(scene);
  // Transmit on elements 3-6, receive on 5-8, delays in 0.1 ns.
  const sim::EchoElement transmit[] = {{3, 0}, {4, 50}, {5, 100}, {6, 155}};
  const sim::EchoElement receive[] = {{5, 150}, {6, 100}, {7, 50}, {8, 0}};
  const int16_t tcg[] = {0, 10, 60};
  sim::EchoRequest request;
  request.context = 2;
  request.startNs = 1000;
  request.samples = 900;
  request.gainTenthsDb = 235;
  request.summedGain = 1.5;
  request.transmit = transmit;
  request.receive = receive;
  request.tcgGain = tcg;
  request.encoder[0] = 999;  // not the probe's encoder
  request.encoder[1] = 8;

  // What the request says, as a beam: its elements with their delays in ns, the probe 2 mm on.
  BeamSetup beam;
  beam.startNs = 1000;
  beam.samples = 900;
  beam.gainDb = 23.5;
  beam.summedGain = 1.5;
  beam.tcgTenthsDb = {0, 10, 60};
  for (uint16_t i = 0; i < 4; ++i) {
    beam.transmit.push_back({transmit[i].element, transmit[i].delayTenthsNs / 10.0});
    beam.receive.push_back({receive[i].element, receive[i].delayTenthsNs / 10.0});
  }
  std::vector<float> filled(1000, 7.0f), clean(900), scale(900);
  acoustic.Fill(request, std::span<float>(filled));
  AcousticScene::Render(scene, beam, 2, clean.data(), scale.data());
  double noise = 0;
  for (size_t k = 0; k < 900; ++k) noise = std::max(noise, std::abs(double{filled[k]} - clean[k]) / scale[k]);
  EXPECT_LT(noise, 6);  // what is left is the noise alone
  EXPECT_GT(PeakBetween(clean, beam, 7.9, 9.5).amplitude, 0.01);
  EXPECT_EQ(filled[900], 7.0f);  // nothing beyond the request's samples

  // Same request, same samples.
  std::vector<float> again(1000, 7.0f);
  acoustic.Fill(request, std::span<float>(again));
  EXPECT_EQ(filled, again);

  // An empty law is a conventional channel: the probe as one transducer, every element firing
  // and listening at once without delay.
  request.transmit = {};
  request.receive = {};
  request.summedGain = 1;
  request.tcgGain = {};
  request.encoder[1] = 0;
  request.gainTenthsDb = 200;
  request.startNs = 0;
  request.samples = 1200;
  std::vector<float> whole(1200);
  acoustic.Fill(request, std::span<float>(whole));
  BeamSetup probe;
  probe.gainDb = 20;
  probe.samples = 1200;
  for (uint16_t e = 0; e < scene.elements; ++e) {
    probe.transmit.push_back({e, 0});
    probe.receive.push_back({e, 0});
  }
  const double backWall = PeakBetween(whole, probe, 7.9, 9.5).amplitude;
  EXPECT_NEAR(backWall, PeakBetween(Render(scene, probe), probe, 7.9, 9.5).amplitude, 0.01);
  // In phase over the plane back wall, the N x N element pairs add up to between N and N^2 times
  // one element's own echo: a conventional probe shows the back wall at the instrument's 20 dB.
  BeamSetup one = SingleElement(0, 20, 1200);
  const double alone = PeakBetween(Render(scene, one), one, 7.9, 9.5).amplitude;
  const double n = scene.elements;
  EXPECT_GT(Db(backWall / alone), Db(n));
  EXPECT_LT(Db(backWall / alone), Db(n * n));
  EXPECT_GT(backWall, 0.2) << "of full scale";
}

TEST(AcousticScene, PicturesFollowTheBeamAndTheScene) {
  AcousticScene acoustic;
  BeamSetup beam = SingleElement(0, 50, 1200);
  std::vector<float> ascan(beam.samples);
  acoustic.Synthesize(0, beam, 0, 1, ascan.data());
  double before = PeakBetween(ascan, beam, 7.9, 9.5).amplitude;

  // A gain change reaches the next cycle.
  beam.gainDb = 44;
  acoustic.Synthesize(0, beam, 0, 1, ascan.data());
  EXPECT_NEAR(Db(PeakBetween(ascan, beam, 7.9, 9.5).amplitude / before), -6, 0.2);

  // So does a thinner plate.
  SceneDescription scene = SceneDescription::Default();
  scene.thickness = 20;
  scene.reflectors = {{Kind::BackWall, 0, 20, 0}};
  acoustic.SetScene(scene, "thin");
  acoustic.Synthesize(0, beam, 0, 1, ascan.data());
  EXPECT_NEAR(PeakBetween(ascan, beam, 5, 9.5).timeUs, 2 * 20 / 5.92, 0.1);
  EXPECT_EQ(acoustic.SceneName(), "thin");
}

TEST(AcousticScene, SceneFileThroughTheBoardControl) {
  platform::TemporaryRoot root;
  std::filesystem::create_directories(root.path() + "/Flash Disk");
  std::ofstream(root.path() + "/Flash Disk/thin.txt")
      << "specimen thickness=12 longitudinal=5.92 shear=3.23\n"
         "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n"
         "backwall\n";
  std::ofstream(root.path() + "/Flash Disk/bad.txt") << "specimen thickness=12\n";

  std::recursive_mutex bus;
  sim::BoardControls controls(bus);
  AcousticScene acoustic;
  acoustic.RegisterControls(controls);
  EXPECT_EQ(controls.Get("scene.file"), "default");

  std::string error;
  EXPECT_TRUE(controls.Set("scene.file", "\\Flash Disk\\thin.txt", &error)) << error;
  EXPECT_EQ(controls.Get("scene.file"), "\\Flash Disk\\thin.txt");
  EXPECT_EQ(acoustic.Scene().thickness, 12);

  struct Case {
    const char* path;
    const char* error;
  };
  const Case refused[] = {
      {"\\Flash Disk\\bad.txt", "\\Flash Disk\\bad.txt: line 1: 'longitudinal' is missing"},
      {"\\Flash Disk\\absent.txt", "\\Flash Disk\\absent.txt: the scene file cannot be opened"},
      {"\\Flash Disk", "\\Flash Disk: the scene file cannot be opened"},
      {"\\..\\..\\etc\\passwd", "the scene file's path is not valid"},
      {"", "the scene file's path is not valid"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(controls.Set("scene.file", c.path, &error)) << c.path;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(acoustic.Scene().thickness, 12) << c.path;
    EXPECT_EQ(controls.Get("scene.file"), "\\Flash Disk\\thin.txt");
  }

  EXPECT_TRUE(controls.Set("scene.file", "default", &error));
  EXPECT_EQ(acoustic.Scene().thickness, 25);
}

// The board's DSP draws its echoes from a scene that starts as the default plate and is chosen
// through the board's controls, power cycle after power cycle.
TEST(AcousticScene, TheBoardOffersItsSceneOnTheControls) {
  platform::TemporaryRoot root;
  std::filesystem::create_directories(root.path() + "/Flash Disk");
  std::ofstream(root.path() + "/Flash Disk/plate.txt")
      << "specimen thickness=40 longitudinal=5.92 shear=3.23\n"
         "probe elements=64 pitch=0.5 width=0.4 frequency=5 bandwidth=0.6\n";
  std::ofstream(root.path() + "/profile.txt") << "platform = Mainboard\nmodule = PhasedArray16x128\n";
  sim::LocalBoard board(root.path() + "/profile.txt");
  std::string error;
  for (int power = 0; power < 2; ++power) {
    ASSERT_TRUE(board.PowerOn(&error)) << error;
    EXPECT_EQ(board.Controls().Get("scene.file"), "default");
    EXPECT_FALSE(board.Controls().Set("scene.file", "\\Flash Disk\\none.txt", &error));
    EXPECT_TRUE(board.Controls().Set("scene.file", "\\Flash Disk\\plate.txt", &error)) << error;
    EXPECT_EQ(board.Controls().Get("scene.file"), "\\Flash Disk\\plate.txt");
    board.PowerOff();
  }
}

// The DSP model's cycle carries the scene's back wall where the plate puts it: a 16-element law
// without delays, 16-bit full-wave A-scan of 12 us without compression.
TEST(AcousticScene, CyclesOfTheDspModelCarryTheScenesEchoes) {
  AcousticScene acoustic;
  sim::DspCycleSynthesizer synthesizer(acoustic);
  sim::DspContextSetup setup;
  setup.ascan = true;
  setup.wide = true;
  setup.rectification = 2;
  setup.range = 1200;
  setup.gainTenthsDb = 200;
  for (uint16_t e = 0; e < 16; ++e) {
    setup.transmit.push_back({e, 0});
    setup.receive.push_back({e, 0});
  }
  synthesizer.SetContexts({setup});
  ASSERT_EQ(synthesizer.AScanBytesPerCycle(), 2400u);

  std::vector<uint8_t> ascan(2400), cscan(sim::kCScanRecordBytes);
  const int32_t encoders[2] = {0, 0};
  synthesizer.Synthesize(encoders, ascan.data(), cscan.data());
  size_t peak = 0;
  unsigned highest = 0;
  for (size_t i = 0; i < 1200; ++i) {
    unsigned value = ascan[2 * i] | ascan[2 * i + 1] << 8;
    if (value > highest) std::tie(highest, peak) = std::pair(value, i);
  }
  EXPECT_NEAR(static_cast<double>(peak) / 100, 2 * 25 / 5.92, 0.1);
  // On screen and unclipped.
  EXPECT_GT(highest, 65535u / 10);
  EXPECT_LT(highest, 65535u);
}

}  // namespace
