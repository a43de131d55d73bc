// What the engine needs of the data zone and data sequence its data processor owns: where new
// data was written and which cells arrived in which order. The data processors implement it; a
// test gives its own.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CAcquisitionDataLink {
 public:
  // Cells of the patch: the rectangle they span (top the largest row) and the first and last of
  // them; every value -1 for none.
  struct Zone {
    RECT rectangle;
    POINT first;
    POINT last;
  };
  static constexpr unsigned long kNoClient = 0xFFFFFFFF;
  static constexpr Zone kNoZone = {{-1, -1, -1, -1}, {-1, -1}, {-1, -1}};

  virtual ~CAcquisitionDataLink() = default;
  // A reader's registration with the zone of new data; kNoClient when the link keeps no zones.
  virtual unsigned long RegisterClient() { return kNoClient; }
  virtual void UnregisterClient(unsigned long client) { (void)client; }
  // What arrived since the client last asked / the whole patch held.
  virtual Zone GetNewZone(unsigned long client) {
    (void)client;
    return kNoZone;
  }
  virtual Zone GetFullZone(unsigned long client) {
    (void)client;
    return kNoZone;
  }
  // The patch the engine acquires into, for the processor that reads it.
  virtual void SetDataArrayDimensions(unsigned long columns, unsigned long rows) {
    (void)columns;
    (void)rows;
  }
  virtual void SetNewDataPosition(const POINT& cell, bool publish) = 0;
  // True when the sequence overflowed (the reader fell behind).
  virtual bool AddData(unsigned long cellNumber) = 0;
  // The `run` cells from cell number `firstCell` on, row after row of a patch `columns` cells
  // wide (columns > 0), each told as SetNewDataPosition(cell, true) and AddData(its number) tell
  // it; the answer is the last AddData's. A link that can take a run in one go does so here: the
  // engine stores whole runs of cells at once.
  virtual bool AddDataRun(unsigned long firstCell, unsigned long run, unsigned long columns) {
    bool overflow = false;
    POINT cell{static_cast<LONG>(firstCell % columns), static_cast<LONG>(firstCell / columns)};
    for (unsigned long k = 0; k < run; ++k) {
      SetNewDataPosition(cell, true);
      overflow = AddData(firstCell + k);
      if (++cell.x == static_cast<LONG>(columns)) {
        cell.x = 0;
        ++cell.y;
      }
    }
    return overflow;
  }
  virtual void ResetDataPositions() = 0;
  virtual POINT GetPatchLastPointInBuffer() = 0;
  virtual void SetWrapAroundValidationState(bool scan, bool index) = 0;
};
