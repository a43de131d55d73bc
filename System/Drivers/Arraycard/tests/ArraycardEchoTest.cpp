// The phased-array driver, the module's registers and the simulated DSP's cycle agree: a setup
// made through the driver's I/O controls gives echoes where the physics puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/DspCycleSynthesizer.h"
#include "Simulator/Scene/AcousticScene.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"

namespace {

using namespace arraycard_test;
using Kind = sim::SceneDescription::ReflectorKind;

constexpr double kPi = std::numbers::pi;

Record Range(WORD first, WORD last) { return Record().Set<WORD>(0, first).Set<WORD>(2, last); }

class ArraycardEcho : public ::testing::Test {
 protected:
  // Context 0: A-scan of `rangeNs` from the pulse, one 16-bit bipolar point per 10 ns.
  void AScan(DWORD rangeNs, WORD gainTenthsDb) {
    ASSERT_EQ(pa.Call(0x80020885, Range(0, 0).Set<DWORD>(4, 1).Size(28)).Status(), 0u);
    Record ascan = Range(0, 0)
                       .Set<BYTE>(4, 1)
                       .Set<INT32>(8, 0)
                       .Set<DWORD>(12, rangeNs)
                       .Set<BYTE>(16, 1)
                       .Set<BYTE>(17, 1)
                       .Set<DWORD>(20, rangeNs / 10)
                       .Size(28);
    ASSERT_EQ(pa.Call(0x8002086C, ascan).Status(), 0u);
    ASSERT_EQ(pa.Call(0x80020872, Range(0, 0).Set<WORD>(4, gainTenthsDb)).Status(), 0u);
  }

  // One cycle of what the module's registers hold now, over `scene`; the A-scan as amplitudes
  // (1 = full screen) at their times from the pulse (us).
  struct Trace {
    std::vector<double> timeUs, amplitude;
  };
  Trace Cycle(const sim::SceneDescription& scene, sim::DspContextSetup* read = nullptr) {
    sim::PhasedArrayModule& module = sim.Module();
    auto setups = sim::ReadContextSetups([&](uint32_t offset) { return module.RegisterWord(offset); },
                                         module.GainTables());
    Trace trace;
    if (setups.size() != 1 || !setups[0].ascan || !setups[0].wide || setups[0].Rectified()) {
      ADD_FAILURE() << "the driver's setup is not one 16-bit bipolar A-scan";
      return trace;
    }
    if (read) *read = setups[0];
    sim::AcousticScene acoustic(scene);
    sim::DspCycleSynthesizer synthesizer(acoustic);
    synthesizer.SetContexts(setups);
    std::vector<uint8_t> ascan(synthesizer.AScanBytesPerCycle()), cscan(synthesizer.CScanBytesPerCycle());
    const int32_t encoders[2] = {};
    synthesizer.Synthesize(encoders, ascan.data(), cscan.data());
    const sim::DspContextSetup& s = setups[0];
    double step = static_cast<double>(s.range) / s.Points();
    for (uint32_t p = 0; p < s.Points(); ++p) {
      int16_t v = static_cast<int16_t>(ascan[2 * p] | ascan[2 * p + 1] << 8);
      trace.timeUs.push_back((s.start + p * step) / 100);
      trace.amplitude.push_back(v / 32767.0);
    }
    return trace;
  }

  struct Peak {
    double timeUs = 0, amplitude = 0;
  };
  // The largest excursion between two times: the echo's peak.
  static Peak PeakBetween(const Trace& trace, double fromUs, double toUs) {
    Peak peak;
    for (size_t i = 0; i < trace.timeUs.size(); ++i) {
      if (trace.timeUs[i] < fromUs || trace.timeUs[i] > toUs) continue;
      if (std::abs(trace.amplitude[i]) > peak.amplitude) peak = {trace.timeUs[i], std::abs(trace.amplitude[i])};
    }
    return peak;
  }

  SimulatedBoard sim;
  OpenedBoard pa;
};

// A 45-degree shear law through a 36-degree wedge, its delays sent to the driver in 0.1 ns:
// the hole's echo comes back when the refracted ray says, and only with the law as sent.
TEST_F(ArraycardEcho, ASteeredLawThroughAWedgeFindsTheHoleOnItsRefractedRay) {
  const double cw = 2.33, cs = 3.23, height = 5, pitch = 0.6, wedgeAngle = 36;
  const double refracted = 45 * kPi / 180, tilt = wedgeAngle * kPi / 180;
  const double incidence = std::asin(cw / cs * std::sin(refracted));
  sim::SceneDescription scene = sim::SceneDescription::Default();
  scene.thickness = 50;
  scene.wave = sim::SceneDescription::Wave::Shear;
  scene.wedge = true;
  scene.wedgeAngle = wedgeAngle;
  scene.wedgeVelocity = cw;
  scene.wedgeHeight = height;
  scene.elements = 16;
  scene.pitch = pitch;
  const double along = 7.5 * pitch;
  const double centreHeight = height + along * std::sin(tilt);
  const double exitX = along * std::cos(tilt) + centreHeight * std::tan(incidence);
  const double depth = 20, radius = 0.75;
  scene.reflectors = {{Kind::SideDrilledHole, exitX + depth * std::tan(refracted), depth, 2 * radius}};

  // Plane-wave delays in tenths of a nanosecond, on the module's 2.5 ns grid, the earliest 0.
  TAcqFocalLaw law{};
  for (unsigned i = 0; i < kAcqFocalLawEntries; ++i) law.transmit[i].state = law.receive[i].state = 2;
  std::vector<double> ns;
  for (unsigned i = 0; i < 16; ++i) ns.push_back(i * pitch * std::sin(incidence - tilt) / cw * 1000);
  const double lowest = *std::min_element(ns.begin(), ns.end());
  double centreDelayNs = 0;
  for (unsigned i = 0; i < 16; ++i) {
    DWORD tenths = static_cast<DWORD>(std::lround((ns[i] - lowest) / 2.5)) * 25;
    centreDelayNs += tenths / 10.0 / 16;
    law.transmit[i] = {static_cast<WORD>(i), 0, tenths, 1000, 1, 0};
    law.receive[i] = {static_cast<WORD>(i), 0, tenths, 200, 1, 0};
  }
  ASSERT_EQ(pa.Call(0x800A08A9, OpenedBoard::Of(law)).Status(), 0u);
  AScan(40000, 200);
  sim::DspContextSetup setup;
  Trace trace = Cycle(scene, &setup);
  ASSERT_EQ(setup.transmit.size(), 16u);
  ASSERT_EQ(setup.receive.size(), 16u);
  EXPECT_EQ(setup.transmit[15].delayTenthsNs, law.transmit[15].delay);

  const double expected =
      2 * (centreHeight / std::cos(incidence) / cw + (depth / std::cos(refracted) - radius) / cs) +
      2 * centreDelayNs / 1000;
  Peak hole = PeakBetween(trace, expected - 2, expected + 2);
  EXPECT_NEAR(hole.timeUs, expected, 0.1);
  EXPECT_GT(hole.amplitude, 0.01);
  EXPECT_LT(hole.amplitude, 1.0) << "on screen, unclipped";

  // The same law steered the other way loses the hole.
  for (unsigned i = 0; i < 16; ++i) {
    std::swap(law.transmit[i].delay, law.transmit[15 - i].delay);
    if (i < 8) std::swap(law.receive[i].delay, law.receive[15 - i].delay);
  }
  ASSERT_EQ(pa.Call(0x800A08A9, OpenedBoard::Of(law)).Status(), 0u);
  Peak mirrored = PeakBetween(Cycle(scene), expected - 2, expected + 2);
  EXPECT_LT(mirrored.amplitude, hole.amplitude / 2);
}

// Two equal holes at 10 and 20 mm under one contact element: a TCG curve sent to the driver
// that rises by their difference between them brings them within 1 dB, through the gain tables
// the driver writes and the cycle that reads them.
TEST_F(ArraycardEcho, TimeCorrectedGainFlattensTwoEqualHoles) {
  const double c = 5.92, radius = 0.75;
  sim::SceneDescription scene = sim::SceneDescription::Default();
  scene.thickness = 60;
  scene.attenuation = 0.05;
  scene.elements = 1;
  scene.reflectors = {{Kind::SideDrilledHole, 0, 10, 2 * radius}, {Kind::SideDrilledHole, 0, 20, 2 * radius}};
  const double near = 2 * (10 - radius) / c, far = 2 * (20 - radius) / c;
  AScan(10000, 400);

  Trace plain = Cycle(scene);
  Peak nearPlain = PeakBetween(plain, near - 0.5, near + 0.5), farPlain = PeakBetween(plain, far - 0.5, far + 0.5);
  ASSERT_GT(nearPlain.amplitude, 0.02);
  ASSERT_LT(nearPlain.amplitude, 0.9);
  const double differenceDb = 20 * std::log10(nearPlain.amplitude / farPlain.amplitude);
  ASSERT_GT(differenceDb, 3) << "spread and attenuation weaken the far hole";

  // A curve from the near hole's echo to the far one's, in ns and tenths of a dB.
  TAcqTCG curve{};
  curve.first = curve.last = 0;
  curve.enable = 1;
  curve.pointCount = 2;
  curve.points[0] = {static_cast<DWORD>(nearPlain.timeUs * 1000), 0, 0};
  curve.points[1] = {static_cast<DWORD>(farPlain.timeUs * 1000), static_cast<WORD>(std::lround(differenceDb * 10)), 0};
  ASSERT_EQ(pa.Call(0x80020870, OpenedBoard::Of(curve)).Status(), 0u);
  ASSERT_EQ(pa.Call(0x8002085B).Status(), 0u);

  sim::DspContextSetup setup;
  Trace corrected = Cycle(scene, &setup);
  ASSERT_FALSE(setup.tcgTable.empty()) << "the curve reached the module";
  Peak nearTcg = PeakBetween(corrected, near - 0.5, near + 0.5), farTcg = PeakBetween(corrected, far - 0.5, far + 0.5);
  EXPECT_NEAR(20 * std::log10(nearTcg.amplitude / farTcg.amplitude), 0, 1);
  EXPECT_NEAR(20 * std::log10(nearTcg.amplitude / nearPlain.amplitude), 0, 1) << "the near hole keeps its level";

  // Pushed again and again, the setup reads the same and the module's tables stay bounded.
  for (int pass = 0; pass < 300; ++pass) ASSERT_EQ(pa.Call(kAcqIoApplyTcgCurves).Status(), 0u);
  sim::DspContextSetup again;
  Cycle(scene, &again);
  EXPECT_EQ(again.tcgTable, setup.tcgTable);
  EXPECT_LE(sim.Module().GainTables().size(), sim::PhasedArrayModule::kGainTablesKept);
}

}  // namespace
