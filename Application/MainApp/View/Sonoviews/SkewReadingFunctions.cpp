// The view's side of the skew readings: positions between probe and patch coordinates.
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/SkewReadingCalculator.h"
#include "Application/Skewcalc/CProbePatchPositionConverter.h"

namespace {

// Both conversions share this body and differ only in direction: 1 goes from probe to patch, 0
// from patch to probe. The base point travels as the record's offset, and ConvertPosition leaves
// its answer in the same record, from which the two outputs are copied.
void Convert(int direction, const double& x, const double& y, const double& baseX, const double& baseY,
             const double& skewDegrees, double& outX, double& outY) {
  CProbePatchPositionConverter::SConversionInformation information;
  information.offset = CDoublePoint(baseX, baseY);
  information.conversionKind = 0;
  // Whole turns are removed after the change to tenths: 370.5 degrees becomes 3705, then 105.
  information.skew = CSkewReadingCalculator::ToTenths(skewDegrees) % 3600;
  information.position = CDoublePoint(x, y);
  information.direction = direction;
  CProbePatchPositionConverter().ConvertPosition(information);
  outX = information.result.point.GetXValue();
  outY = information.result.point.GetYValue();
}

}  // namespace

void CVQDUTViewClass::ConvertProbePositionToPatchPosition(const double& x, const double& y, const double& baseX,
                                                          const double& baseY, const double& skewDegrees,
                                                          double& outX, double& outY) {
  Convert(1, x, y, baseX, baseY, skewDegrees, outX, outY);
}

void CVQDUTViewClass::ConvertPatchPositionToProbePosition(const double& x, const double& y, const double& baseX,
                                                          const double& baseY, const double& skewDegrees,
                                                          double& outX, double& outY) {
  Convert(0, x, y, baseX, baseY, skewDegrees, outX, outY);
}

// The wedge delay belongs to the group and the delay in the wedge to the beam; their sum is what
// SurfaceLength subtracts from the echo time. A null argument raises E_POINTER here, whereas
// FillRReadingInfo tests both pointers first and returns false.
double CVQDUTViewClass::GetBeamAndWedgeDelayFromBeam(IGroupUT* group, IVqdUT_Beam* beam) {
  if (!group || !beam) _com_issue_error(E_POINTER);
  return IGroupUTPtr(group)->GetWedgeDelayValue() + IVqdUT_BeamPtr(beam)->GetDelayInWedgeValue();
}

// Returns false for a reading outside the eight listed or for a missing processor or output
// pointer, and then writes neither output. True means only that the gate was queried: the caller
// must look at the state before using the time.
bool CVQDUTViewClass::GetSkewReadingGateDefectDelay(const EReading& reading, const HDATA& request, long* nanoseconds,
                                                    CCScanDataProcessorUltrasound::ECScanDataState* state) {
  CCScanDataProcessorUltrasound::eGate gate;
  switch (reading) {
    case eReading_RA:
    case eReading_PA:
    case eReading_VsA:
    case eReading_ViA:
      gate = CCScanDataProcessorUltrasound::eGateA;
      break;
    case eReading_RB:
    case eReading_PB:
    case eReading_VsB:
    case eReading_ViB:
      gate = CCScanDataProcessorUltrasound::eGateB;
      break;
    default:
      return false;
  }
  if (!m_cscans || !nanoseconds || !state) return false;
  // Starts at 0, so a query that writes no position yields 0 ns rather than an undefined value.
  LONG position = 0;
  // The peak, whatever the gate's measurement mode: the skew geometry follows the echo's maximum.
  m_cscans->GetPosition(request, gate, CCScanDataProcessorUltrasound::ePeak, *state, position);
  *nanoseconds = position;
  return true;
}

// Has three outcomes, not two. False means the gate could not be queried; true with a state other
// than eDetection leaves the information as it came in; true with eDetection fills the time,
// delay, velocity and both angles. Callers therefore have to test the state as well as the result.
bool CVQDUTViewClass::FillRReadingInfo(const EReading& reading, IGroupUT* group, IVqdUT_Beam* beam,
                                       const HDATA& request, CCScanDataProcessorUltrasound::ECScanDataState* state,
                                       CSkewReadingCalculator::SRReadingsInputInformation& information) {
  if (!group || !beam || request == 0) return false;
  long nanoseconds = 0;
  if (!GetSkewReadingGateDefectDelay(reading, request, &nanoseconds, state)) return false;
  if (*state != CCScanDataProcessorUltrasound::eDetection) return true;
  IVqdUT_BeamPtr b(beam);
  // The gate gives nanoseconds and the calculator works in seconds: 12500 ns becomes 0.0000125 s.
  information.defectTime = nanoseconds / 1e9;
  information.delay = GetBeamAndWedgeDelayFromBeam(group, beam);
  information.velocity = IGroupUTPtr(group)->GetMaterialVelocityValue();
  information.refractedAngle = CSkewReadingCalculator::ToTenths(b->GetRefractedAngleValue());
  information.skew = CSkewReadingCalculator::ToTenths(b->GetSkewAngleValue());
  return true;
}

bool CVQDUTViewClass::FillPReadingInfo(const EReading& reading, IGroupUT* group, IVqdUT_Beam* beam,
                                       const HDATA& request, CCScanDataProcessorUltrasound::ECScanDataState* state,
                                       CSkewReadingCalculator::SPReadingsInputInformation& information) {
  // The R part of the record is filled through its base type. The state can be dereferenced
  // afterwards because a null state pointer has already made this call return false.
  if (!FillRReadingInfo(reading, group, beam, request, state, information)) return false;
  if (*state == CCScanDataProcessorUltrasound::eDetection)
    information.primaryOffset = IVqdUT_BeamPtr(beam)->GetPrimaryOffsetValue();
  return true;
}

// Adds only the interface skew to the R fields. The axis offset and probe position belong to the
// derived scan and index records, so the caller has to set them before computing a position.
bool CVQDUTViewClass::FillVReadingInfo(const EReading& reading, IGroupUT* group, IVqdUT_Beam* beam,
                                       const HDATA& request, CCScanDataProcessorUltrasound::ECScanDataState* state,
                                       CSkewReadingCalculator::SVReadingsInputInformation& information) {
  if (!FillRReadingInfo(reading, group, beam, request, state, information)) return false;
  if (*state == CCScanDataProcessorUltrasound::eDetection)
    information.interfaceSkew = CSkewReadingCalculator::ToTenths(IGroupUTPtr(group)->GetInterfaceSkewAngleValue());
  return true;
}
