// Probe characterisation files from outside: any bytes, and what the reader accepts reads back
// through every accessor.
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/CUTProbeCharacterisation2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CUTProbeCharacterisation2 record;
  if (record.ReadBytes(data, size) != 1) return 0;
  volatile double sum = record.GetReferenceGain() + record.GetMaxFrequency() + record.GetMinus6dbBandwidthPercent() +
                        record.GetMinus20dbBandwidthHz() + record.GetAmplitudePeakGateA() + record.GetYear() +
                        record.GetMinute();
  (void)sum;
  if (record.GetBlockName().GetLength() > 40 || record.GetProcedureName().GetLength() > 40) __builtin_trap();
  return 0;
}
