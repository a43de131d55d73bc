// The ultrasound C-scan: a top view of the part in which every acquired point (scan cell, index
// cell, beam) is one rectangle of colour. Each point of a new data zone is read through the
// C-scan data processor, turned into one of 256 colour indices from its source (a gate's
// amplitude, the depth of a gate's peak or edge, or a thickness between two gates) and drawn
// straight into the scan's video layout; indices 0 to 2 are the points without a value.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/GCScan.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CDataZone.h"
#include "Application/Signalworks/Hdata.h"

enum ePlotcore_CScanUT_Depth_Mode : int32_t { ePlotcore_CScanUT_Non_Compressed = 0, ePlotcore_CScanUT_Compressed = 1 };

class CGBitmapCtrl;

class CGCScanUT : public CGCScan {
 public:
  using eGate = CCScanDataProcessorUltrasound::eGate;
  using eMeasurementIndex = CCScanDataProcessorUltrasound::eMeasurementIndex;
  using ECScanDataState = CCScanDataProcessorUltrasound::ECScanDataState;
  enum ESourceValue : int32_t { eAmplitude = 0, ePeakPosition = 1, eEdgePosition = 2, eThickness = 3 };
  struct SDataSource {
    eGate gate = CCScanDataProcessorUltrasound::eGateA;
    ESourceValue value = eAmplitude;
    eMeasurementIndex measurement = CCScanDataProcessorUltrasound::eNoMeasurement;
    eGate secondGate = CCScanDataProcessorUltrasound::eNoGate;
    eMeasurementIndex secondMeasurement = CCScanDataProcessorUltrasound::eNoMeasurement;
  };
  static constexpr uint32_t kScanAxisId = sonoplot::axes::kScanAxis;
  static constexpr uint32_t kIndexAxisId = sonoplot::axes::kIndexAxis;
  static constexpr uint32_t kAngleAxisId = sonoplot::axes::kAngleAxis;
  static constexpr uint32_t kVpaAxisId = sonoplot::axes::kVpaAxis;
  static constexpr uint8_t kNoDataIndex = 0;
  static constexpr uint8_t kNoDetectionIndex = 1;
  static constexpr uint8_t kNoSynchroIndex = 2;
  static constexpr uint8_t kFirstScaleIndex = 3;

  CGCScanUT(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
            CCScanDataProcessorUltrasound* processor);
  ~CGCScanUT() override;

  using CGCScan::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS RecalcObjPos() override;
  PLOTCORE_STATUS UpdateDataCursors(uint32_t axisId, int32_t cause) override;
  // The context indicator: a small marker on the current data-cursor position, kept where a
  // sectorial or custom scan of several contexts is placed by an encoder on its index axis.
  static constexpr UINT kContextIndicatorBitmap = 100;
  virtual PLOTCORE_STATUS UpdateContextIndicator();
  virtual PLOTCORE_STATUS UpdateContextIndicatorPointer();
  bool IsContextIndicatorNeeded() const;
  CGBitmapCtrl* GetContextIndicator() const { return m_contextIndicator.get(); }

  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  PLOTCORE_STATUS SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) override;
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override;
  PLOTCORE_STATUS Clear() override;
  PLOTCORE_STATUS FormatTitle() override;
  uint32_t IsDataCursorNeeded(eGraphicalAxisIndex axis) override;
  PLOTCORE_STATUS UpdateZoomOnObjectIndex(eGraphicalAxisIndex axis) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateZRulerZoombar(uint32_t changes, long entry) override;
  bool ShowReferenceAndMeasureCursors(bool show) override;

  // Contexts, inspection and the ultrasound settings the container passes to every scan.
  PLOTCORE_STATUS SetGroupFirstContext(SContextIndexs first);
  PLOTCORE_STATUS SetInspectionTypeAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scan,
                                                  EGdiAxisPositioning index);
  virtual PLOTCORE_STATUS SetScanningMode(ePlotcore_UT_Scanning_Mode mode);
  ePlotcore_UT_Scanning_Mode GetScanningMode() const { return m_scanningMode; }
  PLOTCORE_STATUS SetInterfaceSkewAngle(uint32_t angle);
  uint32_t GetInterfaceSkewAngle() const { return m_skewAngle; }
  virtual PLOTCORE_STATUS SetContextAngles(const double* angles, double zeroAngle);
  virtual bool IsDataRectified() const { return m_rectified; }
  virtual PLOTCORE_STATUS SetDataRectified(bool rectified);
  virtual double GetUltrasoundConverterFactorSecondToDisplayUnit() const { return m_converterFactor; }
  virtual PLOTCORE_STATUS SetUltrasoundConverterFactorSecondToDisplayUnit(double factor);
  virtual PLOTCORE_STATUS UpdateCursorsVisibleState();
  PLOTCORE_STATUS IsAngleVisible(uint32_t* id);

  // Source and colours.
  PLOTCORE_STATUS SetSource(eGate gate, ESourceValue value);
  PLOTCORE_STATUS SetThicknessSource(eGate gate, eMeasurementIndex measurement, eGate secondGate,
                                     eMeasurementIndex secondMeasurement);
  PLOTCORE_STATUS GetSource(eGate& gate, ESourceValue& value) const;
  const SDataSource& GetDataSource() const { return m_source; }
  PLOTCORE_STATUS SetDepthMode(ePlotcore_CScanUT_Depth_Mode mode);
  PLOTCORE_STATUS SetDepthMinMax(double start, double range);
  PLOTCORE_STATUS SetEchoQty(uint16_t quantity);
  PLOTCORE_STATUS SetNoDataColor(COLORREF color);
  PLOTCORE_STATUS SetNoDetectionColor(COLORREF color);
  PLOTCORE_STATUS SetNoSynchroColor(COLORREF color);
  COLORREF GetNoDataColor() const { return m_specialColors[0]; }
  COLORREF GetNoDetectionColor() const { return m_specialColors[1]; }
  COLORREF GetNoSynchroColor() const { return m_specialColors[2]; }
  uint16_t GetColorTableEntry(uint8_t index) const { return m_colors[index]; }
  // The container's per-context tables, kept only for the scan's own group and context count.
  PLOTCORE_STATUS SetBeamAndWedgeDelays(uint8_t group, std::shared_ptr<const SContextTables> delays, uint16_t count);
  PLOTCORE_STATUS SetSoundPathInSecondToDepthInDisplayUnitConverters(uint8_t group,
                                                                    std::shared_ptr<const SContextTables> converters,
                                                                    uint16_t count);

  // Colour indices of one data point, by handle.
  PLOTCORE_STATUS GetCScanDataColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                         uint8_t& index);
  PLOTCORE_STATUS GetAmplitudeColorIndex(const HDATA& handle, eGate gate, uint8_t& index);
  PLOTCORE_STATUS GetDistanceColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                        uint8_t& index);
  PLOTCORE_STATUS GetPositionColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                        uint8_t& index);
  PLOTCORE_STATUS GetThicknessColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                         uint8_t& index);
  PLOTCORE_STATUS ConvertAmplitudeValueToColorIndex(double percent, uint8_t& index) const;
  // False without the context's delay or converter.
  bool ConvertSoundPathInNanoSecondToDepthInDisplayUnit(int32_t nanoseconds, uint16_t context, double& depth) const;
  bool ConvertSoundPathThicknessInNanoSecondToDepthInDisplayUnit(int32_t nanoseconds, uint16_t context,
                                                               double& depth) const;
  PLOTCORE_STATUS ConvertDepthInDisplayUnitToColorIndex(double depth, uint16_t echoes, uint8_t& index) const;
  PLOTCORE_STATUS ConvertCompressedDepthInDisplayUnitToColorIndex(double depth, uint16_t echoes,
                                                                  uint8_t& index) const;
  PLOTCORE_STATUS ConvertNonCompressedDepthInDisplayUnitToColorIndex(double depth, uint16_t echoes,
                                                                     uint8_t& index) const;
  PLOTCORE_STATUS ConvertDepthInDisplayUnitToColorIndex(double value, double low, double range, double divisor,
                                                        uint8_t& index) const;
  PLOTCORE_STATUS ConvertValueToByte(double value, double divisor, uint8_t& index) const;

  // Drawing of a zone of data, and the visible window that follows new data.
  PLOTCORE_STATUS UpdateSignal(const CDataZone::SZone* zone, bool wrapped, POINT patchFirst, bool fullRedraw);
  void AdjustViewWnd(bool trackHorizontal, bool trackVertical, CDataZone::SZone* zone);
  const CPatchRect& GetViewWindow() const { return m_view; }
  int32_t GetTrackingZoomMode() const { return m_trackingMode; }
  double GetScanResolution() const { return m_scanResolution; }
  double GetIndexResolution() const { return m_indexResolution; }
  double GetDepthStart() const { return m_depthStart; }
  double GetDepthRange() const { return m_depthRange; }
  const std::u16string& GetTitleText() const { return m_titleText; }
  const SScanZoomInfo& GetDepthZoomInfo() const { return m_depthZoom; }

 protected:
  PLOTCORE_STATUS CreateDefaultZoombars() override;
  PLOTCORE_STATUS UpdateRulerZoombarsGroupID() override;
  PLOTCORE_STATUS UpdateLUT() override;
  PLOTCORE_STATUS UpdateScanAxis() override;
  // The base shows every data cursor it makes; the positionings decide which stay shown.
  PLOTCORE_STATUS UpdateDataCursorPointers() override;
  PLOTCORE_STATUS UpdateResols() override;
  PLOTCORE_STATUS ResizeLUTs() override;

 private:
  bool IsScanAxisAt(eGraphicalAxisIndex index) const;
  uint32_t AxisIdAt(eGraphicalAxisIndex index) const;
  PLOTCORE_STATUS UpdateHorizontalView();
  PLOTCORE_STATUS UpdateVerticalView();
  PLOTCORE_STATUS UpdateView(eGraphicalAxisIndex index, double resolution, int32_t& low, int32_t& high);
  void UpdateTrackingZoomMode();
  void RequestDepthZoom();
  bool IsDepthPaletteAxis() const;
  bool ContextValue(const std::shared_ptr<const SContextTables>& table, uint16_t context, double& value) const;
  PLOTCORE_STATUS SetSpecialColor(int entry, COLORREF color);
  // The rules of the depth sources on a record read straight from the processor's storage,
  // under a reading the caller holds; `absoluteContext` is the record's context among all
  // groups. The redraw decides amplitudes itself, from the gate's status word.
  uint8_t RecordColorIndex(const DWORD* record, DWORD absoluteContext, uint16_t context);
  // The colour of a raw amplitude, kept in the zone's memo.
  uint8_t RawAmplitudeColorIndex(DWORD raw);
  uint8_t DepthIndex(ECScanDataState state, LONG nanoseconds, uint16_t context, bool thickness);
  // Where the source of the cell is read: its patch coordinates for the inspection type.
  // Inline: the redraw asks it for every cell.
  void DataCoordinates(int32_t column, int32_t row, POINT patchFirst, uint32_t nX, DWORD& x, DWORD& y) const {
    const auto wrapped = [&] {
      const int64_t value = int64_t{patchFirst.x} + column;
      return static_cast<DWORD>(nX == 0 ? value : value % nX);
    };
    switch (m_inspectionType) {
      case eGdiOneLineScan:
        x = wrapped();
        y = static_cast<DWORD>(row);
        return;
      case eGdiRasterScan:
        x = static_cast<DWORD>(column);
        y = static_cast<DWORD>(row);
        return;
      case eGdiHelicoidalScan:
        x = static_cast<DWORD>(row);
        y = wrapped();
        return;
      default:
        x = y = 0xFFFFFFFF;
    }
  }

  std::unique_ptr<CGBitmapCtrl> m_contextIndicator;
  int32_t m_trackingMode = 4;
  CPatchRect m_view{};
  bool m_rectified = false;
  double m_converterFactor = 1.0;
  uint32_t m_skewAngle = 0;
  const double* m_contextAngles = nullptr;
  double m_zeroAngle = 0;
  ePlotcore_UT_Scanning_Mode m_scanningMode = ePlotcore_UT_Sectorial;
  EGdiInspectionType m_inspectionType = eGdiOneLineScan;
  COLORREF m_specialColors[3] = {0x000000, 0xFFFFFF, 0x808080};
  double m_scanResolution = 1.0;
  double m_indexResolution = 1.0;
  uint16_t m_colors[256] = {};
  double m_depthStart = 0;
  double m_depthRange = 0;
  EGdiAxisPositioning m_scanPositioning = eGdiPositioningTime;
  EGdiAxisPositioning m_indexPositioning = eGdiPositioningOff;
  SDataSource m_source;
  ePlotcore_CScanUT_Depth_Mode m_depthMode = ePlotcore_CScanUT_Compressed;
  std::shared_ptr<const SContextTables> m_delays;
  std::shared_ptr<const SContextTables> m_converters;
  uint16_t m_converterCount = 0;
  std::vector<SContextIndexs> m_contextIndexes;
  bool m_contextTable = false;
  uint16_t m_echoQty = 1;
  CCScanDataProcessorUltrasound* m_processor;
  ECScanDataState m_lastState = CCScanDataProcessorUltrasound::eNoData;
  SScanZoomInfo m_depthZoom;
  std::vector<DWORD> m_absoluteContexts;
  // Per zone: each context's cell columns as pixel bounds (x0 < 0: off the picture), and one
  // line of pixels the cells of a row band are gathered in before they are written.
  std::vector<int32_t> m_cellBounds;
  std::vector<uint16_t> m_linePixels;
  std::vector<const DWORD*> m_rowRecords;
  // A redraw's lines of pixels: their columns and, from `cells` on in m_runCells, the cell each
  // of their pixels shows; each context's lines and extent.
  struct SPixelRun {
    int32_t start, end;
    size_t cells;
  };
  struct SContextRuns {
    size_t firstRun = 0, endRun = 0;
    size_t firstCell = 0, cellCount = 0;  // in m_contextCells and m_contextCellData
    bool drawn = false;
    int32_t cellsLeft = 0, cellsRight = 0;
    int32_t leftmost = INT32_MAX, width = 0;
  };
  std::vector<SPixelRun> m_pixelRuns;
  std::vector<SContextRuns> m_contextRuns;
  std::vector<uint32_t> m_runCells;
  std::vector<uint32_t> m_contextCells;
  std::vector<DWORD> m_contextCellData;
  std::vector<DWORD> m_columnData;
  std::vector<uint16_t> m_rowColours;
  // The colour index of each raw amplitude met during one zone: entry (stamp << 8 | index), valid
  // while its stamp is the zone's; neither the palette ruler nor the processor's scale can
  // change within a zone.
  std::vector<uint32_t> m_amplitudeMemo;
  uint32_t m_amplitudeStamp = 0;
  std::u16string m_titleText;
};
