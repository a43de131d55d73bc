// The controls of the TOFD calibration's pages: the A-scan settings, the reference A-scan, the
// part and the probes' separation, the ultrasound cursors U(r) and U(m) with the depths they
// stand for, and the scan cursors S(r) and S(m) of the area to synchronise. Each is the control
// of the menu it belongs to; the pages only place it.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

// Handed to ShowFatalError by the Set and Update methods below as the name of the failing place.
constexpr WCHAR kSource[] = u"UTViewCalibrationUltrasound";
constexpr uint32_t kScanAxis = sonoplot::axes::kScanAxis, kUSoundAxis = sonoplot::axes::kUltrasoundAxis;
// String ids that GetString turns into captions; they replace whatever caption the generic cursor
// set-up gave the control.
constexpr unsigned int kUReferenceText = 5574, kUMeasureText = 5576, kSReferenceText = 5582, kSMeasureText = 5583,
                       kReferenceAScanText = 5584;
// On these pages red goes with a reference cursor and green with a measure cursor, on the
// ultrasound axis as on the scan axis; blue is left for the data cursor that picks the reference
// A-scan.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 128, 0), kBlue = RGB(0, 0, 255);

// What a parameter of a TOFD page holds.
enum class EControl {
  // The answer for any step and param that has no control. SetTOFDStepControl blanks the control
  // for it, the other methods leave the control alone.
  eEmpty,
  eGain,
  eStart,
  eRange,
  eVelocity,
  eReferenceAScan,
  eThickness,
  ePCS,
  eGeometry,
  eDiameter,
  eUReference,
  eUMeasure,
  eReferenceDepth,
  eMeasureDepth,
  eSReference,
  eSMeasure,
  eCalibratedVelocity,
  eCalibratedWedgeDelay,
};

// The TOFD steps by their values.
enum EStep : int {
  // A step reaches TOFDStepControl as a plain int, so these numbers have to equal the values of
  // EUltrasoundWizardStep. The compiler does not check that: a step renumbered there would
  // silently show the wrong controls here.
  kSetAScan = 13,
  kSelectAScanReference = 14,
  kSetProbePart = 15,
  kSetCursors = 16,
  kAccept = 17,
  kSynchroSelectAScanReference = 18,
  kSynchroSelectArea = 19,
};

// Parameters 3 to 6 of a TOFD step; the ones a mode does not use stay empty. The measure cursor
// and its depth serve the calibration of velocity and wedge delay together.
EControl TOFDStepControl(int step, int param, bool twoCursors) {
  // Params count from zero: the third parameter has param 2 and slot 0, the sixth has param 5 and
  // slot 3. Params 0 and 1, and those above 5, leave with eEmpty before the slot is used as an
  // index.
  const int slot = param - 2;
  if (slot < 0 || slot > 3) return EControl::eEmpty;
  // Takes the four controls of a step in page order and picks the one for this slot. Step 15 with
  // param 4, for example, gives slot 2 and so eGeometry.
  const auto of = [slot](EControl a, EControl b, EControl c, EControl d) {
    const EControl all[] = {a, b, c, d};
    return all[slot];
  };
  switch (step) {
    case kSetAScan: return of(EControl::eGain, EControl::eStart, EControl::eRange, EControl::eVelocity);
    case kSelectAScanReference:
    case kSynchroSelectAScanReference:
      return of(EControl::eReferenceAScan, EControl::eEmpty, EControl::eEmpty, EControl::eEmpty);
    case kSetProbePart: return of(EControl::eThickness, EControl::ePCS, EControl::eGeometry, EControl::eDiameter);
    // With a single cursor params 4 and 5 are empty; with two they hold U(m) and its depth, beside
    // U(r) and its depth in params 2 and 3.
    case kSetCursors:
      return of(EControl::eUReference, EControl::eReferenceDepth, twoCursors ? EControl::eUMeasure : EControl::eEmpty,
                twoCursors ? EControl::eMeasureDepth : EControl::eEmpty);
    case kAccept:
      return of(EControl::eCalibratedVelocity, EControl::eCalibratedWedgeDelay, EControl::eEmpty, EControl::eEmpty);
    // An area needs both ends on both axes, so this step shows its four cursors whatever
    // twoCursors says.
    case kSynchroSelectArea:
      return of(EControl::eSReference, EControl::eSMeasure, EControl::eUReference, EControl::eUMeasure);
    default: return EControl::eEmpty;
  }
}

}  // namespace

// Sets a control up for its place on the page. This method, the update and the two change handlers
// each look the control up afresh from step, param and the current calibration mode, so they agree
// on what a control is only while the mode stays the one the page was set up with.
void CVQDUTViewClass2::SetTOFDStepControl(const EUltrasoundWizardStep& step, const int& param, CVQDControl* control) {
  if (!control) return;
  // Stays S_OK for the controls whose set-up reports nothing; the cursor cases are the ones that
  // can change it.
  HRESULT hr = S_OK;
  // A cursor control of the cursor menu's kind, with the page's own caption and colour.
  const auto cursor = [&](HRESULT described, unsigned int caption, COLORREF colour) {
    // The set-up call is an argument of this lambda, so it has already run when the lambda starts.
    // That order matters: caption and colour are put over those of the generic set-up. After a
    // failure both are left as they are.
    hr = described;
    if (FAILED(hr)) return;
    control->SetCaption(GetString(caption));
    control->SetBorderColor(colour);
  };
  const unsigned char group = GetCurrentGroupIndex();
  switch (TOFDStepControl(step, param, GetTOFDCalibrationMode() == eTOFDVelocityAndWedgeDelay)) {
    case EControl::eEmpty: SetEmptyParam(control); break;
    case EControl::eGain: SetCalibrationGainControl(control); break;
    case EControl::eStart: SetStartControl(control); break;
    case EControl::eRange: SetRangeControl(control); break;
    case EControl::eVelocity: SetVelocityEditControl(control); break;
    case EControl::eReferenceAScan:
      cursor(SetScanIndexCursorControl(control, kScanAxis, eCursorType_Data), kReferenceAScanText, kBlue);
      break;
    case EControl::eThickness: SetThicknessControl(control); break;
    case EControl::ePCS: SetControlPCS(control); break;
    case EControl::eGeometry: SetGeometryControl(control); break;
    case EControl::eDiameter: SetDiameterControl(control); break;
    // Both ultrasound cursors go through the same set-up, which is not told which of the two it
    // serves. Here they differ by caption and colour alone; the cursor type comes in with
    // UpdateTOFDStepControl.
    case EControl::eUReference: cursor(InitUTCursorParam(control, group), kUReferenceText, kRed); break;
    case EControl::eUMeasure: cursor(InitUTCursorParam(control, group), kUMeasureText, kGreen); break;
    case EControl::eReferenceDepth: SetTOFDCalibrationControlReferenceCursorDepthDistance(control); break;
    case EControl::eMeasureDepth: SetTOFDCalibrationControlMeasureCursorDepthDistance(control); break;
    case EControl::eSReference:
      cursor(SetScanIndexCursorControl(control, kScanAxis, eCursorType_Reference), kSReferenceText, kRed);
      break;
    case EControl::eSMeasure:
      cursor(SetScanIndexCursorControl(control, kScanAxis, eCursorType_Measure), kSMeasureText, kGreen);
      break;
    case EControl::eCalibratedVelocity: SetCalibratedVelocityControl(control); break;
    case EControl::eCalibratedWedgeDelay: SetCalibratedWedgeDelayControl(control); break;
  }
  // One report for all the cursor cases, made after the switch.
  if (FAILED(hr)) ShowFatalError(kSource, __LINE__, nullptr);
}

// Refreshes the value of a control that SetTOFDStepControl has set up before; captions, colours
// and limits are not this method's business.
void CVQDUTViewClass2::UpdateTOFDStepControl(const EUltrasoundWizardStep& step, const int& param, CVQDControl* control) {
  if (!control) return;
  HRESULT hr = S_OK;
  // The ultrasound cursor update wants a control index, so the type is first translated for the
  // ultrasound axis. The scan cursor update takes axis and type directly.
  const auto cursor = [](ECursorType type) { return GetCurrentCursorControlIndex(type, kUSoundAxis); };
  switch (TOFDStepControl(step, param, GetTOFDCalibrationMode() == eTOFDVelocityAndWedgeDelay)) {
    case EControl::eEmpty: break;
    case EControl::eGeometry: UpdateGeometryControl(control); break;
    case EControl::eGain: UpdateCalibrationGainControl(control); break;
    case EControl::eStart: UpdateStartControl(control); break;
    case EControl::eRange: UpdateRangeControl(control); break;
    case EControl::eVelocity: UpdateVelocityEditControl(control); break;
    case EControl::eReferenceAScan: hr = UpdateScanIndexCursorParam(control, kScanAxis, eCursorType_Data); break;
    case EControl::eThickness: UpdateThicknessControl(control); break;
    case EControl::ePCS: UpdateControlPCS(control); break;
    case EControl::eDiameter: UpdateDiameterControl(control); break;
    case EControl::eUReference: hr = UpdateUTCursorParam(control, cursor(eCursorType_Reference)); break;
    case EControl::eUMeasure: hr = UpdateUTCursorParam(control, cursor(eCursorType_Measure)); break;
    case EControl::eReferenceDepth: UpdateTOFDCalibrationControlReferenceCursorDepthDistance(control); break;
    case EControl::eMeasureDepth: UpdateTOFDCalibrationControlMeasureCursorDepthDistance(control); break;
    case EControl::eSReference: hr = UpdateScanIndexCursorParam(control, kScanAxis, eCursorType_Reference); break;
    case EControl::eSMeasure: hr = UpdateScanIndexCursorParam(control, kScanAxis, eCursorType_Measure); break;
    case EControl::eCalibratedVelocity: UpdateCalibratedVelocityControl(control); break;
    case EControl::eCalibratedWedgeDelay: UpdateCalibratedWedgeDelayControl(control); break;
  }
  if (FAILED(hr)) ShowFatalError(kSource, __LINE__, nullptr);
}

// Passes an edit to the handler of the control found by the same lookup. The geometry is missing
// because it is chosen from a list and arrives through OnTOFDStepSelectionChange; the calibrated
// velocity and wedge delay fall to the default, so an edit of them does nothing here.
void CVQDUTViewClass2::OnTOFDStepTextChange(const EUltrasoundWizardStep& step, const int& param,
                                            const unsigned char& kind, CVQDControl* control) {
  if (!control) return;
  switch (TOFDStepControl(step, param, GetTOFDCalibrationMode() == eTOFDVelocityAndWedgeDelay)) {
    case EControl::eGain: return OnUltrasoundCalibrationGainTextChange(kind, control);
    case EControl::eStart: return OnStartTextChange(kind, control);
    case EControl::eRange: return OnRangeTextChange(kind, control);
    case EControl::eVelocity: OnVelocityTextChange(kind, control); return;
    case EControl::eReferenceAScan:
      // The parameters are refreshed only when the handler answers true; the two scan cursors S(r)
      // and S(m) below keep the same rule.
      if (OnScanIndexCursorTextChange(eCursorType_Data, control, kind, kScanAxis)) UpdateParam(false);
      return;
    case EControl::eThickness: return OnThicknessTextChange(kind, control);
    case EControl::ePCS: return OnPCSTextChange(kind, control);
    case EControl::eDiameter: return OnDiameterTextChange(kind, control);
    // The ultrasound cursor handler is not given the kind of the change, so it cannot tell one
    // kind of edit from another.
    case EControl::eUReference: return OnUSoundCursorTextChange(eCursorType_Reference, control);
    case EControl::eUMeasure: return OnUSoundCursorTextChange(eCursorType_Measure, control);
    case EControl::eReferenceDepth: return OnTOFDCalibrationReferenceCursorDepthDistanceTextChange(kind, control);
    case EControl::eMeasureDepth: return OnTOFDCalibrationMeasureCursorDepthDistanceTextChange(kind, control);
    case EControl::eSReference:
      if (OnScanIndexCursorTextChange(eCursorType_Reference, control, kind, kScanAxis)) UpdateParam(false);
      return;
    case EControl::eSMeasure:
      if (OnScanIndexCursorTextChange(eCursorType_Measure, control, kind, kScanAxis)) UpdateParam(false);
      return;
    default: return;
  }
}

void CVQDUTViewClass2::OnTOFDStepSelectionChange(const EUltrasoundWizardStep& step, const int& param,
                                                 const unsigned char& kind, CVQDControl* control) {
  // The geometry is the one control of these pages whose selection is handled, so a single
  // comparison replaces the switch.
  if (control && TOFDStepControl(step, param, GetTOFDCalibrationMode() == eTOFDVelocityAndWedgeDelay) == EControl::eGeometry)
    OnGeometrySelectionChange(kind, control);
}

// Puts both amplitude cursors of the current group at 0, the measure cursor first; other groups
// are not touched.
void CVQDUTViewClass2::SetReferenceAndMeasureAmplitudeCursorToZero() {
  const unsigned char group = GetCurrentGroupIndex();
  UTAmplitudeCursorChange(group, eCursorType_Measure, 0);
  UTAmplitudeCursorChange(group, eCursorType_Reference, 0);
}
