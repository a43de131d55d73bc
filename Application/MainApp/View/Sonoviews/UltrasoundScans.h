// The ultrasound scan container of the views and the scan graphics in it, made where the setup
// document's header is not seen: both name the sound paths. The view reads the setup and hands
// the scans plain values; the display updates read the setup themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAScanDataProcessorUltrasound;
class CAcquisition;
class CAxis;
class CCScanDataProcessorUltrasound;
class CDataDisplayUpdates;
class CGViewScans;
class CGViewScansUT;
class CPABaseComponent;
class CUTBaseComponent;
class CInstrumentContainer;
class CViewportManager;
class CWnd;

namespace sonoviews {

std::unique_ptr<CGViewScans> MakeUltrasoundScans(CAScanDataProcessorUltrasound* ascans,
                                                 CCScanDataProcessorUltrasound* cscans);
// The container's group quantity.
void SetScanGroupQty(CGViewScans* scans, uint8_t groups);
// The group's encoder positions as the scans show them (displayed units); false without scans.
bool GetCurrentCoderPos(CGViewScans* scans, uint8_t group, double& index, double& scan);
// The patch cell under a scan-axis or index-axis position in the displayed unit.
bool GetPatchCell(CGViewScans* scans, uint8_t group, bool scanAxis, double position, int32_t& cell);
// The scans laid out again for a new size of their window; false when that failed.
bool AdjustScanLayout(CGViewScans* scans);

// A gate of the current context: start and range in seconds of sound path, level in percent.
struct ScanGate {
  double start = 0;
  double range = 0;
  double level = 0;
};

// What the scans show of a group.
struct ScanGroup {
  std::vector<double> angles;       // one refracted angle per context, degrees
  std::vector<double> delays;       // one beam-plus-wedge delay per context, s
  std::vector<std::u16string> names;
  uint16_t currentContext = 0;
  int32_t soundPath = 0;            // the setup's path: 0 half, 1 time, 2 true depth, 3 full
  double secondToDisplayUnit = 0;   // sound path (s of round trip) at 0 degrees to the display unit
  double currentAngle = 0;          // degrees, of the current context
  bool rectified = true;
  ScanGate gates[3];                // I, A, B
};

// A sizing curve as the A-scan draws it: points in the displayed ultrasound unit and display
// ordinates, its kind (0 DAC, 1 TCG), the dB step of its parallel curves, the maximum-gain line
// and the highlighted point (-1 none).
struct SizingCurve {
  static constexpr uint32_t kMaxPoints = 18;
  uint32_t count = 0;
  double x[kMaxPoints] = {};
  double y[kMaxPoints] = {};
  int32_t type = 0;
  double step = 0;
  bool showPoints = false;
  double maxGain = 0;
  bool maxGainEnabled = false;
  bool synchroOnI = false;
  int32_t highlightedPoint = -1;
};

// The A-scan component (and, for the phased-array view, the phased-array component) in the
// container, and the display updates that keep them in step with the setup.
class CScanGraphics {
 public:
  CScanGraphics();
  ~CScanGraphics();
  CScanGraphics(const CScanGraphics&) = delete;
  CScanGraphics& operator=(const CScanGraphics&) = delete;

  // Once the container's window is made; false with the failed step in `failure`.
  bool Create(CGViewScans* container, CWnd* owner, CViewportManager* viewports, bool phasedArray,
              CAScanDataProcessorUltrasound* ascans, CCScanDataProcessorUltrasound* cscans,
              CInstrumentContainer* instrument, CAcquisition* acquisition, const double* distanceFactor,
              std::string* failure);
  void Destroy();
  bool IsCreated() const;

  // The converters the display updates read for the group: seconds to the display unit along
  // the sound path (`soundPath` 2, true depth, follows the current law's angle in degrees).
  void SetGroupConverters(uint8_t group, double secondToDisplayUnit, int32_t soundPath, double currentAngle);
  // A group's contexts, sound path, converters and gates; false with the failed step.
  bool ShowGroup(uint8_t group, const ScanGroup& shown, std::string* failure);
  // The setup's layout applied and the scans shown; false with the failed step.
  bool ApplyLayout(std::string* failure);
  // The container's layout id (0 before one is applied).
  uint32_t Layout() const;
  // A scan of the container is on screen: 'A' the A-scan, 'S' an S-scan, 'B' the B-scan.
  bool IsShown(char kind) const;

  CDataDisplayUpdates* Updates();
  // The A-scan component's amplitude axis and the phased-array component's probe axis; null
  // without the component.
  CAxis* AmplitudeAxis() const;
  CAxis* ProbeAxis() const;
  // The group's sizing curve drawn over the A-scan, or cleared; false when the A-scan component
  // is missing or refused a step.
  bool DrawSizingCurve(uint8_t group, const SizingCurve& curve);
  bool ClearSizingCurve(uint8_t group);
  bool SetDisplaySizingCurves(bool shown, uint8_t group);
  // The A-scan component's envelope, source, appearance and overlay of a group, numbered as the
  // setup numbers them; false without the component or when it refused.
  enum class AScanLook { Envelope, Source, Appearance, Overlay };
  bool GetAScanLook(AScanLook what, uint8_t group, int32_t& value) const;
  bool SetAScanLook(AScanLook what, uint8_t group, int32_t value);
  // The selected point, counted from 1, marked on the group's curve.
  bool SetSizingCurvePointColor(uint32_t point, uint8_t group);
  bool SetSizingCurveEditionState(uint8_t group, bool editing);
  bool HasAScanComponent() const;
  // The envelope array of the first calibration scan in a mode (0 the amplitudes in %, 1 the
  // gate-A peak positions in the displayed ultrasound unit), one value per context; false when
  // no calibration scan has that mode.
  bool GetCalibrationEnvelope(int32_t mode, const double** envelope) const;
  // The reference amplitude and tolerance (%) a calibration page shows on the phased-array
  // component or on the group's A-scan; false when the component refused.
  bool SetCalibrationAmplitudePeakReference(bool phasedArray, uint8_t group, double reference, double tolerance);
  // Whether the group's data are rectified (the scans draw RF about the middle); false when
  // refused.
  bool SetDataRectified(uint8_t group, bool rectified);
  bool IsDataRectified(uint8_t group) const;
  // The group's A-scan as it is now kept as the reference of its DSP view port. False when the
  // A-scan has no window; true, with nothing asked, when the window has no view port.
  bool AcquireAScanReference(uint8_t group);
  // The group's A-scans draw the reference kept for a context; false when one refused.
  bool UpdateAScanReferenceCurve(uint8_t group, uint16_t context);
  // The context whose reference the shown A-scan draws, 0xFFFF for none.
  uint16_t ShownAScanReferenceContext() const;
  // A gate's graphics in the scans of a group: start and width in the displayed unit, the level
  // on the A-scan, the temporary gate shown while editing, the reference it follows (is
  // synchronised, reference gate, measurement). False when a step was refused.
  // The gate's start and range on the ultrasound axis of the group, in its display unit.
  bool GetGateLimits(int gate, uint8_t group, double& start, double& range) const;
  bool SetGateStart(int gate, double start, uint8_t group);
  bool SetGateRange(int gate, double range, uint8_t group);
  bool SetGateLevel(int gate, double level, uint8_t group);
  bool SetTempGateVisible(int gate, uint8_t group, bool shown, bool redraw = false);
  bool SetGateRef(int gate, uint32_t synchronized, int referenceGate, int measurement, uint8_t group);
  // The container and its components for the calibration displays (CalibrationScans.h); null
  // before they are made or without the component.
  CGViewScansUT* Container() const;
  CUTBaseComponent* AScanComponent() const;
  CPABaseComponent* PAComponent() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace sonoviews
