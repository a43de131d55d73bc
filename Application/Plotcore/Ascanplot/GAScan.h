// The A-scan window: the DSP draws the signal, its envelope and the reference into the window's
// view port; the window draws around and over it the rulers with the gates, the title, two
// cursor readings, a grid, three overlay text boxes, the DAC or TCG sizing curves with their
// points, three tolerance indicators and the amplitude skip line, and tells the DSP which part
// of the signal to draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/GScanUT.h"

// The class holds these three only as pointers, so forward declarations are enough here; a source
// file that calls their members has to include their own headers.
class CGCurveObjUTDacTCG;
class CGPoint;
class CGTextBox;

// The five curves the DSP draws in an A-scan (5, the FFT curve, belongs to the container).
enum eCurveType : int32_t {
  eCurveSignal = 0,
  eCurveDsp1 = 1,
  eCurveDsp2 = 2,
  eCurveReference = 3,
  eCurvePeak = 4,
  // Equals kCurveTypeQty, so it lies one past the end of m_curveColors and m_curveVisible and must
  // not be used to index them.
  eCurveFFT = 5,
};

enum EGDIDataCursorLinkState : int32_t {
  eDataCursorsFree = 0,
  eDataCursorsOnReference = 1,
  eDataCursorsOnMeasure = 2,
  eDataCursorsFreeMouseIgnored = 3,
};

// The state is kept in fixed-size arrays indexed by the enums below, so an enum and its matching
// quantity constant have to change together. Object pointers start as null and several settings
// start at a value of their own that means nothing was chosen yet; code using the getters early
// has to expect both.
class CGAScan : public CGScanUT {
 public:
  // eEnvelopeNone is distinct from eNoEnvelope: m_envelope starts at the former, so a window whose
  // envelope was not set yet can be told from one where the envelope was switched off.
  enum eEnvelopeType : int32_t {
    eNoEnvelope = 0,
    eEnvelope500ms = 1,
    eEnvelope1000ms = 2,
    eEnvelope2000ms = 3,
    eEndlessEnvelope = 4,
    eEnvelopeNone = 5,
  };
  // Values 1 and 2, highest amplitude and thinnest, are the two that can satisfy the quick mode
  // condition. eSourceNone is the start value of m_source, not a source to choose.
  enum EGdiAScanSource : int32_t {
    eSourceNormal = 0,
    eSourceHighestAmplitude = 1,
    eSourceThinnest = 2,
    eSourceAllLaws = 3,
    eSourcePercentOfMaximum = 4,
    eSourceMinimumThickness = 5,
    eSourceMaximumThickness = 6,
    eSourceNone = 7,
  };
  enum eAppearanceType : int32_t { eAppearance0 = 0, eAppearance1 = 1, eAppearance2 = 2, eAppearance3 = 3, eAppearanceNone = 4 };
  // Serves two purposes: the overlay setting of SetOverlay and the box index of the text box
  // methods. Values 0 to 2 therefore match the elements of the text box arrays, while
  // eOverlayUnset, 3, lies outside them and is only a start value for the setting.
  enum eOverlay : int32_t { eOverlayNone = 0, eOverlayPeak = 1, eOverlayReference = 2, eOverlayUnset = 3 };
  // eTextEmpty is both the start value of the three boxes and the answer of GetTextBoxTextType for
  // an index out of range.
  enum eOverlayTextType : int32_t {
    eTextGroup = 0,
    eTextGroupAndGain = 1,
    eTextBeamNumber = 2,
    eTextBeamAngle = 3,
    eTextContextName = 4,
    eTextEmpty = 5,
  };
  enum ESizingCurveType : int32_t { eSizingDAC = 0, eSizingTCG = 1, eSizingNone = 2 };
  enum ECursorReading : int32_t { eReading0 = 0, eReading1 = 1 };
  // Indexes m_toleranceIndicators and m_tolerances. There is one amplitude entry but two
  // ultrasound ones, which is why SetUSoundToleranceValue takes an indicator and
  // SetAmplitudeToleranceValue does not.
  enum EToleranceIndicatorIndex : int32_t {
    eAmplitudeTolerance = 0,
    eUSoundTolerance1 = 1,
    eUSoundTolerance2 = 2,
  };
  // Counts the curves 0 to 4 and leaves out eCurveFFT; raising it means extending the initialisers
  // of both curve arrays too, or the new elements start as black and hidden.
  static constexpr uint32_t kCurveTypeQty = 5;
  static constexpr uint32_t kTextBoxQty = 3;
  // One curve at the defined values plus four offset ones, the same split as in
  // ascanplot::DacOffsetFactor, where index 0 has no offset.
  static constexpr uint32_t kSizingCurveQty = 5;
  // Upper limit of the point objects the window can hold; m_pointQty says how many are in use, so
  // loops over the points in use should stop there and not at 18.
  static constexpr uint32_t kSizingPointQty = 18;
  static constexpr uint32_t kToleranceQty = 3;
  // The amplitude skip line and its index among the scan's skip lines.
  static constexpr uint32_t kAmplitudeSkipIndex = 2;
  // DSP amplitude units of full screen height, and the grid's full row.
  static constexpr double kDspAmplitudeFullScale = 32640.0;
  static constexpr double kGridRowAmplitude = 80.0;

  CGAScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
          CAScanDataProcessorUltrasound* processor);
  ~CGAScan() override;

  using CGScanUT::Create;
  // The using-declaration above keeps the other Create overloads of CGScanUT callable on this
  // class; without it this override would hide them.
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS SetCurrentGroup(const uint8_t& group) override;
  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  // Changes nothing and still reports success: settings, curves, readings and tolerances keep
  // their values, so a caller cannot use it to reset the window.
  PLOTCORE_STATUS Clear() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) override;
  bool ShowReferenceAndMeasureCursors(bool show) override;
  PLOTCORE_STATUS SetGridColor(long color) override;
  PLOTCORE_STATUS UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS SetColorScheme(const int32_t& set, const uint8_t& index) override;
  PLOTCORE_STATUS UpdateToolsPos() override;
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override;
  PLOTCORE_STATUS RecalcObjPos() override;
  PLOTCORE_STATUS UpdateTitleColors() override;
  PLOTCORE_STATUS SetCurrentContext(const SContextIndexs& context) override;
  PLOTCORE_STATUS SetContextAngles(const double* angles, double zeroAngle) override;
  PLOTCORE_STATUS SetDataRectified(bool rectified) override;
  PLOTCORE_STATUS SetGateMouseGrabState(bool grabbable) override;
  PLOTCORE_STATUS SetScanningMode(ePlotcore_UT_Scanning_Mode mode) override;
  PLOTCORE_STATUS RefreshVisibleGateState(eGate gate) override;
  PLOTCORE_STATUS ApplySkipSpecificInitialisation(CGRuler* ruler, uint32_t index) override;
  PLOTCORE_STATUS UpdateSkipIndicatorSpacing(uint32_t index) override;
  PLOTCORE_STATUS AxisIDToSkipArrayIndex(uint32_t axisId, uint32_t& index) const override;
  // The valid skip indexes are 0 to 2, which makes kAmplitudeSkipIndex the last one. The two
  // values depend on each other and have to be changed together.
  uint32_t GetSkipIndexsQuantity() const override { return 3; }
  virtual PLOTCORE_STATUS SetDataSource(const EGDIDataCursorLinkState& state, const bool& forced);

  // Settings of the DSP drawing.
  bool SetEnvelope(eEnvelopeType envelope);
  bool SetAppearance(eAppearanceType appearance);
  bool SetOverlay(eOverlay overlay, bool forced);
  PLOTCORE_STATUS SetSource(const EGdiAScanSource& source);
  eEnvelopeType GetEnvelope() const { return m_envelope; }
  EGdiAScanSource GetSource() const { return m_source; }
  eAppearanceType GetAppearance() const { return m_appearance; }
  eOverlay GetOverlay() const { return m_overlay; }
  PLOTCORE_STATUS SetContextGain(const double& gain);
  double GetContextGain() const { return m_contextGain; }
  PLOTCORE_STATUS SetProjectionState(const bool& projection);
  bool GetProjectionState() const { return m_projection; }
  PLOTCORE_STATUS SetPeakOnContext(const bool& peakOnContext);
  bool GetPeakOnContext() const { return m_peakOnContext; }
  PLOTCORE_STATUS UpdateReferenceCurve(uint16_t context);
  uint16_t GetReferenceContextIndex() const { return m_referenceContext; }
  bool IsTurned() const { return m_turned; }
  EGDIDataCursorLinkState GetDataSource() const { return m_linkState; }
  uint8_t GetColorScheme() const { return m_schemeIndex; }
  ePlotcore_Update_State GetUpdateState() const { return m_updateState; }
  // The background of the data zone in the present background style.
  COLORREF GetDataZoneColor() { return GetDataZoneBackgroundColor(m_backgroundStyle); }

  // The five DSP curves.
  int SetCurveColor(const eCurveType& type, COLORREF color);
  COLORREF GetCurveColor(eCurveType type) const;
  bool IsCurveVisible(eCurveType type) const;
  PLOTCORE_STATUS ShowAScanCurve(eCurveType type, bool show);

  // The overlay text boxes 0 to 2.
  PLOTCORE_STATUS ShowTextBox(const eOverlay& box, const bool& show);
  PLOTCORE_STATUS IsTextBoxVisible(const eOverlay& box, bool& visible) const;
  PLOTCORE_STATUS SetTextBoxTextType(const eOverlay& box, const eOverlayTextType& type);
  // An index of 3 or more gives eTextEmpty, which a valid box without text also gives, so the
  // result does not show whether the index was valid.
  eOverlayTextType GetTextBoxTextType(uint32_t box) const { return box < kTextBoxQty ? m_textTypes[box] : eTextEmpty; }
  PLOTCORE_STATUS SetTextBoxRectangleState(const eOverlay& box, bool framed);
  PLOTCORE_STATUS UpdateOverlayMemberValue(uint32_t box);
  PLOTCORE_STATUS UpdateOverlayMemberValue();
  PLOTCORE_STATUS SetTextBoxText(uint32_t box);
  // Returns 0.0 for an index out of range, the same as the start value of a valid box.
  double GetOverlayValue(uint32_t box) const { return box < kTextBoxQty ? m_overlayValues[box] : 0.0; }
  // Null has two meanings: the index is 3 or more, or the box has no object yet. Callers have to
  // test the pointer even with a valid index.
  CGTextBox* GetTextBox(uint32_t box) const { return box < kTextBoxQty ? m_textBoxes[box] : nullptr; }

  // Sizing curves.
  PLOTCORE_STATUS SetSizingCurve(uint32_t count, const double* x, const double* y, ESizingCurveType type,
                                 const double& step, const bool& showPoints);
  PLOTCORE_STATUS SetAllSizingCurve(uint32_t count, const double* x, const double* y, const double& step);
  PLOTCORE_STATUS ShowSizingCurve(bool show);
  PLOTCORE_STATUS SetDisplaySizingCurves(bool display);
  PLOTCORE_STATUS ClearSizingCurve();
  PLOTCORE_STATUS SetSizingCurvePointColor(uint32_t point);
  PLOTCORE_STATUS SetSizingCurveMaxGain(const double& gain, bool enabled);
  PLOTCORE_STATUS SetSizingCurveColor(COLORREF color);
  PLOTCORE_STATUS SetSizingCurveSynchroOnI(bool synchro);
  PLOTCORE_STATUS SetSizingCurveEditionState(bool edition);
  ESizingCurveType GetSizingCurveType() const { return m_sizingType; }
  uint32_t GetSizingPointQty() const { return m_pointQty; }
  // Null both for an index of 5 or more and for a curve that has no object yet, so test the result
  // before use.
  CGCurveObjUTDacTCG* GetSizingCurve(uint32_t index) const {
    return index < kSizingCurveQty ? m_sizingCurves[index] : nullptr;
  }
  // Checks against the 18 slots, not against m_pointQty: an index beyond the points in use is
  // still accepted and gives whatever the slot holds, which may be null.
  CGPoint* GetSizingPoint(uint32_t index) const { return index < kSizingPointQty ? m_points[index] : nullptr; }

  // What the DSP is told to draw.
  PLOTCORE_STATUS SendZoomToDSP();
  PLOTCORE_STATUS GetDSPAmplitudeZoomValues(double& start, double& end);
  PLOTCORE_STATUS GetDSPUSoundZoomValues(double& start, double& end);

  // Tolerance indicators and readings.
  PLOTCORE_STATUS ShowReferenceAndTolerance(const EToleranceIndicatorIndex& indicator, const bool& show);
  PLOTCORE_STATUS SetAmplitudeToleranceValue(const eToleranceIndex& bound, const double& value);
  PLOTCORE_STATUS SetUSoundToleranceValue(const EToleranceIndicatorIndex& indicator, const eToleranceIndex& bound,
                                          const double& value);
  // The index wraps instead of failing, because a reference needs an existing vector to refer to:
  // 3 gives the amplitude values again and 4 those of eUSoundTolerance1. The reference shows later
  // changes of the values; copy the vector to keep a snapshot.
  const std::vector<double>& GetToleranceValues(uint32_t indicator) const { return m_tolerances[indicator % kToleranceQty]; }
  // Unlike GetToleranceValues, this one does not wrap: index 3 gives null here but the amplitude
  // values there.
  CGSkipIndicator* GetToleranceIndicator(uint32_t indicator) const {
    return indicator < kToleranceQty ? m_toleranceIndicators[indicator] : nullptr;
  }
  PLOTCORE_STATUS SetReadingValue(const ECursorReading& reading, const std::u16string& text);

  // Whether the quick mode condition holds (projection off, not linear, live, source 1 or 2).
  bool IsQuickModeCondition() const;

 protected:
  PLOTCORE_STATUS ReleaseObject(UINT flags, CPoint point) override;

  void ApplyAxisRules(eGraphicalAxisIndex index, bool update);
  PLOTCORE_STATUS UpdateToleranceRuler();
  PLOTCORE_STATUS UpdateQuickMode();
  PLOTCORE_STATUS UpdateGrid();
  PLOTCORE_STATUS UpdateTextBoxRects();
  PLOTCORE_STATUS UpdateReadingsVisibility();
  PLOTCORE_STATUS UpdateMouseGrabState();
  PLOTCORE_STATUS UpdateSizingCurvesBkgndState();
  PLOTCORE_STATUS CreateCursorsReading();
  PLOTCORE_STATUS ShowTextBoxsFromVisibilityStateAndOverlayState();
  PLOTCORE_STATUS UpdateSizingObjects();
  PLOTCORE_STATUS AfterRulerZoombarUpdate(eGraphicalAxisIndex index, uint32_t changes, long entry);
  void PlaceObjectsInDataZone();
  CGRuler* GetAmplitudeRuler() const;
  bool AxisIs(eGraphicalAxisIndex index, int32_t type) const;
  int32_t UnitTypeOf(eGraphicalAxisIndex index) const;
  COLORREF MainCurveColor() const;

  // A COLORREF is laid out as 0x00BBGGRR, so 0x0000FF is red, for eCurvePeak; the other four
  // curves start black.
  COLORREF m_curveColors[kCurveTypeQty] = {0, 0, 0, 0, 0x0000FF};
  // Indexed by eCurveType; only the signal starts visible.
  bool m_curveVisible[kCurveTypeQty] = {true, false, false, false, false};
  CGTextBox* m_textBoxes[kTextBoxQty] = {};
  // The flags start true while the box pointers are still null, so a set flag is a wish to show
  // the box and no proof that it exists.
  bool m_textBoxVisible[kTextBoxQty] = {true, true, true};
  eOverlayTextType m_textTypes[kTextBoxQty] = {eTextEmpty, eTextEmpty, eTextEmpty};
  double m_overlayValues[kTextBoxQty] = {0.0, 0.0, 0.0};
  double m_contextGain = 0.0;
  bool m_peakOnContext = true;
  // Starts at the largest uint16_t value because 0 would already name a context; check for it
  // before using GetReferenceContextIndex as an array index.
  uint16_t m_referenceContext = 0xFFFF;
  eEnvelopeType m_envelope = eEnvelopeNone;
  EGdiAScanSource m_source = eSourceNone;
  eAppearanceType m_appearance = eAppearanceNone;
  eOverlay m_overlay = eOverlayUnset;
  CGCurveObjUTDacTCG* m_sizingCurves[kSizingCurveQty] = {};
  CGPoint* m_points[kSizingPointQty] = {};
  ESizingCurveType m_sizingType = eSizingNone;
  uint32_t m_pointQty = 0;
  // Starts at 1 although m_pointQty starts at 0, so compare it with the quantity before using it
  // to reach a point.
  uint32_t m_selectedPoint = 1;
  bool m_displaySizingCurves = true;
  bool m_showPoints = true;
  bool m_sizingEdition = false;
  bool m_synchroOnI = false;
  // The offset curves' values; it only grows.
  std::vector<double> m_scratch;
  bool m_projection = false;
  bool m_turned = false;
  CGSkipIndicator* m_toleranceIndicators[kToleranceQty] = {};
  // Two values for each indicator, chosen by the eToleranceIndex argument of the setters. They are
  // sized here, so the elements exist before a setter has run.
  std::vector<double> m_tolerances[kToleranceQty] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
  EGDIDataCursorLinkState m_linkState = eDataCursorsFree;
};
