// What the view base does itself of the Scan menu: the captions of the Inspection lists, the
// six patch values of the Area submenu and their entry, and the positioning of a patch axis with
// the encoders programmed for it.
#include <cmath>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "InstrumentUltrasound.h"
#include "System/Interface/Setuplinks/CDrvLink.h"

namespace iu = InstrumentUltrasound;

namespace {

// The patch texts and helps are consecutive runs of six that start at the first patch number;
// DescribePatchControl adds 0 to 5 to it, so the resource numbers must stay contiguous.
constexpr unsigned int kInspectionTypeText = 240, kScanAxisText = 241, kIndexAxisText = 242, kFirstPatchText = 243;
constexpr unsigned long kInspectionTypeHelp = 10206, kScanAxisHelp = 10207, kIndexAxisHelp = 10208,
                        kFirstPatchHelp = 10209;
// The largest patch value, in metres either way.
constexpr double kLargestPatchValue = 2147.483647;
// The smallest resolution, one micrometre.
constexpr double kSmallestResolution = 1e-6;
// Steps in the displayed unit, here millimetres; the first is the one in force when a control is
// described, because the increment index is set to 0.
constexpr double kMetricSteps[4] = {1, 10, 100, 0.1};
constexpr double kInchSteps[4] = {0.05, 0.5, 5, 0.005};

// Axis 0 reads the scan axis and any other number the index axis; which is 0 for the start, 1 for
// the end and anything else for the increment. The result is in metres, so callers apply
// m_distanceFactor themselves.
double PatchValue(IPatch* patch, int axis, int which) {
  IPatchPtr p(patch);
  if (axis == 0) return which == 0 ? p->GetScanStartValue() : which == 1 ? p->GetScanEndValue() : p->GetScanIncrementValue();
  return which == 0 ? p->GetIndexStartValue() : which == 1 ? p->GetIndexEndValue() : p->GetIndexIncrementValue();
}

}  // namespace

int CVQDViewClass::GetAcquisitionSpeedMethod() { return IsPatchAxisInTime(0) ? 0 : 1; }

// Answers 0 when the axis already has this positioning, 1 when the new one is kept and 2 when the
// board refused it and the old one was put back.
unsigned char CVQDViewClass::AxisPositioningChange(int axis, int positioning) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IAxisPtr patchAxis = file->GetPatchPointerValue()->GetAxisValue(static_cast<ULONG>(axis));
  const EAxisPositioning before = patchAxis->GetPositioningValue();
  if (before == static_cast<EAxisPositioning>(positioning)) return 0;
  // The setup takes the new positioning before the encoders are programmed, which is why a refusal
  // has to write the former value again.
  ThrowIfFailed(patchAxis->SetPositioning(static_cast<EAxisPositioning>(positioning)));
  CDrvLink* link = GetDrvLink();
  // With no link to a board nothing can refuse the choice, so it simply stays in the setup.
  if (!link) return 1;
  IMechanicalPtr mechanical = file->GetSetupGroupValue()->GetMechanicalGroupValue();
  bool accepted = false;
  // Both answers count: the call can succeed and still report that the encoders were not accepted.
  if (SUCCEEDED(link->SetEncoder(mechanical, accepted)) && accepted) return 1;
  // The board cannot pace on these encoders: the positioning it had, and the encoders again.
  ThrowIfFailed(patchAxis->SetPositioning(before));
  link->SetEncoder(mechanical, accepted);
  return 2;
}

void CVQDViewClass::SetInspectionTypeControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kInspectionTypeText), kInspectionTypeHelp);
}
void CVQDViewClass::SetScanAxisPositioningControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kScanAxisText), kScanAxisHelp);
}
void CVQDViewClass::SetIndexAxisPositioningControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kIndexAxisText), kIndexAxisHelp);
}

void CVQDViewClass::DescribePatchControl(CVQDControl* control, int axis, int which) {
  if (!control) return;
  // Scan values take positions 0 to 2 and index values 3 to 5. The index resolution (axis 1, which
  // 2) gives 3 * 1 + 2 = 5, hence text 248 and help 10214.
  const unsigned int position = static_cast<unsigned int>(3 * axis + which);
  control->SetControl(GetString(kFirstPatchText + position), kFirstPatchHelp + position);
  control->SetUnitString(m_unitText);
  control->SetDecimalQty(m_inch ? 3 : 2);
  control->SetSteps(4, m_inch ? kInchSteps : kMetricSteps);
  control->SetIncrementIndex(0);
  // Start and end may be negative, but a resolution may not reach zero. Limits are held in metres
  // and scaled for display: in millimetres the smallest resolution becomes 1e-6 * 1000 = 0.001.
  control->SetMinValue(which == 2 ? kSmallestResolution * m_distanceFactor : -kLargestPatchValue * m_distanceFactor);
  control->SetMaxValue(kLargestPatchValue * m_distanceFactor);
}

void CVQDViewClass::UpdatePatchControl(CVQDControl* control, int axis, int which) {
  if (!control) return;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  // Shown straight from the setup, so a refresh also discards an entry that was not taken: 0.25 m
  // appears as 250 in millimetres.
  control->SetValue(PatchValue(file->GetPatchPointerValue(), axis, which) * m_distanceFactor);
}

// Accepts the patch as it stands; a ratio of 1.0 means that nothing has to be reduced, and a
// caller that gets this answer leaves the values alone.
bool CVQDViewClass::ValidatePatchParameterWithGDIMemoryUsedForLUT(double& ratio) {
  ratio = 1.0;
  return true;
}

// All three values of the axis go along, with which naming the edited one. The result is the flag
// the change routine fills, and it stays false if that routine leaves it untouched.
bool CVQDViewClass::ApplyPatchValues(int axis, const double values[3], int which) {
  bool changed = false;
  if (axis == 0)
    PatchScanChange(values[0], values[1], values[2], static_cast<iu::EPatchValue>(which), &changed);
  else
    PatchIndexChange(values[0], values[1], values[2], static_cast<iu::EPatchValue>(which), &changed);
  return changed;
}

// True means the values already applied can stay; false means they were reduced or put back, and
// that both the array and the setup were rewritten.
bool CVQDViewClass::ValidatePatchAxisWithGDIMemoryUsedForLUT(int axis, double values[3], const double before[3],
                                                             int which) {
  double ratio = 1.0;
  if (ValidatePatchParameterWithGDIMemoryUsedForLUT(ratio) || ratio <= 1.0) return true;
  // The axis made shorter (or coarser) by the factor it is too large.
  const double span = values[1] - values[0];
  if (which == 2) values[2] *= ratio;
  // Only the edited end of the axis moves. From 0.5 to 2.5 m with a ratio of 2 the span shrinks
  // from 2 m to 1 m: an edited end becomes 1.5, an edited start becomes 1.5 too, and the other one
  // keeps its place.
  if (which == 1) values[1] = values[0] + span / ratio;
  if (which == 0) values[0] = values[1] - span / ratio;
  ApplyPatchValues(axis, values, which);
  if (!ValidatePatchParameterWithGDIMemoryUsedForLUT(ratio)) {
    // Still too large: the patch it had.
    for (int i = 0; i < 3; ++i) values[i] = before[i];
    // Restoring the array is not enough, since the setup already holds the reduced values.
    ApplyPatchValues(axis, values, which);
  }
  return false;
}

bool CVQDViewClass::ValidateScanPatchParameterWithGDIMemoryUsedForLUT(double values[3], const double before[3],
                                                                      int which) {
  return ValidatePatchAxisWithGDIMemoryUsedForLUT(0, values, before, which);
}

bool CVQDViewClass::ValidateIndexPatchParameterWithGDIMemoryUsedForLUT(double values[3], const double before[3],
                                                                       int which) {
  return ValidatePatchAxisWithGDIMemoryUsedForLUT(1, values, before, which);
}

void CVQDViewClass::OnPatchTextChange(unsigned char kind, CVQDControl* control, int axis, int which) {
  // The factor divides the typed value below, so a zero factor ends the handler here.
  if (kind != kEventAccept || !control || m_distanceFactor == 0) return;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IPatchPtr patch = file->GetPatchPointerValue();
  double values[3] = {PatchValue(patch, axis, 0), PatchValue(patch, axis, 1), PatchValue(patch, axis, 2)};
  // Kept apart from the edited array, as the values to fall back on if the patch cannot be made to
  // fit.
  const double before[3] = {values[0], values[1], values[2]};
  // Back from the displayed unit to metres: 250 mm / 1000 = 0.25 m.
  values[which] = control->GetDoubleValue() / m_distanceFactor;
  if (which == 2 && values[2] < kSmallestResolution) values[2] = kSmallestResolution;
  // When nothing changed there is no size to check; the refresh still replaces the typed text with
  // the stored value.
  if (!ApplyPatchValues(axis, values, which)) return UpdateParam(false);
  if (axis == 0)
    ValidateScanPatchParameterWithGDIMemoryUsedForLUT(values, before, which);
  else
    ValidateIndexPatchParameterWithGDIMemoryUsedForLUT(values, before, which);
  // The validators' answer is not needed here: the refresh reads the setup, which holds whatever
  // they left in it.
  UpdateParam(false);
}
