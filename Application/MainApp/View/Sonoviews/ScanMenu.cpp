// The Scan menu of the ultrasound views: the Inspection lists and their locks, the Area's patch
// values and the encoder tolerance, the graphics-memory check of a patch, and what a change of
// the inspection type, an axis positioning or a patch axis does to the acquisition.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/InspectionScans.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "InstrumentUltrasound.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace iu = InstrumentUltrasound;

namespace {

// Accepted changes of the inspection type, an axis positioning or a patch value pass from the menu
// handlers to the change methods. Those let the base class write the document and then carry the
// result to the encoder link, the acquisition and the DSP, with ApplyPatchToAcquisition as the
// common step. The change methods call one another, so stops of the acquisition nest, and the flag
// from StopAcquisitionForChange belongs to the restart in the same method. Drawing and input share
// their tests, such as the one for the control that replaces the index resolution.
constexpr WCHAR kSource[] = u"UTViewScan";
constexpr uint32_t kScanRuler = sonoplot::axes::kScanAxis, kIndexRuler = sonoplot::axes::kIndexAxis;
// Used for skew angles in degrees as well as for patch values; a difference below it counts as
// none.
constexpr double kTolerance = 5e-10;
// Texts of the Inspection lists, by position.
constexpr unsigned int kInspectionTypeItems[3] = {6101, 6102, 6103};
// For the scan axis the list position is the positioning value itself, so these texts must stay in
// the order of those values.
constexpr unsigned int kScanAxisItems[3] = {6104, 6105, 6106};
// In the order of the kPositioning table in ConvertAxisPositioningFromGuiToHxtiff. The two encoder
// texts are shared with the scan axis list.
constexpr unsigned int kIndexAxisItems[5] = {6107, 6105, 6106, 6108, 6109};
constexpr unsigned int kEncoderToleranceText = 6110;
constexpr unsigned long kEncoderToleranceHelp = 10225;
// The first entry is the step that SetIncrementIndex(0) preselects, so it is the coarsest and the
// finer ones follow it.
constexpr double kMetricToleranceSteps[3] = {1.0, 0.1, 0.5};
constexpr double kInchToleranceSteps[3] = {0.05, 0.001, 0.01};

// A point count as the check takes it: the smallest whole number not below it, within 32 bits.
uint64_t PointCount(double points) {
  // fabs lets a reversed distance count like a forward one, and ceil turns 10.2 points into 11.
  const double whole = std::ceil(std::fabs(points));
  // The negated comparison also catches NaN, which like infinity or too large a count gives the
  // 32-bit maximum instead of an undefined cast.
  if (!(whole < 4294967295.0)) return 4294967295u;
  return static_cast<uint64_t>(whole);
}

}  // namespace

// Used for the index axis list, whose positions are not the document's values. Position 3 is
// eAxisPositioning_DigitalInputTopTurn and 4 is eAxisPositioning_Off; a higher position gives
// eAxisPositioning_Invalid, which the selection handler does not pass on.
long CVQDUTViewClass2::ConvertAxisPositioningFromGuiToHxtiff(const unsigned char& position) {
  static constexpr long kPositioning[5] = {eAxisPositioning_Time, eAxisPositioning_Encoder1, eAxisPositioning_Encoder2,
                                           eAxisPositioning_DigitalInputTopTurn, eAxisPositioning_Off};
  return position < 5 ? kPositioning[position] : static_cast<long>(eAxisPositioning_Invalid);
}

// The inverse of ConvertAxisPositioningFromGuiToHxtiff for its five positions. A positioning
// without a list entry gives 255, which lies outside the list. A new positioning needs an entry
// here, in that method's table and in kIndexAxisItems.
unsigned char CVQDUTViewClass2::ConvertAxisPositioningFromHxtiffToGui(const long& positioning) {
  switch (positioning) {
    case eAxisPositioning_Time: return 0;
    case eAxisPositioning_Encoder1: return 1;
    case eAxisPositioning_Encoder2: return 2;
    case eAxisPositioning_Off: return 4;
    case eAxisPositioning_DigitalInputTopTurn: return 3;
    default: return 255;
  }
}

// The submenu number counts from 0 while the method names count from 1, so case 1 draws SubMenu2.
void CVQDUTViewClass2::UpdateMenuScan(const bool& describe) {
  switch (GetCurrentSubMenu()) {
    case 1: return UpdateMenuScanSubMenu2(describe);
    case 2: return UpdateMenuScanSubMenu3(describe);
    case 3:
      CVQDUTViewClass::UpdateParam(describe);
      // The restrictions of a user shortcut go on top of the framework's drawing and therefore
      // come after it.
      if (m_userMenu) UpdateMenuScanSubMenu4ForUserMenu();
      return;
    case 4: return UpdateMenuScanSubMenu5(describe);
    default: return CVQDUTViewClass::UpdateParam(describe);
  }
}

// For each of the three lists the control is described first, then the items are added, then some
// are locked; the locks address items by position, so the items must already be there. The
// selections are read from the document whether or not the controls are described again.
void CVQDUTViewClass2::UpdateMenuScanSubMenu2(const bool& describe) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    IPatchPtr patch = GetInspectionFile()->GetPatchPointerValue();
    if (describe) {
      SetInspectionTypeControl(p[0]);
      SetInspectionTypeListControl(p[0]);
      SetInspectionTypeListItemAvailability(p[0]);
      SetScanAxisPositioningControl(p[1]);
      SetScanAxisPositioningListControl(p[1]);
      SetScanAxisPositioningListItemAvailability(p[1]);
      SetIndexAxisPositioningControl(p[2]);
      SetIndexAxisPositioningListControl(p[2]);
      SetIndexAxisPositioningListItemAvailability(p[2]);
      for (int i = 3; i < kParams; ++i) SetEmptyParam(p[i]);
    }
    if (p[0]) p[0]->SetListSelection(static_cast<unsigned char>(patch->GetInspectionTypeValue()));
    if (p[1]) p[1]->SetListSelection(static_cast<unsigned char>(patch->GetAxisValue(0)->GetPositioningValue()));
    // Only the index axis needs the conversion. The scan positioning above is used directly as a
    // position, which OnAxisPositioningSelectionChange relies on in the other direction.
    if (p[2]) p[2]->SetListSelection(ConvertAxisPositioningFromHxtiffToGui(patch->GetAxisValue(1)->GetPositioningValue()));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::SetInspectionTypeListControl(CVQDControl* control) {
  if (!control) return;
  for (unsigned int text : kInspectionTypeItems) control->AddListItem(GetString(text));
}
void CVQDUTViewClass2::SetScanAxisPositioningListControl(CVQDControl* control) {
  if (!control) return;
  for (unsigned int text : kScanAxisItems) control->AddListItem(GetString(text));
}
void CVQDUTViewClass2::SetIndexAxisPositioningListControl(CVQDControl* control) {
  if (!control) return;
  for (unsigned int text : kIndexAxisItems) control->AddListItem(GetString(text));
}

// One TOFD or zero-degree linear group anywhere in the setup closes the helicoidal scan, whereas
// the one-line scan depends on the current group alone. The type value is used as the list
// position, so kInspectionTypeItems must follow the order of the types.
void CVQDUTViewClass2::SetInspectionTypeListItemAvailability(CVQDControl* control) {
  if (!control) return;
  for (unsigned char g = 0; g < GetGroupQty(); ++g) {
    IGroupUTPtr group = Group(g);
    if (IsGroupTOFD(g) || (group && group->GetLawConfigurationValue() == eLawConfiguration_Linear0Degree)) {
      control->LockListItem(eInspectionType_HelicoidalScan, eReadOnlyReason_None);
      break;
    }
  }
  IGroupUTPtr current = Group(GetCurrentGroupIndex());
  if (!current || current->GetLawConfigurationValue() != eLawConfiguration_Linear0Degree) return;
  const double skew = current->GetInterfaceSkewAngleValue();
  // The item is locked only if the skew is away from both angles. A skew of 90 gives distances 0
  // and 180, so it stays open; a skew of 0 gives 90 and 270, so it is locked.
  if (std::fabs(skew - 90) >= kTolerance && std::fabs(skew - 270) >= kTolerance)
    control->LockListItem(eInspectionType_OneLineScan, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetScanAxisPositioningListItemAvailability(CVQDControl* control) {
  // A raster scan runs on an encoder: InspectionTypeChange moves other scan positionings to
  // eAxisPositioning_Encoder1. With position 0 locked, the two encoder entries remain.
  if (control && GetInspectionType() == eInspectionType_RasterScan) control->LockListItem(0, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetIndexAxisPositioningListItemAvailability(CVQDControl* control) {
  if (!control) return;
  auto lock = [&](std::initializer_list<unsigned char> positions) {
    for (unsigned char position : positions) control->LockListItem(position, eReadOnlyReason_None);
  };
  // Positions here are those of the index list. A one-line scan leaves only 4, off, and a raster
  // scan only the encoders at 1 and 2. A helicoidal scan locks off and the encoder the scan axis
  // already uses, so that one encoder is not chosen for both axes: eAxisPositioning_Encoder1 on
  // the scan axis locks position 1.
  switch (GetInspectionType()) {
    case eInspectionType_OneLineScan:
      control->SetReadOnly(true, eReadOnlyReason_None);
      lock({0, 1, 2, 3});
      return;
    case eInspectionType_RasterScan:
      control->SetReadOnly(true, eReadOnlyReason_None);
      lock({4, 0, 3});
      return;
    case eInspectionType_HelicoidalScan: {
      lock({4});
      const EAxisPositioning scan = GetInspectionFile()->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue();
      if (scan == eAxisPositioning_Encoder1) lock({1});
      if (scan == eAxisPositioning_Encoder2) lock({2});
      return;
    }
    default:
      return;
  }
}

// Only the last scan kept: nothing of the scanned area may change.
static bool KeepsOnlyTheLastScan(IHXTIFF50* file) {
  return IHXTIFF50Ptr(file)->GetUTPackagePointerValue()->GetInspectionDataValue() ==
         eUltrasoundInspectionData_Last_A_C_Scan;
}

// The base class describes the control first and the read-only state is added on top. The two axis
// controls below follow the same order.
void CVQDUTViewClass2::SetInspectionTypeControl(CVQDControl* control) {
  CVQDUTViewClass::SetInspectionTypeControl(control);
  if (control && KeepsOnlyTheLastScan(GetInspectionFile())) control->SetReadOnly(true, eReadOnlyReason_None);
}
void CVQDUTViewClass2::SetScanAxisPositioningControl(CVQDControl* control) {
  CVQDUTViewClass::SetScanAxisPositioningControl(control);
  if (control && KeepsOnlyTheLastScan(GetInspectionFile())) control->SetReadOnly(true, eReadOnlyReason_None);
}
void CVQDUTViewClass2::SetIndexAxisPositioningControl(CVQDControl* control) {
  CVQDUTViewClass::SetIndexAxisPositioningControl(control);
  if (control && KeepsOnlyTheLastScan(GetInspectionFile())) control->SetReadOnly(true, eReadOnlyReason_None);
}

// The patch control framed in its ruler's colour, read-only when only the last scan is kept.
static void FramePatchControl(CVQDUTViewClass2& view, CGViewScans* scans, CVQDControl* control, uint32_t ruler) {
  if (!control) return;
  COLORREF colour = 0;
  // Without scans there is no ruler to take a colour from; the border is then left as it is, and
  // only the read-only state is settled.
  if (scans) {
    if (scans->GetRulerColor(ruler, view.GetCurrentGroupIndex(), colour) < 0)
      return ShowFatalError(kSource, __LINE__, nullptr);
    control->SetBorderColor(colour);
  }
  if (KeepsOnlyTheLastScan(view.GetInspectionFile())) control->SetReadOnly(true, eReadOnlyReason_None);
}

// This and the five overrides below differ in the base method they extend and in the ruler: start,
// end and resolution of the scan axis take the scan ruler's colour, those of the index axis the
// index ruler's.
void CVQDUTViewClass2::SetPatchScanStartControl(CVQDControl* control) {
  CVQDUTViewClass::SetPatchScanStartControl(control);
  FramePatchControl(*this, m_scans, control, kScanRuler);
}
void CVQDUTViewClass2::SetPatchScanEndControl(CVQDControl* control) {
  CVQDUTViewClass::SetPatchScanEndControl(control);
  FramePatchControl(*this, m_scans, control, kScanRuler);
}
void CVQDUTViewClass2::SetPatchScanResolutionControl(CVQDControl* control) {
  CVQDUTViewClass::SetPatchScanResolutionControl(control);
  FramePatchControl(*this, m_scans, control, kScanRuler);
}
void CVQDUTViewClass2::SetPatchIndexStartControl(CVQDControl* control) {
  CVQDUTViewClass::SetPatchIndexStartControl(control);
  FramePatchControl(*this, m_scans, control, kIndexRuler);
}
void CVQDUTViewClass2::SetPatchIndexEndControl(CVQDControl* control) {
  CVQDUTViewClass::SetPatchIndexEndControl(control);
  FramePatchControl(*this, m_scans, control, kIndexRuler);
}
void CVQDUTViewClass2::SetPatchIndexResolutionControl(CVQDControl* control) {
  CVQDUTViewClass::SetPatchIndexResolutionControl(control);
  FramePatchControl(*this, m_scans, control, kIndexRuler);
}

void CVQDUTViewClass2::UpdateMenuScanSubMenu3(const bool& full) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    if (full) {
      SetPatchScanStartControl(p[0]);
      SetPatchScanEndControl(p[1]);
      SetPatchScanResolutionControl(p[2]);
      SetPatchIndexStartControl(p[3]);
      SetPatchIndexEndControl(p[4]);
      SetPatchIndexResolutionControl(p[5]);
    }
    // The control number splits into axis and value: i / 3 is 0 for scan and 1 for index, i % 3
    // picks start, end or resolution. Control 4 gives axis 1 and value 1, the index end.
    for (int i = 0; i < kParams; ++i) UpdatePatchControl(p[i], i / 3, i % 3);
    // The tolerance takes over the sixth control after the index resolution has been described and
    // filled in there. It has to come last, or the resolution would overwrite it.
    if (!IsIndexResolutionReplacedByEncoderError()) return;
    if (full) SetEncoderErrorControl(p[5]);
    UpdateEncoderErrorControl(p[5]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The sixth control has two meanings, and the test that decided its drawing also decides what the
// entered number is for. If the two tests differed, a tolerance could be stored as a resolution.
void CVQDUTViewClass2::OnScanAreaParam6TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(5);
  if (IsIndexResolutionReplacedByEncoderError()) return OnIndexEncoderErrorTextChange(kind, control);
  OnPatchIndexResolutionTextChange(kind, control);
}

// Looks through the groups for a linear one, not just at the current group. The first one found
// settles the matter, and the answer is then whether the scan axis runs on an encoder. Without a
// linear group the resolution keeps its place.
bool CVQDUTViewClass2::IsIndexResolutionReplacedByEncoderError() {
  for (unsigned char g = 0; g < GetGroupQty(); ++g) {
    IGroupUTPtr group = Group(g);
    if (group && group->GetLawConfigurationValue() == eLawConfiguration_Linear) return IsPatchAxisInEncoder(0);
  }
  return false;
}

void CVQDUTViewClass2::SetEncoderErrorControl(CVQDControl* control) {
  if (!control) return;
  const bool inch = IsInchDisplay();
  control->SetControl(GetString(kEncoderToleranceText), kEncoderToleranceHelp);
  control->SetUnitString(GetScanEncoderUnit());
  control->SetSteps(3, inch ? kInchToleranceSteps : kMetricToleranceSteps);
  control->SetIncrementIndex(0);
  control->SetDecimalQty(inch ? 3 : 2);
  control->SetMinValue(0.0);
  // The tolerance cannot be set beyond one index step: an increment of 0.001 with a display factor
  // of 1000 gives a maximum of 1.0.
  control->SetMaxValue(GetInspectionFile()->GetPatchPointerValue()->GetIndexIncrementValue() * GetDistanceFactor());
  COLORREF colour = 0;
  if (m_scans) {
    if (m_scans->GetRulerColor(kIndexRuler, GetCurrentGroupIndex(), colour) < 0) ShowFatalError(kSource, __LINE__, nullptr);
    control->SetBorderColor(colour);
  }
  IGroupUTPtr group = Group(GetCurrentGroupIndex());
  // The tolerance is still shown, but cannot be edited, when the current group has a single
  // context or during analysis.
  if ((group && group->GetContextQtyValue() == 1) || IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateEncoderErrorControl(CVQDControl* control) {
  if (control)
    control->SetValue(GetInspectionFile()->GetPatchPointerValue()->GetPatchIndexEncoderErrorValue() * GetDistanceFactor());
}

// Divides by the display factor, the reverse of what UpdateEncoderErrorControl does for showing; a
// factor of 0 is refused because of that division.
void CVQDUTViewClass2::OnIndexEncoderErrorTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control || GetDistanceFactor() == 0) return;
  const double tolerance = control->GetDoubleValue() / GetDistanceFactor();
  // The tolerance is handed to the acquisition directly, without the stop and the patch validation
  // that ApplyPatchToAcquisition brings.
  if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(GetAcquisition())) ultrasound->SetPatchIndexEncoderError(tolerance);
  if (FAILED(GetInspectionFile()->GetPatchPointerValue()->SetPatchIndexEncoderError(tolerance)))
    ShowFatalError(kSource, __LINE__, nullptr);
}

// The three values of a patch axis, to see whether a change reached the document.
static void AxisValues(IHXTIFF50* file, int axis, double values[3]) {
  IPatchPtr patch = IHXTIFF50Ptr(file)->GetPatchPointerValue();
  values[0] = axis == 0 ? patch->GetScanStartValue() : patch->GetIndexStartValue();
  values[1] = axis == 0 ? patch->GetScanEndValue() : patch->GetIndexEndValue();
  values[2] = axis == 0 ? patch->GetScanIncrementValue() : patch->GetIndexIncrementValue();
}

// Compares within kTolerance rather than exactly, since values that have gone through a unit
// conversion can differ in their last digits without being a real change.
static bool SameValues(const double a[3], const double b[3]) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) >= kTolerance) return false;
  return true;
}

// The base class decides how much of the request reaches the document, so the document's values
// before and after are compared instead of the arguments. If nothing changed, the acquisition is
// not stopped at all.
void CVQDUTViewClass2::PatchScanChange(const double& start, const double& end, const double& resolution,
                                       const iu::EPatchValue& which, bool* changed) {
  double before[3], after[3];
  AxisValues(GetInspectionFile(), 0, before);
  CVQDUTViewClass::PatchScanChange(start, end, resolution, which, changed);
  AxisValues(GetInspectionFile(), 0, after);
  if (SameValues(before, after)) return;
  ApplyPatchToAcquisition();
  // On time the scan speed (rate x resolution) stays what it was.
  if (GetAcquisitionSpeedMethod() != 0 || std::fabs(after[2] - before[2]) < kTolerance || before[2] <= 0) return;
  const double current = GetInspectionFile()->GetUTPackagePointerValue()->GetAcquisitionRateValue();
  // A rate of 60 at a resolution of 0.001 becomes 30 at 0.002, as 60 x 0.001 equals 30 x 0.002.
  // Rounding down keeps the new speed from exceeding the old one: from 0.002 to 0.007 the rate of
  // 60 gives 17.14 and so 17.
  const double rate = std::floor(current / (after[2] / before[2]));
  UTPRFSpeedUpdate(static_cast<unsigned long>(std::max(0.0, rate)), VqdUT_ACQ_RATE_MODE_USER);
}

void CVQDUTViewClass2::PatchIndexChange(const double& start, const double& end, const double& resolution,
                                        const iu::EPatchValue& which, bool* changed) {
  // The tolerance applies only while its control stands in for the index resolution. Otherwise it
  // is set to zero in the acquisition and the document before the patch changes, so that an
  // earlier tolerance does not stay in force.
  if (!IsIndexResolutionReplacedByEncoderError()) {
    if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(GetAcquisition())) ultrasound->SetPatchIndexEncoderError(0.0);
    if (FAILED(GetInspectionFile()->GetPatchPointerValue()->SetPatchIndexEncoderError(0.0)))
      ShowFatalError(kSource, __LINE__, nullptr);
  }
  double before[3], after[3];
  AxisValues(GetInspectionFile(), 1, before);
  CVQDUTViewClass::PatchIndexChange(start, end, resolution, which, changed);
  AxisValues(GetInspectionFile(), 1, after);
  // The index resolution does not enter the scan speed, so unlike PatchScanChange no new rate
  // follows here.
  if (!SameValues(before, after)) ApplyPatchToAcquisition();
}

// Returns whether the tables for these point counts fit into kLUTMemoryBytes. The ratio is written
// only when they do not, so a caller must not read it after a true result.
bool CVQDUTViewClass2::LUTMemoryFits(const double& scanPoints, const double& indexPoints, const unsigned char& pairs,
                                     double& ratio) {
  // Counted in 64 bits: a patch of a few million points never wraps to a size that fits.
  const uint64_t bytes = 2 * PointCount(scanPoints) * (pairs + 1u) + 4 * PointCount(indexPoints) * pairs;
  // With 1000 scan points, 500 index points and 2 pairs the sum is 2 x 1000 x 3 + 4 x 500 x 2 =
  // 6000 + 4000 = 10000 bytes. A size equal to the limit still fits, and with 0 pairs the index
  // points cost nothing.
  if (bytes <= kLUTMemoryBytes) return true;
  ratio = static_cast<double>(bytes) * 3.178914388020833e-7;
  return false;
}

unsigned char CVQDUTViewClass2::GetCScanPairQuantity() { return sonoviews::CScanPairQuantity(m_scans); }

bool CVQDUTViewClass2::ValidatePatchParameterWithGDIMemoryUsedForLUT(double& ratio) {
  IPatchPtr patch = GetInspectionFile()->GetPatchPointerValue();
  const double scanIncrement = patch->GetScanIncrementValue(), indexIncrement = patch->GetIndexIncrementValue();
  // An increment of zero or less gives an infinite count instead of a division by it. PointCount
  // turns that into the 32-bit maximum, so such a patch is judged at the largest size that can be
  // counted.
  const double scan = scanIncrement > 0 ? std::fabs(patch->GetScanEndValue() - patch->GetScanStartValue()) / scanIncrement
                                        : std::numeric_limits<double>::infinity();
  const double index = indexIncrement > 0
                           ? std::fabs(patch->GetIndexEndValue() - patch->GetIndexStartValue()) / indexIncrement
                           : std::numeric_limits<double>::infinity();
  return LUTMemoryFits(scan, index, GetCScanPairQuantity(), ratio);
}

// Carries the patch in the document to the encoder link, the acquisition and the DSP while the
// acquisition is stopped. The callers write the document first, because the values are read from
// it here and not passed in.
void CVQDUTViewClass2::ApplyPatchToAcquisition() {
  try {
    const bool stopped = StopAcquisitionForChange();
    IHXTIFF50Ptr file = GetInspectionFile();
    if (m_drvLink) {
      // The encoders' steps a cell follow the resolutions.
      bool accepted = false;
      m_drvLink->SetEncoder(file->GetSetupGroupValue()->GetMechanicalGroupValue(), accepted);
    }
    if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(GetAcquisition())) {
      // The acquisition is given the document before it validates the patch parameters, so that
      // the validation works on the new values.
      if (!ultrasound->SetSetupDocument(file)) ShowFatalError(kSource, __LINE__, nullptr);
      bool dataPartSizeChanged = false;
      ultrasound->ValidateAllPatchParameters(&dataPartSizeChanged);
      if (dataPartSizeChanged) ValidNextAcquisitionSave();
    }
    // The DSP receives increments and limits from the same document, and must have them before the
    // acquisition runs again.
    UpdateDspEncoderInfo();
    RestartAcquisitionAfterChange(stopped);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateGDIPatchInformationsFromHXTIFF() { SetGDIAxisFromHXTIFFAxis(); }

// Stores the type, picks a scan positioning that goes with it and leaves the rest to
// AxisPositioningChange. The stop spans the whole sequence, although the methods called inside
// stop and restart on their own account.
void CVQDUTViewClass2::InspectionTypeChange(const long& type) {
  const bool stopped = StopAcquisitionForChange();
  IPatchPtr patch = GetInspectionFile()->GetPatchPointerValue();
  const long scan = patch->GetAxisValue(0)->GetPositioningValue();
  long next = scan;
  // One-line and helicoidal scans keep these scan positionings and replace others by time. The
  // raster case below is stricter and accepts only the two encoders.
  const bool timeOrEncoder =
      scan == eAxisPositioning_Time || scan == eAxisPositioning_Encoder1 || scan == eAxisPositioning_Encoder2;
  if (FAILED(patch->SetInspectionType(static_cast<EInspectionType>(type)))) ShowFatalError(kSource, __LINE__, nullptr);
  switch (type) {
    case eInspectionType_OneLineScan: {
      const double start = patch->GetIndexStartValue(), resolution = patch->GetIndexIncrementValue();
      double end = start;
      // The index end is worked out afresh from the start and the resolution, so the former index
      // range is dropped.
      AdjustPatchAxisEnd(&end, resolution);
      bool changed = false;
      PatchIndexChange(start, end, resolution, iu::End, &changed);
      if (changed) ValidNextAcquisitionSave();
      if (!timeOrEncoder) next = eAxisPositioning_Time;
      break;
    }
    case eInspectionType_RasterScan:
      // An encoder already in use is kept: eAxisPositioning_Encoder2 stays, while time becomes
      // eAxisPositioning_Encoder1.
      if (scan != eAxisPositioning_Encoder1 && scan != eAxisPositioning_Encoder2) next = eAxisPositioning_Encoder1;
      break;
    case eInspectionType_HelicoidalScan:
      if (!timeOrEncoder) next = eAxisPositioning_Time;
      AdjustPartGeometry();
      break;
    default:
      break;
  }
  AdjustPatchForInspectionType();
  // Called even when next equals the present positioning, so the steps that follow a positioning
  // change are not tied to an actual move.
  AxisPositioningChange(0, static_cast<int>(next));
  UTPRFSpeedUpdateWithHXTIFF();
  for (unsigned char g = 0; g < GetGroupQty(); ++g) UpdateGDITOFDHyperbolicCursors(g, false);
  RestartAcquisitionAfterChange(stopped);
}

// Returns true only if a new type was applied. Choosing the present type, or a position outside
// the three types, does nothing and returns false.
bool CVQDUTViewClass2::OnInspectionTypeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return false;
  const long type = control->GetListSelection();
  if (type == GetInspectionType() || type < eInspectionType_OneLineScan || type > eInspectionType_HelicoidalScan)
    return false;
  InspectionTypeChange(type);
  // The controls are described again, not just refreshed, because the locks in both axis lists
  // depend on the inspection type.
  UpdateParam(true);
  const unsigned char groups = GetGroupQty();
  if (groups > 0) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 0x7F, 0, 0);
  return true;
}

void CVQDUTViewClass2::OnAxisPositioningSelectionChange(const unsigned char& kind, CVQDControl* control,
                                                        const int& axis) {
  if (kind != kEventAccept || !control) return;
  const unsigned char position = control->GetListSelection();
  // A scan position below 3 is already the positioning value. The index list goes through its
  // conversion table, where position 4 means off.
  const long positioning = axis == 0 ? (position < 3 ? static_cast<long>(position) : static_cast<long>(eAxisPositioning_Invalid))
                                     : ConvertAxisPositioningFromGuiToHxtiff(position);
  if (positioning != eAxisPositioning_Invalid) AxisPositioningChange(axis, static_cast<int>(positioning));
  // The locks of the other lists follow the positioning.
  UpdateParam(true);
}

// The base class's result steers what follows: 2 ends the change with only the restart, and 1 adds
// the hand-over of the patch to the acquisition. Other results skip that hand-over, but rates,
// readings and axes are refreshed all the same.
unsigned char CVQDUTViewClass2::AxisPositioningChange(int axis, int positioning) {
  const bool stopped = StopAcquisitionForChange();
  unsigned char result = 0;
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    // Must be read before the base class writes the new positioning, as the average PRF step below
    // needs to recognise a move away from time.
    const long scanBefore = file->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue();
    result = CVQDUTViewClass::AxisPositioningChange(axis, positioning);
    if (result == 2) {
      RestartAcquisitionAfterChange(stopped);
      return 2;
    }
    // The compression is corrected before the patch is applied, so that the acquisition is set up
    // with a type that suits the new axes.
    AdjustDataCompression();
    if (result == 1) ApplyPatchToAcquisition();
    UTPRFSpeedUpdateWithHXTIFF();
    UpdateSpeedAndPositionsReadings();
    UpdateGDIPatchInformationsFromHXTIFF();
    UpdateAveragePRFFromHxtiff();
    const long scanAfter = file->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue();
    // Only a move of the scan axis from time to an encoder sets the average PRF to 60. Changing
    // from one encoder to the other, or moving just the index axis, leaves it alone.
    if (scanBefore == eAxisPositioning_Time &&
        (scanAfter == eAxisPositioning_Encoder1 || scanAfter == eAxisPositioning_Encoder2)) {
      if (FAILED(file->GetSetupGroupValue()->GetStripChartViewGroupValue()->SetAveragePRF(60.0)))
        ShowFatalError(kSource, __LINE__, nullptr);
      if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
        updates->UpdateGDIStripChartAveragePRFFromHXTIFF();
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  // Placed after the catch so that the restart also takes place when a COM error has cut the
  // change short.
  RestartAcquisitionAfterChange(stopped);
  return result;
}

// Sets the last-datum compression for the groups when neither axis follows a position, the same
// case in which SetDataCompressionControl locks the other choices. Groups that already have it are
// passed over by ChangeDataCompression.
void CVQDUTViewClass2::AdjustDataCompression() {
  if (!IsPatchAxisInTime(0)) return;
  const EAxisPositioning index = GetInspectionFile()->GetPatchPointerValue()->GetAxisValue(1)->GetPositioningValue();
  if (index != eAxisPositioning_Off && index != eAxisPositioning_Time) return;
  {
    // One pause spans the loop over the groups and ends with this block, before the controls are
    // refreshed.
    CAcquisitionPause pause(*this);
    for (unsigned char g = 0; g < GetGroupQty(); ++g) ChangeDataCompression(g, eDataCompressionTypeLast);
  }
  UpdateParam(false);
}

// Reduces the patch to a single cell: on both axes 0 to 0.001 in steps of 0.001 is one step.
// ChangeInspectionData calls this before the new storage is set up.
void CVQDUTViewClass2::AdjustPatchForNotPersistentData() {
  const bool stopped = StopAcquisitionForChange();
  bool changed = false;
  PatchIndexChange(0, 0.001, 0.001, iu::End, &changed);
  PatchScanChange(0, 0.001, 0.001, iu::End, &changed);
  InspectionTypeChange(eInspectionType_OneLineScan);
  AxisPositioningChange(1, eAxisPositioning_Off);
  // With the index axis already off, putting the scan axis on time fulfils the condition in
  // AdjustDataCompression, which then sets the last-datum compression.
  AxisPositioningChange(0, eAxisPositioning_Time);
  RestartAcquisitionAfterChange(stopped);
}

void CVQDUTViewClass2::OnMenuScanSelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  switch (GetCurrentSubMenu()) {
    case 1:
      // The parameter numbers match the controls p[0] to p[2] that UpdateMenuScanSubMenu2 fills,
      // so reordering them there means changing these tests.
      if (GetCurrentParam() == 0) OnInspectionTypeSelectionChange(kind, control);
      if (GetCurrentParam() == 1) OnAxisPositioningSelectionChange(kind, control, 0);
      if (GetCurrentParam() == 2) OnAxisPositioningSelectionChange(kind, control, 1);
      return;
    case 4:
      // "Inspec. Data" reaches its subscribed callback.
      if (GetCurrentParam() == 0) OnDataCompressionSelectionChange(kind, control);
      return;
    default:
      CVQDUTViewClass::SelectionChange(kind);
      return;
  }
}

long CVQDUTViewClass2::OnMenuScanTextChange(const unsigned char& kind) {
  // The patch values and the encoder's are the framework's.
  if (GetCurrentSubMenu() != 2 || GetCurrentParam() != 5) return CVQDUTViewClass::TextChange(kind);
  // Reached only for the sixth control of the area submenu, which may hold the tolerance instead
  // of the index resolution. The framework's TextChange is bypassed, so it cannot take the number
  // for a resolution.
  OnScanAreaParam6TextChange(kind);
  return 1;
}
