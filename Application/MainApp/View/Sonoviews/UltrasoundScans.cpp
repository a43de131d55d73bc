/*
 * Builds the ultrasound scan view, attaches an A-scan component and, for phased array, a second
 * component, and passes gates, sizing curves, converters and layout on to them.
 * MakeUltrasoundScans creates the container as a CGViewScans, and code that needs the ultrasound
 * type casts it back. CScanGraphics::Create collects the components, the container pointer and the
 * display updates in one Parts object; while m_parts is null, calls do nothing or return a
 * fallback. After Create, ShowGroup fills one group and ApplyLayout puts the scans on screen.
 * Destroy detaches the components from the container, which it does not own, so the container must
 * still exist then.
 */
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"

#include <cmath>
#include <cstdio>

#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Displaysync/PAComponentLink.h"
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace sonoviews {

namespace {

// The components' own ids and the ids of the scan windows the view hands them.
constexpr unsigned long kAScanComponentId = 1113, kPAComponentId = 1112;
// Both id tables are passed to Initialise entry by entry, so their order matters. Entry 4 of this
// one is also the id under which Create lists the A-scan in the container.
constexpr unsigned long kAScanIds[8] = {4000, 1000, 301000, 100000, 301000, 100000, 4000, 1000};
constexpr unsigned long kPAIds[8] = {2000, 1000, 101000, 100000, 101000, 100000, 2000, 1000};
// The container's axes each component shares, by the component's axis entry.
constexpr std::pair<unsigned long, uint32_t> kAScanAxes[] = {{1, 3010}, {2, 3011}, {3, 3005}};
// Axis ids 3010, 3011 and 3005 also stand in the A-scan table, under entries 1, 2 and 3 there and
// 7, 8 and 10 here. Both components thus receive the same axis objects from the container.
constexpr std::pair<unsigned long, uint32_t> kPAAxes[] = {{1, 3001}, {2, 3002}, {3, 3004}, {5, 3008},
                                                          {7, 3010}, {8, 3011}, {10, 3005}};
constexpr double kPi = 3.14159265358979323846;
// The signal in yellow, as the views colour the curves.
constexpr uint32_t kSignalColor = 0x0000FFFF;

// Turns a status into a bool so that calls can be chained with || and stop at the first failure.
// The text names the step and its status, as in "a gate (-5)", and is cut to fit 95 characters; a
// null failure string drops it. On success the string is left as it was.
bool Step(PLOTCORE_STATUS status, const char* what, std::string* failure) {
  if (!PlotcoreFailed(status)) return true;
  if (failure) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (%ld)", what, static_cast<long>(status));
    *failure = text;
  }
  return false;
}

// The container lays out and draws the phased-array component's two calibration scans as its
// calibration position (wedge delay) and calibration sensitivity scans; without them it has no
// scan to place in the calibration layouts. A null scan takes the registered one back.
PLOTCORE_STATUS RegisterCalibrationScans(CGViewScansUT& container, CPABaseComponent* pa) {
  // With a null component, scan stays null and typeId stays 0, so the same loop unregisters both
  // scans. The first failure ends it, which can leave the wedge delay scan registered without the
  // sensitivity scan.
  for (const auto type : {CPABaseComponent::eWedgeDelay, CPABaseComponent::eSensitivity}) {
    CGCalibScan* scan = nullptr;
    unsigned long typeId = 0;
    if (pa) {
      const PLOTCORE_STATUS found = pa->GetGalibrationScanPointer(type, &scan);
      if (PlotcoreFailed(found)) return found;
      const PLOTCORE_STATUS id = pa->GetScanTypeIDFromScanTypeIndex(type, typeId);
      if (PlotcoreFailed(id)) return id;
    }
    const PLOTCORE_STATUS status =
        type == CPABaseComponent::eWedgeDelay
            ? container.SetCalibrationPositionScanPointer(scan, static_cast<uint32_t>(typeId))
            : container.SetCalibrationSensitivityScanPointer(scan, static_cast<uint32_t>(typeId));
    if (PlotcoreFailed(status)) return status;
  }
  return kPlotcoreDone;
}

}  // namespace

std::unique_ptr<CGViewScans> MakeUltrasoundScans(CAScanDataProcessorUltrasound* ascans,
                                                 CCScanDataProcessorUltrasound* cscans) {
  auto scans = std::make_unique<CGViewScansUT>(ascans, cscans);
  scans->SetCScanPairQuantity(1);
  return scans;
}

// A null view is ignored. The quantity set here also decides which groups SetGroupConverters
// forwards to the container and how many groups ApplyLayout goes through.
void SetScanGroupQty(CGViewScans* scans, uint8_t groups) {
  if (scans) scans->SetGroupQty(groups);
}

// The cast yields null for a null view as well as for one that is not an ultrasound view, so both
// return false. Use index and scan only after a true result.
bool GetCurrentCoderPos(CGViewScans* scans, uint8_t group, double& index, double& scan) {
  auto* ut = dynamic_cast<CGViewScansUT*>(scans);
  return ut && !PlotcoreFailed(ut->GetCurrentCoderPos(group, index, scan));
}

// Converts a position on the scan or the index axis to a cell number. The index lookup also yields
// a context index, which is dropped here.
bool GetPatchCell(CGViewScans* scans, uint8_t group, bool scanAxis, double position, int32_t& cell) {
  auto* ut = dynamic_cast<CGViewScansUT*>(scans);
  if (!ut) return false;
  if (scanAxis) return !PlotcoreFailed(ut->GetPatchScanIndexFromScanPosition(group, position, cell));
  uint16_t context = 0;
  return !PlotcoreFailed(ut->GetPatchIndexAndContextIndexFromIndexPosition(group, position, cell, context));
}

// Lives on the heap behind m_parts, so the addresses of its members stay the same until Destroy.
// Members are destroyed in reverse order of declaration: the updates go first, then the link, then
// the components those two were given. Keep that order when adding members.
struct CScanGraphics::Parts {
  // Borrowed from the view, as shownAScan is from the A-scan component; neither is deleted here.
  CGViewScansUT* container = nullptr;
  std::unique_ptr<CUTBaseComponent> ascan;
  CGAScan* shownAScan = nullptr;
  std::unique_ptr<CPABaseComponent> pa;
  std::unique_ptr<CPAComponentLink> paLink;
  CDataDisplayUpdates updates;
  // The display updates read the converters through these: per group the current context's
  // angle-corrected factor and the probe axis's factor.
  double angleCorrected[8] = {};
  // Eight entries set the group limit that SetGroupConverters and ShowGroup check before they
  // index these arrays.
  double probeAxis[8] = {};
};

CScanGraphics::CScanGraphics() = default;
CScanGraphics::~CScanGraphics() { Destroy(); }

bool CScanGraphics::IsCreated() const { return m_parts != nullptr; }
// The pointer leads into Parts, so it is invalid after Destroy, and also after another Create,
// which starts by destroying.
CDataDisplayUpdates* CScanGraphics::Updates() { return m_parts ? &m_parts->updates : nullptr; }

CAxis* CScanGraphics::AmplitudeAxis() const {
  return m_parts ? m_parts->ascan->GetAxisPointer(CUTBaseComponent::eAmplitudeAxis) : nullptr;
}

bool CScanGraphics::HasAScanComponent() const { return m_parts && m_parts->ascan; }

// The phased-array component takes one reference with no group, so group matters only for the
// A-scan component. Asking for phased array when Create was called without it returns false.
bool CScanGraphics::SetCalibrationAmplitudePeakReference(bool phasedArray, uint8_t group, double reference,
                                                         double tolerance) {
  if (!m_parts) return false;
  if (phasedArray)
    return m_parts->pa && !PlotcoreFailed(m_parts->pa->SetCalibrationAmplitudePeakReference(reference, tolerance));
  return m_parts->ascan &&
         !PlotcoreFailed(m_parts->ascan->SetCalibrationAmplitudePeakReference(group, reference, tolerance));
}

bool CScanGraphics::GetCalibrationEnvelope(int32_t mode, const double** envelope) const {
  if (!m_parts || !m_parts->pa) return false;
  CICalibrationScanAccess* access = m_parts->pa->GetICalibrationScanAccessPointer();
  // Finds the first calibration scan with the wanted mode; entries whose mode cannot be read are
  // skipped. That first match decides the result, and a null envelope counts as failure. With no
  // access pointer the loop does not run and the result is false.
  for (uint32_t i = 0; access && i < access->GetCalibrationScanQuantity(); ++i) {
    CGCalibScan::eMode found = CGCalibScan::eNotChosen;
    if (PlotcoreFailed(access->GetMode(i, found)) || found != mode) continue;
    return !PlotcoreFailed(access->GetEnvelopeArray(i, envelope)) && *envelope;
  }
  return false;
}

namespace {
using Gate = CCScanDataProcessorUltrasound::eGate;
}  // namespace

// The container also reports an offset, which is not passed on. Start and range are on the display
// axis, since ShowGroup multiplies the gate times by the converter before it sets them.
bool CScanGraphics::GetGateLimits(int gate, uint8_t group, double& start, double& range) const {
  double offset = 0;
  return m_parts &&
         !PlotcoreFailed(m_parts->container->GetGateLimits(group, static_cast<Gate>(gate), &start, &range, &offset));
}

bool CScanGraphics::SetGateStart(int gate, double start, uint8_t group) {
  return m_parts && !PlotcoreFailed(m_parts->container->SetGateStart(static_cast<Gate>(gate), start, group));
}

bool CScanGraphics::SetGateRange(int gate, double range, uint8_t group) {
  return m_parts && !PlotcoreFailed(m_parts->container->SetGateRange(static_cast<Gate>(gate), range, group));
}

// The level goes to the A-scan component, while start and range go to the container. Changing a
// whole gate therefore takes calls to both.
bool CScanGraphics::SetGateLevel(int gate, double level, uint8_t group) {
  return HasAScanComponent() && !PlotcoreFailed(m_parts->ascan->SetGateLevel(static_cast<Gate>(gate), level, group));
}

bool CScanGraphics::SetTempGateVisible(int gate, uint8_t group, bool shown, bool redraw) {
  return m_parts &&
         !PlotcoreFailed(m_parts->container->SetTempGateVisible(static_cast<Gate>(gate), group, shown, redraw));
}

bool CScanGraphics::SetGateRef(int gate, uint32_t synchronized, int referenceGate, int measurement, uint8_t group) {
  if (!m_parts) return false;
  CCScanDataProcessorUltrasound::SReferenceSource reference{
      synchronized, static_cast<Gate>(referenceGate),
      static_cast<CCScanDataProcessorUltrasound::eMeasurementIndex>(measurement)};
  return !PlotcoreFailed(m_parts->container->SetGateRef(static_cast<Gate>(gate), reference, group));
}

bool CScanGraphics::DrawSizingCurve(uint8_t group, const SizingCurve& curve) {
  // A count equal to kMaxPoints is still accepted; one more is refused before anything is drawn.
  if (!HasAScanComponent() || curve.count > SizingCurve::kMaxPoints) return false;
  CUTBaseComponent& ascan = *m_parts->ascan;
  // The arrays are passed from this local copy, so whatever the call does to them cannot reach the
  // caller's curve.
  SizingCurve points = curve;
  const auto type = static_cast<CGAScan::ESizingCurveType>(curve.type);
  bool ok = !PlotcoreFailed(ascan.SetSizingCurveMaxGain(curve.maxGain, curve.maxGainEnabled, group));
  // The call stands to the left of && ok so that it still runs after an earlier step failed. With
  // the operands swapped, one failure would skip the remaining settings.
  ok = !PlotcoreFailed(ascan.SetSizingCurve(points.count, points.x, points.y, type, curve.step, group,
                                            curve.showPoints)) && ok;
  ok = !PlotcoreFailed(ascan.SetSizingCurveSynchroOnI(curve.synchroOnI, group)) && ok;
  // A negative index means that no point is highlighted; the test also keeps it from becoming a
  // huge unsigned number in the cast.
  if (curve.highlightedPoint >= 0)
    ok = !PlotcoreFailed(ascan.SetSizingCurvePointColor(static_cast<uint32_t>(curve.highlightedPoint), group)) && ok;
  return ok;
}

bool CScanGraphics::ClearSizingCurve(uint8_t group) {
  return HasAScanComponent() && !PlotcoreFailed(m_parts->ascan->ClearSizingCurve(group));
}

bool CScanGraphics::SetDisplaySizingCurves(bool shown, uint8_t group) {
  return HasAScanComponent() && !PlotcoreFailed(m_parts->ascan->SetAScanDisplaySizingCurves(shown, group));
}

// Reads one of four display settings through a variable of its own enum type and hands it back as
// a plain integer, the form SetAScanLook takes. Value is written even when the status is a
// failure, so check the result first.
bool CScanGraphics::GetAScanLook(AScanLook what, uint8_t group, int32_t& value) const {
  if (!HasAScanComponent()) return false;
  const CUTBaseComponent& ascan = *m_parts->ascan;
  PLOTCORE_STATUS status = 0;
  switch (what) {
    case AScanLook::Envelope: {
      CGAScan::eEnvelopeType envelope = CGAScan::eNoEnvelope;
      status = ascan.GetAScanEnvelope(envelope, group);
      value = envelope;
      break;
    }
    case AScanLook::Source: {
      CGAScan::EGdiAScanSource source = CGAScan::eSourceNone;
      status = ascan.GetAScanSource(group, &source);
      value = source;
      break;
    }
    case AScanLook::Appearance: {
      CGAScan::eAppearanceType appearance = CGAScan::eAppearanceNone;
      status = ascan.GetAScanAppearance(group, appearance);
      value = appearance;
      break;
    }
    case AScanLook::Overlay: {
      CGAScan::eOverlay overlay = CGAScan::eOverlayUnset;
      status = ascan.GetAScanOverlay(group, overlay);
      value = overlay;
      break;
    }
  }
  return !PlotcoreFailed(status);
}

// The integer is cast to the chosen enum without a range check, so pass values that GetAScanLook
// returned or that the enum defines.
bool CScanGraphics::SetAScanLook(AScanLook what, uint8_t group, int32_t value) {
  if (!HasAScanComponent()) return false;
  CUTBaseComponent& ascan = *m_parts->ascan;
  switch (what) {
    case AScanLook::Envelope: return !PlotcoreFailed(ascan.SetAScanEnvelope(static_cast<CGAScan::eEnvelopeType>(value), group));
    case AScanLook::Source: return !PlotcoreFailed(ascan.SetAScanSource(static_cast<CGAScan::EGdiAScanSource>(value), group));
    case AScanLook::Appearance:
      return !PlotcoreFailed(ascan.SetAScanAppearance(static_cast<CGAScan::eAppearanceType>(value), group));
    case AScanLook::Overlay: return !PlotcoreFailed(ascan.SetAScanOverlay(static_cast<CGAScan::eOverlay>(value), group));
  }
  return false;
}

bool CScanGraphics::SetSizingCurvePointColor(uint32_t point, uint8_t group) {
  return HasAScanComponent() && !PlotcoreFailed(m_parts->ascan->SetSizingCurvePointColor(point, group));
}

bool CScanGraphics::SetSizingCurveEditionState(uint8_t group, bool editing) {
  return HasAScanComponent() && !PlotcoreFailed(m_parts->ascan->SetSizingCurveEditionState(group, editing));
}

// Null without a phased-array component, so callers must check the pointer even after a successful
// Create.
CAxis* CScanGraphics::ProbeAxis() const {
  return m_parts && m_parts->pa ? m_parts->pa->GetAxisPointer(CPABaseComponent::eProbeAxis) : nullptr;
}
uint32_t CScanGraphics::Layout() const { return m_parts ? m_parts->container->GetLayout() : 0; }

bool CScanGraphics::Create(CGViewScans* scans, CWnd* owner, CViewportManager* viewports, bool phasedArray,
                           CAScanDataProcessorUltrasound* ascans, CCScanDataProcessorUltrasound* cscans,
                           CInstrumentContainer* instrument, CAcquisition* acquisition, const double* distanceFactor,
                           std::string* failure) {
  // Creating again replaces the previous set. Since this comes before the container check, a
  // failed call also leaves no graphics behind.
  Destroy();
  auto* container = dynamic_cast<CGViewScansUT*>(scans);
  if (!container || !container->m_hWnd) {
    if (failure) *failure = "no scan container";
    return false;
  }
  auto parts = std::make_unique<Parts>();
  parts->container = container;
  // Each component shares the container's axes it is given before it is initialised.
  parts->ascan = std::make_unique<CUTBaseComponent>(kAScanComponentId, ascans);
  for (const auto& [entry, id] : kAScanAxes) {
    if (!Step(parts->ascan->PresetAxis(entry, container->GetAxisPtr(id)), "the A-scan's axes", failure)) return false;
  }
  if (!Step(parts->ascan->Initialise(container, owner, CGWndObject::eDeviceContextWindow, viewports, kAScanIds[0],
                                     kAScanIds[1], kAScanIds[2], kAScanIds[3], kAScanIds[4], kAScanIds[5],
                                     kAScanIds[6], kAScanIds[7]),
            "the A-scan component", failure))
    return false;
  if (phasedArray) {
    parts->pa = std::make_unique<CPABaseComponent>(kPAComponentId, ascans, cscans);
    for (const auto& [entry, id] : kPAAxes) {
      if (!Step(parts->pa->PresetAxis(entry, container->GetAxisPtr(id)), "the phased-array axes", failure)) {
        // Up to this point the parts are held in a local variable, out of Destroy's reach, so the
        // initialised A-scan component has to be uninitialised by hand on each early return.
        parts->ascan->Uninitialise();
        return false;
      }
    }
    if (!Step(parts->pa->Initialise(container, owner, CGWndObject::eDeviceContextWindow, viewports, kPAIds[0],
                                    kPAIds[1], kPAIds[2], kPAIds[3], kPAIds[4], kPAIds[5], kPAIds[6], kPAIds[7]),
              "the phased-array component", failure)) {
      parts->ascan->Uninitialise();
      return false;
    }
  }
  // Ownership moves to the member before anything is registered in the container, so that a
  // failure further down can be undone with Destroy.
  m_parts = std::move(parts);
  Parts& p = *m_parts;
  // The container draws the A-scans it lists as such.
  if (!Step(p.ascan->GetAScanPointer(0, p.shownAScan), "the A-scan", failure) ||
      !Step(container->AddAScanPointer(p.shownAScan, kAScanIds[4]), "the A-scan in the container", failure) ||
      !Step(container->AddGraphicComponent(p.ascan.get()), "the A-scan component in the container", failure) ||
      (p.pa && !Step(container->AddGraphicComponent(p.pa.get()), "the phased-array component in the container",
                     failure)) ||
      (p.pa && !Step(RegisterCalibrationScans(*container, p.pa.get()), "the calibration scans in the container",
                     failure))) {
    Destroy();
    return false;
  }
  // The link exists only with a phased-array component; otherwise the updates receive a null link
  // below.
  if (p.pa) p.paLink = std::make_unique<CPAComponentLink>(p.pa.get());
  p.updates.InitializeMainModules(owner ? owner->m_hWnd : nullptr);
  p.updates.InitializeGDIModules(container, p.ascan.get(), p.paLink.get());
  p.updates.SetInstrumentContainer(instrument);
  p.updates.InitializeAcquisitionModule(acquisition);
  // The updates get the addresses of the arrays, not their values. SetGroupConverters can
  // therefore write new factors in place without passing them on again.
  p.updates.InitializeConverterPointers(p.angleCorrected, p.probeAxis, distanceFactor);
  return true;
}

// Undoes Create from the container's side first: scans and components are taken off the container
// before they are uninitialised and freed, so it is not left with pointers to dead objects.
// shownAScan may be null and a component may be uninitialised if Create stopped halfway, hence the
// checks. A second call does nothing.
void CScanGraphics::Destroy() {
  if (!m_parts) return;
  Parts& p = *m_parts;
  if (p.pa) {
    RegisterCalibrationScans(*p.container, nullptr);
    p.container->RemoveGraphicComponent(p.pa.get());
    if (p.pa->IsInitialised()) p.pa->Uninitialise();
  }
  if (p.shownAScan) p.container->RemoveAScanPointer(p.shownAScan);
  p.container->RemoveGraphicComponent(p.ascan.get());
  if (p.ascan->IsInitialised()) p.ascan->Uninitialise();
  m_parts.reset();
}

void CScanGraphics::SetGroupConverters(uint8_t group, double secondToDisplayUnit, int32_t soundPath,
                                       double currentAngle) {
  if (!m_parts || group >= 8) return;
  // In true depth the ultrasound axis shows the current beam's depth.
  const double cosine = soundPath == 2 ? std::cos(currentAngle * kPi / 180) : 1.0;
  m_parts->angleCorrected[group] = secondToDisplayUnit * cosine;
  m_parts->probeAxis[group] = secondToDisplayUnit;
  // The scans that convert each law's times themselves (the calibration scans) follow a new
  // velocity too, not only the axes.
  CGViewScansUT& container = *m_parts->container;
  // Both arrays are already updated at this point. The container is told only about groups it has,
  // and a zero or negative factor is not forwarded.
  if (group < container.GetGroupQty() && secondToDisplayUnit > 0)
    container.SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(secondToDisplayUnit, group);
}

// Sets up one group from its contexts to its gates and colours. The steps run in order and stop at
// the first failure, with the earlier ones left in effect. The container and components must
// exist, so Create comes first.
bool CScanGraphics::ShowGroup(uint8_t group, const ScanGroup& shown, std::string* failure) {
  if (!m_parts || group >= 8 || shown.angles.empty()) {
    if (failure) *failure = "no such group or no context";
    return false;
  }
  Parts& p = *m_parts;
  CGViewScansUT& container = *p.container;
  // Index of the last context, inclusive: three angles give 0 to 2. The check for empty angles
  // above matters here, because a size of 0 would wrap to 65535.
  const auto last = static_cast<uint16_t>(shown.angles.size() - 1);
  if (!Step(container.SetContextQty(SContextIndexs{0, 0}, SContextIndexs{last, last}, shown.angles.data(), group),
            "the group's contexts", failure))
    return false;
  // The scans read positions less these: without them a beam's time before the part reads as depth.
  if (shown.delays.size() == shown.angles.size() && !WriteScanBeamAndWedgeDelays(&container, group, shown.delays)) {
    if (failure) *failure = "the beam delays";
    return false;
  }
  // Names are optional, like the delays: a list whose length differs from the number of angles is
  // skipped without an error.
  if (shown.names.size() == shown.angles.size() &&
      !Step(container.SetContextNames(shown.names.data(), static_cast<uint16_t>(shown.names.size()), group),
            "the contexts' names", failure))
    return false;
  if (!Step(container.SetUSoundPath(group, static_cast<eSoundPath>(shown.soundPath)), "the sound path", failure) ||
      !Step(container.SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(shown.secondToDisplayUnit, group),
            "the ultrasound converter", failure) ||
      !Step(container.SetUpdateState(ePlotcore_Update_Acquisition), "the live update", failure))
    return false;
  // Must come before the updates below, which read the group's factors from the arrays written
  // here. It sets the container's converter again, but the call above is the one whose failure is
  // reported.
  SetGroupConverters(group, shown.secondToDisplayUnit, shown.soundPath, shown.currentAngle);
  // The current context, then the ultrasound axis at its angle.
  p.updates.UpdateFromContextChange();
  // The update calls get a separate variable instead of the parameter, so group keeps its value
  // for the gates below.
  uint8_t shownGroup = group;
  p.updates.UpdateGDIAngleCorrectedUSoundConverters(shownGroup);
  p.updates.UpdateGDIAngleCorrectedUSoundAxisLimitsFromHXTIFF(shownGroup);
  // In true depth the setup's gate times are already depths (the module takes them over each
  // law's cosine), so the gates go on the axis with the sound-path factor alone, as every other
  // gate road draws them.
  for (uint32_t g = 0; g < 3; ++g) {
    const auto which = static_cast<CCScanDataProcessorUltrasound::eGate>(g);
    // Gate times are in seconds. A start of 0.00001 with a factor of 3,000,000 lands at 30 on the
    // axis. A gate with a range of 0 still gets its limits and level, but is hidden.
    const ScanGate& gate = shown.gates[g];
    if (!Step(container.SetGateLimits(which, gate.start * shown.secondToDisplayUnit,
                                      gate.range * shown.secondToDisplayUnit, group, 0),
              "a gate", failure) ||
        !Step(p.ascan->SetGateLevel(which, gate.level, group), "a gate level", failure) ||
        !Step(container.ShowGate(group, which, gate.range > 0), "a gate's visibility", failure))
      return false;
  }
  return Step(container.SetDataRectified(shown.rectified, group), "the rectification", failure) &&
         Step(container.SetCurveColor(0, group, kSignalColor), "the signal's colour", failure);
}

bool CScanGraphics::SetDataRectified(uint8_t group, bool rectified) {
  return m_parts && m_parts->container && m_parts->container->SetDataRectified(rectified, group) >= 0;
}

// False can mean that the data is not rectified, that the state could not be read or that nothing
// was created.
bool CScanGraphics::IsDataRectified(uint8_t group) const {
  bool rectified = false;
  return m_parts && m_parts->container && m_parts->container->IsDataRectified(group, rectified) >= 0 && rectified;
}

// Looks up the group's A-scan window, then the DSP viewport that shows it, and sends the acquire
// command for that viewport alone by giving it as both first and second argument.
bool CScanGraphics::AcquireAScanReference(uint8_t group) {
  if (!m_parts || !m_parts->container || !m_parts->ascan) return false;
  CGViewScansUT& container = *m_parts->container;
  unsigned long window = 0;
  if (m_parts->ascan->GetAScanID(group, window) < 0) return false;
  bool found = false;
  uint32_t viewport = 0xFFFFFFFF;
  if (container.DspViewPortId(static_cast<uint32_t>(window), found, viewport) < 0) return false;
  // A window without a viewport sends no command, yet the function still returns true; false is
  // kept for failed lookups. Both the flag and the preset 0xFFFFFFFF are tested before the number
  // is narrowed to a WORD.
  if (found && viewport != 0xFFFFFFFF)
    DspUtAScanReferenceAcquire(static_cast<WORD>(viewport), static_cast<WORD>(viewport), 0);
  return true;
}

bool CScanGraphics::UpdateAScanReferenceCurve(uint8_t group, uint16_t context) {
  return HasAScanComponent() && !PlotcoreFailed(m_parts->ascan->UpdateAScanReferenceCurve(group, context));
}

// 0xFFFF stands for no A-scan, because 0 is a valid context index.
uint16_t CScanGraphics::ShownAScanReferenceContext() const {
  return m_parts && m_parts->shownAScan ? m_parts->shownAScan->GetReferenceContextIndex() : 0xFFFF;
}

bool CScanGraphics::ApplyLayout(std::string* failure) {
  if (!m_parts) {
    if (failure) *failure = "no scan graphics";
    return false;
  }
  Parts& p = *m_parts;
  // The updates take over the new layout before the scans are shown; the palettes and the probe
  // axis limits follow once they are visible.
  p.updates.UpdateFromLayoutChange();
  if (!Step(p.container->ShowGDI(true), "the scans shown", failure)) return false;
  // The colour scale of the amplitude pictures: dark blue through green and yellow to red at
  // full screen; the DSP's tables follow from it for the scans on screen.
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) {
    // The scale has two halves. Entry 0 is (0, 0, 255), 64 is (0, 128, 127), 128 is (0, 255, 0),
    // 192 is (128, 191, 0) and 255 is (254, 128, 0). Each value stays within 0 to 255, so the BYTE
    // casts lose nothing.
    const int r = i < 128 ? 0 : (i - 128) * 2, g = i < 128 ? i * 2 : 255 - (i - 128), b = i < 128 ? 255 - i * 2 : 0;
    entries[i] = PALETTEENTRY{static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b), 0};
  }
  for (uint32_t type = 0; type < CGViewScansUT::kPaletteTypeQty; ++type) {
    if (!Step(p.container->SetPaletteEntries(type, entries, 256), "the palettes", failure)) return false;
  }
  // Goes through the container's groups and hands each update a copy, which keeps the loop counter
  // out of the call's reach.
  for (uint8_t g = 0; g < p.container->GetGroupQty(); ++g) {
    uint8_t group = g;
    p.updates.UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
  }
  return true;
}

// Takes 'A', 'S' or 'B' in upper case; other letters return false. The A-scan and S-scan answers
// look at one scan, the S-scan one needing the phased-array component.
bool CScanGraphics::IsShown(char kind) const {
  if (!m_parts) return false;
  const Parts& p = *m_parts;
  switch (kind) {
    case 'A': return p.shownAScan && p.shownAScan->IsActive();
    case 'S': {
      CGSScan* sscan = nullptr;
      return p.pa && !PlotcoreFailed(p.pa->GetSScanPointer(0, &sscan)) && sscan && sscan->IsActive();
    }
    case 'B':
      // Walks the container's scans until GetScan returns null and stops at the first active
      // B-scan. Scans of other types fail the cast and are passed over.
      for (size_t i = 0; CGViewScans::SScanOwner* owner = p.container->GetScan(i); ++i) {
        if (auto* bscan = dynamic_cast<CGBScan*>(owner->scan); bscan && bscan->IsActive()) return true;
      }
      return false;
    default: return false;
  }
}

CGViewScansUT* CScanGraphics::Container() const { return m_parts ? m_parts->container : nullptr; }
CUTBaseComponent* CScanGraphics::AScanComponent() const { return m_parts ? m_parts->ascan.get() : nullptr; }
CPABaseComponent* CScanGraphics::PAComponent() const { return m_parts ? m_parts->pa.get() : nullptr; }

// A view that is not an ultrasound view, or a null one, has nothing to adjust and counts as
// success, unlike in the other functions that cast. The height is adjusted only after the DSP
// layout succeeded.
bool AdjustScanLayout(CGViewScans* scans) {
  auto* ultrasound = dynamic_cast<CGViewScansUT*>(scans);
  if (!ultrasound) return true;
  return !PlotcoreFailed(ultrasound->AdjustDSPLayout()) && !PlotcoreFailed(ultrasound->AdjustVIPHeight());
}

}  // namespace sonoviews
