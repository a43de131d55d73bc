// The engine's stored A-scans as the software C-scan reads them. The engine keeps every cell of
// the patch in primary storage, cell after cell in row-major order; within a cell each hardware
// context has its A-scan at a fixed offset. The layout is the one the engine was prepared with.
#pragma once

#include <vector>

#include "Application/Cscanbuilder/GateRebuild.h"

class CAcquisition;

struct StoredAScanLayout {
  unsigned long cellBytes = 0;
  // Per hardware context: where its A-scan starts in a cell, and its size in bytes.
  std::vector<unsigned long> aScanOffset;
  std::vector<unsigned long> aScanBytes;
  // Per group: its number of contexts; the groups' contexts follow each other in hardware order.
  std::vector<unsigned long> groupContexts;
};

// One group as the engine stores it: its contexts, the points of each A-scan and the bytes of a
// point (1, or 2 for 16-bit A-scans).
struct StoredGroupShape {
  unsigned long contexts = 0;
  unsigned long points = 0;
  unsigned long sampleBytes = 1;
};

// Cells holding the groups one after the other and each group's contexts one after the other: the
// order in which the A-scan processor addresses them, so both read the same bytes.
StoredAScanLayout LayoutOfGroups(const std::vector<StoredGroupShape>& groups);

class CStoredAScanReader : public cscanbuilder::StoredAScans {
 public:
  static constexpr unsigned long kNoContext = 0xFFFFFFFF;

  // False, and the reader left unchanged, for a layout whose A-scans leave their cell or whose
  // groups name more contexts than it holds.
  bool SetLayout(const StoredAScanLayout& layout);

  explicit CStoredAScanReader(CAcquisition& engine) : m_engine(engine) {}

  unsigned long GetColumnQty() const override;
  unsigned long GetRowQty() const override;
  // kNoContext for a group or context outside the layout.
  unsigned long TransformToHardwareContextIndex(unsigned long group, unsigned long context) const override;
  // Copies at most the A-scan's own size; the rest of `buffer` is zeroed.
  bool GetAScanData(unsigned long context, unsigned long column, unsigned long row, BYTE* buffer,
                    unsigned long size) override;

 private:
  CAcquisition& m_engine;
  StoredAScanLayout m_layout;
};
