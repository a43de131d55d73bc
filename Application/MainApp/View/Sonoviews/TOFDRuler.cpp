// The depth ruler, the depth axis and the arcs of a TOFD group: worked out from the group's TOFD
// geometry (velocity, the delay of the current context, the probes' separation and the distance
// of their chord below the surface) for every ruler the scans show beside its time axis.
#include <algorithm>
#include <cmath>
#include <optional>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/ProbePartRules.h"
#include "Application/MainApp/View/Sonoviews/TOFDRulerScans.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/TOFD/CTOFDComputeDepth.h"
#include "Application/TOFD/CTOFDManager.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewTOFDRuler";
constexpr uint32_t kUSoundAxisId = 3010, kTOFDDepthAxisId = 3012;
constexpr uint32_t kReferenceCursor = 2, kMeasureCursor = 3;
constexpr double kSame = 5e-10;

// The group's depth law for the times of its ultrasound axis, or none when its geometry gives no
// depth (no velocity or no chord). The axis counts its times from the end of the beam and wedge
// delay: they are flights through the part alone.
std::optional<CTOFDComputeDepth> DepthLaw(CTOFDManager& tofd, unsigned char group) {
  const double velocity = tofd.GetVelocity(group);
  const double chord = tofd.GetPCSFlat(group);
  if (!(velocity > 0) || !(chord > 0)) return std::nullopt;
  return CTOFDComputeDepth(velocity, 0.0, chord, tofd.GetDistanceBetweenSurfaceAndPCSFlat(group));
}

// Before the lateral wave no tip can answer: the depth is the surface's there.
double DepthAt(const CTOFDComputeDepth& law, double seconds) {
  bool valid = false;
  const double metres = law.Compute(seconds, valid);
  return valid ? metres : 0.0;
}

void Checked(PLOTCORE_STATUS status, unsigned long line) {
  if (PlotcoreFailed(status)) ShowFatalError(kSource, line, nullptr);
}

// What the depth axis and its cursors are worked out from: the ultrasound and depth axes, the
// factors from the ultrasound unit to seconds and from metres to the display unit, and the
// group's depth law (none when its geometry gives no depth).
struct TOFDDepthAxes {
  CAxis* time = nullptr;
  CAxis* depth = nullptr;
  double seconds = 0, metres = 0;
  std::optional<CTOFDComputeDepth> law;
};

// False when the scans, an axis or a factor is missing: there is nothing to work out.
bool ReadTOFDDepthAxes(CGViewScans* scans, double seconds, double metres, const IHXTIFF50Ptr& file,
                       unsigned char group, TOFDDepthAxes& axes) {
  if (!scans) return false;
  axes.time = scans->GetAxisPtr(kUSoundAxisId);
  axes.depth = scans->GetAxisPtr(kTOFDDepthAxisId);
  axes.seconds = seconds;
  axes.metres = metres;
  if (!axes.time || !axes.depth || seconds == 0 || metres == 0) return false;
  CTOFDManager tofd(file);
  axes.law = DepthLaw(tofd, group);
  return true;
}

// The depth cursor `index` put at the depth of the ultrasound cursor, written only when it moved;
// the axes hold a law.
void FollowDepthCursor(const TOFDDepthAxes& axes, unsigned char group, uint32_t index) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double at = axes.time->GetPos(index, status, group);
  Checked(status, __LINE__);
  if (PlotcoreFailed(status)) return;
  const double depth = DepthAt(*axes.law, at / axes.seconds) * axes.metres;
  const double shown = axes.depth->GetPos(index, status, group);
  if (!PlotcoreFailed(status) && std::abs(shown - depth) < kSame) return;
  Checked(axes.depth->SetPos(index, depth, true, true, group), __LINE__);
}

}  // namespace

void CVQDUTViewClass2::ComputeTOFDRuler(const unsigned char& group) {
  if (group >= GetGroupQty() || !IsGroupTOFD(group) || !m_scanGraphics.IsCreated()) return;
  CTOFDManager tofd(GetInspectionFile());
  const std::optional<CTOFDComputeDepth> depth = DepthLaw(tofd, group);
  // A geometry without depths leaves nothing the calibration could still hold for: it is lost and
  // the ruler keeps what it shows.
  if (!depth) {
    OnTOFDCalibrationLoss(group);
    return;
  }
  if (!sonoviews::FillTOFDRulers(m_scanGraphics, group, *depth, GetUSoundAxisFactor(group), GetDistanceFactor())) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateTOFDRulerDisplay(const unsigned char& group) {
  if (group >= GetGroupQty() || !m_scanGraphics.IsCreated()) return;
  bool shown = false;
  try {
    // The depths are only known once the group's TOFD calibration is done.
    shown = IsGroupTOFD(group) && Group(group)->GetIsTOFDCalibratedValue() != 0;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return;
  }
  if (!sonoviews::EnableTOFDRuler(m_scanGraphics, group, shown)) ShowFatalError(kSource, __LINE__, nullptr);
  if (shown) ComputeTOFDRuler(group);
}

void CVQDUTViewClass2::ComputeTOFDAxis(const unsigned char& group) {
  if (group >= GetGroupQty() || !IsGroupTOFD(group)) return;
  TOFDDepthAxes axes;
  if (!ReadTOFDDepthAxes(m_scans, GetUSoundAxisFactor(group), GetDistanceFactor(), GetInspectionFile(), group, axes))
    return;
  if (!axes.law) {
    OnTOFDCalibrationLoss(group);
    return;
  }
  double start = 0, end = 0;
  Checked(axes.time->GetAxisStart(start, group), __LINE__);
  Checked(axes.time->GetAxisEnd(end, group), __LINE__);
  const double first = DepthAt(*axes.law, start / axes.seconds) * axes.metres;
  const double last = DepthAt(*axes.law, end / axes.seconds) * axes.metres;
  const double low = std::min(first, last), high = std::max(first, last);
  // A window that ends before the lateral wave has a single depth: the axis keeps its limits.
  if (high - low > kSame) Checked(axes.depth->SetLimits(low, high - low, false, true, true, group), __LINE__);
  FollowDepthCursor(axes, group, kReferenceCursor);
  FollowDepthCursor(axes, group, kMeasureCursor);
}

void CVQDUTViewClass2::FollowTOFDCursor(const unsigned char& group, const uint32_t& index) {
  if (group >= GetGroupQty() || !IsGroupTOFD(group)) return;
  if (index != kReferenceCursor && index != kMeasureCursor) return;
  TOFDDepthAxes axes;
  if (!ReadTOFDDepthAxes(m_scans, GetUSoundAxisFactor(group), GetDistanceFactor(), GetInspectionFile(), group, axes) ||
      !axes.law)
    return;
  FollowDepthCursor(axes, group, index);
}

void CVQDUTViewClass2::UpdateGDITOFDHyperbolicCursors(const unsigned char& group, const bool& full) {
  if (group >= GetGroupQty() || !m_scanGraphics.IsCreated()) return;
  sonoviews::STOFDArcSettings settings;
  if (IsGroupTOFD(group)) {
    try {
      IGroupUTPtr g = Group(group);
      CTOFDManager tofd(GetInspectionFile());
      // A skew of neither kind (set behind the menu's back) is drawn as a parallel scan.
      bool known = false;
      const long type = sonoviews::ScanTypeOfSkewAngle(g->GetInterfaceSkewAngleValue(), &known);
      settings.scanType = known ? static_cast<int32_t>(type) : 0;
      settings.pcsFlat = tofd.GetPCSFlat(group);
      settings.surfaceDistance = tofd.GetDistanceBetweenSurfaceAndPCSFlat(group);
      settings.velocity = tofd.GetVelocity(group);
      settings.delay = tofd.GetBeamAndWedgeDelay(group, GetCurrentContextIndex(group, false));
      // The arcs stand on the depth ruler: they show while the group is TOFD-calibrated.
      settings.shown = g->GetIsTOFDCalibratedValue() != 0;
      settings.compute = full;
    } catch (const _com_error&) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return;
    }
  }
  if (!sonoviews::UpdateTOFDArcs(m_scanGraphics, group, settings)) ShowFatalError(kSource, __LINE__, nullptr);
}
