// The ultrasound strip chart: per group, one or two curves of a quantity measured at each point of
// the C-scan patch (gate A or gate B amplitude, or a thickness), the groups in lanes side by side
// along the group axis. Live, the time direction runs back from now and the chart scrolls chunk
// by chunk in the video layout; in analysis the time direction is the scan position and every
// update redraws the shown part of the scan line, with cursors and reading boxes.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

// Forward declarations suffice because this header holds only pointers to both classes. Code that
// calls their methods or deletes through these pointers needs the full definitions.
class CDataSequence;
class CGSkipIndicator;

class CStripChartScanUT : public CStripChartScan {
 public:
  // The real choices are 0 to 3 and eInvalid sits one past them, so a range check can test for
  // less than eInvalid. A new kind has to go before eInvalid to keep that true.
  enum EGDIStripChartData : int32_t { eGateAAmplitude = 0, eGateBAmplitude = 1, eThickness = 2, eOff = 3, eInvalid = 4 };
  enum EGDIStripChartMode : int32_t { eAllGroups = 0, eCurrentGroup = 1, eInvalidMode = 2 };
  static constexpr int32_t kVertical = 0;
  static constexpr int32_t kHorizontal = 1;
  // Sizes every per-group array below, so valid groups are 0 to 7 and the getters test against it
  // before indexing.
  static constexpr uint8_t kMaxGroups = 8;
  static constexpr uint32_t kCurvesPerGroup = 2;
  // 8 groups times 2 curves gives 16, the first dimension of the buffers, the records and the
  // first-value flags. It follows kMaxGroups by itself.
  static constexpr uint32_t kCurveQty = kMaxGroups * kCurvesPerGroup;
  static constexpr uint32_t kBufferLength = 749;
  // A literal, not derived from kMaxGroups: with 8 groups it comes to 4 per group, and changing
  // the group limit would not change it.
  static constexpr uint32_t kReadingQty = 32;
  static constexpr long kReadingWidth = 70;
  static constexpr long kReadingHeight = 17;
  static constexpr UINT kRealTimeRangeMessage = plotcore_msg::kStripChartRangeChange;
  static constexpr uint32_t kGroupAxisId = 3013;
  static constexpr uint32_t kTimeAxisId = 3014;
  static constexpr uint32_t kScanPositionAxisId = 3015;

  // Two gate and measurement pairs. A default-constructed value has none in all four fields, which
  // is also what GetThicknessSource hands back for a group out of range.
  struct SThicknessSource {
    CCScanDataProcessorUltrasound::eGate gate = CCScanDataProcessorUltrasound::eNoGate;
    CCScanDataProcessorUltrasound::eMeasurementIndex measurement = CCScanDataProcessorUltrasound::eNoMeasurement;
    CCScanDataProcessorUltrasound::eGate secondGate = CCScanDataProcessorUltrasound::eNoGate;
    CCScanDataProcessorUltrasound::eMeasurementIndex secondMeasurement =
        CCScanDataProcessorUltrasound::eNoMeasurement;
  };

  CStripChartScanUT(const unsigned long& id, CAxis* groupAxis, CAxis* timeAxis, CAxis* z, CAxis* scanAxis,
                    CAxis* amplitudeAxis, CAxis* ultrasoundAxis, const HINSTANCE& resources,
                    CCScanDataProcessorUltrasound* processor);
  ~CStripChartScanUT() override;

  using CStripChartScan::Create;
  // Declaring this overload alone would hide the other Create overloads of the base class. The
  // using line above keeps them callable on this type.
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  void SetActive(bool active) override;
  PLOTCORE_STATUS SetCurrentGroup(const uint8_t& group) override;
  bool IsGroupVisible(uint8_t group) const override;
  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  bool ShowReferenceAndMeasureCursors(bool show) override;
  PLOTCORE_STATUS ShowCursorByIndex(int index, bool show) override;
  PLOTCORE_STATUS UpdateRulerZoombars(uint32_t axisId, uint32_t changes) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateReferenceCursors(uint32_t axisId, int32_t cause) override;
  PLOTCORE_STATUS UpdateMeasureCursors(uint32_t axisId, int32_t cause) override;
  PLOTCORE_STATUS SetColorScheme(const int32_t& set, const uint8_t& index) override;
  PLOTCORE_STATUS SetDataZoneBackgroundColor(eBackgroundStyle style, COLORREF color) override;
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override;
  PLOTCORE_STATUS RecalcObjPos() override;
  bool IsXZoomEnable() override;
  bool IsYZoomEnable() override;
  uint32_t IsDataCursorNeeded(eGraphicalAxisIndex axis) override;
  PLOTCORE_STATUS UpdateSignal(const bool& canWrap, const bool& wrapped, const POINT& first,
                               const POINT& last) override;
  PLOTCORE_STATUS SetOrientation(const EGDIStripChartOrientation& orientation) override;
  // The fixed capacity of 16, whatever the group quantity, the mode or the chosen data. A caller
  // looping over it also meets curves that are switched off.
  uint32_t GetCurveQty() override { return kCurveQty; }
  uint32_t GetCurveLength(const unsigned char& group) override;

  void SetGroupQty(uint8_t quantity);
  void SetContextQty(uint8_t group, uint16_t quantity);
  PLOTCORE_STATUS SetData1(EGDIStripChartData data);
  PLOTCORE_STATUS SetData2(EGDIStripChartData data);
  PLOTCORE_STATUS SetMode(EGDIStripChartMode mode);
  EGDIStripChartMode GetMode() const { return m_mode; }
  void SetRealTimeRange(double seconds);
  void SetThicknessSource(uint8_t group, CCScanDataProcessorUltrasound::eGate gate,
                          CCScanDataProcessorUltrasound::eMeasurementIndex measurement,
                          CCScanDataProcessorUltrasound::eGate secondGate,
                          CCScanDataProcessorUltrasound::eMeasurementIndex secondMeasurement);
  void SetBeamAndWedgeDelays(uint8_t group, const double* delays, uint16_t count);
  void SetSoundPathInSecondToDepthInDisplayUnitConverters(uint8_t group, const double* converters, uint16_t count);
  // A scale without range or with a divisor of 0 is refused with 0x80000005; the last one stays.
  PLOTCORE_STATUS SetMinMaxThickness(double minimum, double maximum, uint32_t divisor);
  void SetPRFSpeed(uint32_t speed);
  void SetScanPatchLength(uint32_t length);
  void SetScanPatchResolution(double resolution);
  void SetUnitFactor(double factor);
  // Public entry to the private UpdateDataQty, with no condition of its own.
  void ForceUpdateDataQty() { UpdateDataQty(); }
  void SetReadingValue(uint8_t group, int32_t curve, int32_t reading, const std::u16string& text);
  PLOTCORE_STATUS UpdateReadingsSide(bool force);

  double GetRealTimeRange() const { return m_realTimeRange; }
  uint32_t GetPRFSpeed() const { return m_prfSpeed; }
  // 0 is the answer for a group out of range, so a caller that divides by the step has to rule
  // that out first.
  double GetStep(uint8_t group) const { return group < kMaxGroups ? m_step[group] : 0; }
  uint32_t GetDataQuantity(uint8_t group) const { return group < kMaxGroups ? m_dataQty[group] : 0; }
  double GetChunkSpan(uint8_t group) const { return group < kMaxGroups ? m_chunkSpan[group] : 0; }
  // Points straight into the chart's own storage of kBufferLength values, so it is valid only
  // while the chart exists and later writes show through it. Null for a curve of 16 or more.
  const double* GetBuffer(uint32_t curve) const { return curve < kCurveQty ? m_buffers[curve] : nullptr; }
  double GetLaneLow(uint8_t group) const { return group < kMaxGroups ? m_laneLow[group] : 0; }
  double GetLaneHigh(uint8_t group) const { return group < kMaxGroups ? m_laneHigh[group] : 0; }
  // The fallback 0 is also the COLORREF for black, so the result alone does not tell a bad group
  // from a black lane.
  COLORREF GetLaneBackgroundColor(uint8_t group) const { return group < kMaxGroups ? m_laneColor[group] : 0; }
  bool GetReadingsSide() const { return m_readingsSide; }
  int32_t GetScrollShift() const { return m_scrollShift; }
  uint32_t GetWriteIndex() const { return m_writeIndex; }
  uint8_t GetGroupQty() const { return m_groupQty; }
  uint16_t GetContextQty(uint8_t group) const { return group < kMaxGroups ? m_contextQty[group] : 0; }
  // The group's thickness source; gate and measurement none for a group out of range.
  SThicknessSource GetThicknessSource(uint8_t group) const {
    // Returned by value, so changing the result leaves the chart as it was; SetThicknessSource is
    // the way to change it.
    return group < kMaxGroups ? m_thicknessSource[group] : SThicknessSource{};
  }
  static COLORREF DataColor(int32_t kind, uint8_t scheme);
  // The pixels of the group's lane along the group axis; false when it has none.
  bool GetLanePixels(uint8_t group, long& p1, long& p2);

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  PLOTCORE_STATUS MoveObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS UpdateObjectsGroupIndex() override;
  PLOTCORE_STATUS UpdateReadingsRects() override;
  PLOTCORE_STATUS CreateCurves() override;

 private:
  struct SRecord {
    int32_t value = 0;
    // Never a valid zero-based context index: a context quantity is a uint16_t, at most 65535,
    // which makes the last index 65534. A fresh record therefore matches no context.
    uint16_t context = 0xFFFF;
  };
  // Marks a double that has not been set. Unlike NaN it can be tested with ==, but that test must
  // come before any arithmetic: doubling it, for instance, gives infinity.
  static constexpr double kNone = std::numeric_limits<double>::max();

  eGraphicalAxisIndex TimeIndex() const;
  eGraphicalAxisIndex GroupIndex() const;
  long TimeLength();
  CGRuler* RulerOf(uint32_t axisId) const;
  CAxis* AxisOf(uint32_t axisId) const;
  PLOTCORE_STATUS AfterRulerZoombar(PLOTCORE_STATUS base, eGraphicalAxisIndex index);
  PLOTCORE_STATUS AfterCursorUpdate(PLOTCORE_STATUS base);
  PLOTCORE_STATUS ConfigureLaneSeparator();
  PLOTCORE_STATUS UpdateLaneLimits();
  void UpdateLaneBackgroundColors();
  void ClearLane(uint8_t group);
  void ClearAllLanes();
  void RecolorLane(uint8_t group, COLORREF from, COLORREF to);
  void UpdateGrid();
  void UpdateDataQty();
  void UpdateDataQtyLive();
  void UpdateDataQtyAnalysis();
  void UpdateCurveVisibility();
  void UpdateCurveColors();
  void UpdateCurveYDataType();
  void UpdateCurveOffsets();
  void ResetCurveOffsets();
  void ResetRecords(uint32_t curve);
  void PrepareLive();
  void PrepareAnalysis();
  void Sample(uint8_t group, DWORD index, uint32_t activeCurves);
  void WriteValues(uint8_t group, uint32_t activeCurves);
  void ClearUnacquiredBand(uint8_t group);
  uint32_t DataIndexOf(uint8_t group, double position, bool count);
  double DataCursorLimit(double x);
  void LimitCursorPositions();
  void UpdateReadingColors();
  void UpdateReadingVisibility();
  uint32_t ReadingQtyOfGroup() const;
  // Parity picks the data kind: curve 4 follows m_data1, curve 5 follows m_data2. The test is
  // against eOff alone, so eInvalid would count as on and must stay out of both fields.
  bool CurveOn(uint32_t curve) const { return (curve % 2 == 0 ? m_data1 : m_data2) != eOff; }

  CAxis* m_scanAxis;
  CAxis* m_amplitudeAxis;
  CAxis* m_ultrasoundAxis;
  CCScanDataProcessorUltrasound* m_processor;
  CDataSequence* m_sequence = nullptr;
  // Holds kNone until a live step has been saved, so compare against that before restoring it.
  double m_savedLiveStep = kNone;
  CGSkipIndicator* m_laneSeparator = nullptr;
  bool m_readingsSide = false;
  // This array and the others below without an initializer start with indeterminate values. The
  // constructor has to fill them before any getter or update reads them.
  double m_shownStart[kMaxGroups];
  double m_shownEnd[kMaxGroups];
  double m_step[kMaxGroups];
  double m_realTimeRange = 10.0;
  double m_chunkSpan[kMaxGroups] = {};
  uint32_t m_dataQty[kMaxGroups];
  // Must not exceed kMaxGroups, because a loop up to this quantity indexes arrays of 8 entries.
  uint8_t m_groupQty = 1;
  uint16_t m_contextQty[kMaxGroups] = {};
  // 255 lies outside the groups 0 to 7, so it cannot be taken for a real group; test for it before
  // indexing with these.
  uint8_t m_firstGroup = 255, m_lastGroup = 255, m_firstOffset = 255, m_lastOffset = 255;
  uint32_t m_prfSpeed = 60;
  EGDIStripChartMode m_mode = eCurrentGroup;
  int32_t m_scrollFirst = 0, m_scrollLast = 0, m_scrollShift = 0;
  double m_scanPatchResolution = kNone;
  // 1.0 leaves values unchanged until SetUnitFactor supplies another factor.
  double m_unitFactor = 1.0;
  bool m_firstValue[kCurveQty];
  double m_shownLength[kMaxGroups];
  // Stored inside the object: 16 curves of 749 doubles take 95,872 bytes, so a chart is a heavy
  // thing to put on the stack. Indexes run from 0 to 748, and the initial content is 0, not kNone.
  double m_buffers[kCurveQty][kBufferLength] = {};
  SRecord m_records[kCurveQty];
  // Addresses only, without a length. The arrays behind them have to stay alive as long as the
  // chart reads them, and an entry is null until it is set.
  const double* m_delays[kMaxGroups] = {};
  const double* m_converters[kMaxGroups] = {};
  EGDIStripChartData m_data1 = eGateAAmplitude;
  // With these defaults the even curves are on and the odd ones off, so a new chart has one curve
  // per group.
  EGDIStripChartData m_data2 = eOff;
  double m_laneLow[kMaxGroups];
  double m_laneHigh[kMaxGroups];
  bool m_wrapped = false;
  bool m_colorChange = false;
  double m_accumulator = 0;
  double m_thicknessMinimum = kNone;
  double m_thicknessRange = kNone;
  // Starts nonzero, so dividing by it is defined even before SetMinMaxThickness has accepted a
  // scale.
  uint32_t m_thicknessDivisor = 65535;
  // Starts at the largest uint32_t, so adding 1 to it before a length is set wraps to 0.
  uint32_t m_scanPatchLength = 0xFFFFFFFF;
  POINT m_firstPoint{0, 0};
  POINT m_lastPoint{0, 0};
  SThicknessSource m_thicknessSource[kMaxGroups];
  uint32_t m_writeIndex = 6;
  COLORREF m_laneColor[kMaxGroups] = {};
  int32_t m_readingAxisType[kMaxGroups][2];
  int32_t m_readingUnitType[kMaxGroups][2];
};
