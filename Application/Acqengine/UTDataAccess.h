// Reading stored ultrasound data: A-scans shifted by their synchronisation offset, the offsets
// themselves, and the gate references handed to the C-scan processor.
#pragma once

#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

namespace acq {

// How a C-scan processor finds a gate's time origin.
struct SReferenceSource {
  std::uint32_t synchronisedOnGate;     // 0 pulse, 1 another gate
  std::uint32_t referenceGate;          // 0 I, 1 A, 2 B, 3 none
  std::uint32_t referenceMeasurement;   // 1 edge, 0 other, 2 none
};
static_assert(sizeof(SReferenceSource) == 12);

constexpr int kGatePulse = -1;
constexpr int kGateMeasurementEdge = 1;

// One gate of a context as the setup gives it: what it is synchronised on (-1 the pulse, else
// the gate 0..2) and how it measures.
struct GateSetting {
  int synchronisation;
  int measurementMode;
};

// The reference of gate `gate` of a context whose three gates are `gates`.
SReferenceSource ConvertGateSynchronisation(const GateSetting gates[3], int gate);
// Whether the chain from `gate` to the pulse is complete: at most 3 steps, a reference outside
// the three gates or a loop is not synchronised.
bool IsGateChainSynchronised(const GateSetting gates[3], int gate);

// Copies the `size` bytes of a stored A-scan shifted by `offset` bytes: a negative offset moves
// the echo earlier (zeros behind), a positive one later (zeros in front).
void CopyShiftedAScan(const BYTE* stored, unsigned long size, short offset, BYTE* out);
// The offset plus delta, held within minus and plus the A-scan size.
short AddSynchronisationDelta(short offset, short delta, unsigned long size);
// Sets the offsets of `context` to 0 for the cycles from `first` to `last`, wrapping through the
// end of the patch when first lies after last. Cycles beyond the patch are ignored.
void ResetSynchronisationZone(short* offsets, unsigned long contexts, unsigned long context, unsigned long first,
                              unsigned long last, unsigned long cycles);
// Whether a reader's context, column and row address stored data.
bool IsStoredCell(unsigned long context, unsigned long column, unsigned long row, unsigned long contexts,
                  unsigned long columns, unsigned long rows);

}  // namespace acq
