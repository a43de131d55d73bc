// One arrangement of the scans of a scans container: which scans are shown together and the
// quadrant rectangle of each. A layout only marks its scans active and gives them their
// rectangles; the container moves the windows when it lays them out again.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/QuadRect.h"

class CGScan;

class CGdiLayout {
 public:
  using Event = CMultiCastEvent<long, long>;

  explicit CGdiLayout(unsigned long layoutId);
  virtual ~CGdiLayout();
  CGdiLayout(const CGdiLayout&) = delete;
  CGdiLayout& operator=(const CGdiLayout&) = delete;

  // Scans are told apart by their window id: two objects with one id are one scan.
  PLOTCORE_STATUS AddScan(CGScan* scan);
  PLOTCORE_STATUS RemoveScan(CGScan* scan);
  PLOTCORE_STATUS RemoveAll();
  PLOTCORE_STATUS SetScanPosition(const unsigned long& scanWindowId, const SQuadRect& rect);
  PLOTCORE_STATUS ApplyLayout();
  void UnApplyLayout();
  unsigned long GetLayoutID() const { return m_layoutId; }
  bool IsApplied() const { return m_applied; }
  long GetCurrentScanQuantity() const { return static_cast<long>(m_scans.size()); }

  // Fired with (0, 0) after each successful apply and when an applied layout is un-applied.
  IMultiCastEvent<long, long>* AppliedEvent;
  IMultiCastEvent<long, long>* UnAppliedEvent;

 protected:
  static SQuadRect GetDefaultQuadRect() { return ::GetDefaultQuadRect(); }

 private:
  unsigned long m_layoutId;
  bool m_applied = false;
  std::vector<CGScan*> m_scans;
  std::unordered_map<uint32_t, SQuadRect> m_positions;
  Event m_appliedEvent;
  Event m_unappliedEvent;
};
