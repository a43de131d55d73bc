// The scan window of C-scans: a map of data cells along X and Y, coloured through a palette
// along Z. It keeps the Z limits the colouring rests on, and for X and Y the description of how
// the cells fall onto the pixels of the data area; the tables built from those descriptions
// come from the scans container's pool. Derived windows read, colour and draw the data.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/LookUpTable.h"

class CGCScan : public CGScan {
 public:
  static constexpr long kNoTable = -1;

  CGCScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources);
  ~CGCScan() override = default;

  void SetActive(bool active) override;
  PLOTCORE_STATUS SizeChanged() override;
  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateZRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS SetPalette(CPalette* palette) override;
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override;
  PLOTCORE_STATUS RecalcObjPos() override;

  virtual PLOTCORE_STATUS SetPatchSize(unsigned long x, unsigned long y);

  const SLUTParameters& GetXLUTParameters() const { return m_xParameters; }
  const SLUTParameters& GetYLUTParameters() const { return m_yParameters; }
  bool IsXRequestPending() const { return m_xPending; }
  bool IsYRequestPending() const { return m_yPending; }
  long GetXLUTIndex() const { return m_xIndex; }
  long GetYLUTIndex() const { return m_yIndex; }
  unsigned long GetPatchSizeX() const { return m_patchX; }
  unsigned long GetPatchSizeY() const { return m_patchY; }
  double GetZAxisStart() const { return m_zAxisStart; }
  double GetZAxisRange() const { return m_zAxisRange; }
  double GetZRulerStart() const { return m_zRulerStart; }
  double GetZRulerRange() const { return m_zRulerRange; }

 protected:
  virtual PLOTCORE_STATUS UpdateLUT() = 0;
  virtual PLOTCORE_STATUS UpdateScanAxis() = 0;
  virtual PLOTCORE_STATUS UpdateResols() = 0;
  virtual PLOTCORE_STATUS ResizeLUTs() = 0;
  virtual void UpdateXLUT();
  virtual void UpdateYLUT();
  virtual void UpdateXValidLUTStarts();
  virtual void UpdateYValidLUTStarts();

  PLOTCORE_STATUS UpdateZLimits();
  void RequestXLUTIndex();
  void RequestYLUTIndex();
  void UpdateXLUTIndex() { m_xPending = m_active; }
  void UpdateYLUTIndex() { m_yPending = m_active; }

  double m_zAxisStart = 0;
  double m_zAxisRange = 0;
  SLUTParameters m_xParameters;
  bool m_xPending = false;
  SLUTParameters m_yParameters;
  bool m_yPending = false;
  double m_zRulerStart = 0;
  double m_zRulerRange = 0;
  unsigned long m_patchX = 0;
  unsigned long m_patchY = 0;
  long m_xIndex = kNoTable;
  long m_yIndex = kNoTable;

 private:
  void UpdateLUTParameters(eGraphicalAxisIndex index, SLUTParameters& parameters, bool& pending);
  void UpdateValidLUTStarts(eGraphicalAxisIndex index, SLUTParameters& parameters);
  void RequestLUTIndex(SLUTParameters& parameters, bool& pending, long& index);
  // What an X or Y zoom-bar update adds to the base's, for its status.
  PLOTCORE_STATUS AfterRulerZoombar(PLOTCORE_STATUS base, eGraphicalAxisIndex index, long entry);
};
