// The base of every ultrasound scan window: the three measurement gates (drawn by gate overlays,
// marked on the ultrasound ruler zoom bars, shown by the user, the gate edition mode and gate
// synchronisation, dragged with the mouse), the skip lines along the ultrasound axis, the
// lookup tables from 8-bit data values to palette indices, the ultrasound unit factors, and the
// copy of a software-drawn image into the scan's video layout. Mouse editing of gates is in
// GScanUTGates.cpp, the lookup tables in GScanUTLookUp.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

class CAScanDataProcessorUltrasound;
class CGGateObj;
class CGRulerZoombarUT;
class CGSkipIndicator;

class CGScanUT : public CGScan {
 public:
  using eGate = CCScanDataProcessorUltrasound::eGate;
  using SReferenceSource = CCScanDataProcessorUltrasound::SReferenceSource;
  enum eGateEditionMode : int32_t { eGatesFollowVisibility = 0, eGatesHidden = 1 };
  enum eToleranceIndex : int32_t { eToleranceLow = 0, eToleranceHigh = 1 };
  struct SSkipEntry {
    CGSkipIndicator* skip = nullptr;
    bool shown = false;
  };
  static constexpr int kGateCount = 3;
  // Axis types these scans tell apart.
  static constexpr int32_t kUltrasoundAxisType = 16;
  static constexpr int32_t kAmplitudeAxisType = 0;
  static constexpr int32_t kAmplitudePaletteAxisType = 8;
  static constexpr int32_t kDepthPaletteAxisType = 10;
  static constexpr int32_t kTofdPaletteAxisType = 11;
  // Axis positions of the gates: start and end on an ultrasound axis, level on an amplitude axis.
  static constexpr uint8_t kGateStartPosition[kGateCount] = {5, 7, 9};
  static constexpr uint8_t kGateEndPosition[kGateCount] = {6, 8, 10};
  static constexpr uint8_t kGateLevelPosition[kGateCount] = {5, 6, 7};
  // Posted to the parent with the gate and the group when a gate is grabbed, and to the
  // parent's parent when it is released.
  static constexpr UINT kGateGrabbedMessage = plotcore_msg::kGateGrabbed;
  static constexpr UINT kGateReleasedMessage = 1181;
  // Sent by an axis whose gate was dragged.
  static constexpr uint32_t kGateMovedNotification = plotcore_msg::kGatePosition;
  static constexpr uint32_t kLookUpTableSize = 256;

  CGScanUT(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
           CAScanDataProcessorUltrasound* processor);
  ~CGScanUT() override;

  using CGScan::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS SetColorScheme(const int32_t& set, const uint8_t& index) override;
  PLOTCORE_STATUS UpdateToolsPos() override;
  PLOTCORE_STATUS RecalcObjPos() override;
  PLOTCORE_STATUS SetCurrentZoomType(eZoomType type) override;
  uint32_t IsDataCursorNeeded(eGraphicalAxisIndex axis) override;
  PLOTCORE_STATUS UpdateZoomOnObjectIndex(eGraphicalAxisIndex axis) override;
  CGRulerZoombar* GetNewRulerZoombarPointer() override;

  virtual PLOTCORE_STATUS SetContextAngles(const double* angles, double zeroAngle);
  virtual bool IsDataRectified() const { return m_dataRectified; }
  virtual PLOTCORE_STATUS SetDataRectified(bool rectified);
  virtual PLOTCORE_STATUS ShowGate(eGate gate, bool show);
  virtual PLOTCORE_STATUS SetGateRef(eGate gate, const SReferenceSource& reference);
  virtual PLOTCORE_STATUS SetGateMouseGrabState(bool grabbable);
  virtual PLOTCORE_STATUS UpdateFromGateEditionModeChange();
  virtual double GetUltrasoundConverterFactorSecondToDisplayUnit() const { return m_converterFactor; }
  virtual PLOTCORE_STATUS SetUltrasoundConverterFactorSecondToDisplayUnit(double factor);
  virtual double GetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit() const { return m_zeroAngleFactor; }
  virtual PLOTCORE_STATUS SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(double factor);
  virtual PLOTCORE_STATUS ShowSkip(uint32_t axisId, bool show);
  virtual PLOTCORE_STATUS UpdateSkipsPos(uint32_t axisId);
  virtual PLOTCORE_STATUS UpdateSkipsColor(uint32_t axisId);
  virtual PLOTCORE_STATUS SetScanningMode(ePlotcore_UT_Scanning_Mode mode);
  virtual PLOTCORE_STATUS RefreshVisibleGateState(eGate gate);
  virtual PLOTCORE_STATUS CreateAndInitSkipPointer(CGRuler* ruler, uint32_t index);
  virtual PLOTCORE_STATUS ApplySkipSpecificInitialisation(CGRuler* ruler, uint32_t index);
  virtual PLOTCORE_STATUS UpdateSkipIndicatorSpacing(uint32_t index);
  virtual PLOTCORE_STATUS UpdateGatesGroupID();
  // 3010 is skip 0, 3011 skip 1, anything else the quantity (no skip line).
  virtual PLOTCORE_STATUS AxisIDToSkipArrayIndex(uint32_t axisId, uint32_t& index) const;
  virtual uint32_t GetSkipIndexsQuantity() const { return 2; }
  // `table` holds kLookUpTableSize entries; `end` may not pass it.
  virtual PLOTCORE_STATUS UpdatePaletteLUT(CAxis* axis, uint8_t group, double percentLimit, uint16_t first,
                                           uint16_t middle, uint16_t end, uint8_t* table);
  virtual PLOTCORE_STATUS UpdateAmplitudePaletteLUT(CAxis* axis, uint8_t group, double percentLimit, uint16_t first,
                                                    uint16_t end, uint8_t* table);
  virtual PLOTCORE_STATUS UpdateDepthPaletteLUT(uint16_t first, uint16_t end, uint8_t* table);
  virtual PLOTCORE_STATUS UpdateTOFDPaletteLUT(CAxis* axis, uint8_t group, uint16_t first, uint16_t middle,
                                               uint16_t end, uint8_t* table);

  PLOTCORE_STATUS ShowTempGate(eGate gate, bool show, bool force);
  bool IsGateVisible(eGate gate) const;
  PLOTCORE_STATUS SetGateEditionMode(eGateEditionMode mode);
  eGateEditionMode GetGateEditionMode() const { return m_editionMode; }
  PLOTCORE_STATUS SetAScanSynchro(EGdiAScanSynchro synchro);
  EGdiAScanSynchro GetAScanSynchro() const { return m_ascanSynchro; }
  PLOTCORE_STATUS SetGateMouseGrabTolerance(uint8_t pixels);
  PLOTCORE_STATUS IsSkipVisible(uint32_t axisId, bool& visible) const;
  PLOTCORE_STATUS SetSpecimenLength(double length);
  double GetSpecimenLength() const { return m_specimenLength; }
  PLOTCORE_STATUS SetSkipTopName(const std::u16string& name);
  PLOTCORE_STATUS SetSkipBottomName(const std::u16string& name);
  ePlotcore_UT_Scanning_Mode GetScanningMode() const { return m_scanningMode; }
  // Fills the 256 entries from the colour axis of the scan.
  void CalcPaletteLUT(uint8_t* table, int clear);
  // `buffer` holds the data area's width x height 16-bit pixels, row after row.
  PLOTCORE_STATUS OutputImage(uint16_t* buffer);

  CGGateObj* GetGate(eGate gate) const;
  CGGateObj* GetGrabbedGate() const { return m_grabbedGate; }
  bool GatesExist() const { return m_gatesExist; }
  bool IsGateShownOnScan(eGate gate) const { return ValidGate(gate) && m_shownOnScan[gate]; }
  bool IsGateShownOnZoombars(eGate gate) const { return ValidGate(gate) && m_shownOnZoombars[gate]; }
  eGate GetGateInEdition() const { return m_gateInEdition; }
  CGSkipIndicator* GetSkipIndicator(uint32_t index) const;
  const double* GetContextAngles() const { return m_contextAngles; }
  double GetZeroAngle() const { return m_zeroAngle; }

 protected:
  PLOTCORE_STATUS GrabObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS MoveObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS ReleaseObject(UINT flags, CPoint point) override;
  PLOTCORE_STATUS UpdateObjectsGroupIndex() override;

  // The gates and skip lines after a ruler zoom bar of X or Y took a change.
  PLOTCORE_STATUS AfterRulerZoombarUpdate(eGraphicalAxisIndex index, uint32_t changes, long entry,
                                          PLOTCORE_STATUS base);
  PLOTCORE_STATUS UpdateGatePointersAndGateOnZoombar();
  PLOTCORE_STATUS UpdateCorrectedGateVisibleState(eGate gate);
  PLOTCORE_STATUS UpdateSkipPointersFromAxis();
  // 3 (start and end) for an ultrasound axis, 4 (level) for an amplitude axis, else 0.
  uint8_t GateValuesShownBy(CAxis* axis) const;
  CGRulerZoombarUT* GetRulerZoombarUT(eGraphicalAxisIndex index) const;
  bool IsGateCandidate(int gate) const;
  bool AnyGateAsked() const;
  PLOTCORE_STATUS DeleteGates();
  PLOTCORE_STATUS BindGatesOn(CGRulerZoombarUT& bar);
  PLOTCORE_STATUS RefreshGates();
  static bool ValidGate(int gate) { return gate >= 0 && gate < kGateCount; }

  bool m_dataRectified = false;
  double m_converterFactor = 1.0;
  double m_zeroAngleFactor = 1.0;
  bool m_gatesExist = false;
  bool m_gateShown[kGateCount] = {false, false, false};
  bool m_shownOnScan[kGateCount] = {false, false, false};
  bool m_shownOnZoombars[kGateCount] = {false, false, false};
  CGGateObj* m_gates[kGateCount] = {nullptr, nullptr, nullptr};
  CGGateObj* m_grabbedGate = nullptr;
  uint8_t m_gateTolerance = 4;
  bool m_gatesGrabbable = true;
  SReferenceSource m_gateReferences[kGateCount] = {};
  std::vector<SSkipEntry> m_skips;
  double m_specimenLength = 1.0;
  const double* m_contextAngles = nullptr;
  double m_zeroAngle = 0;
  ePlotcore_UT_Scanning_Mode m_scanningMode = ePlotcore_UT_Sectorial;
  std::u16string m_skipBottomName;
  std::u16string m_skipTopName;
  eGateEditionMode m_editionMode = eGatesFollowVisibility;
  CAScanDataProcessorUltrasound* m_ascanProcessor = nullptr;
  eGate m_gateInEdition = CCScanDataProcessorUltrasound::eNoGate;
  EGdiAScanSynchro m_ascanSynchro = eGdiAScanSynchroNormal;
  SScanZoomInfo m_gateZoom;
};
