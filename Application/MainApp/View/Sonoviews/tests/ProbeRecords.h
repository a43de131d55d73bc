// Probe identification records for the tests: a key of the tests' own, a phased-array probe's
// record (and one with its wedge built in), and the memory image and hex text the board's
// 1-Wire controls take.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/ProbeIdentification.h"

namespace probeidtest {

// A key of the tests' own; the image's is drawn when it is built.
inline constexpr uint32_t kKey[4] = {0x0BADC0DE, 0x13572468, 0xCAFEF00D, 0x2468ACE0};
inline constexpr char kKeyLine[] = "# probe records\nkey = 0BADC0DE 13572468 cafef00d 2468ACE0\n";

inline stUTProbeID Record() {
  stUTProbeID r;
  std::memset(&r, 0, sizeof r);
  r.wRecordVersion = 3;
  r.wProbeType = 3;
  std::memcpy(r.szModel, "5L64-A12", 8);
  std::memcpy(r.szSerialNumber, "PX-0042", 7);
  r.byElementQty = 64;
  r.byReserved31 = 1;
  r.wElementPitch = 600;
  r.wFrequency = 5000;
  r.wYear = 2024;
  r.byMonth = 5;
  r.byDay = 17;
  r.dwReferencePoint = 1500;
  return r;
}

inline stUTProbeID WithWedge() {
  stUTProbeID r = Record();
  r.wWedgeIncidentAngle = 3610;  // 36.10 degrees
  std::memcpy(r.szWedgeModel, "SA12-N55S", 9);
  r.lWedgePrimaryOffset = -12500;
  r.dwWedgeSecondaryOffset = 7000;
  r.dwWedgeHeightOffset = 5200;
  r.wWedgeOrientation = 1;
  r.wWedgeVelocity = 2330;
  return r;
}

inline std::string Hex(const uint8_t* bytes, size_t size) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

inline std::vector<uint8_t> Memory(const stUTProbeID& record, const uint32_t* key = kKey) {
  std::vector<uint8_t> memory(kProbeIdMemoryBytes);
  EncodeProbeID(record, key, memory.data());
  return memory;
}

}  // namespace probeidtest
