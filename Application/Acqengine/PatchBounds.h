// The scan and index bounds and steps of a setup's patch, as both acquisition engines read them.
#pragma once

#include "Hxtiff.h"

namespace acq {

template <class Bounds>
void ReadPatchBounds(IPatch* patch, Bounds& bounds) {
  bounds.scanStart = patch->GetScanStartValue();
  bounds.scanEnd = patch->GetScanEndValue();
  bounds.scanIncrement = patch->GetScanIncrementValue();
  bounds.indexStart = patch->GetIndexStartValue();
  bounds.indexEnd = patch->GetIndexEndValue();
  bounds.indexIncrement = patch->GetIndexIncrementValue();
}

}  // namespace acq
