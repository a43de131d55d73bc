/*
 * Plain functions over the caller's arrays: they keep no state, allocate nothing and take no lock.
 * Gate settings are resolved by index, one reference at a time. Synchronisation offsets are signed
 * byte counts, one per context and cycle, and their sign picks the direction in which a stored
 * A-scan is moved on reading.
 */
#include "Application/Acqengine/UTDataAccess.h"

#include <cstring>

namespace acq {

namespace {
bool IsGate(int value) { return value >= 0 && value <= 2; }
}  // namespace

SReferenceSource ConvertGateSynchronisation(const GateSetting gates[3], int gate) {
  // A gate number outside 0..2 counts as on the pulse, so the array is not indexed with it.
  const int synchronisation = IsGate(gate) ? gates[gate].synchronisation : kGatePulse;
  if (!IsGate(synchronisation)) return {0, 3, 2};
  const bool edge = gates[synchronisation].measurementMode == kGateMeasurementEdge;
  return {1, static_cast<std::uint32_t>(synchronisation), edge ? 1u : 0u};
}

bool IsGateChainSynchronised(const GateSetting gates[3], int gate) {
  if (!IsGate(gate)) return false;
  int current = gate;
  // With synchronisations {-1, 0, 1}, gate 2 goes to 1, then 0, and meets the pulse on the third
  // pass.
  for (int step = 0; step < 3; ++step) {
    const int reference = gates[current].synchronisation;
    if (reference == kGatePulse) return true;
    if (!IsGate(reference)) return false;
    current = reference;
  }
  // Three gates can chain at most three steps to the pulse; more means a loop.
  return false;
}

void CopyShiftedAScan(const BYTE* stored, unsigned long size, short offset, BYTE* out) {
  const unsigned long shift = static_cast<unsigned long>(offset < 0 ? -offset : offset);
  // Also keeps the unsigned size - shift below from wrapping.
  if (shift >= size) {
    std::memset(out, 0, size);
    return;
  }
  if (offset < 0) {
    std::memcpy(out, stored + shift, size - shift);
    std::memset(out + size - shift, 0, shift);
  } else {
    std::memset(out, 0, shift);
    std::memcpy(out + shift, stored, size - shift);
  }
}

short AddSynchronisationDelta(short offset, short delta, unsigned long size) {
  // The limit must fit a short, so larger A-scans stop at 32767. With size 100, 90 plus 20 gives
  // 100, which reads back as all zeros.
  const long limit = size > 0x7FFF ? 0x7FFF : static_cast<long>(size);
  long value = static_cast<long>(offset) + delta;
  if (value > limit) value = limit;
  if (value < -limit) value = -limit;
  return static_cast<short>(value);
}

void ResetSynchronisationZone(short* offsets, unsigned long contexts, unsigned long context, unsigned long first,
                              unsigned long last, unsigned long cycles) {
  if (!offsets || context >= contexts || cycles == 0) return;
  auto clear = [&](unsigned long from, unsigned long to) {
    for (unsigned long cycle = from; cycle <= to && cycle < cycles; ++cycle) offsets[cycle * contexts + context] = 0;
  };
  if (first <= last) {
    clear(first, last);
  } else {
    // With 10 cycles, first 8 and last 1 clear 8, 9, 0 and 1.
    clear(first, cycles - 1);
    clear(0, last);
  }
}

bool IsStoredCell(unsigned long context, unsigned long column, unsigned long row, unsigned long contexts,
                  unsigned long columns, unsigned long rows) {
  return context < contexts && column < columns && row < rows;
}

}  // namespace acq
