/*
 * Separates an optional request header from the record behind it, handing back the whole input for
 * sub-unit 0 when a check fails.
 */
#include "System/Drivers/Moduledriver/AcqRequest.h"

#include "System/Drivers/Moduledriver/AcqProtocol.h"

namespace acqdriver {

namespace {

DWORD Read32(const BYTE* data) {
  DWORD value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace

DWORD RequestHeaderChecksum(const BYTE* header, DWORD size) {
  DWORD sum = 0;
  // Adding 4 to i, not subtracting it from size, keeps sizes below 4 from wrapping.
  for (DWORD i = 0; i + 4 < size; ++i) sum += header[i];
  return sum & 0xFF;
}

RequestInput SplitRequestHeader(const BYTE* in, DWORD inSize) {
  RequestInput whole{in, inSize, 0};
  if (!in || inSize < kAcqHeaderSize) return whole;
  if (Read32(in + 4) != kAcqHeaderMagic) return whole;
  DWORD size = Read32(in);
  if (size < kAcqHeaderSize || size > inSize) return whole;
  if (Read32(in + 16) != RequestHeaderChecksum(in, size)) return whole;
  WORD subUnit;
  std::memcpy(&subUnit, in + 12, sizeof subUnit);
  // A 24-byte header in 30 bytes of input leaves 6.
  return {in + size, inSize - size, subUnit};
}

}  // namespace acqdriver
