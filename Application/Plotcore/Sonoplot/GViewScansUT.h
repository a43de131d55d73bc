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
#include "Application/Plotcore/Sonoplot/GHyperbolicCursor.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CDataZone.h"

class CAScanDataProcessorUltrasound;
class CGBScan;
class CGScan;
class CGScanUT;
class CGdiLayout;
class CGTitle;
class CStripChartScan;
class CStripChartScanUT;
class CTickGenerator;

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

// The readings of the FFT scan's title: peak frequency, then at -6 dB and at -20 dB the lower,
// higher and centre frequencies and the bandwidth in Hz and in percent.
struct stFFTInformation {
  double peakFrequency = 0;
  double lowerFrequency6dB = 0;
  double higherFrequency6dB = 0;
  double centerFrequency6dB = 0;
  double bandwidthHz6dB = 0;
  double bandwidthPercent6dB = 0;
  double lowerFrequency20dB = 0;
  double higherFrequency20dB = 0;
  double centerFrequency20dB = 0;
  double bandwidthHz20dB = 0;
  double bandwidthPercent20dB = 0;
  int32_t resultsValid = 0;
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
  // The base's scheme change, then the common title bar's colours and the C-scans' marks.
  PLOTCORE_STATUS SetColorScheme(int32_t set, uint8_t index) override;
  PLOTCORE_STATUS GetCurrentlyShownGroupIndexs(bool* shown, uint8_t count) override;
  PLOTCORE_STATUS UpdateCScanSignal(uint8_t pair, eCScanIndexBySource source, const CDataZone::SZone* zone,
                                    bool first, POINT point, bool second);
  // `samples` is the size of the block: the A-scans of the group the FFT shows.
  PLOTCORE_STATUS UpdateFFTSignal(const uint8_t* ascans, size_t samples);
  void UpdateBScanSignal(uint32_t& cutCell, POINT& patchFirst);
  void UpdateDScanSignal(uint32_t& cutCell, POINT& patchFirst);
  PLOTCORE_STATUS UpdateStripChartSignal(bool canWrap, bool wrapped, POINT first, POINT last);
  // The zone is clipped to the C-scan's view window, as the C-scan's update then takes it.
  void AdjustCScanViewRectangle(uint8_t pair, eCScanIndexBySource source, CDataZone::SZone* zone);

  // The B-scan and D-scan, the C-scans, the FFT scan and the strip chart, set and asked through
  // the container: a missing scan is reported (0x80000006), a setter for a group the scan does
  // not show changes nothing (0x70000001), a getter for one is reported (0x80000005).
  PLOTCORE_STATUS IsBScanAxis(uint32_t axisId, bool& used) const;
  PLOTCORE_STATUS IsDScanAxis(uint32_t axisId, bool& used) const;
  bool IsBScanVisible(int32_t type) const;
  bool IsBScanOn(int32_t type) const;
  PLOTCORE_STATUS IsBScanZoomed(bool& zoomed) const;
  PLOTCORE_STATUS IsDScanZoomed(bool& zoomed) const;
  PLOTCORE_STATUS SetBScanMode(int32_t mode, uint8_t group);
  PLOTCORE_STATUS GetBScanMode(uint8_t group, int32_t& mode) const;
  PLOTCORE_STATUS GetBScanType(int32_t& type) const;
  PLOTCORE_STATUS SetBScanType(int32_t type);
  PLOTCORE_STATUS SetBScanEnvelope(bool envelope, uint8_t group);
  PLOTCORE_STATUS IsBScanEnvelope(uint8_t group, bool& envelope) const;
  PLOTCORE_STATUS SetBScanCompRatio(double ratio, uint8_t group, bool force);
  PLOTCORE_STATUS GetBScanCompRatio(uint8_t group, double& ratio) const;
  PLOTCORE_STATUS SetBScanPRF(uint32_t prf, uint8_t group);
  bool GetBScanAcceleratedParsingState(uint8_t group) const;
  PLOTCORE_STATUS SetBScanAcceleratedParsingState(uint8_t group, bool on);
  PLOTCORE_STATUS SetCScanDepthMode(uint8_t group, int32_t mode);
  PLOTCORE_STATUS SetCScanDepthMinMax(uint8_t group, double start, double range);
  PLOTCORE_STATUS SetCScanEchoQty(uint16_t quantity);
  PLOTCORE_STATUS IsCScanAngleVisible(uint8_t pair, eCScanIndexBySource source, uint32_t* axisId, bool& visible);
  PLOTCORE_STATUS IsCScanZoomRatioActivated(uint8_t pair, eCScanIndexBySource source, bool& on) const;
  PLOTCORE_STATUS IsCScanZoomRatioSupported(uint8_t pair, eCScanIndexBySource source, bool& supported) const;
  PLOTCORE_STATUS SetCScanZoomRatioState(uint8_t pair, eCScanIndexBySource source, bool on);
  PLOTCORE_STATUS SetCScanSource(uint8_t pair, eCScanIndexBySource source, uint8_t group,
                                 CCScanDataProcessorUltrasound::eGate gate, int32_t value);
  PLOTCORE_STATUS SetCScanThicknessSource(uint8_t pair, eCScanIndexBySource source, uint8_t group,
                                          CCScanDataProcessorUltrasound::eGate gate,
                                          CCScanDataProcessorUltrasound::eMeasurementIndex measurement,
                                          CCScanDataProcessorUltrasound::eGate secondGate,
                                          CCScanDataProcessorUltrasound::eMeasurementIndex secondMeasurement);
  int32_t IsFFTScanVisible() const;
  int32_t IsFFTScanOn() const;
  PLOTCORE_STATUS IsFFTScanAxis(uint32_t axisId, bool& used) const;
  PLOTCORE_STATUS IsFFTScanZoomed(bool& zoomed) const;
  PLOTCORE_STATUS SetStripChartData1(int32_t data);
  PLOTCORE_STATUS SetStripChartData2(int32_t data);
  PLOTCORE_STATUS SetStripChartMode(int32_t mode);
  PLOTCORE_STATUS SetStripChartRealTimeRange(double seconds);
  PLOTCORE_STATUS SetStripChartMinMaxThickness(double minimum, double maximum, uint32_t divisor);
  PLOTCORE_STATUS SetStripChartPRFSpeed(uint32_t pointsPerSecond);
  PLOTCORE_STATUS SetStripChartScanPatchLength(uint32_t points);
  PLOTCORE_STATUS SetStripChartScanPatchResolution(double resolution);
  PLOTCORE_STATUS SetStripChartThicknessSource(uint8_t group, CCScanDataProcessorUltrasound::eGate gate,
                                               CCScanDataProcessorUltrasound::eMeasurementIndex measurement,
                                               CCScanDataProcessorUltrasound::eGate secondGate,
                                               CCScanDataProcessorUltrasound::eMeasurementIndex secondMeasurement);
  PLOTCORE_STATUS SetStripChartReadingValue(uint8_t group, int32_t curve, int32_t reading, const std::u16string& text);
  PLOTCORE_STATUS StripChartForceUpdateDataQty();
  PLOTCORE_STATUS SetStripChartOrientation(int32_t orientation);
  PLOTCORE_STATUS ClearStripChart();
  bool IsStripChartOn() const;
  PLOTCORE_STATUS IsAnAxisOfStripChartScan(uint32_t axisId, bool* used) const;

  // Scans the graphic components make and register: A-scans, S-scans and the two calibration
  // scans. The container references them between the add and the remove, never owns them.
  PLOTCORE_STATUS AddScan(CGScan* scan, bool update) override;
  PLOTCORE_STATUS RemoveScan(CGScan* scan) override;
  PLOTCORE_STATUS AddAScanPointer(CGScan* scan, uint32_t typeId);
  PLOTCORE_STATUS AddSScanPointer(CGScan* scan, uint32_t typeId);
  PLOTCORE_STATUS RemoveAScanPointer(CGScan* scan);
  PLOTCORE_STATUS RemoveSScanPointer(CGScan* scan);
  PLOTCORE_STATUS SetCalibrationPositionScanPointer(CGScan* scan, uint32_t typeId);
  PLOTCORE_STATUS SetCalibrationSensitivityScanPointer(CGScan* scan, uint32_t typeId);
  // The group settings a scan takes when it starts to show a group or is added, and those of
  // the whole container.
  PLOTCORE_STATUS SendScanGroupInformations(CGScan* scan) override;
  PLOTCORE_STATUS SendScanNonGroupInformations(CGScan* scan) override;
  // The video overlay behind the scans: the second buffer array, the video output and input.
  PLOTCORE_STATUS CreateOverlayWindow() override;
  PLOTCORE_STATUS InitOverlayWindow() override;

  // Encoders, specimen, volumetric cursor.
  PLOTCORE_STATUS SetCoderScanPosition(int32_t cells);
  PLOTCORE_STATUS SetCoderIndexPosition(int32_t cells);
  // The encoder cells the data cursors stand on.
  int32_t GetCoderScanPosition() const { return m_coderScanPosition; }
  int32_t GetCoderIndexPosition() const { return m_coderIndexPosition; }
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
  // The colours always come with a palette type: without one they are refused (0x80000005).
  PLOTCORE_STATUS SetPaletteEntries() override;
  PLOTCORE_STATUS SetSpecialColors() override;
  // Does nothing in the ultrasound container.
  PLOTCORE_STATUS ClearScreen() override;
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
  // Layouts, rulers and the DSP's view ports.
  static constexpr uint32_t kFirstLayout = 3000, kLastBuiltInLayout = 3021, kLastLayout = 3023;
  static constexpr uint32_t kPATOFDLayout = 3021;
  static constexpr uint32_t kBScanTypeId = 201000;
  static constexpr uint32_t kNoViewport = 0xFFFFFFFF;
  static constexpr size_t kMaxAScanQty = 8, kMaxSScanQty = 8;
  // One view port the DSP draws into, as last defined.
  struct SDSPViewPortInfo {
    int32_t scanIndex = 0;
    uint32_t scanType = 0;
    uint16_t viewportId = 0;
    RECT rect{};
    bool flag = false;
    bool operator==(const SDSPViewPortInfo& other) const {
      return scanType == other.scanType && viewportId == other.viewportId && rect.left == other.rect.left &&
             rect.top == other.rect.top && rect.right == other.rect.right && rect.bottom == other.rect.bottom &&
             flag == other.flag && scanIndex == other.scanIndex;
    }
  };
  PLOTCORE_STATUS SetLayout(uint32_t layoutId) override;
  PLOTCORE_STATUS UpdateLayout() override;
  PLOTCORE_STATUS UpdateLayoutWithoutValidating();
  bool IsValidLayoutID(uint32_t layoutId) const;
  PLOTCORE_STATUS RecalcLayout() override;
  void AdjustViewportID() override;
  PLOTCORE_STATUS AdjustDSPLayout();
  PLOTCORE_STATUS SetDSPViewPort(uint16_t viewportId, const RECT& rect, bool flag);
  PLOTCORE_STATUS DspViewPortId(uint32_t windowId, bool& found, uint32_t& viewportId);
  PLOTCORE_STATUS AdjustVIPHeight();
  PLOTCORE_STATUS AdjustRulerPos();
  bool IsPATOFDLayoutShown() const { return m_patofdLayout; }
  PLOTCORE_STATUS UpdateRulerZoombars(const SAxisMessageInfo* info, uint32_t mask) override;
  PLOTCORE_STATUS UpdateWindowSize() override;
  // The strip chart's two layouts: under an A-scan (once the first A-scan exists) and alone.
  static constexpr uint32_t kStripChartAScanLayout = 3022, kStripChartLayout = 3023;
  PLOTCORE_STATUS CreateStripChartAScanLayout();
  PLOTCORE_STATUS CreateStripChartLayout();
  void OnStripChartAScanLayoutApplied(long, long);
  void OnStripChartScanLayoutApplied(long, long);
  const std::vector<SDSPViewPortInfo>& GetDSPViewPorts() const { return m_dspViewPorts; }

  // The DSP's scan definitions and the probe-axis message, each kind lockable with its
  // intercepted requests kept once per group until a flush.
  bool SetDSPAScanDefineLockedState(bool locked);
  bool SetDSPBScanDefineLockedState(bool locked);
  bool SetDSPSScanDefineLockedState(bool locked);
  bool SetProbeAxisUpdateMessageLockedState(bool locked);
  uint32_t GetDSPAScanDefineInterceptedRequestQuantity() const;
  uint32_t GetDSPBScanDefineInterceptedRequestQuantity() const;
  uint32_t GetDSPSScanDefineInterceptedRequestQuantity() const;
  uint32_t GetProbeAxisUpdateMessageInterceptedRequestQuantity() const;
  virtual void SendDSPAScanDefinition(uint8_t group, bool flush);
  virtual void SendDSPSScanDefinition(uint8_t group, bool flush);
  virtual void SendProbeAxisUpdateMessage(uint8_t group, bool flush);
  virtual PLOTCORE_STATUS SendDSPBScanDefinition(uint8_t group, bool flush, bool clearAllScans);
  virtual PLOTCORE_STATUS SendBScanDefineToDsp(uint8_t group, bool clearAllScans);
  uint8_t GetBScanSynchroSource() const;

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

  // Scanning modes, the FFT window that follows gate A, the B-scan's diffraction settings and
  // the depth ruler of TOFD-calibrated groups.
  struct STOFDGenerator {
    uint8_t group = 0;
    CTickGenerator* rulerTickGenerator = nullptr;
    CTickGenerator* tofdRulerTickGenerator = nullptr;
  };
  PLOTCORE_STATUS SetScanningMode(uint8_t group, ePlotcore_UT_Scanning_Mode mode);
  PLOTCORE_STATUS GetFFTInformation(stFFTInformation& information) const;
  PLOTCORE_STATUS SetTOFDScanType(uint8_t group, EGDITOFDScanType type);
  PLOTCORE_STATUS SetTOFDPCSFlat(uint8_t group, double separation);
  PLOTCORE_STATUS SetTOFDDistanceBetweenSurfaceAndPCSFlat(uint8_t group, double distance);
  PLOTCORE_STATUS SetTOFDMaterialVelocity(uint8_t group, double velocity);
  PLOTCORE_STATUS SetTOFDWedgeDelay(uint8_t group, double delay);
  PLOTCORE_STATUS ShowTOFDHyperbolicCursors(uint8_t group, bool show);
  PLOTCORE_STATUS UpdateTOFDHyperbolicCursors(uint8_t group);
  PLOTCORE_STATUS ForceTOFDHyperbolicCursorsCompute(uint8_t group);
  PLOTCORE_STATUS EnableTOFDRuler(uint8_t group, bool enable);
  PLOTCORE_STATUS GetActiveTOFDTickGenerators(std::vector<STOFDGenerator>& generators);
  PLOTCORE_STATUS GetScanTOFDTickGenerators(CGScan::eGraphicalAxisIndex axis, CGScanUT* scan,
                                            std::vector<STOFDGenerator>& generators);

  // Window messages, cursors moved with the mouse, and the data cursors of the scan and index
  // axes with the current scan and index positions they give the scans.
  enum EGDIDataCursorLinkState : uint32_t {
    eGDIDataCursorFree = 0,
    eGDIDataCursorOnReference = 1,
    eGDIDataCursorOnMeasure = 2,
    eGDIDataCursorMouseIgnored = 3,
  };
  // What the owner is told of a mouse move (kOwnerCursorsMoved), valid during the send only.
  struct SCursorMovedEntry {
    uint8_t group = 0;
    bool set = false;
    bool finished = false;
    uint32_t value = 0;
  };
  struct SCursorMovedToOwner {
    SCursorMovedEntry context;
    SCursorMovedEntry patchIndex;
    SCursorMovedEntry scanIndex;
  };
  PLOTCORE_STATUS OnCursorMovedByMouse(const CGScan::SPositionRecord* records, uint8_t count) override;
  void SetDataCursorLinkState(EGDIDataCursorLinkState state);
  EGDIDataCursorLinkState GetDataCursorLinkState() const { return m_dataCursorLinkState; }
  PLOTCORE_STATUS UpdateDataCursors(const SAxisMessageInfo* info, int32_t cause) override;
  PLOTCORE_STATUS SetCurrentScan(double position, bool notify) override;
  PLOTCORE_STATUS SetCurrentIndex(double position, bool notify) override;
  PLOTCORE_STATUS SetCurrentScan(uint8_t group, double position, bool notify);
  PLOTCORE_STATUS SetCurrentIndex(uint8_t group, double position, bool notify);
  PLOTCORE_STATUS UpdateAllScanCurrentScan() override;
  PLOTCORE_STATUS UpdateAllScanCurrentIndex() override;
  PLOTCORE_STATUS UpdateScanCurrentScan(CGScan* scan);
  PLOTCORE_STATUS UpdateScanCurrentIndex(CGScan* scan);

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
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The strip chart's new real-time range (wParam: its address) told to the view's handlers.
  LRESULT OnStripChartRealTimeRangeChange(WPARAM wParam, LPARAM lParam);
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
  // The B-scan, every C-scan and the D-scan take the patch's cells, in that order, and the
  // B-scan its zoom area; a missing one is reported (0x80000006).
  virtual PLOTCORE_STATUS SetScansPatchCells(uint32_t scanCells, uint32_t indexCells);
  virtual PLOTCORE_STATUS UpdateBScanZoomArea();
  // The C-scans showing the group take its C-scan skew angle.
  virtual PLOTCORE_STATUS UpdateCScansSkewAngle(uint8_t group, uint32_t skew);
  // The index axis's context indicator follows its data cursor.
  virtual PLOTCORE_STATUS ValidateContextIndicatorPos(uint8_t group);

  // The follow-up steps of the group and context operations, built with the axes, scans,
  // layouts and title bar of the container.
  virtual PLOTCORE_STATUS UpdateCommonTitleBar();
  virtual PLOTCORE_STATUS UpdateCommonTitleBarColumnQuantity();
  virtual PLOTCORE_STATUS UpdateCommonTitleBarColumnColor();
  virtual PLOTCORE_STATUS UpdateBScanCurrentGroupIndicator();
  virtual PLOTCORE_STATUS UpdateCScanCurrentGroupIndicator();
  virtual PLOTCORE_STATUS UpdateFFTLimits(uint8_t group);
  virtual PLOTCORE_STATUS UpdateAngleAndContextAxisFromScanningMode(uint8_t group);
  virtual PLOTCORE_STATUS UpdateUTScanContextAngle(CGScan* scan);

  // The data updates of the B-scan, D-scan, C-scans and FFT scan, the strip chart's mode and
  // sizes, and a scan's A-scan synchro, each handed to the scan's own class. A scan handed in
  // that is not of that class is refused (0x80000005); a slot without a scan of its class counts
  // as missing (0x80000006), except for the B-scan and D-scan updates, which then do nothing.
  virtual PLOTCORE_STATUS UpdateCScanTypeSignal(CGScan* cscan, const CDataZone::SZone* zone, bool first,
                                                POINT point, bool second);
  // The C-scan moves its view window onto the zone and clips the zone to that window.
  virtual void AdjustCScanViewWnd(CGScan* cscan, CDataZone::SZone* zone, bool first, bool second);
  virtual PLOTCORE_STATUS UpdateFFTScanSignal(const uint8_t* ascans, size_t samples);
  virtual PLOTCORE_STATUS SetFFTScanCurveColor(COLORREF color);
  virtual void UpdateBScanTypeSignal(uint32_t& cutCell, POINT& patchFirst);
  virtual void UpdateDScanTypeSignal(uint32_t& cutCell, POINT& patchFirst);
  // The strip chart's mode; the invalid mode (2) without an ultrasound strip chart.
  virtual int32_t GetStripChartMode() const;
  virtual PLOTCORE_STATUS SetStripChartGroupQty(uint8_t count);
  virtual PLOTCORE_STATUS SetStripChartContextQty(uint8_t group, uint16_t count);
  virtual PLOTCORE_STATUS SetUTScanAScanSynchro(CGScan* scan, EGdiAScanSynchro synchro);
  // Every C-scan moves its context indicator.
  virtual PLOTCORE_STATUS UpdateContextIndicator();

  // What the ultrasound and gate settings hand on to the FFT window, the B-scan's distance and
  // positioning, and the C-scans' and strip chart's tables.
  // The FFT window from gate A's start and range in the group, or from its start alone.
  virtual PLOTCORE_STATUS UpdateFFTWindow(uint8_t group, double start, double range);
  virtual PLOTCORE_STATUS UpdateFFTStart(double start);
  virtual PLOTCORE_STATUS SetBScanDistanceFactor(double factor);
  virtual PLOTCORE_STATUS SetBScanScanAxisPositioning(EGdiAxisPositioning positioning);
  virtual PLOTCORE_STATUS SetCScanInspectionTypeAndPositioning(CGScan* cscan, EGdiInspectionType type,
                                                               EGdiAxisPositioning scanAxis,
                                                               EGdiAxisPositioning indexAxis);
  // The tables go shared: a scan keeps reading the one it was given until it is handed another.
  virtual PLOTCORE_STATUS SetCScanBeamAndWedgeDelays(CGScan* cscan, uint8_t group,
                                                     const std::shared_ptr<SContextTables>& delays, uint16_t count);
  virtual PLOTCORE_STATUS SetCScanSoundPathConverters(CGScan* cscan, uint8_t group,
                                                      const std::shared_ptr<SContextTables>& converters,
                                                      uint16_t count);
  virtual PLOTCORE_STATUS SetStripChartBeamAndWedgeDelays(uint8_t group, const std::shared_ptr<SContextTables>& delays,
                                                          uint16_t count);
  virtual PLOTCORE_STATUS SetStripChartSoundPathConverters(uint8_t group,
                                                           const std::shared_ptr<SContextTables>& converters,
                                                           uint16_t count);
  virtual void SetStripChartUnitFactor(double factor);

  // Each scan in step with the group it shows: one setting of that group into one scan (a null
  // scan, or one on a group the container does not have, is refused), the pushes to every scan
  // of a group, and the group each C-scan pair shows.
  virtual PLOTCORE_STATUS UpdateUTScanRectification(CGScan* scan);
  virtual PLOTCORE_STATUS UpdateUTCScanRectification(CGScan* cscan);
  PLOTCORE_STATUS UpdateScansPaletteAxisFromRectification(CGScan* scan);
  PLOTCORE_STATUS UpdateCScansPaletteAxisFromRectificationAndSource(CGScan* cscan);
  virtual PLOTCORE_STATUS UpdateUTScanUSoundAngleCorrectedFactor(CGScan* scan);
  virtual PLOTCORE_STATUS UpdateUTCScanUSoundAngleCorrectedFactor(CGScan* cscan);
  virtual PLOTCORE_STATUS UpdateUTScanUSoundLowerAngleFactor(CGScan* scan);
  virtual PLOTCORE_STATUS UpdateUTScanGateVisibilityState(CGScan* scan);
  PLOTCORE_STATUS UpdateUTScanScanningMode(CGScan* scan);
  PLOTCORE_STATUS UpdateUTCScanScanningMode(CGScan* cscan);
  // The C-scan skew angle the group was given (its requested skew), not the probe's skew.
  PLOTCORE_STATUS UpdateUTCScanSkewAngle(CGScan* cscan);
  virtual PLOTCORE_STATUS UpdateUTScanSpecimenLength(CGScan* scan);
  virtual PLOTCORE_STATUS UpdateScanRectificationFromCurrentGroup(uint8_t group);
  virtual PLOTCORE_STATUS UpdateCScanFirstContextIndex(uint8_t group);
  virtual PLOTCORE_STATUS UpdateBAndDScanOptimumState(uint8_t group);
  virtual PLOTCORE_STATUS UpdateAScanProjectionState(uint8_t group);
  // Every container-made scan on the current group (the B-scan kept on the TOFD group in the
  // PA-TOFD layout), then the C-scans by pair.
  PLOTCORE_STATUS UpdateScansGroupIndex() override;
  virtual PLOTCORE_STATUS UpdateCScanGroupIndex();
  // Pair 0 the current group (the first in the layouts that keep it there), pair p group p,
  // bounded by the group quantity.
  uint8_t GetCScanPairGroup(uint8_t pair) const;

  // Which axes run along the B-scan, D-scan, C-scans and strip chart, by update state,
  // inspection type, positioning, scanning mode and orientation; then whether the scan and index
  // data cursors follow the mouse (locked while live), the patch axes' zoom, the index data
  // cursor's span and the C-scan ruler resolutions.
  virtual PLOTCORE_STATUS UpdateBScanAxis();
  virtual PLOTCORE_STATUS UpdateDScanAxis();
  virtual PLOTCORE_STATUS UpdateCScanAxis();
  virtual PLOTCORE_STATUS UpdateCScanAxisResol();
  virtual PLOTCORE_STATUS UpdateStripChartScanAxis();
  virtual PLOTCORE_STATUS UpdatePatchAxisZoomableState();
  virtual PLOTCORE_STATUS UpdateIndexAxisDataCursorLimits(uint8_t group);
  PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t axisId, uint8_t group, uint32_t& type) override;
  PLOTCORE_STATUS ApplyDataCursorLockRule();

  // The context angles handed to one C-scan; the TOFD ruler of the scans of a group, or of one
  // scan, after the group's calibration changed.
  virtual PLOTCORE_STATUS UpdateUTCScanContextAngle(CGScan* cscan);
  PLOTCORE_STATUS UpdateAllUTScanTofdCalibrated(uint8_t group);
  PLOTCORE_STATUS UpdateUTScanTofdCalibrated(CGScanUT* scan);

  // The group has a record; the ultrasound scans that show it, in list order; the C-scans that
  // show it (0x80000006, reported, when one of them is missing).
  bool IsValidUTGroup(uint8_t group) const { return group < GetGroupQty() && group < m_utGroups.size(); }
  std::vector<CGScan*> GetUTScansOfGroup(uint8_t group) const;
  PLOTCORE_STATUS GetCScansOfGroup(uint8_t group, std::vector<CGScan*>& cscans) const;

  // Layouts: which scans a layout shows and where, and the steps built with the scans' own
  // settings, axes and title bars.
  virtual PLOTCORE_STATUS ShowScansVSLayout(uint32_t layoutId);
  virtual PLOTCORE_STATUS UpdateScansPosVSLayout(uint32_t layoutId);
  virtual PLOTCORE_STATUS UpdateBScanGroupIndex();
  virtual PLOTCORE_STATUS AdjustRulersState();
  PLOTCORE_STATUS CreateLayouts() override;
  // The container's own scans: made, named and registered once, then prepared for a group.
  PLOTCORE_STATUS CreateScans() override;
  PLOTCORE_STATUS InitScans(uint8_t group) override;
  std::unique_ptr<CGdiLayout> m_stripChartAScanLayout, m_stripChartOnlyLayout;
  // Shows the text of a view port the DSP refused; a modal box.
  virtual void ShowDSPRefusal(const std::u16string& text);
  // The A-scans and S-scans the components registered, in the order of the scan list.
  std::vector<CGScan*> ListOfType(uint32_t typeId) const;
  CGScan* FirstOfType(uint32_t typeId) const;
  bool IsDspDrawnType(uint32_t typeId) const;
  bool IsTrueDepth(uint8_t group) const;
  bool m_patofdLayout = false;
  std::vector<SDSPViewPortInfo> m_dspViewPorts;
  struct SDefinitionQueue {
    bool enabled = true;
    std::vector<uint8_t> groups;
    std::vector<bool> clearAll;  // the B-scan kind's flags, beside its groups
  };
  SDefinitionQueue m_ascanDefinitions, m_bscanDefinitions, m_sscanDefinitions, m_probeAxisMessages;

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
  std::vector<CGScan*> m_ascans;
  std::vector<CGScan*> m_sscans;
  CGScan* m_calibrationPositionScan = nullptr;
  CGScan* m_calibrationSensitivityScan = nullptr;
  // The per-context tables the strip chart reads, kept alive here while it reads them.
  std::vector<std::shared_ptr<SContextTables>> m_stripChartDelays, m_stripChartConverters;

  // The common title bar of the multiple-group layouts and the borders that tell the current
  // group's scans from the others.
  static constexpr uint32_t kPATOFDTitleLayout = 3021;
  virtual PLOTCORE_STATUS UpdateCommonTitleBarColors();
  // True when the style changed.
  virtual bool UpdateBScansBorderLineStyle();
  virtual bool UpdateCScansBorderLineStyle();
  // The group a title-bar column shows; in the PA-TOFD layout groups 1 and 2 swap columns.
  uint8_t GetCommonTitleBarColumnGroup(uint8_t column) const;
  CGTitle* GetCommonTitleBar() const { return m_commonTitleBar; }
  // The title bar's name of a layout; null for a layout without one.
  const std::u16string* GetCommonTitleBarName(uint32_t layoutId) const;
  CGTitle* m_commonTitleBar = nullptr;
  bool m_cscanMultipleLayoutBorder = false;

 private:
  void ResizeContextTables(SGroupInformationUT& record, uint16_t count);
  PLOTCORE_STATUS GetShownUTRecord(CGScan* scan, const SGroupInformationUT*& record) const;
  PLOTCORE_STATUS LoadStrings(const UINT* ids, std::u16string* texts, size_t count) const;
  PLOTCORE_STATUS SetSkipNames(CGScan* scan);
  PLOTCORE_STATUS PushContextAngles(CGScan* scan);
  PLOTCORE_STATUS PlacePaletteAxis(CGScan* scan, uint32_t axisId);
  // The group's stored rectification into its ultrasound scans and C-scans, then its special
  // colours and the DSP's colour table: what a new flag and a group-wide refresh both send.
  PLOTCORE_STATUS PushGroupRectification(uint8_t group);
  PLOTCORE_STATUS AddComponentScan(std::vector<CGScan*>& list, CGScan* scan);
  PLOTCORE_STATUS RemoveComponentScan(std::vector<CGScan*>& list, CGScan* scan);
  PLOTCORE_STATUS ReplaceCalibrationScan(CGScan*& current, CGScan* scan);
  bool IsListedUTScan(const CGScan* scan) const;
  bool IsOwnCScan(const CGScan* scan) const;
  CStripChartScanUT* UTStripChart() const;
  PLOTCORE_STATUS BScanOfGroup(uint8_t group, CGBScan*& bscan, bool getter) const;
  PLOTCORE_STATUS RebuildCScanPalette(CGScan* cscan, uint8_t group);
  // One message of the container's own table; false for the messages the base handles.
  bool HandleContainerMessage(UINT message, WPARAM wParam, LPARAM lParam);
  PLOTCORE_STATUS SetCurrentPositionOfAllGroups(double position, bool notify, bool scanAxis);
  PLOTCORE_STATUS SetCurrentPositionOfGroup(uint8_t group, double position, bool notify, bool scanAxis);
  // The whole cells of the group's scan or index resolution in a distance from the axis start.
  double CellOf(uint8_t group, double fromStart, bool scanAxis, double& resolution) const;
  void FirePositionEvent(bool scanAxis, double value);
  PLOTCORE_STATUS UpdateScanCurrentPosition(CGScan* scan, bool scanAxis);
  PLOTCORE_STATUS AddTOFDRuler(CGScanUT* scan);
  PLOTCORE_STATUS RemoveTOFDRuler(CGScanUT* scan);
  bool TakesTOFDRuler(const CGScan* scan) const;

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
  EGDIDataCursorLinkState m_dataCursorLinkState = eGDIDataCursorFree;
};
