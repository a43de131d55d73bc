// The readings' values in base units: seconds, metres, percent and decibels. The displayed unit
// is the formatting's business.
#include <cmath>
#include <limits>

#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::kReadingEpsilon;
using sonoviews::Required;

// Converts the scan's whole nanoseconds to seconds: 12500 gives 1.25e-5. With no request or no
// scans it returns before writing the state or the time, so a caller must test the result before
// reading either.
bool CVQDUTViewClass::GetGatePositionInSecond(const HDATA& request, const EGate& gate, const EGateMeasurementMode& mode,
                                              CScan::ECScanDataState* state, double* seconds) {
  if (request == 0 || !m_cscans) return false;
  LONG nanoseconds = 0;
  m_cscans->GetPosition(request, static_cast<CScan::eGate>(gate), static_cast<CScan::eMeasurementIndex>(mode), *state,
                        nanoseconds);
  // Any state other than a detection yields no time, even if the call wrote a number.
  if (*state != CScan::eDetection) {
    *seconds = kNoReadingValue;
    return false;
  }
  *seconds = nanoseconds / 1e9;
  return true;
}

bool CVQDUTViewClass::GetGatePositionInCurrentContext(const HDATA& request, const unsigned long& group,
                                                      const EGate& gate, CScan::ECScanDataState* state,
                                                      double* seconds) {
  if (request == 0) return false;
  IVqdUT_ContextPtr context = Required(Required(Group(group))->GetContextValue(GetCurrentContextIndex(group, true)));
  // The measurement mode comes from the gate in the group's current context, so the same data can
  // give another time after the context changes.
  const EGateMeasurementMode mode = Required(context->GetGateValue(gate))->GetMeasurementModeValue();
  return GetGatePositionInSecond(request, gate, mode, state, seconds);
}

// Amplitudes arrive in hundredths of a percent: 8050 becomes 80.5.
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

// Gives the signal's height over the gate's level in decibels. Unlike the plain amplitude, it
// needs a real detection, since data without one has not crossed the level.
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
  // The level is taken as a signed byte, so 0xD8 reads as -40. Its sign is dropped below, where
  // only the size of the ratio counts.
  const double level = static_cast<signed char>(Required(context->GetGateValue(gate))->GetLevelValue());
  // An amplitude of 8000 against a level of 40 is 80 / 40 = 2, or about 6.02 dB. A level of 0
  // gives ratio 0, which is shown as 0 dB to keep it out of both the division and the logarithm.
  const double ratio = std::abs(level) >= kReadingEpsilon ? std::abs(amplitude * 0.01 / level) : 0;
  *value = ratio >= kReadingEpsilon ? 20.0 * std::log10(ratio) : 0.0;
  return true;
}

// Compares the echo with the stored reference and takes out the gain added since. With 80 %
// against 40 %, a gain of 46 dB and a reference gain of 40 dB, the result is 6.02 - 6 = 0.02 dB.
// The amplitude must not be 0, which the callers here rule out beforehand.
double CVQDUTViewClass::GetRatioGateSignalVsReference(const double& amplitudePercent, const CScan::eGate& gate) {
  const unsigned char current = GetCurrentGroupIndex();
  IGroupUTPtr group = Required(Group(current));
  IVqdUT_ContextPtr context = Required(group->GetContextValue(GetCurrentContextIndex(current, true)));
  const double reference = gate == CScan::eGateA   ? context->GetReferenceAmplitudeGateAValue()
                           : gate == CScan::eGateB ? context->GetReferenceAmplitudeGateBValue()
                                                   : 0.0;
  // Gates other than A and B have reference 0 and end here with 0 dB, before the division.
  if (std::abs(reference) < kReadingEpsilon) return 0;
  // Both gains are sums of a group part and an offset. Leaving one offset out would shift each
  // reading by that offset.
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
  // Written as a negated test so that a reference that is not a number is refused as well. The
  // scans haven't been read yet, so the caller's state stays unchanged on this path.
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

// Collects the geometry and the echo into one structure, then lets the skew calculator work out
// the distance along the surface. Readings other than RA and RB are refused before anything is
// fetched.
bool CVQDUTViewClass::GetReadingValue_R(const EReading& reading, const HDATA& request, double* value,
                                        CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (reading != eReading_RA && reading != eReading_RB) return false;
  IGroupUTPtr group;
  // This call also fills the group, so it must come before the group is used below.
  IVqdUT_BeamPtr beam = CurrentBeam(group);
  CSkewReadingCalculator::SRReadingsInputInformation information;
  // Filling can succeed without an echo, so the state is tested separately.
  if (!FillRReadingInfo(reading, group, beam, request, state, information) || *state != CScan::eDetection) return false;
  CSkewReadingCalculator(SpecimenManager()).ComputeSurfaceDistance(information, *value);
  // The value was set to "no reading" at the start, so a calculator that leaves it so turns into a
  // failure here.
  return *value != kNoReadingValue;
}

// Follows the same steps as the R reading, with the P structure and the distance from the probe.
// The state is again tested apart from the result of the filling.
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

// Turns the gate's time into a depth: remove the delay before the part, halve the round trip, then
// apply the refracted angle.
bool CVQDUTViewClass::GetReadingValue_DepthInGate(const HDATA& request, const EGate& gate, double* value,
                                                  CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0) return false;
  const unsigned char current = GetCurrentGroupIndex();
  const uint16_t contextIndex = GetCurrentContextIndex(current, true);
  IGroupUTPtr group = Required(Group(current));
  IVqdUT_ContextPtr context = Required(group->GetContextValue(contextIndex));
  double t = 0;
  if (!GetGatePositionInCurrentContext(request, current, gate, state, &t)) return false;
  // The delay is taken for the same context as the gate's time; mixing contexts would subtract
  // another beam's delay.
  const double delay = GetBeamAndWedgeDelay(current, contextIndex);
  // An echo inside the wedge has no depth in the part.
  if (!(delay < t)) return false;
  // At 5900 m/s, with an echo at 21 µs and a delay of 1 µs, this is 5900 * 20e-6 * 0.5 = 0.059 m
  // along the beam.
  const double halfPath = group->GetMaterialVelocityValue() * (t - delay) * 0.5;
  CSpecimenManagerUltrasound* specimen = Required(SpecimenManager());
  *value = specimen->GetDepth(halfPath, Required(context->GetBeamGroupValue())->GetRefractedAngleValue());
  return true;
}

// Despite the name, the value is a time in seconds per echo. The material loss reading converts it
// to a length before comparing it with the part.
bool CVQDUTViewClass::GetReadingValue_Thickness(const HDATA& request, double* value, CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0 || !m_cscans) return false;
  IGroupUTPtr group = Required(Group(GetCurrentGroupIndex()));
  const EGate first = group->GetThicknessGate1Value(), second = group->GetThicknessGate2Value();
  // The thickness gates are measured as context 0 sets them, whatever the current context.
  IVqdUT_ContextPtr context = Required(group->GetContextValue(0));
  // Each gate keeps its own measurement mode, so the two ends of the interval may be measured
  // differently.
  const EGateMeasurementMode firstMode = Required(context->GetGateValue(first))->GetMeasurementModeValue();
  const EGateMeasurementMode secondMode = Required(context->GetGateValue(second))->GetMeasurementModeValue();
  LONG thickness = 0;
  m_cscans->GetThickness(request, static_cast<CScan::eGate>(first), static_cast<CScan::eMeasurementIndex>(firstMode),
                         static_cast<CScan::eGate>(second), static_cast<CScan::eMeasurementIndex>(secondMode), *state,
                         thickness);
  if (*state != CScan::eDetection) return false;
  // The interval may span several echoes: 6000 ns over 3 echoes gives 2e-6 s. A count of 0 is
  // refused before the division.
  const ULONG echoes = Required(GetInspectionFile())->GetUTPackagePointerValue()->GetEchoQtyValue();
  if (echoes == 0) return false;
  *value = thickness / static_cast<double>(echoes) / 1e9;
  return true;
}

// Depends on the setup alone and needs no scan data. It asks for the context index with false,
// where the other readings here pass true.
bool CVQDUTViewClass::GetReadingValue_ScaleFactor(double* value) {
  const unsigned char current = GetCurrentGroupIndex();
  *value = Required(Required(Group(current))->GetContextValue(GetCurrentContextIndex(current, false)))
               ->GetScaleFactorValue();
  return true;
}

bool CVQDUTViewClass::GetReadingValue_None(double* value) {
  *value = kNoReadingValue;
  // True here means the reading was handled; the value itself still says there is nothing to show.
  return true;
}

// Shared by the AWS readings so that they use the same gate A data. Without a request or scans it
// returns "no data" and leaves the amplitude and position as the caller set them.
CScan::ECScanDataState CVQDUTViewClass::GetGateAInfoForAWSCode(const HDATA& request, LONG* amplitude, LONG* position) {
  CScan::ECScanDataState state = CScan::eNoData;
  if (request == 0 || !m_cscans) return state;
  m_cscans->GetAmplitude(request, CScan::eGateA, state, *amplitude);
  // The position is that of the peak, whatever mode the gate is set to. This call writes the state
  // again, so when a position is asked for, the returned state is the position's.
  if (position) m_cscans->GetPosition(request, CScan::eGateA, CScan::ePeak, state, *position);
  return state;
}

// The B term is the group's reference gain, without the context's offset.
bool CVQDUTViewClass::GetReadingValue_AWSDB(double* value) {
  *value = Required(Group(GetCurrentGroupIndex()))->GetReferenceGainValue();
  return true;
}

// The A term is B minus the ratio to the reference. With B = 40 dB, a gain of 46 dB, no offsets,
// and an echo of 40 % against a reference of 80 %, the ratio is -6.02 - 6 = -12.02 dB and A is
// 52.02 dB.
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

// The C term is the attenuation allowed for the sound path, in whole decibels.
bool CVQDUTViewClass::GetReadingValue_AWSDC(const HDATA& request, long* value, CScan::ECScanDataState* state) {
  // This marker stays in the value on failure and is a large ordinary number, so the result has to
  // be checked before the value enters a sum.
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
  // At 3240 m/s, with a peak at 40 µs and no delay, the path is 0.0648 m or about 2.55 inches. The
  // line below then gives 2 * 1.55 + 0.5 = 3.6, cut to 3.
  const double inches = velocity * (position / 1e9 - delay) * 0.5 * kInchesPerMetre;
  // Two decibels per inch past the first, rounded half up, then truncated toward zero.
  *value = static_cast<long>(2.0 * (inches - 1.0) + 0.5);
  return true;
}

// The D term is A - B - C, for example 52.02 - 40 - 3 = 9.02.
bool CVQDUTViewClass::GetReadingValue_AWSDD(const HDATA& request, double* value, CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  double a = 0, b = 0;
  long c = 0;
  // The first term that fails stops the evaluation, so the state left for the caller is the one
  // from that term.
  if (!GetReadingValue_AWSDA(request, &a, state) || !GetReadingValue_AWSDB(&b) ||
      !GetReadingValue_AWSDC(request, &c, state))
    return false;
  *value = a - b - static_cast<double>(c);
  return true;
}

// Returns the D rating as its value after checking that the angle and thickness are covered; the
// class itself isn't worked out here.
bool CVQDUTViewClass::GetReadingValue_AWSDClass(const HDATA& request, const CUTReadingUtil::E_AWSD_Angle& angle,
                                                double* value, CScan::ECScanDataState* state) {
  static const CUTReadingUtil util;
  *value = kNoReadingValue;
  if (request == 0) return false;
  const CUTReadingUtil::E_AWSD_System system = IsInchDisplay() ? CUTReadingUtil::eAWSD_Inch : CUTReadingUtil::eAWSD_Metric;
  // The inch or metric system follows the display, so switching units can change which thicknesses
  // are accepted. A refusal here leaves the state unwritten.
  if (!util.IsThicknessSupportedForAngle(angle, GetSpecimenThicknessInMeter(), system)) return false;
  LONG amplitude = 0;
  *state = GetGateAInfoForAWSCode(request, &amplitude, nullptr);
  if (*state != CScan::eDetection) return false;
  return GetReadingValue_AWSDD(request, value, state);
}

// Derives the angle family from the current beam instead of taking it from the caller. The angle
// is written even when the reading then fails, so a caller can still tell which family applied.
bool CVQDUTViewClass::GetReadingValue_AWSDClassCL(const HDATA& request, double* value, CScan::ECScanDataState* state,
                                                  CUTReadingUtil::E_AWSD_Angle* angle) {
  static const CUTReadingUtil util;
  *value = kNoReadingValue;
  IGroupUTPtr group;
  *angle = util.GetAWSD_AngleFor_CLASS_CL(CurrentBeam(group)->GetRefractedAngleValue());
  // An angle outside the known families has no rating, and the scans aren't read.
  if (*angle == CUTReadingUtil::eAWSD_AngleOther) return false;
  return GetReadingValue_AWSDClass(request, *angle, value, state);
}

// Returns the beam of the current group and context, and hands the group back through the
// parameter so that both come from the same lookup.
IVqdUT_BeamPtr CVQDUTViewClass::CurrentBeam(IGroupUTPtr& group) {
  const unsigned char current = GetCurrentGroupIndex();
  group = Required(Group(current));
  return Required(Required(group->GetContextValue(GetCurrentContextIndex(current, true)))->GetBeamGroupValue());
}

CSpecimenManagerUltrasound* CVQDUTViewClass::SpecimenManager() {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  // The result is null without an instrument, or when its specimen manager is of another kind, so
  // code that dereferences it needs its own check.
  return instrument ? dynamic_cast<CSpecimenManagerUltrasound*>(instrument->GetSpecimenManager()) : nullptr;
}

// Looks up the context by number and passes it to the overload below, which does the work.
void CVQDUTViewClass::GetAllGateReference(const unsigned long& group, const unsigned long& context,
                                          SReferenceSource references[3]) {
  GetAllGateReference(Required(Required(Group(group))->GetContextValue(static_cast<ULONG>(context))), references);
}

void CVQDUTViewClass::GetAllGateReference(IVqdUT_Context* context, SReferenceSource references[3]) {
  IVqdUT_ContextPtr c = Required(IVqdUT_ContextPtr(context));
  for (int gate = eGate_I; gate <= eGate_B; ++gate) {
    SReferenceSource& reference = references[gate];
    // The entry is cleared first, because the loop may skip the rest and the caller's array
    // arrives uninitialised.
    reference = {0, CScan::eNoGate, CScan::eNoMeasurement};
    const EGate source = Required(c->GetGateValue(static_cast<EGate>(gate)))->GetSynchronisationValue();
    // Gates are timed from the pulse unless they follow another gate's echo.
    if (source < eGate_I || source > eGate_B || source == gate) continue;
    reference.synchronized = 1;
    reference.gate = static_cast<CScan::eGate>(source);
    // The mode belongs to the gate being followed, not to the follower, since it is that gate's
    // echo that sets the zero.
    reference.measurement =
        static_cast<CScan::eMeasurementIndex>(Required(c->GetGateValue(source))->GetMeasurementModeValue());
  }
}

// Reads the absolute time and leaves the delay, the angle and the references to the conversion
// utility. The caller chooses the path, so the result can differ from the group's own sound path
// setting.
bool CVQDUTViewClass::GetGatePositionInDisplayedUnit(const HDATA& request, const EReading& reading, const EGate& gate,
                                                     const SReferenceSource* references, const ePathID& path,
                                                     const unsigned long& group, IVqdUT_Beam* beam,
                                                     CScan::ECScanDataState* state, double* value) {
  static const CUTReadingUtil util;
  if (request == 0) return false;
  IGroupUTPtr g = Required(Group(group));
  double seconds = 0;
  if (!GetGatePositionInCurrentContext(request, group, gate, state, &seconds)) {
    *value = kNoReadingValue;
    return false;
  }
  // Thickness may be measured between two gates or within one, and the conversion is told which.
  const bool twoGates = g->GetThicknessGate1Value() != g->GetThicknessGate2Value();
  *value = util.ConvertInDisplayedUnit(seconds, reading, GetDistanceFactor(), GetBeamAndWedgeDelayFromBeam(g, beam),
                                       g->GetMaterialVelocityValue(), IVqdUT_BeamPtr(beam)->GetRefractedAngleValue(),
                                       twoGates, path, references);
  return *value != kNoReadingValue;
}

// Subtracts the positions of the gates being followed from a time in seconds. Take B following A
// and A following I, with echoes at 30, 18 and 10 µs: A reads 8 relative to I, so B becomes 30 - 8
// - 10 = 12 µs, its distance from A.
bool CVQDUTViewClass::ConvertAbsoluteGatePositionToReferenceRelative(HDATA& request, const EGate& gate,
                                                                     const ePathID& path,
                                                                     const SReferenceSource* references,
                                                                     double* value) {
  // In time the position stays measured from the pulse.
  if (path == eTime) return true;
  // Each source reading walks its own chain; a chain longer than the gates is a loop.
  if (m_gateChainDepth >= static_cast<int>(CScan::kGateCount)) return false;
  // The destructor lowers the counter on each way out, exceptions included. A count left raised
  // would make later readings fail.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(m_gateChainDepth);
  bool result = true;
  int current = gate;
  for (DWORD step = 0; step < CScan::kGateCount; ++step) {
    // A gate timed from the pulse ends the chain. If it is the first one, the value stays
    // unchanged and the result is true.
    if (current < eGate_I || current > eGate_B || references[current].synchronized == 0) break;
    const int source = references[current].gate;
    if (source == current) break;
    double position = kNoReadingValue;
    result = false;
    if (source == eGate_I || source == eGate_A) {
      // The position is requested as a reading, so the source gate goes through its own reference
      // handling before it is subtracted.
      result = GetReadingValue(source == eGate_I ? eReading_IPosition : eReading_APosition, request, &position);
      if (result) *value -= position;
    }
    current = source;
  }
  return result;
}

// Gives the gate's time in seconds, relative to the gate it follows unless the group displays
// time.
bool CVQDUTViewClass::GetReadingValue_GatePosition(HDATA& request, const EGate& gate, double* value,
                                                   CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0) return false;
  const unsigned char current = GetCurrentGroupIndex();
  const uint16_t contextIndex = GetCurrentContextIndex(current, true);
  IGroupUTPtr group = Required(Group(current));
  SReferenceSource references[3];
  // The references use the same context index as the reading, so they describe the gates in force
  // for this beam.
  GetAllGateReference(current, contextIndex, references);
  double seconds = 0;
  if (!GetGatePositionInCurrentContext(request, current, gate, state, &seconds)) return false;
  // The subtraction works on the local time, so a chain that fails halfway leaves "no reading" in
  // the value and not a partial result.
  if (!ConvertAbsoluteGatePositionToReferenceRelative(request, gate, group->GetSoundPathValue(), references, &seconds))
    return false;
  *value = seconds;
  return true;
}

// Compares the measured thickness with the part's nominal one. With 10 mm nominal, 9 mm measured
// gives 10 %, and 11 mm gives -10 %.
bool CVQDUTViewClass::GetReadingValue_MaterialLoss(const HDATA& request, double* value, CScan::ECScanDataState* state) {
  static const CUTReadingUtil util;
  *value = kNoReadingValue;
  double thickness = 0;
  if (!GetReadingValue_Thickness(request, &thickness, state)) return false;
  const unsigned char current = GetCurrentGroupIndex();
  const uint16_t contextIndex = GetCurrentContextIndex(current, true);
  IGroupUTPtr group = Required(Group(current));
  // The beam and the delay follow the current context, while the thickness time was measured with
  // the gate modes of context 0.
  IVqdUT_BeamPtr beam = Required(Required(GetInspectionFile())->GetUTBeamPointerValue(current, contextIndex));
  SReferenceSource references[3];
  GetAllGateReference(current, contextIndex, references);
  const bool twoGates = group->GetThicknessGate1Value() != group->GetThicknessGate2Value();
  // The thickness arrives as a time, and the nominal value is in the display unit. Converting
  // first is what makes the two comparable.
  const double measured = util.ConvertInDisplayedUnit(
      thickness, eReading_Thickness, GetDistanceFactor(), GetBeamAndWedgeDelay(current, contextIndex),
      group->GetMaterialVelocityValue(), beam->GetRefractedAngleValue(), twoGates, group->GetSoundPathValue(),
      references);
  const double nominal = GetSpecimenThicknessInDisplayUnit();
  // A part without a thickness has no loss to compare with.
  if (measured == kNoReadingValue || std::abs(nominal) < kReadingEpsilon) return false;
  *value = (nominal - measured) / nominal * 100.0;
  return true;
}

// Gives the one-way path to the echo in gate A or B, whatever sound path the group displays,
// because the half path is requested explicitly.
bool CVQDUTViewClass::GetReadingValue_TotalSoundPath(const HDATA& request, const EGate& gate, double* value,
                                                     CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0 || (gate != eGate_A && gate != eGate_B)) return false;
  const unsigned char current = GetCurrentGroupIndex();
  SReferenceSource references[3];
  GetAllGateReference(current, GetCurrentContextIndex(current, true), references);
  IGroupUTPtr group;
  IVqdUT_BeamPtr beam = CurrentBeam(group);
  double displayed = 0;
  if (!GetGatePositionInDisplayedUnit(request, gate == eGate_A ? eReading_APosition : eReading_BPosition, gate,
                                      references, eHalfPath, current, beam, state, &displayed))
    return false;
  // Dividing by the factor undoes the display unit: 25 mm with a factor of 1000 gives 0.025 m. A
  // factor of 0 is refused first.
  if (GetDistanceFactor() == 0) return false;
  *value = displayed / GetDistanceFactor();
  return true;
}

// The value must be in the display unit, like the thickness. For a half path of 30, an angle of 60
// degrees and a thickness of 10, the depth is 15 and the result is floor(1.5) = 1.
double CVQDUTViewClass::GetLALBReadings(const double& value) {
  // The skips before the echo: its depth along the ultrasound axis over the part's thickness.
  const double thickness = GetSpecimenThicknessInDisplayUnit();
  // A thickness that is zero, negative or not a number gives 0 skips instead of reaching the
  // division.
  if (!(thickness > 0)) return 0;
  IGroupUTPtr group;
  const double angle = CurrentBeam(group)->GetRefractedAngleValue() * 3.141592653589793 / 180.0;
  double depth = value;
  // The group was filled by the beam lookup above. A full path is halved before the cosine, so 60
  // in full path gives the same depth as 30 in half path; other settings take the value as a depth
  // already.
  switch (group->GetSoundPathValue()) {
    case eHalfPath: depth = value * std::cos(angle); break;
    case eFullPath: depth = value * 0.5 * std::cos(angle); break;
    default: break;
  }
  return std::floor(std::abs(depth) / thickness);
}

bool CVQDUTViewClass::GetReadingValue_SkipQty(const HDATA& request, const EGate& gate, double* value,
                                              CScan::ECScanDataState* state) {
  *value = kNoReadingValue;
  if (request == 0) return false;
  const unsigned char current = GetCurrentGroupIndex();
  const uint16_t contextIndex = GetCurrentContextIndex(current, true);
  IGroupUTPtr group = Required(Group(current));
  // A time has no length to compare with the thickness, so this display mode has no skip count.
  if (group->GetSoundPathValue() == eTime) return false;
  double t = 0;
  if (!GetGatePositionInCurrentContext(request, current, gate, state, &t)) return false;
  // Takes off the delay before scaling, so that the path starts at the part's surface. The axis
  // factor brings it to the scale that the skip count expects.
  const double u = (t - GetBeamAndWedgeDelay(current, contextIndex)) * GetUSoundAxisFactor(current);
  *value = GetLALBReadings(u);
  return true;
}

// Either pointer may be null, which lets a caller ask for one axis alone.
void CVQDUTViewClass::CalculEncodersPosition(double* scan, double* index) {
  double s = 0, i = 0;
  // The helper takes the index before the scan, the reverse of this method's own parameters.
  sonoviews::GetCurrentCoderPos(m_scans, GetCurrentGroupIndex(), i, s);
  if (scan) *scan = s;
  if (index) *index = i;
}

// Supplies the two terms the patch readings need for one axis: the beam's exit offset and the
// probe's position. Both axes share it, and the flag selects scan or index.
void CVQDUTViewClass::FillPatchAxis(IGroupUT* group, const unsigned long& groupIndex, IVqdUT_Beam* beam,
                                    const bool& scanAxis, double& axisOffset, double& probePosition) {
  // The beam's exit point on the patch, from the probe's offsets about the group's interface.
  IGroupUTPtr g(group);
  IVqdUT_BeamPtr b(beam);
  double exit[2] = {};
  ConvertProbePositionToPatchPosition(b->GetPrimaryOffsetValue(), b->GetSecondaryOffsetCenteredValue(),
                                      g->GetInterfaceScanOffsetValue(), g->GetInterfaceIndexOffsetValue(),
                                      g->GetInterfaceSkewAngleValue(), exit[0], exit[1]);
  // The conversion writes the scan position to element 0 and the index position to element 1.
  axisOffset = exit[scanAxis ? 0 : 1];
  double scan = 0, index = 0;
  // In analysis the position is read for the group passed in, otherwise for the current group. The
  // axis not asked for stays 0 in the second case.
  if (IsAnalysis()) {
    sonoviews::GetCurrentCoderPos(m_scans, static_cast<uint8_t>(groupIndex), index, scan);
  } else {
    CalculEncodersPosition(scanAxis ? &scan : nullptr, scanAxis ? nullptr : &index);
  }
  const double probe = scanAxis ? scan : index;
  // Takes the encoder position out of the display unit: 250 with a factor of 1000 gives 0.25. A
  // factor of 0 gives position 0.
  probePosition = GetDistanceFactor() != 0 ? probe / GetDistanceFactor() : 0;
}

bool CVQDUTViewClass::FillVsReadingInfo(const EReading& reading, IGroupUT* group, const unsigned long& groupIndex,
                                        IVqdUT_Beam* beam, const HDATA& request, CScan::ECScanDataState* state,
                                        CSkewReadingCalculator::SVsReadingsInputInformation& information) {
  // The common part runs first because it settles the state that decides whether the axis terms
  // are filled.
  if (!FillVReadingInfo(reading, group, beam, request, state, information)) return false;
  if (*state == CScan::eDetection)
    FillPatchAxis(group, groupIndex, beam, true, information.axisOffset, information.probePosition);
  // True without a detection means the axis terms were left out, so the caller has to test the
  // state before computing.
  return true;
}

// Differs from the scan version in its structure and in the false flag, which selects the index
// axis.
bool CVQDUTViewClass::FillViReadingInfo(const EReading& reading, IGroupUT* group, const unsigned long& groupIndex,
                                        IVqdUT_Beam* beam, const HDATA& request, CScan::ECScanDataState* state,
                                        CSkewReadingCalculator::SViReadingsInputInformation& information) {
  if (!FillVReadingInfo(reading, group, beam, request, state, information)) return false;
  if (*state == CScan::eDetection)
    FillPatchAxis(group, groupIndex, beam, false, information.axisOffset, information.probePosition);
  return true;
}

bool CVQDUTViewClass::GetPatchAxisReading(const EReading& reading, const HDATA& request, double* value,
                                          CScan::ECScanDataState* state, const bool& scanAxis) {
  *value = kNoReadingValue;
  // A reading of the other axis is refused here, so a scan reading can't be computed from index
  // positions.
  const bool belongs = scanAxis ? (reading == eReading_VsA || reading == eReading_VsB)
                                : (reading == eReading_ViA || reading == eReading_ViB);
  if (!belongs) return false;
  IGroupUTPtr group;
  IVqdUT_BeamPtr beam = CurrentBeam(group);
  const CSkewReadingCalculator calculator(SpecimenManager());
  // The two axes use separate structures and calculator calls, so the branches stay apart although
  // their steps match.
  if (scanAxis) {
    CSkewReadingCalculator::SVsReadingsInputInformation information;
    if (!FillVsReadingInfo(reading, group, GetCurrentGroupIndex(), beam, request, state, information) ||
        *state != CScan::eDetection)
      return false;
    calculator.ComputeScanPosition(information, *value);
  } else {
    CSkewReadingCalculator::SViReadingsInputInformation information;
    if (!FillViReadingInfo(reading, group, GetCurrentGroupIndex(), beam, request, state, information) ||
        *state != CScan::eDetection)
      return false;
    calculator.ComputeIndexPosition(information, *value);
  }
  // Covers both branches: a calculator that leaves "no reading" in the value makes the reading
  // fail.
  return *value != kNoReadingValue;
}

bool CVQDUTViewClass::GetReadingValue_VS(const EReading& reading, const HDATA& request, double* value,
                                         CScan::ECScanDataState* state) {
  return GetPatchAxisReading(reading, request, value, state, true);
}

// The false flag selects the index axis, so passing VsA or VsB here returns false with no value.
bool CVQDUTViewClass::GetReadingValue_VI(const EReading& reading, const HDATA& request, double* value,
                                         CScan::ECScanDataState* state) {
  return GetPatchAxisReading(reading, request, value, state, false);
}
