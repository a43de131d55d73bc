// The window that follows a phased-array calibration beam by beam: in sensitivity mode the
// current gate A amplitude of every beam and the highest seen so far (the envelope); in
// wedge-delay mode where on the sound path each beam's envelope maximum lies, less the beam's
// own delay. A tolerance band and an active section of beams complete it. Every scan keeps its
// own result arrays, so two calibrations never write into each other's results.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/Paplot/GScanPA.h"

class CCScanDataProcessorUltrasound;
class CGCurveObjUT;

// How a calibration echo's path is read: 0 along the beam (a radius, no projection); any other
// value projects it on the true depth.
enum EGDICalibrationEchoType : int32_t { eGDIRadiusEcho = 0, eGDIProjectedEcho = 1 };
class CGSkipIndicator;

class CGCalibScan : public CGScanPA {
 public:
  enum eMode : int32_t { eSensitivity = 0, eWedgeDelay = 1, eNotChosen = 2 };
  enum eCurveIndex : int32_t { eCurve0 = 0, eCurve1 = 1 };
  static constexpr int kCurveCount = 2;
  // Curve colours by scheme index s: T[s] after creation, T[s + 2] for the envelope.
  static constexpr COLORREF kCurveColors[4] = {0x00FFFFFF, 0x00000000, 0x0000FF00, 0x000FCB1C};
  static constexpr COLORREF kToleranceColor = 0x000000FF;
  static constexpr long kToleranceZOrder = 1000;

  CGCalibScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, uint32_t unused,
              const HINSTANCE& resources, CAScanDataProcessorUltrasound* ascan, CCScanDataProcessorUltrasound* cscan);
  ~CGCalibScan() override;

  PLOTCORE_STATUS SetMode(eMode mode);
  eMode GetMode() const { return m_mode; }

  using CGScanUT::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  void SetActive(bool active) override;
  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  PLOTCORE_STATUS Clear() override;
  PLOTCORE_STATUS SetColorScheme(const int32_t& set, const uint8_t& index) override;
  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS RecalcObjPos() override;
  uint32_t IsDataCursorNeeded(eGraphicalAxisIndex axis) override;
  PLOTCORE_STATUS ShowCursor(eGraphicalAxisIndex axis, eCursorType type, bool show) override;
  PLOTCORE_STATUS SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) override;
  PLOTCORE_STATUS FormatTitle() override;
  PLOTCORE_STATUS SetUltrasoundConverterFactorSecondToDisplayUnit(double factor) override;
  PLOTCORE_STATUS SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(double factor) override;
  PLOTCORE_STATUS SetScanningMode(ePlotcore_UT_Scanning_Mode mode) override;
  PLOTCORE_STATUS SetContextAngles(const double* angles, double zeroAngle) override;
  PLOTCORE_STATUS SetGateRef(eGate gate, const SReferenceSource& reference) override;
  PLOTCORE_STATUS SetDataRectified(bool rectified) override;
  virtual PLOTCORE_STATUS UpdateCurvesGroupID();

  PLOTCORE_STATUS UpdateSignal(uint32_t scanPosition, uint32_t indexPosition);
  // Sensitivity: the envelope amplitudes; wedge delay: the envelope positions. The scan's own.
  PLOTCORE_STATUS GetEnvelopeArray(const double** envelope) const;
  PLOTCORE_STATUS SetUSoundPath(eSoundPath path);
  eSoundPath GetUSoundPath() const { return m_soundPath; }
  PLOTCORE_STATUS SetEchoType(EGDICalibrationEchoType type);
  EGDICalibrationEchoType GetEchoType() const { return m_echoType; }
  // The delays stay the caller's, one per beam, while they are set.
  PLOTCORE_STATUS SetBeamAndWedgeDelays(uint8_t group, const double* delays, uint16_t count);
  PLOTCORE_STATUS SetPositionLimits(double start, double range);
  PLOTCORE_STATUS SetStart(double start);
  PLOTCORE_STATUS SetToleranceValue(eToleranceIndex index, double value);
  PLOTCORE_STATUS ShowTolerance(bool show);
  PLOTCORE_STATUS SetCurveColor(eCurveIndex index, COLORREF color);
  void SetActiveSectionLimit(uint16_t first, uint16_t last);
  void SetGateAMeasurementMode(CCScanDataProcessorUltrasound::eMeasurementIndex mode);
  CCScanDataProcessorUltrasound::eMeasurementIndex GetGateAMeasurementMode() const { return m_measurement; }

  CGCurveObjUT* GetCurve(eCurveIndex index) const;
  CGSkipIndicator* GetToleranceIndicator() const { return m_tolerance; }
  const std::vector<double>& GetToleranceValues() const { return m_toleranceValues; }
  const std::vector<double>& GetCurrentAmplitudes() const { return m_currentAmplitudes; }
  const std::vector<double>& GetEnvelopeAmplitudes() const { return m_envelopeAmplitudes; }
  const std::vector<double>& GetEnvelopePositions() const { return m_envelopePositions; }
  const std::vector<double>& GetDisplayedDelays() const { return m_displayedDelays; }
  const std::vector<double>& GetSecondToDisplayFactors() const { return m_factors; }
  // Area left, section start, section end, area right, in the layout's columns.
  void GetActiveSection(int32_t columns[4]) const;

 protected:
  PLOTCORE_STATUS DrawObj(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS UpdateObjectsGroupIndex() override;

 private:
  PLOTCORE_STATUS UpdateFactors();
  PLOTCORE_STATUS UpdateXRulerDecimalVisibilityState();
  PLOTCORE_STATUS UpdateCurvesXStartOffset();
  void ResetResults();
  void ClearBackground();
  void DeleteCurves();
  double NoResultPosition() const;
  bool BeamsNumbered() const;

  eMode m_mode = eNotChosen;
  CGCurveObjUT* m_curves[kCurveCount] = {nullptr, nullptr};
  CGSkipIndicator* m_tolerance = nullptr;
  std::vector<double> m_toleranceValues;
  const double* m_delays = nullptr;
  uint32_t m_delayCount = 0;
  std::vector<double> m_displayedDelays;
  std::vector<double> m_factors;
  eSoundPath m_soundPath = static_cast<eSoundPath>(4);
  int32_t m_areaLeft = 0;
  int32_t m_sectionStart = 0;
  int32_t m_sectionEnd = 0;
  int32_t m_areaRight = 0;
  CCScanDataProcessorUltrasound::eMeasurementIndex m_measurement = CCScanDataProcessorUltrasound::eNoMeasurement;
  EGDICalibrationEchoType m_echoType = static_cast<EGDICalibrationEchoType>(0);
  CCScanDataProcessorUltrasound* m_cscan = nullptr;
  std::vector<double> m_currentAmplitudes;
  std::vector<double> m_envelopeAmplitudes;
  std::vector<double> m_envelopePositions;
};
