// The window of one S-scan. The signal processor draws the image itself into the window's view
// port; this window draws what lies over it (rulers, the beam cursor, the fixed-angle lines, the
// probe's centre line, the sector outline), tells the processor which part of the image is
// zoomed, asks it where each beam lies on the screen, and turns mouse actions on the beam
// cursor into a change of the current beam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/Paplot/GScanPA.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

class CGRotatingCursor;
class CGSectorCursor;
class CGSkipIndicator;

class CGSScan : public CGScanPA {
 public:
  // 0 the probe axis across and true depth down (slanted beams), 2 ultrasound across and beams
  // as rows; 1 is accepted but not used; 3 before the first choice.
  enum eMode : int32_t { eTrueDepthSector = 0, eMode1 = 1, eBeamRows = 2, eNoMode = 3 };
  enum ERotatingCursor : int32_t { eBeamCursor = 0, eAngle30 = 1, eAngle45 = 2, eAngle60 = 3, eAngle70 = 4 };
  static constexpr int kRotatingCursorCount = 5;
  static constexpr uint32_t kVpaAxisId = sonoplot::axes::kVpaAxis;
  static constexpr uint32_t kBeamPosition = 5;
  static constexpr UINT kDefineAgainMessage = plotcore_msg::kSScanDefinition;
  // Mouse flag that moves the beam cursor's label instead of the beam.
  static constexpr UINT kMoveLabelFlag = 0x8;

  CGSScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, CAxis* angle, CAxis* vpa,
          uint32_t probeAxisId, const HINSTANCE& resources, CAScanDataProcessorUltrasound* processor);
  ~CGSScan() override;

  using CGScanUT::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  PLOTCORE_STATUS Clear() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) override;
  PLOTCORE_STATUS UpdateDataCursors(uint32_t axisId, int32_t cause) override;
  PLOTCORE_STATUS UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override;
  PLOTCORE_STATUS RecalcObjPos() override;
  PLOTCORE_STATUS ShowSkip(uint32_t axisId, bool show) override;
  virtual PLOTCORE_STATUS UpdateRotatingCursorsGroupID();
  virtual PLOTCORE_STATUS UpdateContextAndAnglesGroupID();

  PLOTCORE_STATUS SetMode(eMode mode);
  eMode GetMode() const { return m_mode; }
  void SetContextRange(const SContextIndexs& first, const SContextIndexs& last);
  void SetSecToDistFactor(double factor);
  double GetSecToDistFactor() const { return m_secToDist; }
  PLOTCORE_STATUS SetProbePosition(double start, double extent, uint32_t skew);
  PLOTCORE_STATUS SetScanOffset(double offset);
  PLOTCORE_STATUS SetIndexOffset(double offset);
  PLOTCORE_STATUS SetInspectionTypeAndPositioning(int32_t inspection, int32_t scanPositioning,
                                                  int32_t indexPositioning);
  PLOTCORE_STATUS SetInterpolationState(bool interpolate);
  bool GetInterpolationState() const { return m_interpolation; }
  bool SetPolarCursorUpdateState(bool update);
  void LockRotatingCursorMouseInput(bool lock);
  PLOTCORE_STATUS SetPolarColor(int cursor, COLORREF color);
  PLOTCORE_STATUS SetCenterLineIndicatorName(const std::u16string& name);
  PLOTCORE_STATUS UpdatePolarLimits();
  PLOTCORE_STATUS UpdateRotatingCursor(ERotatingCursor cursor);
  PLOTCORE_STATUS SendZoomToDSP();
  PLOTCORE_STATUS GetDSPAngleZoomValues(CGRuler* ruler, int64_t& start, int64_t& end);
  PLOTCORE_STATUS GetDSPScanZoomValues(CGRuler* ruler, int64_t& start, int64_t& end);
  PLOTCORE_STATUS GetDSPUSoundZoomValues(CGRuler* ruler, int64_t& start, int64_t& end);
  PLOTCORE_STATUS SetSectorCursorLimits(uint16_t first, uint16_t last);
  PLOTCORE_STATUS ShowSectorCursor(bool show);
  PLOTCORE_STATUS UpdateSectorCursor(bool requery);
  static bool IsNegativeSkew(double angle, uint32_t skew);

  // The beam under a point of the window, or -1 when no pair of beam lines brackets it.
  long SearchBeam(const POINT& point) const;
  CGRotatingCursor* GetRotatingCursor(int index) const;
  CGSectorCursor* GetSectorCursor() const { return m_sector; }
  CGSkipIndicator* GetCenterLineIndicator() const { return m_centreLine; }
  const std::vector<POINT>& GetBeamStarts() const { return m_starts; }
  const std::vector<POINT>& GetBeamEnds() const { return m_ends; }
  const std::vector<double>& GetBeamAngles() const { return m_angles; }
  const std::vector<double>& GetBeamSlopes() const { return m_slopes; }
  SContextIndexs GetFirstPolarLimit() const { return m_polarFirst; }
  SContextIndexs GetLastPolarLimit() const { return m_polarLast; }
  bool IsAngleSkipShown() const { return m_angleSkipShown; }

 protected:
  PLOTCORE_STATUS GrabObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS MoveObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS ReleaseObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS UpdateObjectsGroupIndex() override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  // Where the processor draws beams first to last of the view port: one start and one end
  // point per beam, in the view port's pixels. 0 when it does not answer.
  virtual int RequestBeamLines(uint16_t viewport, uint16_t first, uint16_t last, POINT* starts, POINT* ends);

 private:
  // A ruler's axis, group and shown limits, and whether it is zoomed there.
  struct SZoomedRuler {
    CAxis* axis = nullptr;
    uint8_t group = 0;
    bool zoomed = false;
    double start = 0, end = 0;
  };
  PLOTCORE_STATUS ReadZoomedRuler(CGRuler* ruler, SZoomedRuler& zoomed) const;
  void UpdateQuickMode();
  void UpdateFixedAngleVisibility();
  void UpdateLineAngleSkipVisibility();
  void UpdateCenterLineIndicator();
  void ApplyCenterLineColors();
  PLOTCORE_STATUS RecomputeSectorCursor();
  bool PolarHit() const;
  bool MouseOnBeamCursor() const;
  PLOTCORE_STATUS SendBeam(long beam, uint8_t moving);
  // The first context whose angle is `angle`, -1 when none is.
  long FixedAngleBeam(double angle) const;
  void SendZoomAndBeamLines();

  CAxis* m_angleAxis = nullptr;
  CAxis* m_vpaAxis = nullptr;
  uint32_t m_probeAxisId = 0;
  CGRotatingCursor* m_cursors[kRotatingCursorCount] = {};
  CGSectorCursor* m_sector = nullptr;
  CGSkipIndicator* m_centreLine = nullptr;
  SContextIndexs m_firstContext;
  SContextIndexs m_lastContext;
  std::vector<POINT> m_starts;
  std::vector<POINT> m_ends;
  std::vector<double> m_angles;
  std::vector<double> m_slopes;
  SContextIndexs m_polarFirst;
  SContextIndexs m_polarLast;
  eMode m_mode = eNoMode;
  double m_probeStart = 0;
  double m_probeExtent = 0;
  uint32_t m_skew = 0;
  double m_scanOffset = 0;
  double m_indexOffset = 0;
  double m_secToDist = 1.0;
  int32_t m_inspectionType = 0;
  int32_t m_scanPositioning = 0;
  int32_t m_indexPositioning = 3;
  bool m_polarUpdate = true;
  bool m_interpolation = false;
  bool m_angleSkipShown = false;
  uint8_t m_angleGroup = 0;
  uint8_t m_vpaGroup = 0;
  CGRotatingCursor* m_grabbedCursor = nullptr;
  uint16_t m_sectorFirst = 0;
  uint16_t m_sectorLast = 0;
  bool m_sectorShown = false;
};
