// The records of a focal-law file: one law with its beam parameters and, element by element, the
// transmit and receive settings of its aperture.
#pragma once

#include <cstdint>

#include "Platform/Mfc/Array.h"

struct SLawFileElementInformation {
  uint16_t receiverElement = 0;    // 0-based probe element
  int32_t receiverDelay = 0;       // ns; 65535: the element does not receive
  int32_t receiverGain = 0;        // dB
  bool receiverUsed = false;
  int32_t receiverMode = 0;        // 0 pitch-catch, 1 pulse-echo
  uint16_t transmitterElement = 0; // 0-based probe element
  int32_t transmitterDelay = 0;    // ns; 65535: the element does not transmit
  int32_t pulseWidth = 50;         // ns
  bool transmitterUsed = false;
  uint8_t voltage = 50;            // V
};

struct SLawFileLawInformation {
  int32_t wedgeDelay = 0;          // ns
  int32_t focalDistance = 0;       // um
  uint32_t refractedAngle = 0;     // tenths of a degree, 0..900
  uint32_t skewAngle = 0;          // tenths of a degree, 0..3599
  int32_t secondaryOffset = 0;     // um
  int32_t primaryOffset = 0;       // um
  int32_t gain = 0;                // dB
  int32_t velocity = 0;            // m/s
  int32_t lawParameter2 = 1000;    // carried through unchanged
  int32_t lawParameter3 = 1;       // carried through unchanged
  int32_t firstTransmitterElement = 1;  // 1-based
  int32_t firstReceiverElement = 1;     // 1-based
  CArray<SLawFileElementInformation> elements;

  SLawFileLawInformation() = default;
  SLawFileLawInformation(const SLawFileLawInformation& other) { *this = other; }
  SLawFileLawInformation& operator=(const SLawFileLawInformation& other);
};

using CLawArray = CArray<SLawFileLawInformation>;

// Status codes of the reader and the writer: failures carry the top bit.
namespace lawfile {
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kException = 0x80000001;
inline constexpr uint32_t kCannotOpen = 0x80000002;
inline constexpr uint32_t kBadVersion = 0x80000003;
inline constexpr uint32_t kBadReceiverMode = 0x80000004;
inline constexpr uint32_t kBadRefractedAngle = 0x80000006;
inline constexpr uint32_t kBadSkewAngle = 0x80000007;
inline constexpr uint32_t kBadFirstElement = 0x80000008;
inline constexpr uint32_t kBadElement = 0x80000009;
inline constexpr uint32_t kTransmitterAboveReceiver = 0x8000000A;
inline constexpr uint32_t kBadField = 0x8000000B;

// What the largest module can hold: a file that asks for more is refused before anything is
// allocated.
inline constexpr uint32_t kMaximumLaws = 256;
inline constexpr uint32_t kMaximumElements = 128;

inline constexpr uint32_t kMaximumRefractedAngle = 900;
inline constexpr uint32_t kMaximumSkewAngle = 3599;
inline constexpr int32_t kUnusedDelay = 65535;
inline constexpr double kVersion = 5.0;

inline bool Failed(uint32_t status) { return (status & 0x80000000u) != 0; }
}  // namespace lawfile
