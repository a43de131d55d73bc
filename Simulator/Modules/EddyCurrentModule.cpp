#include "Simulator/Modules/EddyCurrentModule.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace sim {
namespace {

// DSP units of an unbalance ratio of 1.
constexpr double kUnbalanceScale = 20000;

}  // namespace

EddyCurrentSettings EddyCurrentModule::Settings() const {
  std::lock_guard lock(m_lock);
  return m_settings;
}

void EddyCurrentModule::Apply(EddyCurrentSettings settings) {
  std::lock_guard lock(m_lock);
  settings.generation = m_settings.generation + 1;
  m_settings = std::move(settings);
}

// Small and spread over the slots, well below the 0.9 that a balance counts as a fault.
double EddyCurrentModule::UnbalanceRatio(unsigned slot) { return (5 + slot % 16) / 100.0; }

double EddyCurrentModule::UnbalancePhase(unsigned slot) {
  return (slot * 37 % 360) * std::numbers::pi / 180;
}

EddyCurrentPair EddyCurrentModule::Offset(unsigned slot, bool balanced) {
  if (balanced) {
    return {static_cast<int16_t>(3 * static_cast<int>(slot % 11) - 15),
            static_cast<int16_t>(2 * static_cast<int>(slot % 7) - 6)};
  }
  double magnitude = kUnbalanceScale * UnbalanceRatio(slot);
  return {static_cast<int16_t>(std::lround(magnitude * std::cos(UnbalancePhase(slot)))),
          static_cast<int16_t>(std::lround(magnitude * std::sin(UnbalancePhase(slot))))};
}

EddyCurrentPair EddyCurrentModule::Noise(unsigned slot) {
  return {static_cast<int16_t>(4 + slot % 3), static_cast<int16_t>(3 + slot % 2)};
}

}  // namespace sim
