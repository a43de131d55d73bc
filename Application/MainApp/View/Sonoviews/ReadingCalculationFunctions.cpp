// The readings' values in base units: seconds, metres, percent and decibels. The displayed unit
// is the formatting's business.
#include <cmath>

#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

using CScan = CCScanDataProcessorUltrasound;

constexpr double kReadingEpsilon = 5e-10;

// The setup's objects a reading needs; a missing one is a failed call.
template <class Pointer>
Pointer Required(Pointer pointer) {
  if (!pointer) _com_issue_error(E_POINTER);
  return pointer;
}

}  // namespace

bool CVQDUTViewClass::GetGatePositionInSecond(const HDATA& request, const EGate& gate, const EGateMeasurementMode& mode,
                                              CScan::ECScanDataState* state, double* seconds) {
  if (request == 0 || !m_cscans) return false;
  LONG nanoseconds = 0;
  m_cscans->GetPosition(request, static_cast<CScan::eGate>(gate), static_cast<CScan::eMeasurementIndex>(mode), *state,
                        nanoseconds);
  if (*state != CScan::eDetection) {
    *seconds = kNoReadingValue;
    return false;
  }
  *seconds = nanoseconds / 1e9;
  return true;
}

bool CVQDUTViewClass::GetReadingValue_GateAmplitude(const HDATA& request, const CScan::eGate& gate, double* value,
                                                    CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0 || !m_cscans) return false;
  LONG amplitude = 0;
  m_cscans->GetAmplitude(request, gate, *state, amplitude);
  // Without detection the signal's height in the gate is still shown.
  if (*state != CScan::eDetection && *state != CScan::eDataWithoutDetection) return false;
  *value = amplitude * 0.01;
  return true;
}

bool CVQDUTViewClass::GetReadingValue_RatioGateSignalVsGateLevel(const HDATA& request, const CScan::eGate& gate,
                                                                 double* value, CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0 || !m_cscans) return false;
  LONG amplitude = 0;
  m_cscans->GetAmplitude(request, gate, *state, amplitude);
  if (*state != CScan::eDetection) return false;
  const unsigned char current = GetCurrentGroupIndex();
  IGroupUTPtr group = Required(Group(current));
  IVqdUT_ContextPtr context = Required(group->GetContextValue(GetCurrentContextIndex(current, true)));
  const double level = static_cast<signed char>(Required(context->GetGateValue(gate))->GetLevelValue());
  const double ratio = std::abs(level) >= kReadingEpsilon ? std::abs(amplitude * 0.01 / level) : 0;
  *value = ratio >= kReadingEpsilon ? 20.0 * std::log10(ratio) : 0.0;
  return true;
}

double CVQDUTViewClass::GetRatioGateSignalVsReference(const double& amplitudePercent, const CScan::eGate& gate) {
  const unsigned char current = GetCurrentGroupIndex();
  IGroupUTPtr group = Required(Group(current));
  IVqdUT_ContextPtr context = Required(group->GetContextValue(GetCurrentContextIndex(current, true)));
  const double reference = gate == CScan::eGateA   ? context->GetReferenceAmplitudeGateAValue()
                           : gate == CScan::eGateB ? context->GetReferenceAmplitudeGateBValue()
                                                   : 0.0;
  if (std::abs(reference) < kReadingEpsilon) return 0;
  const double gain = group->GetGainValue() + Required(context->GetBeamGroupValue())->GetGainOffsetValue();
  const double referenceGain = group->GetReferenceGainValue() + context->GetReferenceGainOffsetValue();
  return 20.0 * std::log10(std::abs(amplitudePercent / reference)) - (gain - referenceGain);
}

bool CVQDUTViewClass::GetReadingValue_RatioGateSignalVsReference(const HDATA& request, const CScan::eGate& gate,
                                                                 double* value, CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (gate != CScan::eGateA && gate != CScan::eGateB) return false;
  const unsigned char current = GetCurrentGroupIndex();
  IVqdUT_ContextPtr context = Required(Required(Group(current))->GetContextValue(GetCurrentContextIndex(current, true)));
  const double reference =
      gate == CScan::eGateA ? context->GetReferenceAmplitudeGateAValue() : context->GetReferenceAmplitudeGateBValue();
  if (!(reference > 0 && reference >= kReadingEpsilon)) return false;
  if (request == 0 || !m_cscans) return false;
  LONG amplitude = 0;
  m_cscans->GetAmplitude(request, gate, *state, amplitude);
  if (*state != CScan::eDetection) return false;
  // A gate that detected at 0 % has no ratio in decibels (the logarithm of 0): no value.
  if (amplitude == 0) return false;
  *value = GetRatioGateSignalVsReference(amplitude * 0.01, gate);
  return true;
}

bool CVQDUTViewClass::GetReadingValue_R(const EReading& reading, const HDATA& request, double* value,
                                        CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (reading != eReading_RA && reading != eReading_RB) return false;
  IGroupUTPtr group;
  IVqdUT_BeamPtr beam = CurrentBeam(group);
  CSkewReadingCalculator::SRReadingsInputInformation information;
  if (!FillRReadingInfo(reading, group, beam, request, state, information) || *state != CScan::eDetection) return false;
  CSkewReadingCalculator(SpecimenManager()).ComputeSurfaceDistance(information, *value);
  return *value != kNoReadingValue;
}

bool CVQDUTViewClass::GetReadingValue_P(const EReading& reading, const HDATA& request, double* value,
                                        CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (reading != eReading_PA && reading != eReading_PB) return false;
  IGroupUTPtr group;
  IVqdUT_BeamPtr beam = CurrentBeam(group);
  CSkewReadingCalculator::SPReadingsInputInformation information;
  if (!FillPReadingInfo(reading, group, beam, request, state, information) || *state != CScan::eDetection) return false;
  CSkewReadingCalculator(SpecimenManager()).ComputeProbeDistance(information, *value);
  return *value != kNoReadingValue;
}

bool CVQDUTViewClass::GetReadingValue_DepthInGate(const HDATA& request, const EGate& gate, double* value,
                                                  CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0) return false;
  const unsigned char current = GetCurrentGroupIndex();
  const uint16_t contextIndex = GetCurrentContextIndex(current, true);
  IGroupUTPtr group = Required(Group(current));
  IVqdUT_ContextPtr context = Required(group->GetContextValue(contextIndex));
  const EGateMeasurementMode mode = Required(context->GetGateValue(gate))->GetMeasurementModeValue();
  double t = 0;
  if (!GetGatePositionInSecond(request, gate, mode, state, &t)) return false;
  const double delay = GetBeamAndWedgeDelay(current, contextIndex);
  // An echo inside the wedge has no depth in the part.
  if (!(delay < t)) return false;
  const double halfPath = group->GetMaterialVelocityValue() * (t - delay) * 0.5;
  CSpecimenManagerUltrasound* specimen = Required(SpecimenManager());
  *value = specimen->GetDepth(halfPath, Required(context->GetBeamGroupValue())->GetRefractedAngleValue());
  return true;
}

bool CVQDUTViewClass::GetReadingValue_Thickness(const HDATA& request, double* value, CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0 || !m_cscans) return false;
  IGroupUTPtr group = Required(Group(GetCurrentGroupIndex()));
  const EGate first = group->GetThicknessGate1Value(), second = group->GetThicknessGate2Value();
  // The thickness gates are measured as context 0 sets them, whatever the current context.
  IVqdUT_ContextPtr context = Required(group->GetContextValue(0));
  const EGateMeasurementMode firstMode = Required(context->GetGateValue(first))->GetMeasurementModeValue();
  const EGateMeasurementMode secondMode = Required(context->GetGateValue(second))->GetMeasurementModeValue();
  LONG thickness = 0;
  m_cscans->GetThickness(request, static_cast<CScan::eGate>(first), static_cast<CScan::eMeasurementIndex>(firstMode),
                         static_cast<CScan::eGate>(second), static_cast<CScan::eMeasurementIndex>(secondMode), *state,
                         thickness);
  if (*state != CScan::eDetection) return false;
  const ULONG echoes = Required(GetInspectionFile())->GetUTPackagePointerValue()->GetEchoQtyValue();
  if (echoes == 0) return false;
  *value = thickness / static_cast<double>(echoes) / 1e9;
  return true;
}

bool CVQDUTViewClass::GetReadingValue_ScaleFactor(double* value) {
  const unsigned char current = GetCurrentGroupIndex();
  *value = Required(Required(Group(current))->GetContextValue(GetCurrentContextIndex(current, false)))
               ->GetScaleFactorValue();
  return true;
}

bool CVQDUTViewClass::GetReadingValue_None(double* value) {
  *value = kNoReadingValue;
  return true;
}

CScan::ECScanDataState CVQDUTViewClass::GetGateAInfoForAWSCode(const HDATA& request, LONG* amplitude, LONG* position) {
  CScan::ECScanDataState state = CScan::eNoData;
  if (request == 0 || !m_cscans) return state;
  m_cscans->GetAmplitude(request, CScan::eGateA, state, *amplitude);
  if (position) m_cscans->GetPosition(request, CScan::eGateA, CScan::ePeak, state, *position);
  return state;
}

bool CVQDUTViewClass::GetReadingValue_AWSDB(double* value) {
  *value = Required(Group(GetCurrentGroupIndex()))->GetReferenceGainValue();
  return true;
}

bool CVQDUTViewClass::GetReadingValue_AWSDA(const HDATA& request, double* value, CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0) return false;
  LONG amplitude = 0;
  *state = GetGateAInfoForAWSCode(request, &amplitude, nullptr);
  if (*state != CScan::eDetection) return false;
  // As for the ratio to the reference: a detection at 0 % has no level in decibels.
  if (amplitude == 0) return false;
  double b = 0;
  GetReadingValue_AWSDB(&b);
  *value = b - GetRatioGateSignalVsReference(amplitude * 0.01, CScan::eGateA);
  return true;
}

bool CVQDUTViewClass::GetReadingValue_AWSDC(const HDATA& request, long* value, CScan::ECScanDataState* state) {
  constexpr long kNoFactor = 2147483647;
  constexpr double kInchesPerMetre = 39.36996;
  *value = kNoFactor;
  if (request == 0) return false;
  LONG amplitude = 0, position = 0;
  *state = GetGateAInfoForAWSCode(request, &amplitude, &position);
  if (*state != CScan::eDetection) return false;
  const unsigned char current = GetCurrentGroupIndex();
  const double delay = GetBeamAndWedgeDelay(current, GetCurrentContextIndex(current, true));
  const double velocity = Required(Group(current))->GetMaterialVelocityValue();
  const double inches = velocity * (position / 1e9 - delay) * 0.5 * kInchesPerMetre;
  // Two decibels per inch past the first, rounded half up, then truncated toward zero.
  *value = static_cast<long>(2.0 * (inches - 1.0) + 0.5);
  return true;
}

bool CVQDUTViewClass::GetReadingValue_AWSDD(const HDATA& request, double* value, CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  double a = 0, b = 0;
  long c = 0;
  if (!GetReadingValue_AWSDA(request, &a, state) || !GetReadingValue_AWSDB(&b) ||
      !GetReadingValue_AWSDC(request, &c, state))
    return false;
  *value = a - b - static_cast<double>(c);
  return true;
}

bool CVQDUTViewClass::GetReadingValue_AWSDClass(const HDATA& request, const CUTReadingUtil::E_AWSD_Angle& angle,
                                                double* value, CScan::ECScanDataState* state) {
  static const CUTReadingUtil util;
  *value = kNoReadingValue;
  if (request == 0) return false;
  const CUTReadingUtil::E_AWSD_System system = IsInchDisplay() ? CUTReadingUtil::eAWSD_Inch : CUTReadingUtil::eAWSD_Metric;
  if (!util.IsThicknessSupportedForAngle(angle, GetSpecimenThicknessInMeter(), system)) return false;
  LONG amplitude = 0;
  *state = GetGateAInfoForAWSCode(request, &amplitude, nullptr);
  if (*state != CScan::eDetection) return false;
  return GetReadingValue_AWSDD(request, value, state);
}

bool CVQDUTViewClass::GetReadingValue_AWSDClassCL(const HDATA& request, double* value, CScan::ECScanDataState* state,
                                                  CUTReadingUtil::E_AWSD_Angle* angle) {
  static const CUTReadingUtil util;
  *value = kNoReadingValue;
  IGroupUTPtr group;
  *angle = util.GetAWSD_AngleFor_CLASS_CL(CurrentBeam(group)->GetRefractedAngleValue());
  if (*angle == CUTReadingUtil::eAWSD_AngleOther) return false;
  return GetReadingValue_AWSDClass(request, *angle, value, state);
}

IVqdUT_BeamPtr CVQDUTViewClass::CurrentBeam(IGroupUTPtr& group) {
  const unsigned char current = GetCurrentGroupIndex();
  group = Required(Group(current));
  return Required(Required(group->GetContextValue(GetCurrentContextIndex(current, true)))->GetBeamGroupValue());
}

CSpecimenManagerUltrasound* CVQDUTViewClass::SpecimenManager() {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  return instrument ? dynamic_cast<CSpecimenManagerUltrasound*>(instrument->GetSpecimenManager()) : nullptr;
}
