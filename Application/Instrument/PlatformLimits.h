// The platform limits the instrument container starts with, read from the settings of the
// board profile: what the platform's hardware offers and how the C-scan records are laid out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Application/Instrument/CInstrumentContainer.h"

namespace instrument {

inline constexpr const char* kAlarmOutputsKey = "instrument.alarm-outputs";
inline constexpr const char* kAnalogOutputsKey = "instrument.analog-outputs";
inline constexpr const char* kAScanPercentLimitKey = "instrument.ascan-percent-limit";
inline constexpr const char* kCScanPercentLimitKey = "instrument.cscan-percent-limit";
inline constexpr const char* kCScanGateDataSizeKey = "instrument.cscan-gate-data-size";
inline constexpr const char* kCScanGateQuantityKey = "instrument.cscan-gate-quantity";

// The number a profile setting holds; nothing when it is absent or not a number.
using ProfileNumber = std::function<std::optional<uint32_t>(const char* key)>;

// A setting that is missing stays 0, which the C-scan processor refuses for its record layout,
// so that a profile without them fails the start-up instead of running on guessed values.
inline CInstrumentContainer::SPlatformLimits PlatformLimitsFromProfile(const ProfileNumber& number) {
  auto read = [&](const char* key) { return number(key).value_or(0); };
  CInstrumentContainer::SPlatformLimits limits;
  limits.alarmOutputQuantity = read(kAlarmOutputsKey);
  limits.analogOutputQuantity = read(kAnalogOutputsKey);
  limits.aScanDataPercentLimit = read(kAScanPercentLimitKey);
  limits.cScanDataPercentLimit = read(kCScanPercentLimitKey);
  limits.cScanRawGateDataSize = read(kCScanGateDataSizeKey);
  limits.cScanRawGateQuantity = read(kCScanGateQuantityKey);
  return limits;
}

}  // namespace instrument
