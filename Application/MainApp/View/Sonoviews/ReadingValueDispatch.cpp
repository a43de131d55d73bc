// From a reading identifier to the member that computes it, with its argument.
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

using CScan = CCScanDataProcessorUltrasound;

// Maps a reading identifier to the member that serves it, once for the bare number and once for
// the display text. The number route ends in one exit that replaces the value of a failed
// computation with kNoReadingValue. The text route first tries the readings that mostly draw on
// the request, then hands everything else to a second switch for the cursor readings, which
// answers unknown identifiers with a placeholder. The switches are independent, so a new reading
// needs a case in the number route and one in the text route, with matching gate, cursor or angle
// arguments.
bool CVQDUTViewClass::GetReadingValue(const EReading& reading, HDATA& request, double* value) {
  constexpr auto kReference = ePlotcore_Axis_Base_Pos_Index_ReferenceCursor;
  constexpr auto kMeasure = ePlotcore_Axis_Base_Pos_Index_MeasureCursor;
  // Many value members need somewhere to report their state, but it goes no further than this
  // method. A caller that wants to know why a value is missing has to use the text route.
  CScan::ECScanDataState state = CScan::eNoData;
  const unsigned char group = GetCurrentGroupIndex();
  // Stays false when no case matches, so an unknown identifier ends like a failed computation.
  bool result = false;
  switch (reading) {
    // Amplitude and ratio members take the gate as CScan::eGate, while the position, depth, sound
    // path and skip members below take EGate. The names differ by just an underscore, as in eGateA
    // and eGate_A.
    case eReading_APercent: result = GetReadingValue_GateAmplitude(request, CScan::eGateA, value, &state); break;
    case eReading_BPercent: result = GetReadingValue_GateAmplitude(request, CScan::eGateB, value, &state); break;
    case eReading_AdBA:
      result = GetReadingValue_RatioGateSignalVsGateLevel(request, CScan::eGateA, value, &state);
      break;
    case eReading_BdBB:
      result = GetReadingValue_RatioGateSignalVsGateLevel(request, CScan::eGateB, value, &state);
      break;
    case eReading_AdBR:
      result = GetReadingValue_RatioGateSignalVsReference(request, CScan::eGateA, value, &state);
      break;
    case eReading_BdBR:
      result = GetReadingValue_RatioGateSignalVsReference(request, CScan::eGateB, value, &state);
      break;
    case eReading_APosition: result = GetReadingValue_GatePosition(request, eGate_A, value, &state); break;
    case eReading_BPosition: result = GetReadingValue_GatePosition(request, eGate_B, value, &state); break;
    // Both identifiers yield the same number; they can differ only in the text route, where the
    // identifier reaches the formatter.
    case eReading_IPosition:
    case eReading_IPositionWater: result = GetReadingValue_GatePosition(request, eGate_I, value, &state); break;
    case eReading_Thickness: result = GetReadingValue_Thickness(request, value, &state); break;
    case eReading_MaterialLoss: result = GetReadingValue_MaterialLoss(request, value, &state); break;
    // In the cursor cases a name ending in r takes the reference cursor and one ending in m the
    // measure cursor. Those ending in mr have a member of their own without an index.
    case eReading_Ar: result = GetReadingValue_AmplitudeCursor(kReference, value); break;
    case eReading_Am: result = GetReadingValue_AmplitudeCursor(kMeasure, value); break;
    case eReading_Amr: result = GetReadingValue_AMR(value); break;
    // Ultrasound, scan and index cursors are read for a given group, here the current one; the
    // amplitude, probe and TOFD cursor members take no group.
    case eReading_Ur: result = GetReadingValue_UltrasoundCursor(group, kReference, value); break;
    case eReading_Um: result = GetReadingValue_UltrasoundCursor(group, kMeasure, value); break;
    case eReading_Umr: result = GetReadingValue_UMR(value); break;
    case eReading_Pr: result = GetReadingValue_ProbeCursor(kReference, value); break;
    case eReading_Pm: result = GetReadingValue_ProbeCursor(kMeasure, value); break;
    case eReading_Pmr: result = GetReadingValue_PMR(value); break;
    case eReading_Sr: result = GetReadingValue_ScanAxisCursor(group, kReference, value); break;
    case eReading_Sm: result = GetReadingValue_ScanAxisCursor(group, kMeasure, value); break;
    case eReading_Smr: result = GetReadingValue_SMR(value); break;
    case eReading_Ir: result = GetReadingValue_IndexAxisCursor(group, kReference, value); break;
    case eReading_Im: result = GetReadingValue_IndexAxisCursor(group, kMeasure, value); break;
    case eReading_Imr: result = GetReadingValue_IMR(value); break;
    // The two identifiers share one call because the member receives the reading itself and tells
    // A from B. The same goes for the PA, VsA and ViA pairs.
    case eReading_RA:
    case eReading_RB: result = GetReadingValue_R(reading, request, value, &state); break;
    case eReading_PA:
    case eReading_PB: result = GetReadingValue_P(reading, request, value, &state); break;
    case eReading_DA: result = GetReadingValue_DepthInGate(request, eGate_A, value, &state); break;
    case eReading_DB: result = GetReadingValue_DepthInGate(request, eGate_B, value, &state); break;
    case eReading_SA: result = GetReadingValue_TotalSoundPath(request, eGate_A, value, &state); break;
    case eReading_SB: result = GetReadingValue_TotalSoundPath(request, eGate_B, value, &state); break;
    case eReading_VsA:
    case eReading_VsB: result = GetReadingValue_VS(reading, request, value, &state); break;
    case eReading_LA: result = GetReadingValue_SkipQty(request, eGate_A, value, &state); break;
    case eReading_LB: result = GetReadingValue_SkipQty(request, eGate_B, value, &state); break;
    case eReading_EPercent: result = GetReadingValue_EPercent(value); break;
    case eReading_EPosition: result = GetReadingValue_EPosition(request, value); break;
    // The four envelope readings share one member and differ only in the level passed, so the
    // constant must match the identifier.
    case eReading_E3dB: result = GetReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope3dB, value); break;
    case eReading_E6dB: result = GetReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope6dB, value); break;
    case eReading_E12dB: result = GetReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope12dB, value); break;
    case eReading_E20dB: result = GetReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope20dB, value); break;
    case eReading_API_DL: result = GetReadingValue_APIDL(value); break;
    case eReading_API_HW: result = GetReadingValue_APIHW(value); break;
    case eReading_AWS_D_A: result = GetReadingValue_AWSDA(request, value, &state); break;
    case eReading_AWS_D_B: result = GetReadingValue_AWSDB(value); break;
    // The braces are needed because the case declares a local variable, which later case labels
    // could not jump past. The member writes a long, so the result is converted, and only on
    // success: a failure must not pass the starting 0 off as a real factor.
    case eReading_AWS_D_C: {
      long factor = 0;
      result = GetReadingValue_AWSDC(request, &factor, &state);
      *value = result ? static_cast<double>(factor) : kNoReadingValue;
      break;
    }
    case eReading_AWS_D_D: result = GetReadingValue_AWSDD(request, value, &state); break;
    case eReading_AWS_D_CLASS_45:
      result = GetReadingValue_AWSDClass(request, CUTReadingUtil::eAWSD_Angle45, value, &state);
      break;
    case eReading_AWS_D_CLASS_60:
      result = GetReadingValue_AWSDClass(request, CUTReadingUtil::eAWSD_Angle60, value, &state);
      break;
    case eReading_AWS_D_CLASS_70:
      result = GetReadingValue_AWSDClass(request, CUTReadingUtil::eAWSD_Angle70, value, &state);
      break;
    // The member also returns the angle it settled on. The number route has no use for it and
    // drops it; the text route uses it to compute the class a second time.
    case eReading_AWS_D_CLASS_CL: {
      CUTReadingUtil::E_AWSD_Angle angle = CUTReadingUtil::eAWSD_AngleOther;
      result = GetReadingValue_AWSDClassCL(request, value, &state, &angle);
      break;
    }
    case eReading_TOFD_ReferenceCursor: result = GetReadingValue_TOFDCursor(kReference, value); break;
    case eReading_TOFD_MeasureCursor: result = GetReadingValue_TOFDCursor(kMeasure, value); break;
    case eReading_TOFD_Length: result = GetReadingValue_TOFDLength(value); break;
    case eReading_ScaleFactor: result = GetReadingValue_ScaleFactor(value); break;
    case eReading_ViA:
    case eReading_ViB: result = GetReadingValue_VI(reading, request, value, &state); break;
    // Returns directly and so bypasses the common exit: whatever GetReadingValue_None writes and
    // returns reaches the caller unchanged.
    case eReading_None: return GetReadingValue_None(value);
    case eReading_Amplitude_Um:
      result = GetReadingValue_AmplitudeAtUSoundCursorPosition(group, kMeasure, value);
      break;
    case eReading_Amplitude_Ur:
      result = GetReadingValue_AmplitudeAtUSoundCursorPosition(group, kReference, value);
      break;
    default: break;
  }
  // A member may have written to value before it failed, so the number is overwritten here. After
  // a false result the caller finds kNoReadingValue and not a leftover. The pointer is written
  // without a test, so it must not be null.
  if (!result) *value = kNoReadingValue;
  return result;
}

// Chooses the formatting member and leaves text to it; every path ends in a member that sets the
// text or raises. Formatting several readings within one ReadingPass lets them share a single
// look-up of the display settings.
void CVQDUTViewClass::GetFormatedReadingValue(const EReading& reading, HDATA& request, CString* text) {
  switch (reading) {
    // The reading goes along with the gate because the member serves more than one identifier and
    // needs it for the format.
    case eReading_APercent: GetFormatedReadingValue_GateAmplitude(request, CScan::eGateA, reading, text); break;
    case eReading_BPercent: GetFormatedReadingValue_GateAmplitude(request, CScan::eGateB, reading, text); break;
    case eReading_AdBA:
      GetFormatedReadingValue_RatioGateSignalVsGateLevel(request, CScan::eGateA, reading, text);
      break;
    case eReading_BdBB:
      GetFormatedReadingValue_RatioGateSignalVsGateLevel(request, CScan::eGateB, reading, text);
      break;
    case eReading_AdBR:
      GetFormatedReadingValue_RatioGateSignalVsReference(request, CScan::eGateA, reading, text);
      break;
    case eReading_BdBR:
      GetFormatedReadingValue_RatioGateSignalVsReference(request, CScan::eGateB, reading, text);
      break;
    case eReading_APosition: GetFormatedReadingValue_GatePosition(request, eGate_A, reading, text); break;
    case eReading_BPosition: GetFormatedReadingValue_GatePosition(request, eGate_B, reading, text); break;
    case eReading_IPosition:
    case eReading_IPositionWater: GetFormatedReadingValue_GatePosition(request, eGate_I, reading, text); break;
    // No reading is passed here: a member that serves a single identifier names that reading
    // itself.
    case eReading_Thickness: GetFormatedReadingValue_Thickness(request, text); break;
    case eReading_MaterialLoss: GetFormatedReadingValue_MaterialLoss(request, text); break;
    case eReading_RA:
    case eReading_RB: GetFormatedReadingValue_R(reading, request, text); break;
    case eReading_PA:
    case eReading_PB: GetFormatedReadingValue_P(reading, request, text); break;
    case eReading_DA: GetFormatedReadingValue_DepthInGate(request, eGate_A, reading, text); break;
    case eReading_DB: GetFormatedReadingValue_DepthInGate(request, eGate_B, reading, text); break;
    case eReading_SA: GetFormatedReadingValue_TotalSoundPath(request, eGate_A, reading, text); break;
    case eReading_SB: GetFormatedReadingValue_TotalSoundPath(request, eGate_B, reading, text); break;
    case eReading_VsA:
    case eReading_VsB: GetFormatedReadingValue_VS(reading, request, text); break;
    case eReading_LA: GetFormatedReadingValue_SkipQty(request, eGate_A, reading, text); break;
    case eReading_LB: GetFormatedReadingValue_SkipQty(request, eGate_B, reading, text); break;
    case eReading_EPercent: GetFormatedReadingValue_EPercent(text); break;
    case eReading_EPosition: GetFormatedReadingValue_EPosition(request, text); break;
    case eReading_E3dB:
      GetFormatedReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope3dB, reading, text);
      break;
    case eReading_E6dB:
      GetFormatedReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope6dB, reading, text);
      break;
    case eReading_E12dB:
      GetFormatedReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope12dB, reading, text);
      break;
    case eReading_E20dB:
      GetFormatedReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope20dB, reading, text);
      break;
    case eReading_API_DL: GetFormatedReadingValue_APIDL(text); break;
    // The text member checks the calibration flag and measures the 6 dB envelope itself, whereas
    // the number route calls GetReadingValue_APIHW.
    case eReading_API_HW: GetFormatedReadingValue_APIHW(text); break;
    case eReading_AWS_D_A: GetFormatedReadingValue_AWSDA(request, text); break;
    case eReading_AWS_D_B: GetFormatedReadingValue_AWSDB(text); break;
    case eReading_AWS_D_C: GetFormatedReadingValue_AWSDC(request, text); break;
    case eReading_AWS_D_D: GetFormatedReadingValue_AWSDD(request, text); break;
    // The three fixed angles share one member. Angle and reading must name the same angle, as
    // nothing compares them: eAWSD_Angle45 with the 60 reading would compile and compute the class
    // for 45.
    case eReading_AWS_D_CLASS_45:
      GetFormatedReadingValue_AWSDClass(request, CUTReadingUtil::eAWSD_Angle45, reading, text);
      break;
    case eReading_AWS_D_CLASS_60:
      GetFormatedReadingValue_AWSDClass(request, CUTReadingUtil::eAWSD_Angle60, reading, text);
      break;
    case eReading_AWS_D_CLASS_70:
      GetFormatedReadingValue_AWSDClass(request, CUTReadingUtil::eAWSD_Angle70, reading, text);
      break;
    // No angle is passed, since the member has to find it from the request before it can compute
    // the class.
    case eReading_AWS_D_CLASS_CL: GetFormatedReadingValue_AWSDClassCL(request, text); break;
    case eReading_ScaleFactor: GetFormatedReadingValue_ScaleFactor(text); break;
    case eReading_ViA:
    case eReading_ViB: GetFormatedReadingValue_VI(reading, request, text); break;
    case eReading_None: GetFormatedReadingValue_None(text); break;
    // The request is not handed on. A reading that needs it must therefore have its case above;
    // left to the default, it would end as the placeholder of the second switch.
    default: GetFormatedCursorReadingValue(reading, text); break;
  }
}

// Second half of the text route, for readings computed without a request. It is reached from the
// default case above, so it also receives identifiers that neither switch knows.
void CVQDUTViewClass::GetFormatedCursorReadingValue(const EReading& reading, CString* text) {
  constexpr auto kReference = ePlotcore_Axis_Base_Pos_Index_ReferenceCursor;
  constexpr auto kMeasure = ePlotcore_Axis_Base_Pos_Index_MeasureCursor;
  // The formatter uses the current group as well, so the value and its display settings belong to
  // the same group.
  const unsigned char group = GetCurrentGroupIndex();
  switch (reading) {
    // The cursor index selects the value and the reading its format. Ar must go with kReference
    // and Am with kMeasure; a swapped pair would show the other cursor's value under the wrong
    // reading.
    case eReading_Ar: GetFormatedReadingValue_AmplitudeCursor(kReference, reading, text); break;
    case eReading_Am: GetFormatedReadingValue_AmplitudeCursor(kMeasure, reading, text); break;
    case eReading_Amr: GetFormatedReadingValue_AMR(text); break;
    case eReading_Ur: GetFormatedReadingValue_UltrasoundCursor(group, kReference, reading, text); break;
    case eReading_Um: GetFormatedReadingValue_UltrasoundCursor(group, kMeasure, reading, text); break;
    case eReading_Umr: GetFormatedReadingValue_UMR(text); break;
    case eReading_Pr: GetFormatedReadingValue_ProbeCursor(kReference, reading, text); break;
    case eReading_Pm: GetFormatedReadingValue_ProbeCursor(kMeasure, reading, text); break;
    case eReading_Pmr: GetFormatedReadingValue_PMR(text); break;
    case eReading_Sr: GetFormatedReadingValue_ScanAxisCursor(group, kReference, reading, text); break;
    case eReading_Sm: GetFormatedReadingValue_ScanAxisCursor(group, kMeasure, reading, text); break;
    case eReading_Smr: GetFormatedReadingValue_SMR(text); break;
    case eReading_Ir: GetFormatedReadingValue_IndexAxisCursor(group, kReference, reading, text); break;
    case eReading_Im: GetFormatedReadingValue_IndexAxisCursor(group, kMeasure, reading, text); break;
    case eReading_Imr: GetFormatedReadingValue_IMR(text); break;
    // The TOFD readings for a single cursor need the index, while the length below has a member of
    // its own that takes only the text.
    case eReading_TOFD_ReferenceCursor: GetFormatedReadingValue_TOFDCursor(kReference, reading, text); break;
    case eReading_TOFD_MeasureCursor: GetFormatedReadingValue_TOFDCursor(kMeasure, reading, text); break;
    case eReading_TOFD_Length: GetFormatedReadingValue_TOFDLength(text); break;
    // Here the identifier names the ultrasound cursor at which the amplitude is taken: Um stands
    // for the measure cursor and Ur for the reference cursor, as in the cases above.
    case eReading_Amplitude_Um:
      GetFormatedReadingValue_AmplitudeAtUSoundCursorPosition(group, kMeasure, reading, text);
      break;
    case eReading_Amplitude_Ur:
      GetFormatedReadingValue_AmplitudeAtUSoundCursorPosition(group, kReference, reading, text);
      break;
    // The same characters as kNoValueText in the formatting functions, which sits in an unnamed
    // namespace there and cannot be used here. Change both together, or unknown readings will look
    // different from failed ones.
    default: *text = u"---"; break;
  }
}
