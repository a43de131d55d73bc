// The engine's stored A-scans as the software C-scan reads them: through the ultrasound engine's
// own reader, so that the stored-cell layout and the synchronisation offsets have one owner.
#pragma once

#include <vector>

#include "Application/Cscanbuilder/GateRebuild.h"

class CUTAcquisition;

class CStoredAScanReader : public cscanbuilder::StoredAScans {
 public:
  static constexpr unsigned long kNoContext = 0xFFFFFFFF;

  explicit CStoredAScanReader(CUTAcquisition& engine) : m_engine(engine) {}

  unsigned long GetColumnQty() const override;
  unsigned long GetRowQty() const override;
  // kNoContext for a group or context the engine's setup does not hold.
  unsigned long TransformToHardwareContextIndex(unsigned long group, unsigned long context) const override;
  // One byte a point: a 16-bit sample gives its high byte, the 8-bit sample of the same height.
  // At most the A-scan's points are copied; the rest of `buffer` is zeroed.
  bool GetAScanData(unsigned long context, unsigned long column, unsigned long row, BYTE* buffer,
                    unsigned long size) override;

 private:
  CUTAcquisition& m_engine;
  std::vector<BYTE> m_stored;  // one shifted A-scan as the engine gives it
};
