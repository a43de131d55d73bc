// What the parts of the ultrasound link share: the I/O-control codes, unit conversions and the
// throwing form of setup calls. Only the link's own sources include it.
#pragma once

#include <cmath>
#include <cstring>

#include "Hxtiff.h"
#include "Platform/Com/ComError.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"

namespace setuplinks {

// I/O-control codes of the module drivers that the link sends.
enum : DWORD {
  kIoVoltageUT = 0x80020845,
  kIoWriteReceiverModes = 0x80020849,
  kIoReadReceiverModes = 0x8002084A,
  kIoWriteAttenuation = 0x8002084B,
  kIoReadAttenuation = 0x8002084C,
  kIoSetPRF = 0x8002084D,
  kIoGetPRF = 0x8002084E,
  kIoReject = 0x80020858,
  kIoFilterUT = 0x8002085A,
  kIoApplyTCG = 0x8002085B,
  kIoModuleInformation = 0x8002085D,
  kIoSetGate = 0x80020860,
  kIoGetGate = 0x80020861,
  kIoAveraging = 0x80020862,
  kIoUTPulseWidth = 0x80020864,
  kIoRectification = 0x80020868,
  kIoContextType = 0x8002086A,
  kIoSetAScan = 0x8002086C,
  kIoGetAScan = 0x8002086D,
  kIoCompression = 0x8002086E,
  kIoGetCompression = 0x8002086F,
  kIoSetTCG = 0x80020870,
  kIoGetTCG = 0x80020871,
  kIoPulserReceiver = 0x80020878,
  kIoSmoothing = 0x8002087D,
  kIoGateStarts = 0x80020881,
  kIoGateRanges = 0x80020882,
  kIoAScanDelays = 0x80020883,
  kIoGains = 0x80020884,
  kIoGetScaleFactor = 0x80020887,
  kIoMaximumPRF = 0x80020900,
  kIoPRFOptimise = 0x80020904,
  kIoLinearTCG = 0x80020A03,
  kIoSumGain = 0x800A08A6,
  kIoInitContext = 0x800A08A8,
  kIoFocalLaw = 0x800A08A9,
  kIoFilterPA = 0x800A08AB,
  kIoPAPulseWidth = 0x800A08AC,
  kIoVoltagePA = 0x800A08AF,
  kIoContextQuantity = 0x800E0801,
};

constexpr double kDelayNotInUse = 65535.0;

// Raises a failed setup call as the COM error it is.
inline void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Halves away from zero.
inline double Nearest(double x) { return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5); }

template <typename T>
T Read(const void* bytes, size_t offset) {
  T value{};
  std::memcpy(&value, static_cast<const BYTE*>(bytes) + offset, sizeof value);
  return value;
}

template <typename T>
void Write(void* bytes, size_t offset, T value) {
  std::memcpy(static_cast<BYTE*>(bytes) + offset, &value, sizeof value);
}

}  // namespace setuplinks
