// The B-scan and D-scan window: a cut through the acquired data of one group, A-scans side by
// side along one patch direction with the ultrasound path across them. While live the signal
// processor draws the picture and the window keeps its rulers, zoom area and processor zooms in
// step; when frozen the window redraws the picture itself from the stored A-scans, through two
// position tables from the container's pool and a colour table built from the palette. It also
// carries the two diffraction arcs and moves the diffraction ruler (GBScanTOFD.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Application/Plotcore/LookUpTable.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Sonoplot/GHyperbolicCursor.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"

template <typename T>
class TLookUpTable;

enum ePlotcore_BScan_Type : int32_t { ePlotcore_BScan = 0, ePlotcore_DScan = 1, ePlotcore_BScan_None = 2 };
enum ePlotcore_BScan_Mode : int32_t { ePlotcore_BScan_Mode_None = 3 };

class CGBScan : public CGScanUT {
 public:
  static constexpr uint32_t kCompressedSize = 640;
  // A-scans a B-scan redraw reads side by side.
  static constexpr size_t kRedrawLanes = 16;
  static constexpr uint8_t kMaximumLineRate = 120;
  static constexpr long kNoTable = -1;
  // Sent to the parent with the group when the B-scan's group changes.
  static constexpr UINT kBScanGroupChanged = plotcore_msg::kBScanDefinition;
  static constexpr int kHyperbolicCursorCount = 2;

  // One direction's position table: its definition and its place in the pool.
  struct SLUTInfo {
    SLUTParameters parameters;
    bool pending = false;
    long index = kNoTable;
  };

  CGBScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
          CAScanDataProcessorUltrasound* processor);
  ~CGBScan() override;

  using CGScanUT::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  void SetActive(bool active) override;
  PLOTCORE_STATUS SizeChanged() override;
  PLOTCORE_STATUS SetCurrentGroup(const uint8_t& group) override;
  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  PLOTCORE_STATUS Clear() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetDataQty(uint16_t quantity) override;
  PLOTCORE_STATUS SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) override;
  bool ShowReferenceAndMeasureCursors(bool show) override;
  PLOTCORE_STATUS UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateZRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateCursor(int index, int32_t cause) override;
  PLOTCORE_STATUS UpdateToolsPos() override;
  PLOTCORE_STATUS SetPalette(CPalette* palette) override;
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override;
  PLOTCORE_STATUS RecalcObjPos() override;
  PLOTCORE_STATUS SetDataRectified(bool rectified) override;

  ePlotcore_BScan_Mode GetMode() const { return m_mode; }
  bool SetMode(ePlotcore_BScan_Mode mode);
  ePlotcore_BScan_Type GetType() const { return m_type; }
  PLOTCORE_STATUS SetType(ePlotcore_BScan_Type type);
  EGdiAxisPositioning GetScanAxisPositioning() const { return m_positioning; }
  PLOTCORE_STATUS SetScanAxisPositioning(EGdiAxisPositioning positioning);
  int32_t IsEnvelope() const { return m_envelope; }
  int32_t SetEnvelope(int32_t envelope);
  double GetCompRatio() const { return m_compressionRatio; }
  PLOTCORE_STATUS SetCompRatio(double ratio, bool force);
  double GetDistanceFactor() const { return m_distanceFactor; }
  PLOTCORE_STATUS SetDistanceFactor(double factor);
  uint8_t GetPRF() const { return m_lineRate; }
  PLOTCORE_STATUS SetPRF(uint32_t linesPerSecond);
  PLOTCORE_STATUS SetPatchSize(uint32_t scanCells, uint32_t indexCells);
  PLOTCORE_STATUS SetNoDataColor(COLORREF color);
  bool GetAcceleratedParsingState() const { return m_acceleratedParsing; }
  void SetAcceleratedParsingState(bool on) { m_acceleratedParsing = on; }
  PLOTCORE_STATUS UpdateZoomArea();
  PLOTCORE_STATUS SendZoomToDSP();
  PLOTCORE_STATUS GetDSPScanZoomValues(CGRuler* ruler, double& start, double& end);
  PLOTCORE_STATUS GetDSPUSoundZoomValues(CGRuler* ruler, double& start, double& end);
  PLOTCORE_STATUS UpdateDataCursorVisibleState();
  // Redraw the frozen picture. The cut cell is the position on the direction the window does not
  // show; the first point is the patch's first cell in the acquisition buffer.
  void UpdateBScanTypeSignal(uint32_t& cutCell, POINT& patchFirst);
  void UpdateDScanTypeSignal(uint32_t& cutCell, POINT& patchFirst);

  // Diffraction arcs and ruler (GBScanTOFD.cpp).
  PLOTCORE_STATUS SetTOFDScanType(EGDITOFDScanType type);
  PLOTCORE_STATUS SetTOFDPCSFlat(double separation);
  PLOTCORE_STATUS SetTOFDDistanceBetweenSurfaceAndPCSFlat(double distance);
  PLOTCORE_STATUS SetTOFDMaterialVelocity(double velocity);
  PLOTCORE_STATUS SetTOFDWedgeDelay(double delay);
  PLOTCORE_STATUS ShowTOFDHyperbolicCursors(bool show);
  PLOTCORE_STATUS ForceTOFDHyperbolicCursorsCompute();
  PLOTCORE_STATUS UpdateTOFDHyperbolicCursors();
  PLOTCORE_STATUS SetTOFDRulerPosition(eGraphicalAxisIndex index);
  CGHyperbolicCursor* GetHyperbolicCursor(int which) const {
    return which >= 0 && which < kHyperbolicCursorCount ? m_hyperbolic[which] : nullptr;
  }

  bool IsRotated() const { return m_rotated; }
  uint32_t GetCellsAlong() const { return m_cellsAlong; }
  uint32_t GetCellsAcross() const { return m_cellsAcross; }
  uint32_t GetLineQty() const { return m_lineQty; }
  double GetYResolution() const { return m_yResolution; }
  COLORREF GetNoDataColor() const { return m_noDataColor; }
  const uint16_t* GetColorTable() const { return m_colorTable; }
  const uint8_t* GetPaletteLookUp() const { return m_paletteLUT; }
  const SLUTInfo& GetXLUTInfo() const { return m_xLUT; }
  const SLUTInfo& GetYLUTInfo() const { return m_yLUT; }
  // The pixel of a table entry as the redraw reads it: the value before or after outside the
  // valid entries.
  static int PixelOfEntry(const TLookUpTable<int16_t>& table, int64_t entry);

 protected:
  PLOTCORE_STATUS CreateDefaultZoombars() override;
  PLOTCORE_STATUS GrabObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS ReleaseObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS UpdateRulerZoombarsGroupID() override;

  PLOTCORE_STATUS UpdateColorPaletteLUT();
  PLOTCORE_STATUS CalculateSampleAxisDims();
  PLOTCORE_STATUS UpdateRotatedFlagsAndGeneratorPointers();
  PLOTCORE_STATUS UpdateZoomOnObjectState();
  PLOTCORE_STATUS UpdateAdjustedPatchEntryQuantity();
  PLOTCORE_STATUS UpdateYResolutions();
  void UpdateCompressedArrayUsedSize();
  static bool IsRotated(int32_t axisType) { return axisType != kUltrasoundAxisType; }
  PLOTCORE_STATUS ResizeLUTs();
  void UpdateXLUT() { UpdateLUT(eXAxis, m_xLUT); }
  void UpdateYLUT() { UpdateLUT(eYAxis, m_yLUT); }
  void RequestXLUTIndex() { RequestLUTIndex(m_xLUT); }
  void RequestYLUTIndex() { RequestLUTIndex(m_yLUT); }
  uint32_t GetDataParsingIncrement(uint32_t entries, double pixels) const;
  static uint32_t CalculateDataParsingIncrement(uint32_t entries, uint32_t pixels);
  static uint32_t GetParsingRatioFromDataPerPixelRatio(double ratio);
  // The band of pixels one entry covers, between low and high: its start and count.
  static void GetEntryPixelDScan(const TLookUpTable<int16_t>& table, int64_t entry, int low, int high, int& start,
                                 int& count);
  PLOTCORE_STATUS SetHyperbolicCursorDepth(CGHyperbolicCursor* cursor, int cursorIndex, uint32_t position);
  PLOTCORE_STATUS SetHyperbolicCursorCenter(CGHyperbolicCursor* cursor, int cursorIndex, uint32_t position);
  PLOTCORE_STATUS MoveTOFDRuler(eGraphicalAxisIndex from, eGraphicalAxisIndex to);
  PLOTCORE_STATUS RaiseHyperbolicCursor(bool grabbed);

  ePlotcore_BScan_Mode m_mode = ePlotcore_BScan_Mode_None;
  ePlotcore_BScan_Type m_type = ePlotcore_BScan_None;
  EGdiAxisPositioning m_positioning = static_cast<EGdiAxisPositioning>(0);
  int32_t m_envelope = 0;
  double m_compressionRatio = 1.0;
  double m_distanceFactor = 1.0;
  uint32_t m_cellsAlong = 0;
  uint32_t m_cellsAcross = 0;
  uint32_t m_lineQty = 0;
  bool m_rotated = false;
  double m_yResolution = 0.0;
  uint8_t m_lineRate = 0;
  CGHyperbolicCursor* m_hyperbolic[kHyperbolicCursorCount] = {nullptr, nullptr};
  SLUTInfo m_xLUT;
  SLUTInfo m_yLUT;
  COLORREF m_noDataColor = 0;
  uint16_t m_colorTable[kLookUpTableSize] = {};
  uint8_t m_paletteLUT[kLookUpTableSize] = {};
  bool m_acceleratedParsing = false;
  uint8_t m_compressed[kCompressedSize] = {};
  uint32_t m_compressedUsed = 0;
  // A B-scan redraw's tables, kept from one redraw to the next (GBScanSignal.cpp).
  struct SRowGroup {
    int row;
    uint32_t begin, end;  // its entries' range in `taps`
  };
  struct SRedrawTables {
    std::vector<SRowGroup> groups;
    std::vector<uint32_t> taps;
    std::vector<int> owner;
    std::vector<int64_t> used;
    std::vector<DWORD> cells;
    std::vector<BYTE*> raw;
    std::vector<short> shifts;
    std::vector<const uint8_t*> sources;
    std::vector<uint8_t> levels, spare, across;
    std::vector<uint16_t> picture, byScan;
    std::vector<std::pair<int, int>> runs;
    // Two levels' pixels at once, and the level colours they were made from.
    std::vector<uint32_t> pairs;
    uint16_t pairColours[kLookUpTableSize] = {};
  };
  SRedrawTables m_redraw;
  SScanZoomInfo m_zoomRecord;

 private:
  // The redraws' common steps (GBScanSignal.cpp).
  struct SRedraw;
  bool BeginRedraw(SRedraw& redraw);
  // Two samples on one pixel: the larger, as unsigned levels when rectified, else by magnitude.
  uint8_t CompressValue(uint8_t held, uint8_t value) const;
  // What a change of the X or Y ruler's first zoom bar adds to the base's.
  PLOTCORE_STATUS AfterRulerZoombar(eGraphicalAxisIndex index, uint32_t changes);
  void UpdateLUT(eGraphicalAxisIndex index, SLUTInfo& info);
  void UpdateValidLUTStarts(eGraphicalAxisIndex index, SLUTParameters& parameters);
  void RequestLUTIndex(SLUTInfo& info);
  void ReleaseLUTs();
  bool IsLive() const { return m_updateState == ePlotcore_Update_Acquisition; }
  bool IsEncoderPositioning() const;
};
