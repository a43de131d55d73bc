/*
 * Computes TOFD depths, times, velocity and wedge delay, and the limits of the settings, from the
 * setup of the held document. Small getters read the setup at each call, so a change there takes
 * effect with the next call. On curved parts the probe separation is an arc along the surface; it
 * is first turned into a straight chord and the chord's distance from the surface, and path
 * lengths build on these two. A separate part finds signal peaks and zero crossings in raw samples
 * and needs no setup.
 */
#include "Application/TOFD/CTOFDManager.h"

#include <cmath>
#include <cstdlib>

#include "Application/TOFD/CTOFDComputeDepth.h"
#include "Platform/Com/ComError.h"

namespace {

constexpr double kEpsilon = 5e-10;
constexpr double kPi = 3.14159265358979323846;

// A child group the setup does not hold is no group: the getters decide what that means.
template <class Ptr, class Get>
Ptr Optional(Get get) {
  typename Ptr::ThisInterface* raw = nullptr;
  // A failed call and a successful one that returns null are treated alike, as an absent group.
  if (FAILED(get(&raw)) || raw == nullptr) return Ptr();
  // The getter has already counted this reference. Passing false makes the smart pointer take it
  // over; adding another would leak the object.
  return Ptr(raw, false);
}

}  // namespace

CTOFDManager::CTOFDManager(const IHXTIFF50Ptr& document) : m_document(document) {}

void CTOFDManager::Init(const IHXTIFF50Ptr& document) { m_document = document; }

ISetupPtr CTOFDManager::Setup() {
  // Without a document this raises E_POINTER, as every smart pointer of the setup does.
  return m_document->GetSetupGroupValue();
}

IGroupUTPtr CTOFDManager::Group(const ULONG& group) {
  ISetupPtr setup = Setup();
  return Optional<IGroupUTPtr>([&](IGroupUT** out) { return setup->GetGroupUT(group, out); });
}

// A missing group raises an error here, while a missing context comes back empty and lets callers
// such as GetStart return 0.
IVqdUT_ContextPtr CTOFDManager::Context(const ULONG& group, const ULONG& context) {
  IGroupUTPtr g = Group(group);
  if (!g) _com_issue_error(E_POINTER);
  return Optional<IVqdUT_ContextPtr>([&](IVqdUT_Context** out) { return g->GetContext(context, out); });
}

ISpecimenDimensionPtr CTOFDManager::Dimension() {
  ISetupPtr setup = Setup();
  ISpecimenPtr specimen = Optional<ISpecimenPtr>([&](ISpecimen** out) { return setup->GetSpecimen(0, out); });
  if (!specimen) return ISpecimenDimensionPtr();
  return Optional<ISpecimenDimensionPtr>(
      [&](ISpecimenDimension** out) { return specimen->GetSpecimenDimensionGroup(out); });
}

ISpecimenInformationPtr CTOFDManager::Information() {
  ISetupPtr setup = Setup();
  ISpecimenPtr specimen = Optional<ISpecimenPtr>([&](ISpecimen** out) { return setup->GetSpecimen(0, out); });
  if (!specimen) return ISpecimenInformationPtr();
  return Optional<ISpecimenInformationPtr>(
      [&](ISpecimenInformation** out) { return specimen->GetSpecimenInformationGroup(out); });
}

double CTOFDManager::GetStart(const ULONG& group, const ULONG& context) {
  IVqdUT_ContextPtr c = Context(group, context);
  if (!c) return 0.0;
  return c->GetAscanGroupValue()->GetStartValue();
}

double CTOFDManager::GetRange(const ULONG& group, const ULONG& context) {
  IVqdUT_ContextPtr c = Context(group, context);
  if (!c) return 0.0;
  return c->GetAscanGroupValue()->GetRangeValue();
}

enumWaveType CTOFDManager::GetWaveType(const ULONG& group) {
  IGroupUTPtr g = Group(group);
  return g ? g->GetWaveTypeValue() : static_cast<enumWaveType>(0);
}

double CTOFDManager::GetVelocity(const ULONG& group) {
  IGroupUTPtr g = Group(group);
  return g ? g->GetMaterialVelocityValue() : 0.0;
}

double CTOFDManager::GetPCS(const ULONG& group) {
  IGroupUTPtr g = Group(group);
  return g ? g->GetProbeCenterSeparationValue() : 0.0;
}

void CTOFDManager::SetPCS(const ULONG& group, const double& pcs) {
  IGroupUTPtr g = Group(group);
  // Without the group nothing is written and the caller is not told.
  if (g) ::platform::CheckResult(g->SetProbeCenterSeparation(pcs), g.GetInterfacePtr(), __uuidof(IGroupUT));
}

double CTOFDManager::GetThickness() {
  ISpecimenDimensionPtr d = Dimension();
  return d ? d->GetZ2Value() : 0.0;
}

double CTOFDManager::GetDiameter() {
  ISpecimenDimensionPtr d = Dimension();
  return d ? 2.0 * d->GetExternalRadiusValue() : 0.0;
}

// The wall is taken off on both sides: diameter 0.2 and thickness 0.01 give 0.18.
double CTOFDManager::GetInsideDiameter() { return GetDiameter() - 2.0 * GetThickness(); }

Specimen_enumType CTOFDManager::GetGeometry() {
  ISpecimenInformationPtr i = Information();
  // A specimen without information counts as a plate, which leaves the separation uncorrected for
  // curvature.
  return i ? i->GetTypeValue() : Specimen_INFO_PLATE;
}

// Adds the group's wedge delay and the beam's own delay. Without a context or beam the result is
// 0, not the wedge delay alone; a missing group raises an error.
double CTOFDManager::GetBeamAndWedgeDelay(const ULONG& group, const ULONG& context) {
  IGroupUTPtr g = Group(group);
  if (!g) _com_issue_error(E_POINTER);
  IVqdUT_ContextPtr c = Optional<IVqdUT_ContextPtr>([&](IVqdUT_Context** out) { return g->GetContext(context, out); });
  if (!c) return 0.0;
  IVqdUT_BeamPtr beam = Optional<IVqdUT_BeamPtr>([&](IVqdUT_Beam** out) { return c->GetBeamGroup(out); });
  if (!beam) return 0.0;
  return g->GetWedgeDelayValue() + beam->GetDelayInWedgeValue();
}

// An arc s on a circle of diameter d spans the angle 2s/d, so its chord is d * sin(s/d). With d
// 0.2 and an arc of 0.1 the chord is about 0.0959. A zero diameter gives 0 and avoids the
// division.
double CTOFDManager::ComputePCSFlat(const ULONG& group) {
  const double pcs = GetPCS(group);
  switch (GetGeometry()) {
    case Specimen_INFO_PLATE:
      return pcs;
    case Specimen_INFO_OD: {
      const double d = GetDiameter();
      return d != 0.0 ? d * std::sin(pcs / d) : 0.0;
    }
    case Specimen_INFO_ID: {
      const double di = GetInsideDiameter();
      return di != 0.0 ? di * std::sin(pcs / di) : 0.0;
    }
    default:
      return 0.0;
  }
}

double CTOFDManager::GetPCSFlat(const ULONG& group) { return ComputePCSFlat(group); }

// The height of the arc over its chord, r * (1 - cos(s/d)). With d 0.2 and an arc of 0.1 it is
// about 0.0122. It is positive for the outside surface, negative for the inside one, and 0 for a
// plate.
double CTOFDManager::ComputeDistanceBetweenSurfaceAndPCSFlat(const ULONG& group) {
  const double pcs = GetPCS(group);
  switch (GetGeometry()) {
    case Specimen_INFO_OD: {
      const double d = GetDiameter();
      return d != 0.0 ? (1.0 - std::cos(pcs / d)) * d / 2.0 : 0.0;
    }
    case Specimen_INFO_ID: {
      // The chord lies in the bore: above the inside surface.
      const double di = GetInsideDiameter();
      return di != 0.0 ? -(1.0 - std::cos(pcs / di)) * di / 2.0 : 0.0;
    }
    default:
      return 0.0;
  }
}

double CTOFDManager::GetDistanceBetweenSurfaceAndPCSFlat(const ULONG& group) {
  return ComputeDistanceBetweenSurfaceAndPCSFlat(group);
}

double CTOFDManager::ComputeDepthFlat(const ULONG& group, const double& depth) {
  switch (GetGeometry()) {
    case Specimen_INFO_PLATE:
      return depth;
    case Specimen_INFO_OD:
    case Specimen_INFO_ID:
      // Measures the depth from the chord and not from the surface. On the inside surface the
      // distance is negative, so the subtraction makes the depth larger.
      return depth - ComputeDistanceBetweenSurfaceAndPCSFlat(group);
    default:
      return 0.0;
  }
}

// The path runs from one exit point to the tip and on to the other, two equal legs with the tip
// midway. A chord of 0.06 and a flat depth of 0.04 give 2 * 0.05 = 0.1.
double CTOFDManager::ComputeTotalDistance(const ULONG& group, const double& pcsFlat, const double& depth) {
  const double depthFlat = ComputeDepthFlat(group, depth);
  return 2.0 * std::sqrt(std::pow(pcsFlat * 0.5, 2.0) + std::pow(depthFlat, 2.0));
}

// Reads the settings anew for each time converted, so it suits single values; the converter object
// can be kept for many.
double CTOFDManager::ComputeDepth(const ULONG& group, const ULONG& context, const double& time, bool& valid) {
  const CTOFDComputeDepth converter(GetVelocity(group), GetBeamAndWedgeDelay(group, context), GetPCSFlat(group),
                                    GetDistanceBetweenSurfaceAndPCSFlat(group));
  return converter.Compute(time, valid);
}

double CTOFDManager::ComputeTotalTime(const ULONG& group, const ULONG& context, const double& depth, bool& valid) {
  // A NaN depth fails both comparisons and is refused too.
  valid = depth >= 0.0 && depth <= GetThickness();
  if (!valid) return 0.0;
  const double velocity = GetVelocity(group);
  // Without a velocity there is no time of flight.
  if (velocity <= 0.0) {
    valid = false;
    return 0.0;
  }
  return ComputeTotalDistance(group, GetPCSFlat(group), depth) / velocity + GetBeamAndWedgeDelay(group, context);
}

// The same delay is part of both times and drops out of their difference, so it need not be known.
// With a chord of 0.06, depths 0 and 0.04 give paths 0.06 and 0.1; 8 microseconds between them
// make 5000 m/s. Times that are equal, reversed or NaN give 0.
double CTOFDManager::ComputeVelocity(const ULONG& group, const double& time1, const double& depth1,
                                     const double& time2, const double& depth2) {
  if (!(time2 - time1 > 0.0)) return 0.0;
  const double pcsFlat = GetPCSFlat(group);
  return (ComputeTotalDistance(group, pcsFlat, depth2) - ComputeTotalDistance(group, pcsFlat, depth1)) /
         (time2 - time1);
}

double CTOFDManager::ComputeWedgeDelay(const ULONG& group, const double& time, const double& depth, bool& valid) {
  const double velocity = GetVelocity(group);
  if (velocity <= 0.0) {
    valid = false;
    return 0.0;
  }
  // What remains of the measured time after the flight through the material. A path of 0.1 m at
  // 5000 m/s takes 20 microseconds, so a time of 25 leaves a delay of 5.
  const double delay = time - ComputeTotalDistance(group, GetPCSFlat(group), depth) / velocity;
  // A delay below zero by less than half a nanosecond passes as rounding noise. A more negative
  // one is still returned, but marked invalid.
  valid = delay > -kEpsilon;
  return delay;
}

int32_t CTOFDManager::FindBothPeakPositionAndValue(const int8_t* samples, int32_t first, int32_t end,
                                                   EPeakToFind peak, EPeakToFind& found) {
  // Both extremes start at 0 and the first index, so a window without positive samples reports its
  // first index as the positive peak. Strict comparisons keep the earliest of equal peaks.
  int maximum = 0;
  int minimum = 0;
  int32_t maximumAt = first;
  int32_t minimumAt = first;
  for (int32_t i = first; i < end; ++i) {
    if (samples[i] > maximum) {
      maximum = samples[i];
      maximumAt = i;
    } else if (samples[i] < minimum) {
      minimum = samples[i];
      minimumAt = i;
    }
  }
  switch (peak) {
    case ePositive:
      found = ePositive;
      return maximumAt;
    case eNegative:
      found = eNegative;
      return minimumAt;
    case eLargest:
      // The positive peak wins a tie. The values are held as int, so the magnitude of -128 is 128
      // and does not overflow.
      if (maximum >= std::abs(minimum)) {
        found = ePositive;
        return maximumAt;
      }
      found = eNegative;
      return minimumAt;
    default:
      found = eNone;
      return first;
  }
}

// Walks from the peak to the first sample that is zero or has the other sign, and returns that
// index and the one before it. Without a crossing, before and after stay untouched and only
// smallest is useful: the index nearest to zero.
bool CTOFDManager::FindZeroEdgePosition(const int8_t* samples, int32_t peak, int32_t end, int32_t& before,
                                        int32_t& after, int32_t& smallest) {
  smallest = peak;
  if (peak >= end) return false;
  const int reference = samples[peak];
  int smallestMagnitude = 127;
  for (int32_t i = peak; i < end; ++i) {
    const int sample = samples[i];
    if (std::abs(sample) < smallestMagnitude) {
      smallestMagnitude = std::abs(sample);
      smallest = i;
    }
    if (sample == 0 || (sample > 0) != (reference > 0)) {
      before = i - 1;
      after = i;
      return true;
    }
  }
  return false;
}

// Takes the sample nearer to zero on either side of the crossing: for 40, 12, -5 it is the -5, and
// a tie goes to the later one. Without a crossing it returns the smallest sample from the peak on.
// An empty window returns its first index and reads no sample. Only the start is clamped, so the
// end must lie within the buffer.
int32_t CTOFDManager::FindZeroEdgeAfterPeak(const int8_t* samples, int32_t first, int32_t end, EPeakToFind peak,
                                            EPeakToFind* found) {
  if (first < 0) first = 0;
  EPeakToFind kind = eNone;
  const int32_t at = FindBothPeakPositionAndValue(samples, first, end, peak, kind);
  if (found != nullptr) *found = kind;
  int32_t before = at;
  int32_t after = at;
  int32_t smallest = at;
  if (!FindZeroEdgePosition(samples, at, end, before, after, smallest)) return smallest;
  // A crossing on the peak itself has no sample before it inside the window.
  if (before < first) return after;
  return std::abs(samples[before]) < std::abs(samples[after]) ? before : after;
}

double CTOFDManager::GetVelocityMinValue() { return 635.0; }
double CTOFDManager::GetVelocityMaxValue() { return 15240.0; }
double CTOFDManager::GetThicknessMinValue() { return 0.00005; }

double CTOFDManager::GetThicknessMaxValue() {
  switch (GetGeometry()) {
    case Specimen_INFO_PLATE:
      return 1000.0;
    case Specimen_INFO_OD:
    case Specimen_INFO_ID:
      // The wall of a curved part can be no thicker than its radius.
      return GetDiameter() / 2.0;
    default:
      return 0.0;
  }
}

double CTOFDManager::GetPCSMinValue() { return 0.001; }

double CTOFDManager::GetPCSMaxValue() {
  const Specimen_enumType geometry = GetGeometry();
  if (geometry != Specimen_INFO_OD && geometry != Specimen_INFO_ID) return 1.0;
  const double ro = GetDiameter() / 2.0;
  const double ri = GetInsideDiameter() / 2.0;
  if (ro <= 0.0) return 0.0;
  // The angle spanned by a straight line that just touches the bore and ends on the outside
  // surface. With radii 0.1 and 0.05 it is about 2.094, so the largest arc is 0.209 outside and
  // 0.105 inside. The clamp keeps rounding or odd dimensions within the domain of acos.
  const double angle = 2.0 * std::acos(std::fmax(-1.0, std::fmin(1.0, ri / ro)));
  return geometry == Specimen_INFO_OD ? angle * ro : angle * ri;
}

double CTOFDManager::GetDiameterMinValue(const ULONG& group) {
  const Specimen_enumType geometry = GetGeometry();
  if (geometry != Specimen_INFO_OD && geometry != Specimen_INFO_ID) return 0.0;
  const double twiceThickness = 2.0 * GetThickness();
  // The separation may not exceed the circumference it lies on, which gives a diameter of at least
  // pcs / pi. For the inside surface this bounds the bore, so both walls are added. The result is
  // also kept from falling below twice the thickness.
  double minimum = GetPCS(group) / kPi;
  if (geometry == Specimen_INFO_ID) minimum += twiceThickness;
  return twiceThickness - minimum >= kEpsilon ? twiceThickness : minimum;
}

double CTOFDManager::GetDiameterMaxValue() { return 1000.0; }

double CTOFDManager::GetDepthDistanceMinValue(const ULONG& group) {
  switch (GetGeometry()) {
    case Specimen_INFO_OD:
      // The chord's own depth is the lower limit; a smaller depth would lie above the straight
      // line between the exit points.
      return GetDistanceBetweenSurfaceAndPCSFlat(group);
    case Specimen_INFO_ID: {
      const double ri = GetInsideDiameter() / 2.0;
      if (ri <= 0.0) return 0.0;
      // The tangents at the two exit points meet at ri / cos(half angle) from the centre; the
      // limit is that point's distance from the bore. With ri and the separation both 0.05 the
      // half angle is 0.5 and the limit about 0.007.
      return ri / std::cos(GetPCS(group) / ri * 0.5) - ri;
    }
    default:
      return 0.0;
  }
}

double CTOFDManager::GetDepthDistanceMaxValue() { return GetThickness(); }
double CTOFDManager::GetWedgeDelayMinValue() { return 0.0; }
double CTOFDManager::GetWedgeDelayMaxValue() { return 0.001; }
