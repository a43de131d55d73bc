// How the views reach the phased-array component's S-scans by position, without knowing the
// component's inside. It lists the scans in the component's order and owns none of them.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/Paplot/GSScan.h"
#include "Application/Plotcore/Paplot/ScanAccessList.h"
#include "Platform/Kernel/CString.h"

class CISScanAccess {
 public:
  CISScanAccess();
  virtual ~CISScanAccess();

  // A scan whose window id is listed already is not added twice; null is refused.
  bool AddSScan(CGSScan* scan);
  // Removes the first scan with the same window id; true whether or not one was listed.
  bool RemoveSScan(CGSScan* scan);
  uint32_t GetSScanQuantity() const { return m_scans.Quantity(); }

  PLOTCORE_STATUS GetName(uint32_t index, CString& name) const;
  PLOTCORE_STATUS IsActive(uint32_t index, bool& active) const;
  PLOTCORE_STATUS GetMode(uint32_t index, CGSScan::eMode& mode) const;
  PLOTCORE_STATUS GetID(uint32_t index, unsigned long& id) const;
  // The scan type of the first S-scan, 0xFFFFFFFF when none is listed.
  PLOTCORE_STATUS GetTypeID(unsigned long* id) const;
  PLOTCORE_STATUS GetGroupIndex(uint32_t index, unsigned char& group) const;
  PLOTCORE_STATUS IsAxisOwned(uint32_t index, uint32_t axisId, bool& owned) const;
  PLOTCORE_STATUS IsVisible(uint32_t index, bool& visible) const;
  PLOTCORE_STATUS IsZoomed(uint32_t index, bool& zoomed) const;
  PLOTCORE_STATUS SetPolarCursorUpdateState(uint32_t index, bool update, bool& previous) const;

  // On every S-scan showing the group.
  void SetSectorCursorLimits(uint8_t group, uint16_t first, uint16_t last) const;
  void ShowSectorCursor(bool show) const;
  // Every S-scan asks the processor for its beam lines again.
  void UpdateSectorCursor() const;

 private:
  TScanAccessList<CGSScan> m_scans;
};
