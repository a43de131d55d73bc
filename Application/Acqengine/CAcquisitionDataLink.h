// What the engine needs of the data zone and data sequence its data processor owns: where new
// data was written and which cells arrived in which order. The data processors implement it; a
// test gives its own.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CAcquisitionDataLink {
 public:
  virtual ~CAcquisitionDataLink() = default;
  virtual void SetNewDataPosition(const POINT& cell, bool publish) = 0;
  // True when the sequence overflowed (the reader fell behind).
  virtual bool AddData(unsigned long cellNumber) = 0;
  virtual void ResetDataPositions() = 0;
  virtual POINT GetPatchLastPointInBuffer() = 0;
  virtual void SetWrapAroundValidationState(bool scan, bool index) = 0;
};
