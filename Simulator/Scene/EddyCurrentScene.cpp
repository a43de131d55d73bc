/*
 * Builds each probe signal as a sum of three separate terms and converts the settings to and from
 * one line of text. Signal adds LiftOff, Defect and two noise draws, and Defect takes its rotation
 * from DefectPhase. These methods are const and keep nothing between calls, so cycles can be asked
 * for in any order. Parse fills a copy and takes it over at the end, while Text writes the same
 * setting names that Parse accepts.
 */
#include "Simulator/Scene/EddyCurrentScene.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace sim {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
// At this frequency the square-root factor in DefectPhase is 1, so depthTurn applies unscaled.
constexpr double kReferenceFrequency = 100000;

// A well-mixed 32-bit value of the seed, the cycle and the channel.
uint32_t Hash(uint32_t seed, uint64_t cycle, unsigned channel) {
  // The channel sits in the low 8 bits, the cycle from bit 8 and the seed from bit 40. They stay
  // apart while the channel value is below 256 and the cycle below 2^32.
  uint64_t z = (static_cast<uint64_t>(seed) << 40) ^ (cycle << 8) ^ channel;
  // The increment and the two rounds below are those of SplitMix64; they rely on unsigned
  // arithmetic wrapping at 64 bits.
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

// Evenly between -1 and 1.
double Uniform(uint32_t bits) { return bits / 2147483647.5 - 1; }

// The whole text has to be consumed, so "12mm" and an empty text fail. from_chars accepts "inf"
// and "nan", hence the finite check.
bool Number(std::string_view text, double* value) {
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return status == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

}  // namespace

EddyCurrentPoint EddyCurrentScene::LiftOff(uint64_t cycle) const {
  // A zero period switches the movement off and keeps the modulo below from dividing by zero.
  if (liftoffPeriod == 0) return {};
  // The remainder is taken in integers, so the fraction stays precise at large cycle counts. Cycle
  // 100 of 400 gives 0.25, where the sine is 1 and the swing is the full amplitude.
  double turn = static_cast<double>(cycle % liftoffPeriod) / liftoffPeriod;
  double along = liftoff * std::sin(2 * std::numbers::pi * turn);
  return {along * std::cos(liftoffPhase * kDegree), along * std::sin(liftoffPhase * kDegree)};
}

// With the defaults this is 40 + 120 * 0.2 = 64 degrees at 100 kHz, and 88 degrees at 400 kHz,
// where the root is 2.
double EddyCurrentScene::DefectPhase(uint32_t frequency) const {
  double f = frequency ? frequency : kReferenceFrequency;
  // Deeper flaws answer later in the eddy currents' skin: the lag grows with depth and with the
  // square root of the frequency.
  return defectPhase + depthTurn * depth * std::sqrt(f / kReferenceFrequency);
}

EddyCurrentPoint EddyCurrentScene::Defect(uint64_t cycle, unsigned channel, uint32_t frequency) const {
  if (defectEvery == 0 || defectLength == 0) return {};
  // Widened before the multiplication so that the product cannot wrap at 32 bits.
  uint64_t start = static_cast<uint64_t>(channel) * elementDelay;
  // Without this test the unsigned subtraction below would wrap and could show a defect before the
  // first passage.
  if (cycle < start) return {};
  // With the defaults channel 2 starts at cycle 8, so it sees the defect in cycles 8 to 67, then
  // 508 to 567.
  uint64_t into = (cycle - start) % defectEvery;
  if (into >= defectLength) return {};
  // The half samples the middle of each cycle: a length of 60 runs from 3 to 357 degrees, even
  // about the centre.
  double theta = 2 * std::numbers::pi * (into + 0.5) / defectLength;
  double amplitude = defect * (1 - 0.5 * depth);
  // The figure-eight: a long lobe each way along the main axis, a narrow width across it.
  double along = amplitude * std::sin(theta);
  double across = 0.3 * amplitude * std::sin(2 * theta);
  double phase = DefectPhase(frequency) * kDegree;
  // A plain rotation by the phase, which lays the long lobes along the main axis.
  return {along * std::cos(phase) - across * std::sin(phase), along * std::sin(phase) + across * std::cos(phase)};
}

EddyCurrentPoint EddyCurrentScene::Signal(uint64_t cycle, unsigned channel, uint32_t frequency) const {
  EddyCurrentPoint lift = LiftOff(cycle);
  EddyCurrentPoint flaw = Defect(cycle, channel, frequency);
  // Each channel uses two hash inputs, 6 and 7 for channel 3, so x and y get separate noise. The
  // frequency is not among them: two frequencies on one channel and cycle share their noise.
  double nx = noise * Uniform(Hash(seed, cycle, 2 * channel));
  double ny = noise * Uniform(Hash(seed, cycle, 2 * channel + 1));
  return {lift.x + flaw.x + nx, lift.y + flaw.y + ny};
}

bool EddyCurrentScene::Parse(std::string_view line, std::string* error) {
  // The tables below point into this copy, so a bad item late in the line discards the good ones
  // before it.
  EddyCurrentScene next = *this;
  auto fail = [&](const std::string& why) {
    if (error) *error = "ec.scene: " + why;
    return false;
  };
  struct Real {
    const char* name;
    double* field;
    double low, high;
  };
  struct Count {
    const char* name;
    uint32_t* field;
  };
  const Real reals[] = {{"liftoff", &next.liftoff, 0, 30000},      {"liftoff_phase", &next.liftoffPhase, -360, 360},
                        {"defect", &next.defect, 0, 30000},        {"depth", &next.depth, 0, 1},
                        {"defect_phase", &next.defectPhase, -360, 360}, {"depth_turn", &next.depthTurn, -360, 360},
                        {"noise", &next.noise, 0, 30000},          {"rate", &next.rate, 0, 100000}};
  const Count counts[] = {{"liftoff_period", &next.liftoffPeriod}, {"defect_every", &next.defectEvery},
                          {"defect_length", &next.defectLength},   {"element_delay", &next.elementDelay},
                          {"seed", &next.seed}};
  size_t at = 0;
  // Only a space separates items. A repeated name takes its last value, and an empty line succeeds
  // without a change.
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    std::string_view item = line.substr(at, end - at);
    at = end + 1;
    if (item.empty()) continue;
    size_t equals = item.find('=');
    if (equals == std::string_view::npos) return fail("'" + std::string(item) + "' is not name=value");
    std::string name(item.substr(0, equals)), text(item.substr(equals + 1));
    double value = 0;
    bool number = Number(text, &value);
    const Real* real = nullptr;
    for (const Real& r : reals)
      if (name == r.name) real = &r;
    const Count* count = nullptr;
    for (const Count& c : counts)
      if (name == c.name) count = &c;
    if (real) {
      // A failed conversion can leave value at 0, which many ranges allow, so `number` has to be
      // tested as well.
      if (!number || value < real->low || value > real->high) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", real->low, real->high);
        return fail(name + " takes a number from " + range + ", not '" + text + "'");
      }
      *real->field = value;
    } else if (count) {
      // A double holds every 32-bit whole number exactly, so the cast loses nothing. Forms such as
      // "4e2" pass as 400.
      if (!number || value < 0 || value > 0xFFFFFFFFu || value != std::floor(value))
        return fail(name + " takes a whole number from 0 to 4294967295, not '" + text + "'");
      *count->field = static_cast<uint32_t>(value);
    } else {
      std::string names;
      for (const Real& r : reals) names += std::string(names.empty() ? "" : ", ") + r.name;
      for (const Count& c : counts) names += std::string(", ") + c.name;
      return fail("no setting named '" + name + "' (the settings: " + names + ")");
    }
  }
  *this = next;
  return true;
}

// %g keeps six significant digits, so a value of 1234.5678 is written as 1234.57.
std::string EddyCurrentScene::Text() const {
  char text[400];
  std::snprintf(text, sizeof text,
                "liftoff=%g liftoff_phase=%g liftoff_period=%u defect=%g depth=%g defect_phase=%g depth_turn=%g "
                "defect_every=%u defect_length=%u element_delay=%u noise=%g seed=%u rate=%g",
                liftoff, liftoffPhase, liftoffPeriod, defect, depth, defectPhase, depthTurn, defectEvery, defectLength,
                elementDelay, noise, seed, rate);
  return text;
}

}  // namespace sim
