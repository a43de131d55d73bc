// The readings' texts: the value in the displayed unit, or the placeholder that says why there is
// none ("ND" no detection, "NS" not synchronised, "---" otherwise).
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::Required;

namespace {

// Turns computed readings into display text along two routes. Gate readings go through GateText,
// where a failed computation gets a text chosen from the state it left; cursor and derived
// readings go through PlainText, where a failure gives this constant. Values that succeed end in
// FormatReadingValue, which needs the display settings of the current group. While a ReadingPass
// is alive on the view, those settings are looked up for the first formatted value and reused for
// the later ones; without a pass each value looks them up again.
constexpr const char16_t* kNoValueText = u"---";

// A gate reading: the value's text, else the placeholder of the state the value member left; a
// failure before any data query keeps the initial state.
template <class Compute>
void GateText(CVQDUTViewClass& view, const EReading& reading, CString* text, Compute compute,
              CScan::ECScanDataState initial = CScan::eDetection) {
  double value = 0;
  // The state survives unchanged when compute returns false without writing it, so the initial
  // value decides the text for such an early failure.
  CScan::ECScanDataState state = initial;
  // On failure the current content of the caller's text is also handed to ValidateReadingValue, so
  // text must point to a constructed string, not just to storage for a result.
  if (compute(&value, &state)) {
    view.FormatReadingValue(value, reading, text);
  } else {
    *text = CVQDUTViewClass::ValidateReadingValue(state, *text);
  }
}

// A cursor or derived reading: the value's text, else "---".
template <class Compute>
void PlainText(CVQDUTViewClass& view, const EReading& reading, CString* text, Compute compute) {
  double value = 0;
  // Compute has no state to report, so whatever made it fail, the text is the same. An error it
  // raises is not caught here and reaches the caller.
  if (compute(&value)) {
    view.FormatReadingValue(value, reading, text);
  } else {
    *text = kNoValueText;
  }
}

// The cursor members test this before their computation. With && any other axis position skips the
// call altogether, so the value member is reached only with one of these two.
bool IsCursor(const ePlotcore_Axis_Base_Pos_Index& index) {
  return index == ePlotcore_Axis_Base_Pos_Index_ReferenceCursor ||
         index == ePlotcore_Axis_Base_Pos_Index_MeasureCursor;
}

}  // namespace

// Passes may nest. The initialiser tests the view's pointer before the body sets it, so only the
// first pass registers itself. With pass A open, an inner pass B finds the pointer set, marks
// itself as not outermost and leaves A's kept format in use.
CVQDUTViewClass::ReadingPass::ReadingPass(CVQDUTViewClass& view)
    : m_view(view), m_outermost(view.m_readingPass == nullptr) {
  if (!m_outermost) return;
  // The group is read before the pass is registered. Should this call raise, the destructor of the
  // half-built pass would not run, and a pointer set earlier would be left dangling in the view.
  m_group = view.GetCurrentGroupIndex();
  view.m_readingPass = this;
}

// Only the pass that registered itself clears the pointer; an inner one ending must not cut off
// the outer one. The kept format goes with the pass, so the next pass reads the settings afresh.
// Passes have to end in the reverse order of their creation, as nested scopes do.
CVQDUTViewClass::ReadingPass::~ReadingPass() {
  if (m_outermost) m_view.m_readingPass = nullptr;
}

// Gathers everything FormatValueForDisplay needs besides the value and the reading. A missing
// group, context or beam raises E_POINTER, and other failed property reads raise as well; only the
// context number and the delay have a fallback.
CVQDUTViewClass::ReadingPass::Format CVQDUTViewClass::LookUpReadingFormat() {
  // The current group, its context and beam are looked up once for all the settings below: each
  // look-up walks the document from its root again.
  const unsigned char current = GetCurrentGroupIndex();
  IGroupUTPtr group = Required(Group(current));
  uint16_t context = 0;
  // With this mode active for the group, the context comes from the view's own table, indexed by
  // group, and the group's current context is not asked for.
  if (IsSmartAllActivated(current)) {
    context = m_smartAllContext[current];
  } else {
    // A failed COM call here means context 0, not a failed look-up. Only _com_error is caught, so
    // other exceptions still leave the method.
    try {
      context = group->GetCurrentContextValue();
    } catch (const _com_error&) {
      context = 0;
    }
  }
  // These two are outside the try blocks on purpose of order: the beam is reached through the
  // context, and the delay and refracted angle below need the beam, so nothing useful can be built
  // without both.
  IVqdUT_ContextPtr inContext = Required(group->GetContextValue(context));
  IVqdUT_BeamPtr beam = Required(inContext->GetBeamGroupValue());
  ReadingPass::Format format;
  GetAllGateReference(inContext, format.references);
  // A delay that cannot be obtained counts as zero, and the reading is still formatted. The call
  // raises before the assignment happens, so the handler has to set the field itself.
  try {
    format.delay = GetBeamAndWedgeDelayFromBeam(group, beam);
  } catch (const _com_error&) {
    format.delay = 0;
  }
  // The inch flag and the distance factor describe the same display unit and are kept together in
  // the format, so a pass cannot mix the flag of one unit with the factor of another.
  format.inch = IsInchDisplay();
  format.unitFactor = GetDistanceFactor();
  format.velocity = group->GetMaterialVelocityValue();
  format.refractedAngle = beam->GetRefractedAngleValue();
  // True only when the two thickness gates differ: gates A and B give true, gate A set for both
  // gives false.
  format.twoThicknessGates = group->GetThicknessGate1Value() != group->GetThicknessGate2Value();
  format.path = group->GetSoundPathValue();
  format.weldType = group->GetAWSD_WeldTypeValue();
  format.specimenThickness = GetSpecimenThicknessInMeter();
  return format;
}

// The single way from a number to its text in this class's formatting members. Ten readings
// formatted inside one pass cost one look-up; outside a pass they cost ten. Nothing here refreshes
// a kept format, so a change of group, context, beam or unit during a pass does not affect the
// texts until a new pass begins.
void CVQDUTViewClass::FormatReadingValue(const double& value, const EReading& reading, CString* text) {
  // Built on the first call and then shared by all views, which works because it is const and
  // every setting is passed as an argument.
  static const CUTReadingUtil util;
  ReadingPass::Format own;
  // Points at the local format until a kept one is found, so a kept format is used in place,
  // without a copy.
  const ReadingPass::Format* format = &own;
  // The pointer is tested first because there may be no pass at all; the flag then tells whether
  // an earlier value of this pass has already filled the format.
  if (m_readingPass && m_readingPass->m_formatKnown) {
    format = &m_readingPass->m_format;
  } else {
    // A look-up that fails raises each time: nothing is kept of it.
    own = LookUpReadingFormat();
    // Reached only after a look-up that succeeded. The flag is set after the copy, so it never
    // announces a format that is not yet complete.
    if (m_readingPass) {
      m_readingPass->m_format = own;
      m_readingPass->m_formatKnown = true;
    }
  }
  util.FormatValueForDisplay(value, reading, format->inch, format->unitFactor, format->delay, format->velocity,
                             format->refractedAngle, format->twoThicknessGates, format->path, format->references,
                             format->weldType, format->specimenThickness, *text);
}

// Anything other than Edge becomes Peak, including any mode added to the enumeration later, so a
// new mode needs its own case here.
TUtThicknessGateMode CVQDUTViewClass::ConvertGateMeasurementModeToDSP(const EGateMeasurementMode& mode) {
  return mode == eGateMeasurementMode_Edge ? eUtThicknessGateMode_Edge : eUtThicknessGateMode_Peak;
}

// A plain cast, so it holds only while both enumerations number their entries alike. Reordering
// one of them would still compile and would silently select another measurement.
CScan::eMeasurementIndex CVQDUTViewClass::ConvertGateMeasurementModeToCScanDataProcessor(
    const EGateMeasurementMode& mode) {
  return static_cast<CScan::eMeasurementIndex>(mode);
}

// Relies on matching numbers as well: a gate must have the same value in EGate and in
// CScan::eGate.
CScan::eGate CVQDUTViewClass::ConvertGate(const EGate& gate) { return static_cast<CScan::eGate>(gate); }

// Gate readings.

void CVQDUTViewClass::GetFormatedReadingValue_GateAmplitude(const HDATA& request, const CScan::eGate& gate,
                                                            const EReading& reading, CString* text) {
  // The gate selects what is computed, while the reading selects how it is shown, so the caller
  // must pass a matching pair. The lambda captures by reference, which is fine because GateText
  // calls it before returning and does not keep it.
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_GateAmplitude(request, gate, v, s);
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_RatioGateSignalVsGateLevel(const HDATA& request,
                                                                         const CScan::eGate& gate,
                                                                         const EReading& reading, CString* text) {
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_RatioGateSignalVsGateLevel(request, gate, v, s);
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_RatioGateSignalVsReference(const HDATA& request,
                                                                         const CScan::eGate& gate,
                                                                         const EReading& reading, CString* text) {
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_RatioGateSignalVsReference(request, gate, v, s);
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_GatePosition(HDATA& request, const EGate& gate, const EReading& reading,
                                                           CString* text) {
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_GatePosition(request, gate, v, s);
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_DepthInGate(const HDATA& request, const EGate& gate,
                                                          const EReading& reading, CString* text) {
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_DepthInGate(request, gate, v, s);
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_TotalSoundPath(const HDATA& request, const EGate& gate,
                                                             const EReading& reading, CString* text) {
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_TotalSoundPath(request, gate, v, s);
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_SkipQty(const HDATA& request, const EGate& gate,
                                                      const EReading& reading, CString* text) {
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_SkipQty(request, gate, v, s);
  });
}

// Starts from eNoData where the other gate readings start from eDetection, so a computation that
// fails before touching the state is reported as having no data. Passing the default instead would
// change the text of that case.
void CVQDUTViewClass::GetFormatedReadingValue_Thickness(const HDATA& request, CString* text) {
  GateText(
      *this, eReading_Thickness, text,
      [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_Thickness(request, v, s); }, CScan::eNoData);
}

void CVQDUTViewClass::GetFormatedReadingValue_MaterialLoss(const HDATA& request, CString* text) {
  GateText(*this, eReading_MaterialLoss, text,
           [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_MaterialLoss(request, v, s); });
}

void CVQDUTViewClass::GetFormatedReadingValue_AWSDA(const HDATA& request, CString* text) {
  GateText(*this, eReading_AWS_D_A, text,
           [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_AWSDA(request, v, s); });
}

void CVQDUTViewClass::GetFormatedReadingValue_AWSDC(const HDATA& request, CString* text) {
  // The value member delivers a long, while GateText expects a double, so the lambda converts. The
  // conversion also runs after a failure, which does no harm: GateText reads the value only when
  // the result is true.
  GateText(*this, eReading_AWS_D_C, text, [&](double* v, CScan::ECScanDataState* s) {
    long factor = 0;
    const bool result = GetReadingValue_AWSDC(request, &factor, s);
    *v = static_cast<double>(factor);
    return result;
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_AWSDD(const HDATA& request, CString* text) {
  GateText(*this, eReading_AWS_D_D, text,
           [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_AWSDD(request, v, s); });
}

// Angle and reading are separate arguments so that GetFormatedReadingValue_AWSDClassCL can reuse
// this member with an angle found at run time while keeping its own reading for the format.
void CVQDUTViewClass::GetFormatedReadingValue_AWSDClass(const HDATA& request, const CUTReadingUtil::E_AWSD_Angle& angle,
                                                        const EReading& reading, CString* text) {
  GateText(*this, reading, text, [&](double* v, CScan::ECScanDataState* s) {
    return GetReadingValue_AWSDClass(request, angle, v, s);
  });
}

// Works in two steps. The first call serves to find the angle, and the value it returns is
// dropped; the class is then computed again for that angle and formatted as the CL reading. If the
// first step fails, its state picks the text; if the second fails, its own state does, starting
// again from eDetection.
void CVQDUTViewClass::GetFormatedReadingValue_AWSDClassCL(const HDATA& request, CString* text) {
  double value = 0;
  CScan::ECScanDataState state = CScan::eDetection;
  CUTReadingUtil::E_AWSD_Angle angle = CUTReadingUtil::eAWSD_AngleOther;
  if (GetReadingValue_AWSDClassCL(request, &value, &state, &angle)) {
    GetFormatedReadingValue_AWSDClass(request, angle, eReading_AWS_D_CLASS_CL, text);
  } else {
    *text = ValidateReadingValue(state, *text);
  }
}

// The skew readings: "---" for a reading of another member.

void CVQDUTViewClass::GetFormatedReadingValue_R(const EReading& reading, const HDATA& request, CString* text) {
  // The return comes before any computation, so for a foreign identifier no data is queried and
  // ValidateReadingValue is not involved.
  if (reading != eReading_RA && reading != eReading_RB) {
    *text = kNoValueText;
    return;
  }
  // The reading is used twice: the value member receives it to tell RA from RB, and the formatter
  // receives it to choose the presentation. The P, VS and VI members below follow the same pattern
  // with their own pairs.
  GateText(*this, reading, text,
           [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_R(reading, request, v, s); });
}

void CVQDUTViewClass::GetFormatedReadingValue_P(const EReading& reading, const HDATA& request, CString* text) {
  if (reading != eReading_PA && reading != eReading_PB) {
    *text = kNoValueText;
    return;
  }
  GateText(*this, reading, text,
           [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_P(reading, request, v, s); });
}

void CVQDUTViewClass::GetFormatedReadingValue_VS(const EReading& reading, const HDATA& request, CString* text) {
  if (reading != eReading_VsA && reading != eReading_VsB) {
    *text = kNoValueText;
    return;
  }
  GateText(*this, reading, text,
           [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_VS(reading, request, v, s); });
}

void CVQDUTViewClass::GetFormatedReadingValue_VI(const EReading& reading, const HDATA& request, CString* text) {
  if (reading != eReading_ViA && reading != eReading_ViB) {
    *text = kNoValueText;
    return;
  }
  GateText(*this, reading, text,
           [&](double* v, CScan::ECScanDataState* s) { return GetReadingValue_VI(reading, request, v, s); });
}

// Cursor and derived readings.

void CVQDUTViewClass::GetFormatedReadingValue_AmplitudeCursor(const ePlotcore_Axis_Base_Pos_Index& index,
                                                              const EReading& reading, CString* text) {
  PlainText(*this, reading, text,
            [&](double* v) { return IsCursor(index) && GetReadingValue_AmplitudeCursor(index, v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_UltrasoundCursor(const unsigned char& group,
                                                               const ePlotcore_Axis_Base_Pos_Index& index,
                                                               const EReading& reading, CString* text) {
  // The value is computed for the group passed in, but FormatReadingValue takes its settings from
  // the current group. The two agree as long as callers pass the current group, as
  // GetFormatedCursorReadingValue does; the same holds for the other members taking a group.
  PlainText(*this, reading, text,
            [&](double* v) { return IsCursor(index) && GetReadingValue_UltrasoundCursor(group, index, v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_ProbeCursor(const ePlotcore_Axis_Base_Pos_Index& index,
                                                          const EReading& reading, CString* text) {
  PlainText(*this, reading, text, [&](double* v) { return IsCursor(index) && GetReadingValue_ProbeCursor(index, v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_ScanAxisCursor(const unsigned char& group,
                                                             const ePlotcore_Axis_Base_Pos_Index& index,
                                                             const EReading& reading, CString* text) {
  PlainText(*this, reading, text,
            [&](double* v) { return IsCursor(index) && GetReadingValue_ScanAxisCursor(group, index, v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_IndexAxisCursor(const unsigned char& group,
                                                              const ePlotcore_Axis_Base_Pos_Index& index,
                                                              const EReading& reading, CString* text) {
  PlainText(*this, reading, text,
            [&](double* v) { return IsCursor(index) && GetReadingValue_IndexAxisCursor(group, index, v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_TOFDCursor(const ePlotcore_Axis_Base_Pos_Index& index,
                                                         const EReading& reading, CString* text) {
  PlainText(*this, reading, text, [&](double* v) { return IsCursor(index) && GetReadingValue_TOFDCursor(index, v); });
}

// The readings from here to SMR and IMR take no cursor index, as their value members are called
// with nothing but the result pointer. Each serves a single identifier, so the reading is fixed
// here.
void CVQDUTViewClass::GetFormatedReadingValue_AMR(CString* text) {
  PlainText(*this, eReading_Amr, text, [&](double* v) { return GetReadingValue_AMR(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_UMR(CString* text) {
  PlainText(*this, eReading_Umr, text, [&](double* v) { return GetReadingValue_UMR(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_PMR(CString* text) {
  PlainText(*this, eReading_Pmr, text, [&](double* v) { return GetReadingValue_PMR(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_SMR(CString* text) {
  PlainText(*this, eReading_Smr, text, [&](double* v) { return GetReadingValue_SMR(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_IMR(CString* text) {
  PlainText(*this, eReading_Imr, text, [&](double* v) { return GetReadingValue_IMR(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_TOFDLength(CString* text) {
  PlainText(*this, eReading_TOFD_Length, text, [&](double* v) { return GetReadingValue_TOFDLength(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_ScaleFactor(CString* text) {
  PlainText(*this, eReading_ScaleFactor, text, [&](double* v) { return GetReadingValue_ScaleFactor(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_AWSDB(CString* text) {
  // Unlike the A, C and D readings of this family, this one needs neither request nor state, hence
  // the plain route.
  PlainText(*this, eReading_AWS_D_B, text, [&](double* v) { return GetReadingValue_AWSDB(v); });
}

// A computed value can still be refused: the lambda returns false for an unsuitable threshold
// type, and PlainText then ignores the number already written to v.
void CVQDUTViewClass::GetFormatedReadingValue_EPercent(CString* text) {
  PlainText(*this, eReading_EPercent, text, [&](double* v) {
    // Leaving early avoids walking the setup when there is nothing to show. It also means a
    // missing setup object raises only when a value was found.
    if (!GetReadingValue_EPercent(v)) return false;
    // An envelope percentage means nothing for a gate that does not threshold on amplitude.
    const unsigned char current = GetCurrentGroupIndex();
    // Required wraps each step, so a missing group, context or gate raises E_POINTER at that step.
    // PlainText does not catch it: the caller gets an error, not a placeholder.
    IVqdUT_ContextPtr context = Required(Required(Group(current))->GetContextValue(GetCurrentContextIndex(current, true)));
    const VqdUTGate_enumThresholdType type = Required(context->GetGateValue(eGate_A))->GetThresholdTypeValue();
    // Only these three threshold types let the percentage through; gate A with any other type
    // shows the placeholder.
    return type == VqdUTGate_THRESHOLD_TYPE_ABS || type == VqdUTGate_THRESHOLD_TYPE_POS ||
           type == VqdUTGate_THRESHOLD_TYPE_NEG;
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_EPosition(HDATA& request, CString* text) {
  // Although it reads from the request, the value member reports no state, so a failure cannot say
  // why there is no value.
  PlainText(*this, eReading_EPosition, text, [&](double* v) { return GetReadingValue_EPosition(request, v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_DistanceBetweenEnvelopeLowerPoints(const eEnvelopeReading& kind,
                                                                                 const EReading& reading,
                                                                                 CString* text) {
  // Kind picks the envelope level to measure and reading the format, so they have to be passed as
  // a pair, such as eEnvelope6dB with eReading_E6dB.
  PlainText(*this, reading, text,
            [&](double* v) { return GetReadingValue_DistanceBetweenEnvelopeLowerPoints(kind, v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_APIDL(CString* text) {
  PlainText(*this, eReading_API_DL, text, [&](double* v) { return GetReadingValue_APIDL(v); });
}

void CVQDUTViewClass::GetFormatedReadingValue_APIHW(CString* text) {
  // The value is the 6 dB envelope distance, the same computation that serves eReading_E6dB, but
  // it is given only when the group's calibration flag is set. The flag is tested first, so an
  // uncalibrated group never triggers the measurement.
  PlainText(*this, eReading_API_HW, text, [&](double* v) {
    return Required(Group(GetCurrentGroupIndex()))->GetIsAPI_DL_CodeCalibratedValue() &&
           GetReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope6dB, v);
  });
}

void CVQDUTViewClass::GetFormatedReadingValue_AmplitudeAtUSoundCursorPosition(const unsigned char& group,
                                                                              const ePlotcore_Axis_Base_Pos_Index& index,
                                                                              const EReading& reading, CString* text) {
  PlainText(*this, reading, text, [&](double* v) {
    // A file of C-scans alone keeps no A-scan to read.
    if (Required(GetInspectionFile())->GetUTPackagePointerValue()->GetInspectionDataValue() ==
        eUltrasoundInspectionData_All_C_Scan)
      return false;
    return IsCursor(index) && GetReadingValue_AmplitudeAtUSoundCursorPosition(group, index, v);
  });
}

// Runs no computation and sets no placeholder: the formatter itself receives kNoReadingValue and
// decides the text. The settings are still needed, so outside a pass a failed look-up raises here
// too.
void CVQDUTViewClass::GetFormatedReadingValue_None(CString* text) { FormatReadingValue(kNoReadingValue, eReading_None, text); }
