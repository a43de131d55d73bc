// The sound velocity of a group on the General submenu: the wave type (longitudinal, shear or
// the user's velocity) of a conventional group and the velocity itself, in m/s or in/us. A change
// loses calibrations, so it is asked about first; the group and its linked groups take the
// velocity, and the ultrasound axis follows.
#include <cmath>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/TOFD/CTOFDManager.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewUT";
constexpr unsigned int kWaveTypeText = 5233, kVelocityText = 5886, kLongitudinalText = 5712, kShearText = 5713;
constexpr unsigned long kWaveTypeHelp = 10551, kVelocityHelp = 10236;
// In m/s, the unit the setup keeps; velocities closer than this count as equal, so a value that
// went through the display conversion is not taken for a change.
constexpr double kTolerance = 5e-10;
constexpr unsigned long kVelocityCalibration = 1, kAllCalibrations = 0xFFFF;

// Turns a failed HRESULT into a _com_error, so that one catch block in each setter handles every
// failing setup call.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

double CVQDUTViewClass::VelocityToDisplay(const double& metresPerSecond) const {
  return IsInchDisplay() ? metresPerSecond * GetDistanceFactor() / 1e6 : metresPerSecond;
}

// Inverse of VelocityToDisplay. A factor of zero or less returns the number unchanged instead of
// dividing by it.
double CVQDUTViewClass::VelocityFromDisplay(const double& shown) const {
  return IsInchDisplay() && GetDistanceFactor() > 0 ? shown * 1e6 / GetDistanceFactor() : shown;
}

CString CVQDUTViewClass::FormatVelocity(const double& metresPerSecond) const {
  CString text;
  text.Format(u"%.*f %s", 1, VelocityToDisplay(metresPerSecond), IsInchDisplay() ? u"in/\u00b5s" : u"m/s");
  return text;
}

// Returns true only when the wave type really changed; an unknown group, an equal wave type and a
// COM failure all give false. It does not ask about calibrations, so callers do that first. The
// velocity must be initialized before the converter and the sound axis are refreshed, as both come
// after the change they have to show.
bool CVQDUTViewClass::SetWaveType(const enumWaveType& wave, const bool&, const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g) return false;
  try {
    if (g->GetWaveTypeValue() == wave) return false;
    Put(g->SetWaveType(wave));
    // A listed wave travels at its material's velocity.
    DefaultInitializeHXTIFFMaterialVelocity(group);
    ChangeUltrasoundConverter();
    UpdateGDIUSoundAxisFromHXTIFF(group, true);
    return true;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
}

// Returns 1 when the velocity was written and 0 when nothing was done: no group, an equal value, a
// refused question or a COM failure. A non-zero displayUnit means the value is in the displayed
// unit; zero means m/s.
int CVQDUTViewClass::SetMaterialVelocity(const double& value, const int& displayUnit, const unsigned char& group,
                                         const bool&) {
  IGroupUTPtr g = Group(group);
  if (!g) return 0;
  try {
    const double velocity = displayUnit ? VelocityFromDisplay(value) : value;
    if (std::fabs(velocity - g->GetMaterialVelocityValue()) < kTolerance) return 0;
    if (!AskBeforeLostCalibration(group, kVelocityCalibration)) return 0;
    unsigned char first = group, last = group;
    LinkedGroups(group, first, last);
    // The counter is wider than unsigned char on purpose: with last at 255, an unsigned char
    // counter would wrap to 0 and the loop would never end. Both ends are included, and numbers
    // without a group are skipped.
    for (unsigned int linked = first; linked <= last; ++linked) {
      if (IGroupUTPtr l = Group(linked)) Put(l->SetMaterialVelocity(velocity));
    }
    OnCalibrationsLost(group, kVelocityCalibration);
    ChangeUltrasoundConverter();
    // A second pass, because the axes are redrawn only after all linked groups hold the new
    // velocity and the converter has been changed.
    for (unsigned int linked = first; linked <= last; ++linked)
      UpdateGDIUSoundAxisFromHXTIFF(static_cast<unsigned char>(linked), true);
    return 1;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return 0;
  }
}

void CVQDUTViewClass2::SetVelocityListControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  auto* document = dynamic_cast<CVQDUTDocClass*>(GetDocument());
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!control || !g || !document || !file) return;
  control->SetControl(GetString(kWaveTypeText), kWaveTypeHelp);
  const auto material = static_cast<unsigned char>(
      file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetMaterialTypeValue());
  const double longitudinal = document->GetUTMaterialLongitudinalVelocity(material);
  const double shear = document->GetUTMaterialShearVelocity(material);
  // The third row, the user's own velocity, is offered only while it is in force. Going from a
  // listed wave to a user velocity is done by typing one, see OnVelocityTextChange.
  const bool user = g->GetWaveTypeValue() == WAVE_TYPE_USER_DEFINED;
  CString items[3] = {GetString(kLongitudinalText), GetString(kShearText), FormatVelocity(g->GetMaterialVelocityValue())};
  const CString details[3] = {FormatVelocity(longitudinal), FormatVelocity(shear), CString()};
  const unsigned char count = user ? 3 : 2;
  control->SetListItems(items, count);
  control->SetListDetail(details, count);
  control->EnableAutoAccept();
  // A material without a shear velocity cannot carry a shear wave, so that row is locked. The
  // negated test also catches a NaN.
  if (!(shear > 0)) control->LockListItem(WAVE_TYPE_S, eReadOnlyReason_None);
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateVelocityListControl(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  // The wave type serves directly as the row number, and OnVelocitySelectionChange casts the row
  // back, so the order of the list items must follow enumWaveType.
  if (control && g) control->SetListSelection(static_cast<unsigned char>(g->GetWaveTypeValue()));
}

void CVQDUTViewClass2::SetVelocityEditControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!control || !file) return;
  control->SetControl(GetString(kVelocityText), kVelocityHelp);
  CTOFDManager limits(file);
  const bool inch = IsInchDisplay();
  // The finest step matches the decimals of each unit: 0.1 m/s with one decimal, 0.0001 in/µs with
  // four.
  double steps[] = {0.1, 1, 10, 100};
  double inchSteps[] = {0.1, 0.01, 0.001, 0.0001};
  control->InitControl(VelocityToDisplay(limits.GetVelocityMinValue()), VelocityToDisplay(limits.GetVelocityMaxValue()),
                       4, inch ? inchSteps : steps, 1, inch ? 4 : 1, inch ? u"in/\u00b5s" : u"m/s");
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateVelocityEditControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!control || !file) return;
  control->SetValue(VelocityToDisplay(CTOFDManager(file).GetVelocity(GetCurrentGroupIndex())));
}

// Acts on an accepted choice only. The question comes before any write, and the calibrations are
// marked lost only if SetWaveType reports a change. The parameters are refreshed even when it
// fails, so that the list shows the stored wave type again.
bool CVQDUTViewClass2::OnVelocitySelectionChange(const unsigned char& kind, CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (kind != kEventAccept || !control || !g) return false;
  const auto wave = static_cast<enumWaveType>(control->GetListSelection());
  if (wave == g->GetWaveTypeValue()) return false;
  if (!AskBeforeLostCalibration(group, kAllCalibrations)) return false;
  const bool changed = SetWaveType(wave, false, group);
  if (changed) OnCalibrationsLost(group, kAllCalibrations);
  UpdateParam(true);
  UpdateDataGroupName(group);
  return changed;
}

bool CVQDUTViewClass2::OnVelocityTextChange(const unsigned char& kind, CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (kind != kEventAccept || !control || !g) return false;
  const double shown = control->GetDoubleValue(VQD_SELECTED_ITEM);
  const double velocity = VelocityFromDisplay(shown);
  // Typing a velocity also makes the wave type user-defined, so the same number typed over a
  // longitudinal or shear wave still counts as a change.
  const bool changes =
      std::fabs(velocity - g->GetMaterialVelocityValue()) >= kTolerance || g->GetWaveTypeValue() != WAVE_TYPE_USER_DEFINED;
  if (changes && !AskBeforeLostCalibration(group, kAllCalibrations)) return false;
  // Lost once asked, so that the velocity's own question does not come again.
  if (changes) OnCalibrationsLost(group, kAllCalibrations);
  // The wave type goes first, because SetWaveType initializes the velocity and would overwrite a
  // typed one. It also returns false when the group is user-defined already, so the next line
  // reads the wave type back instead of trusting the result.
  bool result = SetWaveType(WAVE_TYPE_USER_DEFINED, false, group);
  if (g->GetWaveTypeValue() == WAVE_TYPE_USER_DEFINED) result = SetMaterialVelocity(shown, 1, group, true) == 1;
  UpdateParam(true);
  UpdateDataGroupName(group);
  return result;
}
