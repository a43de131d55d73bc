// The ultrasound scans container: the one window of an ultrasound view that shows every scan of
// every group. On top of the scans container it keeps the ultrasound record of each group, the
// per-context delay and converter tables, the C-scan pairs, and the change events through which
// the plugged-in graphic components follow the ultrasound settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Plotcore/AxisObjectLink.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CDataZone.h"

class CAScanDataProcessorUltrasound;
class CGScan;
class CStripChartScan;

// Sound path of a group; 4 and above are refused.
enum eSoundPath : int32_t { eHalfPath = 0, eTimePath = 1, eTrueDepth = 2, eFullPath = 3 };

enum ePlotcore_UT_Scanning_Mode : int32_t {
  ePlotcore_UT_Sectorial = 0,
  ePlotcore_UT_Linear = 1,
  ePlotcore_UT_Linear_0Deg = 2,
  ePlotcore_UT_Custom = 3,
  ePlotcore_UT_No_Scanning_Mode = 4,
};

enum EGdiAScanSynchro : int32_t { eGdiAScanSynchroNormal = 0, eGdiAScanSynchroGateI = 1 };

// Source 0 or 1 of a C-scan pair.
enum eCScanIndexBySource : int32_t { eCScanSource0 = 0, eCScanSource1 = 1 };

// The per-context tables of one group. Scans that read them hold them shared: a container that
// replaces a table never leaves a scan reading freed memory, and a scan without one has no value.
struct SContextTables {
  std::vector<double> values;
};

struct SGroupInformationUT {
  uint32_t skewAngle = 0;
  uint32_t requestedSkewAngle = 0;
  bool rectified = false;
  bool ascanProjection = false;
  bool ascanProjectionInForce = false;
  bool ascanProjectionForced = false;
  double converterFactor = 0;
  double zeroAngleConverterFactor = 0;
  bool gateShown[3] = {false, false, false};
  ePlotcore_UT_Scanning_Mode scanningMode = ePlotcore_UT_Sectorial;
  eSoundPath soundPath = eHalfPath;
  double distanceFactor = 0;
  double specimenLength = 0;
  double scanResolution = 0;
  double indexResolution = 0;
  double contextIndexStep = 0;
  double scanOffset = 0;
  double indexOffset = 0;
  bool tofdCalibrated = false;
  std::shared_ptr<SContextTables> beamAndWedgeDelays;
  uint16_t beamAndWedgeDelayCount = 0;
  std::shared_ptr<SContextTables> soundPathConverterA;
  std::shared_ptr<SContextTables> soundPathConverterB;
  uint16_t soundPathConverterCount = 0;
  EGdiAScanSynchro ascanSynchro = eGdiAScanSynchroNormal;
  bool bscanAcceleratedParsing = false;
};

// What the beam-and-wedge delay event carries.
struct SBeamAndWedgeDelayInfo {
  uint8_t group = 0;
  const double* delays = nullptr;
  uint16_t count = 0;
};

class CGViewScansUT : public CGViewScans {
 public:
  static constexpr size_t kEventQty = 26;
  static constexpr uint8_t kMaxCScanPairQty = 3;
  static constexpr uint32_t kUTScanTypeFirst = 201000;
  static constexpr uint32_t kUTScanTypeLast = 201004;
  static constexpr uint32_t kMaxFFTFrequency = 50;
  // The link tables of the two ultrasound axes: their zoom, their cursors, their gates.
  enum eUSToUSCorrLinks : int32_t { eUSZoomLinks = 0, eUSCursorLinks = 1, eUSGateLinks = 2 };

  CGViewScansUT(CAScanDataProcessorUltrasound* ascanProcessor, CCScanDataProcessorUltrasound* cscanProcessor);
  ~CGViewScansUT() override;

  PLOTCORE_STATUS SetCScanPairQuantity(uint8_t quantity);
  uint8_t GetCScanPairQuantity() const { return m_cscanPairQty; }
  using CGViewScans::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  bool IsCreated() const { return m_created; }

  // Groups and contexts.
  PLOTCORE_STATUS SetGroupQty(uint8_t count) override;
  PLOTCORE_STATUS SetCurrentGroup(uint8_t group, bool updateContexts) override;
  PLOTCORE_STATUS SetCurrentContextIndex(SContextIndexs context, uint8_t group) override;
  PLOTCORE_STATUS SetContextQty(SContextIndexs first, SContextIndexs last, const double* angles,
                                uint8_t group) override;
  PLOTCORE_STATUS SetPointsQty(uint16_t count, uint8_t group) override;
  // The group's record, null for a group out of range.
  const SGroupInformationUT* GetGroupInformation(uint8_t group) const;
  uint32_t GetMaxFFTFrequency() const { return m_maxFFTFrequency; }
  // The processors the scans read their data from; the container never owns them.
  CAScanDataProcessorUltrasound* GetAScanDataProcessor() const { return m_ascanProcessor; }
  CCScanDataProcessorUltrasound* GetCScanDataProcessor() const { return m_cscanProcessor; }

  // Patch, offsets, skew and the cells under a position.
  PLOTCORE_STATUS SetPatchSize(double scanStart, double scanLength, double indexStart, double indexLength,
                               uint32_t scanCells, uint32_t indexCells) override;
  PLOTCORE_STATUS SetScanOffset(uint8_t group, double offset);
  PLOTCORE_STATUS SetIndexOffset(uint8_t group, double offset);
  PLOTCORE_STATUS SetInterfaceSkewAngle(uint32_t skew, uint32_t cscanSkew, uint8_t group);
  PLOTCORE_STATUS GetInterfaceSkewAngle(uint8_t group, uint32_t& skew) const;
  PLOTCORE_STATUS GetPatchScanIndexFromScanPosition(uint8_t group, double position, int32_t& cell) const;
  PLOTCORE_STATUS GetPatchIndexAndContextIndexFromIndexPosition(uint8_t group, double position, int32_t& cell,
                                                                uint16_t& context) const;
  PLOTCORE_STATUS SetLinksState(uint8_t group, eUSToUSCorrLinks table, bool enable);
  PLOTCORE_STATUS GetLinksState(uint8_t group, eUSToUSCorrLinks table, bool& enabled) const;

  // The data cursors at the group's current context and encoder cells.
  virtual PLOTCORE_STATUS UpdateAngleAxisContextDataCursor(uint8_t group);
  virtual PLOTCORE_STATUS UpdateContextAxisContextDataCursor(uint8_t group);
  virtual PLOTCORE_STATUS UpdateIndexAxisContextDataCursor(uint8_t group);
  PLOTCORE_STATUS UpdateScanAxisContextDataCursor(uint8_t group);
  PLOTCORE_STATUS GetCurrentCoderPos(uint8_t group, double& indexPosition, double& scanPosition) const;
  PLOTCORE_STATUS GetAngleResolution(uint8_t group, double& resolution) const;

  // Scan accessors.
  CGScan* GetCScanUTPointer(uint8_t pair, eCScanIndexBySource source) const;
  bool IsCScanOn(uint8_t pair, eCScanIndexBySource source) const;
  bool IsAnUTScanTypeID(uint32_t typeId) const;
  bool IsCScanAxis(uint8_t pair, eCScanIndexBySource source, uint32_t axisId) const;
  PLOTCORE_STATUS GetCScanGroupIndex(uint8_t pair, eCScanIndexBySource source, uint8_t& group) const;
  uint8_t GetBScanGroupIndex() const;
  uint8_t GetDScanGroupIndex() const;

  // Update state, shown groups, and the newly acquired data pushed at each display refresh.
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override;
  PLOTCORE_STATUS GetCurrentlyShownGroupIndexs(bool* shown, uint8_t count) override;
  PLOTCORE_STATUS UpdateCScanSignal(uint8_t pair, eCScanIndexBySource source, const CDataZone::SZone* zone,
                                    bool first, POINT point, bool second);
  PLOTCORE_STATUS UpdateFFTSignal(const uint8_t* ascans);
  void UpdateBScanSignal(uint32_t& cutCell, POINT& patchFirst);
  void UpdateDScanSignal(uint32_t& cutCell, POINT& patchFirst);
  PLOTCORE_STATUS UpdateStripChartSignal(bool canWrap, bool wrapped, POINT first, POINT last);
  void AdjustCScanViewRectangle(uint8_t pair, eCScanIndexBySource source, const CDataZone::SZone* zone);

  // Encoders, specimen, volumetric cursor.
  PLOTCORE_STATUS SetCoderScanPosition(int32_t cells);
  PLOTCORE_STATUS SetCoderIndexPosition(int32_t cells);
  PLOTCORE_STATUS UpdateCoderPos(POINT cells, const OBJ_POINT* point);
  PLOTCORE_STATUS SetSpecimenLength(uint8_t group, double length);
  PLOTCORE_STATUS GetSpecimenLength(uint8_t group, double& length) const;
  PLOTCORE_STATUS GetVolumetricScanDataCursorPosition(double& position) const;
  void OnAxisChange(CNotification::SNotification notification, long value) override;
  // While 1, a gate moved on the first ultrasound axis is told to the owner.
  void SetGateUpdateFlag(int32_t flag) { m_gateUpdateFlag = flag; }
  int32_t GetGateUpdateFlag() const { return m_gateUpdateFlag; }
  // Palettes by palette type (0 amplitude, 1 depth, 2 TOFD) and the colours of the cells
  // without a value, handed to the scans and, for the scans the DSP draws, sent to the DSP as a
  // 256-colour table through the scan's own palette look-up table.
  enum eSpecialColorIndex : uint32_t { eNoDataColor = 0, eNoDetectionColor = 1, eNoSynchroColor = 2 };
  static constexpr uint32_t kPaletteTypeQty = 3;
  using CGViewScans::SetPaletteEntries;
  using CGViewScans::SetSpecialColors;
  virtual PLOTCORE_STATUS SetPaletteEntries(uint32_t type, const PALETTEENTRY* entries, uint32_t count);
  virtual PLOTCORE_STATUS SetSpecialColors(uint32_t type, const PALETTEENTRY* colors, uint32_t count);
  virtual PLOTCORE_STATUS SendSpecialColorsToScans(uint8_t group);
  PLOTCORE_STATUS GetScanSpecialColorIndex(CGScan* scan, uint32_t& type);
  COLORREF GetSpecialColorIndex(uint32_t type, uint32_t index) const;
  virtual PLOTCORE_STATUS CalculDSPPaletteLUT(uint8_t group, bool clear);
  // A curve's colour (types as the A-scan component numbers its curves): the FFT scan's curve
  // (type 5) is coloured here when that scan shows the group, then every type is announced by
  // CurveColorChangeEvent with (group x 65536 + type, colour).
  static constexpr int32_t kFFTCurveType = 5;
  virtual PLOTCORE_STATUS SetCurveColor(int32_t type, uint8_t group, uint32_t color);
  // The B-scan's compression validation the DSP definition carries: 0 or 1.
  PLOTCORE_STATUS SetCompressionValidation(uint32_t value);
  uint32_t GetCompressionValidation() const { return m_compressionValidation; }
  // The five layout names of the common title bar, loaded by Create.
  const std::u16string& GetTitleBarLayoutName(size_t index) const;
  HINSTANCE GetResourceModule() const { return m_resourceModule; }

  // Ultrasound settings of a group, kept in its record and pushed to the scans, axes and
  // palettes that show it.
  enum eBScanCompressionValidation : int32_t { eBScanCompressionNotValidated = 0, eBScanCompressionValidated = 1 };
  PLOTCORE_STATUS SetDataRectified(bool rectified, uint8_t group);
  PLOTCORE_STATUS IsDataRectified(uint8_t group, bool& rectified) const;
  PLOTCORE_STATUS SetUSoundPath(uint8_t group, eSoundPath path);
  PLOTCORE_STATUS GetUSoundPath(uint8_t group, eSoundPath& path) const;
  // Ruler steps of an ultrasound axis in whole data points, at least 32 points shown.
  virtual PLOTCORE_STATUS UpdateUSoundResols(uint32_t axisId, uint8_t group);
  PLOTCORE_STATUS SetUltrasoundConverterFactorSecondToDisplayUnit(double factor, uint8_t group);
  PLOTCORE_STATUS SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(double factor, uint8_t group);
  PLOTCORE_STATUS SetDistanceFactor(uint8_t group, double factor);
  PLOTCORE_STATUS SetInspectionTypeAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scanAxis,
                                                  EGdiAxisPositioning indexAxis) override;
  PLOTCORE_STATUS SetImperial(bool imperial, double factor) override;
  // The view fills a group's per-context tables in place, then says it is done; an invalid
  // group or a missing table gives a count of 0 and null.
  void GetBeamAndWedgeDelaysPointer(uint8_t group, uint16_t& count, double*& delays);
  PLOTCORE_STATUS BeamAndWedgeDelaysPointerUpdateCompleted(uint8_t group);
  void GetSoundPathInSecondToDepthConvertersPointer(uint8_t group, uint16_t& count, double*& first,
                                                    double*& second);
  PLOTCORE_STATUS SoundPathInSecondToDepthConvertersPointerUpdateCompleted(uint8_t group);
  PLOTCORE_STATUS UpdateSoundPathInSecondToDepthConvertersPointer(CGScan* cscan);
  PLOTCORE_STATUS SetAScanProjectionState(uint8_t group, bool state);
  void SetAScanSynchro(uint8_t group, EGdiAScanSynchro synchro);
  PLOTCORE_STATUS SetSkipsEnable(uint8_t group, uint32_t axisId, bool shown);
  PLOTCORE_STATUS SetCompressionValidation(eBScanCompressionValidation value) {
    return SetCompressionValidation(static_cast<uint32_t>(value));
  }

  // Gates of a group on the first ultrasound axis, and the gate settings every ultrasound
  // scan holds.
  PLOTCORE_STATUS ShowGate(uint8_t group, CCScanDataProcessorUltrasound::eGate gate, bool shown);
  PLOTCORE_STATUS IsGateVisible(uint8_t group, CCScanDataProcessorUltrasound::eGate gate, bool* shown) const;
  PLOTCORE_STATUS SetGateRef(CCScanDataProcessorUltrasound::eGate gate,
                             const CCScanDataProcessorUltrasound::SReferenceSource& reference, uint8_t group);
  void SetGateMouseGrabTolerance(uint8_t pixels);
  uint8_t GetGateMouseGrabTolerance() const { return m_gateMouseGrabTolerance; }
  void EnableGateMouseGrab(bool enabled);
  bool IsGateMouseGrabEnabled() const { return m_gateMouseGrabEnabled; }
  // A `CGScanUT::eGateEditionMode`.
  PLOTCORE_STATUS SetGateEditionMode(int32_t mode);
  int32_t GetGateEditionMode() const { return m_gateEditionMode; }
  PLOTCORE_STATUS SetTempGateVisible(CCScanDataProcessorUltrasound::eGate gate, uint8_t group, bool shown,
                                     bool forced);
  PLOTCORE_STATUS GetGateLimits(uint8_t group, CCScanDataProcessorUltrasound::eGate gate, double* start,
                                double* range, double* offset);
  PLOTCORE_STATUS GetGateStarts(double* starts, uint8_t group);
  PLOTCORE_STATUS GetGateStart(CCScanDataProcessorUltrasound::eGate gate, uint8_t group, double& value);
  PLOTCORE_STATUS GetGateEnd(CCScanDataProcessorUltrasound::eGate gate, uint8_t group, double& value);
  PLOTCORE_STATUS SetGateLimits(CCScanDataProcessorUltrasound::eGate gate, double start, double range,
                                uint8_t group, int32_t gateUpdateFlag);
  PLOTCORE_STATUS SetGateStart(CCScanDataProcessorUltrasound::eGate gate, double start, uint8_t group);
  PLOTCORE_STATUS SetGateRange(CCScanDataProcessorUltrasound::eGate gate, double range, uint8_t group);

  // The 26 change events, in table order.
  IMultiCastEvent<bool, uint8_t>* RectificationChangeEvent;
  IMultiCastEvent<uint32_t, uint32_t>* CurveColorChangeEvent;
  IMultiCastEvent<eSoundPath, uint8_t>* SoundPathChangeEvent;
  IMultiCastEvent<const SBeamAndWedgeDelayInfo*, int32_t>* BeamAndWedgeDelayChangeEvent;
  IMultiCastEvent<uint32_t, int32_t>* InspectionTypeChangeEvent;
  IMultiCastEvent<uint32_t, int32_t>* ScanAxisPositioningChangeEvent;
  IMultiCastEvent<uint32_t, int32_t>* IndexAxisPositioningChangeEvent;
  IMultiCastEvent<uint8_t, double>* IndexOffsetChangeEvent;
  IMultiCastEvent<uint8_t, double>* ScanOffsetChangeEvent;
  IMultiCastEvent<uint8_t, double>* CoderXResolutionChangeEvent;
  IMultiCastEvent<uint8_t, double>* CoderYResolutionChangeEvent;
  IMultiCastEvent<OBJ_POINT, int32_t>* CoderPositionChangeEvent;
  IMultiCastEvent<uint8_t, double>* SkewAngleChangeEvent;
  IMultiCastEvent<uint8_t, int32_t>* ScanningModeChangeEvent;
  IMultiCastEvent<bool, int32_t>* PATOFDLayoutShownEvent;
  IMultiCastEvent<uint8_t, int32_t>* DSPAScanParamChangeEvent;
  IMultiCastEvent<bool, int32_t>* AScanAxisUpdateEvent;
  IMultiCastEvent<uint8_t, bool>* AScanProjectionChangeEvent;
  IMultiCastEvent<bool, int32_t>* MultipleAScanShownEvent;
  IMultiCastEvent<uint32_t, int32_t>* CalibrationLimitsUpdateEvent;
  IMultiCastEvent<uint32_t, int32_t>* CalibrationScansAxisEvent;
  IMultiCastEvent<uint8_t, int32_t>* SScanAxisUpdateEvent;
  IMultiCastEvent<uint8_t, int32_t>* DSPSScanParamChangeEvent;
  IMultiCastEvent<uint32_t, int32_t>* SScanPolarLimitsUpdateEvent;
  IMultiCastEvent<bool, int32_t>* MultipleSScanShownEvent;
  IMultiCastEvent<double, int32_t>* StripChartRealTimeRangeChangeEvent;

 protected:
  PLOTCORE_STATUS ResizeGroupInformationArrays(uint8_t count) override;
  PLOTCORE_STATUS DefaultInitGroupInformationArrays(uint8_t first, uint8_t last) override;
  PLOTCORE_STATUS UpdateScansPointersToParentStructre() override;

  // The sixteen axes 3000 to 3015, their positions, defaults and links.
  PLOTCORE_STATUS CreateAxis() override;
  PLOTCORE_STATUS SetPosQtyToAxis(uint32_t axisId, uint8_t group) override;
  PLOTCORE_STATUS InitAxis(uint32_t axisId, uint8_t group) override;
  PLOTCORE_STATUS InitAxisLinks(uint8_t group) override;
  PLOTCORE_STATUS RemoveAxisLinks(uint8_t group) override;
  PLOTCORE_STATUS UpdateUSoundZoomLinkState(uint8_t group);

  // Scan and index axes from the patch, the offsets and the cell counts.
  virtual PLOTCORE_STATUS UpdateScanAxisLimits();
  virtual PLOTCORE_STATUS UpdateIndexAxisLimits();
  virtual PLOTCORE_STATUS UpdateGroupAxisLimitsForAllGroup();
  virtual PLOTCORE_STATUS UpdateGroupAxisLimits(uint8_t group);
  PLOTCORE_STATUS UpdateScanAxisResol(uint8_t group, double scanLength);
  virtual PLOTCORE_STATUS UpdateIndexAxisResol(uint8_t group, double indexLength);
  virtual PLOTCORE_STATUS UpdateVolumetricScanAxisResolutions();
  void UpdateScanResols(double scanLength, uint8_t group);
  void UpdateIndexResols(double indexLength, uint8_t group);
  PLOTCORE_STATUS UpdateScanAndIndexAxisForSkew(uint8_t group);
  virtual PLOTCORE_STATUS UpdateGroupAxisZoom(int32_t stripChartMode);
  // The B-scan, C-scans and D-scan take the patch's cells and the B-scan its zoom area.
  virtual PLOTCORE_STATUS SetScansPatchCells(uint32_t scanCells, uint32_t indexCells) = 0;
  virtual PLOTCORE_STATUS UpdateBScanZoomArea() = 0;
  // The C-scans showing the group take its C-scan skew angle.
  virtual PLOTCORE_STATUS UpdateCScansSkewAngle(uint8_t group, uint32_t skew) = 0;
  // The index axis's context indicator follows its data cursor.
  virtual PLOTCORE_STATUS ValidateContextIndicatorPos(uint8_t group) = 0;

  // The follow-up steps of the group and context operations, built with the axes, scans,
  // layouts and title bar of the container.
  virtual PLOTCORE_STATUS UpdateCScanGroupIndex() = 0;
  virtual PLOTCORE_STATUS UpdatePatchAxisZoomableState() = 0;
  virtual PLOTCORE_STATUS ShowScansVSLayout(uint32_t layoutId) = 0;
  virtual PLOTCORE_STATUS UpdateScansPosVSLayout(uint32_t layoutId) = 0;
  virtual PLOTCORE_STATUS UpdateCommonTitleBar() = 0;
  virtual PLOTCORE_STATUS UpdateCommonTitleBarColumnQuantity() = 0;
  virtual PLOTCORE_STATUS UpdateCommonTitleBarColumnColor() = 0;
  virtual PLOTCORE_STATUS UpdateBScanCurrentGroupIndicator() = 0;
  virtual PLOTCORE_STATUS UpdateBAndDScanOptimumState(uint8_t group) = 0;
  virtual PLOTCORE_STATUS UpdateCScanFirstContextIndex(uint8_t group) = 0;
  virtual PLOTCORE_STATUS UpdateCScanCurrentGroupIndicator() = 0;
  virtual PLOTCORE_STATUS UpdateFFTLimits(uint8_t group) = 0;
  virtual PLOTCORE_STATUS UpdateScanRectificationFromCurrentGroup(uint8_t group) = 0;
  virtual PLOTCORE_STATUS UpdateAngleAndContextAxisFromScanningMode(uint8_t group) = 0;
  virtual PLOTCORE_STATUS UpdateIndexAxisDataCursorLimits(uint8_t group) = 0;
  virtual PLOTCORE_STATUS UpdateUTScanContextAngle(CGScan* scan) = 0;

  // What only the scans' own classes do: the data updates of the B-scan, D-scan, C-scans and
  // FFT scan, the strip chart's mode and sizes, and the per-scan ultrasound settings.
  virtual PLOTCORE_STATUS UpdateCScanTypeSignal(CGScan* cscan, const CDataZone::SZone* zone, bool first,
                                                POINT point, bool second) = 0;
  virtual void AdjustCScanViewWnd(CGScan* cscan, const CDataZone::SZone* zone, bool first, bool second) = 0;
  virtual PLOTCORE_STATUS UpdateFFTScanSignal(const uint8_t* ascans) = 0;
  virtual PLOTCORE_STATUS SetFFTScanCurveColor(COLORREF color) = 0;
  virtual void UpdateBScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) = 0;
  virtual void UpdateDScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) = 0;
  virtual int32_t GetStripChartMode() const = 0;
  virtual PLOTCORE_STATUS SetStripChartGroupQty(uint8_t count) = 0;
  virtual PLOTCORE_STATUS SetStripChartContextQty(uint8_t group, uint16_t count) = 0;
  virtual PLOTCORE_STATUS UpdateStripChartScanAxis() = 0;
  virtual PLOTCORE_STATUS SetUTScanAScanSynchro(CGScan* scan, EGdiAScanSynchro synchro) = 0;
  virtual PLOTCORE_STATUS UpdateUTScanGateVisibilityState(CGScan* scan) = 0;
  virtual PLOTCORE_STATUS UpdateUTScanSpecimenLength(CGScan* scan) = 0;
  virtual PLOTCORE_STATUS UpdateContextIndicator(const SAxisMessageInfo* info) = 0;

  // What the ultrasound and gate settings hand on to the scans' own setters, the palettes, the
  // DSP definitions, the scan-axis binding and the FFT window.
  virtual PLOTCORE_STATUS UpdateUTScanRectification(CGScan* scan) = 0;
  virtual PLOTCORE_STATUS UpdateUTCScanRectification(CGScan* cscan) = 0;
  virtual PLOTCORE_STATUS UpdateUTScanUSoundAngleCorrectedFactor(CGScan* scan) = 0;
  virtual PLOTCORE_STATUS UpdateUTCScanUSoundAngleCorrectedFactor(CGScan* cscan) = 0;
  virtual PLOTCORE_STATUS UpdateUTScanUSoundLowerAngleFactor(CGScan* scan) = 0;
  virtual PLOTCORE_STATUS UpdateAScanProjectionState(uint8_t group) = 0;
  virtual PLOTCORE_STATUS UpdateBScanAxis() = 0;
  virtual PLOTCORE_STATUS UpdateCScanAxis() = 0;
  virtual PLOTCORE_STATUS SendBScanDefineToDsp(uint8_t group, bool clearAllScans) = 0;
  virtual void SendDSPAScanDefinition(uint8_t group, bool flush) = 0;
  // The FFT window from gate A's start and range in the group, or from its start alone.
  virtual PLOTCORE_STATUS UpdateFFTWindow(uint8_t group, double start, double range) = 0;
  virtual PLOTCORE_STATUS UpdateFFTStart(double start) = 0;
  virtual PLOTCORE_STATUS SetBScanDistanceFactor(double factor) = 0;
  virtual PLOTCORE_STATUS SetBScanScanAxisPositioning(EGdiAxisPositioning positioning) = 0;
  virtual PLOTCORE_STATUS SetCScanInspectionTypeAndPositioning(CGScan* cscan, EGdiInspectionType type,
                                                               EGdiAxisPositioning scanAxis,
                                                               EGdiAxisPositioning indexAxis) = 0;
  // The tables go shared: a scan keeps reading the one it was given until it is handed another.
  virtual PLOTCORE_STATUS SetCScanBeamAndWedgeDelays(CGScan* cscan, uint8_t group,
                                                     const std::shared_ptr<SContextTables>& delays,
                                                     uint16_t count) = 0;
  virtual PLOTCORE_STATUS SetCScanSoundPathConverters(CGScan* cscan, uint8_t group,
                                                      const std::shared_ptr<SContextTables>& converters,
                                                      uint16_t count) = 0;
  virtual PLOTCORE_STATUS SetStripChartBeamAndWedgeDelays(uint8_t group, const std::shared_ptr<SContextTables>& delays,
                                                          uint16_t count) = 0;
  virtual PLOTCORE_STATUS SetStripChartSoundPathConverters(uint8_t group,
                                                           const std::shared_ptr<SContextTables>& converters,
                                                           uint16_t count) = 0;
  virtual void SetStripChartUnitFactor(double factor) = 0;

  // The group has a record; the ultrasound scans that show it, in list order; the C-scans that
  // show it (0x80000006, reported, when one of them is missing).
  bool IsValidUTGroup(uint8_t group) const { return group < GetGroupQty() && group < m_utGroups.size(); }
  std::vector<CGScan*> GetUTScansOfGroup(uint8_t group) const;
  PLOTCORE_STATUS GetCScansOfGroup(uint8_t group, std::vector<CGScan*>& cscans) const;

  // Texts of this library's own string table, loaded with its module current.
  void InitResourceHandle(HINSTANCE& saved) const;
  void RestoreResourceHandle(HINSTANCE saved) const;
  PLOTCORE_STATUS GetString(UINT id, std::u16string& text) const;

  // The container's own scans, made by CreateScans; null until then.
  CGScan* m_bscan = nullptr;
  CGScan* m_dscan = nullptr;
  CGScan* m_fftScan = nullptr;
  CStripChartScan* m_stripChart = nullptr;
  // Axis changes held back while a ruler link is validated, sent on in pairs afterwards.
  std::vector<SAxisMessageInfo> m_pendingLinkMessages;
  uint8_t m_linkValidationNesting = 0;
  // A ruler change of one ultrasound axis carried to the other in true depth.
  void CarryRulerOverLink(uint32_t code, const SAxisMessageInfo& info);
  void DrainPendingLinkMessages();
  void PassToComponents(const CNotification::SNotification& notification, long value);

  // C-scans the container made, by pair times two plus source; empty until they exist.
  std::vector<CGScan*> m_cscans;
  std::vector<SScanOwner*> m_utScans;
  std::vector<SGroupInformationUT> m_utGroups;
  CAxisObjectLink m_links[3];
  std::u16string m_axisNames[16];
  double m_scanPatchStart = 0;
  double m_scanPatchLength = 1.0;
  double m_indexPatchStart = 0;
  double m_indexPatchLength = 1.0;
  // The last cells the acquisition reached along the scan and index axes.
  int32_t m_coderScanPosition = 0;
  int32_t m_coderIndexPosition = 0;
  uint32_t m_ascanTypeId = 0;
  uint32_t m_sscanTypeId = 0;
  uint32_t m_calibrationPositionTypeId = 0;
  uint32_t m_calibrationSensitivityTypeId = 0;

 private:
  void ResizeContextTables(SGroupInformationUT& record, uint16_t count);

  CMultiCastEvent<bool, uint8_t> m_rectificationChange;
  CMultiCastEvent<uint32_t, uint32_t> m_curveColorChange;
  CMultiCastEvent<eSoundPath, uint8_t> m_soundPathChange;
  CMultiCastEvent<const SBeamAndWedgeDelayInfo*, int32_t> m_beamAndWedgeDelayChange;
  CMultiCastEvent<uint32_t, int32_t> m_inspectionTypeChange, m_scanAxisPositioningChange,
      m_indexAxisPositioningChange;
  CMultiCastEvent<uint8_t, double> m_indexOffsetChange, m_scanOffsetChange, m_coderXResolutionChange,
      m_coderYResolutionChange;
  CMultiCastEvent<OBJ_POINT, int32_t> m_coderPositionChange;
  CMultiCastEvent<uint8_t, double> m_skewAngleChange;
  CMultiCastEvent<uint8_t, int32_t> m_scanningModeChange;
  CMultiCastEvent<bool, int32_t> m_patofdLayoutShown;
  CMultiCastEvent<uint8_t, int32_t> m_dspAScanParamChange;
  CMultiCastEvent<bool, int32_t> m_ascanAxisUpdate;
  CMultiCastEvent<uint8_t, bool> m_ascanProjectionChange;
  CMultiCastEvent<bool, int32_t> m_multipleAScanShown;
  CMultiCastEvent<uint32_t, int32_t> m_calibrationLimitsUpdate, m_calibrationScansAxis;
  CMultiCastEvent<uint8_t, int32_t> m_sscanAxisUpdate, m_dspSScanParamChange;
  CMultiCastEvent<uint32_t, int32_t> m_sscanPolarLimitsUpdate;
  CMultiCastEvent<bool, int32_t> m_multipleSScanShown;
  CMultiCastEvent<double, int32_t> m_stripChartRealTimeRangeChange;

  CAScanDataProcessorUltrasound* m_ascanProcessor;
  CCScanDataProcessorUltrasound* m_cscanProcessor;
  uint8_t m_cscanPairQty = 0;
  uint32_t m_maxFFTFrequency = kMaxFFTFrequency;
  bool m_created = false;
  HINSTANCE m_resourceModule = nullptr;
  std::u16string m_titleBarLayoutNames[5];
  OBJ_POINT m_lastCoderPoint{0, 0};
  std::vector<PALETTEENTRY> m_specialColors[kPaletteTypeQty];
  std::vector<BYTE> m_logicalPalette;
  uint32_t m_compressionValidation = 0;
  int32_t m_gateUpdateFlag = 1;
  bool m_gateMouseGrabEnabled = true;
  uint8_t m_gateMouseGrabTolerance = 4;
  int32_t m_gateEditionMode = 0;
};
