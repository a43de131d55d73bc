// What the simulated eddy-current probe sees, as impedance-plane points (DSP units) per cycle,
// channel and generator frequency: lift-off as a back-and-forth movement along a line at a fixed
// phase, a defect that passes under each element in turn as a figure-eight whose phase turns
// with its depth (and with the frequency), and noise drawn from a fixed seed. Everything is a
// function of its arguments, so the same cycle gives the same point every time.
//
// Set as one line of `name=value` settings (control "ec.scene"): liftoff (amplitude), liftoff_phase
// (degrees), liftoff_period (cycles), defect (amplitude), depth (0 surface to 1 the far side),
// defect_phase (degrees at the surface), depth_turn (degrees at depth 1 and 100 kHz), defect_every
// and defect_length (cycles), element_delay (cycles between neighbouring channels), noise
// (amplitude), seed, rate (cycles a second while the pace is on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

struct EddyCurrentPoint {
  double x = 0;
  double y = 0;
};

struct EddyCurrentScene {
  double liftoff = 3000;
  double liftoffPhase = 10;
  uint32_t liftoffPeriod = 400;
  double defect = 6000;
  double depth = 0.2;
  double defectPhase = 40;
  double depthTurn = 120;
  uint32_t defectEvery = 500;
  uint32_t defectLength = 60;
  uint32_t elementDelay = 4;
  double noise = 20;
  uint32_t seed = 1;
  double rate = 500;

  // Lift-off, defect and noise of a cycle on a channel at a generator frequency (Hz).
  EddyCurrentPoint Signal(uint64_t cycle, unsigned channel, uint32_t frequency) const;
  EddyCurrentPoint LiftOff(uint64_t cycle) const;
  // The defect's figure-eight: nothing outside its passage under the channel.
  EddyCurrentPoint Defect(uint64_t cycle, unsigned channel, uint32_t frequency) const;
  // The phase of the defect's main axis in degrees.
  double DefectPhase(uint32_t frequency) const;

  // Takes the settings of a line over the current ones; false with a message, and nothing
  // changed, for an unknown name or a bad value.
  bool Parse(std::string_view line, std::string* error);
  std::string Text() const;
};

}  // namespace sim
